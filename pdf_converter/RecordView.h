#pragma once

#include "platform/gdi/EmfRecords.h"

#include <cstdint>
#include <cstring>
#include <span>

namespace pdfconv {

/// Bounded little-endian reads of one metafile record ([MS-EMF] 2.3): every field is read at its
/// offset from the record's start and only when it lies wholly inside the record's nSize bytes.
/// A read outside gives 0 and marks the view bad, so a handler reads all its fields and then asks
/// ok() once. Offsets inside the record (strings, bitmaps) are checked the same way, in 64-bit
/// arithmetic. The record itself stays the enumeration's.
class RecordView {
public:
    explicit RecordView(const gdi::ENHMETARECORD *record)
        : m_bytes(reinterpret_cast<const std::uint8_t *>(record))
        , m_size(record ? record->nSize : 0)
    {
    }

    std::uint32_t type() const { return m_size >= 4 ? u32(0) : 0; }
    std::uint32_t size() const { return m_size; }
    bool ok() const { return !m_bad; }

    std::uint32_t u32(std::uint32_t offset) const
    {
        std::uint32_t value = 0;
        if (fits(offset, 4))
            std::memcpy(&value, m_bytes + offset, 4); // records are little-endian, as is the host
        return value;
    }
    std::int32_t i32(std::uint32_t offset) const { return static_cast<std::int32_t>(u32(offset)); }
    float f32(std::uint32_t offset) const
    {
        float value = 0;
        if (fits(offset, 4))
            std::memcpy(&value, m_bytes + offset, 4);
        return value;
    }
    /// `count` bytes from `offset`, or an empty span (and a bad view) when they leave the record.
    std::span<const std::uint8_t> bytes(std::uint64_t offset, std::uint64_t count) const
    {
        if (!fits(offset, count))
            return {};
        return {m_bytes + offset, static_cast<std::size_t>(count)};
    }
    /// Copies a structure of plain fields that starts at `offset`.
    template <typename T> T read(std::uint32_t offset) const
    {
        T value{};
        if (fits(offset, sizeof(T)))
            std::memcpy(&value, m_bytes + offset, sizeof(T));
        return value;
    }

private:
    bool fits(std::uint64_t offset, std::uint64_t count) const
    {
        if (offset > m_size || count > m_size - offset) {
            m_bad = true;
            return false;
        }
        return true;
    }

    const std::uint8_t *m_bytes;
    std::uint32_t m_size;
    mutable bool m_bad = false;
};

} // namespace pdfconv
