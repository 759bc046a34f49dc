#include "platform/basic/Money.h"

#include "platform/basic/DecimalNumber.h"
#include "platform/basic/Rate.h"
#include "platform/basic/RuntimeError.h"

#include <limits>

namespace basic {

namespace {

__extension__ typedef __int128 Wide;

// n / d rounded to a whole number, for d > 0.
Wide divideRounded(Wide n, Wide d, Rounding rounding)
{
    Wide q = n / d;
    const Wide r = n % d;
    const Wide twice = (r < 0 ? -r : r) * 2;
    const bool up = twice > d || (twice == d && (rounding == Rounding::HalfAwayFromZero || q % 2 != 0));
    if (up)
        q += n < 0 ? -1 : 1;
    return q;
}

std::optional<Money> held(Wide raw) noexcept
{
    if (raw > std::numeric_limits<qint64>::max() || raw < std::numeric_limits<qint64>::min())
        return std::nullopt;
    return Money::fromRaw(static_cast<qint64>(raw));
}

Wide powerOfTen(int exponent)
{
    Wide power = 1;
    for (int i = 0; i < exponent; ++i)
        power *= 10;
    return power;
}

Money checked(Wide raw)
{
    if (const std::optional<Money> money = held(raw))
        return *money;
    throw RuntimeError::overflow();
}

} // namespace

Money Money::fromInteger(qint64 units)
{
    return checked(Wide(units) * Scale);
}

std::optional<Money> Money::tryFromDouble(double value) noexcept
{
    // The double as the 15 significant digits it stands for, rounded once: scaling it in double
    // first would let the product's own error decide a tie (0.37575 became 0.3757).
    const std::optional<detail::DecimalNumber> number = detail::decimalFromDouble(value);
    if (!number)
        return std::nullopt;
    const std::optional<qint64> raw = detail::scaledInteger(*number, 4, Rounding::HalfEven);
    if (!raw)
        return std::nullopt;
    return fromRaw(*raw);
}

Money Money::fromDouble(double value)
{
    const std::optional<Money> money = tryFromDouble(value);
    if (!money)
        throw RuntimeError::overflow();
    return *money;
}

std::optional<Money> Money::parse(QStringView canonical) noexcept
{
    canonical = canonical.trimmed();
    qsizetype pos = 0;
    bool negative = false;
    if (pos < canonical.size() && (canonical[pos] == u'-' || canonical[pos] == u'+'))
        negative = canonical[pos++] == u'-';
    std::string integerDigits;
    std::string fractionDigits;
    std::string *target = &integerDigits;
    for (; pos < canonical.size(); ++pos) {
        const QChar c = canonical[pos];
        if (c >= u'0' && c <= u'9')
            *target += char(c.unicode());
        else if (c == u'.' && target == &integerDigits)
            target = &fractionDigits;
        else
            return std::nullopt;
    }
    if (integerDigits.empty() && fractionDigits.empty())
        return std::nullopt;
    const auto number = detail::makeDecimal(negative, std::move(integerDigits), fractionDigits);
    const std::optional<qint64> raw = detail::scaledInteger(number, 4, Rounding::HalfEven);
    if (!raw)
        return std::nullopt;
    return fromRaw(*raw);
}

double Money::toDouble() const
{
    return double(m_raw) / double(Scale);
}

QString Money::toString() const
{
    return toText(Language::English);
}

QString Money::toText(Language language) const
{
    const unsigned long long magnitude = m_raw < 0 ? 0ULL - static_cast<unsigned long long>(m_raw)
                                                   : static_cast<unsigned long long>(m_raw);
    QString text = QString::number(magnitude / Scale);
    QString fraction = QStringLiteral("%1").arg(magnitude % Scale, 4, 10, QChar(u'0'));
    while (fraction.endsWith(u'0'))
        fraction.chop(1);
    if (!fraction.isEmpty())
        text += decimalSeparator(language) + fraction;
    return m_raw < 0 ? u'-' + text : text;
}

Money Money::roundedToCents(Rounding rounding) const
{
    return checked(divideRounded(m_raw, 100, rounding) * 100);
}

Money Money::times(const Money &factor, Rounding rounding) const
{
    return checked(divideRounded(Wide(m_raw) * factor.m_raw, Scale, rounding));
}

Money Money::percent(const Money &percent, Rounding rounding) const
{
    return checked(divideRounded(Wide(m_raw) * percent.m_raw, Wide(Scale) * 100, rounding));
}

Money Money::percent(const Rate &percent, Rounding rounding) const
{
    Wide divisor = 100;
    for (int i = 0; i < percent.decimals(); ++i)
        divisor *= 10;
    return checked(divideRounded(Wide(m_raw) * percent.units(), divisor, rounding));
}

std::optional<Money> Money::tryCentsOfProduct(const Rate &factor, Rounding rounding) const noexcept
{
    // raw ten-thousandths x units / 10^decimals / 100 to cents; the product fits 128 bits
    // (at most 2^63 x 10^18).
    const Wide cents = divideRounded(Wide(m_raw) * factor.units(), powerOfTen(factor.decimals()) * 100, rounding);
    return held(cents * 100);
}

std::optional<Money> Money::tryCentsOfPercent(const Rate &percent, Rounding rounding) const noexcept
{
    // raw ten-thousandths x units / (10^decimals x 100 %) / 100 to cents.
    const Wide cents = divideRounded(Wide(m_raw) * percent.units(), powerOfTen(percent.decimals()) * 10000, rounding);
    return held(cents * 100);
}

std::optional<Money> Money::tryPlus(const Money &other) const noexcept
{
    return held(Wide(m_raw) + other.m_raw);
}

std::optional<Money> Money::tryMinus(const Money &other) const noexcept
{
    return held(Wide(m_raw) - other.m_raw);
}

Money Money::operator-() const
{
    return checked(-Wide(m_raw));
}

Money &Money::operator+=(const Money &other)
{
    return *this = checked(Wide(m_raw) + other.m_raw);
}

Money &Money::operator-=(const Money &other)
{
    return *this = checked(Wide(m_raw) - other.m_raw);
}

Money &Money::operator*=(qint64 factor)
{
    return *this = checked(Wide(m_raw) * factor);
}

} // namespace basic
