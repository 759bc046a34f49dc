#pragma once

#include <QByteArray>

#include <cstdint>
#include <cstring>

namespace pelrep {

/// A bounded little-endian cursor over bytes. Every read checks the bytes left; a read past the
/// end returns 0 (or empty) and marks the reader failed, so a parser can read a whole record and
/// test ok() once.
class ByteReader {
public:
    explicit ByteReader(const QByteArray &bytes) : m_bytes(bytes) {}

    bool ok() const { return m_ok; }
    qsizetype offset() const { return m_offset; }
    qsizetype remaining() const { return m_bytes.size() - m_offset; }

    std::uint16_t u16le() { return static_cast<std::uint16_t>(unsignedLe(2)); }
    std::int16_t i16le() { return static_cast<std::int16_t>(unsignedLe(2)); }
    std::int32_t i32le() { return static_cast<std::int32_t>(unsignedLe(4)); }
    float f32le()
    {
        const std::uint32_t bits = static_cast<std::uint32_t>(unsignedLe(4));
        float v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    QByteArray take(qsizetype n)
    {
        if (!m_ok || n < 0 || n > remaining()) {
            m_ok = false;
            return {};
        }
        QByteArray out = m_bytes.mid(m_offset, n);
        m_offset += n;
        return out;
    }
    void skip(qsizetype n) { take(n); }

private:
    std::uint64_t unsignedLe(int width)
    {
        if (!m_ok || remaining() < width) {
            m_ok = false;
            return 0;
        }
        std::uint64_t v = 0;
        for (int i = width - 1; i >= 0; --i)
            v = (v << 8) | static_cast<unsigned char>(m_bytes[m_offset + i]);
        m_offset += width;
        return v;
    }

    const QByteArray &m_bytes;
    qsizetype m_offset = 0;
    bool m_ok = true;
};

/// The writing twin of ByteReader: appends little-endian values.
class ByteWriter {
public:
    void u16le(std::uint16_t v) { unsignedLe(v, 2); }
    void i16le(std::int16_t v) { unsignedLe(static_cast<std::uint16_t>(v), 2); }
    void i32le(std::int32_t v) { unsignedLe(static_cast<std::uint32_t>(v), 4); }
    void f32le(float v)
    {
        std::uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        unsignedLe(bits, 4);
    }
    void bytes(const QByteArray &b) { m_out.append(b); }
    void zeros(int n) { m_out.append(n, '\0'); }
    const QByteArray &data() const { return m_out; }

private:
    void unsignedLe(std::uint64_t v, int width)
    {
        for (int i = 0; i < width; ++i)
            m_out.append(static_cast<char>((v >> (8 * i)) & 0xFF));
    }
    QByteArray m_out;
};

} // namespace pelrep
