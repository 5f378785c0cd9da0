// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>
#include <QValidator>
#include <QtQml/qqmlregistration.h>

/// The length limit of a text field, counted in code points as the service
/// counts it (Protocol::characterCount). Typing stops at the limit, but a text
/// set from a record is never cut: one already longer stays whole, and may be
/// shortened but not lengthened. A single-line field uses it as its validator;
/// a multi-line field asks refuses() after each change.
class TextLimit : public QValidator
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int maximum READ maximum WRITE setMaximum NOTIFY maximumChanged)

public:
    explicit TextLimit(QObject *parent = nullptr);

    [[nodiscard]] int maximum() const { return m_maximum; }
    void setMaximum(int maximum);

    /// The length the counter shows and the limit applies to.
    Q_INVOKABLE [[nodiscard]] static int count(const QString &text);
    /// Whether an edit from `before` to `after` goes past the limit: the new
    /// text is over it and longer than the old one.
    Q_INVOKABLE [[nodiscard]] bool refuses(const QString &before, const QString &after) const;

    State validate(QString &input, int &position) const override;

Q_SIGNALS:
    void maximumChanged();

private:
    int m_maximum = 0;
};
