// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// The application module's entry point, run by the embedding library.

#include "platform/AppSetup.h"

#include "velmora_engine.h"

/// Starts the user interface with CashApp as its root and does nothing else.
/// The arguments are the host's command line, which the client does not use.
extern "C" VELMORA_MODULE_EXPORT int velmora_main(
    const VelmoraRunner *runner, int /*argc*/, const char *const * /*argv*/)
{
    if (!runner || !runner->run_root) {
        return 1;
    }
    AppSetup::apply();
    return runner->run_root(runner->engine, "qrc:/qt/qml/Velmora/CashApp.qml");
}
