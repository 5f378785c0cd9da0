// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include "EntryList.h"

#include <QByteArrayView>

/// The entry list brought up to date from the one held and a delta body (a
/// reply marked "Velmora-Delta": the records changed since, in the list's
/// order, and the ids deleted since).
namespace ListDelta {

/// `held` without the entries the delta changed or deleted, and with its
/// changed records, in the list's order (day, then id): the list a full
/// fetch decodes to, byte for byte. Entries of `held` are copied as they are;
/// the changed records are decoded as a full reply's elements are. Throws
/// ApiFailure with the unreadable-reply text when the body is not a delta
/// (not an object, "changed" not an array of records with an integer "id"
/// and a day text "day", "deleted" not an array of integers, an id named
/// twice) or `held` has an entry it cannot place.
[[nodiscard]] EntryList apply(const EntryList &held, QByteArrayView body);

} // namespace ListDelta
