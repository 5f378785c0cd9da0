// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace velmora {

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
};

} // namespace velmora
