// The purchase-order build: every line of every order of one campaign, for the supplier.

#include "app/data/DataAccessLayer.h"

#include "app/data/AccessFrame.h"
#include "app/data/BackOrder.h"
#include "app/data/InvoiceWorkTable.h"
#include "app/data/PreferenceObject.h"
#include "app/data/ReportHeaders.h"
#include "app/data/ReportObject.h"
#include "app/common/TextFunctions.h"
#include "platform/basic/Numbers.h"
#include "platform/basic/RuntimeError.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"

namespace {

// Every line of every order of the campaign (order 0 included) with its product and its
// order's charge and rates in one pass; a line whose product row is missing drops out, and so
// does a line moved to the next campaign (ordered there). Sorted so that a build is repeatable.
constexpr char SelectCampaignLines[] =
    "select order_item.item_quantity, order_item.item_discount_amt, order_item.discount_type_id, "
    "order_item.tax1_rate, order_item.tax2_rate, orders.order_no, product.product_id, product.campaign_id, "
    "product.product_desc, product.product_desc_french, order_item.item_page, product.product_size, "
    "product.product_size_french, product.product_colour, product.product_colour_french, order_item.item_price, "
    "order_item.item_credit_flag, orders.order_processing_charge, orders.order_tax1, orders.order_tax2, "
    "product.product_catalog_source, product.product_catalog_source_french "
    "from order_item "
    "join product on product.product_key = order_item.product_key "
    "join orders on orders.order_no = order_item.order_no "
    "where orders.campaign_id = ? and order_item.item_inventory_flag is not ? "
    "order by orders.order_no, order_item.rowid";

constexpr char InsertPOLine[] =
    "insert into invoice (item_quantity, item_discount_amt, discount_type_id, tax1_rate, tax2_rate, order_no, "
    "product_id, campaign_id, product_desc, product_desc_french, product_catalog_page, product_size, "
    "product_size_french, product_colour, product_colour_french, product_price, order_processing_charge, "
    "order_tax1, order_tax2, product_catalog_source, product_source_french, product_page_french) "
    "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";

// The columns of SelectCampaignLines, in its order.
enum Line : int {
    ItemQuantity = 0, ItemDiscountAmt, DiscountTypeId, Tax1Rate, Tax2Rate, OrderNo, ProductId, ProductCampaign,
    ProductDesc, ProductDescFrench, ItemPage, ProductSize, ProductSizeFrench, ProductColour, ProductColourFrench,
    ItemPrice, ItemCreditFlag, ProcessingCharge, OrderTax1, OrderTax2, CatalogSource, CatalogSourceFrench,
};

/// The page typed on the line, trimmed; "NA" when there is none, so the report groups such lines.
QString page(const QVariant &value)
{
    const QString text = InvoiceWorkTable::asStored(value).trimmed();
    return text.isEmpty() ? QStringLiteral("NA") : text;
}

/// A rate: blank gives "0", else the rate with the decimal symbol of `language`.
QString rateIn(const QVariant &value, const QString &language)
{
    const QString text = InvoiceWorkTable::asStored(value);
    return text.trimmed().isEmpty() ? QStringLiteral("0") : LocalizeDecimalSeparator(text, language);
}

/// An order rate: blank gives "0", else as stored.
QString orderRate(const QVariant &value)
{
    const QString text = InvoiceWorkTable::asStored(value);
    return text.trimmed().isEmpty() ? QStringLiteral("0") : text;
}

/// True for a credit line whose price is above zero: the supplier is not asked for it.
bool isCredited(const db::Statement &q)
{
    using InvoiceWorkTable::asStored;
    if (!q.value(ItemPrice).isValid() || asStored(q.value(ItemCreditFlag)).trimmed() != u"y")
        return false;
    return basic::Val(asStored(q.value(ItemPrice))) > 0;
}

/// The line's discount amount as number text; one that does not read as such counts as 0.
QString discountText(const QVariant &stored)
{
    try {
        return ReportHeaders::numberText(stored);
    } catch (const basic::RuntimeError &) {
        return QStringLiteral(" 0");
    }
}

/// Inserts one purchase-order line through `insert` (InsertPOLine), its 22 cells bound straight
/// from the line `q` stands on; cells kept as stored are copied without a QString.
void insertPOLine(db::Statement &insert, const db::Statement &q, const QString &language)
{
    using namespace InvoiceWorkTable;
    const auto v = [&q](Line column) { return q.value(column); };
    // A line's number cell that is no number is read as lineNumber reads it, with a note.
    const auto number = [&](int index, Line column, LineNumber cell) {
        if (q.cellType(column) == db::Statement::CellType::Integer)
            insert.bind(index, QVariant(q.integer(column)));
        else
            insert.bind(index, lineNumber(v(column), cell, v(OrderNo), v(ProductId)));
    };
    const auto stored = [&](int index, Line column) { insert.bindTextOf(index, q, column); };
    const auto text = [&](int index, const QString &cell) { insert.bind(index, QVariant(cell)); };
    insert.reset();
    number(1, ItemQuantity, LineNumber::Quantity);
    insert.bind(2, discountText(lineNumber(v(ItemDiscountAmt), LineNumber::DiscountAmount, v(OrderNo), v(ProductId))));
    number(3, DiscountTypeId, LineNumber::DiscountType);
    text(4, rateIn(v(Tax1Rate), language));
    text(5, rateIn(v(Tax2Rate), language));
    if (q.cellType(OrderNo) == db::Statement::CellType::Integer)
        insert.bind(6, QVariant(q.integer(OrderNo)));
    else
        insert.bind(6, bareNumber(v(OrderNo)));
    text(7, sixDigitNumber(v(ProductId)));
    stored(8, ProductCampaign);
    stored(9, ProductDesc);
    stored(10, ProductDescFrench);
    const QString linePage = page(v(ItemPage));
    text(11, linePage);
    stored(12, ProductSize);
    stored(13, ProductSizeFrench);
    stored(14, ProductColour);
    stored(15, ProductColourFrench);
    text(16, v(ItemPrice).isValid() ? linePrice(v(ItemPrice), v(ItemCreditFlag), language) : QStringLiteral("0.00"));
    stored(17, ProcessingCharge);
    text(18, orderRate(v(OrderTax1)));
    text(19, orderRate(v(OrderTax2)));
    stored(20, CatalogSource);
    stored(21, CatalogSourceFrench);
    text(22, linePage);
    insert.step();
}

} // namespace

AccessStatus DataAccessLayer::dbLoadPOReport(ReportObject &objInvoice)
{
    PreferenceObject settings;
    dbLoadSystemInformation(settings);
    const QString language = settings.Language;
    const AccessStatus cleared = runDataAccess(u"dbLoadPOReport", [&](AccessFrame &f) {
        ReportHeaders::readRepresentative(f, objInvoice);
        f.step([&] { InvoiceWorkTable::clear(f.db()); });
    });
    if (cleared == AccessStatus::Cancelled)
        return cleared;
    return runDataAccess(u"dbLoadPOReport", [&](AccessFrame &f) {
        // Each line goes into the work table as it is read (the work table is not among the tables
        // read), so the campaign is never held in memory; Retry starts the table again.
        f.step([&] {
            InvoiceWorkTable::clear(f.db());  // what a failed try left: Retry starts the table again
            db::Statement insert(f.db(), InsertPOLine);
            db::Statement lines(f.db(), SelectCampaignLines);
            lines.bind(1, objInvoice.Campaign_ID.trimmed());
            lines.bind(2, movedLineFlag());
            while (lines.step()) {
                if (!isCredited(lines))
                    insertPOLine(insert, lines, language);
            }
        });
    });
}
