#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace pdfconv::test {

/// Writes an enhanced metafile record by record, for the records other producers write and the
/// GDI stand-in never records ([MS-EMF] 2.3 layouts). The page is `widthMm` x `heightMm`, one
/// logical unit (MM_TEXT, a device pixel) is 0.1 mm, and the frame is inclusive as office suites
/// write it: 0 .. widthMm x 100 - 1. Colours are COLORREFs (0x00BBGGRR).
class EmfBuilder {
public:
    explicit EmfBuilder(int widthMm = 100, int heightMm = 100);

    /// Any record: its type and 32-bit parameters.
    EmfBuilder &record(std::uint32_t type, std::initializer_list<std::int64_t> params = {});
    EmfBuilder &pen(std::uint32_t index, std::uint32_t style, std::int32_t width, std::uint32_t colour);
    EmfBuilder &brush(std::uint32_t index, std::uint32_t style, std::uint32_t colour, std::uint32_t hatch = 0);
    EmfBuilder &extPen(std::uint32_t index, std::uint32_t penStyle, std::uint32_t width, std::uint32_t brushStyle,
        std::uint32_t colour);
    struct Font {
        std::int32_t height = -100;
        std::u16string face = u"Arial";
        std::int32_t escapement = 0;
        bool underline = false;
        bool strikeOut = false;
    };
    EmfBuilder &font(std::uint32_t index, const Font &font);
    EmfBuilder &select(std::uint32_t index);
    EmfBuilder &selectStock(std::uint32_t number);
    EmfBuilder &rectangle(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom);
    EmfBuilder &moveTo(std::int32_t x, std::int32_t y);
    EmfBuilder &lineTo(std::int32_t x, std::int32_t y);
    /// EMR_POLYBEZIERTO16 with 16-bit points.
    EmfBuilder &bezierTo(std::initializer_list<std::int16_t> xy);
    /// EMR_FILLPATH, EMR_STROKEANDFILLPATH, EMR_STROKEPATH (with empty bounds).
    EmfBuilder &paintPath(std::uint32_t type);
    /// EMR_EXTTEXTOUTW; `dx` empty writes no spacing array.
    EmfBuilder &text(std::int32_t x, std::int32_t y, const std::u16string &text, std::uint32_t options = 0,
        std::initializer_list<std::int32_t> rect = {0, 0, 0, 0}, const std::vector<std::int32_t> &dx = {});

    /// The file: header, records, EOF; nRecords counts them all, plus `recordCountError`.
    std::vector<std::uint8_t> bytes(int recordCountError = 0) const;

private:
    EmfBuilder &words(std::uint32_t type, const std::vector<std::uint32_t> &body);

    int m_widthMm;
    int m_heightMm;
    std::vector<std::uint8_t> m_records;
    std::uint32_t m_count = 0;
};

} // namespace pdfconv::test
