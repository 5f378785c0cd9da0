// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "EngineWindow.h"

#include <cstdio>
#include <utility>

EngineWindow::EngineWindow(EngineProject project)
    : m_project(std::move(project))
{
}

EngineWindow::~EngineWindow()
{
    // The base destructor can no longer reach beforeDestroy of this class.
    if (m_viewController) {
        velmora_view_controller_destroy(m_viewController);
        m_viewController = nullptr;
    }
}

bool EngineWindow::afterOpen()
{
    if (!Win32Window::afterOpen()) {
        return false;
    }
    const RECT area = clientArea();
    makeViewController(area.right - area.left, area.bottom - area.top);

    VelmoraEngine *engine = m_viewController ? velmora_view_controller_get_engine(m_viewController) : nullptr;
    VelmoraView *view = m_viewController ? velmora_view_controller_get_view(m_viewController) : nullptr;
    if (!engine || !view) {
        return false;
    }
    setContent(velmora_view_get_native_window(view));
    velmora_engine_set_next_frame_callback(engine, &EngineWindow::onNextFrame, this);
    // A frame is still to come even if the first one was drawn before the
    // callback was set.
    velmora_view_controller_force_redraw(m_viewController);
    return true;
}

void EngineWindow::makeViewController(int width, int height)
{
    std::vector<const char *> argv;
    argv.reserve(m_project.arguments.size());
    for (const std::string &argument : m_project.arguments) {
        argv.push_back(argument.c_str());
    }
    VelmoraEngineProject project {};
    project.struct_size = sizeof(project);
    project.assets_path = m_project.assetsPath.c_str();
    project.icu_data_path = m_project.icuDataPath.c_str();
    project.module_path = m_project.modulePath.c_str();
    project.entry_point = m_project.entryPoint.c_str();
    project.argc = static_cast<int>(argv.size());
    project.argv = argv.data();
    project.render_preference = m_project.renderPreference;
    project.thread_preference = m_project.threadPreference;

    VelmoraEngine *engine = velmora_engine_create(&project);
    if (engine) {
        // The host opens no channel of its own; the engine keeps this one.
        velmora_engine_get_messenger(engine);
        // The controller takes the engine over, also when it fails.
        m_viewController = velmora_view_controller_create(width, height, engine);
    }
    if (!m_viewController) {
        std::fputs("Failed to create view controller.\n", stderr);
        std::fflush(stderr);
    }
}

void EngineWindow::onNextFrame(void *window)
{
    static_cast<EngineWindow *>(window)->show();
}

LRESULT EngineWindow::handleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept
{
    if (m_viewController) {
        intptr_t result = 0;
        if (velmora_view_controller_handle_top_level_message(
                m_viewController, window, message, wparam, lparam, &result)) {
            return result;
        }
        if (message == WM_FONTCHANGE) {
            velmora_engine_reload_system_fonts(velmora_view_controller_get_engine(m_viewController));
        }
    }
    return Win32Window::handleMessage(window, message, wparam, lparam);
}

void EngineWindow::beforeDestroy()
{
    // Destroys the view and the engine with it.
    if (m_viewController) {
        velmora_view_controller_destroy(m_viewController);
        m_viewController = nullptr;
    }
    Win32Window::beforeDestroy();
}
