/*
 * Reads device-independent bitmaps of 1, 4, 8, 16, 24 or 32 bits per pixel (BI_RGB, or
 * BI_BITFIELDS at 16 and 32) and copies regions of them into 24- or 32-bit bitmaps. readDibFormat
 * checks a BITMAPINFO and keeps its header, palette or masks in a Dib without pixel data. dibPixel
 * then decodes one pixel from that format and a separate pointer to the bits. copyToBgr24 and
 * stretchInto walk the destination pixels, fetch each one through dibPixel and store it with
 * writePixel. Rows are counted from the top throughout, and bottom-up storage is resolved in rowAt
 * and writePixel.
 */
#include "platform/gdi/Dib_p.h"

#include <algorithm>
#include <bit>

namespace gdi::detail {

namespace {

// Takes the bits under the mask, shifts them down and rescales them from the mask's range to
// 0..255 with rounding. For the mask 0x7C00, v=31 gives (31*255+15)/31 = 255 and v=16 gives 132.
BYTE maskedChannel(DWORD value, DWORD mask)
{
    if (mask == 0)
        return 0;
    const int shift = std::countr_zero(mask);
    const int width = std::popcount(mask);
    const DWORD v = (value & mask) >> shift;
    const DWORD max = width >= 32 ? 0xFFFFFFFFu : ((1u << width) - 1);
    return BYTE(max ? (std::uint64_t(v) * 255 + max / 2) / max : 0);
}

RGBQUAD fromMasks(DWORD value, const DWORD masks[3])
{
    // The masks are held in red, green, blue order, while RGBQUAD stores blue, green, red.
    return {maskedChannel(value, masks[2]), maskedChannel(value, masks[1]), maskedChannel(value, masks[0]), 0};
}

const std::uint8_t *rowAt(const Dib &fmt, const std::uint8_t *bits, int y)
{
    // Bottom-up bitmaps store the top row last.
    const int stored = fmt.header.biHeight > 0 ? fmt.height() - 1 - y : y;
    return bits + std::size_t(stored) * fmt.stride();
}

// Writes blue, green, red and zeroes the fourth byte of a 32-bit pixel. No bound is checked here,
// so callers keep x and y inside dest.
void writePixel(Dib &dest, int x, int y, RGBQUAD c)
{
    std::uint8_t *row = dest.bits.data() + (dest.header.biHeight > 0 ? dest.height() - 1 - y : y) * dest.stride();
    std::uint8_t *p = row + std::size_t(x) * (dest.header.biBitCount / 8);
    p[0] = c.rgbBlue;
    p[1] = c.rgbGreen;
    p[2] = c.rgbRed;
    if (dest.header.biBitCount == 32)
        p[3] = 0;
}

} // namespace

bool readDibFormat(const BITMAPINFO *info, Dib &out)
{
    if (!info)
        return false;
    const BITMAPINFOHEADER &h = info->bmiHeader;
    // INT32_MIN is refused because its magnitude cannot be made positive for a bottom-up height.
    if (h.biSize < 40 || h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == INT32_MIN || h.biPlanes != 1)
        return false;
    const WORD bpp = h.biBitCount;
    const bool rgb = h.biCompression == BI_RGB
        && (bpp == 1 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32);
    const bool fields = h.biCompression == BI_BITFIELDS && (bpp == 16 || bpp == 32);
    if (!rgb && !fields)
        return false;
    out = Dib{};
    out.header = h;
    // Only the 40-byte header fields are kept, but the colour table or masks are read from after
    // the header size the caller declared.
    out.header.biSize = 40;
    const auto *after = reinterpret_cast<const std::uint8_t *>(info) + h.biSize;
    if (bpp <= 8) {
        const DWORD max = 1u << bpp;
        // For example, an 8-bit bitmap with biClrUsed 0 or 300 gets 256 entries, and one with 16
        // gets 16.
        const DWORD n = h.biClrUsed && h.biClrUsed < max ? h.biClrUsed : max;
        const auto *colors = reinterpret_cast<const RGBQUAD *>(after);
        out.colors.assign(colors, colors + n);
    } else if (fields) {
        const auto *m = reinterpret_cast<const DWORD *>(after);
        out.masks[0] = m[0];
        out.masks[1] = m[1];
        out.masks[2] = m[2];
    } else if (bpp == 16) {
        out.masks[0] = 0x7C00; // BI_RGB 16-bit is 5-5-5
        out.masks[1] = 0x03E0;
        out.masks[2] = 0x001F;
    }
    return true;
}

RGBQUAD dibPixel(const Dib &fmt, const std::uint8_t *bits, int x, int y)
{
    const std::uint8_t *row = rowAt(fmt, bits, y);
    const WORD bpp = fmt.header.biBitCount;
    switch (bpp) {
    case 1:
    case 4:
    case 8: {
        const std::size_t bit = std::size_t(x) * bpp;
        // The leftmost pixel sits in the highest bits. At 4 bpp and x=3, bit is 12, so the byte is
        // 1, the shift is 0 and the low nibble is taken.
        const unsigned index = (row[bit / 8] >> (8 - bpp - bit % 8)) & ((1u << bpp) - 1);
        // An index past the palette reads as black.
        return index < fmt.colors.size() ? fmt.colors[index] : RGBQUAD{0, 0, 0, 0};
    }
    case 16: return fromMasks(DWORD(row[2 * x]) | DWORD(row[2 * x + 1]) << 8, fmt.masks);
    case 24: return {row[3 * x], row[3 * x + 1], row[3 * x + 2], 0};
    // 32 bits is the only depth left once readDibFormat has passed the format.
    default: {
        const std::uint8_t *p = row + 4 * std::size_t(x);
        if (fmt.header.biCompression == BI_BITFIELDS)
            return fromMasks(DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16 | DWORD(p[3]) << 24, fmt.masks);
        return {p[0], p[1], p[2], 0};
    }
    }
}

Dib copyToBgr24(const Dib &fmt, const std::uint8_t *bits, int x, int y, int width, int height)
{
    Dib out;
    out.header.biSize = 40;
    // A zero or negative size still gives a 1 x 1 copy. The positive height makes the copy
    // bottom-up.
    out.header.biWidth = std::max(width, 1);
    out.header.biHeight = std::max(height, 1);
    out.header.biPlanes = 1;
    out.header.biBitCount = 24;
    out.header.biCompression = BI_RGB;
    // The 0xFF fill makes white every pixel that the loop skips because it lies outside the
    // source.
    out.bits.assign(out.stride() * out.height(), 0xFF);
    for (int row = 0; row < out.height(); ++row) {
        for (int col = 0; col < out.width(); ++col) {
            const int sx = x + col;
            const int sy = y + row;
            if (sx >= 0 && sy >= 0 && sx < fmt.width() && sy < fmt.height())
                writePixel(out, col, row, dibPixel(fmt, bits, sx, sy));
        }
    }
    out.header.biSizeImage = DWORD(out.bits.size());
    return out;
}

// Nearest neighbour: each destination pixel inside both d and the bitmap reads from its
// proportional source position. A zero-sized rectangle draws nothing and still succeeds.
bool stretchInto(Dib &dest, const RECT &d, const Dib &fmt, const std::uint8_t *bits, const RECT &s)
{
    if (dest.header.biBitCount != 24 && dest.header.biBitCount != 32)
        return false;
    const int dw = d.right - d.left;
    const int dh = d.bottom - d.top;
    const int sw = s.right - s.left;
    const int sh = s.bottom - s.top;
    if (dw == 0 || dh == 0 || sw == 0 || sh == 0)
        return true;
    for (int row = std::max(0, int(d.top)); row < std::min(dest.height(), int(d.bottom)); ++row) {
        for (int col = std::max(0, int(d.left)); col < std::min(dest.width(), int(d.right)); ++col) {
            // The product is taken in 64 bits so that it cannot overflow. With dw 200 and sw 100,
            // a column offset of 3 reads source offset 1.
            const int sx = s.left + int((std::int64_t(col - d.left) * sw) / dw);
            const int sy = s.top + int((std::int64_t(row - d.top) * sh) / dh);
            if (sx >= 0 && sy >= 0 && sx < fmt.width() && sy < fmt.height())
                writePixel(dest, col, row, dibPixel(fmt, bits, sx, sy));
        }
    }
    return true;
}

} // namespace gdi::detail
