// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include "TopLevelWindow.h"
#include "velmora_engine.h"

#include <QByteArray>
#include <QList>

/// What the host tells the engine about the application; the owning form of
/// VelmoraEngineProject.
struct EngineProject
{
    QByteArray assetsPath;
    QByteArray icuDataPath;
    QByteArray modulePath;
    QByteArray entryPoint; // empty: the module's default entry point
    QList<QByteArray> arguments; // UTF-8, in order
    int renderPreference = 0;
    int threadPreference = 0;
};

/// The host's top-level window with the engine's view as its only child. It
/// makes the engine and its view once the window exists, stays hidden until
/// the application's first frame, and offers every event to the engine first.
class EngineWindow : public TopLevelWindow
{
public:
    explicit EngineWindow(EngineProject project);
    ~EngineWindow() override;

    [[nodiscard]] VelmoraViewController *viewController() const { return m_viewController; }
    [[nodiscard]] VelmoraEngine *engine() const { return m_engine; }

protected:
    bool afterOpen() override;
    void beforeDestroy() override;
    bool event(QEvent *event) override;

    /// Runs once the window has been shown at the first frame.
    virtual void firstFrameShown() { }

private:
    static void onFirstFrame(void *window);
    void destroyViewController();

    EngineProject m_project;
    VelmoraViewController *m_viewController = nullptr;
    VelmoraEngine *m_engine = nullptr; // owned by the view controller
    VelmoraMessenger *m_messenger = nullptr; // kept, never used
};
