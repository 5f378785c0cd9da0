// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// velmora_bench_link: the client library against a running velmora-server,
// timed the way the home screen works: a change is sent, then the whole entry
// list is fetched, decoded and the month's totals worked out; and a refresh
// with nothing changed. Prints one markdown table row. bench/link/run starts
// it in the client's network namespace, behind an emulated link.
#include "cash_api/CashApi.h"
#include "cash_api/HttpClient.h"
#include "ledger/CashTotals.h"
#include "protocol/Wire.h"

#include <QCoreApplication>
#include <QCoroTimer>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QSslConfiguration>
#include <QTimeZone>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <iostream>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

const char usageText[] = R"(Usage: velmora_bench_link --origin URL --ca FILE --user NAME --password-file FILE
    --counters FILE [--protocol old|new] [--changes K] [--refreshes K] [--settle-ms MS] [--label TEXT]

Signs in, loads the book once, then K times sends a new entry and times it
until the fetched list is decoded and the month's totals are worked out, and
K times times a refresh with nothing changed. --counters is the link
emulator's counter file: the bytes each refresh put on the wire in both
directions are read from it, after --settle-ms of quiet (default 300) before
and after. Prints "| LABEL | protocol | change ms | refresh ms | MB | slow | failed |"
with the median and (min-max) of each, and how many fetches took longer than
the client's limit on one exchange (lifted here to 10 minutes).
)";

struct Options
{
    QString origin;
    QString ca;
    QString user;
    QString passwordFile;
    QString counters;
    QString protocol = u"old"_s;
    QString label;
    int changes = 5;
    int refreshes = 5;
    int settleMs = 300;
};

bool parse(int argc, char **argv, Options &options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc) {
            return false;
        }
        const QString value = QString::fromLocal8Bit(argv[++i]);
        bool good = true;
        if (arg == "--origin") {
            options.origin = value;
        } else if (arg == "--ca") {
            options.ca = value;
        } else if (arg == "--user") {
            options.user = value;
        } else if (arg == "--password-file") {
            options.passwordFile = value;
        } else if (arg == "--counters") {
            options.counters = value;
        } else if (arg == "--protocol") {
            options.protocol = value;
            good = value == u"old"_s || value == u"new"_s;
        } else if (arg == "--label") {
            options.label = value;
        } else if (arg == "--changes") {
            options.changes = value.toInt(&good);
        } else if (arg == "--refreshes") {
            options.refreshes = value.toInt(&good);
        } else if (arg == "--settle-ms") {
            options.settleMs = value.toInt(&good);
        } else {
            good = false;
        }
        if (!good) {
            return false;
        }
    }
    return !options.origin.isEmpty() && !options.ca.isEmpty() && !options.user.isEmpty()
        && !options.passwordFile.isEmpty() && !options.counters.isEmpty() && options.changes > 0
        && options.refreshes > 0 && options.settleMs >= 0;
}

/// The bytes the emulator has carried so far, both directions together.
quint64 wireBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw std::runtime_error("cannot read the link counters");
    }
    const QByteArray data = file.read(32);
    if (data.size() < 32) {
        throw std::runtime_error("the link counters are short");
    }
    quint64 toClient = 0;
    quint64 toServer = 0;
    std::memcpy(&toClient, data.constData(), 8); // the emulator writes little-endian; so is every target here
    std::memcpy(&toServer, data.constData() + 16, 8);
    return toClient + toServer;
}

struct Spread
{
    double median = 0;
    double min = 0;
    double max = 0;
};

Spread spread(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    const double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    return { median, values.front(), values.back() };
}

/// The day the service counts in, for the month whose totals are worked out.
QDate bookToday()
{
    return QDateTime::currentDateTimeUtc().toTimeZone(QTimeZone("Asia/Dhaka")).date();
}

/// The list fetched and decoded, and the month's totals worked out from it.
/// Counts in `slowFetches` the fetches that took longer than the client's own
/// limit on one exchange (which this benchmark lifts so that it can time them).
QCoro::Task<qsizetype> fetchAndTotal(CashApi &api, int &slowFetches)
{
    QElapsedTimer timer;
    timer.start();
    const EntryList list = co_await api.entryList();
    if (std::chrono::milliseconds(timer.elapsed()) > CashApi::defaultTimeout) {
        ++slowFetches;
    }
    [[maybe_unused]] const CashTotals totals = CashTotals::calculate(list, bookToday(), Ledger::Period::Month);
    co_return list.size();
}

/// Where the run is, for the message when a request fails.
struct Progress
{
    const char *step = "start";
    QElapsedTimer since;

    void enter(const char *name)
    {
        step = name;
        since.start();
    }
};

QCoro::Task<int> run(const Options &options, Progress &progress)
{
    QFile passwordFile(options.passwordFile);
    if (!passwordFile.open(QIODevice::ReadOnly)) {
        throw std::runtime_error("cannot read the password file");
    }
    const QString password = QString::fromUtf8(passwordFile.readLine()).trimmed();

    CashApi api(options.origin, new HttpClient, nullptr, std::chrono::minutes(10));
    int slowFetches = 0;
    // "new": the list extensions of the client library (compression, the
    // validator with its 304 reply, the changes since the list held, the
    // kept-alive connection); "old": the plain exchange.
    api.setListExtensions(options.protocol == u"new"_s);
    progress.enter("sign-in");
    co_await api.login(options.user, password);

    const auto settle = std::chrono::milliseconds(options.settleMs);
    // A failed request is counted and reported, and the run goes on: the
    // figures are those of the runs that succeeded.
    int failures = 0;
    auto failed = [&](const std::exception &e) {
        ++failures;
        std::cerr << "velmora_bench_link: " << progress.step << " failed after " << progress.since.elapsed()
                  << " ms: " << e.what() << "\n";
    };

    qsizetype loaded = -1;
    for (int attempt = 0; loaded < 0 && attempt < 3; ++attempt) {
        progress.enter("first load");
        try {
            loaded = co_await fetchAndTotal(api, slowFetches);
        } catch (const Failure &e) {
            failed(e);
        }
    }
    if (loaded < 0) {
        co_return 1;
    }

    std::vector<double> changeMs;
    int created = 0;
    int deltas = 0; // fetches after a change answered with the changes alone
    for (int i = 0; i < options.changes; ++i) {
        co_await QCoro::sleepFor(settle);
        Json entry = Json::object();
        entry[Protocol::Key::day] = bookToday().toString(Qt::ISODate).toStdString();
        entry[Protocol::Key::kind] = "expense";
        entry[Protocol::Key::title] = "চা-নাশতা";
        entry[Protocol::Key::notes] = "";
        entry[Protocol::Key::amount] = "120.50";
        entry[Protocol::Key::requestId] = u"link-%1-%2"_s.arg(QDateTime::currentMSecsSinceEpoch()).arg(i).toStdString();
        QElapsedTimer timer;
        timer.start();
        try {
            progress.enter("new entry");
            co_await api.request(QString::fromLatin1(Protocol::Endpoint::entries), std::move(entry));
            ++created;
            progress.enter("fetch after the new entry");
            co_await fetchAndTotal(api, slowFetches);
            changeMs.push_back(double(timer.nsecsElapsed()) / 1e6);
            deltas += api.lastListTiming().delta ? 1 : 0;
        } catch (const Failure &e) {
            failed(e);
        }
    }

    std::vector<double> refreshMs;
    std::vector<double> refreshBytes;
    qsizetype size = -1;
    for (int i = 0; i < options.refreshes; ++i) {
        co_await QCoro::sleepFor(settle);
        const quint64 before = wireBytes(options.counters);
        progress.enter("refresh");
        QElapsedTimer timer;
        timer.start();
        try {
            size = co_await fetchAndTotal(api, slowFetches);
            refreshMs.push_back(double(timer.nsecsElapsed()) / 1e6);
            co_await QCoro::sleepFor(settle);
            refreshBytes.push_back(double(wireBytes(options.counters) - before));
        } catch (const Failure &e) {
            failed(e);
        }
    }
    // A new entry whose reply was lost may still have been made, so the list
    // holds at least the ones acknowledged.
    if (size >= 0 && size < loaded + created) {
        std::cerr << "velmora_bench_link: the list has " << size << " entries, expected at least " << loaded + created
                  << "\n";
        co_return 1;
    }

    const auto shownOrNone = [](const std::vector<double> &values, double scale, int decimals) {
        if (values.empty()) {
            return u"–"_s;
        }
        const Spread s = spread(values);
        return u"%1 (%2–%3)"_s.arg(s.median / scale, 0, 'f', decimals)
            .arg(s.min / scale, 0, 'f', decimals)
            .arg(s.max / scale, 0, 'f', decimals);
    };
    const QString row = u"| %1 | %2 | %3 | %4 | %5 | %6 | %7 |"_s.arg(options.label, options.protocol,
        shownOrNone(changeMs, 1, 0), shownOrNone(refreshMs, 1, 0), shownOrNone(refreshBytes, 1e6, 2),
        QString::number(slowFetches), QString::number(failures));
    std::cout << row.toStdString() << std::endl;
    if (options.protocol == u"new"_s) {
        std::cerr << "velmora_bench_link: " << deltas << " of " << changeMs.size()
                  << " fetches after a change came as the changes alone\n";
    }
    co_return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Options options;
    if (!parse(argc, argv, options)) {
        std::cerr << usageText;
        return 2;
    }
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    if (!tls.addCaCertificates(options.ca)) {
        std::cerr << "velmora_bench_link: cannot read " << options.ca.toStdString() << "\n";
        return 2;
    }
    QSslConfiguration::setDefaultConfiguration(tls);

    int status = 1;
    Progress progress;
    auto main = [&]() -> QCoro::Task<> {
        try {
            status = co_await run(options, progress);
        } catch (const std::exception &e) {
            std::cerr << "velmora_bench_link: " << progress.step << " failed after " << progress.since.elapsed()
                      << " ms: " << e.what() << "\n";
        }
        QCoreApplication::exit();
    };
    QCoro::Task<> task = main();
    app.exec();
    return status;
}
