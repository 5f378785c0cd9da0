// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include "velmora_engine.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>

#include <QQuickView>

/// What the host described: the application module, its entry point and
/// arguments, its assets and the two preferences. Paths are absolute.
struct Project
{
    QString assetsPath;
    QString icuDataPath;
    QString modulePath;
    QByteArray entryPoint;
    QList<QByteArray> arguments;
    int renderPreference = 0;
    int threadPreference = 0;
};

/// One engine: the Qt Quick view the application draws into, the loaded
/// application module and the one-shot next-frame callback. Lives on the UI
/// thread; owned by the host until a view controller takes it over.
class Engine : public QObject
{
    Q_OBJECT
public:
    explicit Engine(Project project);
    ~Engine() override;

    /// Makes the view (logical pixels), loads the module and runs its entry
    /// point. False, with the reasons on standard error, when any step fails.
    [[nodiscard]] bool start(QSize size);

    [[nodiscard]] QQuickView *view() const { return m_view.data(); }
    VelmoraMessenger *messenger() { return m_messenger; }

    void setNextFrameCallback(VelmoraFrameCallback callback, void *userData);
    void forceRedraw();
    void reloadSystemFonts();

    // What the entry point reaches through its runner.
    int runRoot(const char *qmlUrl);

    /// Makes the process's QGuiApplication when the host has not made one.
    static void ensureApplication();
    /// Resolves a path of the project (UTF-8 on Linux, UTF-16 on Windows)
    /// against the executable's directory.
    [[nodiscard]] static QString resolvePath(const VelmoraPathChar *path);
    /// Hands an ICU common data file to ICU when it exists (once per process).
    static void loadIcuData(const QString &path);

private:
    [[nodiscard]] bool drawsOnScreen() const;
    void scheduleFirstFrame();
    void renderFirstFrame();
    void frameDrawn();

    Project m_project;
    VelmoraMessenger *m_messenger;
    QPointer<QQuickView> m_view;
    bool m_rootLoaded = false;
    bool m_firstFramePending = false;
    VelmoraFrameCallback m_frameCallback = nullptr;
    void *m_frameUserData = nullptr;
};
