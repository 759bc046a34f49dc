// The builders that no screen prints yet: a customer's history, a product number's history and
// the customer list. Texts go in as stored, numbers as every reader reads them, in the program's
// own form; nothing is localised.

#include "app/data/DataAccessLayer.h"

#include <vector>

#include "app/data/AccessFrame.h"
#include "app/data/InvoiceWorkTable.h"
#include "app/data/RecordColumns.h"
#include "app/data/ReportHeaders.h"
#include "app/data/ReportObject.h"
#include "platform/basic/Language.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"

namespace {

using InvoiceWorkTable::asStored;

// Empties the whole invoice work table; each report below runs it before writing, so the table
// holds only the rows of the last report built.
constexpr char DeleteInvoice[] = "delete from invoice";

// Several customers may share a name: the first one entered decides.
constexpr char SelectCustomerByName[] =
    "select customer_id from customer where customer_file_by = ? order by customer_id limit 1";

// Gets the lines of every order of one customer, by order number and then entry order; columns are
// read by position through HistoryLine, so a change to this list must be made there too. The inner
// joins drop a line whose product or order row is missing.
constexpr char SelectCustomerLines[] =
    "select order_item.item_quantity, order_item.item_discount_amt, order_item.discount_type_id, "
    "order_item.tax1_rate, order_item.tax2_rate, order_item.order_no, product.product_id, orders.campaign_id, "
    "product.product_desc, product.product_desc_french, product.product_catalog_page, product.product_size, "
    "product.product_size_french, product.product_colour, product.product_colour_french, order_item.item_price, "
    "orders.order_processing_charge, orders.order_tax1, orders.order_tax2, product.product_page_french, "
    "order_item.item_credit_flag "
    "from order_item "
    "join product on product.product_key = order_item.product_key "
    "join orders on orders.order_no = order_item.order_no "
    "where orders.customer_id = ? order by orders.order_no, order_item.rowid";

// There are thirty placeholders: the first twenty take historyLine's values and the last ten take
// historyHeader's, which insertRows binds after each line, so every row repeats the same header.
constexpr char InsertHistoryLine[] =
    "insert into invoice (item_quantity, item_discount_amt, discount_type_id, tax1_rate, tax2_rate, order_no, "
    "product_id, campaign_id, product_desc, product_desc_french, product_catalog_page, product_size, "
    "product_size_french, product_colour, product_colour_french, product_price, order_processing_charge, "
    "order_tax1, order_tax2, product_page_french, customer_file_by, address_street, address_city, "
    "address_postal_zip, customer_phone, InvCustomerLang, InvCampaign, InvOrderDate, InvMessage, address_prov_state) "
    "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";

// The columns of SelectCustomerLines, in its order.
enum HistoryLine : int {
    // ItemQuantity is column 0 and ItemCreditFlag is column 20, the last of the twenty-one
    // selected.
    ItemQuantity = 0, ItemDiscountAmt, DiscountTypeId, Tax1Rate, Tax2Rate, OrderNo, ProductId, OrderCampaign,
    ProductDesc, ProductDescFrench, ProductPage, ProductSize, ProductSizeFrench, ProductColour,
    ProductColourFrench, ItemPrice, ProcessingCharge, OrderTax1, OrderTax2, ProductPageFrench, ItemCreditFlag,
};

// dbProductHistReport reads this by position: 0 quantity, 1 credit flag, 2 order number, 3 file-by
// name, 4 campaign. Lines whose order has no customer row are not returned.
constexpr char SelectProductLines[] =
    "select order_item.item_quantity, order_item.item_credit_flag, orders.order_no, customer.customer_file_by, "
    "orders.campaign_id "
    "from order_item "
    "join product on product.product_key = order_item.product_key "
    "join orders on orders.order_no = order_item.order_no "
    "join customer on customer.customer_id = orders.customer_id "
    "where product.product_id = ? order by orders.order_no, order_item.rowid";

// Only four columns are filled; the others in each row are left to the table's defaults.
constexpr char InsertProductLine[] =
    "insert into invoice (item_quantity, order_no, customer_file_by, InvCampaign) values (?, ?, ?, ?)";

// One row per telephone of every customer whose mailing address names an existing province.
constexpr char SelectCustomerPhones[] =
    "select customer.customer_file_by, address.address_street, address.address_city, province.prov_state_desc, "
    "province.prov_state_desc_french, address.address_postal_zip, telephone_no.phone_area_code, "
    "telephone_no.phone_number, telephone_no.phone_type_id, customer.customer_territory "
    "from customer "
    "join address on address.customer_id = customer.customer_id and address.address_mailing_address = 'Y' "
    "join province on province.prov_state_id = address.prov_state_id "
    "join telephone_no on telephone_no.customer_id = customer.customer_id "
    "order by customer.customer_id, address.rowid, telephone_no.rowid";

// The seventh value, taken from customer_territory, goes into invmessage.
constexpr char InsertListLine[] =
    "insert into invoice (customer_file_by, address_street, address_city, address_prov_state, "
    "address_postal_zip, customer_phone, invmessage) values (?, ?, ?, ?, ?, ?, ?)";

/// A price or charge as every reader reads it, in the program's own form ("12,50" gives "12.50",
/// "1 234,50" "1234.5"); one that is no number stays as stored.
QString amountAsRead(const QVariant &value)
{
    return InvoiceWorkTable::localized(value, QStringLiteral("english"));
}

/// The line's quantity as every paper reads it (InvoiceWorkTable::lineNumber: whole units, one
/// that is no number 0 and noted), negated on a credit line.
QVariant signedQuantity(const QVariant &quantity, const QVariant &creditFlag, const QVariant &order,
                        const QVariant &product)
{
    using InvoiceWorkTable::LineNumber;
    // A quantity of 3 on a credit line gives -3; a quantity that lineNumber reads as 0 gives 0
    // either way.
    const qint64 units = InvoiceWorkTable::lineNumber(quantity, LineNumber::Quantity, order, product).toLongLong();
    return InvoiceWorkTable::isCreditFlag(creditFlag) ? -units : units;
}

db::Params historyLine(const db::Statement &q)
{
    using namespace InvoiceWorkTable;
    // v reads a column by its HistoryLine position.
    const auto v = [&q](HistoryLine column) { return q.value(column); };
    // Twenty values in the order of the first twenty columns of InsertHistoryLine; order number
    // and product id go with each lineNumber call so a bad value can be noted against its line. A
    // price that reads as an invalid QVariant is written as 0.00.
    return {
        signedQuantity(v(ItemQuantity), v(ItemCreditFlag), v(OrderNo), v(ProductId)),
        ReportHeaders::numberText(lineNumber(v(ItemDiscountAmt), LineNumber::DiscountAmount, v(OrderNo), v(ProductId))),
        lineNumber(v(DiscountTypeId), LineNumber::DiscountType, v(OrderNo), v(ProductId)),
        rate(v(Tax1Rate)),
        rate(v(Tax2Rate)),
        bareNumber(v(OrderNo)),
        sixDigitNumber(v(ProductId)),
        asStored(v(OrderCampaign)),
        asStored(v(ProductDesc)),
        asStored(v(ProductDescFrench)),
        asStored(v(ProductPage)),
        asStored(v(ProductSize)),
        asStored(v(ProductSizeFrench)),
        asStored(v(ProductColour)),
        asStored(v(ProductColourFrench)),
        v(ItemPrice).isValid() ? amountAsRead(v(ItemPrice)) : QStringLiteral("0.00"),
        amountAsRead(v(ProcessingCharge)),
        rate(v(OrderTax1)),
        rate(v(OrderTax2)),
        asStored(v(ProductPageFrench)),
    };
}

db::Params historyHeader(const ReportObject &h)
{
    // Ten values in the order of the last ten columns of InsertHistoryLine, so these fields must
    // be filled before this is called.
    return {h.Customer_File_By, h.Customer_Street, h.Customer_City, h.Customer_Postal_Code, h.Customer_Phone,
            h.Customer_Language, h.Campaign_ID, h.Order_Date, h.Common_message, h.Customer_Province};
}

/// Runs `insert` once per row, each a step.
void insertRows(AccessFrame &f, const char *insertSql, const std::vector<db::Params> &rows,
                const db::Params &tail = {})
{
    // The statement is prepared once and reset for each row, so binding starts again at 1, first
    // with the row's cells and then with the tail; each row is its own step.
    db::Statement insert(f.db(), insertSql);
    for (const db::Params &row : rows) {
        f.step([&] {
            insert.reset();
            int at = 1;
            for (const QVariant &cell : row)
                insert.bind(at++, cell);
            for (const QVariant &cell : tail)
                insert.bind(at++, cell);
            insert.step();
        });
    }
}

/// Reads every row of `sql` (bound to `params`) through `toRow`, as one step.
template <class ToRow>
std::vector<db::Params> readRows(AccessFrame &f, const char *sql, const db::Params &params, ToRow toRow)
{
    // All rows are collected in one step and returned, and the callers insert them only
    // afterwards.
    return f.step([&] {
        std::vector<db::Params> rows;
        db::Statement q(f.db(), sql);
        q.bindAll(params);
        while (q.step())
            rows.push_back(toRow(q));
        return rows;
    });
}

QString trimmed(const db::Statement &q, int column)
{
    // The cell as asStored gives it, without leading or trailing spaces.
    return asStored(q.value(column)).trimmed();
}

} // namespace

AccessStatus DataAccessLayer::dbCustomerHistReport(ReportObject &objInvoice)
{
    return runDataAccess(u"dbCustomerHistReport", [&](AccessFrame &f) {
        // When several customers share the file-by name, the one with the lowest id is used;
        // noCurrentRecord is given the frame when no customer has this name.
        const db::ResultSet customer = f.query(SelectCustomerByName, {objInvoice.Customer_File_By});
        if (customer.eof())
            ReportHeaders::noCurrentRecord(f);
        const qint64 customerId = customer.value(QStringLiteral("customer_id")).toLongLong();
        // The address and phone are read into objInvoice before the table is emptied and the rows
        // are written, because historyHeader takes its ten values from these fields.
        objInvoice.Customer_ID = QString::number(customerId);
        ReportHeaders::readMailingAddress(f, customerId, objInvoice);
        objInvoice.Customer_Phone = ReportHeaders::firstPhone(f, customerId, QString());
        f.execute(DeleteInvoice);
        const std::vector<db::Params> rows = readRows(f, SelectCustomerLines, {customerId}, historyLine);
        insertRows(f, InsertHistoryLine, rows, historyHeader(objInvoice));
    });
}

AccessStatus DataAccessLayer::dbProductHistReport(ReportObject &objInvoice, const QString &productID)
{
    return runDataAccess(u"dbProductHistReport", [&](AccessFrame &f) {
        ReportHeaders::readRepresentative(f, objInvoice);
        // A product number that requireNumber cannot accept fails here, before DeleteInvoice runs.
        const qint64 number = f.step([&] { return RecordColumns::requireNumber(productID.trimmed()); });
        f.execute(DeleteInvoice);
        // The order number is passed as the order and the checked product number as the product to
        // signedQuantity.
        const std::vector<db::Params> rows = readRows(f, SelectProductLines, {number}, [&](const db::Statement &q) {
            return db::Params{signedQuantity(q.value(0), q.value(1), q.value(2), number),
                              InvoiceWorkTable::bareNumber(q.value(2)),
                              asStored(q.value(3)), asStored(q.value(4))};
        });
        insertRows(f, InsertProductLine, rows);
    });
}

AccessStatus DataAccessLayer::dbCustomerListReport(ReportObject &objInvoice)
{
    return runDataAccess(u"dbCustomerListReport", [&](AccessFrame &f) {
        ReportHeaders::readRepresentative(f, objInvoice);
        // The report language picks the province column, 3 for English and 4 otherwise, and the
        // language in which gConvertPhoneCode writes the phone type.
        const bool english = basic::languageFromText(objInvoice.Customer_Language) == basic::Language::English;
        const QString phoneLanguage = english ? QStringLiteral("english") : QStringLiteral("french");
        f.execute(DeleteInvoice);
        const std::vector<db::Params> rows =
            readRows(f, SelectCustomerPhones, {}, [&](const db::Statement &q) {
                // Area 613 and number 555-1234 give "613 555-1234" followed by the converted phone
                // type; when both are blank the type is left off and the phone column is a single
                // space.
                const QString area = trimmed(q, 6) + u' ';
                QString phone = trimmed(q, 7);
                if (!(area + phone).trimmed().isEmpty())
                    phone += gConvertPhoneCode(phoneLanguage, basic::Variant(trimmed(q, 8)));
                return db::Params{trimmed(q, 0), trimmed(q, 1), trimmed(q, 2), trimmed(q, english ? 3 : 4),
                                  trimmed(q, 5), area + phone, trimmed(q, 9)};
            });
        insertRows(f, InsertListLine, rows);
    });
}
