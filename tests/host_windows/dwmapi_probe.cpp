// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// A stand-in dwmapi.dll for the host tests under Wine, whose own
// DwmSetWindowAttribute accepts the attribute and does nothing visible. It
// records the call, so that the tests see which title-bar theme the host asked
// for. Loaded instead of Wine's with WINEDLLOVERRIDES=dwmapi=n.
#include "TestLog.h"

extern "C" __declspec(dllexport) HRESULT WINAPI
    DwmSetWindowAttribute(HWND window, DWORD attribute, LPCVOID value, DWORD size)
{
    long long number = -1;
    if (value && size == 4) {
        number = *static_cast<const INT32 *>(value);
    }
    testLog("dwm_attribute window=%d attribute=%lu size=%lu value=%lld", window == GetAncestor(window, GA_ROOT) ? 1 : 0,
        static_cast<unsigned long>(attribute), static_cast<unsigned long>(size), number);
    return S_OK;
}
