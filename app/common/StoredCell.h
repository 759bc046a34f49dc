#pragma once

#include "platform/basic/Money.h"
#include "platform/basic/Rate.h"

#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>

/// The one reading of a number stored in a record's text cell (a price, a rate, a charge, a goal, a
/// quantity, a discount kind), for every reader of it: the order and item screens, the order
/// amounts, every paper's build, the dashboard, the campaign goals, the merge of moved lines and
/// the start-up upgrade. The program
/// stores numbers in one form ("." decimal, no grouping), but an older database, a restored
/// backup or a hand repair may hold the other decimal form; both read alike, in any working
/// language, so a cell reads the same wherever it is read.
///
/// Reading: blanks around the text are ignored; "," and "." are each a decimal symbol ("1,5" and
/// "1.5" are 1.5; "1,234" is 1.234, never a grouped thousand: the program groups nothing it
/// stores); a text holding both takes the last one as its decimal symbol and the others as
/// grouping ("1,234.50" and "1.234,50" are 1234.5); blanks group thousands ("1 234,50"); a sign
/// and an exponent read as the order screen reads them ("-0" is 0, "1e3" is 1000). Anything else
/// ("7x", "abc", "1,2,3") is no number, and so is a number whose amount the program cannot carry:
/// one beyond what money holds ("1e16", "9999999999999999.99", a 19-digit count), in either
/// direction, whatever the cell (a price, a rate, a quantity). Nothing here throws or shows a box.
namespace StoredCell {

/// The largest whole number a cell may hold and be read as a number: the whole units of the
/// largest amount money holds.
inline constexpr qint64 LargestWholeNumber = 922337203685477;

/// True when a whole number is no larger than that, in either direction.
bool isCarried(qint64 wholeNumber);

/// True when the cell holds nothing but blanks.
bool isBlank(QStringView cell);

/// The cell's number, with every decimal it has (up to 18 significant digits, as basic::Rate
/// keeps them); nothing for a blank cell and for one that is no number.
std::optional<basic::Rate> number(QStringView cell);

/// The cell's number as a double (correctly rounded); nothing for a blank cell and for one that
/// is no number.
std::optional<double> numberAsDouble(QStringView cell);

/// An amount or rate cell where blank means 0 (a price, a charge, a rate, a discount): the number,
/// 0 for a blank cell, nothing for a cell that is no number.
std::optional<double> amount(QStringView cell);
/// The same as money (ten-thousandths, halves to even); nothing also beyond what money holds.
std::optional<basic::Money> money(QStringView cell);
/// The same as a rate with every decimal.
std::optional<basic::Rate> rate(QStringView cell);

/// The cell's number as money; nothing for a blank cell, one that is no number and one beyond
/// what money holds. For a stored setting where blank means none (a goal, a charge).
std::optional<basic::Money> numberAsMoney(QStringView cell);

/// The cell as the text every reader in `language` reads as the cell's number: a cell that holds
/// one decimal symbol or none (and nothing else but digits and a sign) keeps its digits, given the
/// language's decimal symbol ("5.00" is "5,00" in French); any other number is written anew with
/// every decimal it has ("1 234,50" is "1234.5" in English and "1234,5" in French, "1e3" "1000").
/// A blank cell, and one that is no number, stays as stored with the language's decimal symbol,
/// which no reader reads as a number.
QString numberText(QStringView cell, basic::Language language);

/// The shapes the short ways of the readers rely on (the papers' SQL functions, the dashboard),
/// each defined here once, so that a short way gives exactly what the reading above gives.
///
/// True when the text is an optional "-", digits, and one decimal symbol with digits after it or
/// none, without blanks: a cell numberText gives back with its digits as stored.
bool isPlainNumber(QByteArrayView bytes);
bool isPlainNumber(QStringView text);
/// The whole number of a text that is nothing but an optional "-" and digits, when it is carried:
/// what quantity() and discountKind() read it as, and lineCellText writes. Nothing for any other
/// text (which may still be a number, or no number: read it).
std::optional<qint64> wholeNumber(QStringView text);
std::optional<qint64> wholeNumber(QByteArrayView bytes);
/// True when the text is already how the reading writes its number in the program's own form
/// (lineCellText's discount amount, Rate::toString): an optional "-", the whole part without
/// leading zeros, and "." with decimals only where there are some, the last not 0, 18 digits at
/// most and fewer whole digits than LargestWholeNumber ("5", "-2.5", "0.05"; not "05", "1.50",
/// "-0", "1.", "1,5"). Such a text reads as itself.
bool isOwnForm(QByteArrayView bytes);
bool isOwnForm(QStringView text);

/// A number as a count of units: its whole units, the fraction dropped toward zero, as the item
/// screen writes a quantity back ("12.5" is 12 units, "-0" is 0, "1e3" is 1000).
qint64 wholeUnits(const basic::Rate &number);

/// A number read as above, as the nearest double: what its text gives QString::toDouble, without
/// the text.
double toDouble(const basic::Rate &number);
/// A number read as above to cents, halves away from zero, as money: what its text gives
/// basic::tryCentsAsFormatted, without the text; nothing beyond what money holds.
std::optional<basic::Money> cents(const basic::Rate &number);

/// The cells of an order line that the amounts read as numbers.
enum class LineCell : std::uint8_t { Quantity = 0, DiscountKind, DiscountAmount };

/// The order line a cell belongs to, for the log's note: the order number and the product number
/// as stored (an empty product names the order alone).
struct LinePlace {
    QString order;
    QString product;
};

/// The rule for a line's cell that is no number (left by older data; the screens never write
/// one): a quantity reads 0, a discount kind as no discount, a discount amount as 0. A blank
/// quantity is no number too; a blank discount kind or amount is simply no discount.
/// True when `cell` falls under that rule for `which`.
bool isNoNumber(QStringView cell, LineCell which);

/// The line's quantity in whole units; 0 under the rule.
qint64 quantity(QStringView cell);
/// The line's discount kind: a whole number (0 an amount, 1 a percentage, 2 per item; any other,
/// as 3, no discount); nothing for a blank kind, a fraction and under the rule.
std::optional<qint64> discountKind(QStringView cell);
/// The line's discount amount; 0 for a blank amount and under the rule.
basic::Rate discountAmount(QStringView cell);

/// The cell `which` read as above, as the text every reader takes from then on, in the program's
/// own form: a quantity "12", a kind "1" or the empty text for none, an amount "1.5", "0" under
/// the rule, the empty text for a blank one. A cell under the rule is noted in the log
/// (category dorvanta.data.storedcells) with the order and product of `place`, and what it reads as.
QString lineCellText(QStringView cell, LineCell which, const LinePlace &place);

/// Writes the note for `cell` of the line at `place` when it falls under the rule; true then.
bool noteIfNoNumber(QStringView cell, LineCell which, const LinePlace &place);

} // namespace StoredCell
