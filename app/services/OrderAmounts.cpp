#include "app/services/OrderAmounts.h"

#include "app/data/OrderObject.h"
#include "app/services/OrderLineAmounts.h"
#include "platform/basic/Format.h"
#include "platform/basic/Numbers.h"

using basic::Language;
using basic::Money;

namespace OrderAmounts {

namespace {

Money amount(const QString &text, Language language)
{
    return text.trimmed().isEmpty() ? Money() : basic::CCur(text, language);
}

/// The charge's rate as a fraction of 1; 0 for a tax the order does not charge.
double chargeRate(const QString &rate, const QString &flag, Language language)
{
    return charges(flag) ? basic::CDbl(rate, language) / 100 : 0.0;
}

/// A tax total: the charge's tax in double (the rate may have more decimals than money keeps)
/// plus the lines' four-decimal amounts, then to cents once as the "#,##0.00" display rounds.
Money taxTotal(double rate, const Money &charge, const Money &lineTaxes, Language language)
{
    const double total = rate * charge.toDouble() + lineTaxes.toDouble();
    return basic::CCur(basic::Format(total, u"#,##0.00", language), language);
}

} // namespace

Header headerOf(const OrderObject &order)
{
    return {order.ProcessingCharge, order.Tax1, order.Tax2, order.Tax1Enabled, order.Tax2Enabled};
}

bool charges(const QString &flag)
{
    return flag.trimmed().compare(u"y", Qt::CaseInsensitive) == 0;
}

LineAmounts pricedLineAmounts(const OrderItemRow &priced, Language language)
{
    LineAmounts line;
    line.gross = amount(priced.grossAmount, language);
    line.net = amount(priced.netAmount, language);
    line.discount = line.gross - line.net;
    line.tax1 = amount(priced.tax1Amount, language);
    line.tax2 = amount(priced.tax2Amount, language);
    line.total = line.net + line.tax1 + line.tax2;
    line.quantity = std::int32_t(basic::Val(priced.quantity));
    return line;
}

LineAmounts lineAmounts(const OrderItemRow &stored, Language language)
{
    // The passes that price a line, without the display of its unit price.
    OrderItemRow priced = stored;
    OrderLineAmounts::grossPass(priced, language);
    OrderLineAmounts::discountPass(priced, language);
    OrderLineAmounts::tax1Pass(priced, language);
    OrderLineAmounts::tax2Pass(priced, language);
    return pricedLineAmounts(priced, language);
}

Totals orderTotals(const Header &header, const std::vector<LineAmounts> &lines, Language language)
{
    const bool tax1 = charges(header.tax1Enabled);
    const bool tax2 = charges(header.tax2Enabled);
    Totals totals;
    totals.charge = amount(header.processingCharge, language);
    totals.totalPrice = totals.charge;
    totals.adjPrice = totals.charge;
    Money lineTax1;
    Money lineTax2;
    for (const LineAmounts &line : lines) {
        totals.totalPrice += line.gross;
        totals.adjPrice += line.net;
        if (tax1)
            lineTax1 += line.tax1;
        if (tax2)
            lineTax2 += line.tax2;
        totals.quantity += line.quantity;
    }
    totals.tax1Total = taxTotal(chargeRate(header.tax1Rate, header.tax1Enabled, language), totals.charge, lineTax1, language);
    totals.tax2Total = taxTotal(chargeRate(header.tax2Rate, header.tax2Enabled, language), totals.charge, lineTax2, language);
    const Money taxes = totals.tax1Total + totals.tax2Total;
    totals.grandTotal = totals.totalPrice + taxes;
    totals.grandAdj = totals.adjPrice + taxes;
    return totals;
}

Amounts computeOrderAmounts(const Header &header, const OrderItemList &stored, Language language)
{
    const bool tax1 = charges(header.tax1Enabled);
    const bool tax2 = charges(header.tax2Enabled);
    Amounts amounts;
    amounts.lines.reserve(stored.size());
    for (const OrderItemRow &row : stored) {
        LineAmounts line = lineAmounts(row, language);
        if (!tax1)
            line.tax1 = Money();
        if (!tax2)
            line.tax2 = Money();
        line.total = line.net + line.tax1 + line.tax2;
        amounts.lines.push_back(line);
    }
    amounts.totals = orderTotals(header, amounts.lines, language);
    return amounts;
}

} // namespace OrderAmounts
