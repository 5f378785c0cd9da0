// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "EngineWindow.h"

#include <QEvent>

#include <cstdio>
#include <vector>

// Runs the engine's view inside a top-level window. Once the base class has created the native
// window, afterOpen builds the engine and its view controller and installs the view as content;
// the window stays hidden until the engine calls onFirstFrame. While a controller exists, events
// go to the engine before the base class. Teardown goes through destroyViewController, which
// clears the pointers that all of this depends on.
EngineWindow::EngineWindow(EngineProject project)
    : m_project(std::move(project))
{
}

EngineWindow::~EngineWindow()
{
    // The base destructor can no longer reach beforeDestroy of this class.
    destroyViewController();
}

bool EngineWindow::afterOpen()
{
    if (!TopLevelWindow::afterOpen()) {
        return false;
    }
    // Physical pixels, not Qt's logical ones: at a ratio of 1.5, an 800 by 600 window asks for a
    // 1200 by 900 view.
    const QRect area = clientArea();

    // The array and the project struct live only until this function returns; the strings they
    // point to belong to m_project.
    std::vector<const char *> argv;
    argv.reserve(m_project.arguments.size());
    for (const QByteArray &argument : std::as_const(m_project.arguments)) {
        argv.push_back(argument.constData());
    }
    VelmoraEngineProject project {};
    project.struct_size = sizeof(project);
    project.assets_path = m_project.assetsPath.constData();
    project.icu_data_path = m_project.icuDataPath.constData();
    project.module_path = m_project.modulePath.constData();
    project.entry_point = m_project.entryPoint.constData();
    project.argc = int(argv.size());
    project.argv = argv.data();
    project.render_preference = m_project.renderPreference;
    project.thread_preference = m_project.threadPreference;

    m_engine = velmora_engine_create(&project);
    m_messenger = m_engine ? velmora_engine_get_messenger(m_engine) : nullptr;
    m_viewController = m_engine ? velmora_view_controller_create(area.width(), area.height(), m_engine) : nullptr;
    if (!m_viewController) {
        // The controller took the engine over and destroyed it with itself.
        m_engine = nullptr;
        m_messenger = nullptr;
        std::fputs("Failed to create view controller.\n", stderr);
        return false;
    }
    VelmoraView *view = velmora_view_controller_get_view(m_viewController);
    auto *content = static_cast<QWindow *>(velmora_view_get_native_window(view));
    if (!content) {
        destroyViewController();
        return false;
    }
    setContent(content);
    velmora_engine_set_next_frame_callback(m_engine, &EngineWindow::onFirstFrame, this);
    // A frame is still to come even if the first one was drawn before the
    // callback was set.
    velmora_view_controller_force_redraw(m_viewController);
    return true;
}

void EngineWindow::onFirstFrame(void *window)
{
    auto *self = static_cast<EngineWindow *>(window);
    self->showWindow();
    self->firstFrameShown();
}

void EngineWindow::beforeDestroy()
{
    destroyViewController();
    TopLevelWindow::beforeDestroy();
}

void EngineWindow::destroyViewController()
{
    // Closing, destroyWindow and the destructor can each lead here, so a repeated call must find
    // nothing left to do.
    if (!m_viewController) {
        return;
    }
    // The base class holds a bare pointer to the view's window, so it has to let go before the
    // controller is destroyed.
    setContent(nullptr);
    velmora_view_controller_destroy(m_viewController);
    m_viewController = nullptr;
    m_engine = nullptr;
    m_messenger = nullptr;
}

bool EngineWindow::event(QEvent *event)
{
    // Null while the native window is being created and again after teardown; events then go
    // straight to the base class.
    if (m_viewController) {
        // A Qt event handler has no result beyond "handled".
        if (velmora_view_controller_handle_top_level_event(
                m_viewController, this, int(event->type()), event, nullptr)) {
            // The base class never sees an event the engine claims, so its refitting, activation
            // and close handling are skipped for it.
            return true;
        }
        if (event->type() == QEvent::FontChange || event->type() == QEvent::ApplicationFontChange) {
            velmora_engine_reload_system_fonts(m_engine);
        }
    }
    return TopLevelWindow::event(event);
}
