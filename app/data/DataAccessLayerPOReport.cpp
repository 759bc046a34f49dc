// The purchase-order build: every line of every order of one campaign, for the supplier.

#include "app/data/DataAccessLayer.h"

#include "app/common/StoredCell.h"
#include "app/data/AccessFrame.h"
#include "app/data/BackOrder.h"
#include "app/data/InvoiceWorkTable.h"
#include "app/data/PreferenceObject.h"
#include "app/data/ReportHeaders.h"
#include "app/data/ReportObject.h"
#include "app/common/TextFunctions.h"
#include "platform/basic/Rate.h"
#include "platform/basic/RuntimeError.h"
#include "platform/db/Connection.h"
#include "platform/db/Function.h"
#include "platform/db/Statement.h"

namespace {

using db::FunctionCall;
using CellType = db::Statement::CellType;

// Writes the lines of the campaign's (?3) orders numbered ?1 to ?4 into the work table in the
// forms of InvoiceWorkTable (its SQL functions and the purchase order's own; ?2 is the working
// language), each line with its product and its order's charge and rates; a line whose product
// row is missing drops out, and so do a line moved to the next campaign (inventory flag ?5) and
// a credit line with a price above zero. The orders go in by number, each order's lines in the
// order they were entered, so that a build is repeatable; only the lines of those orders are
// sorted together. Every line's cells are made where the engine holds them, without a round
// trip through the program for each cell. The orders' subquery makes each order's cells once
// (its LIMIT keeps the engine from folding it into the join, which would make them again for
// every line).
// A line's quantity, discount kind or discount amount that is no number is read as the order
// screen reads it, with a note in the log (invoice_line_number), and stops nothing.
constexpr char InsertPurchaseOrderLines[] =
    "insert into invoice (item_quantity, item_discount_amt, discount_type_id, tax1_rate, tax2_rate, order_no, "
    "product_id, campaign_id, product_desc, product_desc_french, product_catalog_page, product_size, "
    "product_size_french, product_colour, product_colour_french, product_price, order_processing_charge, "
    "order_tax1, order_tax2, product_catalog_source, product_source_french, product_page_french) "
    "select invoice_line_number(order_item.item_quantity, 0, o.number, product.product_id), "
    "purchase_order_discount(invoice_discount(invoice_line_number(order_item.item_discount_amt, 2, o.number, "
    "product.product_id), order_item.discount_type_id, order_item.item_credit_flag)), "
    "invoice_line_number(order_item.discount_type_id, 1, o.number, product.product_id), "
    "invoice_rate(order_item.tax1_rate, ?2), "
    "invoice_rate(order_item.tax2_rate, ?2), o.order_no, invoice_product_number(product.product_id), "
    "invoice_text(product.campaign_id), invoice_text(product.product_desc), "
    "invoice_text(product.product_desc_french), purchase_order_page(order_item.item_page), "
    "invoice_text(product.product_size), invoice_text(product.product_size_french), "
    "invoice_text(product.product_colour), invoice_text(product.product_colour_french), "
    "case when order_item.item_price is null then '0.00' "
    "else invoice_price(order_item.item_price, order_item.item_credit_flag, ?2) end, "
    "o.order_processing_charge, o.order_tax1, o.order_tax2, invoice_text(product.product_catalog_source), "
    "invoice_text(product.product_catalog_source_french), purchase_order_page(order_item.item_page) "
    "from (select invoice_number(orders.order_no) as order_no, orders.order_no as number, "
    "invoice_text(orders.order_processing_charge) as order_processing_charge, "
    "invoice_stored_rate(orders.order_tax1) as order_tax1, invoice_stored_rate(orders.order_tax2) as order_tax2 "
    "from orders where orders.campaign_id = ?3 and orders.order_no between ?1 and ?4 limit -1) as o "
    "join order_item on order_item.order_no = o.number "
    "join product on product.product_key = order_item.product_key "
    "where order_item.item_inventory_flag is not ?5 "
    "and purchase_order_lists(order_item.item_price, order_item.item_credit_flag) "
    "order by o.number, order_item.rowid";

/// The page typed on the line, trimmed; "NA" when there is none, so the report groups such lines.
QString page(const QVariant &value)
{
    const QString text = InvoiceWorkTable::asStored(value).trimmed();
    return text.isEmpty() ? QStringLiteral("NA") : text;
}

/// The line's discount amount as number text; one that does not read as such counts as 0.
QString discountAmount(const QVariant &value)
{
    try {
        return ReportHeaders::numberText(value);
    } catch (const basic::RuntimeError &) {
        return QStringLiteral(" 0");
    }
}

/// True for a credit line whose price is not zero, whatever its sign: the supplier is not asked for
/// it. The price is read as every reader reads it ("0,50" is half a dollar); one that is no number
/// is none.
bool isCredited(const QVariant &price, const QVariant &creditFlag)
{
    if (!price.isValid() || !InvoiceWorkTable::isCreditFlag(creditFlag))
        return false;
    const std::optional<basic::Rate> amount = StoredCell::number(InvoiceWorkTable::asStored(price));
    return amount && amount->units() != 0;
}

/// True for an ASCII blank, as trimming takes it.
bool isBlank(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

/// purchase_order_page(value): page.
void pageCell(FunctionCall &call)
{
    // Plain ASCII without blanks at its ends is the page as typed.
    if (call.cellType(0) == CellType::Text) {
        const QByteArrayView bytes = call.textBytes(0);
        if (!bytes.isEmpty() && !isBlank(bytes.front()) && !isBlank(bytes.back()) && isPlainAscii(bytes)) {
            call.resultArgument(0);
            return;
        }
    }
    call.result(page(call.value(0)));
}

/// purchase_order_discount(value): discountAmount.
void discountCell(FunctionCall &call)
{
    // No amount (blank) is the empty text.
    if (call.cellType(0) == CellType::Text && call.textBytes(0).trimmed().isEmpty())
        call.result(QString());
    else
        call.result(discountAmount(call.value(0)));
}

/// purchase_order_lists(price, creditFlag): 1 for a line the purchase order lists, 0 for a credit
/// line whose price is not zero.
void listedCell(FunctionCall &call)
{
    const bool plainLine = call.cellType(0) == CellType::Null
                           || (call.cellType(1) == CellType::Text && isPlainAscii(call.textBytes(1))
                               && !InvoiceWorkTable::isCreditFlag(call.textBytes(1)));
    call.result(QVariant(qint64(plainLine || !isCredited(call.value(0), call.value(1)))));
}

/// The work table's forms as SQL functions (InvoiceWorkTable) and the purchase order's own.
void defineFunctions(db::Connection &connection)
{
    InvoiceWorkTable::defineFunctions(connection);
    connection.defineFunction("purchase_order_page", 1, pageCell);
    connection.defineFunction("purchase_order_discount", 1, discountCell);
    connection.defineFunction("purchase_order_lists", 2, listedCell);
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
        // The lines of a run of orders go into the work table in one statement, which reads them
        // as it writes them (the work table is not among the tables read), so the campaign is
        // never held in memory; Retry starts the table again.
        f.step([&] {
            InvoiceWorkTable::clear(f.db());  // what a failed try left: Retry starts the table again
            defineFunctions(f.db());
            db::Statement orderLines(f.db(), InsertPurchaseOrderLines);
            orderLines.bind(2, language);
            orderLines.bind(3, objInvoice.Campaign_ID.trimmed());
            orderLines.bind(5, movedLineFlag());
            InvoiceWorkTable::forEachRunOfOrders(f.db(), objInvoice.Campaign_ID.trimmed(), [&](qint64 first, qint64 last) {
                orderLines.reset();
                orderLines.bind(1, QVariant(first));
                orderLines.bind(4, QVariant(last));
                orderLines.step();
            });
        });
    });
}
