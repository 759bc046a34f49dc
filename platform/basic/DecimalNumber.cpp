#include "platform/basic/DecimalNumber.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace basic::detail {

namespace {

// Exponents beyond this only ever mean zero or overflow; clamping keeps int arithmetic safe.
constexpr int ExponentLimit = 100000;

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

void stripLeadingZeros(std::string &digits)
{
    // A string of all zeros becomes empty, which is the form makeDecimal uses for zero.
    const auto first = digits.find_first_not_of('0');
    digits.erase(0, first == std::string::npos ? digits.size() : first);
}

// Scans digits, allowing the group symbol only when exactly three digits follow it.
bool readGroupedDigits(QStringView text, qsizetype &pos, Language language, std::string &out)
{
    // The group symbol is accepted only after at least one digit and only when exactly three
    // digits follow it. With G as the group symbol, "12G345" reads as 12345, while "1G23" and
    // "1G2345" make the whole reading fail rather than just stopping the scan.
    while (pos < text.size()) {
        const QChar c = text[pos];
        if (isAsciiDigit(c)) {
            out += char(c.unicode());
            ++pos;
        } else if (isGroupSeparator(c, language) && !out.empty()) {
            for (qsizetype i = 1; i <= 3; ++i) {
                if (pos + i >= text.size() || !isAsciiDigit(text[pos + i]))
                    return false;
            }
            if (pos + 4 < text.size() && isAsciiDigit(text[pos + 4]))
                return false;
            ++pos;
        } else {
            // Any other character ends the scan with success, even when no digit was read; the
            // caller checks for an empty result.
            break;
        }
    }
    return true;
}

std::string readDigits(QStringView text, qsizetype &pos)
{
    std::string out;
    while (pos < text.size() && isAsciiDigit(text[pos]))
        out += char(text[pos++].unicode());
    return out;
}

// "e", optional sign, digits; leaves pos alone and answers 0 when no exponent follows.
std::optional<int> readExponent(QStringView text, qsizetype &pos)
{
    // With no "e", the answer is 0 and `pos` does not move. An "e" without digits gives nothing,
    // so "12e" is not a number.
    if (pos >= text.size() || (text[pos] != u'e' && text[pos] != u'E'))
        return 0;
    qsizetype p = pos + 1;
    bool negative = false;
    if (p < text.size() && (text[p] == u'+' || text[p] == u'-'))
        negative = text[p++] == u'-';
    const std::string digits = readDigits(text, p);
    if (digits.empty())
        return std::nullopt;
    long value = 0;
    // Clamps at each step so that a long exponent cannot overflow: "e999999999" becomes 100000.
    for (char d : digits)
        value = std::min<long>(value * 10 + (d - '0'), ExponentLimit);
    pos = p;
    return int(negative ? -value : value);
}

// Accepts at most one sign and one dollar, in either order, so "-$5" and "$-5" are both read. A
// second sign stops the scan, and the digit reader then finds no digits, so "--5" fails.
void readSignAndDollar(QStringView text, qsizetype &pos, bool &negative)
{
    bool sawSign = false;
    bool sawDollar = false;
    while (pos < text.size()) {
        const QChar c = text[pos];
        if ((c == u'-' || c == u'+') && !sawSign) {
            negative = c == u'-';
            sawSign = true;
        } else if (c == u'$' && !sawDollar) {
            sawDollar = true;
        } else {
            break;
        }
        ++pos;
    }
}

// The first `keep` digits as a number, rounded by the digits after them; nothing on overflow.
std::optional<unsigned long long> roundedPrefix(const std::string &digits, qsizetype keep, Rounding rounding)
{
    // The loop does not run for a negative `keep`, and the overflow builtins stop a prefix too
    // long for 64 bits.
    unsigned long long value = 0;
    for (qsizetype i = 0; i < keep; ++i) {
        if (__builtin_mul_overflow(value, 10ULL, &value)
            || __builtin_add_overflow(value, static_cast<unsigned long long>(digits[i] - '0'), &value))
            return std::nullopt;
    }
    if (keep < 0 || std::size_t(keep) >= digits.size())
        return value;
    const char first = digits[keep];
    const bool restNonZero = digits.find_first_not_of('0', keep + 1) != std::string::npos;
    bool up = false;
    // Above half, the value rounds up. Exactly half rounds up under HalfAwayFromZero; any other
    // rule rounds half to even. For example, "125" kept to two digits gives 13 under
    // HalfAwayFromZero and 12 otherwise, and "135" gives 14 under either rule.
    if (first > '5' || (first == '5' && restNonZero))
        up = true;
    else if (first == '5')
        up = rounding == Rounding::HalfAwayFromZero || (value % 2 == 1);
    if (up && __builtin_add_overflow(value, 1ULL, &value))
        return std::nullopt;
    return value;
}

} // namespace

DecimalNumber makeDecimal(bool negative, std::string integerDigits, const std::string &fractionDigits, int exponent)
{
    // Normalises the value. For example, integer "0120", fraction "50" and exponent 0 give digits
    // "012050" with exponent -2, then "12050", then "1205" with exponent -1, which is 120.5. Zero
    // ends with empty digits, exponent 0 and no sign, so -0 becomes 0.
    DecimalNumber n;
    n.digits = std::move(integerDigits) + fractionDigits;
    n.exponent = exponent - int(fractionDigits.size());
    stripLeadingZeros(n.digits);
    while (!n.digits.empty() && n.digits.back() == '0') {
        n.digits.pop_back();
        ++n.exponent;
    }
    n.negative = negative && !n.digits.empty();
    if (n.digits.empty())
        n.exponent = 0;
    return n;
}

std::optional<DecimalNumber> decimalFromDouble(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    char buffer[64];
    // 15 significant digits, correctly rounded from the binary value, independent of any locale.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific, 14);
    const std::string text(buffer, result.ptr);
    const auto e = text.find('e');
    std::string mantissa = text.substr(0, e);
    // Removing the point leaves 15 mantissa digits, so the exponent is lowered by 14. For example,
    // 0.1 gives "1.00000000000000e-01", then digits "1" followed by 14 zeros with exponent -15,
    // which makeDecimal trims to "1" with exponent -1.
    mantissa.erase(1, 1);  // the point after the first digit
    const int exponent = std::stoi(text.substr(e + 1)) - 14;
    return makeDecimal(value < 0, mantissa, std::string(), exponent);
}

DecimalNumber decimalFromMoney(const Money &value)
{
    const qint64 raw = value.raw();
    // The magnitude is negated in unsigned arithmetic, so the most negative raw value does not
    // overflow. The raw value counts ten-thousandths, hence the exponent -4: raw 12345 is 1.2345.
    const unsigned long long magnitude = raw < 0 ? 0ULL - static_cast<unsigned long long>(raw)
                                                 : static_cast<unsigned long long>(raw);
    return makeDecimal(raw < 0, std::to_string(magnitude), std::string(), -4);
}

std::optional<DecimalNumber> readLocalized(QStringView text, Language language)
{
    // The accepted form is, in order: sign and dollar, grouped integer digits, the decimal symbol
    // with optional fraction digits, an optional exponent, and an optional trailing "$". Both ".5"
    // and "5." are read, but a lone decimal symbol is not.
    text = text.trimmed();
    qsizetype pos = 0;
    bool negative = false;
    readSignAndDollar(text, pos, negative);
    std::string integerDigits;
    if (!readGroupedDigits(text, pos, language, integerDigits))
        return std::nullopt;
    std::string fractionDigits;
    if (pos < text.size() && isDecimalSeparator(text[pos], language)) {
        ++pos;
        fractionDigits = readDigits(text, pos);
    }
    if (integerDigits.empty() && fractionDigits.empty())
        return std::nullopt;
    const std::optional<int> exponent = readExponent(text, pos);
    if (!exponent)
        return std::nullopt;
    // A trailing dollar sign, as French amounts are written ("12,50 $").
    const QStringView rest = text.mid(pos).trimmed();
    // Only blanks or a single "$" may follow the number; any other leftover text rejects the whole
    // string.
    if (!rest.isEmpty() && rest != u"$")
        return std::nullopt;
    return makeDecimal(negative, std::move(integerDigits), fractionDigits, *exponent);
}

std::optional<ShortDecimal> readShortDecimal(QStringView text, Language language) noexcept
{
    // Only a leading minus, digits and one decimal symbol are allowed: no group symbol, plus sign,
    // dollar or blanks. For example, "-12" followed by the decimal symbol and "50" gives digits
    // 1250, two decimals and the negative flag.
    const qsizetype size = text.size();
    if (size == 0 || size > 17)  // a sign, 15 digits and a decimal symbol at most
        return std::nullopt;
    ShortDecimal number;
    qsizetype i = 0;
    if (text[0] == u'-') {
        number.negative = true;
        i = 1;
    }
    bool point = false;
    int before = 0;
    int after = 0;
    for (; i < size; ++i) {
        const char16_t c = text[i].unicode();
        if (c >= u'0' && c <= u'9') {
            number.digits = number.digits * 10 + (c - u'0');
            ++(point ? after : before);
        } else if (!point && isDecimalSeparator(QChar(c), language)) {
            point = true;
        } else {
            return std::nullopt;
        }
    }
    // Needs digits on both sides of a decimal symbol, unlike readLocalized, and caps the total at
    // 15 digits.
    if (before == 0 || (point && after == 0) || before + after > 15)
        return std::nullopt;
    number.decimals = after;
    return number;
}

// Returns the value × 10^places as an integer, rounded by `rounding`. For example, digits "12345"
// with exponent -3 (12.345) at two places give shift -1 and keep 4: 1234 with next digit "5", so
// 1235 away from zero or 1234 to even.
std::optional<qint64> scaledInteger(const DecimalNumber &number, int places, Rounding rounding)
{
    if (number.isZero())
        return 0;
    const long shift = long(number.exponent) + places;
    const auto length = qsizetype(number.digits.size());
    std::optional<unsigned long long> magnitude;
    if (shift >= 0) {
        // A 64-bit unsigned value has at most 20 digits, so anything longer is refused before
        // padding; overflow within 20 digits is caught in roundedPrefix.
        if (shift + length > 20)
            return std::nullopt;
        magnitude = roundedPrefix(number.digits + std::string(std::size_t(shift), '0'), length + shift, rounding);
    } else {
        const long keep = length + shift;
        // With `keep` equal to 0 the first digit still rounds: "9" with exponent -3 at two places
        // gives 1.
        if (keep < 0)
            return 0;  // below half of the last place: zero whatever the tie rule
        magnitude = roundedPrefix(number.digits, keep, rounding);
    }
    // A magnitude above the qint64 maximum is refused, so the lowest qint64 value itself is never
    // returned.
    if (!magnitude || *magnitude > static_cast<unsigned long long>(std::numeric_limits<qint64>::max()))
        return std::nullopt;
    const auto value = static_cast<qint64>(*magnitude);
    return number.negative ? -value : value;
}

double toDouble(const DecimalNumber &number)
{
    if (number.isZero())
        return 0.0;
    // Rebuilds the text "digits e exponent" and lets from_chars round it to a double once,
    // correctly: "1205e-1" gives 120.5.
    const std::string text = number.digits + 'e' + std::to_string(number.exponent);
    double value = 0.0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars leaves the value untouched when the result is out of range, so the overflow or
    // underflow result is set here: infinity for large exponents and 0 for tiny ones.
    if (result.ec == std::errc::result_out_of_range)
        value = number.exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    return number.negative ? -value : value;
}

} // namespace basic::detail
