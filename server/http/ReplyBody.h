// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include "api/ServiceRequest.h"

#include <boost/asio/buffer.hpp>
#include <boost/beast/core/error.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/optional.hpp>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>

namespace velmora::http {

/// A Beast body over the service's reply: one shared text, or a shared JSON
/// list sent as "[" + items joined by "," + "]" through one small buffer, so
/// a large list is never copied whole.
struct ReplyBody
{
    struct value_type
    {
        std::shared_ptr<const std::string> text;
        std::shared_ptr<const JsonList> list;
    };

    static std::uint64_t size(const value_type &value)
    {
        return value.list ? value.list->size : value.text ? value.text->size() : 0;
    }

    class writer
    {
    public:
        using const_buffers_type = boost::asio::const_buffer;

        template<bool isRequest, class Fields>
        writer(const boost::beast::http::header<isRequest, Fields> &, const value_type &value)
            : m_value(value)
        {
        }

        void init(boost::beast::error_code &error) { error = {}; }

        boost::optional<std::pair<const_buffers_type, bool>> get(boost::beast::error_code &error)
        {
            error = {};
            if (!m_value.list) {
                if (m_sent || !m_value.text || m_value.text->empty()) {
                    return boost::none;
                }
                m_sent = true;
                return { { const_buffers_type(m_value.text->data(), m_value.text->size()), false } };
            }
            const auto &items = m_value.list->items;
            const std::size_t pieces = items.empty() ? 2 : 2 * items.size() + 1;
            m_buffer.clear();
            while (m_buffer.size() < bufferSize && m_piece < pieces) {
                std::string_view text;
                if (m_piece == 0) {
                    text = "[";
                } else if (m_piece == pieces - 1) {
                    text = "]";
                } else if (m_piece % 2 == 1) {
                    text = *items[(m_piece - 1) / 2];
                } else {
                    text = ",";
                }
                const std::size_t take = std::min(text.size() - m_within, bufferSize - m_buffer.size());
                m_buffer.append(text.substr(m_within, take));
                m_within += take;
                if (m_within == text.size()) {
                    ++m_piece;
                    m_within = 0;
                }
            }
            if (m_buffer.empty()) {
                return boost::none;
            }
            return { { const_buffers_type(m_buffer.data(), m_buffer.size()), m_piece < pieces } };
        }

    private:
        static constexpr std::size_t bufferSize = 64 * 1024;
        const value_type &m_value;
        bool m_sent = false;
        std::size_t m_piece = 0; // "[", item 0, ",", item 1, ..., "]"
        std::size_t m_within = 0; // bytes of that piece already taken
        std::string m_buffer;
    };
};

} // namespace velmora::http
