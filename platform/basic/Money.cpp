#include "platform/basic/Money.h"

#include "platform/basic/DecimalNumber.h"
#include "platform/basic/Rate.h"
#include "platform/basic/RuntimeError.h"

#include <array>
#include <limits>
#include <utility>

namespace basic {

namespace {

__extension__ typedef __int128 Wide;
__extension__ typedef unsigned __int128 UnsignedWide;

/// n / d rounded to a whole number, for d > 0 below half of Unsigned's range.
template <class Signed, class Unsigned>
Signed divideRoundedAs(Signed n, Signed d, Rounding rounding)
{
    Signed q = n / d;
    const Signed r = n % d;
    const Unsigned twice = (r < 0 ? Unsigned(0) - Unsigned(r) : Unsigned(r)) * 2;
    const bool up = twice > Unsigned(d) || (twice == Unsigned(d) && (rounding == Rounding::HalfAwayFromZero || q % 2 != 0));
    if (up)
        q += n < 0 ? -1 : 1;
    return q;
}

bool fitsNarrow(Wide value)
{
    return value == Wide(qint64(value));
}

// n / d rounded to a whole number, for d > 0. The usual amounts take one 64-bit division instead of
// the library's 128-bit one.
Wide divideRounded(Wide n, Wide d, Rounding rounding)
{
    if (fitsNarrow(n) && fitsNarrow(d))
        return divideRoundedAs<qint64, quint64>(qint64(n), qint64(d), rounding);
    return divideRoundedAs<Wide, UnsignedWide>(n, d, rounding);
}

std::optional<Money> held(Wide raw) noexcept
{
    if (raw > std::numeric_limits<qint64>::max() || raw < std::numeric_limits<qint64>::min())
        return std::nullopt;
    return Money::fromRaw(static_cast<qint64>(raw));
}

/// 10^exponent for an exponent of 0 to Rate::MaxDecimals.
qint64 powerOfTen(int exponent)
{
    static constexpr std::array<qint64, Rate::MaxDecimals + 1> Tens = [] {
        std::array<qint64, Rate::MaxDecimals + 1> tens{};
        tens[0] = 1;
        for (std::size_t i = 1; i < tens.size(); ++i)
            tens[i] = tens[i - 1] * 10;
        return tens;
    }();
    return Tens[std::size_t(exponent)];
}

Money checked(Wide raw)
{
    if (const std::optional<Money> money = held(raw))
        return *money;
    throw RuntimeError::overflow();
}

UnsignedWide magnitude(Wide value)
{
    return value < 0 ? UnsignedWide(0) - UnsignedWide(value) : UnsignedWide(value);
}

/// An exact quotient: whole + rest / divisor, with 0 <= rest < divisor.
struct Quotient {
    Wide whole = 0;
    UnsignedWide rest = 0;
    UnsignedWide divisor = 1;
};

/// a x b / d of magnitudes, for b below 2^64 and d from 1 to below 2^127, as quotient and rest;
/// nothing when the quotient reaches 2^126, far beyond what money holds. A product beyond 128 bits
/// (up to 192) is divided bit by bit.
std::optional<std::pair<UnsignedWide, UnsignedWide>> divideProduct(UnsignedWide a, quint64 b, UnsignedWide d)
{
    constexpr UnsignedWide Beyond = UnsignedWide(1) << 126;
    UnsignedWide product = 0;
    if (!__builtin_mul_overflow(a, UnsignedWide(b), &product)) {
        if (product / d >= Beyond)
            return std::nullopt;
        return std::pair(product / d, product % d);
    }
    const UnsignedWide lowPart = UnsignedWide(quint64(a)) * b;
    const UnsignedWide highPart = (a >> 64) * b;  // below 2^128: a x b is below 2^192
    const UnsignedWide low = lowPart + (highPart << 64);
    const UnsignedWide high = (highPart >> 64) + (low < lowPart ? 1 : 0);
    if (high >= d)
        return std::nullopt;  // a quotient of 2^128 or more
    UnsignedWide quotient = 0;
    UnsignedWide rest = high;
    for (int bit = 127; bit >= 0; --bit) {
        rest = (rest << 1) | ((low >> bit) & 1);  // rest < d < 2^127 before the shift
        quotient <<= 1;
        if (rest >= d) {
            rest -= d;
            quotient |= 1;
        }
    }
    if (quotient >= Beyond)
        return std::nullopt;
    return std::pair(quotient, rest);
}

/// n x b / d exactly, the whole part rounded down (toward minus infinity), for |n| below 2^127,
/// b from 1 to below 2^64 and d not 0 and of a magnitude below 2^127; nothing far beyond money.
std::optional<Quotient> exactQuotient(Wide n, quint64 b, Wide d)
{
    const std::optional<std::pair<UnsignedWide, UnsignedWide>> parts = divideProduct(magnitude(n), b, magnitude(d));
    if (!parts)
        return std::nullopt;
    const auto [quotient, rest] = *parts;
    Quotient q{Wide(quotient), rest, magnitude(d)};
    if ((n < 0) != (d < 0) && n != 0) {
        q.whole = -q.whole;
        if (rest != 0) {
            q.whole -= 1;
            q.rest = q.divisor - rest;
        }
    }
    return q;
}

/// whole + plus + rest / divisor (ten-thousandths) rounded once to cents.
std::optional<Money> centsOf(const Quotient &q, qint64 plus, Rounding rounding)
{
    const Wide sum = q.whole + plus;
    Wide cents = sum / 100;
    Wide below = sum % 100;  // the ten-thousandths below the cents, 0 to 99 once cents rounds down
    if (below < 0) {
        below += 100;
        cents -= 1;
    }
    // What lies beyond the cents is (below + rest / divisor) / 100 of a cent, against a half.
    const bool aboveHalf = below > 50 || (below == 50 && q.rest != 0);
    const bool half = below == 50 && q.rest == 0;
    const bool up = aboveHalf || (half && (rounding == Rounding::HalfAwayFromZero ? cents >= 0 : cents % 2 != 0));
    return held((cents + (up ? 1 : 0)) * 100);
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
    const std::optional<Money> share = tryPercent(percent, rounding);
    if (!share)
        throw RuntimeError::overflow();
    return *share;
}

std::optional<Money> Money::tryPercent(const Rate &percent, Rounding rounding) const noexcept
{
    // raw ten-thousandths x units / (10^decimals x 100 %): below 2^63 x 10^18, which 128 bits hold.
    return held(divideRounded(Wide(m_raw) * percent.units(), Wide(powerOfTen(percent.decimals())) * 100, rounding));
}

std::optional<Money> Money::tryCentsOfProduct(const Rate &factor, Rounding rounding) const noexcept
{
    // raw ten-thousandths x units / 10^decimals / 100 to cents; the product fits 128 bits
    // (at most 2^63 x 10^18).
    const Wide cents = divideRounded(Wide(m_raw) * factor.units(), Wide(powerOfTen(factor.decimals())) * 100, rounding);
    return held(cents * 100);
}

std::optional<Money> Money::tryCentsOfPercent(const Rate &percent, Rounding rounding) const noexcept
{
    // raw ten-thousandths x units / (10^decimals x 100 %) / 100 to cents.
    const Wide cents = divideRounded(Wide(m_raw) * percent.units(), Wide(powerOfTen(percent.decimals())) * 10000, rounding);
    return held(cents * 100);
}

std::optional<Money> Money::tryCentsOfPercentPlus(const Rate &percent, const Rate &compoundedOn, const Money &plus,
                                                  Rounding rounding) const noexcept
{
    if (percent.units() == 0 || m_raw == 0)
        return held(divideRounded(plus.m_raw, 100, rounding) * 100);
    // raw x p / 10^dp / (100 + k / 10^dk) = raw x p x 10^dk / (10^dp x (100 x 10^dk + k)): the
    // product of the first two is below 2^123, the divisor below 2^127.
    const Wide divisor =
        Wide(powerOfTen(percent.decimals()))
        * (Wide(100) * powerOfTen(compoundedOn.decimals()) + compoundedOn.units());
    if (divisor == 0)
        return std::nullopt;
    const std::optional<Quotient> share = exactQuotient(Wide(m_raw) * percent.units(),
                                                        quint64(powerOfTen(compoundedOn.decimals())), divisor);
    if (!share)
        return std::nullopt;
    return centsOf(*share, plus.m_raw, rounding);
}

std::optional<Money> Money::tryCentsOfQuotient(qint64 divisor, Rounding rounding) const noexcept
{
    if (divisor <= 0)
        return std::nullopt;
    // raw ten-thousandths / divisor / 100 to cents: never larger than the amount, rounded.
    return held(divideRounded(m_raw, Wide(divisor) * 100, rounding) * 100);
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
