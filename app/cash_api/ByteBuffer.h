// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>
#include <utility>

/// A growable run of bytes on malloc and realloc, for the entry list's texts.
/// Unlike std::string it grows and shrinks with realloc, which moves a large
/// block by remapping its pages rather than copying them, and trims one in
/// place: the list's tens of megabytes are written once, never copied.
class ByteBuffer
{
public:
    ByteBuffer() = default;
    ByteBuffer(const ByteBuffer &other) { append(other.view()); }
    ByteBuffer(ByteBuffer &&other) noexcept
        : m_data(std::exchange(other.m_data, nullptr))
        , m_size(std::exchange(other.m_size, 0))
        , m_capacity(std::exchange(other.m_capacity, 0))
    {
    }
    ByteBuffer &operator=(ByteBuffer other) noexcept
    {
        std::swap(m_data, other.m_data);
        std::swap(m_size, other.m_size);
        std::swap(m_capacity, other.m_capacity);
        return *this;
    }
    ~ByteBuffer() { std::free(m_data); }

    [[nodiscard]] const char *data() const { return m_data; }
    [[nodiscard]] std::size_t size() const { return m_size; }
    [[nodiscard]] std::size_t capacity() const { return m_capacity; }
    [[nodiscard]] bool empty() const { return m_size == 0; }
    [[nodiscard]] std::string_view view() const { return { m_data, m_size }; }
    [[nodiscard]] char operator[](std::size_t index) const { return m_data[index]; }

    void reserve(std::size_t capacity)
    {
        if (capacity > m_capacity) {
            reallocate(capacity);
        }
    }
    void append(const char *bytes, std::size_t count)
    {
        if (count > m_capacity - m_size) {
            grow(count);
        }
        if (count != 0) {
            std::memcpy(m_data + m_size, bytes, count);
            m_size += count;
        }
    }
    void append(std::string_view bytes) { append(bytes.data(), bytes.size()); }
    void push_back(char byte)
    {
        if (m_size == m_capacity) {
            grow(1);
        }
        m_data[m_size++] = byte;
    }
    /// Drops the bytes from `size` on.
    void truncate(std::size_t size)
    {
        if (size < m_size) {
            m_size = size;
        }
    }
    void shrinkToFit()
    {
        if (m_size == 0) {
            std::free(std::exchange(m_data, nullptr));
            m_capacity = 0;
        } else if (m_size < m_capacity) {
            reallocate(m_size);
        }
    }

private:
    void grow(std::size_t count)
    {
        const std::size_t needed = m_size + count;
        reallocate(needed > m_capacity * 2 ? needed : m_capacity * 2);
    }
    void reallocate(std::size_t capacity)
    {
        void *data = std::realloc(m_data, capacity);
        if (data == nullptr) {
            throw std::bad_alloc();
        }
        m_data = static_cast<char *>(data);
        m_capacity = capacity;
    }

    char *m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
};
