// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include <optional>
#include <string>

namespace velmora {

/// The command line of velmora-server.
struct Options
{
    std::string listenHost;
    int listenPort = 0;
    std::string certFile;
    std::string keyFile;
    std::string origin;
    std::string db = "sqlite:velmora.sqlite";
    std::string bootstrapAdmin;
    std::string bootstrapPasswordFile;
    int sessionIdleHours = 12;
    bool help = false;
};

/// Reads argv; on a mistake returns nothing and puts the reason in `error`.
std::optional<Options> parseOptions(int argc, char **argv, std::string &error);

/// The --help text.
std::string usage();

/// True for "https://HOST" or "https://HOST:PORT": no path, no trailing slash.
bool isOrigin(const std::string &text);

/// Reads a password file: the first line, without its line break.
std::optional<std::string> readPasswordFile(const std::string &path);

} // namespace velmora
