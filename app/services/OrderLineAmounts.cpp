#include "app/services/OrderLineAmounts.h"

#include "platform/basic/Format.h"
#include "platform/basic/Money.h"
#include "platform/basic/Numbers.h"
#include "platform/basic/Rate.h"

using basic::Language;
using basic::Money;

namespace OrderLineAmounts {

namespace {

constexpr QStringView Amount = u"#,##0.00";

double number(const QString &cell, Language language)
{
    return basic::CDbl(cell, language);
}

Money money(const QString &cell, Language language)
{
    return basic::CCur(cell, language);
}

/// "Rounded to cents" as the screens have always shown it: the value formatted with two
/// decimals (halves away from zero, after taking a double to 15 significant digits) and read
/// back as currency. Rounding the double directly would differ on values such as 2.675.
Money toCents(double value, Language language)
{
    return money(basic::Format(value, Amount, language), language);
}

/// The discount amount as typed; a line saved without one has no discount to read.
QString discountInput(const OrderItemRow &row)
{
    return row.discountAmount.trimmed().isEmpty() ? QStringLiteral("0") : row.discountAmount;
}

/// A tax of the line in money with four decimals: the exact product of the gross and the rate
/// with every decimal it was stored with, rounded once, half to even. (Formed in double, a tie
/// in the fifth decimal fell either way, and a five-decimal rate lost its fifth.)
QString lineTax(const QString &rate, const OrderItemRow &row, Language language)
{
    return money(row.grossAmount, language).percent(basic::Rate::read(rate, language)).toText(language);
}

} // namespace

void grossPass(OrderItemRow &row, Language language)
{
    const double gross = number(row.price, language) * number(row.quantity, language);
    row.grossAmount = toCents(gross, language).toText(language);
}

void discountPass(OrderItemRow &row, Language language)
{
    const QString type = row.discountType.trimmed();
    const double gross = number(row.grossAmount, language);
    if (type == u"0") {
        row.discountAmount = basic::Format(discountInput(row), Amount, language);
    } else if (type == u"1") {
        const double rate = number(discountInput(row), language);
        row.discountAmount = toCents(rate / 100 * gross, language).toText(language);
    } else if (type == u"2") {
        const double perItem = number(discountInput(row), language);
        row.discountAmount = toCents(perItem * number(row.quantity, language), language).toText(language);
    } else {
        row.discountAmount.clear();
        row.netAmount = basic::Format(gross, Amount, language);
        return;
    }
    row.netAmount = toCents(gross - number(row.discountAmount, language), language).toText(language);
}

void tax1Pass(OrderItemRow &row, Language language)
{
    row.tax1Amount = lineTax(row.tax1Rate, row, language);
}

void tax2Pass(OrderItemRow &row, Language language)
{
    row.tax2Amount = lineTax(row.tax2Rate, row, language);
}

void totalPass(OrderItemRow &row, Language language)
{
    const Money total =
        money(row.netAmount, language) + money(row.tax1Amount, language) + money(row.tax2Amount, language);
    row.lineTotal = total.toText(language);
}

void pricePass(OrderItemRow &row, Language language)
{
    row.price = basic::Format(row.price, u"##,#0.00", language);
}

void computeLine(OrderItemRow &row, Language language)
{
    grossPass(row, language);
    discountPass(row, language);
    tax1Pass(row, language);
    tax2Pass(row, language);
    totalPass(row, language);
    pricePass(row, language);
}

} // namespace OrderLineAmounts
