// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include "JsonList.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace velmora::coding {

/// One page of the list compressed on its own, in both codings. The pages'
/// zstd frames, one after another, are one zstd stream; their raw deflate
/// runs, each ended by a full flush, are one deflate stream, which the gzip
/// wrapper below closes with the CRC-32 and length of the whole text.
struct CodedPage
{
    std::shared_ptr<const std::string> zstd;
    std::shared_ptr<const std::string> gzip; // raw deflate, byte-aligned at its end
    std::uint32_t crc = 0; // CRC-32 of the text compressed
    std::size_t length = 0; // of the text compressed
};

/// Compresses `text`, a run of the list exactly as it is sent.
CodedPage compressPage(std::string_view text);

/// The list's compressed bodies from its pages' forms: `pages[0]` was made
/// from "[" and the first page without its comma. An empty list gets "[]".
std::shared_ptr<const CodedList> zstdList(const std::vector<const CodedPage *> &pages);
std::shared_ptr<const CodedList> gzipList(const std::vector<const CodedPage *> &pages);

/// A text sent once (not kept in pages) compressed whole: one zstd frame, one gzip member.
std::shared_ptr<const CodedList> zstdText(std::string_view text);
std::shared_ptr<const CodedList> gzipText(std::string_view text);

} // namespace velmora::coding
