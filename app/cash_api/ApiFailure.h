// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include "Failure.h"

/// The failure of a service request (Failure's kind for the request channel).
class ApiFailure : public Failure
{
public:
    using Failure::Failure;

    [[nodiscard]] const QString &error() const noexcept { return text(); }
};
