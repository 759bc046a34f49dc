#include "platform/basic/Numbers.h"

#include "platform/basic/DecimalNumber.h"
#include "platform/basic/RuntimeError.h"

#include <cmath>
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

std::optional<double> tryCDbl(QStringView text, Language language) noexcept
{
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
