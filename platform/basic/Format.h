#pragma once

#include "platform/basic/Language.h"
#include "platform/basic/Money.h"
#include "platform/basic/Variant.h"

#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <optional>

/// VB's Format for the numeric patterns the program uses, and the texts of numbers that the
/// data layer compares (Str$ sign padding, six-digit product numbers).
namespace basic {

/// Formats a number with a pattern made of literal text (such as "$"), integer placeholders
/// ("0" forces a digit, "#" shows one only if needed), "," anywhere among them to group
/// thousands, "." and decimal placeholders: "$#,##0.00", "#,##0.00", "##,##0.00", "##,#0.00",
/// "0.00", "000000", "0", "#". Halves are rounded away from zero on the decimal value (a double
/// is first taken to 15 significant digits, so 2.675 shows as 2.68). The minus sign of a
/// negative result goes in front of everything: -12 with "$#,##0.00" gives "-$12.00". Decimal
/// and grouping symbols are those of `language` (French "1 234,50"). The empty pattern gives
/// the general form (generalNumber).
QString Format(double value, QStringView pattern, Language language);
QString Format(const Money &value, QStringView pattern, Language language);
/// A text is formatted when it reads as a number under `language` (IsNumeric); any other text,
/// the empty text included, comes back unchanged.
QString Format(const QString &text, QStringView pattern, Language language);

/// CCur(Format(value, "#,##0.00")) without the texts between: the double taken to 15
/// significant digits, then to cents, halves away from zero. Nothing where that text would not
/// read back as currency (NaN, infinities, beyond Currency's range).
std::optional<Money> tryCentsAsFormatted(double value) noexcept;
/// The same for a text: CCur(Format(text, "#,##0.00")) when the text reads as a number under
/// `language`; nothing when it does not, or its cents are beyond Currency's range.
std::optional<Money> tryCentsAsFormatted(QStringView text, Language language) noexcept;

/// The general number form (CStr of a double): up to 15 significant digits, no grouping, no
/// trailing zeros, the decimal symbol of `language`; exponent form below 1E-4 and from 1E15.
QString generalNumber(double value, Language language);

/// Str$: a number as printed with room for its sign, "." decimal in every language: 12 gives
/// " 12", -3 gives "-3", 12.5 gives " 12.5".
QString Str(qint64 value);
QString Str(double value);
QString Str(const Money &value);
/// Str$ of a column value: Null stays Null, Empty gives " 0", numbers and numeric text
/// (English conventions) give their sign-padded text; other values throw RuntimeError 13.
Variant Str(const Variant &value);

/// A product number as shown and listed: the last six characters of "000000" followed by the
/// number's text with blanks removed; 123 gives "000123", "1234567" gives "234567".
QString sixDigitProductNumber(QStringView number);
QString sixDigitProductNumber(qint64 number);

} // namespace basic
