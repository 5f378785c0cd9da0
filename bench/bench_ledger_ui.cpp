// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// The real client window, offscreen, on a synthetic book of 100,000 entries
// served by the loopback HTTPS service: (d) the time from a fetched list to
// the drawn ledger in the year view, the year chip's click to the drawn view
// with the fetch, part by part, and (e) the client's memory (RSS) with that
// book loaded. Targets: (d) <= 120 ms, click to drawn <= 400 ms, (e) <= 150 MB.
// Run by bench/run. The service runs in a process of its own (this program,
// started with --serve), so that its copies of the 28 MB reply and its TLS
// buffers are not counted as the client's memory. Like the real service it
// sends the list compressed (zstd, a frame per run of about 17 kB) to a client
// that asks for it, and no entity tag, so that every fetch is a whole list as
// after a change. VELMORA_BENCH_PLAIN=1 turns the client's list extensions
// off: the list then comes plain, as to a client of before them.
#include "ScreenFixture.h"
#include "SyntheticBook.h"
#include "ledger/CashTotals.h"
#include "protocol/Today.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QSslConfiguration>

#include <zstd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

// A line of /proc/self/status in MB: VmRSS now, VmHWM the peak.
double statusMb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field)) {
            return line.mid(qsizetype(qstrlen(field))).trimmed().split(' ').value(0).toDouble() / 1024;
        }
    }
    return -1;
}

bool waitIdle(ScreenFixture &screen)
{
    return QTest::qWaitFor([&] { return !screen.home()->busy(); }, 120000);
}

double frameAfter(ScreenFixture &screen, const std::function<void()> &change)
{
    QSignalSpy frame(screen.view.get(), &QQuickWindow::frameSwapped);
    QElapsedTimer timer;
    timer.start();
    change();
    if (!frame.wait(10000)) {
        return -1;
    }
    return double(timer.nsecsElapsed()) / 1e6;
}

// `body` as the service compresses it: a zstd frame per run of about 17 kB
// (a page of 64 entries), at the service's level.
QByteArray zstdFrames(const QByteArray &body)
{
    QByteArray out;
    constexpr qsizetype page = 17 * 1024;
    for (qsizetype at = 0; at < body.size(); at += page) {
        const QByteArrayView run = QByteArrayView(body).sliced(at, std::min(page, body.size() - at));
        QByteArray frame(qsizetype(ZSTD_compressBound(std::size_t(run.size()))), '\0');
        frame.resize(qsizetype(
            ZSTD_compress(frame.data(), std::size_t(frame.size()), run.data(), std::size_t(run.size()), 6)));
        out += frame;
    }
    return out;
}

double ms(qint64 ns)
{
    return double(ns) / 1e6;
}

qint64 steadyNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The service side: answers sign-in and the book until it is killed. Writes
// its origin and the size of the book's reply on the first line of its
// output, then its authority's certificate.
int serve(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    HttpsTestServer server;
    ServiceScript script(server);
    script.reply("login", 200, ServiceScript::user("accountant", "false"));
    const QByteArray book = syntheticEntriesReply(100000);
    TestReply coded = TestReply::json(200, zstdFrames(book));
    coded.headers.append(qMakePair(QByteArray("Content-Encoding"), QByteArray("zstd")));
    server.setHandler([&](const TestRequest &request) {
        if (request.path.endsWith("/login")) {
            return TestReply::json(200, ServiceScript::user("accountant", "false"));
        }
        if (request.path.endsWith("/entries")) {
            return request.header("Accept-Encoding").contains("zstd") ? coded : TestReply::json(200, book);
        }
        return TestReply::json(404, R"({"error":"no scripted reply"})");
    });
    std::printf("%s %lld\n%s", qPrintable(server.origin()), qlonglong(book.size()),
        HttpsTestServer::testCa().toPem().constData());
    std::fflush(stdout);
    return application.exec();
}

// Starts the service process; its origin, or an empty text.
QString startService(QProcess &service, qint64 &replyBytes)
{
    service.start(QCoreApplication::applicationFilePath(), { QStringLiteral("--serve") });
    QByteArray output;
    while (!output.contains("-----END CERTIFICATE-----") && service.waitForReadyRead(120000)) {
        output += service.readAllStandardOutput();
    }
    const qsizetype lineEnd = output.indexOf('\n');
    const QList<QSslCertificate> ca = QSslCertificate::fromData(output.mid(lineEnd + 1), QSsl::Pem);
    if (lineEnd < 0 || ca.isEmpty()) {
        return {};
    }
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.addCaCertificate(ca.constFirst());
    QSslConfiguration::setDefaultConfiguration(configuration);
    const QList<QByteArray> first = output.left(lineEnd).split(' ');
    replyBytes = first.value(1).toLongLong();
    return QString::fromLatin1(first.value(0));
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && qstrcmp(argv[1], "--serve") == 0) {
        return serve(argc, argv);
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication application(argc, argv);
    const int runs = std::max(1,
        qEnvironmentVariableIntValue("VELMORA_BENCH_RUNS") > 0 ? qEnvironmentVariableIntValue("VELMORA_BENCH_RUNS")
                                                               : 15);
    QProcess service;
    qint64 replyBytes = 0;
    const QString origin = startService(service, replyBytes);
    if (origin.isEmpty()) {
        std::fprintf(stderr, "the service did not start\n");
        return 1;
    }
    AppSetup::apply();
    // Mid-2025, inside the book: the year view shows about a third of it.
    Protocol::setClock([] { return QDateTime(QDate(2025, 6, 15), QTime(10, 0), Qt::UTC); });

    ScreenFixture screen;
    const QString failure = screen.start(origin);
    if (!failure.isEmpty()) {
        std::fprintf(stderr, "window: %s\n", qPrintable(failure));
        return 1;
    }
    const bool plain = qEnvironmentVariableIntValue("VELMORA_BENCH_PLAIN") == 1;
    screen.home()->api()->setListExtensions(!plain);
    screen.settle();
    const double rssSignIn = statusMb("VmRSS:");

    if (!screen.type(QStringLiteral("usernameField"), QStringLiteral("rahim"))
        || !screen.type(QStringLiteral("passwordField"), QStringLiteral("secret"))
        || !screen.click(QStringLiteral("signInButton"))
        || !QTest::qWaitFor([&] { return screen.shown(QStringLiteral("appBody")); }, 120000) || !waitIdle(screen)) {
        std::fprintf(stderr, "sign-in failed\n");
        return 1;
    }
    QElapsedTimer chip;
    const qint64 clicked = steadyNs();
    chip.start();
    if (!screen.click(QStringLiteral("periodChip_year")) || !waitIdle(screen)) {
        std::fprintf(stderr, "the year chip failed\n");
        return 1;
    }
    screen.settle();
    const double chipMs = double(chip.nsecsElapsed()) / 1e6;
    const CashApi::ListTiming fetch = screen.home()->api()->lastListTiming();
    const double replyMb = double(replyBytes) / 1e6;
    CashHomeState *home = screen.home();
    LedgerPanelState *ledger = home->ledger();
    const int shown = ledger->incomeModel()->rowCount() + ledger->expenseModel()->rowCount();
    const double rssLoaded = statusMb("VmRSS:");

    // The fetched list handed to the ledger, as refresh does, until the next
    // frame is on screen: totals, search, group models, bindings, delegates
    // of the rows in view, layout and rendering.
    QList<double> times;
    QList<double> updates;
    QList<double> totals;
    for (int run = 0; run < runs; ++run) {
        times.append(frameAfter(screen, [&] {
            QElapsedTimer update;
            update.start();
            ledger->update(home->entryList(), home->ledger()->selectedDay(), home->ledger()->period(), QString());
            updates.append(double(update.nsecsElapsed()) / 1e6);
        }));
        QElapsedTimer sums;
        sums.start();
        const CashTotals year = CashTotals::calculate(home->entryList(), ledger->selectedDay(), ledger->period());
        totals.append(double(sums.nsecsElapsed()) / 1e6);
        Q_UNUSED(year);
        QTest::qWait(20);
    }
    std::sort(times.begin(), times.end());
    std::sort(updates.begin(), updates.end());
    std::sort(totals.begin(), totals.end());
    const double rssAfter = statusMb("VmRSS:");

    std::printf("entries in the book: %lld, shown in the year view: %d\n", qlonglong(home->entryList().size()), shown);
    std::printf("(d) fetched list -> drawn year view: median %.1f ms, min %.1f ms, max %.1f ms (%d runs)\n",
        times.at(times.size() / 2), times.first(), times.last(), int(times.size()));
    const ExchangeTiming &x = fetch.exchange;
    std::printf("    year chip -> drawn, with the fetch of %.1f MB (%.1f MB on the wire, %s) over loopback TLS: %.0f ms\n",
        replyMb, double(x.replyBytes) / 1e6, plain ? "plain" : "zstd", chipMs);
    // The parts, one after another on the client's thread (the service runs
    // in its own process): the click to the request, the connection (none on
    // a kept one), the service's answer to its first bytes, the transfer (with
    // the decompression and, on the list's worker, the decoding into the list
    // as the bytes arrive), what is left of the decoding after the last byte,
    // and from the decoded list to the drawn frame (totals, search, models,
    // bindings, layout, rendering).
    const qint64 since = x.reused ? x.sent : x.encrypted;
    const double decoded = ms(x.started - clicked + std::max(fetch.listMade, x.lastByte));
    std::printf("      click -> request started %.1f ms; connection %s; TLS %s\n", ms(x.started - clicked),
        x.reused ? "kept (0 ms)" : qPrintable(QString::number(ms(x.connected), 'f', 1) + QStringLiteral(" ms")),
        x.reused ? "kept (0 ms)" : qPrintable(QString::number(ms(x.encrypted - x.connected), 'f', 1) + QStringLiteral(" ms")));
    std::printf("      request -> first byte (service) %.1f ms; transfer %.1f ms, of which decompression %.1f ms\n",
        ms(x.firstByte - since), ms(x.lastByte - x.firstByte), ms(x.decodingNs));
    std::printf("      decode into the list %.1f ms, %.1f ms of it after the last byte; list -> drawn %.1f ms (totals "
                "alone %.1f ms, totals + search + models %.1f ms, the rest bindings, layout and draw)\n",
        ms(fetch.decodeNs), ms(std::max<qint64>(fetch.listMade - x.lastByte, 0)), chipMs - decoded,
        totals.at(totals.size() / 2), updates.at(updates.size() / 2));
    std::printf("(e) RSS: %.0f MB signed out; %.0f MB with the book loaded (year view); %.0f MB after the runs; "
                "peak %.0f MB\n",
        rssSignIn, rssLoaded, rssAfter, statusMb("VmHWM:"));
    screen.stop();
    service.kill();
    service.waitForFinished();
    return 0;
}
