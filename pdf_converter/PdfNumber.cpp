#include "pdf_converter/PdfNumber.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace pdfconv {

namespace {

/// Writes `value` with two decimals, as std::to_chars(fixed, 2) does, into `buffer` (at least
/// 320 characters: 309 integer digits at most for a double, plus sign, point and two decimals);
/// returns the end. Content streams write tens of numbers a line, and the general conversion
/// weighed more than anything else in writing a text; a value whose hundredfold is exact (every
/// coordinate, being a float) is rounded here as to_chars rounds (half to even) instead.
char *writeFixed2(char *buffer, double value)
{
    const double hundredfold = value * 100;
    if (std::abs(hundredfold) < 0x1p53 && std::fma(value, 100, -hundredfold) == 0) {
        const auto cents = static_cast<std::uint64_t>(std::abs(std::nearbyint(hundredfold)));
        char digits[24];
        char *first = digits + sizeof digits;
        std::uint64_t rest = cents;
        for (int i = 0; i < 3 || rest != 0; ++i) {
            if (i == 2)
                *--first = '.';
            *--first = static_cast<char>('0' + rest % 10);
            rest /= 10;
        }
        char *out = buffer;
        if (std::signbit(value))
            *out++ = '-';
        const std::size_t length = static_cast<std::size_t>(digits + sizeof digits - first);
        std::memcpy(out, first, length);
        return out + length;
    }
    return std::to_chars(buffer, buffer + 320, value, std::chars_format::fixed, 2).ptr;
}

/// FormatPDFNumber's text into `buffer` (as writeFixed2); returns the end.
char *writePDFNumber(char *buffer, double value)
{
    if (!std::isfinite(value)) {
        *buffer = '0';
        return buffer + 1;
    }
    // Always a digit, the point and two decimals: "12.00" -> "12", "0.50" -> "0.5".
    char *end = writeFixed2(buffer, value);
    if (end[-1] == '0') {
        --end;
        if (end[-1] == '0')
            end -= 2;
    }
    return end;
}

} // namespace

std::string formatFixed2(double value)
{
    if (!std::isfinite(value))
        return "0.00";
    char buffer[320];
    return std::string(buffer, writeFixed2(buffer, value));
}

std::string FormatPDFNumber(double value)
{
    char buffer[320];
    return std::string(buffer, writePDFNumber(buffer, value));
}

void appendPDFNumber(std::string &text, double value)
{
    char buffer[320];
    text.append(buffer, writePDFNumber(buffer, value));
}

std::string formatInteger(std::int64_t value)
{
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string formatPadded(std::int64_t value, int width, char pad)
{
    std::string digits = formatInteger(value);
    if (static_cast<int>(digits.size()) >= width)
        return digits;
    const std::size_t fill = static_cast<std::size_t>(width) - digits.size();
    if (pad == '0' && value < 0)
        return "-" + std::string(fill, '0') + digits.substr(1);
    return std::string(fill, pad) + digits;
}

} // namespace pdfconv
