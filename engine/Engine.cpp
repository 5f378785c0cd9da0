// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "Engine.h"

#include "ViewAccessibility.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QLibrary>
#include <QQmlEngine>
#include <QQmlError>
#include <QQuickView>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QUrl>

#if defined(VELMORA_SYSTEM_ICU) && __has_include(<icu.h>)
// Windows 10's own ICU (icu.dll): one header for the whole C interface.
#include <icu.h>
#else
#include <unicode/udata.h>
#endif

#include <vector>

using namespace Qt::StringLiterals;

// The channel a host may keep; nothing is sent on it.
struct VelmoraMessenger
{
    Engine *engine;
};

namespace {

int runRootThunk(void *engine, const char *qmlUrl)
{
    return static_cast<Engine *>(engine)->runRoot(qmlUrl);
}

void *qmlEngineThunk(void *engine)
{
    QQuickView *view = static_cast<Engine *>(engine)->view();
    return view ? view->engine() : nullptr;
}

void *quickWindowThunk(void *engine)
{
    return static_cast<QQuickWindow *>(static_cast<Engine *>(engine)->view());
}

// The preferences choose the graphics API and the render loop, which Qt fixes
// when the first window of the process is made.
void applyPreferences(const Project &project)
{
    static bool applied = false;
    if (applied) {
        return;
    }
    applied = true;
    if (project.renderPreference == 1) {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    }
    if (project.threadPreference == 1 && qEnvironmentVariableIsEmpty("QSG_RENDER_LOOP")) {
        qputenv("QSG_RENDER_LOOP", "basic");
    }
}

} // namespace

void Engine::ensureApplication()
{
    if (QCoreApplication::instance()) {
        return;
    }
    // Qt keeps references to argc and argv for the life of the application,
    // which is the life of the process.
    static int argc = 1;
    static char name[] = "velmora";
    static char *argv[] = { name, nullptr };
    // A QApplication, so that the application can open the system's print
    // dialog, which is a widget.
    new QApplication(argc, argv);
}

QString Engine::resolvePath(const VelmoraPathChar *path)
{
    if (!path || !*path) {
        return {};
    }
#if defined(_WIN32)
    const QString text = QDir::fromNativeSeparators(QString::fromWCharArray(path));
#else
    const QString text = QString::fromUtf8(path);
#endif
    return QDir::cleanPath(QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(text));
}

void Engine::loadIcuData(const QString &path)
{
#if defined(VELMORA_SYSTEM_ICU)
    // Windows' ICU keeps the system's data and takes no other.
    Q_UNUSED(path)
#else
    static bool loaded = false;
    if (loaded || path.isEmpty() || !QFileInfo(path).isFile()) {
        return;
    }
    // ICU reads the data in place for the rest of the process, so the mapping
    // is never released.
    static QFile file;
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning().noquote() << u"velmora: cannot read ICU data %1: %2"_s.arg(path, file.errorString());
        return;
    }
    uchar *data = file.map(0, file.size());
    if (!data) {
        qWarning().noquote() << u"velmora: cannot map ICU data %1"_s.arg(path);
        file.close();
        return;
    }
    // ICU checks the data's header and refuses what is not ICU common data;
    // when it already holds common data it keeps that and only warns.
    UErrorCode status = U_ZERO_ERROR;
    udata_setCommonData(data, &status);
    if (U_FAILURE(status)) {
        qWarning().noquote() << u"velmora: ICU refused %1 (%2); it keeps its built-in data"_s.arg(
            path, QString::fromLatin1(u_errorName(status)));
        file.close();
        return;
    }
    loaded = true;
#endif
}

Engine::Engine(Project project)
    : m_project(std::move(project))
    , m_messenger(new VelmoraMessenger { this })
{
}

Engine::~Engine()
{
    delete m_view.data();
    delete m_messenger;
}

bool Engine::start(QSize size)
{
    applyPreferences(m_project);

    EngineView::installAccessibility();
    m_view = new EngineView;
    m_view->setResizeMode(QQuickView::SizeRootObjectToView);
    m_view->resize(size);
    // Qt 6.4 does not look in the resource tree's QML root by default.
    m_view->engine()->addImportPath(u"qrc:/qt/qml"_s);
    if (!m_project.assetsPath.isEmpty()) {
        m_view->engine()->addImportPath(m_project.assetsPath);
    }
    connect(m_view, &QQuickWindow::frameSwapped, this, &Engine::frameDrawn, Qt::QueuedConnection);

    if (!QFileInfo(m_project.modulePath).isFile()) {
        qWarning().noquote() << u"velmora: cannot load the application module: %1 does not exist"_s.arg(
            m_project.modulePath);
        return false;
    }
    QLibrary module(m_project.modulePath);
    // The module registers QML types and resources that live as long as the
    // process; unloading it under them would leave dangling registrations.
    module.setLoadHints(QLibrary::PreventUnloadHint);
    if (!module.load()) {
        qWarning().noquote() << u"velmora: cannot load the application module: %1"_s.arg(module.errorString());
        return false;
    }
    const QByteArray entryName
        = m_project.entryPoint.isEmpty() ? QByteArray(VELMORA_DEFAULT_ENTRY_POINT) : m_project.entryPoint;
    const auto entry = reinterpret_cast<VelmoraEntryPoint>(module.resolve(entryName.constData()));
    if (!entry) {
        qWarning().noquote() << u"velmora: the application module %1 has no entry point %2"_s.arg(
            m_project.modulePath, QString::fromUtf8(entryName));
        return false;
    }

    std::vector<const char *> argv;
    argv.reserve(m_project.arguments.size() + 1);
    for (const QByteArray &argument : std::as_const(m_project.arguments)) {
        argv.push_back(argument.constData());
    }
    argv.push_back(nullptr);
    const VelmoraRunner runner { sizeof(VelmoraRunner), this, runRootThunk, qmlEngineThunk, quickWindowThunk };
    int code = 0;
    try {
        code = entry(&runner, int(m_project.arguments.size()), argv.data());
    } catch (...) {
        // An exception must not cross into the host, which may not be C++.
        qWarning().noquote() << u"velmora: the entry point %1 threw an exception"_s.arg(QString::fromUtf8(entryName));
        return false;
    }
    if (code != 0) {
        qWarning().noquote()
            << u"velmora: the entry point %1 returned %2"_s.arg(QString::fromUtf8(entryName)).arg(code);
        return false;
    }
    if (!m_rootLoaded) {
        qWarning().noquote() << u"velmora: the entry point %1 handed over no root"_s.arg(QString::fromUtf8(entryName));
        return false;
    }

    // The host shows its window only after the first frame: draw that one
    // while the window is still hidden.
    scheduleFirstFrame();
    return true;
}

int Engine::runRoot(const char *qmlUrl)
{
    if (!m_view || m_rootLoaded) {
        qWarning("velmora: the root is handed over once, while the view is being made");
        return 1;
    }
    const QUrl url(QString::fromUtf8(qmlUrl ? qmlUrl : ""));
    m_view->setSource(url);
    if (m_view->status() != QQuickView::Ready || !m_view->rootObject()) {
        // QQuickView has already written the QML errors.
        qWarning().noquote() << u"velmora: the root %1 failed to load"_s.arg(url.toString());
        return 1;
    }
    m_rootLoaded = true;
    return 0;
}

void Engine::setNextFrameCallback(VelmoraFrameCallback callback, void *userData)
{
    m_frameCallback = callback;
    m_frameUserData = callback ? userData : nullptr;
}

void Engine::forceRedraw()
{
    if (!m_view || !m_rootLoaded) {
        return;
    }
    if (drawsOnScreen()) {
        m_view->update();
    } else {
        scheduleFirstFrame();
    }
}

bool Engine::drawsOnScreen() const
{
    if (m_view->isExposed()) {
        return true;
    }
    // Shown but not exposed yet: the window system's expose is on its way and
    // brings the frame on screen.
    const QWindow *topLevel = m_view.data();
    while (topLevel->parent()) {
        topLevel = topLevel->parent();
    }
    return m_view->isVisible() && topLevel->isVisible();
}

void Engine::reloadSystemFonts()
{
    // Qt offers no public re-scan of the system fonts (see the header); redraw
    // so that text is drawn afresh with what Qt knows.
    if (m_view) {
        m_view->update();
    }
}

void Engine::scheduleFirstFrame()
{
    if (m_firstFramePending) {
        return;
    }
    m_firstFramePending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_firstFramePending = false;
            renderFirstFrame();
        },
        Qt::QueuedConnection);
}

void Engine::renderFirstFrame()
{
    if (!m_view) {
        return;
    }
    if (!drawsOnScreen()) {
        // On X11 the view, a mapped child of a window not shown yet, counts as
        // exposed as soon as the window system has confirmed the mapping, and
        // then draws into its own window although nothing of it is on screen.
        // That frame readies the view's graphics context, scene graph, glyph
        // caches and shaders, so showing the window costs one redraw. Take the
        // window system's pending events to learn whether that is so.
        const QPointer<Engine> self(this);
        QGuiApplication::sync();
        if (!self || !m_view) {
            return;
        }
    }
    if (drawsOnScreen()) {
        // The frame reports itself once it has been drawn.
        m_view->update();
        return;
    }
    // Where a hidden window's child is never exposed, render the frame
    // offscreen: a grab draws with a graphics context of its own, which it
    // then throws away, and the view sets everything up again when shown.
    if (m_view->grabWindow().isNull()) {
        // Still report the frame: a host waiting for it would otherwise never
        // show its window, and once shown the view draws on screen.
        qWarning("velmora: could not render the first frame offscreen");
    }
    frameDrawn();
}

void Engine::frameDrawn()
{
    const VelmoraFrameCallback callback = std::exchange(m_frameCallback, nullptr);
    void *userData = std::exchange(m_frameUserData, nullptr);
    if (callback) {
        callback(userData);
    }
}

