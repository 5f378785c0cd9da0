// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "Options.h"

#include <charconv>
#include <fstream>
#include <sstream>

namespace velmora {

std::string usage()
{
    return R"(Usage: velmora-server --listen HOST:PORT --cert FILE --key FILE --origin https://HOST[:PORT]
                      [--db sqlite:PATH | --db postgresql://...]
                      [--bootstrap-admin NAME --bootstrap-password-file FILE]

The Velmora cash-book service: HTTPS and JSON under /velmora/api/.

  --listen HOST:PORT     address and port to serve on, e.g. 127.0.0.1:8443 or [::]:8443
  --cert FILE            PEM certificate chain of the service
  --key FILE             PEM private key of that certificate
  --origin URL           the service's public origin as clients reach it, e.g.
                         https://cash.example.org or https://localhost:8443; every
                         POST must carry exactly this value as its Origin header
  --db SPEC              where the book is kept (default sqlite:velmora.sqlite):
                           sqlite:PATH                   one SQLite file, made if missing
                           postgresql://USER[:PASSWORD]@HOST[:PORT]/DATABASE[?OPTIONS]
                                                         a PostgreSQL database; OPTIONS are
                                                         libpq settings such as sslmode=verify-full
                                                         or host=/run/postgresql (a socket directory)
                         The service creates and migrates its tables itself.
  --bootstrap-admin NAME make administrator NAME when the book has no account yet;
                         ignored (with a note) once the book has accounts
  --bootstrap-password-file FILE
                         the first line of FILE is that administrator's temporary
                         password (at least 12 characters); it must be changed at
                         the first sign-in
  --session-idle-hours N a session ends after N hours without a request (default 12)
  --help                 show this text

Each request is logged on standard error: client address, method, path, status
and time. Stop the service with SIGTERM or SIGINT (requests in flight are
answered first); SIGHUP reloads the certificate and key without a restart.
GET /velmora/health answers 200 while the book answers, 503 when it does not.

       velmora-server backup --db SPEC --to FILE
       velmora-server restore --from FILE --db SPEC
copy the book into a new backup file while the service runs, or put a backup
in place as a new book (velmora-server backup --help says more).
)";
}

bool isOrigin(const std::string &text)
{
    constexpr std::string_view scheme = "https://";
    if (!text.starts_with(scheme) || text.size() == scheme.size()) {
        return false;
    }
    const std::string rest = text.substr(scheme.size());
    if (rest.find_first_of("/?#@ \t") != std::string::npos) {
        return false;
    }
    const auto colon = rest.rfind(':');
    if (colon != std::string::npos && rest.back() != ']') {
        const std::string port = rest.substr(colon + 1);
        int value = 0;
        const auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
        if (ec != std::errc() || end != port.data() + port.size() || value < 1 || value > 65535 || colon == 0) {
            return false;
        }
    }
    return true;
}

static bool splitListen(const std::string &text, std::string &host, int &port)
{
    const auto colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) {
        return false;
    }
    host = text.substr(0, colon);
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
        host = host.substr(1, host.size() - 2);
    }
    const std::string portText = text.substr(colon + 1);
    const auto [end, ec] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
    return ec == std::errc() && end == portText.data() + portText.size() && port >= 1 && port <= 65535 && !host.empty();
}

std::optional<Options> parseOptions(int argc, char **argv, std::string &error)
{
    Options options;
    std::string listen;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            options.help = true;
            return options;
        }
        auto value = [&](std::string &target) {
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return false;
            }
            target = argv[++i];
            return true;
        };
        std::string idle;
        bool good = true;
        if (arg == "--listen") {
            good = value(listen);
        } else if (arg == "--cert") {
            good = value(options.certFile);
        } else if (arg == "--key") {
            good = value(options.keyFile);
        } else if (arg == "--origin") {
            good = value(options.origin);
        } else if (arg == "--db") {
            good = value(options.db);
        } else if (arg == "--bootstrap-admin") {
            good = value(options.bootstrapAdmin);
        } else if (arg == "--bootstrap-password-file") {
            good = value(options.bootstrapPasswordFile);
        } else if (arg == "--session-idle-hours") {
            good = value(idle);
            if (good) {
                const auto [end, ec]
                    = std::from_chars(idle.data(), idle.data() + idle.size(), options.sessionIdleHours);
                if (ec != std::errc() || end != idle.data() + idle.size() || options.sessionIdleHours < 1) {
                    error = "--session-idle-hours takes a whole number of hours, at least 1";
                    return std::nullopt;
                }
            }
        } else {
            error = "unknown option: " + arg;
            return std::nullopt;
        }
        if (!good) {
            return std::nullopt;
        }
    }
    if (listen.empty() || options.certFile.empty() || options.keyFile.empty() || options.origin.empty()) {
        error = "--listen, --cert, --key and --origin are required";
        return std::nullopt;
    }
    if (!splitListen(listen, options.listenHost, options.listenPort)) {
        error = "--listen takes HOST:PORT";
        return std::nullopt;
    }
    if (!isOrigin(options.origin)) {
        error = "--origin takes https://HOST or https://HOST:PORT, without a path or a trailing slash";
        return std::nullopt;
    }
    if (options.bootstrapAdmin.empty() != options.bootstrapPasswordFile.empty()) {
        error = "--bootstrap-admin and --bootstrap-password-file go together";
        return std::nullopt;
    }
    return options;
}

std::optional<std::string> readPasswordFile(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return std::nullopt;
    }
    std::string line;
    std::getline(file, line);
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    return line;
}

} // namespace velmora
