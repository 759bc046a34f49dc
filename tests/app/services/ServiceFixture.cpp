/*
 * Helpers that write and read test rows by plain SQL. Each one holds a DatabaseLease for its one
 * statement and lets it go on return. The add functions bind only what their structs carry and
 * fill every other column with fixed literals. ServiceDatabaseTest prepares the database in its
 * constructor, so every test starts from a fresh one.
 */
#include "ServiceFixture.h"

#include "app/data/DatabaseFunctions.h"
#include "platform/db/Connection.h"

namespace ServiceFixture {

void exec(std::string_view sql, const db::Params &params)
{
    // The lease lives only to the end of this function, so the next helper takes a lease of its
    // own.
    const DatabaseLease lease;
    lease.connection().execute(sql, params);
}

QString text(std::string_view sql, const db::Params &params)
{
    const DatabaseLease lease;
    const db::ResultSet rs = lease.connection().query(sql, params);
    // With no row the result is a null QString; otherwise column `t` of the first row, so callers
    // must alias their column as `t`.
    return rs.eof() ? QString() : rs.text(QStringLiteral("t"));
}

qint64 rows(std::string_view sql, const db::Params &params)
{
    const DatabaseLease lease;
    return lease.connection().query(sql, params).rowCount();
}

void setLanguage(const QString &language)
{
    // No WHERE clause: every row of system_information takes the language.
    exec("update system_information set language = ?", {language});
}

void addCustomer(const Customer &c)
{
    // The parameters follow the placeholders in order (id, language, last, first, file-by, dob).
    // Middle name, notes and email are left blank, and discount type 3 with zero amounts is fixed.
    exec("insert into customer (customer_id, language_id, customer_lastname, customer_middle_name, "
         "customer_firstname, customer_title_id, customer_file_by, customer_notes, customer_email, customer_dob, "
         "customer_gst, customer_pst, discount_type_id, customer_discount_amt, customer_processing_charge, "
         "customer_territory) values (?, ?, ?, '', ?, 0, ?, '', '', ?, 'n', 'n', 3, '0', '0', '')",
         {c.id, c.language, c.last, c.first, c.fileBy, c.dob});
}

void addPhone(qint64 phoneId, qint64 customer, int kind, const QString &number)
{
    exec("insert into telephone_no (phone_id, customer_id, phone_type_id, phone_area_code, phone_number, "
         "phone_extension) values (?, ?, ?, '', ?, '')",
         {phoneId, customer, kind, number});
}

void addProduct(const Product &p)
{
    // The price '10.00', PST 'N' and quantity '1' are fixed. The French description is bound
    // before the English one because its column comes first.
    exec("insert into product (product_key, product_id, campaign_id, language_id, product_price, "
         "product_catalog_page, product_gst, product_pst, product_catalog_source, product_colour_french, "
         "product_size_french, product_desc_french, product_catalog_source_french, product_colour, product_size, "
         "product_desc, product_page_french, product_qty) "
         "values (?, ?, ?, ?, '10.00', '12', ?, 'N', 'Book', '', '', ?, 'Livre', '', '', ?, '12F', '1')",
         {p.key, p.number, p.campaign, p.language, p.gst, p.descriptionFrench, p.description});
}

void addOrder(const Order &o)
{
    // The location 0, tax rates '5' and '7.5', processing charge '2.50' and both taxes enabled are
    // fixed for every order.
    exec("insert into orders (order_no, location_id, campaign_id, customer_id, order_tax_compound, order_tax1, "
         "order_tax2, order_processing_charge, order_date, order_invoice_message, order_desc, order_tax1_enabled, "
         "order_tax2_enabled) values (?, 0, ?, ?, 'n', '5', '7.5', '2.50', ?, '', 'desc', 'Y', 'Y')",
         {o.number, o.campaign, o.customer, o.date});
}

void addLine(const Line &l)
{
    // The inventory flag is always 'n' and the page '12'; the discount amount stays blank unless
    // the Line sets it.
    exec("insert into order_item (product_key, order_no, discount_type_id, item_discount_amt, tax1_rate, tax2_rate, "
         "item_quantity, item_price, item_credit_flag, item_inventory_flag, item_page) "
         "values (?, ?, ?, ?, ?, ?, ?, ?, ?, 'n', '12')",
         {l.product, l.order, l.discountType, l.discountAmount, l.tax1, l.tax2, l.quantity, l.price, l.credit});
}

} // namespace ServiceFixture

ServiceDatabaseTest::ServiceDatabaseTest()
{
    // This runs in the constructor body, after `folder`, `ui` and `scope` are built, so the
    // temporary data folder already exists.
    prepareDatabase();
}

ServiceDatabaseTest::~ServiceDatabaseTest() = default;
