#include "app/services/OrderAmounts.h"

#include "app/common/StoredCell.h"
#include "app/data/OrderObject.h"
#include "platform/basic/Format.h"
#include "platform/basic/Numbers.h"
#include "platform/basic/Rate.h"
#include "platform/basic/RuntimeError.h"

#include <QStringList>

#include <optional>

using basic::Language;
using basic::Money;

namespace OrderAmounts {

namespace {

Money amount(const QString &text, Language language)
{
    return text.trimmed().isEmpty() ? Money() : basic::CCur(text, language);
}

/// A price or rate cell as a number, as every reader reads it (StoredCell); a cell that is no
/// number (blank included, or beyond what money holds) counts as 0, on every paper.
double numberOrZero(QStringView cell)
{
    return StoredCell::numberAsDouble(cell).value_or(0.0);
}

/// The charge's rate as a fraction of 1; 0 for a tax the order does not charge or a blank rate.
double chargeRate(const QString &rate, const QString &flag)
{
    return charges(flag) ? numberOrZero(rate) / 100 : 0.0;
}

/// The charge's tax 2 rate as a fraction of 1. The order stores it compounded on tax 1 when it
/// compounds; a tax 1 the order does not charge compounds nothing, so the rate is taken back to
/// the one typed.
double chargeRate2(const Header &header)
{
    const double rate = chargeRate(header.tax2Rate, header.tax2Enabled);
    if (rate == 0.0 || charges(header.tax1Enabled) || !charges(header.taxCompound))
        return rate;
    return rate / (1 + numberOrZero(header.tax1Rate) / 100);
}

/// A value to cents as the "#,##0.00" display rounds it; 0 where it is no amount money holds.
Money centsOrZero(double value)
{
    return basic::tryCentsAsFormatted(value).value_or(Money());
}

/// A tax total: the charge's tax in double (the rate may have more decimals than money keeps)
/// plus the lines' four-decimal amounts, then to cents once as the "#,##0.00" display rounds.
Money taxTotal(double rate, const Money &charge, const Money &lineTaxes)
{
    return centsOrZero(rate * charge.toDouble() + lineTaxes.toDouble());
}

/// A rate cell as every reader reads it; a rate that is no number (blank included) counts as 0.
basic::Rate rateOrZero(QStringView cell)
{
    return StoredCell::number(cell).value_or(basic::Rate());
}

/// The gross's tax at `rate` with four decimals; 0 where it is more than money holds.
Money taxOf(const Money &gross, QStringView rate)
{
    try {
        return gross.percent(rateOrZero(rate));
    } catch (const basic::RuntimeError &) {
        return Money();  // an overflow: no amount money holds, as for every amount
    }
}

struct GrossAndNet {
    Money gross;
    Money net;
    qint64 quantity = 0;  // whole units
};

/// The discount kind as the line amounts read it (StoredCell): '0', '1', '2', or ' ' for none.
char16_t discountCode(const QString &type)
{
    const std::optional<qint64> kind = StoredCell::discountKind(type);
    return kind && *kind >= 0 && *kind <= 2 ? char16_t(u'0' + *kind) : u' ';
}

/// The gross and the net of a stored line: the gross (price x quantity) to cents; the discount by
/// its kind ('0' an amount, '1' a percentage of the gross, '2' an amount per item, anything else
/// none) to cents; the net the gross less it, to cents. The quantity, the kind and the discount
/// amount are read as every reader reads them (StoredCell): the quantity in whole units, a cell
/// that is no number by its rule; the discount goes on from its digits, never through a text.
/// "To cents" is what the "#,##0.00" display shows: the double taken to 15 significant digits,
/// then halves away from zero.
GrossAndNet grossAndNet(const OrderItemRow &stored)
{
    const qint64 units = StoredCell::quantity(stored.quantity);
    const double quantity = double(units);
    const Money gross = centsOrZero(numberOrZero(stored.price) * quantity);
    const char16_t code = discountCode(stored.discountType);
    if (code == u' ')
        return {gross, gross, units};
    const basic::Rate input = StoredCell::discountAmount(stored.discountAmount);
    Money discount;
    if (code == u'0')
        discount = StoredCell::cents(input).value_or(Money());
    else if (code == u'1')
        discount = centsOrZero(StoredCell::toDouble(input) / 100 * gross.toDouble());
    else
        discount = centsOrZero(StoredCell::toDouble(input) * quantity);
    return {gross, centsOrZero(gross.toDouble() - discount.toDouble()), units};
}

} // namespace

Header headerOf(const OrderObject &order)
{
    return {order.ProcessingCharge, order.Tax1, order.Tax2, order.Tax1Enabled, order.Tax2Enabled, order.Tax_Compound};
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
    line.quantity = std::int32_t(StoredCell::quantity(priced.quantity));
    return line;
}

LineAmounts lineAmounts(const OrderItemRow &stored, Language)
{
    const GrossAndNet priced = grossAndNet(stored);
    LineAmounts line;
    line.gross = priced.gross;
    line.net = priced.net;
    line.discount = line.gross - line.net;
    line.tax1 = taxOf(line.gross, stored.tax1Rate);
    line.tax2 = taxOf(line.gross, stored.tax2Rate);
    line.total = line.net + line.tax1 + line.tax2;
    line.quantity = std::int32_t(priced.quantity);
    return line;
}

Money lineNet(const OrderItemRow &stored, Language)
{
    return grossAndNet(stored).net;
}

Totals orderTotals(const Header &header, const std::vector<LineAmounts> &lines, Language)
{
    const bool tax1 = charges(header.tax1Enabled);
    const bool tax2 = charges(header.tax2Enabled);
    Totals totals;
    totals.charge = StoredCell::money(header.processingCharge).value_or(Money());  // 0 where it is no amount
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
    // A charge stored finer than cents is billed so; the totals are shown to cents, so each is
    // rounded once, as shown, and the taxes add up to the total on every screen and paper.
    totals.totalPrice = totals.totalPrice.roundedToCents(basic::Rounding::HalfAwayFromZero);
    totals.adjPrice = totals.adjPrice.roundedToCents(basic::Rounding::HalfAwayFromZero);
    totals.tax1Total = taxTotal(chargeRate(header.tax1Rate, header.tax1Enabled), totals.charge, lineTax1);
    totals.tax2Total = taxTotal(chargeRate2(header), totals.charge, lineTax2);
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

namespace {

template <class T>
bool sameNumber(const std::optional<T> &a, const std::optional<T> &b)
{
    return a && b && *a == *b;
}


} // namespace

TermDifferences mergeDifferences(const LineTerms &held, const LineTerms &moved)
{
    using StoredCell::money;
    using StoredCell::rate;
    TermDifferences differs;
    differs.price = !sameNumber(money(held.price), money(moved.price));
    differs.taxRate = !sameNumber(rate(held.tax1Rate), rate(moved.tax1Rate)) ||
                      !sameNumber(rate(held.tax2Rate), rate(moved.tax2Rate));
    differs.compoundTax = charges(held.compound) != charges(moved.compound);
    const char16_t kind = discountCode(held.discountType);
    if (kind != discountCode(moved.discountType))
        differs.discount = true;
    else if (kind == u'0')  // the amounts add: each must be one
        differs.discount = !money(held.discountAmount) || !money(moved.discountAmount);
    else if (kind != u' ')
        differs.discount = !sameNumber(rate(held.discountAmount), rate(moved.discountAmount));
    using StoredCell::LineCell;
    const qint64 a = StoredCell::quantity(held.quantity);
    const qint64 b = StoredCell::quantity(moved.quantity);
    differs.quantity = StoredCell::isNoNumber(held.quantity, LineCell::Quantity) ||
                       StoredCell::isNoNumber(moved.quantity, LineCell::Quantity) || a < 0 || b < 0 ||
                       a > LargestQuantity || b > LargestQuantity - a;
    return differs;
}

QString differenceNames(const TermDifferences &differs, Language language)
{
    const bool english = language == Language::English;
    QStringList names;
    if (differs.price)
        names << (english ? QStringLiteral("price") : QStringLiteral("prix"));
    if (differs.discount)
        names << (english ? QStringLiteral("discount") : QStringLiteral("escompte"));
    if (differs.taxRate)
        names << (english ? QStringLiteral("tax rate") : QStringLiteral("taux de taxe"));
    if (differs.compoundTax)
        names << (english ? QStringLiteral("compound tax") : QStringLiteral("taxe composée"));
    if (differs.quantity)
        names << (english ? QStringLiteral("quantity beyond one line") : QStringLiteral("quantité au-delà d'une ligne"));
    return names.join(QStringLiteral(", "));
}

} // namespace OrderAmounts
