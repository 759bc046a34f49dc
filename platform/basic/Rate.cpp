/*
 * Turns rate text into a Rate (a count of units and a number of decimals) and turns a Rate back
 * into text. tryRead takes a short plain decimal straight from readShortDecimal; otherwise it
 * reads the full localized number and keeps as many decimals as 64 bits allow. read calls the same
 * readers only to tell a non-number apart from a number too large. Both paths end in a lambda that
 * drops trailing zeros, so equal rates compare equal.
 */
#include "platform/basic/Rate.h"

#include "platform/basic/DecimalNumber.h"
#include "platform/basic/RuntimeError.h"

#include <algorithm>
#include <string>

namespace basic {

std::optional<Rate> Rate::tryRead(QStringView text, Language language) noexcept
{
    // Keeps the Rate invariant: 12500 with 3 decimals becomes 125 with 1 (12.5), while 1200 with 0
    // decimals stays whole.
    const auto withoutTrailingZeros = [](qint64 units, int decimals) {
        while (decimals > 0 && units % 10 == 0) {
            units /= 10;
            --decimals;
        }
        return Rate(units, decimals);
    };
    // The usual rates are plain decimals whose every digit fits: the digits are the units.
    if (const std::optional<detail::ShortDecimal> plain = detail::readShortDecimal(text, language))
        return withoutTrailingZeros(plain->negative ? -plain->digits : plain->digits, plain->decimals);
    const std::optional<detail::DecimalNumber> number = detail::readLocalized(text, language);
    if (!number)
        return std::nullopt;
    // Every decimal the text has, as far as 64 bits hold them; a long integer part leaves room
    // for fewer decimals, which then round half to even.
    for (int decimals = std::clamp(-number->exponent, 0, MaxDecimals); decimals >= 0; --decimals) {
        if (const std::optional<qint64> units = detail::scaledInteger(*number, decimals, Rounding::HalfEven))
            return withoutTrailingZeros(*units, decimals);
    }
    return std::nullopt;
}

Rate Rate::read(QStringView text, Language language)
{
    // Reading on its own first tells a text that is no number (13) apart from one that tryRead
    // could not fit (6).
    if (!detail::readLocalized(text, language))
        throw RuntimeError::typeMismatch();
    const std::optional<Rate> rate = tryRead(text, language);
    if (!rate)
        throw RuntimeError::overflow();
    return *rate;
}

QString Rate::toString() const
{
    return toText(Language::English);
}

QString Rate::toText(Language language) const
{
    const unsigned long long magnitude = m_units < 0 ? 0ULL - static_cast<unsigned long long>(m_units)
                                                     : static_cast<unsigned long long>(m_units);
    std::string digits = std::to_string(magnitude);
    if (m_decimals > 0) {
        // Pads so that a digit stays before the point: units 5 with decimals 3 give "0005", then
        // "0.005".
        if (digits.size() <= std::size_t(m_decimals))
            digits.insert(0, std::size_t(m_decimals) + 1 - digits.size(), '0');
        digits.insert(digits.size() - std::size_t(m_decimals), 1, '.');
    }
    QString text = QString::fromLatin1(digits);
    if (m_decimals > 0)
        text.replace(u'.', decimalSeparator(language));
    return m_units < 0 ? u'-' + text : text;
}

} // namespace basic
