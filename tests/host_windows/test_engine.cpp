// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// A stand-in for the embedding library, for running velmora.exe under Wine
// where Qt for Windows is not available. It implements the C header with plain
// Win32 and GDI, writes what the host calls and what the host's window looks
// like to the log (TestLog.h), and does what the test asks through these
// environment variables:
//
//   VELMORA_TEST_REFUSE=1       refuse the view controller
//   VELMORA_TEST_EARLY_FRAME=1  draw the first frame inside the controller's
//                               creation, before the host can set its callback
//   VELMORA_TEST_ACTIONS=a,b    once the window is shown, one after another:
//                               geometry, resize, dpichanged, fontchange,
//                               theme-dark, key, close
//
// The view is a child window. A child of a hidden top-level window receives no
// WM_PAINT, so, like the real engine, the stand-in draws its frame in answer
// to a message of its own and then reports it.
#include "TestLog.h"
#include "velmora_engine.h"

#include <windows.h>

#include <objbase.h>

#include <cstdio>
#include <string>
#include <vector>

// Control runs through window messages. velmora_get_monitor_dpi installs a hook that records the
// host's window in hostWindow; creating a controller then makes a child window and queues a render
// message for it. drawFrame answers that message, calls the host's callback once and posts the
// first action, and each action posts the next until the list ends. A controller takes over the
// engine it is given and destroys it with itself. The state is unlocked, so the calls belong on
// the one thread that runs the host's windows.
struct VelmoraMessenger
{
    VelmoraEngine *engine;
};

// The messenger inside points back at its engine, so an engine must stay at the address where it
// was created; a copy would carry a messenger that points at the original. The callback serves one
// frame: drawFrame clears it before calling it.
struct VelmoraEngine
{
    VelmoraMessenger messenger { this };
    VelmoraFrameCallback callback = nullptr;
    void *userData = nullptr;
};

// Embedded in the controller and pointing back at it, which is how velmora_view_get_native_window
// gets from a view to the child window.
struct VelmoraView
{
    VelmoraViewController *controller;
};

// Owns the engine and the parking window, and is itself freed by velmora_view_controller_destroy.
// The child starts under the parking window but may later belong to the host's window.
struct VelmoraViewController
{
    VelmoraEngine *engine = nullptr;
    VelmoraView view { this };
    HWND parking = nullptr;
    HWND child = nullptr;
    std::vector<std::string> actions;
    size_t nextAction = 0;
    // Keeps later frames, such as those from a forced redraw, from starting a second chain of
    // actions beside the first.
    bool actionsStarted = false;
};

namespace {

// Messages from WM_APP upwards are left to applications, so these two cannot be mistaken for
// system messages.
constexpr UINT kRenderMessage = WM_APP + 1;
constexpr UINT kActionMessage = WM_APP + 2;
constexpr wchar_t kViewClass[] = L"VelmoraTestView";
// The hook and the check at exit recognise the host by this class name alone; if the host's class
// is renamed, both stop finding it.
constexpr wchar_t kHostClass[] = L"VelmoraWindow";

HWND hostWindow = nullptr; // the host's top-level window, seen by the hook
HHOOK hook = nullptr;

// Unset, empty and too long all give an empty string. For a value that does not fit, Windows
// returns the size it needs, which is at least sizeof(value), so the length test rejects it.
std::string environment(const char *name)
{
    char value[1024];
    const DWORD length = GetEnvironmentVariableA(name, value, sizeof(value));
    return length > 0 && length < sizeof(value) ? std::string(value, length) : std::string();
}

std::string utf8(const wchar_t *text)
{
    if (!text || !*text) {
        return {};
    }
    // With -1 as the input length the count includes the terminating zero, which the resize below
    // removes: one character of two UTF-8 bytes gives 3, then a string of 2. If the conversion
    // fails, the single placeholder byte is removed and the result is empty.
    const int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string out(size_t(length > 0 ? length : 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), length, nullptr, nullptr);
    out.resize(out.size() - 1);
    return out;
}

// Turns each byte into two digits, so "a" becomes 61 and an argument with line breaks or malformed
// UTF-8 still fits on one log line. Null and empty both give "-". The bytes are read as unsigned
// so that the shift yields an index from 0 to 15.
std::string hex(const char *text)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (const unsigned char *c = reinterpret_cast<const unsigned char *>(text); c && *c; ++c) {
        out += digits[*c >> 4];
        out += digits[*c & 15];
    }
    return out.empty() ? std::string("-") : out;
}

bool isHostWindow(HWND window)
{
    wchar_t name[64];
    return GetClassNameW(window, name, 64) && lstrcmpW(name, kHostClass) == 0;
}

// Watches the host's top-level window from its creation on: where it is
// created and when it is shown.
LRESULT CALLBACK watchHostWindow(int code, WPARAM wparam, LPARAM lparam)
{
    // This kind of hook runs before the window procedure receives the message, so hostWindow is
    // already set while the host handles its own WM_CREATE.
    if (code == HC_ACTION) {
        const auto *message = reinterpret_cast<const CWPSTRUCT *>(lparam);
        if (message->message == WM_CREATE && isHostWindow(message->hwnd)) {
            hostWindow = message->hwnd;
            const auto *create = reinterpret_cast<const CREATESTRUCTW *>(message->lParam);
            testLog("create x=%d y=%d width=%d height=%d style=0x%08lx exstyle=0x%08lx parent=%d title=%s", create->x,
                create->y, create->cx, create->cy, static_cast<unsigned long>(create->style),
                static_cast<unsigned long>(create->dwExStyle), create->hwndParent ? 1 : 0,
                utf8(create->lpszName).c_str());
        } else if (message->message == WM_SHOWWINDOW && message->wParam && isHostWindow(message->hwnd)) {
            // wParam is zero when a window is being hidden, so only showing is logged.
            testLog("shown");
        }
    }
    return CallNextHookEx(hook, code, wparam, lparam);
}

// The window is logged in screen coordinates, the content in the host's client coordinates. A view
// that fills the client area therefore reads content=0,0 followed by the client's width and
// height. Without a child the content is four zeros.
void logGeometry(const char *label)
{
    RECT window {};
    RECT client {};
    GetWindowRect(hostWindow, &window);
    GetClientRect(hostWindow, &client);
    HWND child = GetWindow(hostWindow, GW_CHILD);
    RECT content {};
    if (child) {
        GetWindowRect(child, &content);
        // The count of 2 makes the call treat the rectangle as two corner points.
        MapWindowPoints(nullptr, hostWindow, reinterpret_cast<POINT *>(&content), 2);
    }
    testLog("%s window=%ld,%ld,%ld,%ld client=%ld,%ld content=%ld,%ld,%ld,%ld", label, window.left, window.top,
        window.right - window.left, window.bottom - window.top, client.right, client.bottom, content.left, content.top,
        content.right - content.left, content.bottom - content.top);
}

// A null module means the executable, so these are the resources of velmora.exe and not of this
// library. A resource that is missing drops its own lines without stopping the rest, except that
// the icon line is then written empty.
void logResources()
{
    // Icon 101: one entry per image in the icon group.
    std::string icon;
    if (HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(101), MAKEINTRESOURCEW(14) /* RT_GROUP_ICON */)) {
        const auto *group = static_cast<const BYTE *>(LockResource(LoadResource(nullptr, found)));
        // The group starts with a 6-byte header that has the image count at offset 4, followed by
        // 14-byte entries; the third entry is at 6 + 14 * 2 = 34.
        const WORD count = *reinterpret_cast<const WORD *>(group + 4);
        for (WORD i = 0; i < count; ++i) {
            const BYTE *entry = group + 6 + 14 * i;
            // The size is stored in one byte, so 256 is written as 0.
            const int width = entry[0] ? entry[0] : 256;
            const int height = entry[1] ? entry[1] : 256;
            const WORD bits = *reinterpret_cast<const WORD *>(entry + 6);
            char image[32];
            std::snprintf(image, sizeof(image), " %dx%dx%u", width, height, unsigned(bits));
            icon += image;
        }
    }
    testLog("icon%s", icon.c_str());

    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    const DWORD size = GetFileVersionInfoSizeW(path, nullptr);
    std::vector<BYTE> info(size);
    if (size && GetFileVersionInfoW(path, 0, size, info.data())) {
        VS_FIXEDFILEINFO *fixed = nullptr;
        UINT length = 0;
        // The pointers that VerQueryValueW returns lead into info, which must stay alive and
        // unchanged while they are used.
        if (VerQueryValueW(info.data(), L"\\", reinterpret_cast<void **>(&fixed), &length) && fixed) {
            // Each 32-bit half holds two numbers: 0x00010002 in the upper half reads as 1.2.
            testLog("version file=%lu.%lu.%lu.%lu product=%lu.%lu.%lu.%lu",
                static_cast<unsigned long>(HIWORD(fixed->dwFileVersionMS)),
                static_cast<unsigned long>(LOWORD(fixed->dwFileVersionMS)),
                static_cast<unsigned long>(HIWORD(fixed->dwFileVersionLS)),
                static_cast<unsigned long>(LOWORD(fixed->dwFileVersionLS)),
                static_cast<unsigned long>(HIWORD(fixed->dwProductVersionMS)),
                static_cast<unsigned long>(LOWORD(fixed->dwProductVersionMS)),
                static_cast<unsigned long>(HIWORD(fixed->dwProductVersionLS)),
                static_cast<unsigned long>(LOWORD(fixed->dwProductVersionLS)));
        }
        WORD *translation = nullptr;
        // The block is a list of pairs of 16-bit values, and 4 bytes is one pair. Only the first
        // is logged.
        if (VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void **>(&translation), &length)
            && length >= 4) {
            testLog("translation language=%04x codepage=%u", translation[0], translation[1]);
        }
        for (const wchar_t *name : { L"ProductName", L"FileDescription", L"InternalName", L"OriginalFilename",
                 L"FileVersion", L"ProductVersion", L"CompanyName", L"LegalCopyright" }) {
            // The strings are looked up under this fixed table name, not under the translation
            // logged above. A name absent from that table gets no line.
            const std::wstring key = std::wstring(L"\\StringFileInfo\\040904e4\\") + name;
            wchar_t *value = nullptr;
            if (VerQueryValueW(info.data(), key.c_str(), reinterpret_cast<void **>(&value), &length) && value) {
                testLog("version_string %s=%s", utf8(name).c_str(), utf8(value).c_str());
            }
        }
    }

    if (HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24) /* RT_MANIFEST */)) {
        const auto *text = static_cast<const char *>(LockResource(LoadResource(nullptr, found)));
        std::string manifest(text, SizeofResource(nullptr, found));
        // A line break would split the manifest over several log lines. testLog also cuts a line
        // at 2046 bytes, so the end of a long manifest is not recorded.
        for (char &c : manifest) {
            if (c == '\r' || c == '\n') {
                c = ' ';
            }
        }
        testLog("manifest %s", manifest.c_str());
    }
}

void drawFrame(VelmoraViewController *controller)
{
    // Draws into memory: a hidden window gets no WM_PAINT to draw in.
    RECT area {};
    GetClientRect(controller->child, &area);
    HDC screen = GetDC(controller->child);
    HDC memory = CreateCompatibleDC(screen);
    // An empty client area still gets a bitmap of one by one pixel.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, area.right > 0 ? area.right : 1, area.bottom > 0 ? area.bottom : 1);
    HGDIOBJ old = SelectObject(memory, bitmap);
    HBRUSH brand = CreateSolidBrush(RGB(0x17, 0x63, 0x42));
    FillRect(memory, &area, brand);
    DeleteObject(brand);
    // The bitmap has to be deselected before it is deleted, because GDI does not delete a bitmap
    // that is still selected into a device context.
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(controller->child, screen);

    VelmoraEngine *engine = controller->engine;
    const VelmoraFrameCallback callback = engine->callback;
    void *userData = engine->userData;
    // Cleared before the call, so that a callback the host sets from inside its callback is kept
    // for the next frame instead of being wiped afterwards.
    engine->callback = nullptr;
    engine->userData = nullptr;
    // A frame without a callback does not start the actions either; they wait for a later frame
    // that is reported.
    if (!callback) {
        testLog("frame callback=0");
        return;
    }
    // The lines before and after the call show whether the callback itself made the host's window
    // visible.
    testLog("frame callback=1 visible_before=%d", hostWindow && IsWindowVisible(hostWindow) ? 1 : 0);
    callback(userData);
    testLog("frame_reported visible_after=%d focus_in_view=%d", hostWindow && IsWindowVisible(hostWindow) ? 1 : 0,
        GetFocus() == controller->child ? 1 : 0);
    if (!controller->actionsStarted && !controller->actions.empty()) {
        controller->actionsStarted = true;
        // Posted rather than run here, so the first action starts from the message loop after this
        // frame is finished.
        PostMessageW(controller->child, kActionMessage, 0, 0);
    }
}

// One action per message, so that what an action posts is handled before the next.
void runNextAction(VelmoraViewController *controller)
{
    // The chain ends here, since nothing more is posted.
    if (controller->nextAction >= controller->actions.size()) {
        return;
    }
    // The index moves on before the name is examined, so an unknown name is logged, does nothing
    // and is followed by the next one.
    const std::string action = controller->actions[controller->nextAction++];
    testLog("action %s", action.c_str());
    if (action == "geometry") {
        logGeometry("geometry");
    } else if (action == "resize") {
        // These are outer dimensions, frame included. The host has handled the size messages by
        // the time the call returns, so the geometry logged next shows its new layout.
        SetWindowPos(hostWindow, nullptr, 0, 0, 900, 650, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        logGeometry("resized");
    } else if (action == "dpichanged") {
        // 120 dpi is 125 percent of 96. A host that takes the suggested rectangle is logged as
        // window=100,80,1600,900.
        RECT suggested { 100, 80, 100 + 1600, 80 + 900 };
        SendMessageW(hostWindow, WM_DPICHANGED, MAKEWPARAM(120, 120), reinterpret_cast<LPARAM>(&suggested));
        logGeometry("dpichanged");
    } else if (action == "fontchange") {
        SendMessageW(hostWindow, WM_FONTCHANGE, 0, 0);
    } else if (action == "theme-dark") {
        // Zero in AppsUseLightTheme means dark. It is written before the message is sent, so a
        // host that rereads the setting in answer finds the new value. Nothing here sets it back.
        const DWORD light = 0;
        RegSetKeyValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
            L"AppsUseLightTheme", REG_DWORD, &light, sizeof(light));
        SendMessageW(hostWindow, WM_DWMCOLORIZATIONCOLORCHANGED, 0, 0);
    } else if (action == "key") {
        // Through the host's message loop, whose translation makes a character of it.
        PostMessageW(controller->child, WM_KEYDOWN, 'A', 0x001E0001);
    } else if (action == "close") {
        // If handling this destroys the host's window and the view in it, the action message
        // posted below goes with them, and the names after "close" are not run.
        PostMessageW(hostWindow, WM_CLOSE, 0, 0);
    }
    PostMessageW(controller->child, kActionMessage, 0, 0);
}

// The controller is null until velmora_view_controller_create stores it after CreateWindowExW, so
// the messages sent during creation arrive without one; hence the checks.
LRESULT CALLBACK viewProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    auto *controller = reinterpret_cast<VelmoraViewController *>(GetWindowLongPtrW(window, GWLP_USERDATA));
    switch (message) {
    case kRenderMessage:
        if (controller) {
            drawFrame(controller);
        }
        return 0;
    case kActionMessage:
        if (controller) {
            runNextAction(controller);
        }
        return 0;
    case WM_CHAR:
        testLog("char %u", static_cast<unsigned>(wparam));
        return 0;
    // Only repaints the colour and reports no frame; frames are reported from drawFrame.
    // BeginPaint also marks the area as valid, without which WM_PAINT would keep coming.
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        HBRUSH brand = CreateSolidBrush(RGB(0x17, 0x63, 0x42));
        FillRect(dc, &paint.rcPaint, brand);
        DeleteObject(brand);
        EndPaint(window, &paint);
        return 0;
    }
    default:
        return DefWindowProcW(window, message, wparam, lparam);
    }
}

// Empty parts are dropped: "a,,b" gives a and b, and an empty text gives no parts. Spaces are not
// trimmed, so " close" would be an unknown action.
std::vector<std::string> split(const std::string &text)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (start < text.size()) {
        const size_t comma = text.find(',', start);
        const size_t end = comma == std::string::npos ? text.size() : comma;
        if (end > start) {
            parts.push_back(text.substr(start, end - start));
        }
        start = end + 1;
    }
    return parts;
}

} // namespace

extern "C" {

// Fails only for a missing or empty module path. Otherwise it records what the host passed and the
// state of the process at this moment, and returns an engine that the caller owns until it hands
// it to a controller.
VelmoraEngine *velmora_engine_create(const VelmoraEngineProject *project)
{
    if (!project || !project->module_path || !*project->module_path) {
        testLog("engine_create refused");
        return nullptr;
    }
    // struct_size is logged as 1 if it equals the size this library was compiled with, which
    // reveals a host built against a differently sized structure.
    testLog("engine_create struct_size=%d assets=%s icu=%s module=%s entry=%s argc=%d preferences=%d,%d",
        project->struct_size == sizeof(VelmoraEngineProject) ? 1 : 0, utf8(project->assets_path).c_str(),
        utf8(project->icu_data_path).c_str(), utf8(project->module_path).c_str(),
        project->entry_point ? project->entry_point : "(null)", project->argc, project->render_preference,
        project->thread_preference);
    for (int i = 0; i < project->argc; ++i) {
        testLog("arg %d %s", i, hex(project->argv[i]).c_str());
    }
    APTTYPE type {};
    APTTYPEQUALIFIER qualifier {};
    const HRESULT apartment = CoGetApartmentType(&type, &qualifier);
    // Reads 0 both for another kind of apartment and when COM has not been initialised on this
    // thread.
    testLog("apartment sta=%d", SUCCEEDED(apartment) && (type == APTTYPE_STA || type == APTTYPE_MAINSTA) ? 1 : 0);
    testLog("console window=%d", GetConsoleWindow() ? 1 : 0);
    logResources();
    return new VelmoraEngine;
}

// Also reached from the controller's destruction and from a refused controller, so each of these
// paths leaves an engine_destroy line. Null is accepted.
void velmora_engine_destroy(VelmoraEngine *engine)
{
    testLog("engine_destroy");
    delete engine;
}

// The result is part of the engine: it must not be freed and ends with the engine.
VelmoraMessenger *velmora_engine_get_messenger(VelmoraEngine *engine)
{
    testLog("get_messenger");
    return engine ? &engine->messenger : nullptr;
}

// Replaces a callback that is still waiting, and null cancels it. It does not ask for a frame: if
// none is pending, the callback waits until velmora_view_controller_force_redraw queues one. The
// engine must not be null.
void velmora_engine_set_next_frame_callback(VelmoraEngine *engine, VelmoraFrameCallback callback, void *user_data)
{
    testLog("set_next_frame_callback");
    engine->callback = callback;
    engine->userData = callback ? user_data : nullptr;
}

void velmora_engine_reload_system_fonts(VelmoraEngine *)
{
    testLog("reload_system_fonts");
}

// Takes the engine over whether it succeeds or refuses, so the caller must not destroy it after
// either result.
VelmoraViewController *velmora_view_controller_create(int width, int height, VelmoraEngine *engine)
{
    testLog("controller_create width=%d height=%d", width, height);
    if (hostWindow) {
        // The host's window class and its window as the engine meets them.
        HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
        // LoadIconW gives a shared handle, so loading the same icon again returns the same one,
        // and comparing handles tells whether the host's class uses icon 101.
        HICON icon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(101));
        testLog("class style=0x%lx background=%d class_extra=%d window_extra=%d icon101=%d arrow=%d",
            static_cast<unsigned long>(GetClassLongPtrW(hostWindow, GCL_STYLE)),
            GetClassLongPtrW(hostWindow, GCLP_HBRBACKGROUND) ? 1 : 0,
            static_cast<int>(GetClassLongPtrW(hostWindow, GCL_CBCLSEXTRA)),
            static_cast<int>(GetClassLongPtrW(hostWindow, GCL_CBWNDEXTRA)),
            icon && reinterpret_cast<HICON>(GetClassLongPtrW(hostWindow, GCLP_HICON)) == icon ? 1 : 0,
            reinterpret_cast<HCURSOR>(GetClassLongPtrW(hostWindow, GCLP_HCURSOR)) == arrow ? 1 : 0);
        testLog("window visible=%d menu=%d", IsWindowVisible(hostWindow) ? 1 : 0, GetMenu(hostWindow) ? 1 : 0);
    }
    if (environment("VELMORA_TEST_REFUSE") == "1") {
        testLog("controller_refused");
        velmora_engine_destroy(engine);
        return nullptr;
    }

    // A class name can be registered only once per module, so later controllers reuse the first
    // registration.
    static bool registered = false;
    if (!registered) {
        WNDCLASSW viewClass {};
        viewClass.lpfnWndProc = &viewProc;
        viewClass.hInstance = GetModuleHandleW(nullptr);
        viewClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        viewClass.lpszClassName = kViewClass;
        RegisterClassW(&viewClass);
        registered = true;
    }
    auto *controller = new VelmoraViewController;
    controller->engine = engine;
    controller->actions = split(environment("VELMORA_TEST_ACTIONS"));
    // The view is made before the host's window is known, so it waits in a
    // hidden window of its own until the host adopts it.
    controller->parking = CreateWindowExW(
        0, L"STATIC", L"", WS_POPUP, 0, 0, width, height, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    // Although the child has WS_VISIBLE, it does not appear on screen while its parent is hidden.
    controller->child = CreateWindowExW(0, kViewClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0, width,
        height, controller->parking, nullptr, GetModuleHandleW(nullptr), nullptr);
    // Has to come before a render message is handled, since viewProc ignores one that finds no
    // controller.
    SetWindowLongPtrW(controller->child, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(controller));
    if (environment("VELMORA_TEST_EARLY_FRAME") == "1") {
        drawFrame(controller);
    } else {
        // Posted, so the first frame is drawn from the message loop and not inside this call.
        PostMessageW(controller->child, kRenderMessage, 0, 0);
    }
    return controller;
}

void velmora_view_controller_destroy(VelmoraViewController *controller)
{
    if (!controller) {
        return;
    }
    testLog("controller_destroy");
    // Once the child has moved to the host's window it is destroyed along with that window, so it
    // may already be gone here. The parking window stays separate and is destroyed in either case.
    if (IsWindow(controller->child)) {
        DestroyWindow(controller->child);
    }
    DestroyWindow(controller->parking);
    velmora_engine_destroy(controller->engine);
    // Freed last: destroying the child still sends messages to viewProc, which reads this pointer
    // from the window.
    delete controller;
}

VelmoraEngine *velmora_view_controller_get_engine(VelmoraViewController *controller)
{
    return controller ? controller->engine : nullptr;
}

// Points into the controller, so the view is valid only as long as the controller is.
VelmoraView *velmora_view_controller_get_view(VelmoraViewController *controller)
{
    return controller ? &controller->view : nullptr;
}

// Only queues the drawing; the frame follows when the message loop gets to it. The controller must
// not be null.
void velmora_view_controller_force_redraw(VelmoraViewController *controller)
{
    testLog("force_redraw");
    PostMessageW(controller->child, kRenderMessage, 0, 0);
}

// Records the message and returns 0 for each one, leaving the result pointer untouched. top_level
// is 1 only for the window that the hook recorded.
int velmora_view_controller_handle_top_level_message(
    VelmoraViewController *, VelmoraNativeWindow window, unsigned int message, uintptr_t, intptr_t, intptr_t *)
{
    testLog("offer 0x%04x top_level=%d", message, window == hostWindow ? 1 : 0);
    return 0;
}

VelmoraNativeWindow velmora_view_get_native_window(VelmoraView *view)
{
    testLog("native_window");
    return view ? view->controller->child : nullptr;
}

int velmora_get_monitor_dpi(VelmoraMonitor monitor)
{
    // The host asks just before it creates its window: watch it from here on.
    if (!hook) {
        // Watches the calling thread only, so the host has to ask for the dpi on the thread that
        // then creates its window. The check above keeps repeated calls from installing it twice,
        // which would double the log lines.
        hook = SetWindowsHookExW(WH_CALLWNDPROC, &watchHostWindow, nullptr, GetCurrentThreadId());
    }
    UINT dpiX = 96;
    UINT dpiY = 96;
    using GetDpiForMonitor = HRESULT(WINAPI *)(HMONITOR, int, UINT *, UINT *);
    // Looked up at run time, so that a system without this library or function gets 96 instead of
    // failing to load the module.
    HMODULE shcore = LoadLibraryW(L"shcore.dll");
    const auto query = shcore
        ? reinterpret_cast<GetDpiForMonitor>(reinterpret_cast<void (*)()>(GetProcAddress(shcore, "GetDpiForMonitor")))
        : nullptr;
    // MDT_EFFECTIVE_DPI
    if (!query || FAILED(query(monitor, 0, &dpiX, &dpiY))) {
        // Set again because a failed query may have changed it.
        dpiX = 96;
    }
    testLog("monitor_dpi monitor=%d dpi=%u", monitor ? 1 : 0, dpiX);
    return int(dpiX);
}

void velmora_resync_output_streams(void)
{
    testLog("resync_output_streams");
}

} // extern "C"

// At the process's end, after velmora.exe has returned from wWinMain: whether
// the host left its window class registered.
BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_DETACH) {
        WNDCLASSEXW info {};
        info.cbSize = sizeof(info);
        // The class is sought under the executable's module handle, the same handle this file uses
        // for the executable's icon.
        testLog("exit class_registered=%d", GetClassInfoExW(GetModuleHandleW(nullptr), kHostClass, &info) ? 1 : 0);
    }
    return TRUE;
}
