// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// velmora.exe, the Windows host: prepares a console when one is wanted, starts
// the engine with the application module from the "data" directory beside the
// executable in its top-level window and runs the message loop until the
// window is closed.
#include "EngineWindow.h"

#include <windows.h>

#include <objbase.h>
#include <shellapi.h>

#include <cstdio>
#include <cwchar>
#include <io.h>
#include <iostream>

namespace {

// Whether a standard stream of this GUI program reaches a file, pipe or console.
bool streamConnected(FILE *stream)
{
    const int descriptor = _fileno(stream);
    if (descriptor < 0) {
        return false;
    }
    const intptr_t handle = _get_osfhandle(descriptor);
    return handle != -1 && handle != -2 && handle != 0;
}

void resynchroniseStreams()
{
    std::ios::sync_with_stdio();
    velmora_resync_output_streams();
}

// A GUI program starts without a console. Started from one, it writes its
// diagnostics there; under a debugger it gets a console of its own.
void setUpConsole()
{
    if (AttachConsole(ATTACH_PARENT_PROCESS)) {
        // The streams were set up at start-up without a console; a stream the
        // parent redirected (to a file or a pipe) is kept.
        bool reopened = false;
        if (!streamConnected(stdout)) {
            reopened = std::freopen("CONOUT$", "w", stdout) != nullptr || reopened;
        }
        if (!streamConnected(stderr)) {
            reopened = std::freopen("CONOUT$", "w", stderr) != nullptr || reopened;
        }
        if (reopened) {
            resynchroniseStreams();
        }
        return;
    }
    if (!IsDebuggerPresent() || !AllocConsole()) {
        return;
    }
    if (!std::freopen("CONOUT$", "w", stdout)) {
        _dup2(_fileno(stdout), 1);
    }
    if (!std::freopen("CONOUT$", "w", stderr)) {
        _dup2(_fileno(stdout), 2);
    }
    resynchroniseStreams();
}

// An argument that is empty or not valid UTF-16 becomes the empty text.
std::string toUtf8(const wchar_t *text)
{
    const int wideLength = static_cast<int>(std::wcslen(text));
    if (wideLength == 0) {
        return {};
    }
    const int length
        = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, wideLength, nullptr, 0, nullptr, nullptr);
    if (length <= 0) {
        return {};
    }
    std::string utf8(static_cast<size_t>(length), '\0');
    if (WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, wideLength, utf8.data(), length, nullptr, nullptr)
        != length) {
        return {};
    }
    return utf8;
}

// Every argument after the program name, split by the system's rules and in
// order. The command line is read again from the system, in UTF-16.
std::vector<std::string> commandLineArguments()
{
    int count = 0;
    wchar_t **arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!arguments) {
        return {};
    }
    std::vector<std::string> utf8;
    for (int i = 1; i < count; ++i) {
        utf8.push_back(toUtf8(arguments[i]));
    }
    LocalFree(arguments);
    return utf8;
}

} // namespace

int APIENTRY wWinMain(HINSTANCE, HINSTANCE, wchar_t *, int)
{
    setUpConsole();
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

    // Relative paths: the engine resolves them against the executable's directory.
    const std::wstring data = L"data";
    EngineProject project;
    project.assetsPath = data + L"\\assets";
    project.icuDataPath = data + L"\\icudtl.dat";
    project.modulePath = data + L"\\app.so";
    project.arguments = commandLineArguments();

    EngineWindow window(std::move(project));
    if (!window.open(L"Velmora", { 10, 10 }, { 1280, 720 })) {
        return 1;
    }
    window.setQuitOnClose(true);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    CoUninitialize();
    return 0;
}
