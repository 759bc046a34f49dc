#pragma once

#include "platform/basic/Language.h"

#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <compare>
#include <cstdint>
#include <optional>

namespace basic {

class Rate;

/// How a value is brought to fewer decimals when it lies exactly halfway.
enum class Rounding : std::uint8_t {
    HalfEven = 0,      // banker's rounding: CCur, CInt, Round
    HalfAwayFromZero,  // what the "#,##0.00" display patterns do
};

/// An amount of money as VB's Currency: a signed 64-bit count of ten-thousandths, so sums and
/// products by whole numbers never drift as doubles do. Range about +-922'337'203'685'477.5807.
/// Arithmetic that leaves the range throws RuntimeError 6 (Overflow); the try* functions
/// return nothing instead. A value type, cheap to copy, thread-safe.
class Money {
public:
    static constexpr qint64 Scale = 10000;

    constexpr Money() = default;

    static constexpr Money fromRaw(qint64 tenThousandths) { return Money(tenThousandths); }
    /// A whole number of units; throws on overflow.
    static Money fromInteger(qint64 units);
    /// The double read as its 15 significant digits (as it is shown), rounded once, half to even,
    /// at four places; nothing for NaN, infinity or out of range.
    static std::optional<Money> tryFromDouble(double value) noexcept;
    /// As tryFromDouble; throws RuntimeError 6 when out of range.
    static Money fromDouble(double value);
    /// Reads the canonical storage text: optional blanks, optional "-" or "+", digits, optionally
    /// "." and digits ("12", "-0.5", "1234.5678"). No grouping, no currency sign, no exponent.
    /// More than four decimals round half to even. Nothing for any other text.
    static std::optional<Money> parse(QStringView canonical) noexcept;

    constexpr qint64 raw() const { return m_raw; }
    double toDouble() const;
    bool isZero() const { return m_raw == 0; }
    bool isNegative() const { return m_raw < 0; }

    /// Canonical storage text: "." decimal, no grouping, no trailing zeros ("12.5", "3", "-0.0001").
    QString toString() const;
    /// The same in the decimal symbol of `language` (how VB writes a Currency as plain text).
    QString toText(Language language) const;

    /// To whole cents, halves rounded as `rounding` says.
    Money roundedToCents(Rounding rounding) const;
    /// This amount times a factor with four decimals (a rate, a quantity), rounded back to four
    /// places; exact, without going through double.
    Money times(const Money &factor, Rounding rounding = Rounding::HalfEven) const;
    /// This amount times `percent` / 100 (a tax or discount rate in percent), rounded to four places.
    Money percent(const Money &percent, Rounding rounding = Rounding::HalfEven) const;
    /// The same with a rate kept to all its decimals: exact, rounded once to four places.
    Money percent(const Rate &percent, Rounding rounding = Rounding::HalfEven) const;
    /// As percent; nothing beyond what money holds.
    std::optional<Money> tryPercent(const Rate &percent, Rounding rounding = Rounding::HalfEven) const noexcept;

    /// This amount times `factor` (a count of units, a price), exact, rounded once to cents;
    /// nothing beyond what money holds.
    std::optional<Money> tryCentsOfProduct(const Rate &factor, Rounding rounding) const noexcept;
    /// This amount times `percent` / 100, exact, rounded once to cents; nothing beyond what money holds.
    std::optional<Money> tryCentsOfPercent(const Rate &percent, Rounding rounding) const noexcept;
    /// This amount times `percent` / (100 + `compoundedOn`), plus `plus`, exact and rounded once to
    /// cents: a tax at a rate stored compounded on another one (`compoundedOn`, 0 for none) and
    /// taken back to the rate as typed, added to amounts that hold their four places. Nothing
    /// beyond what money holds, nor where 100 + `compoundedOn` is 0 (and `percent` is not).
    std::optional<Money> tryCentsOfPercentPlus(const Rate &percent, const Rate &compoundedOn, const Money &plus,
                                               Rounding rounding) const noexcept;
    /// This amount divided by `divisor` (a count, an average's), exact, rounded once to cents;
    /// nothing for a divisor of 0 or below.
    std::optional<Money> tryCentsOfQuotient(qint64 divisor, Rounding rounding) const noexcept;
    /// The sum or the difference; nothing beyond what money holds.
    std::optional<Money> tryPlus(const Money &other) const noexcept;
    std::optional<Money> tryMinus(const Money &other) const noexcept;

    Money operator-() const;
    Money &operator+=(const Money &other);
    Money &operator-=(const Money &other);
    Money &operator*=(qint64 factor);
    friend Money operator+(Money a, const Money &b) { return a += b; }
    friend Money operator-(Money a, const Money &b) { return a -= b; }
    friend Money operator*(Money a, qint64 factor) { return a *= factor; }
    friend Money operator*(qint64 factor, Money a) { return a *= factor; }

    friend constexpr bool operator==(const Money &, const Money &) = default;
    friend constexpr auto operator<=>(const Money &, const Money &) = default;

private:
    constexpr explicit Money(qint64 raw) : m_raw(raw) {}
    qint64 m_raw = 0;
};

} // namespace basic
