#pragma once

#include "platform/basic/Language.h"

#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <compare>
#include <cstdint>
#include <optional>

namespace basic {

/// A tax rate in percent, kept exactly with every decimal it was given: a compounded rate such
/// as 9.975 % on 5 % (10.47375 %) must not lose its fifth decimal as Money would. Holds up to 18
/// significant digits; more decimals than that round half to even. A value type.
class Rate {
public:
    static constexpr int MaxDecimals = 18;

    constexpr Rate() = default;

    /// The text under IsNumeric's rules in `language` ("9,975" in French, "10.47375");
    /// nothing when it is no number or too large to keep.
    static std::optional<Rate> tryRead(QStringView text, Language language) noexcept;
    /// As tryRead; throws RuntimeError 13 for a non-number, 6 for a number too large to keep.
    static Rate read(QStringView text, Language language);

    /// Canonical storage text with every digit: "." decimal, no grouping, no trailing zeros
    /// ("10.47375", "5", "-0.5").
    QString toString() const;
    /// The same in the decimal symbol of `language`.
    QString toText(Language language) const;

    /// The value is units() / 10^decimals(); decimals() is 0 to MaxDecimals.
    constexpr qint64 units() const { return m_units; }
    constexpr int decimals() const { return m_decimals; }

    friend bool operator==(const Rate &, const Rate &) = default;

private:
    constexpr Rate(qint64 units, int decimals) : m_units(units), m_decimals(decimals) {}
    qint64 m_units = 0;  // the value times 10^m_decimals
    int m_decimals = 0;  // 0..MaxDecimals, no trailing zero in m_units when above 0
};

} // namespace basic
