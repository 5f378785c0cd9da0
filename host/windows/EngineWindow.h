// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include "Win32Window.h"
#include "velmora_engine.h"

#include <string>
#include <vector>

/// What the host tells the engine about the application: the owning form of
/// VelmoraEngineProject.
struct EngineProject
{
    std::wstring assetsPath;
    std::wstring icuDataPath;
    std::wstring modulePath;
    std::string entryPoint; // empty: the module's default entry point
    std::vector<std::string> arguments; // UTF-8, in order
    int renderPreference = 0;
    int threadPreference = 0;
};

/// The host's top-level window with the engine's view as its only child. Once
/// the window exists it makes the engine and its view, stays hidden until the
/// application's first frame, and offers every message to the engine first.
class EngineWindow : public Win32Window
{
public:
    explicit EngineWindow(EngineProject project);
    ~EngineWindow() override;

protected:
    LRESULT handleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept override;
    bool afterOpen() override;
    void beforeDestroy() override;

private:
    static void onNextFrame(void *window);
    void makeViewController(int width, int height);

    EngineProject m_project;
    VelmoraViewController *m_viewController = nullptr; // owns the view and the engine
};
