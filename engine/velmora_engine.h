// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

/*
 * The embedding library: runs the application module inside Qt Quick and gives
 * a desktop host the few operations it needs to put the application's view in
 * a window of its own.
 *
 * Plain C, no Qt types, so that a host needs nothing but this header and its
 * platform. Two sides use it:
 *
 *  - the host creates an engine from a VelmoraEngineProject, hands it to a view
 *    controller, re-parents the view's native window into its top-level window,
 *    shows that window at the first frame and destroys the controller when the
 *    window closes;
 *  - the application module (a shared library, deployed as data/app.so)
 *    exports an entry point that the engine runs; the entry point hands its
 *    root QML item to the engine through the VelmoraRunner it is given. The
 *    module only includes this header; it does not link the library.
 *
 * Threads: every function here must be called on the thread that runs the Qt
 * event loop (the "UI thread"), and every callback is called on that thread.
 *
 * Qt application object: there is one QGuiApplication per process. The library
 * uses the one that exists; only when there is none does velmora_engine_create
 * make one (and keeps it for the life of the process). A host that needs Qt
 * for its own window, as the Linux host does, makes it first. The event loop
 * belongs to the host: on Linux QGuiApplication::exec(), on Windows the host's
 * own GetMessage/DispatchMessage loop, which also drives Qt's event dispatcher.
 *
 * Platform types: paths are UTF-8 on Linux and UTF-16 (wchar_t) on Windows,
 * native windows are QWindow* on Linux and HWND on Windows, and the host offers
 * its top-level window's QEvents on Linux and its messages on Windows. The
 * header needs no platform header: on Windows the handles are declared as the
 * STRICT handle types (the default of <windows.h>), so an HWND or HMONITOR
 * passes as it is.
 */
#pragma once

#include <stddef.h>
#include <stdint.h>

#if defined(_WIN32)
#if defined(VELMORA_ENGINE_BUILDING)
#define VELMORA_ENGINE_API __declspec(dllexport)
#else
#define VELMORA_ENGINE_API __declspec(dllimport)
#endif
#define VELMORA_MODULE_EXPORT __declspec(dllexport)
#else
#define VELMORA_ENGINE_API __attribute__((visibility("default")))
#define VELMORA_MODULE_EXPORT __attribute__((visibility("default")))
#endif

#if defined(_WIN32)
struct HWND__;
struct HMONITOR__;
/** A path character: paths are UTF-16 on Windows. */
typedef wchar_t VelmoraPathChar;
/** A native window: an HWND. */
typedef struct HWND__ *VelmoraNativeWindow;
/** A monitor: an HMONITOR. */
typedef struct HMONITOR__ *VelmoraMonitor;
#else
/** A path character: paths are UTF-8 on Linux. */
typedef char VelmoraPathChar;
/** A native window: a QWindow*. */
typedef void *VelmoraNativeWindow;
/** A monitor: a QScreen*. */
typedef void *VelmoraMonitor;
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ---------------------------------------------------------------------------
 * Handles. All opaque; the library owns what they point to.
 * ------------------------------------------------------------------------- */

/** A running QML engine with its application module. */
typedef struct VelmoraEngine VelmoraEngine;
/** The engine's message channel. A host may keep it; nothing in this library
 *  sends on it, and it lives as long as its engine. */
typedef struct VelmoraMessenger VelmoraMessenger;
/** Owns a view and the engine that draws into it. */
typedef struct VelmoraViewController VelmoraViewController;
/** The view of a controller; lives as long as its controller. */
typedef struct VelmoraView VelmoraView;

/* ---------------------------------------------------------------------------
 * Host side
 * ------------------------------------------------------------------------- */

/** Name of the entry point run when VelmoraEngineProject.entry_point is NULL or
 *  empty. C++ cannot give `main` C linkage inside a shared library, so the
 *  application module's default entry point is `velmora_main`. */
#define VELMORA_DEFAULT_ENTRY_POINT "velmora_main"

/**
 * What the host tells the engine about the application. The paths are
 * VelmoraPathChar texts (UTF-8 on Linux, UTF-16 on Windows), every other text
 * is UTF-8; all are only read during velmora_engine_create (the engine keeps
 * copies).
 *
 * Relative paths are resolved against the directory that holds the executable.
 */
typedef struct VelmoraEngineProject
{
    /** Size of this structure in bytes, for future extension: set it to
     *  sizeof(VelmoraEngineProject). */
    size_t struct_size;
    /** The engine's asset directory of the application ("data/assets"). It is
     *  added to the QML import path; it need not exist. */
    const VelmoraPathChar *assets_path;
    /** An ICU common data file ("data/icudtl.dat"). When the file exists, ICU
     *  is given its contents; when it does not, ICU keeps the data it was built
     *  with (Debian's ICU has its data built in, so no file is deployed). */
    const VelmoraPathChar *icu_data_path;
    /** The application module, a shared library ("data/app.so"). */
    const VelmoraPathChar *module_path;
    /** The module's entry point; NULL or "" means VELMORA_DEFAULT_ENTRY_POINT. */
    const char *entry_point;
    /** Arguments for the entry point, UTF-8, in order; empty texts are kept.
     *  argv may be NULL when argc is 0. */
    int argc;
    const char *const *argv;
    /** Rendering preference: 0 = Qt's default graphics API, 1 = Qt Quick's
     *  software renderer. Only honoured before the first view of the process
     *  is made. */
    int render_preference;
    /** Render-thread preference: 0 = Qt's default render loop, 1 = render on
     *  the UI thread. Only honoured before the first view of the process is
     *  made, and never over an explicit QSG_RENDER_LOOP. */
    int thread_preference;
} VelmoraEngineProject;

/**
 * Creates an engine for the project. Nothing is loaded yet: the module is
 * loaded and its entry point run when a view controller takes the engine.
 * Returns NULL only when the project is NULL or has no module path.
 */
VELMORA_ENGINE_API VelmoraEngine *velmora_engine_create(const VelmoraEngineProject *project);

/** Destroys an engine that no view controller took. */
VELMORA_ENGINE_API void velmora_engine_destroy(VelmoraEngine *engine);

/** The engine's message channel (never NULL for a valid engine). */
VELMORA_ENGINE_API VelmoraMessenger *velmora_engine_get_messenger(VelmoraEngine *engine);

/**
 * Sets a one-shot callback: it is called once, on the UI thread, after the
 * engine's next frame has been drawn, and then forgotten. Setting another
 * callback replaces one that has not fired yet; NULL clears it.
 *
 * While the host's top-level window is hidden, the view draws the frame into
 * its own window where the window system lets it (on X11 a mapped child of an
 * unmapped window does: nothing of it reaches the screen, and the view's
 * graphics set-up is ready when the window shows); where it does not, the
 * engine renders the frame offscreen. Either way the callback reports it. A
 * host keeps its top-level window hidden until this callback and then shows
 * it with the frame ready.
 */
typedef void (*VelmoraFrameCallback)(void *user_data);
VELMORA_ENGINE_API void velmora_engine_set_next_frame_callback(
    VelmoraEngine *engine, VelmoraFrameCallback callback, void *user_data);

/**
 * Reloads the system fonts. Qt reads the system's font list once per process
 * and offers no public way to read it again; dropping and re-adding fonts
 * would also drop the application's own ones. So this only redraws the view
 * (text already laid out with a changed font is drawn afresh), and fonts
 * installed while the program runs appear at its next start.
 */
VELMORA_ENGINE_API void velmora_engine_reload_system_fonts(VelmoraEngine *engine);

/**
 * Creates a view of width x height physical pixels, loads the engine's
 * application module, runs its entry point with the project's arguments and
 * shows the root the entry point hands over. The controller takes the engine
 * over in every case: on failure the engine is destroyed too.
 *
 * Returns NULL, and writes the reasons to standard error, when the module
 * cannot be loaded, it has no such entry point, the entry point returns
 * non-zero, or its root fails to load.
 */
VELMORA_ENGINE_API VelmoraViewController *velmora_view_controller_create(int width, int height, VelmoraEngine *engine);

/** Destroys the controller, its view and its engine. NULL is ignored. */
VELMORA_ENGINE_API void velmora_view_controller_destroy(VelmoraViewController *controller);

/** The engine the controller owns. */
VELMORA_ENGINE_API VelmoraEngine *velmora_view_controller_get_engine(VelmoraViewController *controller);

/** The controller's view. */
VELMORA_ENGINE_API VelmoraView *velmora_view_controller_get_view(VelmoraViewController *controller);

/** Schedules a new frame. While the host's window is hidden the frame is
 *  drawn as for the first one (see velmora_engine_set_next_frame_callback),
 *  so that a pending next-frame callback still fires. */
VELMORA_ENGINE_API void velmora_view_controller_force_redraw(VelmoraViewController *controller);

#if defined(_WIN32)
/**
 * Offers a message of the host's top-level window to the engine, from the
 * window procedure, before the window handles it: `message`, `wparam` and
 * `lparam` as the window procedure received them. Returns non-zero when the
 * engine handled the message; the host then returns *result from its window
 * procedure and does nothing else.
 *
 * The engine uses the offered messages to follow the window its view was put
 * in; it consumes none of them today. A host must still offer every message.
 */
VELMORA_ENGINE_API int velmora_view_controller_handle_top_level_message(VelmoraViewController *controller,
    VelmoraNativeWindow window, unsigned int message, uintptr_t wparam, intptr_t lparam, intptr_t *result);
#else
/**
 * Offers an event of the host's top-level window to the engine, before the
 * window handles it. On Linux `window` is the top-level QWindow*, `event` the
 * QEvent* and `type` its QEvent::Type. Returns non-zero when the engine handled
 * the event; the host then stops and, where the platform wants a result,
 * returns *result (which may be NULL when the host needs none).
 *
 * The engine follows the top-level window (its screen and scale) but consumes
 * none of its events today; a host must still offer every event.
 */
VELMORA_ENGINE_API int velmora_view_controller_handle_top_level_event(
    VelmoraViewController *controller, void *window, int type, void *event, intptr_t *result);
#endif

/**
 * The view's native window, which the host re-parents into its top-level
 * window, moves, resizes and focuses. On Linux this is the view's QWindow*
 * (a QQuickWindow); on Windows the HWND of a visible child window (WS_CHILD)
 * that the host adopts with SetParent, sizes with MoveWindow and focuses with
 * SetFocus. It stays valid as long as the controller.
 */
VELMORA_ENGINE_API VelmoraNativeWindow velmora_view_get_native_window(VelmoraView *view);

/**
 * Dots per inch of a monitor, 96 meaning 100 % scaling. On Linux `monitor` is
 * a QScreen*; NULL means the primary screen. On Windows it is an HMONITOR and
 * the result is the monitor's effective DPI as a per-monitor aware process
 * sees it. Returns 96 when there is no screen at all.
 */
VELMORA_ENGINE_API int velmora_get_monitor_dpi(VelmoraMonitor monitor);

/** Makes the library write to standard output and standard error again after
 *  the host has reopened them (flushes and resets the library's C and C++
 *  streams). */
VELMORA_ENGINE_API void velmora_resync_output_streams(void);

/* ---------------------------------------------------------------------------
 * Application side
 * ------------------------------------------------------------------------- */

/**
 * What the engine gives the entry point. `engine` is opaque and passed back to
 * the functions below.
 */
typedef struct VelmoraRunner
{
    /** sizeof(VelmoraRunner) as the engine built it. */
    size_t struct_size;
    void *engine;
    /**
     * Loads `qml_url` (e.g. "qrc:/qt/qml/Velmora/CashApp.qml") as the root of
     * the engine's view and returns 0, or non-zero when it failed to load (the
     * QML errors are written to standard error). The root is an Item, not a
     * Window: the engine owns the window and sizes the root to it. The import
     * path already holds "qrc:/qt/qml" and the assets path. Call it once.
     */
    int (*run_root)(void *engine, const char *qml_url);
    /** The view's QQmlEngine*, for a module that registers context objects,
     *  image providers or a network factory before run_root. */
    void *(*qml_engine)(void *engine);
    /** The view's QQuickWindow*, e.g. to set its title or colour. */
    void *(*quick_window)(void *engine);
} VelmoraRunner;

/**
 * The application module's entry point. It runs on the UI thread during
 * velmora_view_controller_create with the project's arguments (UTF-8, in
 * order; argv[argc] is NULL), hands its root to the engine through
 * runner->run_root and returns 0; any other value makes view-controller
 * creation fail. It must not run an event loop of its own.
 *
 * A module exports it under VELMORA_DEFAULT_ENTRY_POINT:
 *
 *     extern "C" VELMORA_MODULE_EXPORT int velmora_main(const VelmoraRunner *runner, int argc,
 *                                                       const char *const *argv);
 */
typedef int (*VelmoraEntryPoint)(const VelmoraRunner *runner, int argc, const char *const *argv);

#ifdef __cplusplus
}
#endif
