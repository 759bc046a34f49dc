// The report builders: each empties the `invoice` work table and refills it with one row per
// line of the report to come, and fills the report header it is given.

#include "app/data/DataAccessLayer.h"

#include "app/common/StoredCell.h"
#include "app/data/AccessFrame.h"
#include "app/data/InvoiceWorkTable.h"
#include "app/data/PreferenceObject.h"
#include "app/data/ReportObject.h"
#include "platform/basic/Money.h"
#include "platform/basic/UiService.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"

#include <optional>
#include <string>

namespace {

constexpr char SelectRepresentative[] =
    "select system_information.rep_name, system_information.rep_street, system_information.rep_city, "
    "province.prov_state_desc, system_information.rep_country, system_information.rep_postal_zip, "
    "system_information.rep_phone_number, system_information.language, system_information.rep_email "
    "from system_information, province where system_information.rep_prov_state = province.prov_state_id";

// The work table's columns a delivery-tracking row fills, in the order of its values.
const std::string InsertIntoWorkTable =
    "insert into invoice (item_quantity, item_discount_amt, discount_type_id, tax1_rate, tax2_rate, order_no, "
    "product_id, campaign_id, product_desc, product_desc_french, product_catalog_page, product_size, "
    "product_size_french, product_colour, product_colour_french, product_price, order_processing_charge, "
    "order_tax1, order_tax2, product_catalog_source, customer_id, customer_file_by, address_street, "
    "address_city, address_postal_zip, customer_phone, Territory, OrderTax1Enabled, OrderTax2Enabled, "
    "OrderTaxCompound) ";

// An order's customer, its first mailing address (the least rowid, found without a sort) and its
// first telephone (by kind): a customer without either gets Null cells. One text, so that the
// lines and the charge-only orders name the same address and telephone.
const std::string OrderCustomerJoins =
    "left join customer on customer.customer_id = orders.customer_id "
    "left join address on address.rowid = (select min(a.rowid) from address a "
    "where a.customer_id = orders.customer_id and a.address_mailing_address = 'Y') "
    "left join telephone_no on telephone_no.rowid = (select t.rowid from telephone_no t "
    "where t.customer_id = orders.customer_id order by t.phone_type_id, t.rowid limit 1) ";

// Writes every line of the campaign's (?3) orders numbered ?1 to ?4 into the work table, with
// what the delivery report shows of its order and customer, in the forms of InvoiceWorkTable (its
// SQL functions; ?2 is the working language; a line's number cell that is no number is read as
// lineNumber reads it, with a note in the log). The customer's first telephone (by kind) and first
// mailing address (the least rowid, found without a sort) are looked up once for each order, with
// the order's own cells, in the orders' subquery (its LIMIT keeps the engine from folding it into
// the join, which would look them up again for every line); a customer without either gets empty
// cells. The orders go in by number, each order's lines in the order they were entered, so that
// a build is repeatable; only the lines of those orders are sorted together. Every line's cells
// are made where the engine holds them, without a round trip through the program for each cell.
const std::string InsertOrderLines =
    InsertIntoWorkTable +
    "select invoice_line_number(order_item.item_quantity, 0, o.order_no, product.product_id), "
    "invoice_amount(invoice_discount(invoice_line_number(order_item.item_discount_amt, 2, o.order_no, "
    "product.product_id), order_item.discount_type_id, order_item.item_credit_flag), ?2), "
    "invoice_line_number(order_item.discount_type_id, 1, o.order_no, product.product_id), "
    "invoice_rate(order_item.tax1_rate), "
    "invoice_rate(order_item.tax2_rate), o.order_no, invoice_product_number(product.product_id), o.campaign_id, "
    "invoice_text(product.product_desc), invoice_text(product.product_desc_french), "
    "invoice_text(product.product_catalog_page), invoice_text(product.product_size), "
    "invoice_text(product.product_size_french), invoice_text(product.product_colour), "
    "invoice_text(product.product_colour_french), "
    "invoice_price(order_item.item_price, order_item.item_credit_flag, ?2), o.order_processing_charge, "
    "o.order_tax1, o.order_tax2, invoice_text(product.product_catalog_source), invoice_number(o.customer_id), "
    "o.customer_file_by, o.address_street, o.address_city, o.address_postal_zip, o.customer_phone, "
    "o.customer_territory, o.order_tax1_enabled, o.order_tax2_enabled, o.order_tax_compound "
    "from (select orders.order_no, orders.customer_id, invoice_text(orders.campaign_id) as campaign_id, "
    "invoice_text(orders.order_processing_charge) as order_processing_charge, "
    "invoice_rate(orders.order_tax1) as order_tax1, invoice_rate(orders.order_tax2) as order_tax2, "
    "invoice_text(customer.customer_file_by) as customer_file_by, "
    "invoice_text(customer.customer_territory) as customer_territory, "
    "invoice_text(address.address_street) as address_street, invoice_text(address.address_city) as address_city, "
    "invoice_text(address.address_postal_zip) as address_postal_zip, "
    "invoice_phone(telephone_no.customer_id, telephone_no.phone_area_code, telephone_no.phone_number) "
    "as customer_phone, "
    // an order without a flag gets the empty text (neither "y" nor "n")
    "invoice_text(orders.order_tax1_enabled) as order_tax1_enabled, "
    "invoice_text(orders.order_tax2_enabled) as order_tax2_enabled, "
    "invoice_text(orders.order_tax_compound) as order_tax_compound "
    "from orders " + OrderCustomerJoins +
    "where orders.campaign_id = ?3 and orders.order_no between ?1 and ?4 limit -1) as o "
    "join order_item on order_item.order_no = o.order_no "
    "join product on product.product_key = order_item.product_key "
    "order by o.order_no, order_item.rowid";

// The orders of the campaign that have no line the report lists but a processing charge to
// collect, with the same order and customer columns as InsertOrderLines (no line columns).
const std::string SelectChargeOnlyOrders =
    "select orders.order_no, orders.campaign_id, orders.customer_id, orders.order_processing_charge, "
    "orders.order_tax1, orders.order_tax2, orders.order_tax1_enabled, orders.order_tax2_enabled, "
    "orders.order_tax_compound, "
    "customer.customer_file_by, customer.customer_territory, "
    "address.address_street, address.address_city, address.address_postal_zip, "
    "telephone_no.customer_id as phone_customer, telephone_no.phone_area_code, telephone_no.phone_number "
    "from orders " + OrderCustomerJoins +
    "where orders.campaign_id = ? and not exists (select 1 from order_item "
    "join product on product.product_key = order_item.product_key where order_item.order_no = orders.order_no) "
    "order by orders.order_no";

const std::string InsertTrackLine =
    InsertIntoWorkTable + "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";

void readIfSet(const db::ResultSet &row, const char *column, QString &field)
{
    const QVariant value = row.value(QString::fromLatin1(column));
    if (value.isValid())
        field = value.toString();
}

void readRepresentative(const db::ResultSet &rs, ReportObject &header)
{
    readIfSet(rs, "rep_name", header.Rep_Name);
    readIfSet(rs, "rep_street", header.Rep_Street);
    readIfSet(rs, "rep_city", header.Rep_City);
    readIfSet(rs, "prov_state_desc", header.Rep_Province);
    readIfSet(rs, "rep_country", header.Rep_Country);
    readIfSet(rs, "rep_postal_zip", header.Rep_Postal_Code);
    readIfSet(rs, "rep_phone_number", header.Rep_Telephone);
    readIfSet(rs, "rep_email", header.repEmail);
}

/// True when a stored processing charge reads as an amount other than 0, as every paper reads it
/// (StoredCell: "0,00" is none; a charge that is no number bills nothing, as on the order screen).
bool hasCharge(const QVariant &stored)
{
    const std::optional<basic::Money> charge = StoredCell::money(InvoiceWorkTable::asStored(stored));
    return charge && !charge->isZero();
}

/// The cells of a charge-only order in the order of InsertTrackLine: the line's cells are Null
/// (its price too, which marks the row as the order's alone).
db::Params chargeOnlyOrder(const db::Statement &q)
{
    using namespace InvoiceWorkTable;
    const auto v = [&q](const char *column) { return q.value(q.columnIndex(QString::fromLatin1(column))); };
    QString phone;
    if (v("phone_customer").isValid())
        phone = u'(' + asStored(v("phone_area_code")).trimmed() + QStringLiteral(") ")
                + asStored(v("phone_number")).trimmed();
    const QVariant none;
    return {
        none, none, none, none, none,
        bareNumber(v("order_no")),
        none,
        asStored(v("campaign_id")),
        none, none, none, none, none, none, none, none,
        asStored(v("order_processing_charge")),
        rate(v("order_tax1")),
        rate(v("order_tax2")),
        none,
        bareNumber(v("customer_id")),
        asStored(v("customer_file_by")),
        asStored(v("address_street")),
        asStored(v("address_city")),
        asStored(v("address_postal_zip")),
        phone,
        asStored(v("customer_territory")),
        asStored(v("order_tax1_enabled")),  // an order without a flag gets the empty text
        asStored(v("order_tax2_enabled")),
        asStored(v("order_tax_compound")),
    };
}

} // namespace

AccessStatus DataAccessLayer::dbLoadTrackReport(ReportObject &objInvoice)
{
    PreferenceObject settings;
    dbLoadSystemInformation(settings);
    const QString language = settings.Language;
    const AccessStatus cleared = runDataAccess(u"dbLoadTrackReport", [&](AccessFrame &f) {
        const db::ResultSet rep = f.query(SelectRepresentative);
        if (rep.eof()) {
            // The settings row or its province is missing: asking again cannot help.
            basic::uiService().errorBox(f.location(), NoCurrentRecord, QStringLiteral("No current record."));
            throw AccessCancelled();
        }
        readRepresentative(rep, objInvoice);
        f.step([&] { InvoiceWorkTable::clear(f.db()); });
    });
    if (cleared == AccessStatus::Cancelled)
        return cleared;
    return runDataAccess(u"dbLoadTrackReport", [&](AccessFrame &f) {
        // Each row carries its own order's tax flags; the header's flags are left to the caller,
        // since one pair cannot stand for every order of the campaign. The lines of a run of
        // orders go into the work table in one statement, which reads them as it writes them
        // (the work table is not among the tables read), so the campaign is never held in
        // memory. The rows of one order go in together, as the print reads them in the order
        // written.
        f.step([&] {
            InvoiceWorkTable::clear(f.db());  // what a failed try left: Retry starts the table again
            InvoiceWorkTable::defineFunctions(f.db());
            db::Statement orderLines(f.db(), InsertOrderLines);
            orderLines.bind(2, language);
            orderLines.bind(3, objInvoice.Campaign_ID.trimmed());
            // The orders go in by runs of the campaign's orders: one statement for each order cost
            // more than its lines.
            InvoiceWorkTable::forEachRunOfOrders(f.db(), objInvoice.Campaign_ID.trimmed(), [&](qint64 first, qint64 last) {
                orderLines.reset();
                orderLines.bind(1, QVariant(first));
                orderLines.bind(4, QVariant(last));
                orderLines.step();
            });
            db::Statement insert(f.db(), InsertTrackLine);
            db::Statement orders(f.db(), SelectChargeOnlyOrders);
            orders.bind(1, objInvoice.Campaign_ID.trimmed());
            while (orders.step()) {
                if (hasCharge(orders.value(orders.columnIndex(u"order_processing_charge")))) {
                    insert.reset();
                    insert.bindAll(chargeOnlyOrder(orders));
                    insert.step();
                }
            }
        });
    });
}
