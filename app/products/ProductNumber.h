#pragma once

#include <QStringView>

#include <optional>

// The one rule for a catalogue product number, wherever one comes in: the product screen's box
// (on leaving and at Save), the product search's choice and the campaign product file.
namespace products {

/// The largest product number: six digits, as every screen shows them.
inline constexpr qint64 LargestProductNumber = 999999;

/// The product number `text` holds: blanks around it allowed, then only the digits of a whole
/// number from 1 to 999999 (leading zeros allowed: "000123" is 123). No sign, decimal mark,
/// exponent or grouping; nothing for any other text, the empty text included.
std::optional<qint64> productNumber(QStringView text);

inline bool isProductNumber(QStringView text)
{
    return productNumber(text).has_value();
}

} // namespace products
