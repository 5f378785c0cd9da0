// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include <windows.h>

#include <string>

/// A plain Win32 top-level window: opens hidden at a position and size given in
/// logical pixels and scaled to the monitor's DPI, follows the user's dark or
/// light title-bar setting, keeps one child window filling its client area and
/// focused, and ends the message loop when it is destroyed if asked to.
/// Subclasses put their content in once the window exists (afterOpen) and take
/// it out before it goes (beforeDestroy).
class Win32Window
{
public:
    struct Point
    {
        int x;
        int y;
    };
    struct Size
    {
        int width;
        int height;
    };

    Win32Window();
    virtual ~Win32Window();

    Win32Window(const Win32Window &) = delete;
    Win32Window &operator=(const Win32Window &) = delete;

    /// Opens the window, hidden, with the title, the origin and the outer size
    /// in logical pixels (96 per inch). True when the window exists and
    /// afterOpen succeeded.
    bool open(const std::wstring &title, Point origin, Size size);

    /// Shows the window in its normal state; returns whether it was visible before.
    bool show();

    /// Runs beforeDestroy, destroys the window if it still exists and, when no
    /// window object is left, unregisters the window class.
    void destroy();

    /// Adopts `child` as the window's only child, filling the client area and focused.
    void setContent(HWND child);

    /// When set, destroying the window ends the message loop with exit code 0.
    void setQuitOnClose(bool quitOnClose);

    /// The client area in physical pixels.
    [[nodiscard]] RECT clientArea() const;

    [[nodiscard]] HWND windowHandle() const { return m_window; }

protected:
    /// Handles the window's messages; subclasses call this for what they leave.
    virtual LRESULT handleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept;
    /// Runs once the window exists; false makes open fail.
    virtual bool afterOpen();
    /// Runs before the window is destroyed.
    virtual void beforeDestroy();

private:
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept;
    void fitContent();

    bool m_quitOnClose = false;
    HWND m_window = nullptr;
    HWND m_content = nullptr;
};
