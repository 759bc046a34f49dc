#pragma once

// Little-endian output for records: values are appended one by one, never by copying structures.

#include <cstdint>
#include <cstring>
#include <vector>

namespace gdi::detail {

class ByteWriter {
public:
    std::size_t size() const { return m_bytes.size(); }
    const std::vector<std::uint8_t> &bytes() const { return m_bytes; }
    std::vector<std::uint8_t> &bytes() { return m_bytes; }

    void u8(std::uint8_t v) { m_bytes.push_back(v); }
    void u16(std::uint16_t v)
    {
        const std::uint8_t b[2] = {std::uint8_t(v), std::uint8_t(v >> 8)};
        raw(b, sizeof b);
    }
    void u32(std::uint32_t v)
    {
        const std::uint8_t b[4] = {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), std::uint8_t(v >> 24)};
        raw(b, sizeof b);
    }
    void i32(std::int32_t v) { u32(std::uint32_t(v)); }
    void f32(float f)
    {
        std::uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        u32(bits);
    }
    void raw(const void *data, std::size_t n)
    {
        const auto *p = static_cast<const std::uint8_t *>(data);
        m_bytes.insert(m_bytes.end(), p, p + n);
    }
    void zeros(std::size_t n) { m_bytes.insert(m_bytes.end(), n, 0); }
    // Records are 32-bit aligned ([MS-EMF] 2.3: Size MUST be a multiple of 4).
    void align4() { zeros((4 - m_bytes.size() % 4) % 4); }
    void patchU32(std::size_t at, std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            m_bytes[at + i] = std::uint8_t(v >> (8 * i));
    }

private:
    std::vector<std::uint8_t> m_bytes;
};

} // namespace gdi::detail
