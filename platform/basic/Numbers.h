#pragma once

#include "platform/basic/Language.h"
#include "platform/basic/Money.h"

#include <QStringView>
#include <QtGlobal>

#include <optional>

/// VB's number reading, under the working language's conventions and never the process locale.
/// Names follow VB so call sites read like the rules they implement.
namespace basic {

/// The leading number of a text, as VB's Val: blanks, tabs and line feeds are skipped anywhere,
/// then an optional sign, digits, an optional "." and digits, and an optional exponent (E or D);
/// reading stops at the first other character. Only "." is a decimal symbol, whatever the
/// language: "12.50abc" gives 12.5, "12,50" gives 12, "" and "abc" give 0.
double Val(QStringView text);

/// True when the whole text reads as a number under `language`: blanks around it, an optional
/// leading sign, an optional "$" before or after the sign, digits grouped in threes by the
/// language's grouping symbol (or not grouped), one decimal symbol (the language's or "."), an
/// optional exponent. Empty text, a lone sign or a lone decimal symbol are not numbers.
/// A grouping symbol must be followed by exactly three digits, so "12,50" is not a number in
/// English (VB read it as 1250).
bool IsNumeric(QStringView text, Language language);

/// The text as a double under the rules of IsNumeric; nothing when it is not a number.
std::optional<double> tryCDbl(QStringView text, Language language) noexcept;
/// As tryCDbl; throws RuntimeError 13 (Type mismatch) when the text is not a number.
double CDbl(QStringView text, Language language);

/// The text as Currency under the rules of IsNumeric, read in decimal (never through a double),
/// rounded half to even at four places; nothing when it is not a number or out of range.
std::optional<Money> tryCCur(QStringView text, Language language) noexcept;
/// As tryCCur; throws RuntimeError 13 for a non-number, 6 for a number out of range.
Money CCur(QStringView text, Language language);

/// A double to the nearest whole number, halves to even (CInt's 16-bit and CLng's 32-bit
/// rounding); throws RuntimeError 6 when the result does not fit.
qint16 CInt(double value);
qint32 CLng(double value);

} // namespace basic
