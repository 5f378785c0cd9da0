// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include "api/ServiceRequest.h"

#include <boost/asio/buffer.hpp>
#include <boost/beast/core/error.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/optional.hpp>

#include <algorithm>
#include <array>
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
        // "]" after the last.
        using const_buffers_type = std::array<boost::asio::const_buffer, 3>;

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
                for (std::size_t i = 0; i < out.size() && m_next < pieces.size(); ++i, ++m_next) {
                    out[i] = const_buffer(pieces[m_next]->data(), pieces[m_next]->size());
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
                pieces[0] = const_buffer("[", 1);
            }
            if (!pages.empty()) {
                // Every page begins with its first member's comma; the
                // array's first member has none.
                const std::string &page = *pages[m_next];
                const std::size_t skip = m_next == 0 ? 1 : 0;
                pieces[1] = const_buffer(page.data() + skip, page.size() - skip);
            }
            ++m_next;
            const bool more = m_next < pages.size();
            if (!more) {
                pieces[2] = const_buffer("]", 1);
            }
            return { { pieces, more } };
        }

    private:
        const value_type &m_value;
        std::size_t m_next = 0; // the page to send next (or 1 once the text is sent)
    };
};

} // namespace velmora::http
