#include "app/shell/CampaignActuals.h"

#include <QLoggingCategory>

#include <algorithm>
#include <charconv>
#include <iterator>
#include <map>
#include <unordered_map>

#include "app/common/StoredCell.h"
#include "app/data/BackOrder.h"
#include "app/data/DatabaseFunctions.h"
#include "app/common/TextFunctions.h"
#include "app/data/InvoiceWorkTable.h"
#include "app/services/OrderAmounts.h"
#include "platform/basic/Format.h"
#include "platform/basic/MoneySum.h"
#include "platform/basic/Numbers.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"

namespace shell {

namespace {

Q_LOGGING_CATEGORY(lcActuals, "dorvanta.shell.actuals", QtWarningMsg)

using basic::Money;
using basic::Rounding;

// The lines the delivery build writes into the work table (dbLoadTrackReport): every line of every
// order of the campaign whose product exists (ProductCheck tells). Only the columns the figures
// use, and the inventory flag that tells a line moved to the next campaign; order 0 left out, in
// the words of the lines' amounts index, which holds all of these columns and which the engine
// then reads alone. The orders are summed apart whatever the order of their lines, so no sort is
// asked for.
constexpr char SelectCampaignLines[] =
    "SELECT orders.order_no, order_item.product_key, order_item.item_price, order_item.item_credit_flag, "
    "order_item.item_quantity, order_item.discount_type_id, order_item.item_discount_amt, "
    "order_item.item_inventory_flag "
    "FROM order_item "
    "JOIN orders ON orders.order_no = order_item.order_no "
    "WHERE orders.campaign_id = ? AND order_item.order_no <> 0";

enum Column : int {
    OrderNo = 0, ProductKey, ItemPrice, ItemCreditFlag, ItemQuantity, DiscountTypeId, ItemDiscountAmt,
    InventoryFlag
};

using CellType = db::Statement::CellType;

/// A cell of the current line, fetched from the statement once with its storage type; the rare
/// other forms are still read as a QVariant.
struct LineCell {
    LineCell(const db::Statement &q, Column column)
        : q(q), column(column), cell(q.cell(column)), type(cell.type())
    {
    }

    QVariant value() const { return q.value(column); }

    const db::Statement &q;
    Column column;
    db::Statement::Cell cell;
    CellType type;
};

/// Whether a line's product exists, as the delivery build's join on the product tells it: asked
/// of the engine once per product, since a campaign's many lines share the products of its
/// catalogue.
class ProductCheck {
public:
    explicit ProductCheck(db::Connection &connection)
        : m_query(connection, "SELECT 1 FROM product WHERE product_key = ?")
    {
    }

    bool exists(const LineCell &product)
    {
        if (product.type != CellType::Integer)
            return ask(product.value());
        const auto [known, added] = m_known.try_emplace(product.cell.integer(), false);
        if (added)
            known->second = ask(known->first);
        return known->second;
    }

private:
    bool ask(const QVariant &key)
    {
        m_query.reset();
        m_query.bind(1, key);
        return m_query.step();
    }

    db::Statement m_query;
    std::unordered_map<qint64, bool> m_known;
};

/// An order's sum of net amounts, and whether it served its customer in this campaign: a line
/// that stays on it, or a moved line that still carries an amount. An order whose every line went
/// to the next campaign at 0 is served there, by the order that took them; its processing charge
/// does not enter the figures, so counting it here would only lower the average.
struct OrderSum {
    basic::MoneySum net;  // whatever the order of its lines: only the sum must be one money holds
    bool served = false;
    bool held = true;  // false once a line's amount is beyond what money holds

    /// Adds a line (nothing: its amount is beyond what money holds); `isMoved` tells whether it was
    /// moved, asked only while the order is not yet known to be served and the line carries no
    /// amount.
    template <class IsMoved>
    void add(const std::optional<Money> &lineNet, const IsMoved &isMoved)
    {
        held = held && lineNet;
        if (lineNet)
            net += *lineNet;
        if (!served)
            served = !lineNet || !lineNet->isZero() || !isMoved();
    }
};

Money cents(const Money &amount)
{
    return amount.roundedToCents(Rounding::HalfEven);
}

/// A number cell of the line as text in the working language; Null is the empty text (0).
QString numberText(const QVariant &value, basic::Language language)
{
    if (!value.isValid())
        return QString();
    if (value.typeId() == QMetaType::QString)
        return value.toString();
    if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int)
        return QString::number(value.toLongLong());
    return basic::generalNumber(value.toDouble(), language);
}

/// The line's amounts as the order screen computes them (its taxes do not enter the figures).
OrderAmounts::LineAmounts amountsOf(const ActualsLine &line, basic::Language language)
{
    OrderItemRow row;
    row.price = line.price;
    row.quantity = numberText(line.quantity, language);
    row.discountType = line.discountType.isValid() ? numberText(line.discountType, language) : QString();
    row.discountAmount = line.discountAmount;
    row.tax1Rate = row.tax2Rate = QStringLiteral("0");
    return OrderAmounts::lineAmounts(row, language);
}

/// The figures from each order's sum of net amounts.
template <class Sums>
CampaignActuals actualsFromSums(const Sums &orderSums, basic::Language language)
{
    CampaignActuals actuals;
    basic::MoneySum orders;  // whatever the order the orders come in
    for (const auto &[order, sum] : orderSums) {
        if (!sum.served)
            continue;
        ++actuals.orders;
        const std::optional<Money> net = sum.held ? sum.net.value() : std::nullopt;
        if (!net) {
            // As on every paper, the order reads as no amount.
            qCWarning(lcActuals).noquote()
                << QStringLiteral("Order %1: its amounts are beyond what money holds; read as no amount.").arg(order);
            continue;
        }
        orders += cents(*net);
    }
    const std::optional<Money> total = orders.value();
    actuals.held = total.has_value();
    actuals.total = total.value_or(Money());
    if (!actuals.held)
        qCWarning(lcActuals).noquote() << QStringLiteral("The campaign's total is beyond what money holds; shown as none.");
    actuals.record.CampaignCustomersServed = QString::number(actuals.orders);
    actuals.record.CampaignAvgOrder = averageOrder(actuals).toText(language);
    return actuals;
}

// The cells of a line read straight from the statement, in the forms readActualsLines gives them,
// without a QVariant for the usual storage types.

/// The cell's text as stored (asStored).
QString storedText(const LineCell &c)
{
    switch (c.type) {
    case CellType::Null:
        return QString();
    case CellType::Text:
        return QString::fromUtf8(c.cell.textBytes());
    case CellType::Integer:
        return QString::number(c.cell.integer());
    default:
        return c.value().toString();
    }
}

// Each cell goes into the reused row's text, whose buffer then serves line after line.

/// Copies plain ASCII into the row's buffer, each `from` made `to`.
void setAscii(QString &into, QByteArrayView bytes, char from = 0, char to = 0)
{
    into.resize(bytes.size());
    std::transform(bytes.begin(), bytes.end(), into.begin(),
                   [=](char c) { return QChar(QLatin1Char(c == from ? to : c)); });
}

/// A number cell of the line `q` stands on, as lineNumber then numberText give it.
void numberCell(QString &into, const LineCell &c, InvoiceWorkTable::LineNumber cell, const db::Statement &q,
                basic::Language language);

/// A number cell as InvoiceWorkTable::localized gives it. A plain number (digits, a sign, one
/// decimal symbol) comes back from it with its symbol made the language's, so it is copied into the
/// row's buffer so.
void localizedCell(QString &into, const LineCell &c, const QString &languageText, basic::Language language)
{
    if (c.type == CellType::Text) {
        const QByteArrayView bytes = c.cell.textBytes();
        if (StoredCell::isPlainNumber(bytes)) {
            const bool english = language == basic::Language::English;
            setAscii(into, bytes, english ? ',' : '.', english ? '.' : ',');
            return;
        }
    }
    into = InvoiceWorkTable::localized(storedText(c), languageText);
}

/// True when the line's inventory flag marks it moved to the next campaign, as isMovedLineFlag
/// reads it, from the stored bytes: the flag is checked on every line.
bool movedCell(const LineCell &flag)
{
    if (flag.type != CellType::Text)
        return false;
    static const QByteArray moved = movedLineFlag().toLatin1();
    return flag.cell.textBytes().trimmed().compare(moved, Qt::CaseInsensitive) == 0;
}

/// True when the line's credit flag marks a credit (InvoiceWorkTable::isCreditFlag), from the
/// stored bytes when they are plain ASCII.
bool creditCell(const LineCell &flag)
{
    switch (flag.type) {
    case CellType::Null:
    case CellType::Integer:
        return false;
    case CellType::Text:
        if (const QByteArrayView bytes = flag.cell.textBytes(); isPlainAscii(bytes))
            return InvoiceWorkTable::isCreditFlag(bytes);
        [[fallthrough]];
    default:
        return InvoiceWorkTable::isCreditFlag(storedText(flag));
    }
}

/// The line's price as linePrice gives it: negative on a credit line (`credit`, creditCell).
void priceCell(QString &into, const LineCell &price, bool credit, const QString &languageText,
               basic::Language language)
{
    if (price.type == CellType::Null)
        into = QStringLiteral("0");
    else if (credit)
        into = InvoiceWorkTable::creditPrice(storedText(price), languageText);
    else
        localizedCell(into, price, languageText, language);
}

void numberCell(QString &into, const LineCell &c, InvoiceWorkTable::LineNumber cell, const db::Statement &q,
                basic::Language language)
{
    if (c.type == CellType::Integer) {
        char digits[24];
        const char *end = std::to_chars(std::begin(digits), std::end(digits), c.cell.integer()).ptr;
        setAscii(into, QByteArrayView(digits, end));
    } else {
        // The line's product number is not read here: the note names the order.
        into = numberText(InvoiceWorkTable::lineNumber(c.value(), cell, q.value(OrderNo), QVariant()), language);
    }
}

} // namespace

Money averageOrder(const CampaignActuals &actuals)
{
    return actuals.total.tryCentsOfQuotient(actuals.orders, Rounding::HalfEven).value_or(Money());
}

Money lineGrossAmount(const ActualsLine &line, basic::Language language)
{
    return amountsOf(line, language).gross;
}

std::optional<Money> lineNetAmount(const ActualsLine &line, basic::Language language)
{
    const OrderAmounts::LineAmounts amounts = amountsOf(line, language);
    return amounts.held ? std::optional<Money>(amounts.net) : std::nullopt;
}

CampaignActuals actualsFromLines(const std::vector<ActualsLine> &lines, basic::Language language)
{
    std::map<qint64, OrderSum> orderSums;
    for (const ActualsLine &line : lines) {
        if (line.order != 0)
            orderSums[line.order].add(lineNetAmount(line, language), [&] { return line.moved; });
    }
    return actualsFromSums(orderSums, language);
}

std::vector<ActualsLine> readActualsLines(const QString &campaign, basic::Language language)
{
    using namespace InvoiceWorkTable;
    const QString text = basic::languageText(language);
    DatabaseLease lease;
    db::Statement q(lease.connection(), SelectCampaignLines);
    q.bind(1, campaign.trimmed());
    ProductCheck products(lease.connection());
    std::vector<ActualsLine> lines;
    while (q.step()) {
        if (!products.exists(LineCell(q, ProductKey)))
            continue;
        // Each cell in the form the delivery build gives it in the work table.
        const QVariant kind = lineNumber(q.value(DiscountTypeId), LineNumber::DiscountType, q.value(OrderNo), QVariant());
        const QVariant credit = q.value(ItemCreditFlag);
        lines.push_back({q.value(OrderNo).toLongLong(), linePrice(q.value(ItemPrice), credit, text),
                         lineNumber(q.value(ItemQuantity), LineNumber::Quantity, q.value(OrderNo), QVariant()), kind,
                         localized(lineDiscount(q.value(ItemDiscountAmt), kind, credit), text),
                         movedCell(LineCell(q, InventoryFlag))});
    }
    return lines;
}

CampaignActuals CalculateCampaignActuals(const QString &campaign, basic::Language language)
{
    // readActualsLines and actualsFromLines in one pass over the statement: each line priced as
    // it is read, into one row whose texts are reused, and added to its order's sum.
    const QString text = basic::languageText(language);
    DatabaseLease lease;
    db::Statement q(lease.connection(), SelectCampaignLines);
    q.bind(1, campaign.trimmed());
    ProductCheck products(lease.connection());
    std::unordered_map<qint64, OrderSum> orderSums;
    // An order's lines mostly come one after another: its sum is looked up once for them (the
    // map's elements stay where they are as it grows).
    qint64 lastOrder = 0;
    OrderSum *lastSum = nullptr;
    OrderItemRow row;
    row.tax1Rate = row.tax2Rate = QStringLiteral("0");
    while (q.step()) {
        if (!products.exists(LineCell(q, ProductKey)))
            continue;
        const LineCell orderNo(q, OrderNo);
        const qint64 order =
            orderNo.type == CellType::Integer ? orderNo.cell.integer() : orderNo.value().toLongLong();
        const bool credit = creditCell(LineCell(q, ItemCreditFlag));
        priceCell(row.price, LineCell(q, ItemPrice), credit, text, language);
        numberCell(row.quantity, LineCell(q, ItemQuantity), InvoiceWorkTable::LineNumber::Quantity, q, language);
        if (const LineCell type(q, DiscountTypeId); type.type == CellType::Null)
            row.discountType.clear();
        else
            numberCell(row.discountType, type, InvoiceWorkTable::LineNumber::DiscountType, q, language);
        localizedCell(row.discountAmount, LineCell(q, ItemDiscountAmt), text, language);
        if (credit)
            row.discountAmount = InvoiceWorkTable::creditDiscount(row.discountAmount, row.discountType);
        const std::optional<Money> net = OrderAmounts::lineNet(row, language);
        if (order == 0)
            continue;
        if (!lastSum || order != lastOrder) {
            lastOrder = order;
            lastSum = &orderSums[order];
        }
        lastSum->add(net, [&] { return movedCell(LineCell(q, InventoryFlag)); });
    }
    return actualsFromSums(orderSums, language);
}

} // namespace shell
