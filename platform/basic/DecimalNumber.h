#pragma once

// Internal to platform/basic: the exact decimal form that Money, the number readers and Format
// share, so that text is never read through a double before it is rounded.

#include "platform/basic/Language.h"
#include "platform/basic/Money.h"

#include <QStringView>
#include <QtGlobal>

#include <optional>
#include <string>

namespace basic::detail {

/// value = (negative ? -1 : 1) * digits * 10^exponent; digits has no leading zeros and is
/// empty for zero.
struct DecimalNumber {
    bool negative = false;
    std::string digits;
    int exponent = 0;

    bool isZero() const { return digits.empty(); }
};

/// Builds a number from sign, integer and fraction digit texts and a power of ten.
DecimalNumber makeDecimal(bool negative, std::string integerDigits, const std::string &fractionDigits,
                          int exponent = 0);

/// A double taken to 15 significant digits, as VB shows and formats doubles; nothing for NaN
/// and infinities.
std::optional<DecimalNumber> decimalFromDouble(double value);
DecimalNumber decimalFromMoney(const Money &value);

/// The text under IsNumeric's rules; nothing when the whole text is not one number.
std::optional<DecimalNumber> readLocalized(QStringView text, Language language);

/// A plain decimal of 1 to 15 digits as readLocalized reads it: (negative ? -1 : 1) * digits /
/// 10^decimals. Plain is an optional leading "-", digits, and at most one decimal symbol
/// followed by digits; no blanks, grouping, "$" or exponent.
struct ShortDecimal {
    bool negative = false;
    qint64 digits = 0;
    int decimals = 0;
};

/// The text as a plain decimal of up to 15 digits (the usual amounts, rates and quantities, read
/// without building a DecimalNumber); nothing for any other text, which readLocalized then takes.
std::optional<ShortDecimal> readShortDecimal(QStringView text, Language language) noexcept;

/// round(value * 10^places) with the given tie rule; nothing when it does not fit in 64 bits.
std::optional<qint64> scaledInteger(const DecimalNumber &number, int places, Rounding rounding);

/// The nearest double; +-infinity when out of range.
double toDouble(const DecimalNumber &number);

} // namespace basic::detail
