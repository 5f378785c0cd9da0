// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include <nlohmann/json.hpp>

#include <QList>

/// Every JSON value of the wire: objects keep their members in insertion order,
/// dump() is compact, numbers compare by value and invalid UTF-8 fails to parse.
using Json = nlohmann::ordered_json;

/// One record of the service (an entry, an account, the signed-in user), kept
/// exactly as decoded: a JSON object read by key.
using Record = Json;

/// A list of records as the service sent it. Implicitly shared: the home
/// controller replaces a list, never changes it, so copies stay cheap.
using RecordList = QList<Record>;
