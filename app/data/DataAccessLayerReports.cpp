// The report builders: each empties the `invoice` work table and refills it with one row per
// line of the report to come, and fills the report header it is given.

#include "app/data/DataAccessLayer.h"

#include <QScopeGuard>

#include <algorithm>
#include <string>

#include "app/data/AccessFrame.h"
#include "app/data/InvoiceWorkTable.h"
#include "app/data/PreferenceObject.h"
#include "app/data/ReportObject.h"
#include "platform/basic/Language.h"
#include "platform/basic/Numbers.h"
#include "platform/basic/UiService.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"

namespace {

// DAO's error for reading a column when the result has no current row.
constexpr int NoCurrentRecord = 3021;

constexpr char SelectRepresentative[] =
    "select system_information.rep_name, system_information.rep_street, system_information.rep_city, "
    "province.prov_state_desc, system_information.rep_country, system_information.rep_postal_zip, "
    "system_information.rep_phone_number, system_information.language, system_information.rep_email "
    "from system_information, province where system_information.rep_prov_state = province.prov_state_id";

constexpr char DeleteInvoice[] = "delete from invoice";

// The orders of the campaign (order 0 included), by number: the campaign's index holds them in
// that order, so they come without a sort.
constexpr char SelectCampaignOrders[] = "select order_no from orders where campaign_id = ? order by order_no";

// Every line of one order, with what the delivery report shows of its order and customer. The
// customer's first telephone (by kind) and mailing address come in the same pass instead of four
// look-ups per line; a customer without either gets empty cells. They are looked up once, in the
// order's subquery (its LIMIT keeps the engine from folding it into the join, which looked them up
// again for every line). Read order by order, so that only one order's lines are ever sorted, in
// the order they were entered, so that a build is repeatable.
constexpr char SelectCampaignLines[] =
    "select order_item.item_quantity, order_item.item_discount_amt, order_item.discount_type_id, "
    "order_item.tax1_rate, order_item.tax2_rate, order_item.item_price, order_item.item_credit_flag, "
    "o.order_no, o.campaign_id, o.customer_id, o.order_processing_charge, "
    "o.order_tax1, o.order_tax2, o.order_tax1_enabled, o.order_tax2_enabled, o.order_tax_compound, "
    "product.product_id, product.product_desc, product.product_desc_french, product.product_catalog_page, "
    "product.product_size, product.product_size_french, product.product_colour, product.product_colour_french, "
    "product.product_catalog_source, customer.customer_file_by, customer.customer_territory, "
    "address.address_street, address.address_city, address.address_postal_zip, "
    "telephone_no.customer_id as phone_customer, telephone_no.phone_area_code, telephone_no.phone_number "
    "from (select orders.order_no, orders.campaign_id, orders.customer_id, orders.order_processing_charge, "
    "orders.order_tax1, orders.order_tax2, orders.order_tax1_enabled, orders.order_tax2_enabled, "
    "orders.order_tax_compound, "
    "(select a.rowid from address a where a.customer_id = orders.customer_id "
    "and a.address_mailing_address = 'Y' order by a.rowid limit 1) as address_row, "
    "(select t.rowid from telephone_no t where t.customer_id = orders.customer_id "
    "order by t.phone_type_id, t.rowid limit 1) as phone_row "
    "from orders where orders.order_no = ? limit -1) as o "
    "join order_item on order_item.order_no = o.order_no "
    "join product on product.product_key = order_item.product_key "
    "left join customer on customer.customer_id = o.customer_id "
    "left join address on address.rowid = o.address_row "
    "left join telephone_no on telephone_no.rowid = o.phone_row "
    "order by order_item.rowid";

// The orders of the campaign that have no line the report lists but a processing charge to
// collect, with the same order and customer columns as SelectCampaignLines (no line columns).
constexpr char SelectChargeOnlyOrders[] =
    "select orders.order_no, orders.campaign_id, orders.customer_id, orders.order_processing_charge, "
    "orders.order_tax1, orders.order_tax2, orders.order_tax1_enabled, orders.order_tax2_enabled, "
    "orders.order_tax_compound, "
    "customer.customer_file_by, customer.customer_territory, "
    "address.address_street, address.address_city, address.address_postal_zip, "
    "telephone_no.customer_id as phone_customer, telephone_no.phone_area_code, telephone_no.phone_number "
    "from orders "
    "left join customer on customer.customer_id = orders.customer_id "
    "left join address on address.rowid = (select a.rowid from address a where a.customer_id = orders.customer_id "
    "and a.address_mailing_address = 'Y' order by a.rowid limit 1) "
    "left join telephone_no on telephone_no.rowid = (select t.rowid from telephone_no t "
    "where t.customer_id = orders.customer_id order by t.phone_type_id, t.rowid limit 1) "
    "where orders.campaign_id = ? and not exists (select 1 from order_item "
    "join product on product.product_key = order_item.product_key where order_item.order_no = orders.order_no) "
    "order by orders.order_no";

constexpr char InsertTrackLine[] =
    "insert into invoice (item_quantity, item_discount_amt, discount_type_id, tax1_rate, tax2_rate, order_no, "
    "product_id, campaign_id, product_desc, product_desc_french, product_catalog_page, product_size, "
    "product_size_french, product_colour, product_colour_french, product_price, order_processing_charge, "
    "order_tax1, order_tax2, product_catalog_source, customer_id, customer_file_by, address_street, "
    "address_city, address_postal_zip, customer_phone, Territory, OrderTax1Enabled, OrderTax2Enabled, "
    "OrderTaxCompound) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";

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

// The columns of SelectCampaignLines, in its order.
enum Line : int {
    ItemQuantity = 0, ItemDiscountAmt, DiscountTypeId, Tax1Rate, Tax2Rate, ItemPrice, ItemCreditFlag,
    OrderNo, CampaignId, CustomerId, ProcessingCharge, OrderTax1, OrderTax2, OrderTax1Enabled, OrderTax2Enabled,
    OrderTaxCompound,
    ProductId, ProductDesc, ProductDescFrench, ProductCatalogPage, ProductSize, ProductSizeFrench,
    ProductColour, ProductColourFrench, ProductCatalogSource, CustomerFileBy, CustomerTerritory,
    AddressStreet, AddressCity, AddressPostalZip, PhoneCustomer, PhoneAreaCode, PhoneNumber,
};

/// "(area) number" of the customer's first telephone, or empty when the customer has none.
QString firstPhone(const db::Statement &q)
{
    if (!q.value(PhoneCustomer).isValid())
        return {};
    using InvoiceWorkTable::asStored;
    return u'(' + asStored(q.value(PhoneAreaCode)).trimmed() + QStringLiteral(") ")
           + asStored(q.value(PhoneNumber)).trimmed();
}

/// Inserts one delivery line through `insert` (InsertTrackLine), its 30 cells bound straight from
/// the line `q` stands on, ending with its own order's two tax flags and its compound flag. Cells
/// kept as stored are copied without a QString; the others take the forms the work table holds.
void insertTrackLine(db::Statement &insert, const db::Statement &q, const QString &language)
{
    using namespace InvoiceWorkTable;
    const auto number = [&](int index, Line column) {
        if (q.cellType(column) == db::Statement::CellType::Integer)
            insert.bind(index, QVariant(q.integer(column)));
        else
            insert.bind(index, bareNumber(q.value(column)));
    };
    // Each stored cell is bound where `q` holds it: the line is inserted before `q` moves on.
    const auto stored = [&](int index, Line column) { insert.bindTextOfCurrentRow(index, q, column); };
    const auto text = [&](int index, const QString &cell) { insert.bind(index, QVariant(cell)); };
    // A text cell that the form below would give back unchanged is copied as stored. Only plain
    // ASCII is looked at here (its blanks are the same in bytes as in a QString).
    const auto unchangedText = [&](Line column, char changed) {
        if (q.cellType(column) != db::Statement::CellType::Text)
            return false;
        const QByteArrayView bytes = q.textBytes(column);
        return !bytes.contains(changed) && std::all_of(bytes.begin(), bytes.end(), [](char c) { return c > 0; });
    };
    const char otherDecimal = basic::languageFromText(language) == basic::Language::English ? ',' : '.';
    const auto localizedCell = [&](int index, Line column) {
        if (unchangedText(column, otherDecimal))
            stored(index, column);
        else
            text(index, localized(q.value(column), language));
    };
    const auto rateCell = [&](int index, Line column) {
        if (unchangedText(column, ',') && !q.textBytes(column).trimmed().isEmpty())
            stored(index, column);
        else
            text(index, rate(q.value(column)));
    };
    insert.reset();
    number(1, ItemQuantity);
    localizedCell(2, ItemDiscountAmt);
    number(3, DiscountTypeId);
    rateCell(4, Tax1Rate);
    rateCell(5, Tax2Rate);
    number(6, OrderNo);
    text(7, sixDigitNumber(q.value(ProductId)));
    stored(8, CampaignId);
    stored(9, ProductDesc);
    stored(10, ProductDescFrench);
    stored(11, ProductCatalogPage);
    stored(12, ProductSize);
    stored(13, ProductSizeFrench);
    stored(14, ProductColour);
    stored(15, ProductColourFrench);
    if (q.cellType(ItemPrice) == db::Statement::CellType::Text && unchangedText(ItemCreditFlag, '\0')
        && q.textBytes(ItemCreditFlag).trimmed() != "y")
        localizedCell(16, ItemPrice);  // not a credit line: the price as stored, localized
    else
        text(16, linePrice(q.value(ItemPrice), q.value(ItemCreditFlag), language));
    stored(17, ProcessingCharge);
    rateCell(18, OrderTax1);
    rateCell(19, OrderTax2);
    stored(20, ProductCatalogSource);
    number(21, CustomerId);
    stored(22, CustomerFileBy);
    stored(23, AddressStreet);
    stored(24, AddressCity);
    stored(25, AddressPostalZip);
    text(26, firstPhone(q));
    stored(27, CustomerTerritory);
    stored(28, OrderTax1Enabled);  // an order without a flag gets the empty text (neither "y" nor "n")
    stored(29, OrderTax2Enabled);
    stored(30, OrderTaxCompound);
    insert.step();
}

/// True when a stored processing charge holds an amount other than 0.
bool hasCharge(const QVariant &stored)
{
    const QString text = InvoiceWorkTable::asStored(stored).trimmed();
    if (text.isEmpty())
        return false;
    const std::optional<basic::Money> charge = basic::tryCCur(text, basic::Language::English);
    return !charge || !charge->isZero();  // an unreadable charge is shown, so the report says so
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

/// Empties the work table with its freed pages left as they are in the file (encrypted, as every
/// page of it) instead of overwritten with zeros. Run in a transaction of its own, so that the
/// build after it takes those pages back as free ones: neither their old content nor their zeros
/// are written to the rollback journal or the file again, where clearing in the build's own
/// transaction wrote each of them three times.
void clearWorkTable(db::Connection &connection)
{
    const qint64 secureDelete = connection.query("PRAGMA secure_delete").value(QStringLiteral("secure_delete")).toLongLong();
    connection.executeScript("PRAGMA secure_delete=0;");
    const auto restore = qScopeGuard([&] {
        try {
            connection.executeScript("PRAGMA secure_delete=" + std::to_string(secureDelete) + ';');
        } catch (...) {
            // The connection keeps secure_delete off; what it deletes stays encrypted in the file.
        }
    });
    connection.execute(DeleteInvoice);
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
        f.step([&] { clearWorkTable(f.db()); });
    });
    if (cleared == AccessStatus::Cancelled)
        return cleared;
    return runDataAccess(u"dbLoadTrackReport", [&](AccessFrame &f) {
        // Each row carries its own order's tax flags; the header's flags are left to the caller,
        // since one pair cannot stand for every order of the campaign. Each line goes into the
        // work table as it is read (the work table is not among the tables read), so the campaign
        // is never held in memory; Retry starts again from the emptied table. The rows of one
        // order go in together, as the print reads them in the order written.
        f.step([&] {
            db::Statement insert(f.db(), InsertTrackLine);
            db::Statement orderNumbers(f.db(), SelectCampaignOrders);
            orderNumbers.bind(1, objInvoice.Campaign_ID.trimmed());
            db::Statement lines(f.db(), SelectCampaignLines);
            while (orderNumbers.step()) {
                lines.reset();
                lines.bind(1, QVariant(orderNumbers.integer(0)));
                while (lines.step())
                    insertTrackLine(insert, lines, language);
            }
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
