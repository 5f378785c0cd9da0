// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QTranslator>

/// Bengali for the texts of Qt's own dialogs that the client shows: the print
/// dialog and its properties, and Qt Quick's file dialog where the desktop has
/// none of its own (no desktop portal). Qt ships no Bengali, so the client
/// carries its own translation of the Qt contexts those dialogs use, installed
/// at start. A native dialog, where the desktop offers one, is untouched.
class QtTexts : public QTranslator
{
    Q_OBJECT

public:
    using QTranslator::QTranslator;

    [[nodiscard]] QString translate(
        const char *context, const char *sourceText, const char *disambiguation, int n) const override;
    [[nodiscard]] bool isEmpty() const override { return false; }
};
