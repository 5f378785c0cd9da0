// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include "EntryList.h"
#include "Json.h"

#include <QByteArray>
#include <QByteArrayView>

/// How a reply body becomes a JSON value: strict UTF-8, then JSON. Large bodies
/// (the whole book) are parsed by a SIMD parser straight into the record type.
namespace ReplyDecoding {

/// The decoded body. Throws ApiFailure with the unreadable-reply text when the
/// body is not valid UTF-8 or not one JSON document (an empty body included).
[[nodiscard]] Json decode(QByteArrayView body);

/// The elements of a decoded "entries" or "users" reply, in order. Throws
/// RecordError with the wrong-shape text unless it is an array of objects.
[[nodiscard]] RecordList recordList(Json &&reply);

/// decode() then recordList(): what CashApi::entries() does with a 2xx body.
[[nodiscard]] RecordList decodeRecordList(QByteArrayView body);

/// An "entries" reply straight into the compact entry list: the same failures
/// as decodeRecordList(), and entries that read exactly as its records do.
[[nodiscard]] EntryList decodeEntryList(QByteArrayView body);
/// The same, parsing the body in its own buffer (padded where it has room) rather than in a copy.
[[nodiscard]] EntryList decodeEntryList(QByteArray &&body);

} // namespace ReplyDecoding
