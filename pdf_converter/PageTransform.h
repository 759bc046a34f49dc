#pragma once

#include <cstdint>

namespace pdfconv {

/// From the metafile's logical units to PDF points (1/72 inch, y upwards): logical units go to
/// device pixels through the window and viewport extents (the platform's MulDiv), then through the
/// matrix [a b c d e f] to points. The origins are taken as (0, 0): the converter replays no origin
/// records.
///
/// `precision` scales a value before it is rounded to whole logical units, so fractions survive
/// the integer MulDiv: 100 for coordinates, widths and text extents, 1000 for font metrics.
struct PageTransform {
    float a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
    // Kept from page to page; (1, 1) until the first extent record.
    std::int32_t windowX = 1, windowY = 1;
    std::int32_t viewportX = 1, viewportY = 1;

    /// A vector (no offset), changed in place. False, and unchanged, for a precision below 0.99
    /// or a value whose scaled form does not fit 32 bits.
    bool mapLength(double &x, double &y, double precision) const;
    /// mapLength plus the offset (e, f).
    bool mapPoint(double &x, double &y, double precision) const;
};

} // namespace pdfconv
