// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "TopLevelWindow.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QCoreApplication>
#include <QEvent>

namespace {

// Keeps one content window filling a top-level window and presents the pair to assistive tools as
// a window with at most one child. open() drops any earlier native window, creates a new hidden
// one and lets afterOpen supply the content; showWindow() is a separate step. After that, event()
// refits the content on resize and passes activation on to it. beforeDestroy runs ahead of the
// native window's destruction, so that subclasses can release the content first. The accessible
// object stores no content and looks it up on each query.
class TopLevelAccessible : public QAccessibleObject
{
public:
    explicit TopLevelAccessible(TopLevelWindow *window)
        : QAccessibleObject(window)
    {
    }

    QWindow *window() const override { return topLevel(); }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(qApp); }

    int childCount() const override { return content() ? 1 : 0; }
    QAccessibleInterface *child(int index) const override { return index == 0 ? content() : nullptr; }
    int indexOfChild(const QAccessibleInterface *child) const override { return child && child == content() ? 0 : -1; }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        QAccessibleInterface *inner = content();
        // A point outside the content's rectangle, such as one on the window frame, belongs to no
        // child.
        return inner && inner->rect().contains(x, y) ? inner : nullptr;
    }
    QAccessibleInterface *focusChild() const override { return content(); }

    QAccessible::Role role() const override { return QAccessible::Window; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.active = topLevel()->isActive();
        state.invisible = !topLevel()->isVisible();
        state.movable = true;
        state.sizeable = true;
        return state;
    }
    QRect rect() const override { return topLevel()->frameGeometry(); }
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name ? topLevel()->title() : QString();
    }

private:
    // The cast relies on the factory, which creates this interface only for a TopLevelWindow.
    TopLevelWindow *topLevel() const { return static_cast<TopLevelWindow *>(object()); }
    QAccessibleInterface *content() const
    {
        // Null without content, and the callers above then report no child.
        QWindow *inner = topLevel()->content();
        return inner ? inner->accessibleRoot() : nullptr;
    }
};

QAccessibleInterface *topLevelAccessibleFactory(const QString &className, QObject *object)
{
    // Qt asks with the object's own class name first and then with those of its base classes, so a
    // subclass with its own meta-object still matches here.
    if (className == QLatin1String(TopLevelWindow::staticMetaObject.className())) {
        if (auto *window = qobject_cast<TopLevelWindow *>(object)) {
            return new TopLevelAccessible(window);
        }
    }
    return nullptr;
}

} // namespace

TopLevelWindow::TopLevelWindow()
{
    // The static's initialiser runs once, so only the first window installs the factory.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(topLevelAccessibleFactory);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    // A plain raster surface: the content draws itself in its own window.
    setSurfaceType(QSurface::RasterSurface);
}

TopLevelWindow::~TopLevelWindow()
{
    destroyWindow();
}

bool TopLevelWindow::open(const QString &title, QPoint origin, QSize size)
{
    destroyWindow();
    setTitle(title);
    // On Linux the window manager draws the frame and chooses its size, so the
    // given size is the client area's.
    setGeometry(QRect(origin, size));
    create();
    if (!handle()) {
        return false;
    }
    // The window is still hidden here. A false result from afterOpen leaves the native window in
    // place until destroyWindow or the next open.
    return afterOpen();
}

bool TopLevelWindow::showWindow()
{
    const bool wasVisible = isVisible();
    showNormal();
    // The content asked for the focus when it was put in, but the window
    // system gives none to a window inside one not shown yet: ask again.
    if (m_content && m_content->isVisible()) {
        m_content->requestActivate();
    }
    return wasVisible;
}

void TopLevelWindow::destroyWindow()
{
    beforeDestroy();
    if (handle()) {
        destroy();
    }
}

void TopLevelWindow::setContent(QWindow *content)
{
    // Null only forgets the content; destroying it is left to its owner.
    m_content = content;
    if (!content) {
        return;
    }
    // Parent first: the geometry that follows is relative to this window.
    content->setParent(this);
    fitContent();
    content->setVisible(true);
    content->requestActivate();
}

QAccessibleInterface *TopLevelWindow::accessibleRoot() const
{
    return QAccessible::queryAccessibleInterface(const_cast<TopLevelWindow *>(this));
}

QRect TopLevelWindow::clientArea() const
{
    const qreal ratio = devicePixelRatio();
    // Scales the logical size to physical pixels: 801 wide at a ratio of 1.25 is 1001.25, rounded
    // to 1001.
    return QRect(0, 0, qRound(width() * ratio), qRound(height() * ratio));
}

void TopLevelWindow::fitContent()
{
    if (m_content) {
        // Logical units, unlike clientArea(), because Qt applies the pixel ratio itself.
        m_content->setGeometry(0, 0, width(), height());
    }
}

bool TopLevelWindow::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::Resize:
        fitContent();
        break;
    case QEvent::WindowActivate:
    case QEvent::FocusIn:
        // Keyboard input belongs to the content, never to the empty frame.
        if (m_content && m_content->isVisible()) {
            m_content->requestActivate();
        }
        break;
    case QEvent::Close: {
        // The content goes first, while the window it lives in still exists.
        beforeDestroy();
        const bool handled = QWindow::event(event);
        // Checked only after the base class has handled the event, since a close handler may have
        // ignored it.
        if (event->isAccepted() && m_quitOnClose) {
            QCoreApplication::exit(0);
        }
        return handled;
    }
    default:
        break;
    }
    return QWindow::event(event);
}
