// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// The host's window classes in-process, offscreen, with the test module as
// the application: hidden until the first frame, the view as the only child
// filling the window and taking the focus, refusal, closing.
#include "EngineWindow.h"

#include <QGuiApplication>
#include <QPointer>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryFile>
#include <QTest>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// TEST_MODULE_PATH comes from the build; a test that needs loading to fail passes another path
// instead.
EngineProject testProject(const QByteArray &modulePath = TEST_MODULE_PATH)
{
    EngineProject project;
    project.assetsPath = "data/assets";
    project.icuDataPath = "data/icudtl.dat";
    project.modulePath = modulePath;
    // A plain word, one with a space and an empty one show any joining, splitting or dropping of
    // arguments; staysHiddenUntilTheFirstFrame compares the list from the other end.
    project.arguments = { "a", "two words", "" };
    return project;
}

// Collects what is written to standard error while it lives.
class StandardErrorCapture
{
public:
    // Redirects the descriptor rather than the stdio stream, so code that writes to it directly is
    // caught too. The flush comes first, or text buffered earlier would land in the file.
    StandardErrorCapture()
    {
        m_file.open();
        std::fflush(stderr);
        m_saved = dup(STDERR_FILENO);
        dup2(m_file.handle(), STDERR_FILENO);
    }
    // Needed when a failed check leaves the test before text() has run.
    ~StandardErrorCapture() { restore(); }

    // Ends the capture as well as reading it. The seek is needed because writes through the
    // duplicated descriptor move the offset it shares with m_file.
    QByteArray text()
    {
        restore();
        m_file.seek(0);
        return m_file.readAll();
    }

private:
    // Flushes before switching back, so buffered text still reaches the file. After the first call
    // m_saved is -1 and later calls do nothing.
    void restore()
    {
        if (m_saved >= 0) {
            std::fflush(stderr);
            dup2(m_saved, STDERR_FILENO);
            close(m_saved);
            m_saved = -1;
        }
    }

    QTemporaryFile m_file;
    int m_saved = -1;
};

} // namespace

class HostWindowTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void staysHiddenUntilTheFirstFrame();
    void firstFrameIsDrawnByTheViewItself();
    void shownWindowHasTheFocusInTheView();
    void viewFollowsTheWindowSize();
    void viewIsMadeAtThePhysicalSize();
    void activationPutsTheFocusInTheView();
    void refusedViewControllerLeavesNoWindow();
    void closingDestroysTheView();
    void fontChangeIsHarmless();
};

void HostWindowTest::staysHiddenUntilTheFirstFrame()
{
    EngineWindow window(testProject());
    QVERIFY(window.open(u"Velmora"_s, QPoint(10, 10), QSize(1280, 720)));
    QVERIFY(!window.isVisible());
    QCOMPARE(window.title(), u"Velmora"_s);
    QCOMPARE(window.geometry(), QRect(10, 10, 1280, 720));

    QWindow *view = window.content();
    QVERIFY(view);
    QCOMPARE(view->parent(), &window);
    QCOMPARE(view->geometry(), QRect(0, 0, 1280, 720));
    // The outer parentheses keep the macro from splitting the braced list at its commas.
    QCOMPARE(qApp->property("velmoraTestArguments").value<QByteArrayList>(), (QByteArrayList { "a", "two words", "" }));

    // From here the event loop has to run, which the QTRY macros do while they poll.
    QTRY_VERIFY(window.isVisible());
    QTRY_VERIFY(view->isExposed());
}

void HostWindowTest::firstFrameIsDrawnByTheViewItself()
{
    // The view draws the first frame into its own window while the host's
    // window is hidden, and goes on with the same scene graph once shown: no
    // frame is drawn twice over. (Under X11 this is the path of a real start;
    // a grab instead would leave the scene graph down when the window shows.)
    EngineWindow window(testProject());
    QVERIFY(window.open(u"Velmora"_s, QPoint(10, 10), QSize(1280, 720)));
    auto *view = qobject_cast<QQuickWindow *>(window.content());
    QVERIFY(view);
    QSignalSpy initialised(view, &QQuickWindow::sceneGraphInitialized);
    QSignalSpy invalidated(view, &QQuickWindow::sceneGraphInvalidated);
    QSignalSpy swapped(view, &QQuickWindow::frameSwapped);
    int swappedWhenShown = -1;
    bool readyWhenShown = false;
    connect(&window, &QWindow::visibleChanged, view, [&](bool visible) {
        if (visible && swappedWhenShown < 0) {
            swappedWhenShown = int(swapped.count());
            readyWhenShown = view->isSceneGraphInitialized();
        }
    });

    QTRY_VERIFY(window.isVisible());
    QCOMPARE(swappedWhenShown, 1);
    QVERIFY(readyWhenShown);
    QTRY_VERIFY(view->isExposed());
    QTRY_VERIFY(swapped.count() > swappedWhenShown);
    QVERIFY(initialised.count() <= 1);
    QCOMPARE(invalidated.count(), 0);
}

void HostWindowTest::shownWindowHasTheFocusInTheView()
{
    // Typing goes to the application from the start, without a click.
    EngineWindow window(testProject());
    QVERIFY(window.open(u"Velmora"_s, QPoint(10, 10), QSize(1280, 720)));
    QTRY_VERIFY(window.isVisible());
    QTRY_COMPARE(QGuiApplication::focusWindow(), window.content());
}

void HostWindowTest::viewFollowsTheWindowSize()
{
    EngineWindow window(testProject());
    QVERIFY(window.open(u"Velmora"_s, QPoint(10, 10), QSize(1280, 720)));
    QTRY_VERIFY(window.isVisible());

    window.resize(800, 500);
    QTRY_COMPARE(window.content()->geometry(), QRect(0, 0, 800, 500));
    // At a ratio of 1.5 this expects 1200 x 750 physical pixels.
    QCOMPARE(window.clientArea().size(), QSize(800, 500) * window.devicePixelRatio());
}

void HostWindowTest::viewIsMadeAtThePhysicalSize()
{
    // Logical pixels stay logical at any scale; the engine gets physical ones
    // and gives back a view of the window's logical size. This test also runs
    // with QT_SCALE_FACTOR=1.5, where the client area is 1920 x 1080.
    EngineWindow window(testProject());
    QVERIFY(window.open(u"Velmora"_s, QPoint(10, 10), QSize(1280, 720)));
    const qreal ratio = window.devicePixelRatio();
    QCOMPARE(window.clientArea().size(), QSize(qRound(1280 * ratio), qRound(720 * ratio)));
    QCOMPARE(window.content()->size(), QSize(1280, 720));
    QTRY_VERIFY(window.isVisible());
}

void HostWindowTest::activationPutsTheFocusInTheView()
{
    EngineWindow window(testProject());
    QVERIFY(window.open(u"Velmora"_s, QPoint(10, 10), QSize(1280, 720)));
    QTRY_VERIFY(window.isVisible());

    // Another window takes the focus first, then ours is activated again.
    QWindow other;
    other.resize(100, 100);
    other.show();
    other.requestActivate();
    // Without this wait the last check could pass on focus the view had held since it was shown.
    QTRY_COMPARE(QGuiApplication::focusWindow(), &other);

    window.requestActivate();
    // The focus has to pass on to the child view, not stay on the top-level window that was
    // activated.
    QTRY_COMPARE(QGuiApplication::focusWindow(), window.content());
}

void HostWindowTest::refusedViewControllerLeavesNoWindow()
{
    EngineWindow window(testProject("data/no-such-module.so"));
    StandardErrorCapture standardError;
    QVERIFY(!window.open(u"Velmora"_s, QPoint(10, 10), QSize(1280, 720)));
    // Taken before any check, so that failure messages go to the real standard error.
    const QByteArray written = standardError.text();

    // Only the ending is compared, as other lines may come before the message.
    QVERIFY2(written.endsWith("Failed to create view controller.\n"), written.constData());
    QCOMPARE(written.count("Failed to create view controller."), 1);
    QVERIFY(!window.content());
    QVERIFY(!window.viewController());
    // Gives an already queued show request its chance to act before visibility is checked.
    QCoreApplication::processEvents();
    QVERIFY(!window.isVisible());
}

void HostWindowTest::closingDestroysTheView()
{
    EngineWindow window(testProject());
    QVERIFY(window.open(u"Velmora"_s, QPoint(10, 10), QSize(1280, 720)));
    QTRY_VERIFY(window.isVisible());
    // QPointer turns null when its object is destroyed, which a plain pointer could not tell.
    QPointer<QWindow> view = window.content();

    QVERIFY(window.close());
    // No event loop runs after close(), so the view must be gone by the time it returns.
    QVERIFY(view.isNull());
    QVERIFY(!window.viewController());
    QVERIFY(!window.isVisible());
}

void HostWindowTest::fontChangeIsHarmless()
{
    EngineWindow window(testProject());
    QVERIFY(window.open(u"Velmora"_s, QPoint(10, 10), QSize(1280, 720)));
    QTRY_VERIFY(window.isVisible());

    QEvent fontChange(QEvent::ApplicationFontChange);
    // sendEvent delivers at once and does not take ownership, so the event may live on the stack.
    QCoreApplication::sendEvent(&window, &fontChange);
    QVERIFY(window.viewController());
    QVERIFY(window.content()->isVisible());
}

QTEST_MAIN(HostWindowTest)
#include "tst_hostwindow.moc"
