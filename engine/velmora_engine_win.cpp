// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// The Windows side of the embedding library's C interface: the view as a
// child window (HWND) that the host adopts, the host's messages, and the DPI
// of a monitor. Built only for Windows, together with velmora_engine.cpp.
#include "EngineHandles.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QQuickView>
#include <QScreen>

#include <shellscalingapi.h>

namespace {

HWND makeParkingWindow()
{
    return CreateWindowExW(
        0, L"STATIC", L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
}

HWND viewHandle(VelmoraViewController *controller)
{
    QQuickView *view = controller->engine->d->view();
    return view ? reinterpret_cast<HWND>(view->winId()) : nullptr;
}

// The host re-parents the view with SetParent, behind Qt's back. Once the view
// sits in the host's window, Qt is told too, so that it maps coordinates,
// follows the monitor and delivers input through the window that really holds
// the view.
void followHostWindow(VelmoraViewController *controller, HWND window)
{
    if (controller->host == window) {
        return;
    }
    QQuickView *view = controller->engine->d->view();
    if (!view || GetAncestor(viewHandle(controller), GA_PARENT) != window) {
        return;
    }
    std::unique_ptr<QWindow> host(QWindow::fromWinId(reinterpret_cast<WId>(window)));
    view->setParent(host.get());
    // The parking window's wrapper no longer holds the view; Qt never destroys
    // the native window behind a wrapper.
    controller->parent = std::move(host);
    controller->host = window;
}

} // namespace

extern "C" {

VelmoraViewController *velmora_view_controller_create(int width, int height, VelmoraEngine *engine)
{
    if (!engine) {
        return nullptr;
    }
    auto controller = std::make_unique<VelmoraViewController>();
    controller->engine.reset(engine);

    // Qt's event dispatcher makes its hidden message window, through which
    // posted events and timers reach the host's message loop, only when it
    // first processes events; before that, a posted event (the first frame,
    // queued signals) waits for a QEventLoop that never runs here.
    QCoreApplication::processEvents();

    // The host speaks physical pixels, Qt windows logical ones.
    const QScreen *screen = QGuiApplication::primaryScreen();
    const qreal ratio = screen ? screen->devicePixelRatio() : 1.0;
    const QSize size(qMax(1, qRound(width / ratio)), qMax(1, qRound(height / ratio)));
    if (!engine->d->start(size)) {
        return nullptr;
    }

    // A Qt window under a parent is a native child window (WS_CHILD), which
    // the host can adopt. It is visible at once but not exposed while its
    // top-level window is hidden, so the engine draws the first frame
    // offscreen.
    controller->parking.handle = makeParkingWindow();
    if (!controller->parking.handle) {
        qWarning("velmora: cannot make the window that holds the view");
        return nullptr;
    }
    controller->parent.reset(QWindow::fromWinId(reinterpret_cast<WId>(controller->parking.handle)));
    QQuickView *view = engine->d->view();
    view->setParent(controller->parent.get());
    view->setVisible(true);
    return controller.release();
}

int velmora_view_controller_handle_top_level_message(VelmoraViewController *controller, VelmoraNativeWindow window,
    unsigned int message, uintptr_t wparam, intptr_t lparam, intptr_t *result)
{
    Q_UNUSED(message)
    Q_UNUSED(wparam)
    Q_UNUSED(lparam)
    if (!controller) {
        return 0;
    }
    followHostWindow(controller, window);
    // Qt handles the view's own messages in the view's window procedure;
    // moves, sizes, DPI and focus reach it through the host.
    if (result) {
        *result = 0;
    }
    return 0;
}

VelmoraNativeWindow velmora_view_get_native_window(VelmoraView *view)
{
    return view ? viewHandle(view->controller) : nullptr;
}

int velmora_get_monitor_dpi(VelmoraMonitor monitor)
{
    HMONITOR target = monitor ? monitor : MonitorFromPoint(POINT { 0, 0 }, MONITOR_DEFAULTTOPRIMARY);
    UINT dpiX = 0;
    UINT dpiY = 0;
    // The effective DPI is the scale the user chose for the monitor; a
    // per-monitor aware process (the host's manifest) sees it unchanged.
    if (!target || FAILED(GetDpiForMonitor(target, MDT_EFFECTIVE_DPI, &dpiX, &dpiY)) || dpiX == 0) {
        return 96;
    }
    return static_cast<int>(dpiX);
}

} // extern "C"
