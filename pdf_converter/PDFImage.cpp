/*
 * Turns one bitmap, given as its BITMAPINFO bytes and its pixel bytes, into PDF image samples and
 * then writes them as an image object. convert reads and checks the header, then sends palette
 * bitmaps to copyIndexed and 16-, 24- and 32-bit ones to convertRGB, which picks copyBGR24 or
 * convertMasked. Every path sizes m_data through allocate and reads the source through sourceRow,
 * so output rows always come bottom row first. writeObjects, contentHash and sameContent only read
 * the finished fields, and only after the constructor has run.
 */
#include "pdf_converter/PDFImage.h"

#include "pdf_converter/Diagnostics.h"
#include "pdf_converter/PdfNumber.h"
#include "pdf_converter/SimplePDFWriter.h"

#include <bit>
#include <functional>
#include <limits>
#include <new>
#include <string_view>

namespace pdfconv {

namespace {

constexpr std::uint32_t BI_RGB = 0;
constexpr std::uint32_t BI_BITFIELDS = 3;
constexpr std::size_t InfoHeaderSize = 40; // BITMAPINFOHEADER
// Masks are read at offsets 40, 44 and 48, so BI_BITFIELDS needs at least 52 bytes of info.
constexpr std::size_t MasksEnd = InfoHeaderSize + 12; // three DWORD colour masks follow the header
// A stream /Length is written as a decimal integer; keep image data within what every reader takes.
constexpr std::int64_t MaxDataSize = std::numeric_limits<std::int32_t>::max();

std::uint32_t u32le(std::span<const std::uint8_t> b, std::size_t at)
{
    // Little-endian read with no bounds check of its own; callers check the span length first.
    return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16
        | std::uint32_t(b[at + 3]) << 24;
}

std::uint16_t u16le(std::span<const std::uint8_t> b, std::size_t at)
{
    // The bytes are promoted to int before the shift, so the high byte is not lost.
    return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

// Reports the error and returns false, so a caller can write "return invalidParameter();".
bool invalidParameter()
{
    EmitError("PDFImage::PDFImage: invalid BITMAPINFO parameter");
    return false;
}

/// One colour channel of a pixel as an 8-bit value, from a contiguous mask of any width.
std::uint8_t channel(std::uint32_t pixel, std::uint32_t mask)
{
    // A zero mask (an absent channel) reads as 0, which also keeps the later division from
    // dividing by zero.
    if (mask == 0)
        return 0;
    const int shift = std::countr_zero(mask);
    // The mask is shifted down to its lowest bit, so max is the largest value the channel can
    // hold: 0x7C00 gives a shift of 10 and a max of 31.
    const std::uint32_t max = mask >> shift;
    const std::uint32_t value = (pixel & mask) >> shift;
    const int width = std::bit_width(max);
    // Channels of 8 bits or more keep their top 8 bits; a 10-bit channel drops its low 2.
    if (width >= 8)
        return static_cast<std::uint8_t>(value >> (width - 8));
    // Narrower channels are scaled with rounding: with max 31, a value of 31 gives (7905 + 15) /
    // 31 = 255 and 16 gives (4080 + 15) / 31 = 132.
    return static_cast<std::uint8_t>((value * 255 + max / 2) / max);
}

} // namespace

// Header fields are decoded from the header bytes, plus values derived from them in 64-bit
// arithmetic so later products cannot overflow 32 bits.
struct PDFImage::Header {
    std::uint32_t size;
    std::int32_t width;
    std::int32_t height;
    std::uint16_t planes;
    std::uint16_t bitCount;
    std::uint32_t compression;
    std::uint32_t colorsUsed;
    std::int64_t rows;   // |height|
    std::int64_t stride; // bytes per source row, DWORD-aligned
    bool topDown;
};

PDFImage::PDFImage(std::span<const std::uint8_t> bitmapInfo, std::span<const std::uint8_t> bits)
{
    TraceCall("PDFImage::PDFImage");
    // On failure m_data may already hold a partial allocation; clearing it means an invalid image
    // holds no samples.
    m_valid = convert(bitmapInfo, bits);
    if (!m_valid)
        m_data.clear();
}

PDFImage::~PDFImage() = default;

bool PDFImage::convert(std::span<const std::uint8_t> info, std::span<const std::uint8_t> bits)
{
    if (info.size() < InfoHeaderSize)
        return invalidParameter();
    Header h{};
    h.size = u32le(info, 0);
    h.width = static_cast<std::int32_t>(u32le(info, 4));
    h.height = static_cast<std::int32_t>(u32le(info, 8));
    h.planes = u16le(info, 12);
    h.bitCount = u16le(info, 14);
    h.compression = u32le(info, 16);
    h.colorsUsed = u32le(info, 32);
    if (h.compression != BI_RGB && h.compression != BI_BITFIELDS) {
        EmitError("PDFImage::PDFImage: only uncompressed images are supported");
        return false;
    }
    // The palette starts at h.size, so the size must lie inside info. INT32_MIN is rejected
    // because its magnitude does not fit the int32 m_height.
    if (h.size < InfoHeaderSize || h.size > info.size() || h.planes != 1 || h.width <= 0 || h.height == 0
        || h.height == std::numeric_limits<std::int32_t>::min())
        return invalidParameter();
    h.rows = h.height < 0 ? -static_cast<std::int64_t>(h.height) : h.height;
    h.topDown = h.height < 0;
    // Rows are padded to whole 4-byte groups: a width of 3 at 24 bits gives (72 + 31) / 32 * 4 =
    // 12 bytes.
    h.stride = (static_cast<std::int64_t>(h.width) * h.bitCount + 31) / 32 * 4;
    m_width = h.width;
    m_height = static_cast<std::int32_t>(h.rows);
    if (h.compression == BI_BITFIELDS) {
        if (h.bitCount != 16 && h.bitCount != 32) {
            EmitError("PDFImage::PDFImage: only 32-bit bitfields are supported");
            return false;
        }
        if (info.size() < MasksEnd)
            return invalidParameter();
    }
    // This depth check runs before the division below. Together with width > 0 it keeps stride at
    // least 4, so the division never divides by zero.
    if (h.bitCount != 1 && h.bitCount != 4 && h.bitCount != 8 && h.bitCount != 16 && h.bitCount != 24
        && h.bitCount != 32) {
        EmitError("PDFImage::PDFImage: only 1-, 4-, 8-, and 24- bit per compoment images supported");
        return false;
    }
    // Divide instead of multiplying: stride x rows may not fit in 64 bits for a hostile header.
    if (h.rows > static_cast<std::int64_t>(bits.size()) / h.stride) {
        EmitError("PDFImage::PDFImage: bitmap bits are shorter than the image");
        return false;
    }
    // Depths of 8 or less keep their palette indices; all other accepted depths become RGB.
    if (h.bitCount <= 8)
        return copyIndexed(h, info, bits);
    return convertRGB(h, info, bits);
}

bool PDFImage::convertRGB(const Header &h, std::span<const std::uint8_t> info, std::span<const std::uint8_t> bits)
{
    m_bitsPerComponent = 8;
    m_colorSpace.initRGB();
    // 24-bit pixels need only their byte order swapped. Other depths go through channel masks: the
    // explicit BI_BITFIELDS masks, or the fixed default layout for BI_RGB.
    if (h.bitCount == 24)
        return copyBGR24(h, bits);
    Masks masks{};
    if (h.compression == BI_BITFIELDS)
        masks = {u32le(info, 40), u32le(info, 44), u32le(info, 48)};
    else if (h.bitCount == 16)
        masks = {0x7C00, 0x03E0, 0x001F}; // BI_RGB 16-bit pixels are 5-5-5
    else
        masks = {0xFF0000, 0x00FF00, 0x0000FF};
    return convertMasked(h, masks, bits);
}

bool PDFImage::allocate(std::int64_t rowLength)
{
    const std::int64_t rows = m_height;
    // The rowLength > 0 guard keeps the division defined. Checking rows against MaxDataSize /
    // rowLength bounds the product without computing an oversized value.
    if (rowLength > 0 && rows > MaxDataSize / rowLength) {
        EmitError("PDFImage::PDFImage: Not enough memory");
        return false;
    }
    try {
        m_data.resize(static_cast<std::size_t>(rowLength * rows));
    } catch (const std::bad_alloc &) {
        EmitError("PDFImage::PDFImage: Not enough memory");
        return false;
    }
    return true;
}

std::span<const std::uint8_t> PDFImage::sourceRow(const Header &h, std::span<const std::uint8_t> bits,
    std::int64_t row) const
{
    // Bottom-up bitmaps already store the bottom row first. Top-down ones are reversed: with 4
    // rows, output row 0 reads source row 3.
    const std::int64_t sourceIndex = h.topDown ? h.rows - 1 - row : row;
    return bits.subspan(static_cast<std::size_t>(sourceIndex * h.stride), static_cast<std::size_t>(h.stride));
}

bool PDFImage::copyIndexed(const Header &h, std::span<const std::uint8_t> info, std::span<const std::uint8_t> bits)
{
    // More colours than the bit count can index are never referenced: the palette is cut there.
    const std::int64_t maxEntries = std::int64_t(1) << h.bitCount;
    // colorsUsed of 0 means a full palette: 16 entries at 4 bits. An 8-bit header asking for 300
    // entries is cut to 256.
    const std::int64_t entries = h.colorsUsed == 0 ? maxEntries : std::min<std::int64_t>(h.colorsUsed, maxEntries);
    const std::int64_t paletteBytes = static_cast<std::int64_t>(info.size()) - h.size;
    // Each palette entry takes 4 bytes after the header.
    if (entries * 4 > paletteBytes) {
        EmitError("PDFImage::PDFImage: palette is shorter than its colour count");
        return false;
    }
    // The colour space is given its highest index, which is one less than the entry count.
    if (!m_colorSpace.init(static_cast<std::int32_t>(entries - 1), info.subspan(h.size)))
        return false;
    m_bitsPerComponent = h.bitCount;
    // Output rows are packed with no DWORD padding: width 10 at 1 bit gives 2 bytes, against a
    // source stride of 4.
    const std::int64_t rowLength = (static_cast<std::int64_t>(h.width) * h.bitCount + 7) / 8;
    if (!allocate(rowLength))
        return false;
    for (std::int64_t row = 0; row < h.rows; ++row) {
        const auto source = sourceRow(h, bits, row);
        std::copy_n(source.begin(), rowLength, m_data.begin() + row * rowLength);
    }
    return true;
}

bool PDFImage::copyBGR24(const Header &h, std::span<const std::uint8_t> bits)
{
    // The stride is at least width * 3, so every read below stays within the source row.
    const std::int64_t rowLength = static_cast<std::int64_t>(h.width) * 3;
    if (!allocate(rowLength))
        return false;
    for (std::int64_t row = 0; row < h.rows; ++row) {
        const auto source = sourceRow(h, bits, row);
        std::uint8_t *out = m_data.data() + row * rowLength;
        for (std::int64_t x = 0; x < rowLength; x += 3) {
            out[x] = source[static_cast<std::size_t>(x + 2)]; // blue, green, red -> red, green, blue
            out[x + 1] = source[static_cast<std::size_t>(x + 1)];
            out[x + 2] = source[static_cast<std::size_t>(x)];
        }
    }
    return true;
}

// Stands in for the pass through a 24-bit DIB section: the pixels are read in the source's own
// format (its colour masks) and become red, green, blue bytes.
bool PDFImage::convertMasked(const Header &h, const Masks &masks, std::span<const std::uint8_t> bits)
{
    const std::int64_t rowLength = static_cast<std::int64_t>(h.width) * 3;
    if (!allocate(rowLength))
        return false;
    // Only 16- and 32-bit pixels reach this point, giving 2 or 4 bytes per pixel.
    const std::size_t bytesPerPixel = h.bitCount / 8;
    for (std::int64_t row = 0; row < h.rows; ++row) {
        const auto source = sourceRow(h, bits, row);
        std::uint8_t *out = m_data.data() + row * rowLength;
        for (std::size_t x = 0; x < static_cast<std::size_t>(h.width); ++x) {
            const std::uint32_t pixel
                = bytesPerPixel == 4 ? u32le(source, x * 4) : u16le(source, x * 2);
            out[x * 3] = channel(pixel, masks.red);
            out[x * 3 + 1] = channel(pixel, masks.green);
            out[x * 3 + 2] = channel(pixel, masks.blue);
        }
    }
    return true;
}

void PDFImage::writeObjects(SimplePDFWriter &writer) const
{
    // The image takes the next object number, its length object number + 1, and an Indexed colour
    // space number + 2. The objects must be written in that order for these references to hold.
    const int number = writer.nextObjectNumber();
    const std::string colorSpace = m_colorSpace.isRGB() ? "/DeviceRGB" : formatInteger(number + 2) + " 0 R";
    const bool ok = writer.writeObjectHeader(-1)
        && writer.write("<<\n/Type /XObject\n/Subtype /Image\n/Width " + formatInteger(m_width) + "\n/Height "
            + formatInteger(m_height) + "\n/BitsPerComponent " + formatInteger(m_bitsPerComponent) + "\n/Length "
            + formatInteger(number + 1) + " 0 R\n/ColorSpace " + colorSpace + "\n>>\nstream\n")
        && writer.write(m_data.data(), m_data.size()) && writer.write("\nendstream\nendobj\n\n");
    if (!ok)
        EmitError("SimplePDFWriter failed to write image object to output file");
    // The length object is written even when the image object failed, so the numbering of the
    // objects after it does not shift.
    if (!writer.writeObjectHeader(-1)
        || !writer.write(formatInteger(static_cast<std::int64_t>(m_data.size())) + "\nendobj\n\n"))
        EmitError("SimplePDFWriter failed to write length object");
    if (!m_colorSpace.isRGB())
        m_colorSpace.writeObjects(writer);
}

std::size_t PDFImage::contentHash() const
{
    const std::hash<std::string_view> hash;
    const auto bytes = [](const std::vector<std::uint8_t> &v) {
        return std::string_view(reinterpret_cast<const char *>(v.data()), v.size());
    };
    // Each remaining part is folded into the sample hash by a multiply and then an xor, so equal
    // content gives an equal hash.
    std::size_t h = hash(bytes(m_data));
    for (const std::size_t part : {hash(bytes(m_colorSpace.palette())), static_cast<std::size_t>(m_width),
             static_cast<std::size_t>(m_height), static_cast<std::size_t>(m_bitsPerComponent),
             static_cast<std::size_t>(m_colorSpace.isRGB())})
        h = h * 1099511628211u ^ part;
    return h;
}

bool PDFImage::sameContent(const PDFImage &other) const
{
    // Compares every field that contentHash mixes, plus the highest index, so equal hashes can be
    // confirmed byte for byte.
    return m_width == other.m_width && m_height == other.m_height && m_bitsPerComponent == other.m_bitsPerComponent
        && m_colorSpace.isRGB() == other.m_colorSpace.isRGB()
        && m_colorSpace.highestIndex() == other.m_colorSpace.highestIndex()
        && m_colorSpace.palette() == other.m_colorSpace.palette() && m_data == other.m_data;
}

} // namespace pdfconv
