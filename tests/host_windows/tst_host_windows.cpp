// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// velmora.exe under Wine: the real Windows host, cross-compiled, run against
// the stand-in engine (test_engine.cpp), which logs what the host calls and how
// the host's window looks at each step. One Xvfb and one persistent wineserver
// serve every case; the Wine prefix lives in the build directory and is made
// once.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Runs the Windows host under Wine once or more per case and judges it by its exit code, its
// standard error and the log written during the run. A private X server and a persistent
// wineserver are started before the first case and stopped after the last. Each case first puts
// the registry into a known state, then starts the host with environment variables that script its
// actions, and finally searches the returned log lines by their leading words. The remembered
// registry state is shared between cases, so a run that changes the registry itself has to clear
// it.
constexpr int kProcessTimeout = 120000;

// What one start of the host left behind.
struct HostRun
{
    // Stays -1 when the host could not be run, did not end in time or crashed, so comparing it
    // with 0 or 1 first stops a case before it reads a log that may be empty.
    int exitCode = -1;
    QByteArray standardError;
    QStringList log;

    // Matches whole leading words: the prefix must be the entire line or be followed by a space.
    // So "arg" finds "arg 0 -" but not a line that starts with "argc", and "create" does not find
    // "controller_create". The prefix may hold several words, as in "frame callback=1".
    [[nodiscard]] QStringList lines(const QString &prefix) const
    {
        QStringList found;
        for (const QString &line : log) {
            if (line == prefix || line.startsWith(prefix + u' ')) {
                found.append(line);
            }
        }
        return found;
    }
    // The first match in log order, or an empty string when there is none. An empty line then
    // yields empty fields, so a missing log line shows up as a failed comparison rather than as a
    // crash.
    [[nodiscard]] QString line(const QString &prefix) const
    {
        const QStringList found = lines(prefix);
        return found.isEmpty() ? QString() : found.first();
    }
    // Follows the same matching rule as lines(). Cases compare two positions to prove an order; -1
    // sorts before every real position, so the line expected to come first needs its own check for
    // presence.
    [[nodiscard]] qsizetype indexOf(const QString &prefix) const
    {
        for (qsizetype i = 0; i < log.size(); ++i) {
            if (log[i] == prefix || log[i].startsWith(prefix + u' ')) {
                return i;
            }
        }
        return -1;
    }
};

// "key=value" out of a log line.
QString field(const QString &line, const QString &key)
{
    // The key must stand at the start of the line or after a space, so asking for "x" cannot match
    // inside a longer key. The value runs to the next white space: from "create x=12 y=12
    // width=1600" the key "width" gives "1600". A key with nothing after the equals sign and a key
    // that is absent both give empty text.
    const QRegularExpression pattern(u"(?:^| )"_s + QRegularExpression::escape(key) + u"=(\\S*)"_s);
    const QRegularExpressionMatch match = pattern.match(line);
    return match.hasMatch() ? match.captured(1) : QString();
}

// Wine maps drive Z: to the Unix root, so an absolute path such as /tmp/a/settings.reg becomes
// Z:\tmp\a\settings.reg. On Unix toNativeSeparators leaves slashes alone; the replace is what
// turns them.
QString windowsPath(const QString &path)
{
    return u"Z:"_s + QDir::toNativeSeparators(path).replace(u'/', u'\\');
}

// The registry values a case depends on. The default, used by cases that pass empty braces, is no
// theme value and 96 dots per inch, which is a scale of 100 %.
struct Registry
{
    std::optional<int> appsUseLightTheme; // none: the value is missing
    int logPixels = 96;

    // Compares both members, and a missing theme value differs from 0. setRegistry relies on this
    // to decide whether an import can be skipped.
    bool operator==(const Registry &) const = default;
};

} // namespace

// Qt Test runs initTestCase first, then the slots in the order declared here, and cleanupTestCase
// last. A slot whose name ends in _data fills the table for the slot of the same name, which then
// runs once per row.
class HostWindowsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void closingTheWindowEndsWithExitCodeZero();
    void refusedViewControllerEndsWithExitCodeOneAndNoWindow();
    void argumentsReachTheEntryPointInOrderAsUtf8_data();
    void argumentsReachTheEntryPointInOrderAsUtf8();
    void invalidUtf16ArgumentBecomesEmptyText();
    void windowIsHiddenUntilTheFirstFrame_data();
    void windowIsHiddenUntilTheFirstFrame();
    void geometryIsScaledToTheMonitorDpi_data();
    void geometryIsScaledToTheMonitorDpi();
    void contentFillsTheClientArea();
    void titleBarFollowsAppsUseLightTheme_data();
    void titleBarFollowsAppsUseLightTheme();
    void themeChangeTakesEffectAtColorizationMessage();
    void fontChangeReloadsSystemFonts();
    void keyboardMessagesAreTranslated();
    void startUpDescribesTheApplication();
    void resourcesDescribeTheProgram();

private:
    QProcessEnvironment wineEnvironment() const;
    bool runWine(const QStringList &arguments);
    // Up to the first 4096 bytes printed by the latest runWine command, overwritten on each call.
    QString m_wineOutput;
    void setRegistry(const Registry &registry);
    HostRun runHost(const QStringList &arguments, const QList<std::pair<QString, QString>> &settings = {},
        const QString &program = u"velmora.exe"_s);

    QProcess m_xvfb;
    QProcess m_wineserver;
    // Empty until Xvfb has reported its number. wineEnvironment copies it into DISPLAY, so no Wine
    // process may be started before that.
    QString m_display;
    // What the prefix's registry holds, when known: a case that sets the same
    // again needs no Wine process for it.
    std::optional<Registry> m_registry;
    QString m_prefix = QStringLiteral(WINE_PREFIX_DIR);
    QString m_bin = QStringLiteral(WINDOWS_BIN_DIR);
};

QProcessEnvironment HostWindowsTest::wineEnvironment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"WINEPREFIX"_s, m_prefix);
    environment.insert(u"DISPLAY"_s, m_display);
    // Silences Wine's own debug output. Without it such messages would land in the host's standard
    // error, which some cases compare byte for byte.
    environment.insert(u"WINEDEBUG"_s, u"-all"_s);
    // Wine converts Unix command lines according to the locale, so a UTF-8 one is needed for the
    // Bengali arguments to arrive intact.
    environment.insert(u"LANG"_s, u"C.UTF-8"_s);
    // No Mono and no Gecko in the prefix; the recording dwmapi.dll beside the
    // host in place of Wine's.
    environment.insert(u"WINEDLLOVERRIDES"_s, u"mscoree,mshtml=;dwmapi=n"_s);
    // A value inherited from the developer's shell must not reach the helper commands; only
    // runHost sets this variable, with a fresh path for each run.
    environment.remove(u"VELMORA_TEST_LOG"_s);
    return environment;
}

// Runs one Wine command to its end and returns true only for a normal exit with code 0. Whatever
// the result, m_wineOutput then holds the start of what was printed, for use in a failure message.
bool HostWindowsTest::runWine(const QStringList &arguments)
{
    QProcess wine;
    wine.setProcessEnvironment(wineEnvironment());
    // Wine's services outlive the command and would hold a pipe open, so what
    // it prints goes to a file, read back to say why a command failed.
    QTemporaryDir outputDir;
    const QString outputPath = outputDir.filePath(u"wine.txt"_s);
    wine.setStandardInputFile(QProcess::nullDevice());
    wine.setStandardOutputFile(outputPath);
    // Opened for appending, because standard output goes to the same file and a second truncating
    // open could wipe what was already written.
    wine.setStandardErrorFile(outputPath, QIODevice::Append);
    wine.start(QStringLiteral(WINE_PATH), arguments);
    // Helper commands get 240 seconds, twice the host's limit. On a timeout the later conditions
    // are not evaluated, and the QProcess destructor kills the command when the function returns.
    const bool ok = wine.waitForFinished(kProcessTimeout * 2) && wine.exitStatus() == QProcess::NormalExit
        && wine.exitCode() == 0;
    QFile output(outputPath);
    m_wineOutput = output.open(QIODevice::ReadOnly) ? QString::fromUtf8(output.read(4096)) : QString();
    return ok;
}

void HostWindowsTest::initTestCase()
{
    QElapsedTimer timer;
    timer.start();

    m_xvfb.setProgram(QStringLiteral(XVFB_PATH));
    // Large enough for a 1920 x 1080 window at (15, 15).
    m_xvfb.setArguments({ u"-displayfd"_s, u"1"_s, u"-screen"_s, u"0"_s, u"2560x1600x24"_s, u"-nolisten"_s, u"tcp"_s });
    // Only standard error is discarded. Standard output stays a pipe, because -displayfd 1 makes
    // Xvfb choose a free display and write its number there.
    m_xvfb.setStandardErrorFile(QProcess::nullDevice());
    m_xvfb.start();
    QVERIFY(m_xvfb.waitForStarted());
    // One read may deliver only part of the line, so this waits until a full line is there. Xvfb
    // writes it once it is ready for clients, which makes it the signal that Wine may start.
    while (!m_xvfb.canReadLine()) {
        QVERIFY2(m_xvfb.waitForReadyRead(30000), "Xvfb did not report its display");
    }
    // Xvfb prints the bare number with a newline; "99" becomes the display name ":99".
    m_display = u":"_s + QString::fromLatin1(m_xvfb.readLine().trimmed());

    // The prefix is made once and kept in the build directory; the marker says
    // that it was finished. One left half made, or made by another user (Wine
    // refuses a prefix that is not the caller's), is made afresh. It goes
    // before the server starts, whose socket belongs to the folder's inode.
    const QString marker = m_prefix + u"/velmora-prefix-ready"_s;
    const QFileInfo prefix(m_prefix);
    // Both conditions are needed: the marker proves that set-up was completed, and the owner check
    // covers a build directory shared between users.
    const bool reusable = QFile::exists(marker) && prefix.ownerId() == ::getuid();
    if (!reusable) {
        QDir(m_prefix).removeRecursively();
    }
    QVERIFY(QDir().mkpath(m_prefix));
    m_wineserver.setProcessEnvironment(wineEnvironment());
    m_wineserver.setStandardOutputFile(QProcess::nullDevice());
    m_wineserver.setStandardErrorFile(QProcess::nullDevice());
    // In the foreground the server remains this process's child, so its state can be checked and
    // waited for at the end. Persistent keeps it running while no Wine program is active between
    // two cases.
    m_wineserver.start(QStringLiteral(WINESERVER_PATH), { u"--foreground"_s, u"--persistent"_s });
    QVERIFY(m_wineserver.waitForStarted());

    if (!reusable) {
        QVERIFY2(runWine({ u"wineboot"_s, u"--init"_s }), qPrintable(u"wineboot failed: "_s + m_wineOutput));
        // Wine draws the frames itself; no window manager runs under Xvfb.
        QVERIFY(runWine({ u"reg"_s, u"add"_s, u"HKCU\\Software\\Wine\\X11 Driver"_s, u"/v"_s, u"Managed"_s, u"/d"_s,
            u"N"_s, u"/f"_s }));
        // The marker is written last. If either command above fails, QVERIFY leaves the function
        // before this point, and the next test run finds no marker and builds the prefix again.
        QFile ready(marker);
        QVERIFY(ready.open(QIODevice::WriteOnly));
        qInfo("Made the Wine prefix in %lld ms", static_cast<long long>(timer.elapsed()));
    }
}

// Qt Test calls this even when initTestCase failed half way, hence the state checks. The
// wineserver goes first, as Wine's programs are clients of the X server.
void HostWindowsTest::cleanupTestCase()
{
    if (m_wineserver.state() != QProcess::NotRunning) {
        QProcess kill;
        kill.setProcessEnvironment(wineEnvironment());
        // A second wineserver process, given the same prefix, tells the running one to end
        // together with the Wine processes it serves. Killing the child directly is only the
        // fallback after 30 seconds.
        kill.start(QStringLiteral(WINESERVER_PATH), { u"--kill"_s });
        kill.waitForFinished(30000);
        if (!m_wineserver.waitForFinished(30000)) {
            m_wineserver.kill();
            m_wineserver.waitForFinished();
        }
    }
    if (m_xvfb.state() != QProcess::NotRunning) {
        m_xvfb.terminate();
        if (!m_xvfb.waitForFinished(10000)) {
            m_xvfb.kill();
            m_xvfb.waitForFinished();
        }
    }
}

// Brings the prefix's registry to the given state by importing a .reg file. The import is skipped
// when the remembered state is equal; an empty m_registry equals nothing, so an unknown state
// always leads to an import.
void HostWindowsTest::setRegistry(const Registry &registry)
{
    if (m_registry == registry) {
        return;
    }
    // Forgotten before the attempt and remembered only after success. If a check below returns
    // early, the next case imports again instead of relying on a state that may not have been
    // reached.
    m_registry.reset();
    QTemporaryDir directory;
    QVERIFY(directory.isValid());
    const QString path = directory.filePath(u"settings.reg"_s);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QByteArray text = "REGEDIT4\r\n\r\n"
                      "[HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize]\r\n";
    // A dword is written as eight hexadecimal digits, so 1 becomes 00000001. The "=-" form deletes
    // the value, which is needed because an earlier case may have left one in the shared prefix.
    text += registry.appsUseLightTheme
        ? "\"AppsUseLightTheme\"=dword:" + QByteArray::number(*registry.appsUseLightTheme, 16).rightJustified(8, '0')
        : QByteArray("\"AppsUseLightTheme\"=-");
    // The scale is hexadecimal too: 120 is written as 00000078 and 144 as 00000090.
    text += "\r\n\r\n[HKEY_CURRENT_USER\\Control Panel\\Desktop]\r\n\"LogPixels\"=dword:"
        + QByteArray::number(registry.logPixels, 16).rightJustified(8, '0') + "\r\n";
    file.write(text);
    // Closing flushes the buffered text; the import runs in another process and would otherwise
    // find an incomplete file.
    file.close();
    QVERIFY2(runWine({ u"reg"_s, u"import"_s, windowsPath(path) }), "reg import failed");
    m_registry = registry;
}

// Starts the program from the host's directory, waits for it to end and collects what it left.
// Early returns hand back a HostRun with exit code -1 and an empty log. The log's directory is
// temporary and vanishes on return, so the whole file is read into the result first.
HostRun HostWindowsTest::runHost(
    const QStringList &arguments, const QList<std::pair<QString, QString>> &settings, const QString &program)
{
    HostRun run;
    QTemporaryDir directory;
    if (!directory.isValid()) {
        return run;
    }
    const QString logPath = directory.filePath(u"host.log"_s);

    QProcessEnvironment environment = wineEnvironment();
    environment.insert(u"VELMORA_TEST_LOG"_s, windowsPath(logPath));
    // Applied last, so a case's settings win over the common environment.
    for (const auto &[name, value] : settings) {
        environment.insert(name, value);
    }
    QProcess host;
    host.setProcessEnvironment(environment);
    host.setWorkingDirectory(m_bin);
    host.setStandardInputFile(QProcess::nullDevice());
    host.setStandardOutputFile(QProcess::nullDevice());
    host.start(QStringLiteral(WINE_PATH), QStringList { m_bin + u'/' + program } + arguments);
    if (!host.waitForFinished(kProcessTimeout)) {
        host.kill();
        host.waitForFinished();
        qWarning("%s did not end", qPrintable(program));
        return run;
    }
    // After a crash exitCode() has no meaning, so a crashed host is reported as -1.
    run.exitCode = host.exitStatus() == QProcess::NormalExit ? host.exitCode() : -1;
    run.standardError = host.readAllStandardError();

    QFile log(logPath);
    if (log.open(QIODevice::ReadOnly)) {
        // Skipping empty parts drops the piece after the final newline, so log.last() is really
        // the last line written.
        run.log = QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }
    return run;
}

void HostWindowsTest::closingTheWindowEndsWithExitCodeZero()
{
    setRegistry({});
    const HostRun run = runHost({}, { { u"VELMORA_TEST_ACTIONS"_s, u"close"_s } });
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.standardError, QByteArray());
    // The engine is offered the close first; the view goes before the loop ends.
    const qsizetype close = run.indexOf(u"offer 0x0010"_s);
    const qsizetype destroyMessage = run.indexOf(u"offer 0x0002"_s);
    const qsizetype controllerGone = run.indexOf(u"controller_destroy"_s);
    // Only the first of the three positions needs a check against -1. The two comparisons that
    // follow fail by themselves if a later line is missing.
    QVERIFY(close >= 0);
    QVERIFY(destroyMessage > close);
    QVERIFY(controllerGone > destroyMessage);
    QCOMPARE(run.lines(u"controller_destroy"_s).size(), 1);
    QCOMPARE(run.lines(u"engine_destroy"_s).size(), 1);
    // The window object went with wWinMain, and the window class with it.
    QCOMPARE(run.log.last(), u"exit class_registered=0"_s);
}

void HostWindowsTest::refusedViewControllerEndsWithExitCodeOneAndNoWindow()
{
    setRegistry({});
    const HostRun run = runHost({}, { { u"VELMORA_TEST_REFUSE"_s, u"1"_s } });
    QCOMPARE(run.exitCode, 1);
    // Written in text mode, so the line ends as Windows ends lines.
    QCOMPARE(run.standardError, QByteArray("Failed to create view controller.\r\n"));
    QVERIFY(run.indexOf(u"controller_refused"_s) >= 0);
    // A refused controller must end start-up at once: the window is never shown and none of the
    // steps that need a view is reached.
    QVERIFY(run.lines(u"shown"_s).isEmpty());
    QVERIFY(run.lines(u"native_window"_s).isEmpty());
    QVERIFY(run.lines(u"set_next_frame_callback"_s).isEmpty());
    QCOMPARE(run.log.last(), u"exit class_registered=0"_s);
}

void HostWindowsTest::argumentsReachTheEntryPointInOrderAsUtf8_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("none") << QStringList();
    QTest::newRow("letter, quoted space, empty") << QStringList { u"ক"_s, u"দুই শব্দ"_s, QString() };
    // Quotes and backslashes are where Windows command-line quoting is delicate. A backslash at
    // the end of an argument that must be quoted for its space, as in the last one, would
    // otherwise escape the closing quote.
    QTest::newRow("quote and backslashes") << QStringList { u"a\"b"_s, u"C:\\dir\\"_s, u"x y\\"_s };
}

void HostWindowsTest::argumentsReachTheEntryPointInOrderAsUtf8()
{
    QFETCH(QStringList, arguments);
    setRegistry({});
    const HostRun run = runHost(arguments, { { u"VELMORA_TEST_ACTIONS"_s, u"close"_s } });
    QCOMPARE(run.exitCode, 0);
    // The count covers the user's arguments alone, without the program's name.
    QCOMPARE(field(run.line(u"engine_create"_s), u"argc"_s), QString::number(arguments.size()));
    const QStringList received = run.lines(u"arg"_s);
    QCOMPARE(received.size(), arguments.size());
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        // A line reads "arg", the index, then the UTF-8 bytes in hexadecimal, with "-" for empty
        // text. The single letter of the second row is logged as "arg 0 e0a695". Hexadecimal keeps
        // spaces inside an argument from breaking the split.
        const QStringList parts = received[i].split(u' ');
        QCOMPARE(parts.value(1), QString::number(i));
        const QByteArray utf8
            = parts.value(2) == u"-"_s ? QByteArray() : QByteArray::fromHex(parts.value(2).toLatin1());
        QCOMPARE(QString::fromUtf8(utf8), arguments[i]);
    }
}

void HostWindowsTest::invalidUtf16ArgumentBecomesEmptyText()
{
    // launch.exe starts the host with: before, an unpaired surrogate, after.
    setRegistry({});
    const HostRun run = runHost({}, { { u"VELMORA_TEST_ACTIONS"_s, u"close"_s } }, u"launch.exe"_s);
    QCOMPARE(run.exitCode, 0);
    // The unconvertible argument keeps its place as empty text. Dropping it would move "after"
    // from index 2 to 1.
    QCOMPARE(run.lines(u"arg"_s),
        QStringList({ u"arg 0 "_s + QString::fromLatin1(QByteArray("before").toHex()), u"arg 1 -"_s,
            u"arg 2 "_s + QString::fromLatin1(QByteArray("after").toHex()) }));
}

void HostWindowsTest::windowIsHiddenUntilTheFirstFrame_data()
{
    QTest::addColumn<bool>("earlyFrame");
    QTest::newRow("frame after the callback is set") << false;
    // Only the forced redraw brings a frame the callback can see.
    QTest::newRow("first frame before the callback is set") << true;
}

void HostWindowsTest::windowIsHiddenUntilTheFirstFrame()
{
    QFETCH(bool, earlyFrame);
    setRegistry({});
    const HostRun run = runHost({},
        { { u"VELMORA_TEST_ACTIONS"_s, u"close"_s }, { u"VELMORA_TEST_EARLY_FRAME"_s, earlyFrame ? u"1"_s : u"0"_s } });
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(field(run.line(u"create"_s), u"style"_s).toUInt(nullptr, 16) & 0x10000000u, 0u); // no WS_VISIBLE
    QCOMPARE(field(run.line(u"window"_s), u"visible"_s), u"0"_s);
    if (earlyFrame) {
        // line() returns the first frame logged, so this confirms that the row really produced a
        // frame before a callback existed.
        QCOMPARE(run.line(u"frame"_s), u"frame callback=0"_s);
    }
    const QString reported = run.line(u"frame callback=1"_s);
    QCOMPARE(field(reported, u"visible_before"_s), u"0"_s);
    QCOMPARE(run.lines(u"shown"_s).size(), 1);
    // The order is the point of the case: the window is shown as a result of the reported frame,
    // and exactly once.
    QVERIFY(run.indexOf(u"shown"_s) > run.indexOf(u"frame callback=1"_s));
    const QString after = run.line(u"frame_reported"_s);
    QCOMPARE(field(after, u"visible_after"_s), u"1"_s);
    // Activation put the keyboard focus into the view.
    QCOMPARE(field(after, u"focus_in_view"_s), u"1"_s);
}

void HostWindowsTest::geometryIsScaledToTheMonitorDpi_data()
{
    QTest::addColumn<int>("dpi");
    QTest::addColumn<QString>("created");
    QTest::newRow("100 %") << 96 << u"x=10 y=10 width=1280 height=720"_s;
    // Scaled values lose their fraction: at 125 % the position 10 gives 12.5 and is expected as
    // 12, while 1280 x 720 gives exactly 1600 x 900.
    QTest::newRow("125 %") << 120 << u"x=12 y=12 width=1600 height=900"_s;
    QTest::newRow("150 %") << 144 << u"x=15 y=15 width=1920 height=1080"_s;
}

void HostWindowsTest::geometryIsScaledToTheMonitorDpi()
{
    QFETCH(int, dpi);
    QFETCH(QString, created);
    setRegistry({ {}, dpi });
    const HostRun run = runHost({}, { { u"VELMORA_TEST_ACTIONS"_s, u"geometry,close"_s } });
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(field(run.line(u"monitor_dpi"_s), u"dpi"_s), QString::number(dpi));
    const QString create = run.line(u"create"_s);
    QVERIFY2(create.contains(created), qPrintable(create));
    QCOMPARE(field(create, u"title"_s), u"Velmora"_s);
    // WS_OVERLAPPEDWINDOW, without a parent.
    QCOMPARE(field(create, u"style"_s).toUInt(nullptr, 16) & 0x00CF0000u, 0x00CF0000u);
    QCOMPARE(field(create, u"parent"_s), u"0"_s);
    // Wine keeps the window where it was created.
    const QStringList size = created.split(u' ');
    // Cuts the "x=", "y=", "width=" and "height=" labels off by length, so "x=12 y=12 width=1600
    // height=900" becomes "12,12,1600,900", the form used by the geometry line. Changing the
    // layout of the data rows breaks these offsets.
    const QString expected = QStringList { size[0].mid(2), size[1].mid(2), size[2].mid(6), size[3].mid(7) }.join(u',');
    QCOMPARE(field(run.line(u"geometry"_s), u"window"_s), expected);
}

void HostWindowsTest::contentFillsTheClientArea()
{
    setRegistry({});
    const HostRun run = runHost({}, { { u"VELMORA_TEST_ACTIONS"_s, u"geometry,resize,dpichanged,close"_s } });
    QCOMPARE(run.exitCode, 0);
    // The view is made at the client area's size.
    const QString controller = run.line(u"controller_create"_s);
    const QString client = field(run.line(u"geometry"_s), u"client"_s);
    QCOMPARE(field(controller, u"width"_s) + u',' + field(controller, u"height"_s), client);
    for (const QString &step : { u"geometry"_s, u"resized"_s, u"dpichanged"_s }) {
        const QString line = run.line(step);
        QVERIFY2(!line.isEmpty(), qPrintable(step));
        // The content rectangle is logged as position and size, the client area as size only.
        // Prefixing "0,0," demands that the view starts in the corner and covers the whole area
        // after start-up, a resize and a DPI change.
        QCOMPARE(field(line, u"content"_s), u"0,0,"_s + field(line, u"client"_s));
    }
    QVERIFY(field(run.line(u"resized"_s), u"window"_s).endsWith(u",900,650"_s));
    // WM_DPICHANGED moves and sizes the window to the suggested rectangle.
    QCOMPARE(field(run.line(u"dpichanged"_s), u"window"_s), u"100,80,1600,900"_s);
}

void HostWindowsTest::titleBarFollowsAppsUseLightTheme_data()
{
    QTest::addColumn<std::optional<int>>("appsUseLightTheme");
    QTest::addColumn<QStringList>("attributes");
    // The recording dwmapi.dll writes window=1 only for a top-level window, and reads the value
    // only when four bytes are passed; otherwise it logs -1. The full line therefore checks the
    // target, the size and the value together.
    const QString dark = u"dwm_attribute window=1 attribute=20 size=4 value=1"_s;
    const QString light = u"dwm_attribute window=1 attribute=20 size=4 value=0"_s;
    QTest::newRow("0: dark") << std::optional<int>(0) << QStringList { dark };
    QTest::newRow("1: light") << std::optional<int>(1) << QStringList { light };
    QTest::newRow("2: light") << std::optional<int>(2) << QStringList { light };
    // Without the registry value no call at all is expected, not a call that asks for light.
    QTest::newRow("missing: unchanged") << std::optional<int>() << QStringList();
}

void HostWindowsTest::titleBarFollowsAppsUseLightTheme()
{
    QFETCH(std::optional<int>, appsUseLightTheme);
    QFETCH(QStringList, attributes);
    setRegistry({ appsUseLightTheme, 96 });
    const HostRun run = runHost({}, { { u"VELMORA_TEST_ACTIONS"_s, u"close"_s } });
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.lines(u"dwm_attribute"_s), attributes);
    if (!attributes.isEmpty()) {
        // Set while the window is still hidden, before the engine starts.
        QVERIFY(run.indexOf(u"dwm_attribute"_s) < run.indexOf(u"engine_create"_s));
    }
}

void HostWindowsTest::themeChangeTakesEffectAtColorizationMessage()
{
    setRegistry({ 1, 96 });
    // The stand-in sets AppsUseLightTheme to 0 and sends WM_DWMCOLORIZATIONCOLORCHANGED.
    const HostRun run = runHost({}, { { u"VELMORA_TEST_ACTIONS"_s, u"theme-dark,close"_s } });
    // The run changed the registry behind setRegistry's back, so the remembered state no longer
    // holds. This stands before the checks because a failing one returns from the function, and a
    // later case asking for the light theme would then skip its import.
    m_registry.reset();
    QCOMPARE(run.exitCode, 0);
    // The first call comes from start-up with the light theme, the second from the message. A
    // third call or a missing one fails the comparison.
    QCOMPARE(run.lines(u"dwm_attribute"_s),
        QStringList({ u"dwm_attribute window=1 attribute=20 size=4 value=0"_s,
            u"dwm_attribute window=1 attribute=20 size=4 value=1"_s }));
    QVERIFY(run.indexOf(u"offer 0x0320"_s) > run.indexOf(u"action theme-dark"_s));
}

void HostWindowsTest::fontChangeReloadsSystemFonts()
{
    setRegistry({});
    const HostRun run = runHost({}, { { u"VELMORA_TEST_ACTIONS"_s, u"fontchange,close"_s } });
    QCOMPARE(run.exitCode, 0);
    const qsizetype offered = run.indexOf(u"offer 0x001d"_s);
    QVERIFY(offered >= 0);
    QCOMPARE(run.lines(u"reload_system_fonts"_s).size(), 1);
    // The engine is offered the message before the host asks it to reload, and the reload happens
    // once.
    QVERIFY(run.indexOf(u"reload_system_fonts"_s) > offered);
}

void HostWindowsTest::keyboardMessagesAreTranslated()
{
    setRegistry({});
    // A key press posted to the view becomes a character in the host's loop.
    const HostRun run = runHost({}, { { u"VELMORA_TEST_ACTIONS"_s, u"key,close"_s } });
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.lines(u"char"_s), QStringList { u"char 97"_s });
}

void HostWindowsTest::startUpDescribesTheApplication()
{
    setRegistry({});
    const HostRun run = runHost({}, { { u"VELMORA_TEST_ACTIONS"_s, u"close"_s } });
    QCOMPARE(run.exitCode, 0);
    const QString create = run.line(u"engine_create"_s);
    QCOMPARE(field(create, u"struct_size"_s), u"1"_s);
    // Relative to the executable's directory, which the engine resolves.
    QCOMPARE(field(create, u"assets"_s), u"data\\assets"_s);
    QCOMPARE(field(create, u"icu"_s), u"data\\icudtl.dat"_s);
    QCOMPARE(field(create, u"module"_s), u"data\\app.so"_s);
    QCOMPARE(field(create, u"entry"_s), QString());
    QCOMPARE(field(create, u"preferences"_s), u"0,0"_s);
    QCOMPARE(run.line(u"apartment"_s), u"apartment sta=1"_s);
    // Started without a console and without a debugger: none is made.
    QCOMPARE(run.line(u"console"_s), u"console window=0"_s);
    QCOMPARE(run.lines(u"resync_output_streams"_s), QStringList());
    QCOMPARE(run.lines(u"get_messenger"_s).size(), 1);
    // The window class: redrawn on both resizes, no background, no extra bytes,
    // icon 101, the arrow cursor; no menu.
    QCOMPARE(run.line(u"class"_s), u"class style=0x3 background=0 class_extra=0 window_extra=0 icon101=1 arrow=1"_s);
    QCOMPARE(field(run.line(u"window"_s), u"menu"_s), u"0"_s);
    // Start-up in order, as the engine sees it.
    QStringList calls;
    // Keeps the first appearance of each listed step and ignores everything else, so repeated
    // calls or extra log lines do not disturb the comparison of the order.
    for (const QString &line : run.log) {
        const QString name = line.section(u' ', 0, 0);
        if (QStringList { u"monitor_dpi"_s, u"create"_s, u"engine_create"_s, u"controller_create"_s, u"native_window"_s,
                u"set_next_frame_callback"_s, u"force_redraw"_s }
                .contains(name)
            && !calls.contains(name)) {
            calls.append(name);
        }
    }
    QCOMPARE(calls,
        QStringList({ u"monitor_dpi"_s, u"create"_s, u"engine_create"_s, u"controller_create"_s, u"native_window"_s,
            u"set_next_frame_callback"_s, u"force_redraw"_s }));
}

void HostWindowsTest::resourcesDescribeTheProgram()
{
    setRegistry({});
    const HostRun run = runHost({}, { { u"VELMORA_TEST_ACTIONS"_s, u"close"_s } });
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.line(u"icon"_s), u"icon 16x16x32 24x24x32 32x32x32 48x48x32 64x64x32 128x128x32 256x256x32"_s);
    QCOMPARE(run.line(u"version"_s), u"version file=1.0.3.4 product=1.0.3.4"_s);
    QCOMPARE(run.line(u"translation"_s), u"translation language=0409 codepage=1252"_s);
    const QStringList strings = run.lines(u"version_string"_s);
    for (const QString &expected : { u"ProductName=Velmora"_s, u"FileDescription=Velmora"_s, u"InternalName=velmora"_s,
             u"OriginalFilename=velmora.exe"_s, u"FileVersion=1.0.3+4"_s, u"ProductVersion=1.0.3+4"_s }) {
        QVERIFY2(strings.contains(u"version_string "_s + expected), qPrintable(expected));
    }
    // These two texts are only required to be present and not blank, since the pattern wants a
    // visible character after the equals sign. Each must match once to make two.
    QCOMPARE(run.log.filter(QRegularExpression(u"^version_string (CompanyName|LegalCopyright)=\\S"_s)).size(), 2);
    const QString manifest = run.line(u"manifest"_s);
    QVERIFY(manifest.contains(u"<requestedExecutionLevel level=\"asInvoker\" uiAccess=\"false\"/>"_s));
    QVERIFY(manifest.contains(u">PerMonitorV2</dpiAwareness>"_s));
    QVERIFY(manifest.contains(u"<supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"/>"_s));
}

// The test opens no window of its own, so it needs no display; only the Wine processes use the one
// from Xvfb.
QTEST_GUILESS_MAIN(HostWindowsTest)
#include "tst_host_windows.moc"
