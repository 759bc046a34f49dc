/*
 * Turns the BITMAPINFO and pixel rows stored inside a metafile record into a top-down RGB32
 * QImage. dibImage checks both ranges against the record and accepts only the depths pixel can
 * decode. It then reads any colour table and converts each row through pixel.
 */
#include "report_engine/DibImage_p.h"

#include "platform/gdi/GdiTypes.h"

#include <cstring>
#include <vector>

namespace pelrep {

namespace {

// Compares size with the room left after offset instead of adding the two, so no sum is formed;
// offset 10, size 5 and total 12 fail because 5 > 2.
bool inside(std::uint64_t offset, std::uint64_t size, std::uint64_t total)
{
    return offset <= total && size <= total - offset;
}

// One pixel of a row as 0xAARRGGBB, the colour table serving the indexed depths.
QRgb pixel(const unsigned char *row, int x, int depth, const std::vector<QRgb> &palette)
{
    auto entry = [&](std::uint32_t index) { return index < palette.size() ? palette[index] : qRgb(0, 0, 0); };
    switch (depth) {
    // Indexed pixels are packed from the high bits: at depth 1, x = 10 reads bit 5 of byte 1, and
    // at depth 4 an even x takes the high nibble.
    case 1: return entry((row[x / 8] >> (7 - x % 8)) & 1);
    case 4: return entry((row[x / 2] >> (x % 2 ? 0 : 4)) & 0xF);
    case 8: return entry(row[x]);
    case 16: {
        const unsigned v = row[2 * x] | (row[2 * x + 1] << 8);
        return qRgb(((v >> 10) & 31) * 255 / 31, ((v >> 5) & 31) * 255 / 31, (v & 31) * 255 / 31);
    }
    case 24: return qRgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
    default: return qRgb(row[4 * x + 2], row[4 * x + 1], row[4 * x]);
    }
}

} // namespace

DibImage dibImage(const unsigned char *record, std::uint32_t recordSize, std::uint32_t offBmi, std::uint32_t cbBmi,
                  std::uint32_t offBits, std::uint32_t cbBits)
{
    if (cbBmi < sizeof(gdi::BITMAPINFOHEADER) || !inside(offBmi, cbBmi, recordSize) || !inside(offBits, cbBits, recordSize))
        return {};
    gdi::BITMAPINFOHEADER h{};
    std::memcpy(&h, record + offBmi, sizeof h);
    const int depth = h.biBitCount;
    const bool supported = (h.biCompression == gdi::BI_RGB && (depth == 1 || depth == 4 || depth == 8 || depth == 16
                                                                  || depth == 24 || depth == 32))
        || (h.biCompression == gdi::BI_BITFIELDS && depth == 32);
    const std::int64_t width = h.biWidth;
    // A negative biHeight marks rows stored top row first; only its magnitude is the height.
    const std::int64_t height = h.biHeight < 0 ? -std::int64_t(h.biHeight) : h.biHeight;
    if (!supported || width <= 0 || height <= 0 || width > 32768 || height > 32768)
        return {};
    // Rows are padded to whole 32-bit words: width 3 at 24 bits gives (72 + 31) / 32 * 4 = 12
    // bytes.
    const std::uint64_t stride = ((std::uint64_t(width) * depth + 31) / 32) * 4;
    if (stride * std::uint64_t(height) > cbBits)
        return {};
    std::vector<QRgb> palette;
    if (depth <= 8) {
        // A biClrUsed of zero means the full table for the depth, 256 entries at 8 bits. The table
        // is read only when it ends within cbBmi; otherwise the palette stays empty and every
        // index gives black.
        const std::uint32_t colours = h.biClrUsed ? h.biClrUsed : (1u << depth);
        const std::uint64_t tableEnd = std::uint64_t(h.biSize) + 4ull * colours;
        for (std::uint32_t i = 0; i < colours && tableEnd <= cbBmi; ++i) {
            const unsigned char *q = record + offBmi + h.biSize + 4 * i;
            palette.push_back(qRgb(q[2], q[1], q[0]));
        }
    }
    DibImage result;
    result.bottomUp = h.biHeight > 0;
    result.image = QImage(int(width), int(height), QImage::Format_RGB32);
    for (std::int64_t y = 0; y < height; ++y) {
        const std::int64_t stored = result.bottomUp ? height - 1 - y : y;
        const unsigned char *row = record + offBits + stored * stride;
        auto *out = reinterpret_cast<QRgb *>(result.image.scanLine(int(y)));
        for (std::int64_t x = 0; x < width; ++x)
            out[x] = pixel(row, int(x), depth, palette);
    }
    return result;
}

} // namespace pelrep
