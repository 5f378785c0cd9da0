// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

// What the handles of the C interface point to; shared by the platform-neutral
// functions (velmora_engine.cpp) and the Windows ones (velmora_engine_win.cpp).
#include "Engine.h"
#include "velmora_engine.h"

#include <memory>

#if defined(_WIN32)
#include <QWindow>

#include <qt_windows.h>

/// The hidden top-level window that holds a new view until the host adopts it:
/// Qt makes a view a child window (WS_CHILD) only under a parent window.
struct ParkingWindow
{
    HWND handle = nullptr;
    ~ParkingWindow()
    {
        if (handle) {
            DestroyWindow(handle);
        }
    }
};

#endif

struct VelmoraView
{
    VelmoraViewController *controller;
};

struct VelmoraEngine
{
    std::unique_ptr<Engine> d;
};

struct VelmoraViewController
{
#if defined(_WIN32)
    // Declared first, so that they go after the engine and its view.
    ParkingWindow parking;
    // Qt's wrapper of the window that holds the view: the parking window, then
    // the host's window once the host has adopted the view.
    std::unique_ptr<QWindow> parent;
    HWND host = nullptr;
#endif
    std::unique_ptr<VelmoraEngine> engine;
    VelmoraView view { this };
};
