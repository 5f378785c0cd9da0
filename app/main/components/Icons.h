// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// Turns one table row into a constant property for QML and a static getter of the same name for
// C++, both giving the codepoint as a one-character string. A QChar holds a single UTF-16 unit, so
// a codepoint must not exceed 0xffff; 0xe145 for add fits, while a higher one would need a
// surrogate pair. Each expansion opens a public section for its getter and ends in a private one,
// which is why the class states public again before inheriting the constructors. The macro is
// undefined after the table, so it stays out of the including files.
#define VELMORA_ICON(name, codepoint)                                                                                  \
    Q_PROPERTY(QString name READ name CONSTANT)                                                                        \
public:                                                                                                                \
    [[nodiscard]] static QString name()                                                                                \
    {                                                                                                                  \
        return QString(QChar(codepoint));                                                                              \
    }                                                                                                                  \
                                                                                                                       \
private:

/// Every icon the screens draw, by its Material Icons name: the codepoints of
/// the embedded icon font, in one table for C++ (Icons::add()) and QML (Icons.add).
class Icons : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    VELMORA_ICON(accountBalanceWallet, 0xe850)
    VELMORA_ICON(add, 0xe145)
    VELMORA_ICON(arrowDropDown, 0xe5c5)
    VELMORA_ICON(arrowUpward, 0xe5d8)
    VELMORA_ICON(calendarToday, 0xe935)
    VELMORA_ICON(check, 0xe5ca)
    VELMORA_ICON(chevronLeft, 0xe5cb)
    VELMORA_ICON(chevronRight, 0xe5cc)
    VELMORA_ICON(contentCopy, 0xe14d)
    VELMORA_ICON(deleteOutline, 0xe872)
    VELMORA_ICON(edit, 0xe3c9)
    VELMORA_ICON(error, 0xe000)
    VELMORA_ICON(expandLess, 0xe5ce)
    VELMORA_ICON(expandMore, 0xe5cf)
    VELMORA_ICON(folder, 0xe2c7)
    VELMORA_ICON(history, 0xe889)
    VELMORA_ICON(insertDriveFile, 0xe24d)
    VELMORA_ICON(lock, 0xe897)
    VELMORA_ICON(lockOpen, 0xe898)
    VELMORA_ICON(lockOutline, 0xe899)
    VELMORA_ICON(lockReset, 0xeade)
    VELMORA_ICON(peopleOutline, 0xe7fc)
    VELMORA_ICON(personAdd, 0xe7fe)
    VELMORA_ICON(pictureAsPdf, 0xe415)
    VELMORA_ICON(print, 0xe8ad)
    VELMORA_ICON(receiptLong, 0xef6e)
    VELMORA_ICON(search, 0xe8b6)
    VELMORA_ICON(taskAlt, 0xe2e6)
    VELMORA_ICON(visibility, 0xe8f4)
    VELMORA_ICON(visibilityOff, 0xe8f5)

public:
    using QObject::QObject;
};

#undef VELMORA_ICON
