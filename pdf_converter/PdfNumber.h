#pragma once

#include <cstdint>
#include <string>

namespace pdfconv {

/// Text forms of the numbers in a PDF file. All of them are independent of the process locale
/// (std::to_chars), so a French desktop never gets a decimal comma into a content stream.

/// A real number as it appears everywhere in the file: rounded to two decimals, then trailing
/// zeros and a bare point removed: 12 -> "12", 0.5 -> "0.5", 1.05 -> "1.05", -0.001 -> "-0".
/// Values that are not finite give "0": PDF has no text for them (ISO 32000-1 7.3.3).
std::string FormatPDFNumber(double value);
/// FormatPDFNumber's text appended to `text`.
void appendPDFNumber(std::string &text, double value);

/// Two decimals, nothing trimmed (the size operand of Tf: 12 -> "12.00").
std::string formatFixed2(double value);

/// Plain decimal integer.
std::string formatInteger(std::int64_t value);

/// Decimal integer right-aligned in `width` characters, padded with `pad` ('0' after the sign,
/// as printf's "%010d"; ' ' in front, as "%3d").
std::string formatPadded(std::int64_t value, int width, char pad);

} // namespace pdfconv
