/*
 * Builds enhanced metafile bytes by hand for tests. Each record method appends little-endian words
 * to a record buffer and counts the record. bytes then prepends a 108-byte header sized from the
 * page in millimetres, appends an EOF record, and patches the header's byte and record counts.
 * Because the methods return the builder, calls can be chained in drawing order, and the resulting
 * bytes can be used any number of times.
 */
#include "EmfBuilder.h"

#include <cstring>

namespace pdfconv::test {

namespace {

// Appends the least significant byte first, so 0x464D4520 is written as 20 45 4D 46.
void put32(std::vector<std::uint8_t> &out, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// Overwrites four bytes that already exist at `at`; it never grows the buffer.
void set32(std::vector<std::uint8_t> &out, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Written into the header as nHandles, so indexes 1..15 are usable object slots.
constexpr std::uint32_t HandleCount = 16;

} // namespace

EmfBuilder::EmfBuilder(int widthMm, int heightMm)
    : m_widthMm(widthMm)
    , m_heightMm(heightMm)
{
}

// The size counts the 8-byte type and size words, so a two-word body gives a 16-byte record.
EmfBuilder &EmfBuilder::words(std::uint32_t type, const std::vector<std::uint32_t> &body)
{
    put32(m_records, type);
    put32(m_records, static_cast<std::uint32_t>(8 + 4 * body.size()));
    for (const std::uint32_t word : body)
        put32(m_records, word);
    ++m_count;
    return *this;
}

EmfBuilder &EmfBuilder::record(std::uint32_t type, std::initializer_list<std::int64_t> params)
{
    // Narrowing to 32 bits keeps the two's complement bits, so -1 is written as 0xFFFFFFFF.
    std::vector<std::uint32_t> body;
    for (const std::int64_t p : params)
        body.push_back(static_cast<std::uint32_t>(p));
    return words(type, body);
}

EmfBuilder &EmfBuilder::pen(std::uint32_t index, std::uint32_t style, std::int32_t width, std::uint32_t colour)
{
    // The pen width is given as a point whose y is 0, followed by the colour.
    return words(38, {index, style, static_cast<std::uint32_t>(width), 0, colour});
}

EmfBuilder &EmfBuilder::brush(std::uint32_t index, std::uint32_t style, std::uint32_t colour, std::uint32_t hatch)
{
    return words(39, {index, style, colour, hatch});
}

EmfBuilder &EmfBuilder::extPen(std::uint32_t index, std::uint32_t penStyle, std::uint32_t width,
    std::uint32_t brushStyle, std::uint32_t colour)
{
    // ihPen, offBmi, cbBmi, offBits, cbBits, then the LogPenEx without style entries.
    return words(95, {index, 0, 0, 0, 0, penStyle, width, brushStyle, colour, 0, 0});
}

EmfBuilder &EmfBuilder::font(std::uint32_t index, const Font &font)
{
    // The height and width come first, with width 0. Escapement is used for the orientation too,
    // and the weight is 400.
    std::vector<std::uint32_t> body{index, static_cast<std::uint32_t>(font.height), 0,
        static_cast<std::uint32_t>(font.escapement), static_cast<std::uint32_t>(font.escapement), 400};
    // lfItalic, lfUnderline, lfStrikeOut, lfCharSet; then the precisions, quality, pitch.
    body.push_back((font.underline ? 1u << 8 : 0u) | (font.strikeOut ? 1u << 16 : 0u));
    body.push_back(0);
    std::u16string face = font.face;
    // The face name is always 32 UTF-16 units, padded with zeros and truncated if longer, packed
    // two per word into 16 words.
    face.resize(32, u'\0');
    for (std::size_t i = 0; i < 32; i += 2)
        body.push_back(static_cast<std::uint32_t>(face[i]) | (static_cast<std::uint32_t>(face[i + 1]) << 16));
    return words(82, body);
}

EmfBuilder &EmfBuilder::select(std::uint32_t index)
{
    return words(37, {index});
}

EmfBuilder &EmfBuilder::selectStock(std::uint32_t number)
{
    // The high bit marks a stock object number rather than a handle table index.
    return words(37, {0x80000000u | number});
}

EmfBuilder &EmfBuilder::rectangle(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom)
{
    return record(43, {left, top, right, bottom});
}

EmfBuilder &EmfBuilder::moveTo(std::int32_t x, std::int32_t y)
{
    return record(27, {x, y});
}

EmfBuilder &EmfBuilder::lineTo(std::int32_t x, std::int32_t y)
{
    return record(54, {x, y});
}

EmfBuilder &EmfBuilder::bezierTo(std::initializer_list<std::int16_t> xy)
{
    // Four zero bound words come first. The count is the number of whole pairs, so an odd trailing
    // value is ignored both here and in the loop.
    std::vector<std::uint32_t> body{0, 0, 0, 0, static_cast<std::uint32_t>(xy.size() / 2)};
    for (auto it = xy.begin(); it + 1 < xy.end(); it += 2) {
        const auto x = static_cast<std::uint16_t>(*it), y = static_cast<std::uint16_t>(*(it + 1));
        // Each point packs a 16-bit x in the low half and y in the high half; negative values keep
        // their bit pattern.
        body.push_back(x | (static_cast<std::uint32_t>(y) << 16));
    }
    return words(88, body);
}

EmfBuilder &EmfBuilder::paintPath(std::uint32_t type)
{
    // Whichever type is passed gets an all-zero bounds rectangle as its body.
    return words(type, {0, 0, 0, 0});
}

EmfBuilder &EmfBuilder::text(std::int32_t x, std::int32_t y, const std::u16string &text, std::uint32_t options,
    std::initializer_list<std::int32_t> rect, const std::vector<std::int32_t> &dx)
{
    // rclBounds, iGraphicsMode 1, scales 0, then the EmrText: reference, nChars, offString,
    // options, rectangle, offDx; the string (padded to 4 bytes) and the spacing array follow.
    const std::uint32_t stringBytes = static_cast<std::uint32_t>((text.size() * 2 + 3) / 4 * 4);
    // 8 header bytes plus 68 body bytes come before the string: bounds 16, mode 4, scales 8,
    // reference 8, count, offset and options 12, rectangle 16, offDx 4. This holds only when rect
    // has four values.
    const std::uint32_t offString = 76;
    // An empty spacing array is marked by offset 0 and adds no words.
    const std::uint32_t offDx = dx.empty() ? 0 : offString + stringBytes;
    std::vector<std::uint32_t> body{0, 0, 0, 0, 1, 0, 0, static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y),
        static_cast<std::uint32_t>(text.size()), offString, options};
    for (const std::int32_t v : rect)
        body.push_back(static_cast<std::uint32_t>(v));
    body.push_back(offDx);
    std::u16string padded = text;
    padded.resize(stringBytes / 2, u'\0');
    for (std::size_t i = 0; i < padded.size(); i += 2)
        body.push_back(static_cast<std::uint32_t>(padded[i]) | (static_cast<std::uint32_t>(padded[i + 1]) << 16));
    for (const std::int32_t v : dx)
        body.push_back(static_cast<std::uint32_t>(v));
    return words(84, body);
}

std::vector<std::uint8_t> EmfBuilder::bytes(int recordCountError) const
{
    // The frame is in hundredths of a millimetre and inclusive, so a 210 mm width gives a right
    // edge of 20999.
    const std::int32_t frameRight = m_widthMm * 100 - 1, frameBottom = m_heightMm * 100 - 1;
    // The device is ten pixels per millimetre, and its bounds end one pixel short of that size.
    const std::int32_t deviceWidth = m_widthMm * 10, deviceHeight = m_heightMm * 10;
    std::vector<std::uint8_t> out;
    put32(out, 1);   // EMR_HEADER
    put32(out, 108); // with szlMicrometers, no description, no pixel format
    for (const std::int32_t v : {0, 0, deviceWidth - 1, deviceHeight - 1, 0, 0, frameRight, frameBottom})
        put32(out, static_cast<std::uint32_t>(v));
    put32(out, 0x464D4520); // " EMF"
    put32(out, 0x00010000);
    put32(out, 0); // nBytes, below
    put32(out, 0); // nRecords, below
    put32(out, HandleCount); // nHandles, then the reserved half
    put32(out, 0);           // nDescription
    put32(out, 0);           // offDescription
    put32(out, 0);           // nPalEntries
    // Device size in pixels and in millimetres, then the pixel format size, offset and OpenGL flag
    // as 0, and finally the size in micrometres.
    for (const std::int32_t v : {deviceWidth, deviceHeight, m_widthMm, m_heightMm, 0, 0, 0, m_widthMm * 1000,
             m_heightMm * 1000})
        put32(out, static_cast<std::uint32_t>(v));
    out.insert(out.end(), m_records.begin(), m_records.end());
    // EOF: type 14, size 20, no palette entries, the palette offset 16, and the trailing size 20.
    for (const std::uint32_t v : {14u, 20u, 0u, 16u, 20u}) // EMR_EOF: no palette
        put32(out, v);
    // The total includes the header and EOF, so it can only be patched once everything is
    // appended.
    set32(out, 48, static_cast<std::uint32_t>(out.size()));
    // Counts the header and EOF along with the added records. A non-zero recordCountError writes a
    // deliberately wrong count.
    set32(out, 52, static_cast<std::uint32_t>(static_cast<std::int64_t>(m_count) + 2 + recordCountError));
    return out;
}

} // namespace pdfconv::test
