// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// A bare Qt Quick Material window: the yardstick of the start-up benchmark.
// Prints the wall-clock time of its first frame drawn on screen in
// nanoseconds and ends.
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>

#include <cstdio>
#include <ctime>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Material"));
    QQmlApplicationEngine engine;
    QObject::connect(&engine, &QQmlApplicationEngine::objectCreated, &app, [](QObject *object) {
        auto *window = qobject_cast<QQuickWindow *>(object);
        if (!window) {
            QCoreApplication::exit(1);
            return;
        }
        QObject::connect(
            window, &QQuickWindow::frameSwapped, window,
            [] {
                timespec now {};
                clock_gettime(CLOCK_REALTIME, &now);
                std::printf("on-screen-ns %lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
                std::fflush(stdout);
                QCoreApplication::exit(0);
            },
            Qt::QueuedConnection);
    });
    engine.load(QUrl(QStringLiteral("qrc:/bare/BareWindow.qml")));
    return app.exec();
}
