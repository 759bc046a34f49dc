#include "platform/gdi/Gdi.h"

#include <cstdint>
#include <limits>

namespace gdi {

int MulDiv(int number, int numerator, int denominator)
{
    if (denominator == 0)
        return -1;
    // The product of two 32-bit values always fits in 64 bits; rounding works on magnitudes so that
    // halves go away from zero whatever the signs.
    const std::int64_t product = std::int64_t(number) * numerator;
    const bool negative = (product < 0) != (denominator < 0);
    const std::uint64_t p = product < 0 ? std::uint64_t(-(product + 1)) + 1 : std::uint64_t(product);
    const std::uint64_t d = denominator < 0 ? std::uint64_t(-std::int64_t(denominator)) : std::uint64_t(denominator);
    const std::uint64_t q = (p + d / 2) / d;
    const std::uint64_t limit = negative ? std::uint64_t(std::numeric_limits<int>::max()) + 1
                                         : std::uint64_t(std::numeric_limits<int>::max());
    if (q > limit)
        return -1;
    return negative ? int(-std::int64_t(q)) : int(q);
}

} // namespace gdi
