/*
 * Reads the number digit by digit and gives up at the first non-digit or once it passes 999999, so
 * it never overflows.
 */
#include "app/products/ProductNumber.h"

namespace products {

std::optional<qint64> productNumber(QStringView text)
{
    const QStringView digits = text.trimmed();
    if (digits.isEmpty())
        return std::nullopt;
    qint64 value = 0;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
        if (value > LargestProductNumber)
            return std::nullopt;
    }
    // All zeros, such as "000", give 0 and are refused.
    if (value < 1)
        return std::nullopt;
    return value;
}

} // namespace products
