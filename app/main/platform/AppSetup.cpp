// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "AppSetup.h"

#include "QtTexts.h"
#include "Theme.h"
#include "platform/ShippedFonts.h"

#include <QAccessible>
#include <QFont>
#include <QGuiApplication>
#include <QLocale>
#include <QQuickItem>

#include <algorithm>

namespace {

// Qt Quick gives a password field no accessible name once a screen reader is
// connected. The field's own interface, wrapped: its label (the field's
// "label" property) answers as the name; while the password is hidden the
// field offers no text to read but its mask (one mask character for each of
// the password's, as GTK's entries do: a reader can echo the typing and tell
// an empty field, never read the password); everything else is the field's own.
class LabelledFieldAccessible : public QAccessibleInterface, public QAccessibleTextInterface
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
        if (hidden() && type == QAccessible::TextInterface) {
            return static_cast<QAccessibleTextInterface *>(this);
        }
        if (hidden() && type == QAccessible::EditableTextInterface) {
            return nullptr;
        }
        return m_inner->interface_cast(type);
    }

    // The text interface of a hidden password: the mask, and the field's own
    // cursor, selection and character boxes, which the mask shares.
    void selection(int index, int *start, int *end) const override
    {
        *start = *end = 0;
        if (auto *text = innerText()) {
            text->selection(index, start, end);
        }
    }
    int selectionCount() const override { return innerText() ? innerText()->selectionCount() : 0; }
    void addSelection(int start, int end) override
    {
        if (auto *text = innerText()) {
            text->addSelection(start, end);
        }
    }
    void removeSelection(int index) override
    {
        if (auto *text = innerText()) {
            text->removeSelection(index);
        }
    }
    void setSelection(int index, int start, int end) override
    {
        if (auto *text = innerText()) {
            text->setSelection(index, start, end);
        }
    }
    int cursorPosition() const override { return innerText() ? innerText()->cursorPosition() : 0; }
    void setCursorPosition(int position) override
    {
        if (auto *text = innerText()) {
            text->setCursorPosition(position);
        }
    }
    QString text(int start, int end) const override
    {
        const QString shown = mask();
        start = std::clamp(start, 0, int(shown.size()));
        end = end < 0 ? int(shown.size()) : std::clamp(end, start, int(shown.size()));
        return shown.mid(start, end - start);
    }
    int characterCount() const override { return int(mask().size()); }
    QRect characterRect(int offset) const override
    {
        return innerText() ? innerText()->characterRect(offset) : QRect();
    }
    int offsetAtPoint(const QPoint &point) const override
    {
        return innerText() ? innerText()->offsetAtPoint(point) : -1;
    }
    void scrollToSubstring(int start, int end) override
    {
        if (auto *text = innerText()) {
            text->scrollToSubstring(start, end);
        }
    }
    QString attributes(int, int *start, int *end) const override
    {
        *start = 0;
        *end = characterCount();
        return {};
    }
    QList<std::pair<QAccessibleInterface *, QAccessible::Relation>> relations(
        QAccessible::Relation match) const override
    {
        return m_inner->relations(match);
    }

private:
    bool hidden() const { return object() && object()->property("echoMode").toInt() != 0; }
    // What the field draws while hidden: a mask character for each character.
    QString mask() const { return object() ? object()->property("displayText").toString() : QString(); }
    QAccessibleTextInterface *innerText() const
    {
        return static_cast<QAccessibleTextInterface *>(m_inner->interface_cast(QAccessible::TextInterface));
    }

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

    // Qt's own dialogs (print, and the file dialog where the desktop has none)
    // in Bengali: once per application, which owns the translation.
    if (QCoreApplication *app = QCoreApplication::instance(); app && !app->findChild<QtTexts *>()) {
        QCoreApplication::installTranslator(new QtTexts(app));
    }
}
