// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include "EntryList.h"
#include "Json.h"

#include <QByteArray>
#include <QByteArrayView>

class EntryListBuilder;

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
/// Records are read one by one (EntryListDecoder), never as a whole document.
[[nodiscard]] EntryList decodeEntryList(QByteArrayView body);
/// The same; the body is released when the list is made.
[[nodiscard]] EntryList decodeEntryList(QByteArray &&body);

/// The same through the SIMD parser's document of the whole body, for
/// bodies that are not a JSON array.
[[nodiscard]] EntryList decodeWholeEntryList(QByteArrayView body);

/// One element of an "entries" reply's array, decoded on its own as decoding
/// the whole reply decodes it, and added to `builder` (when given) if it is
/// an object. False for valid JSON that is not an object; throws ApiFailure
/// with the unreadable-reply text for anything else. Sets `lenient` when only
/// nlohmann's parser reads it (integers beyond 64 bits, deep nesting).
bool addElement(EntryListBuilder *builder, QByteArrayView element, bool &lenient);

} // namespace ReplyDecoding
