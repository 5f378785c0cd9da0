// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QDate>
#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

/// The calendar date picker's state: the selectable range, the highlighted day
/// and the month on show, with every text in Bengali. The highlighted day never
/// leaves the range, so whatever is picked is a selectable date.
class DatePickerState : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QDate firstDate READ firstDate NOTIFY changed)
    Q_PROPERTY(QDate lastDate READ lastDate NOTIFY changed)
    Q_PROPERTY(QDate selected READ selected NOTIFY changed)
    Q_PROPERTY(QString selectedText READ selectedText NOTIFY changed)
    Q_PROPERTY(QString monthTitle READ monthTitle NOTIFY changed)
    Q_PROPERTY(QStringList weekdayNames READ weekdayNames CONSTANT)
    /// The month's grid by weeks: each cell {text, date, enabled, selected, today};
    /// cells outside the month have an empty text.
    Q_PROPERTY(QVariantList cells READ cells NOTIFY changed)
    Q_PROPERTY(bool previousMonthEnabled READ previousMonthEnabled NOTIFY changed)
    Q_PROPERTY(bool nextMonthEnabled READ nextMonthEnabled NOTIFY changed)

public:
    explicit DatePickerState(QObject *parent = nullptr);

    /// Starts on `initial`, with 1 January 2000 to today in Bangladesh to choose
    /// from. An initial day outside that range opens on the nearest end of it:
    /// an anchor before 2000 (stepping back by period reaches one) opens on
    /// 1 January 2000, so the picker never shows a day it cannot select.
    Q_INVOKABLE void open(QDate initial);
    void open(QDate initial, QDate first, QDate last);
    /// Starts on `initial` with `first` (or 1 January 2000 when earlier) to
    /// today in Bangladesh to choose from; a `first` after today leaves today alone.
    Q_INVOKABLE void openFrom(QDate initial, QDate first);
    /// Starts on `initial` with `first` to `last` to choose from.
    Q_INVOKABLE void openWithin(QDate initial, QDate first, QDate last) { open(initial, first, last); }
    /// Moves the highlight by days (arrow keys) or months (page keys), stopping at the range's ends.
    Q_INVOKABLE void moveDays(int days);
    Q_INVOKABLE void moveMonths(int months);
    /// Highlights `date` if it lies in the range.
    Q_INVOKABLE void select(QDate date);

    [[nodiscard]] QDate firstDate() const { return m_first; }
    [[nodiscard]] QDate lastDate() const { return m_last; }
    [[nodiscard]] QDate selected() const { return m_selected; }
    [[nodiscard]] QString selectedText() const;
    [[nodiscard]] QString monthTitle() const;
    [[nodiscard]] QStringList weekdayNames() const;
    [[nodiscard]] QVariantList cells() const;
    [[nodiscard]] bool previousMonthEnabled() const;
    [[nodiscard]] bool nextMonthEnabled() const;

Q_SIGNALS:
    void changed();

private:
    void setSelected(QDate date);

    QDate m_first;
    QDate m_last;
    QDate m_selected;
};
