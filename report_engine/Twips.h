#pragma once

#include "report_engine/ReportError.h"

#include <QRect>

#include <cmath>
#include <cstdint>
#include <limits>

namespace pelrep {

/// Lengths of the run are 32-bit twips, as the report's Long properties hold them. Sums and
/// products are worked out in 64 bits (Wide) and brought back through these helpers: a result
/// that does not fit raises the overflow error (6) instead of wrapping round.
using Wide = std::int64_t;

[[noreturn]] inline void raiseOverflow()
{
    throw ReportError(ErrorNumber::Overflow, QStringLiteral("Overflow"));
}

inline std::int32_t toTwips(Wide v)
{
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
        raiseOverflow();
    return static_cast<std::int32_t>(v);
}

/// v to the nearest integer, halves to even; NaN, an infinity or a value past 32 bits raises the
/// overflow error.
inline std::int32_t roundToTwips(double v)
{
    if (!(v >= -2147483648.5 && v < 2147483647.5)) // false for NaN too
        raiseOverflow();
    return static_cast<std::int32_t>(std::nearbyint(v)); // default rounding mode: to nearest even
}

/// The box (x, y, width, height), once its edges are known to fit.
inline QRect twipsBox(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height)
{
    toTwips(Wide(x) + width - 1);
    toTwips(Wide(y) + height - 1);
    toTwips(Wide(x) + width);
    toTwips(Wide(y) + height);
    return QRect(x, y, width, height);
}

} // namespace pelrep
