#include "app/services/OrderAmounts.h"

#include "app/common/StoredCell.h"
#include "app/data/OrderObject.h"
#include "platform/basic/MoneySum.h"
#include "platform/basic/Numbers.h"
#include "platform/basic/Rate.h"

#include <QLoggingCategory>
#include <QStringList>

#include <initializer_list>
#include <optional>

using basic::Language;
using basic::Money;

namespace {
Q_LOGGING_CATEGORY(lcOrderAmounts, "dorvanta.services.orderamounts", QtWarningMsg)
} // namespace

namespace OrderAmounts {

namespace {

using basic::Rate;
using basic::Rounding;

/// Every figure shown "#,##0.00" goes to cents with its halves away from zero.
constexpr Rounding ToCents = Rounding::HalfAwayFromZero;

/// An amount the order load wrote into a line's cell (empty: 0); nothing for a text that is none.
std::optional<Money> amount(const QString &text, Language language)
{
    return text.trimmed().isEmpty() ? Money() : basic::tryCCur(text, language);
}

/// A price, rate or discount cell as every reader reads it (StoredCell), with every decimal it
/// has; a cell that is no number (blank included, or beyond what money holds) counts as 0, on
/// every paper.
Rate numberOrZero(QStringView cell)
{
    return StoredCell::number(cell).value_or(Rate());
}

/// The sum of amounts, whatever their order; nothing beyond what money holds.
std::optional<Money> sum(std::initializer_list<Money> amounts)
{
    basic::MoneySum total;
    for (const Money &amount : amounts)
        total += amount;
    return total.value();
}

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

struct GrossAndNet {
    Money gross;
    Money discount;
    Money net;
    qint64 quantity = 0;  // whole units
};

/// The gross and the net of a stored line, each worked out exactly from the digits and rounded
/// once to cents as the "#,##0.00" display rounds (halves away from zero): the gross, price x
/// quantity; the discount by its kind ('0' an amount, '1' a percentage of the gross, '2' an amount
/// per item, anything else none); the net, the gross less it. The quantity, the kind and the
/// discount amount are read as every reader reads them (StoredCell): the quantity in whole units,
/// a cell that is no number by its rule. Nothing where an amount is beyond what money holds.
std::optional<GrossAndNet> grossAndNet(const OrderItemRow &stored)
{
    const qint64 units = StoredCell::quantity(stored.quantity);
    const Money count = unitsAsMoney(units);
    const std::optional<Money> gross = count.tryCentsOfProduct(numberOrZero(stored.price), ToCents);
    if (!gross)
        return std::nullopt;
    const char16_t code = discountCode(stored.discountType);
    if (code == u' ')
        return GrossAndNet{*gross, Money(), *gross, units};
    const Rate input = StoredCell::discountAmount(stored.discountAmount);
    const std::optional<Money> discount = code == u'0'   ? StoredCell::cents(input)
                                          : code == u'1' ? gross->tryCentsOfPercent(input, ToCents)
                                                         : count.tryCentsOfProduct(input, ToCents);
    const std::optional<Money> net = discount ? gross->tryMinus(*discount) : std::nullopt;
    if (!net)
        return std::nullopt;
    return GrossAndNet{*gross, *discount, *net, units};
}

/// The amounts of a stored line, its taxes at its own two rates (each of the gross, exact, to four
/// places, ties to even); nothing where an amount is beyond what money holds.
std::optional<LineAmounts> pricedLine(const OrderItemRow &stored)
{
    const std::optional<GrossAndNet> priced = grossAndNet(stored);
    if (!priced)
        return std::nullopt;
    const std::optional<Money> tax1 = priced->gross.tryPercent(numberOrZero(stored.tax1Rate));
    const std::optional<Money> tax2 = priced->gross.tryPercent(numberOrZero(stored.tax2Rate));
    if (!tax1 || !tax2)
        return std::nullopt;
    const std::optional<Money> total = sum({priced->net, *tax1, *tax2});
    if (!total)
        return std::nullopt;
    LineAmounts line;
    line.gross = priced->gross;
    line.net = priced->net;
    line.discount = priced->discount;
    line.tax1 = *tax1;
    line.tax2 = *tax2;
    line.total = *total;
    line.quantity = priced->quantity;
    return line;
}

/// A line of an order whose amounts cannot be held: no amount, its units still counted.
LineAmounts noAmountLine(qint64 quantity)
{
    LineAmounts line;
    line.held = false;
    line.quantity = quantity;
    return line;
}

/// The one rule for an order one of whose amounts money cannot hold: it reads as no amount (every
/// amount 0, its units still counted), and the log notes it with the order's number.
Totals noAmount(qint64 quantity, const QString &order)
{
    qCWarning(lcOrderAmounts).noquote()
        << QStringLiteral("Order %1: its amounts are beyond what money holds; read as no amount.")
               .arg(order.trimmed().isEmpty() ? QStringLiteral("(new)") : order.trimmed());
    Totals totals;
    totals.held = false;
    totals.quantity = quantity;
    return totals;
}

/// A tax total: the charge's tax at `rate` (taken back from its compounding on `compoundedOn`,
/// 0 for none) plus the lines' four-place amounts, worked out exactly and rounded once to cents.
std::optional<Money> taxTotal(const Money &charge, const Rate &rate, const Rate &compoundedOn, const Money &lineTaxes)
{
    return charge.tryCentsOfPercentPlus(rate, compoundedOn, lineTaxes, ToCents);
}

/// The totals of an order from its held lines; nothing where a total is beyond what money holds.
std::optional<Totals> heldTotals(const Header &header, const std::vector<LineAmounts> &lines, qint64 quantity)
{
    const bool tax1 = charges(header.tax1Enabled);
    const bool tax2 = charges(header.tax2Enabled);
    Totals totals;
    totals.quantity = quantity;
    // The charge is read as every cell: one that is no amount money holds counts as 0.
    totals.charge = StoredCell::money(header.processingCharge).value_or(Money());
    basic::MoneySum grossSum;
    basic::MoneySum netSum;
    basic::MoneySum tax1Sum;
    basic::MoneySum tax2Sum;
    grossSum += totals.charge;
    netSum += totals.charge;
    for (const LineAmounts &line : lines) {
        grossSum += line.gross;
        netSum += line.net;
        if (tax1)
            tax1Sum += line.tax1;
        if (tax2)
            tax2Sum += line.tax2;
    }
    const std::optional<Money> gross = grossSum.value();
    const std::optional<Money> net = netSum.value();
    const std::optional<Money> lineTax1 = tax1Sum.value();
    const std::optional<Money> lineTax2 = tax2Sum.value();
    if (!gross || !net || !lineTax1 || !lineTax2)
        return std::nullopt;
    // A charge stored finer than cents is billed so; the totals are shown to cents, so each is
    // rounded once, as shown, and the taxes add up to the total on every screen and paper. A tax the
    // order does not charge counts nowhere, and compounds nothing: the charge's tax 2 is then at
    // the rate as typed, not compounded on tax 1.
    totals.totalPrice = gross->roundedToCents(ToCents);
    totals.adjPrice = net->roundedToCents(ToCents);
    const Rate rate1 = tax1 ? numberOrZero(header.tax1Rate) : Rate();
    const Rate rate2 = tax2 ? numberOrZero(header.tax2Rate) : Rate();
    const Rate compoundedOn = tax2 && !tax1 && charges(header.taxCompound) ? numberOrZero(header.tax1Rate) : Rate();
    const std::optional<Money> tax1Total = taxTotal(totals.charge, rate1, Rate(), *lineTax1);
    const std::optional<Money> tax2Total = taxTotal(totals.charge, rate2, compoundedOn, *lineTax2);
    if (!tax1Total || !tax2Total)
        return std::nullopt;
    totals.tax1Total = *tax1Total;
    totals.tax2Total = *tax2Total;
    const std::optional<Money> grandTotal = sum({totals.totalPrice, *tax1Total, *tax2Total});
    const std::optional<Money> grandAdj = sum({totals.adjPrice, *tax1Total, *tax2Total});
    if (!grandTotal || !grandAdj)
        return std::nullopt;
    totals.grandTotal = *grandTotal;
    totals.grandAdj = *grandAdj;
    return totals;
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
    const std::optional<Money> gross = amount(priced.grossAmount, language);
    const std::optional<Money> net = amount(priced.netAmount, language);
    const std::optional<Money> tax1 = amount(priced.tax1Amount, language);
    const std::optional<Money> tax2 = amount(priced.tax2Amount, language);
    const std::optional<Money> discount = gross && net ? gross->tryMinus(*net) : std::nullopt;
    const std::optional<Money> total = net && tax1 && tax2 ? sum({*net, *tax1, *tax2}) : std::nullopt;
    if (!discount || !total)
        return noAmountLine(line.quantity);
    line.gross = *gross;
    line.net = *net;
    line.discount = *discount;
    line.tax1 = *tax1;
    line.tax2 = *tax2;
    line.total = *total;
    return line;
}

LineAmounts lineAmounts(const OrderItemRow &stored, Language)
{
    if (const std::optional<LineAmounts> line = pricedLine(stored))
        return *line;
    return noAmountLine(StoredCell::quantity(stored.quantity));
}

std::optional<Money> lineNet(const OrderItemRow &stored, Language)
{
    const std::optional<GrossAndNet> priced = grossAndNet(stored);
    return priced ? std::optional<Money>(priced->net) : std::nullopt;
}

Totals orderTotals(const Header &header, const std::vector<LineAmounts> &lines, Language, const QString &order)
{
    qint64 quantity = 0;
    bool linesHeld = true;
    for (const LineAmounts &line : lines) {
        quantity += line.quantity;
        linesHeld = linesHeld && line.held;
    }
    const std::optional<Totals> totals = linesHeld ? heldTotals(header, lines, quantity) : std::nullopt;
    return totals ? *totals : noAmount(quantity, order);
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
        const std::optional<Money> total = sum({line.net, line.tax1, line.tax2});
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

/// True when both amount discounts are amounts money holds, and so is their sum: the one line's
/// discount once they merge.
bool addUp(const std::optional<Money> &a, const std::optional<Money> &b)
{
    return a && b && a->tryPlus(*b);
}

} // namespace

TermDifferences mergeDifferences(const LineTerms &held, const LineTerms &moved)
{
    using StoredCell::money;
    using StoredCell::rate;
    TermDifferences differs;
    differs.price = !sameNumber(rate(held.price), rate(moved.price));
    differs.taxRate = !sameNumber(rate(held.tax1Rate), rate(moved.tax1Rate)) ||
                      !sameNumber(rate(held.tax2Rate), rate(moved.tax2Rate));
    differs.compoundTax = charges(held.compound) != charges(moved.compound);
    const char16_t kind = discountCode(held.discountType);
    if (kind != discountCode(moved.discountType))
        differs.discount = true;
    else if (kind == u'0')  // the amounts add: each must be one, and so must their sum
        differs.discount = !addUp(money(held.discountAmount), money(moved.discountAmount));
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
