#include "platform/basic/Format.h"

#include "platform/basic/DecimalNumber.h"
#include "platform/basic/Numbers.h"
#include "platform/basic/RuntimeError.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace basic {

namespace {

using detail::DecimalNumber;

// A numeric pattern taken apart: literal text around the placeholders, the digits it forces
// and allows, and whether it groups thousands.
struct Pattern {
    QString prefix;
    QString suffix;
    int minIntegerDigits = 0;
    int minFractionDigits = 0;
    int maxFractionDigits = 0;
    bool grouped = false;
};

bool isPlaceholder(QChar c)
{
    return c == u'0' || c == u'#';
}

Pattern parsePattern(QStringView text)
{
    Pattern p;
    qsizetype pos = 0;
    while (pos < text.size() && !isPlaceholder(text[pos]) && text[pos] != u'.' && text[pos] != u',')
        p.prefix += text[pos++];
    bool inFraction = false;
    for (; pos < text.size(); ++pos) {
        const QChar c = text[pos];
        if (c == u'.' && !inFraction) {
            inFraction = true;
        } else if (c == u',' && !inFraction) {
            p.grouped = true;
        } else if (isPlaceholder(c)) {
            if (!inFraction)
                p.minIntegerDigits += c == u'0' ? 1 : 0;
            else {
                ++p.maxFractionDigits;
                if (c == u'0')
                    p.minFractionDigits = p.maxFractionDigits;
            }
        } else {
            p.suffix += c;
        }
    }
    return p;
}

// Adds one to a string of decimal digits; true when it carries out of the first digit.
bool incrementDigits(std::string &digits)
{
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return false;
        }
        *it = '0';
    }
    return true;
}

// Splits |number| into integer and fraction digits rounded, halves away from zero, to `places`.
void splitRounded(const DecimalNumber &number, int places, std::string &integer, std::string &fraction)
{
    std::string all = number.digits;
    long pointFromLeft = long(all.size()) + number.exponent;  // digits before the decimal point
    if (pointFromLeft < 0) {
        all.insert(0, std::size_t(-pointFromLeft), '0');
        pointFromLeft = 0;
    }
    if (long(all.size()) < pointFromLeft + places)
        all.append(std::size_t(pointFromLeft + places - long(all.size())), '0');
    const std::size_t keep = std::size_t(pointFromLeft + places);
    const bool up = keep < all.size() && all[keep] >= '5';
    all.resize(keep);
    if (up && incrementDigits(all)) {
        all.insert(0, 1, '1');
        ++pointFromLeft;
    }
    integer = all.substr(0, std::size_t(pointFromLeft));
    fraction = all.substr(std::size_t(pointFromLeft));
}

QString groupedInteger(const std::string &digits, Language language)
{
    QString out;
    const auto n = qsizetype(digits.size());
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += groupSeparator(language);
        out += QChar(digits[std::size_t(i)]);
    }
    return out;
}

QString applyPattern(const DecimalNumber &number, const Pattern &p, Language language)
{
    std::string integer;
    std::string fraction;
    splitRounded(number, p.maxFractionDigits, integer, fraction);
    const bool nonZero = integer.find_first_not_of('0') != std::string::npos
        || fraction.find_first_not_of('0') != std::string::npos;
    const auto firstSignificant = integer.find_first_not_of('0');
    integer.erase(0, firstSignificant == std::string::npos ? integer.size() : firstSignificant);
    if (int(integer.size()) < p.minIntegerDigits)
        integer.insert(0, std::size_t(p.minIntegerDigits) - integer.size(), '0');
    while (int(fraction.size()) > p.minFractionDigits && fraction.back() == '0')
        fraction.pop_back();
    QString out = number.negative && nonZero ? QStringLiteral("-") : QString();
    out += p.prefix;
    out += p.grouped ? groupedInteger(integer, language) : QString::fromLatin1(integer.data(), qsizetype(integer.size()));
    if (!fraction.empty())
        out += decimalSeparator(language) + QString::fromLatin1(fraction.data(), qsizetype(fraction.size()));
    return out + p.suffix;
}

QString formatDecimal(const DecimalNumber &number, QStringView pattern, Language language)
{
    return applyPattern(number, parsePattern(pattern), language);
}

QString exponentForm(const DecimalNumber &number, int leadExponent, Language language)
{
    QString mantissa = QChar(number.digits[0]);
    if (number.digits.size() > 1)
        mantissa += decimalSeparator(language) + QString::fromLatin1(number.digits.data() + 1, qsizetype(number.digits.size() - 1));
    const QString exponent = QStringLiteral("%1").arg(leadExponent < 0 ? -leadExponent : leadExponent, 2, 10, QChar(u'0'));
    return (number.negative ? QStringLiteral("-") : QString()) + mantissa + u'E' + (leadExponent < 0 ? u'-' : u'+') + exponent;
}

} // namespace

QString Format(double value, QStringView pattern, Language language)
{
    if (pattern.isEmpty())
        return generalNumber(value, language);
    const auto number = detail::decimalFromDouble(value);
    return number ? formatDecimal(*number, pattern, language) : generalNumber(value, language);
}

QString Format(const Money &value, QStringView pattern, Language language)
{
    if (pattern.isEmpty())
        return value.toText(language);
    return formatDecimal(detail::decimalFromMoney(value), pattern, language);
}

QString Format(const QString &text, QStringView pattern, Language language)
{
    const auto number = detail::readLocalized(text, language);
    if (!number)
        return text;
    if (pattern.isEmpty())
        return generalNumber(detail::toDouble(*number), language);
    return formatDecimal(*number, pattern, language);
}

namespace {

std::optional<Money> centsOf(const detail::DecimalNumber &number)
{
    // The display pattern rounds the magnitude, halves away from zero; its sign is the number's.
    const std::optional<qint64> cents = detail::scaledInteger(number, 2, Rounding::HalfAwayFromZero);
    qint64 raw = 0;
    if (!cents || __builtin_mul_overflow(*cents, qint64(Money::Scale / 100), &raw))
        return std::nullopt;
    return Money::fromRaw(raw);
}

} // namespace

namespace {

/// The 15 significant digits of `magnitude` (> 0) as to_chars gives them (the exact binary value
/// rounded to nearest) and the decimal exponent of the first, worked out in extended precision:
/// to_chars at a fixed precision takes its slow exact path for every value, and a list of tens
/// of thousands of lines rounds three amounts a line. The product with an exact power of ten errs
/// by less than 1e-4 of a unit of the 15th digit, so a remainder further than 1e-3 from a half
/// rounds as the exact value does; false leaves the rare other cases (and the magnitudes outside
/// 1e-13 to 1e15) to to_chars.
bool fifteenDigitsFast(double magnitude, qint64 &digits, int &exponent)
{
    static constexpr long double Powers[] = {1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L,  1e9L,
                                             1e10L, 1e11L, 1e12L, 1e13L, 1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L,
                                             1e20L, 1e21L, 1e22L, 1e23L, 1e24L, 1e25L, 1e26L, 1e27L};
    static_assert(std::numeric_limits<long double>::digits >= 64, "the powers up to 1e27 must be exact");
    // The decimal exponent from the binary one: log10 of the magnitude lies within log10(2) above
    // exponent x log10(2), so this is its floor or one less, which the first pass corrects.
    const int binary = std::ilogb(magnitude);
    int e = int(std::floor(binary * 0.30102999566398119521));
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int k = 14 - e;
        if (k < 0 || k > 27)
            return false;
        const long double scaled = static_cast<long double>(magnitude) * Powers[k];
        if (scaled >= 1e15L) {
            ++e;
            continue;
        }
        if (scaled < 1e14L) {
            --e;
            continue;
        }
        // Rounded to the nearest whole number by adding and taking back a power of two that leaves
        // no bit for a fraction: std::floor and a conversion to an integer would each switch the
        // x87 unit's rounding mode and back, which stalls it, for every amount. The whole number
        // is below 2^53, so a double holds it exactly and converts without that switch.
        static const long double toWhole = std::ldexp(1.0L, std::numeric_limits<long double>::digits - 1);
        const long double nearest = (scaled + toWhole) - toWhole;
        if (0.5L - std::fabs(scaled - nearest) < 1e-3L)
            return false;
        digits = static_cast<qint64>(static_cast<double>(nearest));
        exponent = e;
        if (digits == 1000000000000000LL) {  // 9.99…95 rounds up to the next power of ten
            digits = 100000000000000LL;
            ++exponent;
        }
        return true;
    }
    return false;
}

/// The same by to_chars, for every finite magnitude.
bool fifteenDigitsExact(double magnitude, qint64 &digits, int &exponent)
{
    char buffer[64];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific, 14);
    if (written.ec != std::errc())
        return false;
    // "d.dddddddddddddde+XX": 15 digits, the value is those digits times 10^(XX - 14).
    if (buffer[16] != 'e')
        return false;
    digits = buffer[0] - '0';
    for (const char *d = buffer + 2; d != buffer + 16; ++d)
        digits = digits * 10 + (*d - '0');
    const char *e = buffer + 17;  // after the "e"
    const bool negativeExponent = *e == '-';
    const auto parsed = std::from_chars(e + 1, written.ptr, exponent);
    if (parsed.ec != std::errc())
        return false;
    if (negativeExponent)
        exponent = -exponent;
    return true;
}

} // namespace

std::optional<Money> tryCentsAsFormatted(double value) noexcept
{
    // The 15 significant digits decimalFromDouble takes, rounded to cents as splitRounded rounds
    // them (the magnitude, halves away from zero), without strings.
    if (!std::isfinite(value))
        return std::nullopt;
    if (value == 0.0)
        return Money();
    const double magnitude = std::fabs(value);
    qint64 fifteen = 0;
    int exponent = 0;
    if (!fifteenDigitsFast(magnitude, fifteen, exponent) && !fifteenDigitsExact(magnitude, fifteen, exponent))
        return std::nullopt;
    static constexpr qint64 Tens[] = {1,           10,           100,           1000,           10000,
                                      100000,      1000000,      10000000,      100000000,      1000000000,
                                      10000000000, 100000000000, 1000000000000, 10000000000000, 100000000000000,
                                      1000000000000000};
    const int shift = exponent - 14 + 2;  // to cents
    qint64 cents = 0;
    if (shift >= 0) {
        if (shift > 3)
            return std::nullopt;  // beyond Currency's range: the text way fails as well
        cents = fifteen * Tens[shift];
    } else {
        const int dropped = -shift;  // digits after the cents
        if (dropped > 15)
            return Money();
        cents = fifteen / Tens[dropped];
        if (fifteen / Tens[dropped - 1] % 10 >= 5)
            ++cents;
    }
    qint64 raw = 0;
    if (__builtin_mul_overflow(cents, qint64(Money::Scale / 100), &raw))
        return std::nullopt;
    return Money::fromRaw(value < 0 ? -raw : raw);
}

std::optional<Money> tryCentsAsFormatted(QStringView text, Language language) noexcept
{
    try {
        const auto number = detail::readLocalized(text, language);
        return number ? centsOf(*number) : std::nullopt;
    } catch (...) {
        return std::nullopt;
    }
}

QString generalNumber(double value, Language language)
{
    const auto number = detail::decimalFromDouble(value);
    if (!number)
        return value != value ? QStringLiteral("NaN") : (value < 0 ? QStringLiteral("-Inf") : QStringLiteral("Inf"));
    if (number->isZero())
        return QStringLiteral("0");
    const int leadExponent = number->exponent + int(number->digits.size()) - 1;
    if (leadExponent >= 15 || leadExponent < -4)
        return exponentForm(*number, leadExponent, language);
    Pattern plain;
    plain.maxFractionDigits = number->exponent < 0 ? -number->exponent : 0;
    plain.minIntegerDigits = 1;
    return applyPattern(*number, plain, language);
}

QString Str(qint64 value)
{
    // Written once into a buffer: long lists print a key per row, and QString::number followed by
    // a concatenation would allocate twice.
    char text[24] = {' '};
    const std::to_chars_result end = std::to_chars(text + 1, text + sizeof text, value);
    const char *begin = value < 0 ? text + 1 : text;
    return QString::fromLatin1(begin, end.ptr - begin);
}

QString Str(double value)
{
    const QString text = generalNumber(value, Language::English);
    return text.startsWith(u'-') ? text : u' ' + text;
}

QString Str(const Money &value)
{
    const QString text = value.toString();
    return value.isNegative() ? text : u' ' + text;
}

Variant Str(const Variant &value)
{
    if (value.isNull())
        return value;
    if (const std::optional<qint64> integer = value.integer())
        return Str(*integer);
    if (const std::optional<Money> money = value.money())
        return Str(*money);
    const std::optional<double> number = value.type() == Variant::Type::Date ? std::nullopt : value.toNumber();
    if (!number)
        throw RuntimeError::typeMismatch();
    return Str(*number);
}

QString sixDigitProductNumber(QStringView number)
{
    const QString padded = QStringLiteral("000000") + number.trimmed().toString();
    return padded.right(6);
}

QString sixDigitProductNumber(qint64 number)
{
    // Written digit by digit into its six characters: product lists format tens of thousands.
    if (number >= 0 && number <= 999999) {
        QString text(6, Qt::Uninitialized);
        QChar *digit = text.data() + 6;
        for (int i = 0; i < 6; ++i, number /= 10)
            *--digit = QChar(char16_t(u'0' + number % 10));
        return text;
    }
    return sixDigitProductNumber(QString::number(number));
}

} // namespace basic
