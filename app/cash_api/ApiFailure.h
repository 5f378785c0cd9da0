#pragma once

#include <QString>

#include <exception>

/// The failure of a service request. It carries one Bengali text for the user,
/// and that text alone is its text form: every screen shows exactly `error()`.
class ApiFailure : public std::exception
{
public:
    explicit ApiFailure(QString error);

    [[nodiscard]] const QString &error() const noexcept { return m_error; }
    /// The same text in UTF-8.
    [[nodiscard]] const char *what() const noexcept override;

private:
    QString m_error;
    QByteArray m_utf8;
};
