/*
 * Maps metafile logical values to PDF points: each component is scaled by `precision`, rounded to
 * a 32-bit integer, passed through the extent ratios with MulDiv, then through the matrix, and
 * mapPoint adds the (e, f) offset.
 */
#include "pdf_converter/PageTransform.h"

#include "platform/gdi/Gdi.h"

#include <cmath>
#include <limits>

namespace pdfconv {

namespace {

/// floor(p * v + 0.5) when it fits 32 bits.
bool scaled(double v, double precision, std::int32_t &out)
{
    // With precision 100, v = 1.234 gives floor(123.4 + 0.5) = 123.
    const double r = std::floor(precision * v + 0.5);
    if (!(r >= std::numeric_limits<std::int32_t>::min() && r <= std::numeric_limits<std::int32_t>::max()))
        return false; // also refuses NaN
    out = static_cast<std::int32_t>(r);
    return true;
}

} // namespace

bool PageTransform::mapLength(double &x, double &y, double precision) const
{
    std::int32_t ix = 0;
    std::int32_t iy = 0;
    // Checked before anything is written, so x and y stay unchanged on refusal.
    if (precision < 0.99 || !scaled(x, precision, ix) || !scaled(y, precision, iy))
        return false;
    const double dx = gdi::MulDiv(ix, viewportX, windowX);
    const double dy = gdi::MulDiv(iy, viewportY, windowY);
    // Dividing by precision undoes the earlier scaling, keeping the hundredths MulDiv would
    // otherwise drop.
    x = (dx * a + dy * b) / precision;
    y = (dx * c + dy * d) / precision;
    return true;
}

bool PageTransform::mapPoint(double &x, double &y, double precision) const
{
    if (!mapLength(x, y, precision))
        return false;
    x += e;
    y += f;
    return true;
}

} // namespace pdfconv
