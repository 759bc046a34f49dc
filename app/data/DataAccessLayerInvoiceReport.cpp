// The customer invoice build: the header of one order and one work-table row per line.

#include "app/data/DataAccessLayer.h"

#include <algorithm>
#include <vector>

#include "app/common/StoredCell.h"
#include "app/data/AccessFrame.h"
#include "app/data/InvoiceWorkTable.h"
#include "app/data/PreferenceObject.h"
#include "app/data/RecordColumns.h"
#include "app/data/ReportHeaders.h"
#include "app/data/ReportObject.h"
#include "platform/basic/Dates.h"
#include "platform/basic/RuntimeError.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"

namespace {

using ReportHeaders::readIfSet;

constexpr char SelectOrder[] =
    "select customer_id, order_date, order_invoice_message, campaign_id, order_tax1_enabled, order_tax2_enabled, "
    "order_processing_charge, order_tax1, order_tax2, order_tax_compound from orders where order_no = ?";

constexpr char SelectCustomer[] = "select customer_file_by, language_id from customer where customer_id = ?";

constexpr char SelectRepresentative[] =
    "select system_information.rep_name, system_information.rep_street, system_information.rep_city, "
    "system_information.rep_country, system_information.rep_postal_zip, system_information.rep_phone_number, "
    "system_information.message, system_information.gst_number as gst_number, "
    "system_information.pst_number as pst_number, province.prov_state_desc, system_information.rep_name_flag, "
    "system_information.rep_phone_flag, system_information.rep_email "
    "from system_information, province where system_information.rep_prov_state = province.prov_state_id";

constexpr char DeleteInvoice[] = "delete from invoice";

// The order's lines with their products and the order's charges in one pass; a line whose
// product row is missing drops out. In entry order, so a build is repeatable.
constexpr char SelectOrderLines[] =
    "select order_item.item_quantity, order_item.item_discount_amt, order_item.discount_type_id, "
    "order_item.tax1_rate, order_item.tax2_rate, order_item.order_no, product.product_id, product.campaign_id, "
    "product.product_desc, product.product_desc_french, order_item.item_page, product.product_size, "
    "product.product_size_french, product.product_colour, product.product_colour_french, order_item.item_price, "
    "order_item.item_credit_flag, orders.order_processing_charge, orders.order_tax1, orders.order_tax2 "
    "from order_item "
    "join product on product.product_key = order_item.product_key "
    "join orders on orders.order_no = order_item.order_no "
    "where order_item.order_no = ? order by order_item.rowid";

constexpr char InsertInvoiceLine[] =
    "insert into invoice (item_quantity, item_discount_amt, discount_type_id, tax1_rate, tax2_rate, order_no, "
    "product_id, campaign_id, product_desc, product_desc_french, product_catalog_page, product_size, "
    "product_size_french, product_colour, product_colour_french, product_price, order_processing_charge, "
    "order_tax1, order_tax2, product_page_french, customer_file_by, address_street, address_city, "
    "address_postal_zip, customer_phone, InvCustomerLang, InvCampaign, InvOrderDate, InvMessage, "
    "address_prov_state, repEmail, OrderTax1Enabled, OrderTax2Enabled, OrderTaxCompound) "
    "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";

// The columns of SelectOrderLines, in its order.
enum Line : int {
    ItemQuantity = 0, ItemDiscountAmt, DiscountTypeId, Tax1Rate, Tax2Rate, OrderNo, ProductId, ProductCampaign,
    ProductDesc, ProductDescFrench, ItemPage, ProductSize, ProductSizeFrench, ProductColour, ProductColourFrench,
    ItemPrice, ItemCreditFlag, ProcessingCharge, OrderTax1, OrderTax2,
};

/// "mm/dd/yyyy" of a stored dd/mm/yyyy date; text that is no date stays as it is.
QString monthFirst(const QString &stored)
{
    const std::optional<QDate> date = basic::parseDate(stored);
    return date ? date->toString(QStringLiteral("MM/dd/yyyy")) : stored;
}

/// The order's own fields; its charge and rates in the decimal symbol of `language`, so an order
/// without lines still has its amounts to print.
void readOrder(AccessFrame &f, qint64 orderNo, ReportObject &header, const QString &language)
{
    const db::ResultSet rs = f.query(SelectOrder, {orderNo});
    if (rs.eof())
        ReportHeaders::noCurrentRecord(f);
    const auto v = [&rs](const char *column) { return rs.value(QString::fromLatin1(column)); };
    header.Customer_ID = InvoiceWorkTable::asStored(v("customer_id"));
    readIfSet(v("campaign_id"), header.Campaign_ID);
    if (v("order_date").isValid())
        header.Order_Date = monthFirst(v("order_date").toString());
    readIfSet(v("order_tax1_enabled"), header.OrderTax1Enabled);
    readIfSet(v("order_tax2_enabled"), header.OrderTax2Enabled);
    readIfSet(v("order_tax_compound"), header.OrderTaxCompound);
    header.Order_Delivery_Date = basic::today().toString(QStringLiteral("MM/dd/yyyy"));
    readIfSet(v("order_invoice_message"), header.Order_Message);
    // A charge that is no number (or more than money holds) counts as 0, as on every paper.
    const QString charge = InvoiceWorkTable::asStored(v("order_processing_charge"));
    header.OrderProcessingCharge =
        StoredCell::money(charge) ? InvoiceWorkTable::localized(charge, language) : QStringLiteral("0");
    header.OrderTax1 = InvoiceWorkTable::localized(v("order_tax1"), language);
    header.OrderTax2 = InvoiceWorkTable::localized(v("order_tax2"), language);
}

void readCustomer(AccessFrame &f, qint64 customerId, ReportObject &header)
{
    const db::ResultSet rs = f.query(SelectCustomer, {customerId});
    if (rs.eof())
        ReportHeaders::noCurrentRecord(f);
    readIfSet(rs.value(QStringLiteral("customer_file_by")), header.Customer_File_By);
    const QVariant language = rs.value(QStringLiteral("language_id"));
    if (language.isValid())
        header.Customer_Language = ReportHeaders::numberText(language);
}

void readRepresentative(AccessFrame &f, ReportObject &header)
{
    const db::ResultSet rs = f.query(SelectRepresentative);
    if (rs.eof())
        ReportHeaders::noCurrentRecord(f);
    const auto v = [&rs](const char *column) { return rs.value(QString::fromLatin1(column)); };
    readIfSet(v("rep_name"), header.Rep_Name);
    readIfSet(v("rep_street"), header.Rep_Street);
    readIfSet(v("rep_city"), header.Rep_City);
    readIfSet(v("prov_state_desc"), header.Rep_Province);
    readIfSet(v("rep_country"), header.Rep_Country);
    readIfSet(v("rep_postal_zip"), header.Rep_Postal_Code);
    readIfSet(v("rep_phone_number"), header.Rep_Telephone);
    readIfSet(v("message"), header.Common_message);
    readIfSet(v("gst_number"), header.strGST_Number);
    readIfSet(v("pst_number"), header.strPST_Number);
    readIfSet(v("rep_name_flag"), header.strName_Flag);
    readIfSet(v("rep_phone_flag"), header.strPhone_Flag);
    readIfSet(v("rep_email"), header.repEmail);
}

/// The line's discount amount as number text; one that is no number reads as 0, as on every paper.
/// A number of more digits than a double keeps (an amount near the limit of money) keeps every
/// digit, so the invoice bills the discount the order screen shows.
QString discountText(const QVariant &stored)
{
    if (stored.typeId() == QMetaType::QString) {
        const QString own = stored.toString();  // lineNumber's text: the program's own form
        if (std::count_if(own.begin(), own.end(), [](QChar c) { return c.isDigit(); }) > 15 &&
            StoredCell::isPlainNumber(QStringView(own)))
            return own.startsWith(u'-') ? own : u' ' + own;
    }
    try {
        return ReportHeaders::numberText(stored);
    } catch (const basic::RuntimeError &) {
        return QStringLiteral(" 0");
    }
}

/// The 20 cells of one invoice line, in insert order.
db::Params invoiceLine(const db::Statement &q, const QString &language)
{
    using namespace InvoiceWorkTable;
    const auto v = [&q](Line column) { return q.value(column); };
    const auto number = [&](Line column, LineNumber cell) {
        return lineNumber(v(column), cell, v(OrderNo), v(ProductId));
    };
    const QVariant kind = number(DiscountTypeId, LineNumber::DiscountType);
    return {
        number(ItemQuantity, LineNumber::Quantity),
        discountText(lineDiscount(number(ItemDiscountAmt, LineNumber::DiscountAmount), kind, v(ItemCreditFlag))),
        kind,
        rate(v(Tax1Rate)),
        rate(v(Tax2Rate)),
        bareNumber(v(OrderNo)),
        sixDigitNumber(v(ProductId)),
        asStored(v(ProductCampaign)),
        asStored(v(ProductDesc)),
        asStored(v(ProductDescFrench)),
        asStored(v(ItemPage)),
        asStored(v(ProductSize)),
        asStored(v(ProductSizeFrench)),
        asStored(v(ProductColour)),
        asStored(v(ProductColourFrench)),
        linePrice(v(ItemPrice), v(ItemCreditFlag), language),
        localized(v(ProcessingCharge), language),
        rate(v(OrderTax1)),
        rate(v(OrderTax2)),
        asStored(v(ItemPage)),
    };
}

/// The 14 header cells every row of the invoice repeats, in insert order.
db::Params headerCells(const ReportObject &h)
{
    return {h.Customer_File_By, h.Customer_Street, h.Customer_City, h.Customer_Postal_Code, h.Customer_Phone,
            h.Customer_Language, h.Campaign_ID, h.Order_Date, h.Order_Message, h.Customer_Province, h.repEmail,
            h.OrderTax1Enabled, h.OrderTax2Enabled, h.OrderTaxCompound};
}

} // namespace

AccessStatus DataAccessLayer::dbLoadInvoiceReport(ReportObject &objInvoice, const QString &rptType)
{
    PreferenceObject settings;
    dbLoadSystemInformation(settings);
    const QString language = settings.Language;
    return runDataAccess(u"dbLoadInvoiceReport", [&](AccessFrame &f) {
        const qint64 orderNo = f.step([&] { return RecordColumns::requireNumber(objInvoice.Order_NO.trimmed()); });
        readOrder(f, orderNo, objInvoice, language);
        const qint64 customerId = f.step([&] { return RecordColumns::requireNumber(objInvoice.Customer_ID); });
        readCustomer(f, customerId, objInvoice);
        ReportHeaders::readMailingAddress(f, customerId, objInvoice);
        objInvoice.Customer_Phone = ReportHeaders::firstPhone(f, customerId, QStringLiteral("()  "));
        readRepresentative(f, objInvoice);
        // "maintain" adds the order to the rows already there; every screen passes the empty mode.
        if (rptType != u"maintain")
            f.execute(DeleteInvoice);
        std::vector<db::Params> rows;
        f.step([&] {
            rows.clear();
            db::Statement lines(f.db(), SelectOrderLines);
            lines.bind(1, orderNo);
            while (lines.step())
                rows.push_back(invoiceLine(lines, language));
        });
        const db::Params header = headerCells(objInvoice);
        db::Statement insert(f.db(), InsertInvoiceLine);
        for (const db::Params &row : rows) {
            f.step([&] {
                insert.reset();
                int at = 1;
                for (const QVariant &cell : row)
                    insert.bind(at++, cell);
                for (const QVariant &cell : header)
                    insert.bind(at++, cell);
                insert.step();
            });
        }
    });
}
