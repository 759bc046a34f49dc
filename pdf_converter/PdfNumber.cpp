#include "pdf_converter/PdfNumber.h"

#include <charconv>
#include <cmath>

namespace pdfconv {

std::string formatFixed2(double value)
{
    if (!std::isfinite(value))
        return "0.00";
    // 309 integer digits at most for a double, plus sign, point and two decimals.
    char buffer[320];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
    return std::string(buffer, result.ptr);
}

std::string FormatPDFNumber(double value)
{
    if (!std::isfinite(value))
        return "0";
    std::string text = formatFixed2(value);
    const std::size_t point = text.find('.');
    if (point == std::string::npos || text.size() != point + 3)
        return text;
    if (text[point + 2] == '0') {
        text.pop_back();
        if (text[point + 1] == '0') {
            text.pop_back();
            if (point != 0)
                text.pop_back();
        }
    }
    return text;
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
