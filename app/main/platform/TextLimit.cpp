// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "TextLimit.h"

#include "protocol/Limits.h"

TextLimit::TextLimit(QObject *parent)
    : QValidator(parent)
{
}

void TextLimit::setMaximum(int maximum)
{
    if (maximum != m_maximum) {
        m_maximum = maximum;
        Q_EMIT maximumChanged();
        Q_EMIT changed();
    }
}

int TextLimit::count(const QString &text)
{
    return int(Protocol::characterCount(text));
}

bool TextLimit::refuses(const QString &before, const QString &after) const
{
    if (m_maximum <= 0) {
        return false;
    }
    const int length = count(after);
    return length > m_maximum && length > count(before);
}

QValidator::State TextLimit::validate(QString &input, int &position) const
{
    Q_UNUSED(position)
    // A text input undoes an edit that turns an acceptable text invalid, and
    // keeps a text set from code whatever its length: so typing stops at the
    // limit, and a longer text from a record is shown whole.
    return m_maximum > 0 && count(input) > m_maximum ? Invalid : Acceptable;
}
