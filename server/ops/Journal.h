// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include <string>

namespace velmora::ops {

/// syslog's levels, as the journal keeps them.
enum class Level { Error = 3, Warning = 4, Notice = 5, Info = 6 };

/// Writes "velmora-server: TEXT" as one line on standard error. When standard
/// error is the journal (systemd says so in JOURNAL_STREAM), the line starts
/// with the level as "<N>", which the journal takes as the line's priority;
/// elsewhere (a terminal, a file) the line is plain.
void log(Level level, const std::string &text);

/// Whether standard error is the journal's stream; read once.
bool toJournal();

} // namespace velmora::ops
