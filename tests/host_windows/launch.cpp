// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// Starts velmora.exe from the same directory with a command line that the
// Unix side cannot produce (an unpaired UTF-16 surrogate between two plain
// arguments), waits for it and ends with its exit code.
#include <windows.h>

#include <string>

int wmain()
{
    wchar_t self[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring directory(self, length);
    directory.erase(directory.find_last_of(L'\\') + 1);
    const std::wstring program = directory + L"velmora.exe";

    std::wstring commandLine = L"\"" + program + L"\" before ";
    commandLine += wchar_t(0xD800);
    commandLine += L" after";

    STARTUPINFOW startup {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process {};
    if (!CreateProcessW(
            program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) {
        return 100;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 101;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return int(code);
}
