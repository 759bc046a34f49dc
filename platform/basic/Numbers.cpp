#include "platform/basic/Numbers.h"

#include "platform/basic/DecimalNumber.h"
#include "platform/basic/RuntimeError.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace basic {

namespace {

bool isValBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n';
}

// Val's reader works on the text with its blanks removed, as VB's does.
QString withoutBlanks(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (!isValBlank(c))
            out += c;
    }
    return out;
}

std::string leadingDigits(QStringView text, qsizetype &pos)
{
    std::string digits;
    while (pos < text.size() && text[pos] >= u'0' && text[pos] <= u'9')
        digits += char(text[pos++].unicode());
    return digits;
}

int valExponent(QStringView text, qsizetype &pos)
{
    if (pos >= text.size() || QStringView(u"eEdD").indexOf(text[pos]) < 0)
        return 0;
    qsizetype p = pos + 1;
    bool negative = false;
    if (p < text.size() && (text[p] == u'+' || text[p] == u'-'))
        negative = text[p++] == u'-';
    const std::string digits = leadingDigits(text, p);
    if (digits.empty())
        return 0;  // "12e" reads as 12
    pos = p;
    long value = 0;
    for (char d : digits)
        value = std::min<long>(value * 10 + (d - '0'), 100000);
    return int(negative ? -value : value);
}

template<typename T>
T roundedToRange(double value)
{
    const double rounded = std::nearbyint(value);  // halves to even
    if (!std::isfinite(rounded) || rounded < double(std::numeric_limits<T>::min())
        || rounded > double(std::numeric_limits<T>::max()))
        throw RuntimeError::overflow();
    return static_cast<T>(rounded);
}

} // namespace

double Val(QStringView text)
{
    // Up to 15 digits and nothing else (a quantity) read exactly as below, without the copy and
    // the decimal the general reading builds.
    if (const std::optional<detail::ShortDecimal> whole = detail::readShortDecimal(text, Language::English);
        whole && !whole->negative && whole->decimals == 0)
        return double(whole->digits);
    const QString compact = withoutBlanks(text);
    qsizetype pos = 0;
    bool negative = false;
    if (pos < compact.size() && (compact[pos] == u'-' || compact[pos] == u'+'))
        negative = compact[pos++] == u'-';
    std::string integerDigits = leadingDigits(compact, pos);
    std::string fractionDigits;
    if (pos < compact.size() && compact[pos] == u'.') {
        ++pos;
        fractionDigits = leadingDigits(compact, pos);
    }
    if (integerDigits.empty() && fractionDigits.empty())
        return 0.0;
    const int exponent = valExponent(compact, pos);
    const double value = detail::toDouble(detail::makeDecimal(negative, std::move(integerDigits), fractionDigits, exponent));
    if (std::isinf(value))
        throw RuntimeError::overflow();
    return value;
}

bool IsNumeric(QStringView text, Language language)
{
    return tryCDbl(text, language).has_value();
}

namespace {

/// A plain decimal: an optional leading "-", digits, and at most one decimal symbol ("." or the
/// language's) followed by digits; no blanks, grouping, "$" or exponent. Read in one pass, correctly
/// rounded as the full reader rounds; nothing for any other form, which the full reader then takes.
std::optional<double> plainDecimal(QStringView text, Language language) noexcept
{
    if (const std::optional<detail::ShortDecimal> shortOne = detail::readShortDecimal(text, language)) {
        // Both below 2^53, so exact doubles: their quotient rounded once is the nearest double to
        // the decimal, as from_chars gives it.
        static constexpr double Tens[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                          1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
        const double value = double(shortOne->digits) / Tens[shortOne->decimals];
        return shortOne->negative && value != 0.0 ? -value : value;  // "-0" is 0, as the full reader gives it
    }
    char buffer[40];
    const qsizetype size = text.size();
    if (size == 0 || size >= qsizetype(sizeof buffer))
        return std::nullopt;
    qsizetype length = 0;
    qsizetype i = 0;
    if (text[0] == u'-')
        buffer[length++] = '-', i = 1;
    bool point = false;
    bool digitsBefore = false;
    bool digitsAfter = false;
    for (; i < size; ++i) {
        const char16_t c = text[i].unicode();
        if (c >= u'0' && c <= u'9') {
            buffer[length++] = char(c);
            (point ? digitsAfter : digitsBefore) = true;
        } else if (!point && isDecimalSeparator(QChar(c), language)) {
            buffer[length++] = '.';
            point = true;
        } else {
            return std::nullopt;
        }
    }
    if (!digitsBefore || (point && !digitsAfter))
        return std::nullopt;
    double value = 0.0;
    const auto result = std::from_chars(buffer, buffer + length, value);
    if (result.ec != std::errc() || result.ptr != buffer + length || std::isinf(value))
        return std::nullopt;
    return value == 0.0 ? 0.0 : value;  // "-0" is 0, as the full reader gives it
}

} // namespace

std::optional<double> tryCDbl(QStringView text, Language language) noexcept
{
    if (const std::optional<double> plain = plainDecimal(text, language))
        return plain;
    const auto number = detail::readLocalized(text, language);
    if (!number)
        return std::nullopt;
    const double value = detail::toDouble(*number);
    if (std::isinf(value))
        return std::nullopt;
    return value;
}

double CDbl(QStringView text, Language language)
{
    if (const std::optional<double> plain = plainDecimal(text, language))
        return *plain;
    const auto number = detail::readLocalized(text, language);
    if (!number)
        throw RuntimeError::typeMismatch();
    const double value = detail::toDouble(*number);
    if (std::isinf(value))
        throw RuntimeError::overflow();
    return value;
}

std::optional<Money> tryCCur(QStringView text, Language language) noexcept
{
    const auto number = detail::readLocalized(text, language);
    if (!number)
        return std::nullopt;
    const std::optional<qint64> raw = detail::scaledInteger(*number, 4, Rounding::HalfEven);
    if (!raw)
        return std::nullopt;
    return Money::fromRaw(*raw);
}

Money CCur(QStringView text, Language language)
{
    const auto number = detail::readLocalized(text, language);
    if (!number)
        throw RuntimeError::typeMismatch();
    const std::optional<qint64> raw = detail::scaledInteger(*number, 4, Rounding::HalfEven);
    if (!raw)
        throw RuntimeError::overflow();
    return Money::fromRaw(*raw);
}

qint16 CInt(double value)
{
    return roundedToRange<qint16>(value);
}

qint32 CLng(double value)
{
    return roundedToRange<qint32>(value);
}

} // namespace basic
