// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

namespace velmora::ops {

/// True when argv names one of the operator's commands ("backup", "restore")
/// rather than the service's options.
bool isCommand(int argc, char **argv);

/// Runs "backup --db SPEC --to FILE" or "restore --from FILE --db SPEC"
/// (argv[1] is the command). Returns the exit status: 0 done, 1 refused or
/// failed (with the reason on standard error), 2 a wrong command line.
int runCommand(int argc, char **argv);

} // namespace velmora::ops
