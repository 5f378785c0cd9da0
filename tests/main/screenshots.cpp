// Renders the sign-in screen and the signed-in frame of the real UI into PNG
// files, signing in against a loopback service with scripted replies.
// Usage: velmora_screenshots <output directory>

#include "AppSetup.h"
#include "CashHomeState.h"
#include "ServiceScript.h"
#include "VisibleItem.h"

#include <QCoroTask>
#include <QDir>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

bool save(QQuickView &view, const QString &path)
{
    // Let animations (the floating labels, the snack bar) settle first.
    QTest::qWait(600);
    const QImage image = view.grabWindow();
    if (image.isNull() || !image.save(path)) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <output directory>\n", argv[0]);
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    QDir().mkpath(out.path());
    setUpApplication();

    HttpsTestServer::trustTestCa();
    HttpsTestServer server;
    ServiceScript script(server);
    CashHomeState::setDefaultOrigin(server.origin());

    QQuickView view;
    view.engine()->addImportPath(u"qrc:/qt/qml"_s);
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.setSource(QUrl(u"qrc:/qt/qml/Velmora/CashApp.qml"_s));
    if (view.status() != QQuickView::Ready) {
        for (const auto &error : view.errors()) {
            std::fprintf(stderr, "%s\n", qPrintable(error.toString()));
        }
        return 1;
    }
    view.resize(1280, 720);
    view.show();
    if (!QTest::qWaitForWindowExposed(&view)) {
        return 1;
    }
    if (!save(view, out.filePath(u"sign-in.png"_s))) {
        return 1;
    }

    auto *home = view.rootObject()->findChild<CashHomeState *>(u"homeState"_s);
    if (!home) {
        return 1;
    }
    home->setUsernameInput(u"rahim"_s);
    home->setPasswordInput(u"wrong password"_s);
    script.reply("login", 401, R"({"error":"ইউজারনেম বা পাসওয়ার্ড ভুল।"})");
    QCoro::waitFor(home->loginTask());
    if (!save(view, out.filePath(u"sign-in-refused.png"_s))) {
        return 1;
    }

    script.reply("login", 200, ServiceScript::user("admin"));
    script.reply("entries", 200, ServiceScript::twoEntries);
    home->setPasswordInput(u"secret"_s);
    QCoro::waitFor(home->loginTask());
    QTest::qWait(4500); // the snack bar of the refused sign-in closes
    if (!home->signedIn() || !save(view, out.filePath(u"signed-in.png"_s))) {
        return 1;
    }

    // The narrow window: the view row and the panel area keep their insets.
    view.resize(700, 520);
    if (!save(view, out.filePath(u"signed-in-narrow.png"_s))) {
        return 1;
    }
    view.resize(1280, 720);

    // Signing in again, slowly, with a temporary password: the busy form, then
    // the forced change.
    script.reply("logout", 200, "{}");
    QCoro::waitFor(home->signOutTask());
    TestReply slow = TestReply::json(200, ServiceScript::user("accountant", "true"));
    slow.delay = std::chrono::milliseconds(3000);
    script.reply("login", slow);
    home->setPasswordInput(u"temporary-pass"_s);
    auto signingIn = home->loginTask();
    if (!save(view, out.filePath(u"sign-in-busy.png"_s))) {
        return 1;
    }
    QCoro::waitFor(std::move(signingIn));
    if (!home->forcedChange() || !save(view, out.filePath(u"forced-change.png"_s))) {
        return 1;
    }

    // A short window: the sign-in card scrolls; the password shown in clear,
    // with the show/hide button's tooltip under the pointer.
    QCoro::waitFor(home->signOutTask());
    view.resize(480, 420);
    QTest::qWait(300);
    QQuickItem *toggle = visibleItem(view.contentItem(), u"passwordFieldToggle"_s);
    if (!toggle) {
        return 1;
    }
    const QPoint centre = toggle->mapToScene(QPointF(toggle->width() / 2, toggle->height() / 2)).toPoint();
    QTest::mouseClick(&view, Qt::LeftButton, {}, centre);
    QTest::mouseMove(&view, centre);
    QTest::qWait(900);
    if (!save(view, out.filePath(u"sign-in-short-password-shown.png"_s))) {
        return 1;
    }
    return 0;
}
