#include "app/services/OrderAmounts.h"

#include "app/common/StoredCell.h"
#include "app/data/OrderObject.h"
#include "platform/basic/Format.h"
#include "platform/basic/Numbers.h"
#include "platform/basic/Rate.h"
#include "platform/basic/RuntimeError.h"

#include <QLoggingCategory>
#include <QStringList>

#include <cmath>
#include <optional>

using basic::Language;
using basic::Money;

namespace {
Q_LOGGING_CATEGORY(lcOrderAmounts, "dorvanta.services.orderamounts", QtWarningMsg)
} // namespace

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

/// Raised inside this calculation for an amount money cannot hold; the line or order it belongs
/// to then reads as no amount. It never leaves this file.
struct BeyondMoney {};

Money held(const std::optional<Money> &amount)
{
    if (!amount)
        throw BeyondMoney{};
    return *amount;
}

/// Below this magnitude a double's 15 significant digits reach past the cents, so taking the
/// double to cents as the "#,##0.00" display does gives the exact amount; above it the amount is
/// worked out from the digits.
constexpr double DoubleReachesCents = 1e12;

/// A value to cents as the "#,##0.00" display rounds it.
Money cents(double value)
{
    return held(basic::tryCentsAsFormatted(value));
}

/// A tax total: the charge's tax in double (the rate may have more decimals than money keeps)
/// plus the lines' four-decimal amounts, then to cents once as the "#,##0.00" display rounds.
Money taxTotal(double rate, const Money &charge, const Money &lineTaxes)
{
    const double tax = rate * charge.toDouble();
    if (std::fabs(tax) < DoubleReachesCents && std::fabs(lineTaxes.toDouble()) < DoubleReachesCents)
        return cents(tax + lineTaxes.toDouble());
    // Near the limit the charge's tax alone goes through its digits, to four places.
    return held(held(basic::Money::tryFromDouble(tax)).tryPlus(lineTaxes)).roundedToCents(basic::Rounding::HalfAwayFromZero);
}

/// A rate cell as every reader reads it; a rate that is no number (blank included) counts as 0.
basic::Rate rateOrZero(QStringView cell)
{
    return StoredCell::number(cell).value_or(basic::Rate());
}

/// The gross's tax at `rate` with four decimals.
Money taxOf(const Money &gross, QStringView rate)
{
    try {
        return gross.percent(rateOrZero(rate));
    } catch (const basic::RuntimeError &) {  // Overflow
        throw BeyondMoney{};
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

/// A count of whole units as money (a line's count is never beyond what money holds).
Money unitsAsMoney(qint64 count)
{
    return Money::fromRaw(count * Money::Scale);
}

/// A number times a whole count to cents: as displayed where the double reaches the cents, from
/// the digits beyond.
Money centsOfProduct(double number, QStringView cell, qint64 count)
{
    const double product = number * double(count);
    if (std::fabs(product) < DoubleReachesCents)
        return cents(product);
    return held(unitsAsMoney(count).tryCentsOfProduct(StoredCell::number(cell).value_or(basic::Rate()),
                                               basic::Rounding::HalfAwayFromZero));
}

/// The gross and the net of a stored line: the gross (price x quantity) to cents; the discount by
/// its kind ('0' an amount, '1' a percentage of the gross, '2' an amount per item, anything else
/// none) to cents; the net the gross less it. The quantity, the kind and the discount amount are
/// read as every reader reads them (StoredCell): the quantity in whole units, a cell that is no
/// number by its rule; the discount goes on from its digits, never through a text. "To cents" is
/// what the "#,##0.00" display shows: the double taken to 15 significant digits, then halves away
/// from zero; where 15 digits do not reach the cents, the exact amount so rounded. Throws
/// BeyondMoney for an amount money cannot hold.
GrossAndNet grossAndNet(const OrderItemRow &stored)
{
    const qint64 units = StoredCell::quantity(stored.quantity);
    const Money gross = centsOfProduct(numberOrZero(stored.price), stored.price, units);
    const char16_t code = discountCode(stored.discountType);
    if (code == u' ')
        return {gross, gross, units};
    const basic::Rate input = StoredCell::discountAmount(stored.discountAmount);
    Money discount;
    if (code == u'0') {
        discount = held(StoredCell::cents(input));
    } else if (code == u'1') {
        const double value = StoredCell::toDouble(input) / 100 * gross.toDouble();
        discount = std::fabs(value) < DoubleReachesCents
                       ? cents(value)
                       : held(gross.tryCentsOfPercent(input, basic::Rounding::HalfAwayFromZero));
    } else {
        const double value = StoredCell::toDouble(input) * double(units);
        discount = std::fabs(value) < DoubleReachesCents
                       ? cents(value)
                       : held(unitsAsMoney(units).tryCentsOfProduct(input, basic::Rounding::HalfAwayFromZero));
    }
    return {gross, held(gross.tryMinus(discount)), units};
}

/// Writes the log's note for an order whose amounts money cannot hold.
void noteBeyondMoney(const QString &order)
{
    qCWarning(lcOrderAmounts).noquote()
        << QStringLiteral("Order %1: its amounts are beyond what money holds; read as no amount.")
               .arg(order.trimmed().isEmpty() ? QStringLiteral("(new)") : order.trimmed());
}

/// An order's totals when its amounts cannot be held: no amount, its units still counted.
Totals noAmount(qint64 quantity)
{
    Totals totals;
    totals.held = false;
    totals.quantity = quantity;
    return totals;
}

/// A line of an order whose amounts cannot be held: no amount, its units still counted.
LineAmounts noAmountLine(qint64 quantity)
{
    LineAmounts line;
    line.held = false;
    line.quantity = quantity;
    return line;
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
    line.quantity = StoredCell::quantity(priced.quantity);
    if (!priced.amountsHeld) {
        line.held = false;
        return line;
    }
    line.gross = amount(priced.grossAmount, language);
    line.net = amount(priced.netAmount, language);
    line.discount = line.gross - line.net;
    line.tax1 = amount(priced.tax1Amount, language);
    line.tax2 = amount(priced.tax2Amount, language);
    line.total = line.net + line.tax1 + line.tax2;
    return line;
}

LineAmounts lineAmounts(const OrderItemRow &stored, Language)
{
    LineAmounts line;
    try {
        const GrossAndNet priced = grossAndNet(stored);
        line.gross = priced.gross;
        line.net = priced.net;
        line.discount = line.gross - line.net;
        line.tax1 = taxOf(line.gross, stored.tax1Rate);
        line.tax2 = taxOf(line.gross, stored.tax2Rate);
        line.total = held(held(line.net.tryPlus(line.tax1)).tryPlus(line.tax2));
        line.quantity = priced.quantity;
    } catch (const BeyondMoney &) {
        line = noAmountLine(StoredCell::quantity(stored.quantity));
    }
    return line;
}

std::optional<Money> lineNet(const OrderItemRow &stored, Language)
{
    try {
        return grossAndNet(stored).net;
    } catch (const BeyondMoney &) {
        return std::nullopt;
    }
}

Totals orderTotals(const Header &header, const std::vector<LineAmounts> &lines, Language, const QString &order)
{
    const bool tax1 = charges(header.tax1Enabled);
    const bool tax2 = charges(header.tax2Enabled);
    qint64 quantity = 0;
    bool linesHeld = true;
    for (const LineAmounts &line : lines) {
        quantity += line.quantity;
        linesHeld = linesHeld && line.held;
    }
    // The charge is read as every cell: one that is no amount money holds counts as 0.
    const Money charge = StoredCell::money(header.processingCharge).value_or(Money());
    if (!linesHeld) {
        noteBeyondMoney(order);
        return noAmount(quantity);
    }
    try {
        Totals totals;
        totals.charge = charge;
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
        }
        totals.quantity = quantity;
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
    } catch (const BeyondMoney &) {
    } catch (const basic::RuntimeError &) {  // Overflow
    }
    noteBeyondMoney(order);
    return noAmount(quantity);
}

Amounts computeOrderAmounts(const Header &header, const OrderItemList &stored, Language language, const QString &order)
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
        const std::optional<Money> withTax1 = line.net.tryPlus(line.tax1);
        const std::optional<Money> total = withTax1 ? withTax1->tryPlus(line.tax2) : std::nullopt;
        line.total = total.value_or(Money());
        line.held = line.held && total;
        amounts.lines.push_back(line);
    }
    amounts.totals = orderTotals(header, amounts.lines, language, order);
    if (!amounts.totals.held) {
        // Every line of it reads as no amount, as its totals do.
        for (LineAmounts &line : amounts.lines)
            line = noAmountLine(line.quantity);
    }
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
