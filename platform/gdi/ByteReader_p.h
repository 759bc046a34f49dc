#pragma once

// A bounded little-endian cursor over bytes that are not ours to trust. Every read is checked; a read
// past the end yields 0 and marks the reader failed, so callers test failed() once after a group.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace gdi::detail {

class ByteReader {
public:
    ByteReader() = default;
    ByteReader(const std::uint8_t *data, std::size_t size) : m_data(data), m_size(size) {}

    std::size_t offset() const { return m_pos; }
    std::size_t size() const { return m_size; }
    std::size_t remaining() const { return m_size - m_pos; }
    bool failed() const { return m_failed; }
    const std::uint8_t *data() const { return m_data; }

    void seek(std::size_t pos)
    {
        if (pos > m_size) {
            m_failed = true;
            m_pos = m_size;
        } else {
            m_pos = pos;
        }
    }
    void skip(std::size_t n) { seek(n > remaining() ? m_size + 1 : m_pos + n); }

    std::uint8_t u8() { return std::uint8_t(read(1)); }
    std::uint16_t u16le() { return std::uint16_t(read(2)); }
    std::uint32_t u32le() { return std::uint32_t(read(4)); }
    std::int32_t i32le() { return std::int32_t(read(4)); }
    float f32le()
    {
        const std::uint32_t bits = u32le();
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }

    // A reader over the next n bytes, which this one then skips; a failed reader when fewer remain.
    ByteReader take(std::size_t n)
    {
        if (n > remaining()) {
            m_failed = true;
            ByteReader bad;
            bad.m_failed = true;
            return bad;
        }
        ByteReader sub(m_data + m_pos, n);
        m_pos += n;
        return sub;
    }

private:
    std::uint64_t read(std::size_t n)
    {
        if (n > remaining()) {
            m_failed = true;
            m_pos = m_size;
            return 0;
        }
        std::uint64_t v = 0;
        for (std::size_t i = 0; i < n; ++i)
            v |= std::uint64_t(m_data[m_pos + i]) << (8 * i);
        m_pos += n;
        return v;
    }

    const std::uint8_t *m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_pos = 0;
    bool m_failed = false;
};

// a + b * c <= limit, without overflow, for the sizes and counts found in records.
inline bool fitsWithin(std::uint64_t a, std::uint64_t b, std::uint64_t c, std::uint64_t limit)
{
    if (c != 0 && b > (UINT64_MAX - a) / c)
        return false;
    return a + b * c <= limit;
}

} // namespace gdi::detail
