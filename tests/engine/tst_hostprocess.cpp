// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// The velmora executable as a user starts it: from a directory of its own with
// data/app.so beside it (here the test module), offscreen.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A deployed layout: <dir>/velmora and, when wanted, <dir>/data/app.so.
bool deploy(const QTemporaryDir &dir, bool withModule)
{
    // QFile::copy does not overwrite, so each directory can be deployed to once.
    if (!QFile::copy(QStringLiteral(HOST_PATH), dir.filePath(u"velmora"_s))) {
        return false;
    }
    if (!withModule) {
        return true;
    }
    // The directories come first because QFile::copy does not make them; mkpath makes data on the
    // way to data/assets.
    return QDir(dir.path()).mkpath(u"data/assets"_s)
        && QFile::copy(QStringLiteral(TEST_MODULE_PATH), dir.filePath(u"data/app.so"_s));
}

// The defaults stand for a run that did not finish: a caller that checks for NormalExit fails on
// them.
struct Run
{
    int exitCode = -1;
    QProcess::ExitStatus status = QProcess::CrashExit;
    QByteArray out;
    QByteArray err;
};

Run run(const QTemporaryDir &dir, const QStringList &arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    // Makes the test module print its arguments and close the window once shown; otherwise the
    // host would stay open until the timeout.
    environment.insert(u"VELMORA_TEST_CLOSE_WHEN_SHOWN"_s, u"1"_s);
    process.setProcessEnvironment(environment);
    process.start(dir.filePath(u"velmora"_s), arguments);
    Run result;
    if (!process.waitForFinished(60000)) {
        process.kill();
        // After kill the process must be waited for, so that QProcess is not destroyed while it
        // still runs.
        process.waitForFinished();
        return result;
    }
    result.exitCode = process.exitCode();
    result.status = process.exitStatus();
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

} // namespace

class HostProcessTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void argumentsReachTheApplicationAndClosingExitsWithZero_data();
    void argumentsReachTheApplicationAndClosingExitsWithZero();
    void missingModuleExitsWithOneAndTheMessage();
};

void HostProcessTest::argumentsReachTheApplicationAndClosingExitsWithZero_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("reported");

    // Numbering starts at the first user argument, so the program's own name is not passed on. The
    // brackets make the empty argument visible.
    QTest::newRow("letter, words with a space, empty") << QStringList { u"a"_s, u"two words"_s,
        QString() } << QByteArray("argument 0 [a]\nargument 1 [two words]\nargument 2 []\n");
    QTest::newRow("none") << QStringList() << QByteArray();
    // Not taken by Qt as its own options.
    QTest::newRow("Qt-like options and Bengali") << QStringList { u"-platform"_s, u"xcb"_s,
        u"ভেলমোরা"_s } << QByteArray("argument 0 [-platform]\nargument 1 [xcb]\nargument 2 [ভেলমোরা]\n");
}

void HostProcessTest::argumentsReachTheApplicationAndClosingExitsWithZero()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, reported);

    QTemporaryDir dir;
    QVERIFY(deploy(dir, true));
    const Run result = run(dir, arguments);
    // Checked before the exit code, which means nothing after a crash.
    QCOMPARE(result.status, QProcess::NormalExit);
    QVERIFY2(result.exitCode == 0, result.err.constData());
    // An exact match: the arguments come first, then the window line, and nothing else may reach
    // standard output.
    QCOMPARE(result.out, reported + "shown [Velmora] 1280x720\n");
}

void HostProcessTest::missingModuleExitsWithOneAndTheMessage()
{
    QTemporaryDir dir;
    QVERIFY(deploy(dir, false));
    const Run result = run(dir, { u"a"_s });
    QCOMPARE(result.status, QProcess::NormalExit);
    QCOMPARE(result.exitCode, 1);
    // The engine explains why before the host's own line, which ends the output.
    QVERIFY2(result.err.endsWith("\nFailed to create view controller.\n"), result.err.constData());
    // Together with the check above, this means the host prints its line once, at the very end.
    QCOMPARE(result.err.count("Failed to create view controller."), 1);
    // No module ran, so there is no argument report even though one was asked for.
    QVERIFY(result.out.isEmpty());
}

// The windows belong to the child process; the test itself needs just a core application for
// QProcess.
QTEST_GUILESS_MAIN(HostProcessTest)
#include "tst_hostprocess.moc"
