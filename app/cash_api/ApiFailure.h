// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include "Failure.h"

/// The failure of a service request (Failure's kind for the request channel).
class ApiFailure : public Failure
{
public:
    using Failure::Failure;
    /// A refusal the service replied with, and its status.
    ApiFailure(QString text, int status)
        : Failure(std::move(text))
        , m_status(status)
    {
    }

    [[nodiscard]] const QString &error() const noexcept { return text(); }
    /// The reply's status for a refusal of the service; 0 when no reply came
    /// (or it could not be read).
    [[nodiscard]] int status() const noexcept { return m_status; }

private:
    int m_status = 0;
};
