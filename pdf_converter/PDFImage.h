#pragma once

#include "pdf_converter/PDFColorSpace.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace pdfconv {

class SimplePDFWriter;

/// One device-independent bitmap as an image XObject with uncompressed samples (ISO 32000-1 8.9.5):
/// 1-, 4- and 8-bit palette bitmaps keep their indices over an Indexed colour space; 16-, 24- and
/// 32-bit bitmaps (BI_RGB or BI_BITFIELDS) become 8-bit DeviceRGB samples.
///
/// Rows are stored bottom row first, whichever way the bitmap stores them (a negative biHeight
/// means top-down rows); the drawing maps the image with a negative height, so it stands upright.
///
/// Every size, count and palette length of the header is checked, in 64-bit arithmetic, against
/// the bytes given; a bitmap that fails is reported through EmitError and leaves the image
/// invalid. Images live until the writer's cleanup.
class PDFImage {
public:
    /// `bitmapInfo`: the BITMAPINFO bytes (header, then masks or palette); `bits`: the pixel bytes.
    PDFImage(std::span<const std::uint8_t> bitmapInfo, std::span<const std::uint8_t> bits);
    virtual ~PDFImage();
    PDFImage(const PDFImage &) = delete;
    PDFImage &operator=(const PDFImage &) = delete;

    bool isValid() const { return m_valid; }
    const std::string &name() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }

    /// The image object and its length (RGB: two objects), then for Indexed the colour space,
    /// palette stream and palette length (five in all).
    void writeObjects(SimplePDFWriter &writer) const;

    /// A hash of what the image shows: size, depth, colour space and samples.
    std::size_t contentHash() const;
    /// Both images would write the same objects (their names aside).
    bool sameContent(const PDFImage &other) const;

    std::int32_t width() const { return m_width; }
    std::int32_t height() const { return m_height; }
    std::int32_t bitsPerComponent() const { return m_bitsPerComponent; }
    const std::vector<std::uint8_t> &data() const { return m_data; }
    const PDFColorSpace &colorSpace() const { return m_colorSpace; }

private:
    struct Header;
    struct Masks {
        std::uint32_t red, green, blue;
    };

    bool convert(std::span<const std::uint8_t> bitmapInfo, std::span<const std::uint8_t> bits);
    bool convertRGB(const Header &header, std::span<const std::uint8_t> bitmapInfo, std::span<const std::uint8_t> bits);
    bool copyIndexed(const Header &header, std::span<const std::uint8_t> bitmapInfo, std::span<const std::uint8_t> bits);
    bool copyBGR24(const Header &header, std::span<const std::uint8_t> bits);
    bool convertMasked(const Header &header, const Masks &masks, std::span<const std::uint8_t> bits);
    bool allocate(std::int64_t rowLength);
    /// The source row that becomes output row `row` (bottom row first).
    std::span<const std::uint8_t> sourceRow(const Header &header, std::span<const std::uint8_t> bits, std::int64_t row) const;

    bool m_valid = false;
    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
    PDFColorSpace m_colorSpace;
    std::int32_t m_bitsPerComponent = 8;
    std::vector<std::uint8_t> m_data;
    std::string m_name;
};

} // namespace pdfconv
