// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "ListCoding.h"

#include <zlib.h>
#include <zstd.h>

#include <stdexcept>

namespace velmora::coding {

namespace {

// Chosen by measuring the 100,000-entry book (docs/server.md): past these,
// each page costs several times the CPU for a few per cent less.
constexpr int zstdLevel = 6;
constexpr int deflateLevel = 6;

std::shared_ptr<const std::string> zstdFrame(std::string_view text)
{
    // ZSTD_compressBound gives the worst-case size for this input, so the one-shot call cannot run
    // out of room; the string is cut to the real length afterwards.
    std::string out(ZSTD_compressBound(text.size()), '\0');
    const std::size_t n = ZSTD_compress(out.data(), out.size(), text.data(), text.size(), zstdLevel);
    // The same return value carries either the byte count or an error code, so it has to be tested
    // before it is used as a size.
    if (ZSTD_isError(n)) {
        throw std::runtime_error(std::string("zstd: ") + ZSTD_getErrorName(n));
    }
    out.resize(n);
    return std::make_shared<const std::string>(std::move(out));
}

// Raw deflate of `text`, ended by a full flush (so the next run starts on a
// byte and needs nothing of this one), or as the stream's final block.
std::shared_ptr<const std::string> deflateRun(std::string_view text, bool final)
{
    z_stream z {};
    // Negative window bits ask zlib for raw deflate with no header or checksum of its own. Runs
    // can then be joined, and gzipHeader() and gzipTrailer() supply the wrapper once for the whole
    // stream.
    if (deflateInit2(&z, deflateLevel, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        throw std::runtime_error("deflate: cannot start");
    }
    std::string out(deflateBound(&z, uLong(text.size())) + 16, '\0');
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(text.data()));
    z.avail_in = uInt(text.size());
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = uInt(out.size());
    // One call must take all the input: finishing reports Z_STREAM_END, while a completed flush
    // reports Z_OK, hence the two expected results below.
    const int result = deflate(&z, final ? Z_FINISH : Z_FULL_FLUSH);
    const std::size_t written = out.size() - z.avail_out;
    // Released before the result is checked, so the throw below leaves no zlib state behind.
    deflateEnd(&z);
    if (result != (final ? Z_STREAM_END : Z_OK) || z.avail_in != 0) {
        throw std::runtime_error("deflate: output bound too small");
    }
    out.resize(written);
    return std::make_shared<const std::string>(std::move(out));
}

std::uint32_t crcOf(std::string_view text)
{
    return std::uint32_t(crc32(0, reinterpret_cast<const Bytef *>(text.data()), uInt(text.size())));
}

// Shares the page strings by pointer, so no compressed bytes are copied. `form` selects the
// coding, and the result still lacks the list's closing bracket, which the caller adds.
std::shared_ptr<CodedList> assemble(const std::vector<const CodedPage *> &pages,
    std::shared_ptr<const std::string> CodedPage::*form)
{
    auto list = std::make_shared<CodedList>();
    list->pieces.reserve(pages.size() + 4);
    for (const CodedPage *page : pages) {
        list->pieces.push_back(page->*form);
        list->size += (page->*form)->size();
    }
    return list;
}

// ID1 ID2, deflate, no flags, no time, no extra flags, OS unknown.
const std::shared_ptr<const std::string> &gzipHeader()
{
    // The explicit length is needed because the header contains zero bytes; without it the string
    // would end after the first three.
    static const auto header = std::make_shared<const std::string>("\x1f\x8b\x08\0\0\0\0\0\0\xff", 10);
    return header;
}

// CRC-32 and ISIZE (the length modulo 2^32), little-endian.
std::shared_ptr<const std::string> gzipTrailer(std::uint32_t crc, std::uint64_t length)
{
    std::string trailer(8, '\0');
    // The lowest byte goes first: a length of 258 (0x102) is stored as 02 01 00 00.
    for (int i = 0; i < 4; ++i) {
        trailer[std::size_t(i)] = char((crc >> (8 * i)) & 0xff);
        trailer[std::size_t(4 + i)] = char((length >> (8 * i)) & 0xff);
    }
    return std::make_shared<const std::string>(std::move(trailer));
}

void add(CodedList &list, std::shared_ptr<const std::string> piece)
{
    list.size += piece->size();
    list.pieces.push_back(std::move(piece));
}

} // namespace

CodedPage compressPage(std::string_view text)
{
    // The run is not final because more pages or the closing bracket follow it. The CRC and length
    // describe the plain text, as the gzip trailer requires.
    return CodedPage { zstdFrame(text), deflateRun(text, false), crcOf(text), text.size() };
}

std::shared_ptr<const CodedList> zstdList(const std::vector<const CodedPage *> &pages)
{
    // Both endings are compressed once and shared by later lists. With pages present, the opening
    // bracket is already in the first one, so only "]" is left to add.
    static const auto empty = zstdFrame("[]");
    static const auto tail = zstdFrame("]");
    auto list = assemble(pages, &CodedPage::zstd);
    add(*list, pages.empty() ? empty : tail);
    return list;
}

std::shared_ptr<const CodedList> gzipList(const std::vector<const CodedPage *> &pages)
{
    static const auto empty = deflateRun("[]", true);
    static const auto tail = deflateRun("]", true);
    auto list = std::make_shared<CodedList>();
    add(*list, gzipHeader());
    std::uint32_t crc = 0;
    std::uint64_t length = 0;
    for (const CodedPage *page : pages) {
        add(*list, page->gzip);
        // Joins the CRCs without reading the text again. It depends on page order and on each
        // page's uncompressed length; starting from 0, the CRC of no text, the first round yields
        // that page's own CRC.
        crc = std::uint32_t(crc32_combine(crc, page->crc, z_off_t(page->length)));
        length += page->length;
    }
    const std::string_view last = pages.empty() ? "[]" : "]";
    add(*list, pages.empty() ? empty : tail);
    // The closing text counts too: pages of 10 and 20 bytes give a trailer length of 31.
    crc = std::uint32_t(crc32_combine(crc, crcOf(last), z_off_t(last.size())));
    length += last.size();
    add(*list, gzipTrailer(crc, length));
    return list;
}

std::shared_ptr<const CodedList> zstdText(std::string_view text)
{
    auto list = std::make_shared<CodedList>();
    add(*list, zstdFrame(text));
    return list;
}

std::shared_ptr<const CodedList> gzipText(std::string_view text)
{
    auto list = std::make_shared<CodedList>();
    add(*list, gzipHeader());
    // This run is the whole stream, so it is made final here and the trailer follows directly.
    add(*list, deflateRun(text, true));
    add(*list, gzipTrailer(crcOf(text), text.size()));
    return list;
}

} // namespace velmora::coding
