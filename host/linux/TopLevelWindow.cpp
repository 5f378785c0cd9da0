#include "TopLevelWindow.h"

#include <QCoreApplication>
#include <QEvent>

TopLevelWindow::TopLevelWindow()
{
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
    return afterOpen();
}

bool TopLevelWindow::showWindow()
{
    const bool wasVisible = isVisible();
    showNormal();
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
    m_content = content;
    if (!content) {
        return;
    }
    content->setParent(this);
    fitContent();
    content->setVisible(true);
    content->requestActivate();
}

QRect TopLevelWindow::clientArea() const
{
    const qreal ratio = devicePixelRatio();
    return QRect(0, 0, qRound(width() * ratio), qRound(height() * ratio));
}

void TopLevelWindow::fitContent()
{
    if (m_content) {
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
