// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// The C interface of the embedding library over Engine. The
// functions whose types differ on Windows are in velmora_engine_win.cpp there.
#include "EngineHandles.h"

#include <QEvent>
#include <QGuiApplication>
#include <QQuickView>
#include <QScreen>

#include <cstdio>
#include <iostream>
#include <memory>

extern "C" {

VelmoraEngine *velmora_engine_create(const VelmoraEngineProject *project)
{
    if (!project || !project->module_path || !*project->module_path) {
        return nullptr;
    }
    Engine::ensureApplication();

    Project p;
    p.assetsPath = Engine::resolvePath(project->assets_path);
    p.icuDataPath = Engine::resolvePath(project->icu_data_path);
    p.modulePath = Engine::resolvePath(project->module_path);
    p.entryPoint = QByteArray(project->entry_point ? project->entry_point : "");
    for (int i = 0; i < project->argc && project->argv; ++i) {
        // A missing argument still keeps its place, as an empty text.
        p.arguments.append(QByteArray(project->argv[i] ? project->argv[i] : ""));
    }
    p.renderPreference = project->render_preference;
    p.threadPreference = project->thread_preference;

    Engine::loadIcuData(p.icuDataPath);
    return new VelmoraEngine { std::make_unique<Engine>(std::move(p)) };
}

void velmora_engine_destroy(VelmoraEngine *engine)
{
    delete engine;
}

VelmoraMessenger *velmora_engine_get_messenger(VelmoraEngine *engine)
{
    return engine ? engine->d->messenger() : nullptr;
}

void velmora_engine_set_next_frame_callback(VelmoraEngine *engine, VelmoraFrameCallback callback, void *user_data)
{
    if (engine) {
        engine->d->setNextFrameCallback(callback, user_data);
    }
}

void velmora_engine_reload_system_fonts(VelmoraEngine *engine)
{
    if (engine) {
        engine->d->reloadSystemFonts();
    }
}

#if !defined(_WIN32)
VelmoraViewController *velmora_view_controller_create(int width, int height, VelmoraEngine *engine)
{
    if (!engine) {
        return nullptr;
    }
    auto controller = std::make_unique<VelmoraViewController>();
    controller->engine.reset(engine);

    // The host speaks physical pixels, Qt windows logical ones.
    const QScreen *screen = QGuiApplication::primaryScreen();
    const qreal ratio = screen ? screen->devicePixelRatio() : 1.0;
    const QSize size(qMax(1, qRound(width / ratio)), qMax(1, qRound(height / ratio)));
    if (!engine->d->start(size)) {
        return nullptr;
    }
    return controller.release();
}

#endif

void velmora_view_controller_destroy(VelmoraViewController *controller)
{
    delete controller;
}

VelmoraEngine *velmora_view_controller_get_engine(VelmoraViewController *controller)
{
    return controller ? controller->engine.get() : nullptr;
}

VelmoraView *velmora_view_controller_get_view(VelmoraViewController *controller)
{
    return controller ? &controller->view : nullptr;
}

void velmora_view_controller_force_redraw(VelmoraViewController *controller)
{
    if (controller) {
        controller->engine->d->forceRedraw();
    }
}

#if !defined(_WIN32)
int velmora_view_controller_handle_top_level_event(
    VelmoraViewController *controller, void *window, int type, void *event, intptr_t *result)
{
    Q_UNUSED(window)
    Q_UNUSED(type)
    Q_UNUSED(event)
    // The view is a child window: Qt already moves it with its parent and
    // carries it to another screen, so no top-level event needs the engine.
    if (controller && result) {
        *result = 0;
    }
    return 0;
}

void *velmora_view_get_native_window(VelmoraView *view)
{
    if (!view) {
        return nullptr;
    }
    return static_cast<QWindow *>(view->controller->engine->d->view());
}

int velmora_get_monitor_dpi(void *monitor)
{
    const QScreen *screen = monitor ? static_cast<QScreen *>(monitor) : QGuiApplication::primaryScreen();
    if (!screen) {
        return 96;
    }
    // Qt scales logical pixels by the device pixel ratio; the logical DPI is
    // what one logical pixel is worth (96 unless Qt's scaling is switched off).
    return qRound(screen->logicalDotsPerInch() * screen->devicePixelRatio());
}

#endif

void velmora_resync_output_streams(void)
{
    std::fflush(stdout);
    std::fflush(stderr);
    // The C++ streams write through stdio; clear an error state left from
    // before the streams were reopened.
    std::cout.clear();
    std::cerr.clear();
    std::clog.clear();
}

} // extern "C"
