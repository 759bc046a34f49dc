#pragma once

// Little-endian output for records: values are appended one by one, never by copying structures.
//
// Records are written a few bytes at a time, a hundred thousand times a report, so each append is a
// bounds check, a store and an addition in the recording function itself: the appenders are always
// inlined, even when the library is compiled as one unit large enough for the compiler's limit on
// inlining growth, and only the rare growth of the buffer is a call. The buffer is a vector kept at
// its full length (its size is our capacity), written up to m_size.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace gdi::detail {

class ByteWriter {
public:
    std::size_t size() const { return m_size; }
    const std::uint8_t *data() const { return m_buffer.data(); }
    // Room for n bytes in all, so that writing up to there allocates nothing more.
    void reserve(std::size_t n)
    {
        if (n > m_buffer.size())
            m_buffer.resize(n);
    }
    // The bytes written, handed over; the writer is empty afterwards.
    std::vector<std::uint8_t> take()
    {
        m_buffer.resize(m_size);
        m_size = 0;
        return std::move(m_buffer);
    }

    [[gnu::always_inline]] void u8(std::uint8_t v) { *extend(1) = v; }
    [[gnu::always_inline]] void u16(std::uint16_t v)
    {
        const std::uint8_t b[2] = {std::uint8_t(v), std::uint8_t(v >> 8)};
        std::memcpy(extend(sizeof b), b, sizeof b);
    }
    [[gnu::always_inline]] void u32(std::uint32_t v)
    {
        const std::uint8_t b[4] = {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), std::uint8_t(v >> 24)};
        std::memcpy(extend(sizeof b), b, sizeof b);
    }
    [[gnu::always_inline]] void i32(std::int32_t v) { u32(std::uint32_t(v)); }
    [[gnu::always_inline]] void f32(float f)
    {
        std::uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        u32(bits);
    }
    void raw(const void *data, std::size_t n)
    {
        if (n > 0) // memcpy wants a valid pointer even for nothing, and an empty vector's data() may be null
            std::memcpy(extend(n), data, n);
    }
    void zeros(std::size_t n)
    {
        if (n > 0)
            std::memset(extend(n), 0, n);
    }
    // Records are 32-bit aligned ([MS-EMF] 2.3: Size MUST be a multiple of 4).
    void align4() { zeros((4 - m_size % 4) % 4); }
    void patchU32(std::size_t at, std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            m_buffer[at + i] = std::uint8_t(v >> (8 * i));
    }

private:
    // Where the next n bytes go, counted as written.
    [[gnu::always_inline]] std::uint8_t *extend(std::size_t n)
    {
        if (m_buffer.size() - m_size < n) [[unlikely]]
            grow(n);
        std::uint8_t *at = m_buffer.data() + m_size;
        m_size += n;
        return at;
    }
    [[gnu::noinline]] void grow(std::size_t n) { m_buffer.resize(std::max({m_size + n, 2 * m_buffer.size(), std::size_t(256)})); }

    std::vector<std::uint8_t> m_buffer; // all of it allocated, the first m_size bytes written
    std::size_t m_size = 0;
};

} // namespace gdi::detail
