// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// The embedding library through its C interface, with the test module as the
// application: entry point and arguments, refusals, the next-frame callback,
// destruction.
#include "velmora_engine.h"

#include <QByteArrayList>
#include <QGuiApplication>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// An aggregate that the tests fill by position, so the field order matters: { path, name, false, {
// "x" } } sets modulePath, entryPoint, nullEntryPoint and arguments. Fields left out keep their
// defaults, and {} alone means the test module with an empty entry point name and no arguments.
struct TestProject
{
    QByteArray modulePath = TEST_MODULE_PATH;
    QByteArray entryPoint;
    // A flag of its own, because constData() of a null QByteArray still points to an empty string
    // and could not pass nullptr.
    bool nullEntryPoint = false;
    QByteArrayList arguments;
    QByteArray icuDataPath = "data/icudtl.dat";
};

// The project borrows its pointers from the given strings and from a local vector, so they hold
// only until this call returns; what the library needs later it must have copied. The vector has
// no null at its end: three arguments give argc 3 and three pointers. The terminator that the
// module checks for has to come from the library.
VelmoraEngine *createEngine(const TestProject &given)
{
    std::vector<const char *> argv;
    for (const QByteArray &argument : given.arguments) {
        argv.push_back(argument.constData());
    }
    VelmoraEngineProject project {};
    project.struct_size = sizeof(project);
    project.assets_path = "data/assets";
    project.icu_data_path = given.icuDataPath.constData();
    project.module_path = given.modulePath.constData();
    project.entry_point = given.nullEntryPoint ? nullptr : given.entryPoint.constData();
    project.argc = int(argv.size());
    project.argv = argv.data();
    return velmora_engine_create(&project);
}

// unique_ptr skips the deleter for null, so a refused controller is not passed to destroy.
struct ControllerDeleter
{
    void operator()(VelmoraViewController *controller) const { velmora_view_controller_destroy(controller); }
};
using Controller = std::unique_ptr<VelmoraViewController, ControllerDeleter>;

// The engine is not kept: tests that need it ask the controller for it, and destroy only the
// controller. If no engine could be made, null is passed on and the result is null too.
Controller createController(const TestProject &given, int width = 640, int height = 480)
{
    return Controller(velmora_view_controller_create(width, height, createEngine(given)));
}

// The static_cast checks nothing; the qobject_cast then gives null if the window is not a Qt Quick
// one. The pointer does not own the window, which goes with its controller.
QQuickWindow *quickWindow(VelmoraViewController *controller)
{
    auto *window = static_cast<QWindow *>(velmora_view_get_native_window(velmora_view_controller_get_view(controller)));
    return qobject_cast<QQuickWindow *>(window);
}

// The counter is the user data given with the callback, so the int must still be alive when the
// frame comes.
void countFrame(void *counter)
{
    ++*static_cast<int *>(counter);
}

} // namespace

class EngineTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void entryPointReceivesArgumentsInOrder_data();
    void entryPointReceivesArgumentsInOrder();
    void relativeModulePathIsFoundBesideTheExecutable();
    void rootFillsTheView();
    void viewControllerIsRefused_data();
    void viewControllerIsRefused();
    void rootIsHandedOverOnlyOnce();
    void nextFrameCallbackFiresExactlyOnce();
    void nextFrameCallbackCanBeArmedAgain();
    void clearedCallbackNeverFires();
    void destroyingTheControllerDestroysTheView();
    void engineThatNoControllerTookIsDestroyed();
    void icuDataThatIsNotIcuIsRefused();
    void monitorDpiFollowsTheScale();
    // Runs after each data row as well. The property sits on the application object, which all
    // tests share, so a list left by one row could otherwise pass for the next.
    void cleanup() { qApp->setProperty("velmoraTestArguments", QVariant()); }
};

void EngineTest::entryPointReceivesArgumentsInOrder_data()
{
    QTest::addColumn<QByteArray>("entryPoint");
    QTest::addColumn<bool>("nullEntryPoint");
    QTest::addColumn<QByteArrayList>("arguments");

    // The space must not split an argument, and the empty one at the end must not be dropped.
    const QByteArrayList three { "a", "two words", "" };
    // Only velmora_main records arguments, so these rows also show that an empty name, a null name
    // and the default name all lead to it.
    QTest::newRow("three, one empty") << QByteArray() << false << three;
    QTest::newRow("null entry point is the default") << QByteArray() << true << three;
    QTest::newRow("named default entry point") << QByteArray(VELMORA_DEFAULT_ENTRY_POINT) << false << three;
    QTest::newRow("none") << QByteArray() << false << QByteArrayList();
    QTest::newRow("Bengali and Qt-like options")
        << QByteArray() << false << QByteArrayList { "ভেলমোরা", "-platform", "xcb", "--", "" };
}

void EngineTest::entryPointReceivesArgumentsInOrder()
{
    QFETCH(QByteArray, entryPoint);
    QFETCH(bool, nullEntryPoint);
    QFETCH(QByteArrayList, arguments);

    const Controller controller = createController({ TEST_MODULE_PATH, entryPoint, nullEntryPoint, arguments });
    QVERIFY(controller);
    QCOMPARE(qApp->property("velmoraTestArguments").value<QByteArrayList>(), arguments);
    QVERIFY(qApp->property("velmoraTestArgvTerminated").toBool());
}

void EngineTest::relativeModulePathIsFoundBesideTheExecutable()
{
    // The test module is built beside this test's executable.
    const Controller controller = createController({ QByteArray(TEST_MODULE_NAME), {}, false, { "x" } });
    QVERIFY(controller);
    // Written by the module itself, so this shows that it was loaded and run.
    QCOMPARE(qApp->property("velmoraTestArguments").value<QByteArrayList>(), QByteArrayList { "x" });
}

void EngineTest::rootFillsTheView()
{
    const Controller controller = createController({}, 640, 480);
    QVERIFY(controller);
    QQuickWindow *window = quickWindow(controller.get());
    QVERIFY(window);
    // The controller takes pixels while QWindow sizes are divided by the scale: at a ratio of 1.5,
    // 640x480 becomes 427x320.
    const qreal ratio = window->devicePixelRatio();
    QCOMPARE(window->size(), QSize(qRound(640 / ratio), qRound(480 / ratio)));

    // value(0) gives null for an empty list, which the next check reports, where indexing would be
    // out of range.
    QQuickItem *root = window->contentItem()->childItems().value(0);
    QVERIFY(root);
    QCOMPARE(root->objectName(), u"testRoot"_s);
    QCOMPARE(root->size(), QSizeF(window->size()));
    window->show();
    window->resize(300, 200);
    // The root follows when the resize event is delivered, so the comparison retries while events
    // run.
    QTRY_COMPARE(root->size(), QSizeF(300, 200));
}

// Each row stops the start at a different point, from loading the library to checking that a root
// arrived. The reason is a fragment of the warning, not its whole text.
void EngineTest::viewControllerIsRefused_data()
{
    QTest::addColumn<QByteArray>("modulePath");
    QTest::addColumn<QByteArray>("entryPoint");
    QTest::addColumn<QString>("reason");

    QTest::newRow("missing module") << QByteArray("data/no-such-module.so") << QByteArray()
                                    << u"cannot load the application module"_s;
    QTest::newRow("not a module") << QByteArray(TEST_NOT_A_MODULE) << QByteArray()
                                  << u"cannot load the application module"_s;
    QTest::newRow("missing entry point") << QByteArray(TEST_MODULE_PATH) << QByteArray("no_such_entry")
                                         << u"has no entry point no_such_entry"_s;
    QTest::newRow("root fails to load") << QByteArray(TEST_MODULE_PATH) << QByteArray("velmora_test_broken_root")
                                        << u"failed to load"_s;
    // This entry point hands over a good root before it returns 3, so a root does not outweigh a
    // failing result.
    QTest::newRow("entry point fails") << QByteArray(TEST_MODULE_PATH) << QByteArray("velmora_test_returns_error")
                                       << u"returned 3"_s;
    QTest::newRow("entry point throws") << QByteArray(TEST_MODULE_PATH) << QByteArray("velmora_test_throws")
                                        << u"threw an exception"_s;
    // The reverse case: the entry point returns 0, but success without a root is refused as well.
    QTest::newRow("no root handed over") << QByteArray(TEST_MODULE_PATH) << QByteArray("velmora_test_no_root")
                                         << u"handed over no root"_s;
}

void EngineTest::viewControllerIsRefused()
{
    QFETCH(QByteArray, modulePath);
    QFETCH(QByteArray, entryPoint);
    QFETCH(QString, reason);

    // The reason must reach standard error (as a warning).
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(reason)));
    const Controller controller = createController({ modulePath, entryPoint, false, {} });
    // ignoreMessage also fails the test if the warning does not come, so both the refusal and its
    // reason are checked.
    QVERIFY(!controller);
}

void EngineTest::rootIsHandedOverOnlyOnce()
{
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"handed over once"_s));
    const Controller controller = createController({ TEST_MODULE_PATH, "velmora_test_root_twice", false, {} });
    // The entry point returns the result of its first call, so the refused second one does not
    // cost the controller.
    QVERIFY(controller);
    // A property that was not set would read as 0, so the 1 must be the second call's own result.
    QCOMPARE(qApp->property("velmoraTestSecondRoot").toInt(), 1);
}

void EngineTest::nextFrameCallbackFiresExactlyOnce()
{
    const Controller controller = createController({});
    QVERIFY(controller);
    int frames = 0;
    // As a host does it: set the callback after creation, then force a redraw.
    velmora_engine_set_next_frame_callback(velmora_view_controller_get_engine(controller.get()), countFrame, &frames);
    velmora_view_controller_force_redraw(controller.get());
    QCOMPARE(frames, 0); // never from inside the call
    QTRY_COMPARE(frames, 1);

    // The first frame used the callback up, so two more redraws must leave the count at 1. Events
    // are run by hand because QTRY_COMPARE would pass at once on a count that is already right.
    velmora_view_controller_force_redraw(controller.get());
    velmora_view_controller_force_redraw(controller.get());
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QCOMPARE(frames, 1);
}

void EngineTest::nextFrameCallbackCanBeArmedAgain()
{
    const Controller controller = createController({});
    QVERIFY(controller);
    VelmoraEngine *engine = velmora_view_controller_get_engine(controller.get());
    int first = 0;
    int second = 0;
    velmora_engine_set_next_frame_callback(engine, countFrame, &first);
    // No redraw is forced here: the view's own first frame is enough.
    QTRY_COMPARE(first, 1);

    // Set after the first frame was drawn: the forced redraw brings another.
    velmora_engine_set_next_frame_callback(engine, countFrame, &second);
    velmora_view_controller_force_redraw(controller.get());
    QTRY_COMPARE(second, 1);
    QCOMPARE(first, 1);
}

void EngineTest::clearedCallbackNeverFires()
{
    const Controller controller = createController({});
    QVERIFY(controller);
    VelmoraEngine *engine = velmora_view_controller_get_engine(controller.get());
    int cleared = 0;
    int armed = 0;
    velmora_engine_set_next_frame_callback(engine, countFrame, &cleared);
    velmora_engine_set_next_frame_callback(engine, nullptr, nullptr);
    velmora_view_controller_force_redraw(controller.get());
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();

    // The control for this test: a second callback does fire, so the zero in cleared is not just a
    // lack of frames.
    velmora_engine_set_next_frame_callback(engine, countFrame, &armed);
    velmora_view_controller_force_redraw(controller.get());
    QTRY_COMPARE(armed, 1);
    QCOMPARE(cleared, 0);
}

void EngineTest::destroyingTheControllerDestroysTheView()
{
    Controller controller = createController({});
    QVERIFY(controller);
    QVERIFY(velmora_engine_get_messenger(velmora_view_controller_get_engine(controller.get())));
    int frames = 0;
    velmora_engine_set_next_frame_callback(velmora_view_controller_get_engine(controller.get()), countFrame, &frames);
    // QPointer turns null when the window is deleted. It must be taken before the reset, while the
    // controller can still be asked.
    QPointer<QQuickWindow> window = quickWindow(controller.get());
    QVERIFY(window);

    // Destroyed before its first frame: the pending frame must not call back.
    controller.reset();
    // Checked before events run, so the window must be deleted within the destroy call and not
    // later.
    QVERIFY(window.isNull());
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QCOMPARE(frames, 0);
}

void EngineTest::engineThatNoControllerTookIsDestroyed()
{
    VelmoraEngine *engine = createEngine({});
    QVERIFY(engine);
    QVERIFY(velmora_engine_get_messenger(engine));
    // With no controller to take it, the engine is the caller's to destroy.
    velmora_engine_destroy(engine);

    // Only the size is set, so the module path is null. This and the two null arguments below must
    // give null, not a crash.
    VelmoraEngineProject withoutModule {};
    withoutModule.struct_size = sizeof(withoutModule);
    QVERIFY(!velmora_engine_create(&withoutModule));
    QVERIFY(!velmora_engine_create(nullptr));
    QVERIFY(!velmora_view_controller_create(10, 10, nullptr));
}

void EngineTest::icuDataThatIsNotIcuIsRefused()
{
    // ICU keeps its built-in data, and the application still starts.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"ICU refused"_s));
    TestProject given;
    // Any file that is not ICU data will do, so the one from the refused module test is used
    // again.
    given.icuDataPath = TEST_NOT_A_MODULE;
    const Controller controller = createController(given);
    QVERIFY(controller);
}

void EngineTest::monitorDpiFollowsTheScale()
{
    // The offscreen screen is 96 DPI; this test also runs with QT_SCALE_FACTOR=1.5.
    const QScreen *screen = QGuiApplication::primaryScreen();
    // At a scale of 1.5 this is 144. A null monitor must give the same as the primary screen.
    const int expected = qRound(96 * screen->devicePixelRatio());
    QCOMPARE(velmora_get_monitor_dpi(nullptr), expected);
    QCOMPARE(velmora_get_monitor_dpi(QGuiApplication::primaryScreen()), expected);
}

// Makes the application object before the tests run, so the library meets an existing one and the
// module has a place for its properties.
QTEST_MAIN(EngineTest)
#include "tst_engine.moc"
