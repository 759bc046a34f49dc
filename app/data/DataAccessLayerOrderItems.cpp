// Order lines: one line per product of an order, identified by (order_no, product_key).

#include "app/data/DataAccessLayer.h"

#include <QLoggingCategory>

#include "app/common/StoredCell.h"
#include "app/common/TextFunctions.h"
#include "app/data/DatabaseFunctions.h"
#include "app/data/InvoiceWorkTable.h"
#include "app/data/OrderItemObject.h"
#include "app/data/OrderObject.h"
#include "app/data/OrderWrites.h"
#include "app/data/ProductObject.h"
#include "app/data/RecordColumns.h"
#include "app/data/StoredAmount.h"
#include "platform/basic/Format.h"
#include "platform/db/Connection.h"

namespace {

// Warnings and above are written by default; only dbDeleteShortedItems logs to this category.
Q_LOGGING_CATEGORY(lcOrderLines, "dorvanta.data.orderlines", QtWarningMsg)

// rowid grows with every insert, so it gives the lines in the order they were added.
constexpr char SelectLines[] =
    "SELECT order_item.order_no, product.campaign_id, product.product_id, order_item.product_key, "
    "order_item.discount_type_id, order_item.item_discount_amt, order_item.item_credit_flag, "
    "order_item.item_inventory_flag, "
    "product.product_size, product.product_colour, order_item.item_price, product.product_desc, "
    "order_item.item_quantity, order_item.item_page, order_item.tax1_rate, order_item.tax2_rate, "
    "product.product_desc_french, product.product_colour_french, product.product_size_french, "
    "order_item.item_tax_compound, product.product_page_french, product.product_qty FROM order_item "
    "JOIN product ON order_item.product_key = product.product_key "
    "WHERE order_item.order_no = ? ORDER BY order_item.rowid";
// Yields a row only when the order already holds a line for that product key; dbAddOrderItems
// tests for it to refuse a second line of the same product.
constexpr char SelectLine[] = "SELECT 1 AS found FROM order_item WHERE order_no = ? AND product_key = ?";
constexpr char DeleteLine[] = "DELETE FROM order_item WHERE order_no = ? AND product_key = ?";
// Removes every line of one order, whatever its products.
constexpr char DeleteAllLines[] = "DELETE FROM order_item WHERE order_no = ?";
// Gives every line of the order the same two rates and compound mark, replacing whatever rates
// each line held.
constexpr char SetLineRates[] =
    "UPDATE order_item SET tax1_rate = ?, tax2_rate = ?, item_tax_compound = ? WHERE order_no = ?";

// The column is found by its name, so the caller's column order need not match the SELECT.
QString text(const db::ResultSet &rs, const char *column)
{
    return rs.text(QString::fromLatin1(column));
}

/// A price or rate as every reader in the working language reads it (StoredCell::numberText).
QString localized(const db::ResultSet &rs, const char *column)
{
    // The language is read again on each call, which is why dbLoadOrderItems refreshes it before
    // the first row.
    return StoredCell::numberText(text(rs, column), basic::languageFromText(gLanguage()));
}

// The line number is the row's position in the result, counted from 1, not a stored value: the
// third row read gets "3".
OrderItemRow readLine(const db::ResultSet &rs, int lineNumber)
{
    OrderItemRow r;
    r.lineNumber = QString::number(lineNumber);
    r.campaign = text(rs, "campaign_id");
    // A line whose product_id is Null keeps the row's default product number instead of a
    // formatted one.
    if (!rs.isNull(QStringLiteral("product_id")))
        r.productNumber = basic::sixDigitProductNumber(text(rs, "product_id"));
    // The line's number cells as every paper reads them, so that what the screens show is what is
    // billed; a cell that is no number is noted once here, and its box shows what it reads as.
    using StoredCell::LineCell;
    // Order number and product id name the line whose cell is noted as no number; a Null order
    // number reads as 0.
    const StoredCell::LinePlace place{QString::number(rs.value(QStringLiteral("order_no")).toLongLong()),
                                      text(rs, "product_id")};
    // The discount kind is read before the amount because creditDiscount needs it to sign the
    // amount.
    r.discountType = StoredCell::lineCellText(text(rs, "discount_type_id"), LineCell::DiscountKind, place);
    r.creditFlag = text(rs, "item_credit_flag");
    // A credit line bills every cell by its magnitude, signed as the credit, as every paper.
    const bool credit = InvoiceWorkTable::isCreditFlag(r.creditFlag);
    QString discount = StoredCell::lineCellText(text(rs, "item_discount_amt"), LineCell::DiscountAmount, place);
    // The credit adjustment works on the stored text, before the decimal separator is localized
    // for the screen.
    if (credit)
        discount = InvoiceWorkTable::creditDiscount(discount, r.discountType);
    r.discountAmount = LocalizeDecimalSeparator(discount, gLanguage());
    r.size = text(rs, "product_size");
    r.colour = text(rs, "product_colour");
    r.price = localized(rs, "item_price");
    r.description = text(rs, "product_desc");
    r.quantity = StoredCell::lineCellText(text(rs, "item_quantity"), LineCell::Quantity, place);
    r.page = text(rs, "item_page");
    r.tax1Rate = localized(rs, "tax1_rate");
    r.tax2Rate = localized(rs, "tax2_rate");
    r.colourFrench = text(rs, "product_colour_french");
    r.sizeFrench = text(rs, "product_size_french");
    r.descriptionFrench = text(rs, "product_desc_french");
    r.productKey = text(rs, "product_key");
    r.pageFrench = text(rs, "product_page_french");
    r.inventoryFlag = text(rs, "item_inventory_flag");
    r.taxCompound = text(rs, "item_tax_compound");
    r.units = text(rs, "product_qty");
    // The entered discount holds the shown amount, credit sign and local separator included.
    r.enteredDiscount = r.discountAmount;
    // The credit price starts again from the stored price, not from the localized text already in
    // r.price.
    if (credit)
        r.price = InvoiceWorkTable::creditPrice(text(rs, "item_price"), gLanguage());
    return r;
}

// The pair that identifies one order line.
struct LineKey {
    qint64 order = 0;
    qint64 product = 0;
};

LineKey lineKey(AccessFrame &f, const OrderItemObject &item)
{
    // The braced list converts the order before the product, each in its own step, so a bad order
    // number is met first.
    return {f.step([&] { return RecordColumns::requireNumber(item.Order_ID); }),
            f.step([&] { return RecordColumns::requireNumber(item.Product_Key); })};
}

} // namespace

AccessResult<OrderItemList> DataAccessLayer::dbLoadOrderItems(const OrderObject &aOrder)
{
    refreshLanguage();
    AccessResult<OrderItemList> result;
    result.status = runDataAccess(u"dbLoadOrderItems", [&](AccessFrame &f) {
        const qint64 number = f.step([&] { return RecordColumns::requireNumber(aOrder.Id); });
        db::ResultSet rs = f.query(SelectLines, {number});
        OrderItemList lines;
        // Room for every row is taken once, before the first line is read.
        lines.reserve(rs.rowCount());
        for (; !rs.eof(); rs.moveNext())
            lines.push_back(f.step([&] { return readLine(rs, int(lines.size()) + 1); }));
        result.value = std::move(lines);
    });
    return result;
}

OrderLineWrite DataAccessLayer::dbAddOrderItems(const OrderItemObject &aItem)
{
    bool held = false;
    const AccessStatus status = runDataAccess(u"dbAddOrderItems", [&](AccessFrame &f) {
        const LineKey key = lineKey(f, aItem);
        // The line's values are built before the existence check, so input that cannot be stored
        // is reported even for a line already in the order.
        const db::Params values = OrderWrites::lineValues(f, aItem);
        held = !f.query(SelectLine, {key.order, key.product}).eof();
        // An existing line is left untouched and no second row is inserted.
        if (held)
            return;
        OrderWrites::insertLine(f, key.order, key.product, values);
    });
    // A cancelled run is reported as cancelled whether or not the line was found.
    if (status == AccessStatus::Cancelled)
        return OrderLineWrite::Cancelled;
    return held ? OrderLineWrite::AlreadyInOrder : OrderLineWrite::Done;
}

AccessStatus DataAccessLayer::dbEditOrderItems(const OrderItemObject &aItem)
{
    return runDataAccess(u"dbEditOrderItems", [&](AccessFrame &f) {
        const LineKey key = lineKey(f, aItem);
        OrderWrites::updateLine(f, key.order, key.product, OrderWrites::lineValues(f, aItem));
    });
}

AccessStatus DataAccessLayer::dbDeleteOrderItems(const OrderItemObject &aItem)
{
    return runDataAccess(u"dbDeleteOrderItems", [&](AccessFrame &f) {
        const LineKey key = lineKey(f, aItem);
        // Deleting a line that is not in the order affects no row.
        f.execute(DeleteLine, {key.order, key.product});
    });
}

AccessStatus DataAccessLayer::dbDeleteAllOrderItems(const OrderItemObject &aItem)
{
    return runDataAccess(u"dbDeleteAllOrderItems", [&](AccessFrame &f) {
        const qint64 order = f.step([&] { return RecordColumns::requireNumber(aItem.Order_ID); });
        f.execute(DeleteAllLines, {order});
    });
}

AccessStatus DataAccessLayer::dbSetOrderItemRates(const OrderObject &aOrder)
{
    return runDataAccess(u"dbSetOrderItemRates", [&](AccessFrame &f) {
        const qint64 order = f.step([&] { return RecordColumns::requireNumber(aOrder.Id); });
        // Both rates are converted before the update runs, so a rate that cannot be stored leaves
        // every line as it was.
        const QString tax1 = f.step([&] { return storedRate(aOrder.Tax1); });
        const QString tax2 = f.step([&] { return storedRate(aOrder.Tax2); });
        f.execute(SetLineRates, {tax1, tax2, OrderWrites::compoundMark(aOrder.Tax_Compound), order});
    });
}

// Runs outside runDataAccess on its own leased connection; true means the delete ran, even when no
// line matched.
bool DataAccessLayer::dbDeleteShortedItems(qint64 order, const ProductObject &aProduct)
{
    // This step never had an error box; a failure is logged and reported to the caller instead.
    try {
        const qint64 product = RecordColumns::requireNumber(aProduct.Key);
        DatabaseLease lease;
        lease.connection().execute(DeleteLine, {order, product});
        return true;
    } catch (const std::exception &error) {
        qCWarning(lcOrderLines) << "dbDeleteShortedItems: the line was not deleted:" << error.what();
        return false;
    }
}
