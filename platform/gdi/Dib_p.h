#pragma once

// Reading device-independent bitmaps in any format we accept, and writing 24-bit copies.

#include "platform/gdi/Objects_p.h"

namespace gdi::detail {

// Copies the header, colour table and masks of info into out (without bits). False for a format we
// do not read: see CreateDIBSection in Gdi.h.
bool readDibFormat(const BITMAPINFO *info, Dib &out);

// The colour of pixel (x, y), y counted from the top row, of a bitmap of format fmt whose rows
// start at bits.
RGBQUAD dibPixel(const Dib &fmt, const std::uint8_t *bits, int x, int y);

// A 24-bit bottom-up BI_RGB copy of the source rectangle (x, y, width, height; rows from the top).
// Pixels outside the source are white.
Dib copyToBgr24(const Dib &fmt, const std::uint8_t *bits, int x, int y, int width, int height);

// Nearest-neighbour copy of a source rectangle onto a destination rectangle of a 24- or 32-bit
// bitmap, clipped to it; returns false when the destination format is neither.
bool stretchInto(Dib &dest, const RECT &destRect, const Dib &fmt, const std::uint8_t *bits, const RECT &srcRect);

} // namespace gdi::detail
