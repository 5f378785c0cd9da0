// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// The embedding library in a process that has no Qt application object yet:
// the library makes one, and the host's loop (here a plain exec) drives it.
#include "velmora_engine.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <cstdio>

namespace {

void firstFrame(void *frames)
{
    ++*static_cast<int *>(frames);
    QCoreApplication::exit(0);
}

} // namespace

int main()
{
    if (QCoreApplication::instance()) {
        return 1;
    }
    const char *argv[] = { "first", nullptr };
    VelmoraEngineProject project {};
    project.struct_size = sizeof(project);
    project.module_path = TEST_MODULE_PATH;
    project.argc = 1;
    project.argv = argv;
    VelmoraEngine *engine = velmora_engine_create(&project);
    if (!engine || !qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        std::fputs("FAIL: no QGuiApplication was made\n", stderr);
        return 1;
    }
    VelmoraViewController *controller = velmora_view_controller_create(320, 240, engine);
    if (!controller) {
        std::fputs("FAIL: no view controller\n", stderr);
        return 1;
    }
    int frames = 0;
    velmora_engine_set_next_frame_callback(engine, firstFrame, &frames);
    velmora_view_controller_force_redraw(controller);
    const int code = QCoreApplication::exec();
    velmora_view_controller_destroy(controller);
    if (code != 0 || frames != 1) {
        std::fprintf(stderr, "FAIL: loop ended with %d after %d frames\n", code, frames);
        return 1;
    }
    std::puts("PASS: the library made the application, drew the first frame and was destroyed");
    return 0;
}
