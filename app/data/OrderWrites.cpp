/*
 * Builds and runs the parameterised statements that write order headers, order lines and invoice
 * messages. headerValues and lineValues turn a record's text fields into checked column values.
 * Each conversion is a step of the caller's frame, so a failing one stops before any statement
 * runs. The insert and update functions then put the key columns before or after those values, to
 * match the placeholders of their statement.
 */
#include "app/data/OrderWrites.h"

#include "app/data/OrderItemObject.h"
#include "app/data/OrderObject.h"
#include "app/data/RecordColumns.h"
#include "app/data/StoredAmount.h"

namespace OrderWrites {

namespace {

// order_no comes first, then the twelve columns in headerValues's order.
constexpr char InsertOrder[] =
    "INSERT INTO orders (order_no, location_id, campaign_id, customer_id, order_tax_compound, order_tax1, "
    "order_tax2, order_processing_charge, order_date, order_invoice_message, order_desc, order_tax1_enabled, "
    "order_tax2_enabled) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
// The same twelve columns, with order_no last for the WHERE clause.
constexpr char UpdateOrder[] =
    "UPDATE orders SET location_id = ?, campaign_id = ?, customer_id = ?, order_tax_compound = ?, order_tax1 = ?, "
    "order_tax2 = ?, order_processing_charge = ?, order_date = ?, order_invoice_message = ?, order_desc = ?, "
    "order_tax1_enabled = ?, order_tax2_enabled = ? WHERE order_no = ?";
constexpr char UpdateMessage[] = "UPDATE orders SET order_invoice_message = ? WHERE order_no = ?";
// product_key and order_no come first, then the ten columns of lineValues.
constexpr char InsertLine[] =
    "INSERT INTO order_item (product_key, order_no, discount_type_id, item_discount_amt, tax1_rate, tax2_rate, "
    "item_quantity, item_price, item_credit_flag, item_inventory_flag, item_page, item_tax_compound) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
// The ten data columns, then order_no and product_key for the WHERE clause.
constexpr char UpdateLine[] =
    "UPDATE order_item SET discount_type_id = ?, item_discount_amt = ?, tax1_rate = ?, tax2_rate = ?, "
    "item_quantity = ?, item_price = ?, item_credit_flag = ?, item_inventory_flag = ?, item_page = ?, "
    "item_tax_compound = ? WHERE order_no = ? AND product_key = ?";

} // namespace

QString compoundMark(const QString &flag)
{
    // Case and surrounding blanks are ignored: " Y " gives "y", while a blank or any other text
    // gives "n".
    return flag.trimmed().compare(u"y", Qt::CaseInsensitive) == 0 ? QStringLiteral("y") : QStringLiteral("n");
}

db::Params headerValues(AccessFrame &f, const OrderObject &order)
{
    const qint64 location = f.step([&] { return RecordColumns::requireNumber(order.Location); });
    const qint64 customer = f.step([&] { return RecordColumns::requireNumber(order.Customer_ID); });
    const QString tax1 = f.step([&] { return storedRate(order.Tax1); });
    const QString tax2 = f.step([&] { return storedRate(order.Tax2); });
    const QString charge = f.step([&] { return storedAmount(order.ProcessingCharge); });
    return {location, order.Campaign, customer, order.Tax_Compound, tax1, tax2, charge, order.theDate,
            order.InvoiceMessage, order.Description, order.Tax1Enabled, order.Tax2Enabled};
}

qint64 insertOrder(AccessFrame &f, const OrderObject &order)
{
    return insertHeader(f, headerValues(f, order));
}

qint64 insertHeader(AccessFrame &f, db::Params values)
{
    const qint64 number = f.newKey(KeyedTable::Orders);
    // The new key goes first, to fill InsertOrder's order_no placeholder.
    values.prepend(number);
    f.execute(InsertOrder, values);
    return number;
}

void updateOrder(AccessFrame &f, const OrderObject &order)
{
    db::Params values = headerValues(f, order);
    // order_no is appended after the twelve SET values to fill the WHERE placeholder.
    values.append(f.step([&] { return RecordColumns::requireNumber(order.Id); }));
    f.execute(UpdateOrder, values);
}

void setMessage(AccessFrame &f, qint64 order, const QString &message)
{
    f.execute(UpdateMessage, {message, order});
}

db::Params lineValues(AccessFrame &f, const OrderItemObject &item)
{
    const qint64 discountType = f.step([&] { return RecordColumns::requireNumber(item.Discount_Type); });
    // A discount keeps every decimal it has, as the price does: the amounts bill it so.
    const QString discount = f.step([&] { return storedPrice(item.Discount_Amt); });
    const QString tax1 = f.step([&] { return storedRate(item.Unit_Tax1); });
    const QString tax2 = f.step([&] { return storedRate(item.Unit_Tax2); });
    const QString price = f.step([&] { return storedPrice(item.Price); });
    // The flags and the page are trimmed, compoundMark reduces the compound field to "y" or "n",
    // and Qty goes in as a 64-bit integer.
    return {discountType, discount, tax1, tax2, qint64(item.Qty), price, item.strCredit_flag.trimmed(),
            item.strInventory_flag.trimmed(), item.Page.trimmed(), compoundMark(item.Unit_Tax_compound)};
}

void insertLine(AccessFrame &f, qint64 order, qint64 product, const db::Params &values)
{
    // The key columns go first, product then order, as InsertLine lists them.
    f.execute(InsertLine, db::Params{product, order} + values);
}

qint64 updateLine(AccessFrame &f, qint64 order, qint64 product, const db::Params &values)
{
    // Returns execute's count of changed rows, where 0 means no such line exists; no row is
    // inserted.
    return f.execute(UpdateLine, values + db::Params{order, product});
}

} // namespace OrderWrites
