/*
 * Turns an order's header and its priced lines into the totals panel's amounts, and converts the
 * second tax rate between the form the user types and the compounded form the order stores.
 * computeOrderTotals prices each line, passes the header and the line amounts to
 * OrderAmounts::orderTotals, and copies the result field by field into OrderTotals. The rate
 * helpers read and write their texts in the conventions of the language they are given.
 */
#include "app/orders/OrderTotals.h"

#include <algorithm>
#include <cmath>

#include "app/data/OrderItemObject.h"
#include "app/data/OrderObject.h"
#include "app/services/OrderAmounts.h"
#include "platform/basic/Format.h"
#include "platform/basic/Numbers.h"

using basic::Language;

namespace orders {

OrderTotals computeOrderTotals(const OrderObject &order, const OrderItemList &lines, Language language)
{
    // One LineAmounts per line, in the lines' order; reserving first keeps the vector from growing
    // again as it fills.
    std::vector<OrderAmounts::LineAmounts> amounts;
    amounts.reserve(lines.size());
    for (const OrderItemRow &line : lines)
        amounts.push_back(OrderAmounts::pricedLineAmounts(line, language));
    // The order's Id goes along with its header and the line amounts, and callers only ever see
    // the copied OrderTotals.
    const OrderAmounts::Totals t = OrderAmounts::orderTotals(OrderAmounts::headerOf(order), amounts, language, order.Id);
    OrderTotals totals;
    totals.totalPrice = t.totalPrice;
    totals.adjPrice = t.adjPrice;
    totals.tax1Total = t.tax1Total;
    totals.tax2Total = t.tax2Total;
    totals.grandTotal = t.grandTotal;
    totals.grandAdj = t.grandAdj;
    totals.quantity = t.quantity;
    return totals;
}

QString compoundedRate(const QString &tax1, const QString &tax2, Language language)
{
    // A further case: tax1 "10" and tax2 "8" give 8 x 1.1 = 8.8, and a tax1 of 0 leaves tax2 as it
    // is.
    const double rate = basic::CDbl(tax2, language) * (1 + basic::CDbl(tax1, language) / 100);
    return basic::generalNumber(rate, language);
}

QString typedRate(const QString &tax1, const QString &compounded, Language language)
{
    // This divides out what compoundedRate multiplied in: compounded 8.8 with tax1 10 gives 8.8 /
    // 1.1 = 8, up to the last binary digit.
    const double rate = basic::CDbl(compounded, language) / (1 + basic::CDbl(tax1, language) / 100);
    return basic::generalNumber(rate, language);
}

bool sameRate(const QString &a, const QString &b, Language language)
{
    // A compounded rate shown as typed and compounded again may differ in its fifteenth digit.
    const std::optional<double> x = basic::tryCDbl(a.trimmed().isEmpty() ? QStringLiteral("0") : a, language);
    const std::optional<double> y = basic::tryCDbl(b.trimmed().isEmpty() ? QStringLiteral("0") : b, language);
    // When either side is no number, only identical trimmed texts match.
    if (!x || !y)
        return a.trimmed() == b.trimmed();
    // The tolerance is relative, 1e-9 of the first value, above a magnitude of 1, and an absolute
    // 1e-9 below it: 7.875 and 7.875000000000001 match, but 7.875 and 7.876 do not.
    return std::abs(*x - *y) <= 1e-9 * std::max(1.0, std::abs(*x));
}

bool lineCompounds(const OrderItemObject &line)
{
    // Only a mark reading y counts, in either case and with surrounding spaces ignored; an empty
    // mark or any other text means the rate is not compounded.
    return line.Unit_Tax_compound.trimmed().compare(u"y", Qt::CaseInsensitive) == 0;
}

} // namespace orders
