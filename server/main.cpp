// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// velmora-server: the cash-book service over HTTPS.
#include "HttpsServer.h"
#include "Options.h"
#include "ServiceErrors.h"
#include "api/CashService.h"
#include "auth/Secrets.h"
#include "ops/Journal.h"
#include "ops/OpsCommand.h"
#include "ops/Readiness.h"
#include "store/Store.h"

#include <QCoreApplication>
#include <QScopeGuard>

#include <csignal>
#include <cstdio>
#include <iostream>
#include <pthread.h>
#include <sys/resource.h>
#include <thread>

using namespace velmora;

int main(int argc, char **argv)
{
    if (ops::isCommand(argc, argv)) {
        return ops::runCommand(argc, argv);
    }
    std::string error;
    const auto options = parseOptions(argc, argv, error);
    if (!options) {
        std::cerr << "velmora-server: " << error << "\nTry velmora-server --help\n";
        return 2;
    }
    if (options->help) {
        std::cout << usage();
        return 0;
    }
    if (!secrets::initialise()) {
        ops::log(ops::Level::Error, "libsodium cannot start");
        return 1;
    }
    // A client that goes away mid-reply must not end the service: TLS writes
    // to a closed socket raise SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    // SIGINT and SIGTERM (stop) and SIGHUP (reload the certificate) are taken
    // by one thread below, never by the network or worker threads.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    // Every open connection is a file descriptor: allow as many as the system lets us.
    rlimit files {};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }

    QCoreApplication app(argc, argv);
    try {
        Store store(QString::fromStdString(options->db));
        store.migrate();
        CashService::Settings settings;
        settings.origin = options->origin;
        settings.sessionIdle = std::chrono::hours(options->sessionIdleHours);
        CashService service(store, settings);

        if (!options->bootstrapAdmin.empty()) {
            const auto password = readPasswordFile(options->bootstrapPasswordFile);
            if (!password) {
                ops::log(ops::Level::Error, "cannot read " + options->bootstrapPasswordFile);
                return 1;
            }
            try {
                if (service.bootstrapAdmin(QString::fromStdString(options->bootstrapAdmin), *password)) {
                    ops::log(ops::Level::Notice,
                        "made administrator " + options->bootstrapAdmin
                            + " (the password must be changed at the first sign-in)");
                } else {
                    ops::log(ops::Level::Notice, "the book has accounts already; --bootstrap-admin ignored");
                }
            } catch (const DomainError &) {
                ops::log(ops::Level::Error,
                    "cannot make administrator " + options->bootstrapAdmin
                        + ": the name must be 1-64 English letters, digits, '.', '_' or '-' and the password "
                          "at least 12 characters");
                return 1;
            }
        }

        // A closed day changed below the service is reported, not hidden behind
        // a refusal to start: the book is still the one to read, and the
        // administrators and the auditor need it served to find what changed.
        // GET health says the same for as long as it lasts.
        if (!service.sealsIntact()) {
            ops::log(ops::Level::Error,
                "the closed days no longer match their seals: an entry on or before a closed day was changed "
                "outside the service (GET /velmora/health reports seals_intact false; docs/server.md gives the "
                "audit query)");
        }
        service.warmUp();
        HttpsServer server(service, options->certFile, options->keyFile);
        if (server.bind(options->listenHost, options->listenPort) < 0) {
            ops::log(ops::Level::Error,
                "cannot listen on " + options->listenHost + ":" + std::to_string(options->listenPort) + ": "
                    + server.bindError());
            return 1;
        }
        const std::string serving = options->listenHost + ":" + std::to_string(options->listenPort) + " for "
            + options->origin + ", book " + (store.kind() == Store::Kind::Sqlite ? "SQLite" : "PostgreSQL");
        std::thread signalTaker([&] {
            for (;;) {
                int signal = 0;
                sigwait(&signals, &signal);
                if (signal == SIGHUP) {
                    ops::notifyReloading();
                    const std::string failure = server.reloadCertificate();
                    if (failure.empty()) {
                        ops::log(ops::Level::Notice, "certificate and key reloaded");
                    } else {
                        ops::log(ops::Level::Warning, "kept the old certificate: " + failure);
                    }
                    ops::notifyReady("serving https://" + serving);
                    continue;
                }
                ops::notifyStopping();
                ops::log(ops::Level::Notice, "stopping; answering the requests in flight");
                server.waitUntilReady();
                server.stop();
                return;
            }
        });
        // The server must outlive the signal thread, which may still be inside
        // stop() when run() returns. A SIGTERM of our own ends its wait when run()
        // returned without a signal (to a thread already gone it is not sent).
        const auto joinSignalTaker = qScopeGuard([&signalTaker] {
            pthread_kill(signalTaker.native_handle(), SIGTERM);
            signalTaker.join();
        });
        ops::log(ops::Level::Notice, "serving https://" + serving);
        // The socket listens from bind() on: connections wait in its backlog
        // until run() takes them, so the service is ready for systemd now.
        ops::notifyReady("serving https://" + serving);
        server.run();
        ops::log(ops::Level::Notice, "stopped");
    } catch (const std::exception &e) {
        ops::log(ops::Level::Error, e.what());
        return 1;
    }
    return 0;
}
