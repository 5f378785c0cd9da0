// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// velmora-server: the cash-book service over HTTPS.
#include "HttpsServer.h"
#include "Options.h"
#include "ServiceErrors.h"
#include "api/CashService.h"
#include "auth/Secrets.h"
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
        std::cerr << "velmora-server: libsodium cannot start\n";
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
                std::cerr << "velmora-server: cannot read " << options->bootstrapPasswordFile << "\n";
                return 1;
            }
            try {
                if (service.bootstrapAdmin(QString::fromStdString(options->bootstrapAdmin), *password)) {
                    std::cerr << "velmora-server: made administrator " << options->bootstrapAdmin
                              << " (the password must be changed at the first sign-in)\n";
                } else {
                    std::cerr << "velmora-server: the book has accounts already; --bootstrap-admin ignored\n";
                }
            } catch (const ServiceError &e) {
                std::cerr << "velmora-server: cannot make administrator " << options->bootstrapAdmin
                          << ": the name must be 1-64 English letters, digits, '.', '_' or '-' and the password "
                             "at least 12 characters\n";
                return 1;
            }
        }

        service.warmUp();
        HttpsServer server(service, options->certFile, options->keyFile);
        if (server.bind(options->listenHost, options->listenPort) < 0) {
            std::cerr << "velmora-server: cannot listen on " << options->listenHost << ":" << options->listenPort
                      << ": " << server.bindError() << "\n";
            return 1;
        }
        std::thread signalTaker([&] {
            for (;;) {
                int signal = 0;
                sigwait(&signals, &signal);
                if (signal == SIGHUP) {
                    const std::string failure = server.reloadCertificate();
                    std::cerr << (failure.empty() ? "velmora-server: certificate and key reloaded\n"
                                                  : "velmora-server: kept the old certificate: " + failure + "\n");
                    continue;
                }
                std::cerr << "velmora-server: stopping; answering the requests in flight" << std::endl;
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
        std::cerr << "velmora-server: serving https://" << options->listenHost << ":" << options->listenPort << " for "
                  << options->origin << ", book " << (store.kind() == Store::Kind::Sqlite ? "SQLite" : "PostgreSQL")
                  << std::endl;
        server.run();
        std::cerr << "velmora-server: stopped" << std::endl;
    } catch (const std::exception &e) {
        std::cerr << "velmora-server: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
