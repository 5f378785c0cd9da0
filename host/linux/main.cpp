// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// velmora: the Linux host. Opens the top-level window, starts the engine with
// the application module from the "data" directory beside the executable and
// runs the event loop until the window is closed.
#include "EngineWindow.h"

#include <QCoreApplication>
#include <QApplication>

#ifdef VELMORA_STARTUP_PROBE
#include <cstdio>
#include <ctime>
#endif

using namespace Qt::StringLiterals;

namespace {

// Every argument after the program name, in order. Arguments that are not
// UTF-8 become empty texts and keep their place.
QList<QByteArray> entryPointArguments(int argc, char **argv)
{
    QList<QByteArray> arguments;
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        const bool valid = QString::fromUtf8(argument).toUtf8() == argument;
        arguments.append(valid ? argument : QByteArray());
    }
    return arguments;
}

#ifdef VELMORA_STARTUP_PROBE
void printTime(const char *label)
{
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    std::printf("%s %lld\n", label, static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
    std::fflush(stdout);
}

// The start-up benchmark's build: prints the wall-clock time in nanoseconds of
// the application's first frame (drawn while the window is hidden, when the
// window is shown) and of the first frame drawn on screen after that, then
// ends.
class ProbeWindow : public EngineWindow
{
public:
    using EngineWindow::EngineWindow;

protected:
    void firstFrameShown() override
    {
        printTime("first-frame-ns");
        velmora_engine_set_next_frame_callback(engine(), &ProbeWindow::onScreenFrame, nullptr);
        velmora_view_controller_force_redraw(viewController());
    }

private:
    static void onScreenFrame(void *)
    {
        printTime("on-screen-ns");
        QCoreApplication::exit(0);
    }
};
using HostWindow = ProbeWindow;
#else
using HostWindow = EngineWindow;
#endif

} // namespace

int main(int argc, char **argv)
{
    // Every argument belongs to the application, so Qt sees only the program
    // name and none is taken as one of Qt's own options.
    int qtArgc = 1;
    // A QApplication, not only a QGuiApplication: the system's print dialog
    // the application opens is a widget.
    QApplication app(qtArgc, argv);
    // The window's own close ends the loop (setQuitOnClose below).
    QGuiApplication::setQuitOnLastWindowClosed(false);

    const QByteArray data = QCoreApplication::applicationDirPath().toUtf8() + "/data";
    EngineProject project;
    project.assetsPath = data + "/assets";
    project.icuDataPath = data + "/icudtl.dat";
    project.modulePath = data + "/app.so";
    project.arguments = entryPointArguments(argc, argv);

    HostWindow window(std::move(project));
    if (!window.open(u"Velmora"_s, QPoint(10, 10), QSize(1280, 720))) {
        return 1;
    }
    window.setQuitOnClose(true);
    return app.exec();
}
