// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWindow>

/// A plain top-level window: opens hidden at a position and size in logical
/// pixels, keeps one child window filling it and focused, and ends the event
/// loop when it is closed if asked to. Subclasses put content in once the
/// window exists (afterOpen) and take it out before it goes (beforeDestroy).
class TopLevelWindow : public QWindow
{
    Q_OBJECT
public:
    TopLevelWindow();
    ~TopLevelWindow() override;

    /// Opens the window, still hidden, with the title, the origin and the size
    /// of its client area. Qt already scales logical pixels to the screen's
    /// DPI. True when the window exists and afterOpen succeeded.
    bool open(const QString &title, QPoint origin, QSize size);

    /// Shows the window in its normal state; returns whether it was visible before.
    bool showWindow();

    /// Runs beforeDestroy and destroys the native window if there is one. The
    /// object can be opened again.
    void destroyWindow();

    /// Adopts `content` as the only child, filling the client area and focused.
    void setContent(QWindow *content);
    [[nodiscard]] QWindow *content() const { return m_content; }

    /// When set, closing the window ends the event loop with exit code 0.
    void setQuitOnClose(bool quitOnClose) { m_quitOnClose = quitOnClose; }

    /// The client area in physical pixels.
    [[nodiscard]] QRect clientArea() const;

    /// What screen readers see of the window: a frame named by the title whose
    /// only child is the content's own tree. (Only top-level windows reach the
    /// accessibility tree, so without this the content would stay unseen.)
    QAccessibleInterface *accessibleRoot() const override;

protected:
    /// Runs once the native window exists; false makes open fail.
    virtual bool afterOpen() { return true; }
    /// Runs before the native window is destroyed.
    virtual void beforeDestroy() { }

    bool event(QEvent *event) override;

private:
    void fitContent();

    bool m_quitOnClose = false;
    QPointer<QWindow> m_content;
};
