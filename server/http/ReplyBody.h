// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include "api/ServiceRequest.h"

#include <boost/asio/buffer.hpp>
#include <boost/beast/core/error.hpp>
#include <boost/container/static_vector.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/optional.hpp>

#include <algorithm>
#include <memory>
#include <string>

namespace velmora::http {

/// A Beast body over the service's reply: one shared text, or a shared JSON
/// list sent from its pages as they are, so no reply copies its list.
struct ReplyBody
{
    struct value_type
    {
        std::shared_ptr<const std::string> text;
        std::shared_ptr<const JsonList> list;
        std::shared_ptr<const CodedList> coded; // the list compressed, sent instead
    };

    static std::uint64_t size(const value_type &value)
    {
        if (value.coded) {
            return value.coded->size;
        }
        return value.list ? value.list->size : value.text ? value.text->size() : 0;
    }

    class writer
    {
    public:
        // Up to three pieces at a time: "[" before the first page, a page,
        // "]" after the last. Never an empty one: the TLS stream joins small
        // pieces up to 16 KiB from the first, and an empty first piece before
        // a larger page would make it write nothing, again and again.
        using const_buffers_type = boost::container::static_vector<boost::asio::const_buffer, 3>;

        template<bool isRequest, class Fields>
        writer(const boost::beast::http::header<isRequest, Fields> &, const value_type &value)
            : m_value(value)
        {
        }

        void init(boost::beast::error_code &error) { error = {}; }

        boost::optional<std::pair<const_buffers_type, bool>> get(boost::beast::error_code &error)
        {
            using boost::asio::const_buffer;
            error = {};
            if (m_value.coded) {
                // The compressed pieces, three at a time, as they are.
                const auto &pieces = m_value.coded->pieces;
                if (m_next >= pieces.size()) {
                    return boost::none;
                }
                const_buffers_type out;
                for (; out.size() < out.capacity() && m_next < pieces.size(); ++m_next) {
                    if (!pieces[m_next]->empty()) {
                        out.emplace_back(pieces[m_next]->data(), pieces[m_next]->size());
                    }
                }
                return { { out, m_next < pieces.size() } };
            }
            if (!m_value.list) {
                if (m_next > 0 || !m_value.text || m_value.text->empty()) {
                    return boost::none;
                }
                m_next = 1;
                return { { { const_buffer(m_value.text->data(), m_value.text->size()) }, false } };
            }
            const auto &pages = m_value.list->pages;
            if (m_next >= std::max<std::size_t>(pages.size(), 1)) {
                return boost::none;
            }
            const_buffers_type pieces;
            if (m_next == 0) {
                pieces.emplace_back("[", 1);
            }
            if (!pages.empty()) {
                // Every page begins with its first member's comma; the
                // array's first member has none.
                const std::string &page = *pages[m_next];
                const std::size_t skip = m_next == 0 ? 1 : 0;
                if (page.size() > skip) {
                    pieces.emplace_back(page.data() + skip, page.size() - skip);
                }
            }
            ++m_next;
            const bool more = m_next < pages.size();
            if (!more) {
                pieces.emplace_back("]", 1);
            }
            return { { pieces, more } };
        }

    private:
        const value_type &m_value;
        std::size_t m_next = 0; // the page to send next (or 1 once the text is sent)
    };
};

} // namespace velmora::http
