// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "Limits.h"

namespace Protocol {

// Stateless helpers that measure, decode, check and compare typed text, working on QString's
// UTF-16 units.
qsizetype characterCount(const QString &text)
{
    qsizetype n = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A surrogate pair advances two units but counts once; an unpaired surrogate still counts
        // as one.
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
        }
        ++n;
    }
    return n;
}

QString textFromUtf8(QByteArrayView utf8)
{
    QString text = QString::fromUtf8(utf8);
    if (utf8.startsWith("\xEF\xBB\xBF") && !text.startsWith(QChar(0xFEFF))) {
        text.prepend(QChar(0xFEFF));
    }
    return text;
}

bool hasControlCharacters(const QString &text)
{
    for (QChar c : text) {
        const char16_t u = c.unicode();
        // DEL (0x7F) is caught along with C1, and so is carriage return, so text with CRLF line
        // ends returns true.
        if ((u < 0x20 && u != u'\t' && u != u'\n') || (u >= 0x7f && u <= 0x9f)) {
            return true;
        }
    }
    return false;
}

QString headNameKey(const QString &name)
{
    // Composing makes "e" plus U+0301 match U+00E9; inner spaces stay significant.
    return name.trimmed().normalized(QString::NormalizationForm_C).toCaseFolded();
}

} // namespace Protocol
