// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "Win32Window.h"

#include "velmora_engine.h"

#include <dwmapi.h>

namespace {

constexpr wchar_t kWindowClassName[] = L"VelmoraWindow";
constexpr int kIconResource = 101;

// DWMWA_USE_IMMERSIVE_DARK_MODE; older SDK headers do not name it.
constexpr DWORD kUseImmersiveDarkMode = 20;

// Process-wide, touched only from the thread that runs the message loop.
int activeWindows = 0;
bool classRegistered = false;

void registerWindowClass(WNDPROC procedure)
{
    WNDCLASSW windowClass {};
    // Redrawn whole when the width or the height changes.
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = procedure;
    windowClass.cbClsExtra = 0;
    windowClass.cbWndExtra = 0;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hIcon = LoadIconW(windowClass.hInstance, MAKEINTRESOURCEW(kIconResource));
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = nullptr;
    windowClass.lpszMenuName = nullptr;
    windowClass.lpszClassName = kWindowClassName;
    RegisterClassW(&windowClass);
}

// Windows 10 1607 scales the title bar and frame of a per-monitor aware window
// only when asked; older systems lack the call, so it is looked up at run time.
void enableNonClientDpiScaling(HWND window)
{
    HMODULE user32 = LoadLibraryW(L"User32.dll");
    if (!user32) {
        return;
    }
    using EnableNonClientDpiScaling = BOOL(WINAPI *)(HWND);
    // Through a plain function pointer: GetProcAddress's FARPROC has no
    // parameters, and the compiler rightly warns about a direct cast.
    const auto enable = reinterpret_cast<EnableNonClientDpiScaling>(
        reinterpret_cast<void (*)()>(GetProcAddress(user32, "EnableNonClientDpiScaling")));
    if (enable) {
        enable(window);
    }
    FreeLibrary(user32);
}

// A dark title bar when the user chose dark applications; nothing changes when
// the setting cannot be read.
void applyTitleBarTheme(HWND window)
{
    DWORD lightTheme = 0;
    DWORD size = sizeof(lightTheme);
    const LSTATUS status
        = RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
            L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &lightTheme, &size);
    if (status != ERROR_SUCCESS) {
        return;
    }
    const BOOL dark = lightTheme == 0 ? TRUE : FALSE;
    DwmSetWindowAttribute(window, kUseImmersiveDarkMode, &dark, sizeof(dark));
}

} // namespace

Win32Window::Win32Window()
{
    ++activeWindows;
}

Win32Window::~Win32Window()
{
    --activeWindows;
    destroy();
}

bool Win32Window::open(const std::wstring &title, Point origin, Size size)
{
    destroy();
    if (!classRegistered) {
        registerWindowClass(&Win32Window::windowProc);
        classRegistered = true;
    }

    const POINT target { origin.x, origin.y };
    HMONITOR monitor = MonitorFromPoint(target, MONITOR_DEFAULTTONEAREST);
    const double scale = velmora_get_monitor_dpi(monitor) / 96.0;

    // Cut toward zero: 10 logical pixels at 125 % are 12 physical ones.
    HWND window = CreateWindowExW(0, kWindowClassName, title.c_str(), WS_OVERLAPPEDWINDOW,
        static_cast<int>(origin.x * scale), static_cast<int>(origin.y * scale), static_cast<int>(size.width * scale),
        static_cast<int>(size.height * scale), nullptr, nullptr, GetModuleHandleW(nullptr), this);
    if (!window) {
        return false;
    }
    applyTitleBarTheme(window);
    return afterOpen();
}

bool Win32Window::show()
{
    return ShowWindow(m_window, SW_SHOWNORMAL) != 0;
}

void Win32Window::destroy()
{
    beforeDestroy();
    if (m_window) {
        // WM_DESTROY clears m_window and calls destroy() again, which then
        // finds nothing left to destroy.
        DestroyWindow(m_window);
        m_window = nullptr;
    }
    // The child went with its parent.
    m_content = nullptr;
    // Fails while a window of the class still exists (destroy() runs again
    // from that window's WM_DESTROY); the outer call then succeeds.
    if (activeWindows == 0 && classRegistered && UnregisterClassW(kWindowClassName, GetModuleHandleW(nullptr))) {
        classRegistered = false;
    }
}

void Win32Window::setContent(HWND child)
{
    m_content = child;
    SetParent(child, m_window);
    fitContent();
    SetFocus(child);
}

void Win32Window::setQuitOnClose(bool quitOnClose)
{
    m_quitOnClose = quitOnClose;
}

RECT Win32Window::clientArea() const
{
    RECT area {};
    GetClientRect(m_window, &area);
    return area;
}

bool Win32Window::afterOpen()
{
    return true;
}

void Win32Window::beforeDestroy()
{
}

void Win32Window::fitContent()
{
    const RECT area = clientArea();
    MoveWindow(m_content, area.left, area.top, area.right - area.left, area.bottom - area.top, TRUE);
}

LRESULT CALLBACK Win32Window::windowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept
{
    if (message == WM_NCCREATE) {
        const auto *create = reinterpret_cast<const CREATESTRUCTW *>(lparam);
        auto *self = static_cast<Win32Window *>(create->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        enableNonClientDpiScaling(window);
        self->m_window = window;
        return DefWindowProcW(window, message, wparam, lparam);
    }
    if (auto *self = reinterpret_cast<Win32Window *>(GetWindowLongPtrW(window, GWLP_USERDATA))) {
        return self->handleMessage(window, message, wparam, lparam);
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

LRESULT Win32Window::handleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept
{
    switch (message) {
    case WM_DESTROY:
        m_window = nullptr;
        destroy();
        if (m_quitOnClose) {
            PostQuitMessage(0);
        }
        return 0;
    case WM_DPICHANGED: {
        // The system suggests where the window goes on the new monitor.
        const auto *suggested = reinterpret_cast<const RECT *>(lparam);
        SetWindowPos(window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
            suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_SIZE:
        if (m_content) {
            fitContent();
        }
        return 0;
    case WM_ACTIVATE:
        // Keyboard input belongs to the content, never to the empty frame.
        if (m_content) {
            SetFocus(m_content);
        }
        return 0;
    case WM_DWMCOLORIZATIONCOLORCHANGED:
        applyTitleBarTheme(window);
        return 0;
    default:
        return DefWindowProcW(window, message, wparam, lparam);
    }
}
