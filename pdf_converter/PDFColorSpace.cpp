/*
 * Describes an image colour space as either DeviceRGB or Indexed over DeviceRGB. init turns a
 * palette of RGBQUAD entries into packed red, green and blue bytes. writeObjects then emits three
 * objects in a row: the Indexed array, the palette stream and the stream's length. The array
 * refers to the stream as object number+1, and the stream refers to its length as object number+2.
 */
#include "pdf_converter/PDFColorSpace.h"

#include "pdf_converter/Diagnostics.h"
#include "pdf_converter/PdfNumber.h"
#include "pdf_converter/SimplePDFWriter.h"

#include <new>

namespace pdfconv {

PDFColorSpace::~PDFColorSpace() = default;

bool PDFColorSpace::init(std::int32_t highestIndex, std::span<const std::uint8_t> palette)
{
    // Counting in 64 bits keeps highestIndex + 1 from overflowing; e.g. highestIndex 255 gives 256
    // entries, which need 1024 palette bytes.
    const std::int64_t entries = static_cast<std::int64_t>(highestIndex) + 1;
    if (highestIndex < 0 || entries * 4 > static_cast<std::int64_t>(palette.size()))
        return false;
    try {
        m_palette.resize(static_cast<std::size_t>(entries) * 3);
    } catch (const std::bad_alloc &) {
        EmitError("PDFColorSpace::init: Not enough memory");
        return false;
    }
    for (std::size_t i = 0; i < static_cast<std::size_t>(entries); ++i) {
        // Each 4-byte entry is stored blue, green, red, reserved, so red and blue change places
        // and the reserved byte is dropped.
        m_palette[i * 3] = palette[i * 4 + 2];
        m_palette[i * 3 + 1] = palette[i * 4 + 1];
        m_palette[i * 3 + 2] = palette[i * 4];
    }
    m_highestIndex = highestIndex;
    m_rgb = false;
    m_valid = true;
    return true;
}

bool PDFColorSpace::initRGB()
{
    m_rgb = true;
    m_valid = true;
    return true;
}

void PDFColorSpace::writeObjects(SimplePDFWriter &writer) const
{
    // The number is read before any object is written, so the references in the first two objects
    // point at the objects that follow.
    const int number = writer.nextObjectNumber();
    const auto reportColorSpace = [] { EmitError("SimplePDFWriter failed to write color space object to output file"); };
    if (!writer.writeObjectHeader(-1)
        || !writer.write("[ /Indexed /DeviceRGB " + formatInteger(m_highestIndex) + " " + formatInteger(number + 1)
            + " 0 R ]\nendobj\n\n"))
        reportColorSpace();
    // The stream body is the raw palette bytes, three per entry.
    if (!writer.writeObjectHeader(-1)
        || !writer.write("<<\n/Length " + formatInteger(number + 2) + " 0 R\n>>\nstream\n")
        || !writer.write(m_palette.data(), m_palette.size()) || !writer.write("\nendstream\nendobj\n\n"))
        reportColorSpace();
    // The length is the palette's byte count, e.g. 768 for 256 entries. A failed write is
    // reported, and writing still goes on to the next object.
    if (!writer.writeObjectHeader(-1)
        || !writer.write(formatInteger(static_cast<std::int64_t>(m_palette.size())) + "\nendobj\n\n"))
        EmitError("SimplePDFWriter failed to write length object");
}

} // namespace pdfconv
