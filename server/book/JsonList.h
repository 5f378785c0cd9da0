// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace velmora {

/// A compressed form of a JSON list: pieces sent one after another as they
/// are, most of them shared with the versions of the list before.
struct CodedList
{
    std::vector<std::shared_ptr<const std::string>> pieces;
    std::size_t size = 0; // of all pieces together
};

/// A JSON array kept in pages: "[" + the pages + "]", where every page holds
/// a run of members as ",member,member..." (the first page is sent without
/// its leading comma). Pages never change once made: a new version of the
/// array shares every page it did not change with the versions before, so
/// replies still being sent hold little of their own, and a reply is written
/// from the pages themselves, never copied into one string.
struct JsonList
{
    std::vector<std::shared_ptr<const std::string>> pages; // none empty
    std::size_t size = 2; // of the whole array text
    /// Names this version of the list among every one this process made
    /// (an entity tag's text, without quotes); empty when not kept.
    std::string version;
    /// The book's change marker this version stands for.
    std::int64_t generation = -1;
    /// The oldest generation whose changes can bring a list to this one: the
    /// last time the whole list was read because rows had gone behind the
    /// service's back (or this process's first read).
    std::int64_t changesFrom = 0;
    /// Members of the array.
    std::size_t members = 0;
    /// The same text compressed, when kept.
    std::shared_ptr<const CodedList> zstd;
    std::shared_ptr<const CodedList> gzip;
};

} // namespace velmora
