#pragma once

#include "app/data/OrderItemObject.h"
#include "app/data/OrderRows.h"
#include "platform/basic/Language.h"
#include "platform/basic/Money.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

class OrderObject;

/// The amounts of one order: its line amounts and its totals, computed one way for the order
/// screen, the invoice, the delivery-tracking report and the dashboard, so every paper shows the
/// screen's figures to the cent. Plain functions over plain rows, without widgets or database.
///
/// The arithmetic: each line at its own stored rates, as OrderLineAmounts prices it (gross to
/// cents, discount and net to cents, halves away from zero as the "#,##0.00" display rounds; each
/// tax on the gross kept with four decimals, ties to even); the processing charge, with every
/// decimal money keeps of it, taxed at the order's rates; each tax total and each sub total
/// rounded to cents once, after summing (halves away from zero), so that the totals add up to the
/// cent wherever they are shown. Every amount is worked out exactly from the digits of its cells,
/// at every magnitude, and rounded once: no double takes part. A tax the order does not charge (its flag does not read "y") counts nowhere: neither the
/// charge's nor the lines' amounts of it enter a total, and it compounds nothing: the charge's tax
/// 2 is then at the rate as typed, not compounded on tax 1.
/// A line's quantity, price, discount kind and amount and rates and the order's charge and rates
/// are read as every reader of a stored cell reads them (StoredCell: either decimal symbol, a
/// quantity in whole units); the amounts the order load has priced already in the regional
/// conventions of the language given. A cell that is no number (a blank, text an older version or
/// an import left, a number beyond what money holds) counts as 0. An order one of whose amounts
/// money cannot hold (a line's gross, discount, net, tax or total, a sub total, a tax total, the
/// grand total) reads as no amount: every line and total 0, the same on every screen and paper,
/// and the log notes it. Nothing here throws: an amount money cannot hold is an empty result.
namespace OrderAmounts {

/// The most units one order line counts (a 16-bit count).
inline constexpr qint64 LargestQuantity = LargestLineQuantity;

/// What the amounts need of an order's header, as the order stores it.
struct Header {
    QString processingCharge;  // empty counts as 0
    QString tax1Rate;          // in percent; blank counts as 0
    QString tax2Rate;          // in percent, compounded already when the order compounds
    QString tax1Enabled;       // the order charges tax 1 when it reads "y" (any case, blanks ignored)
    QString tax2Enabled;
    QString taxCompound;       // "y" when tax2Rate is compounded on tax1Rate
};

/// The header fields of a loaded order.
Header headerOf(const OrderObject &order);

/// True when a tax flag reads "y": the order charges that tax.
bool charges(const QString &flag);

/// The amounts of one line.
struct LineAmounts {
    basic::Money gross;     // price x quantity to cents; negative on a credit line
    basic::Money discount;  // the discount in money (0 without one)
    basic::Money net;       // gross less the discount
    basic::Money tax1;      // the line's tax 1 with four decimals (0 where it counts nowhere)
    basic::Money tax2;
    basic::Money total;     // net + both taxes
    qint64 quantity = 0;    // the quantity in whole units (StoredCell::quantity)
    bool held = true;       // false: an amount of it is beyond what money holds; every amount 0
};

/// The totals of one order (the order screen's totals panel).
struct Totals {
    basic::Money charge;      // the processing charge, as billed (finer than cents where stored so)
    basic::Money totalPrice;  // charge + every line's gross, to cents
    basic::Money adjPrice;    // charge + every line's net, to cents: the sub total after discounts
    basic::Money tax1Total;   // to cents: the charge's tax 1 + the lines' tax 1; 0 when not charged
    basic::Money tax2Total;
    basic::Money grandTotal;  // totalPrice + both taxes
    basic::Money grandAdj;    // adjPrice + both taxes: what the customer pays
    qint64 quantity = 0;      // every line's quantity, credit lines counted positive
    bool held = true;         // false: the order reads as no amount (every amount 0)
};

/// An order's line amounts, in the order of its lines, and its totals.
struct Amounts {
    std::vector<LineAmounts> lines;
    Totals totals;
};

/// The amounts of a line as stored: the cells dbLoadOrderItems delivers (the price, negative on a
/// credit line, quantity, discount type and amount, the two rates). Taxes as the line holds them.
LineAmounts lineAmounts(const OrderItemRow &stored, basic::Language language);

/// lineAmounts(stored, language).net without the line's taxes, for sums of many lines that leave
/// the taxes out (the dashboard's figures); the taxes' cells are not read. Nothing where the gross,
/// the discount or the net is beyond what money holds.
std::optional<basic::Money> lineNet(const OrderItemRow &stored, basic::Language language);

/// The amounts of a line that the order load has priced already (its gross, net and tax cells
/// filled by OrderLineAmounts; one whose order reads as no amount is marked so). A cell that holds
/// no amount makes the line no amount.
LineAmounts pricedLineAmounts(const OrderItemRow &priced, basic::Language language);

/// The totals of an order from the amounts of its lines; no amount (held false, noted in the log
/// with the order's number `order`) when a line is no amount or a total is beyond what money holds.
Totals orderTotals(const Header &header, const std::vector<LineAmounts> &lines, basic::Language language,
                   const QString &order = {});

/// The amounts of an order from its stored header and lines. A tax the order does not charge is
/// 0 in every line as well as in the totals. An order that reads as no amount has every line so.
Amounts computeOrderAmounts(const Header &header, const OrderItemList &stored, basic::Language language,
                            const QString &order = {});

/// Whether the line `held` can take the line `moved` of the same product and kind so that the one
/// line bills what the two would, decided by their terms alone, as this calculation reads them
/// (stored cells, each read by StoredCell, so "1,5" and "1.5" are one amount): the same price to
/// its last decimal, the same two rates and compound mark, the same discount kind with the same
/// percentage or amount per item (amount discounts add, to a sum money holds), and quantities that
/// together fit one line. A price, rate, quantity or discount that is no number (or beyond what
/// money holds) differs from everything. No difference named: it can.
TermDifferences mergeDifferences(const LineTerms &held, const LineTerms &moved);

/// The terms named by `differs`, in `language`, for a message: "price, tax rate".
QString differenceNames(const TermDifferences &differs, basic::Language language);

} // namespace OrderAmounts
