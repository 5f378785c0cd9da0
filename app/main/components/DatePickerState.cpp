// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "DatePickerState.h"

#include "format/BengaliFormat.h"
#include "protocol/DayText.h"
#include "protocol/Today.h"

#include <QVariantMap>

#include <algorithm>

using namespace Qt::StringLiterals;

// Holds one highlighted day inside a range and derives the month on show, its title and its grid
// from that day, so there is no separate month to keep in step. The open functions set range and
// highlight together; afterwards the moves and picks go through setSelected(), which clamps and
// signals only a real change. The constructor's range stands until one of the open functions is
// called.
DatePickerState::DatePickerState(QObject *parent)
    : QObject(parent)
    , m_first(2000, 1, 1)
    , m_last(Protocol::bangladeshToday())
    , m_selected(m_last)
{
}

void DatePickerState::open(QDate initial)
{
    open(initial, Protocol::firstEntryDay(), Protocol::bangladeshToday());
}

void DatePickerState::open(QDate initial, QDate first, QDate last)
{
    m_first = first;
    // A reversed range shrinks to its first day, since std::clamp requires the lower bound not to
    // exceed the upper.
    m_last = last < first ? first : last;
    m_selected = initial.isValid() ? std::clamp(initial, m_first, m_last) : m_last;
    Q_EMIT changed();
}

void DatePickerState::openFrom(QDate initial, QDate first)
{
    const QDate today = Protocol::bangladeshToday();
    const QDate from
        = first.isValid() ? std::clamp(first, Protocol::firstEntryDay(), today) : Protocol::firstEntryDay();
    open(initial, from, today);
}

void DatePickerState::setSelected(QDate date)
{
    date = std::clamp(date, m_first, m_last);
    if (date != m_selected) {
        m_selected = date;
        Q_EMIT changed();
    }
}

void DatePickerState::moveDays(int days)
{
    setSelected(m_selected.addDays(days));
}

void DatePickerState::moveMonths(int months)
{
    // QDate shortens the day to fit the month: 31 January plus one month is 28 February in a
    // common year, and one more gives 28 March, not 31.
    setSelected(m_selected.addMonths(months));
}

void DatePickerState::select(QDate date)
{
    // A day outside the range is ignored here, whereas setSelected() would move the highlight to
    // the nearest end.
    if (date.isValid() && date >= m_first && date <= m_last) {
        setSelected(date);
    }
}

QString DatePickerState::selectedText() const
{
    return BengaliFormat::date(m_selected, u"yMMMMEEEEd"_s);
}

QString DatePickerState::monthTitle() const
{
    return BengaliFormat::date(m_selected, u"yMMMM"_s);
}

QStringList DatePickerState::weekdayNames() const
{
    return BengaliFormat::weekdayNames();
}

QVariantList DatePickerState::cells() const
{
    const QDate start(m_selected.year(), m_selected.month(), 1);
    // Blank cells before day 1; adding 7 keeps the remainder from going negative. With weeks
    // starting on Sunday (7) and a month starting on Friday (5), (5 - 7 + 7) % 7 gives 5, so day 1
    // sits at index 5. At most 6 blanks and 31 days make 37 cells, within the 42.
    const int lead = (start.dayOfWeek() - BengaliFormat::firstDayOfWeek() + 7) % 7;
    const int days = start.daysInMonth();
    const QDate today = Protocol::bangladeshToday();
    QVariantList cells;
    // Always six weeks, the most a month spans: the picker keeps its height
    // from month to month, and its arrows stay under the pointer.
    const int total = 6 * 7;
    for (int i = 0; i < total; ++i) {
        const int day = i - lead + 1;
        if (day < 1 || day > days) {
            // These padding cells carry no date key.
            cells.append(QVariantMap {
                { u"text"_s, QString() }, { u"enabled"_s, false }, { u"selected"_s, false }, { u"today"_s, false } });
            continue;
        }
        const QDate date(start.year(), start.month(), day);
        cells.append(QVariantMap { { u"text"_s, BengaliFormat::count(day) }, { u"date"_s, date },
            { u"enabled"_s, date >= m_first && date <= m_last }, { u"selected"_s, date == m_selected },
            { u"today"_s, date == today } });
    }
    return cells;
}

bool DatePickerState::previousMonthEnabled() const
{
    // With a range from 15 March, April can step back because 1 April is later, and March cannot.
    // Stepping back from 10 April then lands on 15 March by the clamp.
    return QDate(m_selected.year(), m_selected.month(), 1) > m_first;
}

bool DatePickerState::nextMonthEnabled() const
{
    return QDate(m_selected.year(), m_selected.month(), 1).addMonths(1) <= m_last;
}
