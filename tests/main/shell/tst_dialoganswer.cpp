// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// How an action waiting on a dialog learns its answer, including the dialog
// that is destroyed before it answers (its owner going away while it is open):
// the action must go on with "declined" and end, not wait forever.

#include "shell/DialogAnswer.h"

#include <QCoroTask>
#include <QPointer>
#include <QTest>

#include <optional>

class FakeDialog : public QObject
{
    Q_OBJECT
Q_SIGNALS:
    void finished(bool result);
};

class DialogAnswerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void answer_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<bool>("expected");
        QTest::newRow("confirmed") << "true" << true;
        QTest::newRow("declined") << "false" << false;
        QTest::newRow("destroyed unanswered") << "destroy" << false;
    }

    void answer()
    {
        QFETCH(QString, what);
        QFETCH(bool, expected);

        auto *dialog = new FakeDialog;
        QPointer<FakeDialog> watched = dialog;
        std::optional<bool> answer;
        bool frameFreed = false;
        // The frame's locals are destroyed when the action runs to its end.
        struct Guard {
            bool *freed;
            ~Guard() { *freed = true; }
        };
        auto action = [&]() -> QCoro::Task<> {
            Guard guard{&frameFreed};
            answer = co_await DialogAnswer(dialog);
        };
        QCoro::Task<> task = action();
        QVERIFY(!answer);

        if (what == "destroy") {
            delete dialog;
        } else {
            Q_EMIT dialog->finished(what == "true");
            // The answer is acted on only after the dialog's own handlers ran.
            QVERIFY(!answer);
        }
        QTRY_VERIFY(answer.has_value());
        QCOMPARE(*answer, expected);
        QVERIFY(frameFreed);
        QVERIFY(task.isReady());
        delete watched.data();
    }
};

QTEST_GUILESS_MAIN(DialogAnswerTest)
#include "tst_dialoganswer.moc"
