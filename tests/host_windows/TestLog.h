// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

// Appends one line to the file named by VELMORA_TEST_LOG (a Windows path), so
// that the test under Wine can read what happened in order. Each line is one
// write to a file opened for appending, so the stand-in DLLs may share a log.
#include <windows.h>

#include <cstdarg>
#include <cstdio>

inline void testLog(const char *format, ...)
{
    wchar_t path[MAX_PATH];
    if (!GetEnvironmentVariableW(L"VELMORA_TEST_LOG", path, MAX_PATH)) {
        return;
    }
    char line[2048];
    va_list arguments;
    va_start(arguments, format);
    int length = std::vsnprintf(line, sizeof(line) - 1, format, arguments);
    va_end(arguments);
    if (length < 0) {
        return;
    }
    if (length > int(sizeof(line)) - 2) {
        length = int(sizeof(line)) - 2;
    }
    line[length++] = '\n';
    HANDLE file = CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
        FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return;
    }
    DWORD written = 0;
    WriteFile(file, line, DWORD(length), &written, nullptr);
    CloseHandle(file);
}
