// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

#include <vector>

namespace velmora::migrations {

/// The schema version this service writes.
int latest();

/// The statements that bring a book from `version` to `version + 1`, in order.
std::vector<QString> step(int version, bool sqlite);

} // namespace velmora::migrations
