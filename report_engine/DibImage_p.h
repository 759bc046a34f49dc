#pragma once

#include <QImage>

#include <cstdint>

namespace pelrep {

/// A device-independent bitmap taken out of a metafile record.
struct DibImage {
    QImage image;          // null when the bitmap cannot be read
    bool bottomUp = false; // the rows were stored bottom row first (positive biHeight)
};

/// Decodes the BITMAPINFO at offBmi and the pixel rows at offBits of a record of recordSize bytes.
/// Uncompressed (BI_RGB) 1, 4, 8, 16 (5-5-5), 24 and 32 bits per pixel, and BI_BITFIELDS with 32
/// bits in the usual 8-8-8 layout; anything else, or any range outside the record, gives a null
/// image.
DibImage dibImage(const unsigned char *record, std::uint32_t recordSize, std::uint32_t offBmi, std::uint32_t cbBmi,
                  std::uint32_t offBits, std::uint32_t cbBits);

} // namespace pelrep
