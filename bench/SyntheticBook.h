// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArray>

/// The body of an "entries" reply holding `count` entries in the shape the
/// service sends, spread over three years (2023 to 2025), with Bengali and
/// English titles, notes on some entries and all three approval states.
/// Deterministic: the same count always gives the same bytes. With
/// `withHeads`, the same entries stand under heads of account 1 to 11, one in
/// twelve under none (a null "head").
[[nodiscard]] QByteArray syntheticEntriesReply(int count, bool withHeads = false);
