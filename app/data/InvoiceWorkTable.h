#pragma once

#include <QByteArrayView>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <functional>

namespace db {
class Connection;
}

/// The value forms in which the report builders write the `invoice` work table. Quoted columns
/// hold text exactly as these functions give it; bare columns hold numbers. Values arrive as the
/// database delivered them (an invalid QVariant is Null).
namespace InvoiceWorkTable {

/// A bare column: the value as a number (integers stay integers); Null stays Null. Numeric text
/// is read with "." as the decimal symbol; other text throws basic::RuntimeError 13.
QVariant bareNumber(const QVariant &value);

/// The cells of an order line that the amounts read as numbers.
enum class LineNumber : std::uint8_t { Quantity = 0, DiscountType, DiscountAmount };

/// A line's number cell as every reader reads it (StoredCell, in the program's own form or the
/// other decimal form alike): a quantity as its whole units (a number), a discount kind as a whole
/// number or Null for none, a discount amount as the text of its number in the program's form
/// ("1,5" gives "1.5"). A cell that is no number (a Null or blank quantity included; text an older
/// version, a restore or a hand repair left; a number beyond what the program carries, stored as
/// text or as a number) reads by StoredCell's rule: a quantity 0, a discount
/// kind no discount (Null), a discount amount "0", and the log notes which order and line hold it
/// (`order`, `product`: the line's order number and product number; an invalid `product` names
/// the order alone). A discount kind's or amount's Null or blank stays as it is (no discount).
QVariant lineNumber(const QVariant &value, LineNumber cell, const QVariant &order, const QVariant &product);

/// The product number as six digits: 42 gives "000042", seven digits keep their last six, Null
/// gives "000000".
QString sixDigitNumber(const QVariant &value);

/// A money or rate text with the decimal symbol of `language` (LocalizeDecimalSeparator); Null
/// gives the empty text.
QString localized(const QVariant &value, const QString &language);

/// A tax rate: blank (or Null) gives "0", any other text is localised with "english".
QString rate(const QVariant &value);

/// A tax rate: blank (or Null) gives "0", any other text is localised with `language`.
QString rate(const QVariant &value, const QString &language);

/// An order's tax rate: blank (or Null) gives "0", any other text as stored.
QString storedRate(const QVariant &value);

/// The value unchanged as text; Null gives the empty text.
QString asStored(const QVariant &value);

/// True when a line's credit flag marks it a credit: "y" once blanks around it are trimmed (Null
/// and any other text: a sale). Every reader of a line tells a credit so: the order load, the item
/// screen, every paper, the dashboard, the back order and the short-product run.
bool isCreditFlag(const QString &flag);
bool isCreditFlag(const QVariant &flag);
/// The same for a flag's stored bytes that are plain ASCII (the short ways of the papers and the
/// dashboard, which ask it of every line).
inline bool isCreditFlag(QByteArrayView asciiFlag)
{
    return asciiFlag.trimmed() == "y";
}

/// A credit line bills every cell by its magnitude, signed as the credit: its price and an amount
/// or per-item discount negative, a percentage positive, whatever sign each cell holds, so that a
/// credit bills exactly minus the sale of the same cells. A sale line bills its cells as stored.

/// The line's price cell: a Null price gives "0"; a credit line (isCreditFlag) its creditPrice;
/// every other line the price as stored, localised with `language`.
QString linePrice(const QVariant &price, const QVariant &creditFlag, const QString &language);

/// The price a credit line bills, from its stored price: the negative of the price's magnitude,
/// whatever sign the cell holds, with every decimal it has (as a sale line bills it), in the
/// decimal symbol of `language` ("12.50" and "-12.5" give "-12.5"). A price that is no number stays
/// as stored, localised: every reader reads it as 0.
QString creditPrice(const QString &price, const QString &language);

/// The line's discount amount cell, as stored or as lineNumber reads it, with its discount kind
/// (as stored or as lineNumber reads it): on a credit line (isCreditFlag) its creditDiscount; on
/// every other line `amount` unchanged (a Null stays Null).
QVariant lineDiscount(const QVariant &amount, const QVariant &kind, const QVariant &creditFlag);

/// The discount amount a credit line bills, from its cell (in either decimal form) and its
/// discount kind read as every reader reads it (StoredCell::discountKind): for an amount (0) or an
/// amount per item (2) the negative of the cell's magnitude, for a percentage (1) its magnitude,
/// with every decimal, in the program's own form ("0,005" and "-0.005" give "-0.005" as an amount,
/// "-10" gives "10" as a percentage). Without a discount kind, and for a cell that is no number
/// (blank included), `amount` unchanged: every reader reads it so.
QString creditDiscount(const QString &amount, const QString &kind);

/// Defines these forms on `connection` as SQL functions, for builders that fill the table with
/// one INSERT ... SELECT; each gives exactly what the function above gives for the same cell:
/// - invoice_number(value): bareNumber (a text that is no number fails the statement with
///   basic::RuntimeError 13);
/// - invoice_amount(value, language): localized;
/// - invoice_rate(value): rate;
/// - invoice_rate(value, language): rate with `language`;
/// - invoice_stored_rate(value): storedRate;
/// - invoice_product_number(value): sixDigitNumber;
/// - invoice_price(price, creditFlag, language): linePrice;
/// - invoice_discount(amount, kind, creditFlag): lineDiscount, `amount` as invoice_line_number
///   gives it, `kind` as stored;
/// - invoice_text(value): asStored;
/// - invoice_line_number(value, cell, order, product): lineNumber, `cell` a LineNumber as an integer;
/// - invoice_phone(customer, areaCode, number): "(area) number", both parts trimmed, or the
///   empty text when `customer` (the telephone row's customer) is Null, as for no telephone.
/// A cell that the form gives back unchanged is copied as the engine holds it. Defined once per
/// connection; later calls do nothing.
void defineFunctions(db::Connection &connection);

/// Empties the work table with its freed pages left as they are in the file (encrypted, as every
/// page of it) instead of overwritten with zeros. Run outside a transaction, it is a transaction
/// of its own, so that the build after it takes those pages back as free ones: neither their old
/// content nor their zeros are written to the rollback journal or the file again, where clearing
/// in the build's own transaction wrote each of them three times. The engine reads every page it
/// frees: the table is emptied at the lowest cost while its pages are still in the page cache.
/// An empty table is not written to.
void clear(db::Connection &connection);

/// True when the work table holds no row.
bool isEmpty(db::Connection &connection);

/// How many orders' lines a builder writes with one statement: their lines are sorted together,
/// a few hundred rows, and the statement's own cost, which weighs more than one order's lines,
/// is shared by all of them.
inline constexpr int OrdersPerStatement = 64;

/// Calls `write` with the first and the last number of each run of OrdersPerStatement orders of
/// `campaign` (order 0 included), by number, the last run possibly shorter; nothing for a
/// campaign without orders. The orders are read through the campaign's index, without a sort.
void forEachRunOfOrders(db::Connection &connection, const QString &campaign,
                        const std::function<void(qint64 first, qint64 last)> &write);

} // namespace InvoiceWorkTable
