#include "app/orders/OrderTotals.h"

#include "app/data/OrderObject.h"
#include "platform/basic/Format.h"
#include "platform/basic/Numbers.h"

using basic::Language;
using basic::Money;

namespace orders {

namespace {

bool applies(const QString &flag)
{
    return flag.compare(u"y", Qt::CaseInsensitive) == 0;
}

Money amount(const QString &text, Language language)
{
    return text.trimmed().isEmpty() ? Money() : basic::CCur(text, language);
}

/// A tax total: the charge's tax in double (the rate may have more decimals than money keeps)
/// plus the lines' four-decimal amounts, then to cents as the "#,##0.00" display rounds.
Money taxTotal(double rate, const Money &charge, const Money &lineTaxes, Language language)
{
    const double total = rate * charge.toDouble() + lineTaxes.toDouble();
    return basic::CCur(basic::Format(total, u"#,##0.00", language), language);
}

double orderRate(const QString &rate, const QString &enabled, Language language)
{
    return applies(enabled) ? basic::CDbl(rate, language) / 100 : 0.0;
}

} // namespace

OrderTotals computeOrderTotals(const OrderObject &order, const OrderItemList &lines, Language language)
{
    const double r1 = orderRate(order.Tax1, order.Tax1Enabled, language);
    const double r2 = orderRate(order.Tax2, order.Tax2Enabled, language);
    const Money charge = amount(order.ProcessingCharge, language);

    OrderTotals totals;
    totals.totalPrice = charge;
    totals.adjPrice = charge;
    Money lineTax1;
    Money lineTax2;
    for (const OrderItemRow &line : lines) {
        lineTax1 += amount(line.tax1Amount, language);
        lineTax2 += amount(line.tax2Amount, language);
        totals.totalPrice += amount(line.grossAmount, language);
        totals.adjPrice += amount(line.netAmount, language);
        totals.quantity += std::int32_t(basic::Val(line.quantity));
    }
    totals.tax1Total = taxTotal(r1, charge, lineTax1, language);
    totals.tax2Total = taxTotal(r2, charge, lineTax2, language);
    const Money taxes = totals.tax1Total + totals.tax2Total;
    totals.grandTotal = totals.totalPrice + taxes;
    totals.grandAdj = totals.adjPrice + taxes;
    return totals;
}

QString compoundedRate(const QString &tax1, const QString &tax2, Language language)
{
    const double rate = basic::CDbl(tax2, language) * (1 + basic::CDbl(tax1, language) / 100);
    return basic::generalNumber(rate, language);
}

QString typedRate(const QString &tax1, const QString &compounded, Language language)
{
    const double rate = basic::CDbl(compounded, language) / (1 + basic::CDbl(tax1, language) / 100);
    return basic::generalNumber(rate, language);
}

} // namespace orders
