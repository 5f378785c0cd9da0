// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// A tiny application module for the engine and host tests. Its entry points
// record their arguments, hand over a trivial root or fail in chosen ways.
#include "velmora_engine.h"

#include <QByteArrayList>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QTimer>
#include <QVariant>
#include <QWindow>

#include <cstdio>
#include <stdexcept>

namespace {

const char rootUrl[] = "qrc:/velmora-test/Root.qml";

void recordArguments(int argc, const char *const *argv)
{
    QByteArrayList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments.append(QByteArray(argv[i]));
    }
    // In-process tests read them here; argv[argc] must be NULL.
    qApp->setProperty("velmoraTestArguments", QVariant::fromValue(arguments));
    qApp->setProperty("velmoraTestArgvTerminated", argv[argc] == nullptr);
}

// For the tests that run the real host: report the arguments and, once the
// host has shown its window, the window's state, then close it as a user would.
void reportAndCloseWhenShown(int argc, const char *const *argv)
{
    for (int i = 0; i < argc; ++i) {
        std::printf("argument %d [%s]\n", i, argv[i]);
    }
    std::fflush(stdout);
    auto *timer = new QTimer(qApp);
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, timer, [timer] {
        for (QWindow *window : QGuiApplication::topLevelWindows()) {
            if (window->title() == QLatin1String("Velmora") && window->isVisible()) {
                timer->stop();
                std::printf("shown [%s] %dx%d\n", qPrintable(window->title()), window->width(), window->height());
                std::fflush(stdout);
                window->close();
                return;
            }
        }
    });
    timer->start();
}

} // namespace

extern "C" VELMORA_MODULE_EXPORT int velmora_main(const VelmoraRunner *runner, int argc, const char *const *argv)
{
    recordArguments(argc, argv);
    if (qEnvironmentVariableIsSet("VELMORA_TEST_CLOSE_WHEN_SHOWN")) {
        reportAndCloseWhenShown(argc, argv);
    }
    return runner->run_root(runner->engine, rootUrl);
}

extern "C" VELMORA_MODULE_EXPORT int velmora_test_broken_root(const VelmoraRunner *runner, int, const char *const *)
{
    return runner->run_root(runner->engine, "qrc:/velmora-test/Broken.qml");
}

extern "C" VELMORA_MODULE_EXPORT int velmora_test_returns_error(const VelmoraRunner *runner, int, const char *const *)
{
    runner->run_root(runner->engine, rootUrl);
    return 3;
}

extern "C" VELMORA_MODULE_EXPORT int velmora_test_throws(const VelmoraRunner *, int, const char *const *)
{
    throw std::runtime_error("refused");
}

extern "C" VELMORA_MODULE_EXPORT int velmora_test_no_root(const VelmoraRunner *, int, const char *const *)
{
    return 0;
}

extern "C" VELMORA_MODULE_EXPORT int velmora_test_root_twice(const VelmoraRunner *runner, int, const char *const *)
{
    const int first = runner->run_root(runner->engine, rootUrl);
    const int second = runner->run_root(runner->engine, rootUrl);
    qApp->setProperty("velmoraTestSecondRoot", second);
    return first;
}
