#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace pdfconv {

class SimplePDFWriter;

/// The colour space of an image: DeviceRGB, or Indexed over DeviceRGB with its palette written as
/// a stream object of its own (ISO 32000-1 8.6.6.3).
class PDFColorSpace {
public:
    PDFColorSpace() = default;
    virtual ~PDFColorSpace();

    /// Indexed: entries 0..highestIndex from `palette`, 4 bytes each (RGBQUAD: blue, green, red,
    /// reserved). False, with nothing changed, when the palette holds fewer entries or the index
    /// is negative.
    bool init(std::int32_t highestIndex, std::span<const std::uint8_t> palette);
    bool initRGB();
    bool isRGB() const { return m_rgb; }
    bool isValid() const { return m_valid; }
    std::int32_t highestIndex() const { return m_highestIndex; }
    /// Red, green, blue bytes per entry, entry 0 first.
    const std::vector<std::uint8_t> &palette() const { return m_palette; }

    /// Indexed only: the colour-space array, the palette stream and its length (three objects).
    void writeObjects(SimplePDFWriter &writer) const;

private:
    bool m_valid = false;
    std::int32_t m_highestIndex = 0;
    std::vector<std::uint8_t> m_palette;
    bool m_rgb = false;
};

} // namespace pdfconv
