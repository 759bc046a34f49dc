/*
 * Checks gdi::MulDiv against a table of cases: a times b is formed without 32-bit overflow,
 * divided by c and rounded half away from zero, with either sign of divisor. Each case expects -1
 * when the divisor is zero or the rounded result does not fit in an int.
 */
#include "platform/gdi/Gdi.h"

#include <gtest/gtest.h>

#include <climits>

using namespace gdi;

TEST(MulDiv, roundsHalfAwayFromZeroWithA64BitProduct)
{
    struct Case {
        const char *name;
        int a, b, c, expected;
    };
    const Case cases[] = {
        {"exact", 10, 3, 2, 15},
        {"half rounds up", 7, 1, 2, 4},
        {"negative half rounds down", -7, 1, 2, -4},
        {"negative divisor", 5, 3, -2, -8}, // -7.5
        {"both negative", -5, 3, -2, 8},
        {"below half", 10, 1, 3, 3},
        {"twips to pixels", 1440, 96, 1440, 96},
        {"product beyond 32 bits", 100000, 100000, 100000, 100000},
        {"smallest int fits", INT_MIN, 1, 1, INT_MIN},
        {"zero divisor", 5, 5, 0, -1},
        {"result too large", INT_MAX, 2, 1, -1},
        {"negative result too large", INT_MIN, 2, 1, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected);
    }
}
