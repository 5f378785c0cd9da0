// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

/// A failure the user is told about. It carries one Bengali text, and that
/// text alone is its text form: every screen shows exactly `text()`. The
/// client's own texts are in one table, textOf(); a service refusal carries the
/// service's text unchanged.
class Failure : public std::exception
{
public:
    enum class Reason {
        Connection, ///< no usable reply: no connection, TLS failure, connection lost, time-out, client shut
        UnreadableReply, ///< the body is not valid UTF-8 or not JSON, whatever the status
        RequestFailed, ///< a non-2xx reply without a text member "error", or a failure of no known kind
        SignInFailed, ///< a sign-in reply without a non-empty text "token"
        MalformedRecord, ///< a record breaks the types the client reads
        WrongShape, ///< a 2xx reply of the wrong shape
        SumOverflow, ///< a sum of amounts leaves the 64-bit range
    };

    /// The client's own failure texts, in one table.
    [[nodiscard]] static QString textOf(Reason reason);
    /// The text a screen shows for whatever an action failed with: a Failure's
    /// text, any other exception's message, a thrown text itself; otherwise the
    /// request-failed text.
    [[nodiscard]] static QString textOf(std::exception_ptr failure);
    /// The text a request's failure shows: a Failure's own text (the service's
    /// refusal, a record the client cannot read), the request-failed text for
    /// anything else.
    [[nodiscard]] static QString requestTextOf(std::exception_ptr failure);

    explicit Failure(QString text);
    explicit Failure(Reason reason);

    [[nodiscard]] const QString &text() const noexcept { return m_text; }
    /// The same text in UTF-8.
    [[nodiscard]] const char *what() const noexcept override;

private:
    QString m_text;
    QByteArray m_utf8;
};
