#include "app/services/OrderAmounts.h"

#include "app/data/OrderObject.h"
#include "app/services/OrderLineAmounts.h"
#include "platform/basic/Format.h"
#include "platform/basic/Numbers.h"
#include "platform/basic/Rate.h"

#include <optional>

using basic::Language;
using basic::Money;

namespace OrderAmounts {

namespace {

Money amount(const QString &text, Language language)
{
    return text.trimmed().isEmpty() ? Money() : basic::CCur(text, language);
}

/// The charge's rate as a fraction of 1; 0 for a tax the order does not charge or a blank rate.
double chargeRate(const QString &rate, const QString &flag, Language language)
{
    return charges(flag) && !rate.trimmed().isEmpty() ? basic::CDbl(rate, language) / 100 : 0.0;
}

/// The charge's tax 2 rate as a fraction of 1. The order stores it compounded on tax 1 when it
/// compounds; a tax 1 the order does not charge compounds nothing, so the rate is taken back to
/// the one typed.
double chargeRate2(const Header &header, Language language)
{
    const double rate = chargeRate(header.tax2Rate, header.tax2Enabled, language);
    if (rate == 0.0 || charges(header.tax1Enabled) || !charges(header.taxCompound))
        return rate;
    const QString tax1 = header.tax1Rate.trimmed();
    const std::optional<double> first = tax1.isEmpty() ? std::optional<double>(0.0) : basic::tryCDbl(tax1, language);
    return first ? rate / (1 + *first / 100) : rate;
}

/// A tax total: the charge's tax in double (the rate may have more decimals than money keeps)
/// plus the lines' four-decimal amounts, then to cents once as the "#,##0.00" display rounds.
Money taxTotal(double rate, const Money &charge, const Money &lineTaxes, Language language)
{
    const double total = rate * charge.toDouble() + lineTaxes.toDouble();
    return basic::CCur(basic::Format(total, u"#,##0.00", language), language);
}

/// The discount input as the discount pass reads it: blank counts as 0.
QStringView discountInput(const OrderItemRow &row)
{
    return row.discountAmount.trimmed().isEmpty() ? QStringView(u"0") : QStringView(row.discountAmount);
}

/// The line priced as the passes of OrderLineAmounts price it, step for step, in numbers instead
/// of the texts the passes write into the row: each "to cents" is CCur(Format(x, "#,##0.00")),
/// each read of a written amount its exact value. Nothing when a step would not give a plain
/// result (a cell that is no number, an amount beyond Currency's range): the passes then run
/// themselves and report it as they always have.
struct GrossAndNet {
    Money gross;
    Money net;
};

/// The gross and net of the line priced as the passes of OrderLineAmounts price them, step for
/// step, in numbers instead of the texts the passes write into the row: each "to cents" is
/// CCur(Format(x, "#,##0.00")), each read of a written amount its exact value. Nothing when a step
/// would not give a plain result (a cell that is no number, an amount beyond Currency's range):
/// the passes then run themselves and report it as they always have.
std::optional<GrossAndNet> numericGrossAndNet(const OrderItemRow &stored, Language language)
{
    const std::optional<double> price = basic::tryCDbl(stored.price, language);
    const std::optional<double> quantity = basic::tryCDbl(stored.quantity, language);
    if (!price || !quantity)
        return std::nullopt;
    const std::optional<Money> gross = basic::tryCentsAsFormatted(*price * *quantity);
    if (!gross)
        return std::nullopt;
    const double grossNumber = gross->toDouble();
    std::optional<Money> net;
    const QStringView type = QStringView(stored.discountType).trimmed();
    if (type == u"0" || type == u"1" || type == u"2") {
        std::optional<Money> discount;
        if (type == u"0") {
            discount = basic::tryCentsAsFormatted(discountInput(stored), language);
        } else {
            const std::optional<double> input = basic::tryCDbl(discountInput(stored), language);
            if (!input)
                return std::nullopt;
            discount = basic::tryCentsAsFormatted(type == u"1" ? *input / 100 * grossNumber : *input * *quantity);
        }
        if (!discount)
            return std::nullopt;
        net = basic::tryCentsAsFormatted(grossNumber - discount->toDouble());
    } else {
        net = basic::tryCentsAsFormatted(grossNumber);
    }
    if (!net)
        return std::nullopt;
    return GrossAndNet{*gross, *net};
}

/// The whole line in numbers (see numericGrossAndNet); its taxes on the gross at the line's rates.
std::optional<LineAmounts> numericLineAmounts(const OrderItemRow &stored, Language language)
{
    const std::optional<GrossAndNet> priced = numericGrossAndNet(stored, language);
    if (!priced)
        return std::nullopt;
    const std::optional<basic::Rate> rate1 = basic::Rate::tryRead(stored.tax1Rate, language);
    const std::optional<basic::Rate> rate2 = basic::Rate::tryRead(stored.tax2Rate, language);
    if (!rate1 || !rate2)
        return std::nullopt;
    LineAmounts line;
    line.gross = priced->gross;
    line.net = priced->net;
    line.discount = line.gross - line.net;
    line.tax1 = line.gross.percent(*rate1);
    line.tax2 = line.gross.percent(*rate2);
    line.total = line.net + line.tax1 + line.tax2;
    line.quantity = std::int32_t(basic::Val(stored.quantity));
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
    if (const std::optional<LineAmounts> line = numericLineAmounts(stored, language))
        return *line;
    // The passes that price a line, without the display of its unit price.
    OrderItemRow priced = stored;
    OrderLineAmounts::grossPass(priced, language);
    OrderLineAmounts::discountPass(priced, language);
    OrderLineAmounts::tax1Pass(priced, language);
    OrderLineAmounts::tax2Pass(priced, language);
    return pricedLineAmounts(priced, language);
}

Money lineNet(const OrderItemRow &stored, Language language)
{
    if (const std::optional<GrossAndNet> priced = numericGrossAndNet(stored, language))
        return priced->net;
    return lineAmounts(stored, language).net;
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
    totals.tax2Total = taxTotal(chargeRate2(header, language), totals.charge, lineTax2, language);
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
