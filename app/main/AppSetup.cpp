// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "AppSetup.h"

#include "Theme.h"
#include "platform/ShippedFonts.h"

#include <QAccessible>
#include <QFont>
#include <QGuiApplication>
#include <QLocale>
#include <QQuickItem>

namespace {

// Qt Quick gives a password field no accessible name once a screen reader is
// connected. The field's own interface, wrapped: its label (the field's
// "label" property) answers as the name; while the password is hidden the
// field offers no text to read but its mask; everything else is the field's own.
class LabelledFieldAccessible : public QAccessibleInterface
{
public:
    explicit LabelledFieldAccessible(QAccessibleInterface *inner)
        : m_inner(inner)
    {
    }
    bool isValid() const override { return m_inner->isValid(); }
    QObject *object() const override { return m_inner->object(); }
    QWindow *window() const override { return m_inner->window(); }
    QAccessibleInterface *focusChild() const override { return m_inner->focusChild(); }
    QAccessibleInterface *childAt(int x, int y) const override { return m_inner->childAt(x, y); }
    QAccessibleInterface *parent() const override { return m_inner->parent(); }
    QAccessibleInterface *child(int index) const override { return m_inner->child(index); }
    int childCount() const override { return m_inner->childCount(); }
    int indexOfChild(const QAccessibleInterface *child) const override { return m_inner->indexOfChild(child); }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value && hidden()) {
            return object()->property("displayText").toString();
        }
        if (t == QAccessible::Name) {
            const QString label = object() ? object()->property("label").toString() : QString();
            if (!label.isEmpty()) {
                return label;
            }
        }
        return m_inner->text(t);
    }
    void setText(QAccessible::Text t, const QString &text) override { m_inner->setText(t, text); }
    QRect rect() const override { return m_inner->rect(); }
    QAccessible::Role role() const override { return m_inner->role(); }
    QAccessible::State state() const override { return m_inner->state(); }
    QColor foregroundColor() const override { return m_inner->foregroundColor(); }
    QColor backgroundColor() const override { return m_inner->backgroundColor(); }
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // While the password is hidden, no reader gets at its characters.
        if (hidden() && (type == QAccessible::TextInterface || type == QAccessible::EditableTextInterface)) {
            return nullptr;
        }
        return m_inner->interface_cast(type);
    }
    QList<std::pair<QAccessibleInterface *, QAccessible::Relation>> relations(
        QAccessible::Relation match) const override
    {
        return m_inner->relations(match);
    }

private:
    bool hidden() const { return object() && object()->property("echoMode").toInt() != 0; }

    QAccessibleInterface *m_inner;
};

bool g_buildingInner = false;

QAccessibleInterface *labelledFieldFactory(const QString &, QObject *object)
{
    // Only the app's password fields (they carry a "label" and an echo mode).
    if (g_buildingInner || !object || !object->inherits("QQuickTextInput") || !object->property("label").isValid()
        || !object->property("shown").isValid()) {
        return nullptr;
    }
    // Qt Quick's own factory, asked after this one, builds the field's interface.
    g_buildingInner = true;
    QAccessibleInterface *inner = QAccessible::queryAccessibleInterface(object);
    g_buildingInner = false;
    return inner ? new LabelledFieldAccessible(inner) : nullptr;
}

} // namespace

void AppSetup::apply()
{
    QLocale::setDefault(QLocale(QLocale::Bengali, QLocale::Bangladesh));
    Platform::loadShippedFonts();

    // Noto Sans Bengali shapes the conjuncts; Latin falls back to the system sans.
    QFont font(Theme::fontFamily());
    font.setPixelSize(14);
    QGuiApplication::setFont(font);

    Theme::loadIconFont();

    QAccessible::installFactory(labelledFieldFactory);
}
