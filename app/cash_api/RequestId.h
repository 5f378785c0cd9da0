// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

/// A random version-4 UUID in canonical lower-case form, from a secure source:
/// the "request_id" that lets the service make a new entry only once, however
/// often its request is sent.
namespace RequestId {

[[nodiscard]] QString generate();

} // namespace RequestId
