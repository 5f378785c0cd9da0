// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include "cash_api/Json.h"

#include <QColor>
#include <QDate>
#include <QMetaType>
#include <QString>

/// An entry record handed through QML to the controller's operations (edit,
/// delete, approve, reject), exactly as fetched. QML only passes it along.
struct EntryRecord
{
    Q_GADGET
public:
    Record record;
};

/// What one entry card shows, worked out from its record: the top line (title,
/// status chip, amount), the detail line and the rejected tint. EntryCard.qml
/// lays these out; the rules live here so that both lists show them alike.
class EntryTile
{
    Q_GADGET
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(bool chipShown MEMBER chipShown CONSTANT)
    Q_PROPERTY(QString chipText MEMBER chipText CONSTANT)
    Q_PROPERTY(QColor chipColor MEMBER chipColor CONSTANT)
    Q_PROPERTY(QString amountText MEMBER amountText CONSTANT)
    Q_PROPERTY(QString detail MEMBER detail CONSTANT)
    Q_PROPERTY(bool rejected MEMBER rejected CONSTANT)
    Q_PROPERTY(bool pending MEMBER pending CONSTANT)
    Q_PROPERTY(bool malformed MEMBER malformed CONSTANT)
    Q_PROPERTY(QColor tintColor READ tintColor CONSTANT)
    Q_PROPERTY(QColor rejectedAmountColor READ rejectedAmountColor CONSTANT)
    Q_PROPERTY(bool closed MEMBER closed CONSTANT)
    Q_PROPERTY(QString closedNote MEMBER closedNote CONSTANT)
    Q_PROPERTY(QString reviewClosedNote MEMBER reviewClosedNote CONSTANT)

public:
    QString title;
    bool chipShown = false;
    QString chipText;
    QColor chipColor;
    QString amountText;
    QString detail;
    bool rejected = false;
    bool pending = false;
    /// The record breaks the types the card reads; detail says so.
    bool malformed = false;
    /// The entry's day is closed: its buttons are disabled, and these say why
    /// (the ledger's edit and delete, the review's approve and reject).
    bool closed = false;
    QString closedNote;
    QString reviewClosedNote;

    /// The card of `entry`. Never throws: a record whose day or amount cannot be
    /// read gives a card that says so, in place of a crash in the middle of a list.
    [[nodiscard]] static EntryTile fromRecord(const Record &entry);
    /// The same, the detail line ending in the name of the entry's head of
    /// account (none when empty).
    [[nodiscard]] static EntryTile fromRecord(const Record &entry, const QString &headName);
    /// The card of `entry` in a book closed through `closedThrough` (invalid: nothing is closed).
    [[nodiscard]] static EntryTile fromRecord(const Record &entry, const QString &headName, QDate closedThrough);

    /// The background of a rejected card, light red.
    [[nodiscard]] static QColor tintColor() { return QColor::fromRgba(0xFFFFF1F0); }
    /// The amount of a rejected entry, the 800 shade of the standard red palette.
    [[nodiscard]] static QColor rejectedAmountColor() { return QColor::fromRgba(0xFFC62828); }
};

Q_DECLARE_METATYPE(EntryRecord)
Q_DECLARE_METATYPE(EntryTile)
