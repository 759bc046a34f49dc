#pragma once

#include "app/data/OrderRows.h"
#include "platform/basic/Language.h"
#include "platform/basic/Money.h"

#include <QString>

#include <cstdint>

class OrderItemObject;
class OrderObject;

/// The totals panel of the order screen, computed from the order's header and its priced lines,
/// without widgets. Lines are the rows busOrder_Load left in gOrderItems (their gross, net and
/// tax amounts already computed by OrderLineAmounts); texts are read in the working language's
/// conventions. A text that is no number throws basic::RuntimeError 13, which the screen shows
/// in its error box.
namespace orders {

struct OrderTotals {
    basic::Money totalPrice;  // processing charge + every line's gross (before discounts)
    basic::Money adjPrice;    // processing charge + every line's net (after discounts)
    basic::Money tax1Total;   // to cents: charge taxed at the order's rate 1 + the lines' tax 1
    basic::Money tax2Total;
    basic::Money grandTotal;  // totalPrice + both taxes
    basic::Money grandAdj;    // adjPrice + both taxes
    qint64 quantity = 0;      // every line's whole units, credit lines counted positive
};

/// CalculateAll's totals: OrderAmounts::orderTotals over the priced lines. The processing charge
/// is taxed at the order's rates; the lines' taxes come from the rates stored with each line; a
/// tax whose flag does not read "y" counts nowhere. Each tax total is rounded to cents once,
/// after summing (halves away from zero). An empty processing charge counts as 0. An order whose
/// amounts money cannot hold reads as no amount (every total 0), as on every paper.
OrderTotals computeOrderTotals(const OrderObject &order, const OrderItemList &lines, basic::Language language);

/// The second rate as the order stores it when the second tax is compounded on the first:
/// tax2 x (1 + tax1 / 100) in the shortest general form (5 and 7.5 give "7.875").
QString compoundedRate(const QString &tax1, const QString &tax2, basic::Language language);
/// The reverse: the second rate as the user typed it, from the stored compounded rate.
QString typedRate(const QString &tax1, const QString &compounded, basic::Language language);

/// True when two rates read as the same number (texts that are no number: the same text).
bool sameRate(const QString &a, const QString &b, basic::Language language);

/// Whether a line's stored second rate is compounded on its first: its own mark, set from the
/// order's setting when the line was entered or given the order's rates.
bool lineCompounds(const OrderItemObject &line);

} // namespace orders
