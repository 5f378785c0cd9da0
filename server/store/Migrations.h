// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

#include <vector>

namespace velmora::migrations {

/// The schema version this service writes.
int latest();

/// The statement that makes a book's entry history the first events of its
/// trail, in the order the changes were made (for a book kept before the trail).
QString historyIntoTrail();

/// The statements that bring a book from `version` to `version + 1`, in order.
std::vector<QString> step(int version, bool sqlite);

/// The first schema version that has table `name` (latest() + 1 when none has).
int firstVersionWith(const char *name);

} // namespace velmora::migrations
