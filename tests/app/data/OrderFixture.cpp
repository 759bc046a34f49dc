/*
 * Seeds and inspects the order tables for the order tests. Each helper takes its own DatabaseLease
 * for one statement, except addManyOrders, which writes products, customers, orders and lines on
 * one connection in one transaction. The readers give -1, a null string or an empty string when
 * there are no rows, so tests can assert on absence. The SearchQuery builders return the queries
 * that the access methods' searches are run with.
 */
#include "OrderFixture.h"

#include <QStringList>

#include "app/data/DatabaseFunctions.h"
#include "platform/db/Connection.h"
#include "platform/db/TextCompare.h"
#include "platform/db/Transaction.h"

namespace OrderFixture {

namespace {

constexpr char InsertCustomer[] =
    "INSERT INTO customer (customer_id, language_id, customer_file_by, customer_lastname) VALUES (?, ?, ?, ?)";
// Only key, number, campaign, price and both descriptions vary; language 1 and the other columns
// are fixed.
constexpr char InsertProduct[] =
    "INSERT INTO product (product_key, product_id, campaign_id, language_id, product_price, product_catalog_page, "
    "product_gst, product_pst, product_catalog_source, product_colour_french, product_size_french, "
    "product_desc_french, product_catalog_source_french, product_colour, product_size, product_desc, "
    "product_page_french, product_qty) VALUES (?, ?, ?, 1, ?, '12', 'Y', 'Y', 'Book', 'rouge', 'moyen', ?, "
    "'Livre', 'red', 'medium', ?, '12F', '1')";
// Processing charge, date, description and both enabled flags are fixed at '2.50', '05/03/2005',
// 'desc' and 'Y'.
constexpr char InsertOrder[] =
    "INSERT INTO orders (order_no, location_id, campaign_id, customer_id, order_tax_compound, order_tax1, "
    "order_tax2, order_processing_charge, order_date, order_invoice_message, order_desc, order_tax1_enabled, "
    "order_tax2_enabled) VALUES (?, ?, ?, ?, ?, ?, ?, '2.50', '05/03/2005', ?, 'desc', 'Y', 'Y')";
constexpr char InsertLine[] =
    "INSERT INTO order_item (product_key, order_no, discount_type_id, item_discount_amt, tax1_rate, tax2_rate, "
    "item_quantity, item_price, item_credit_flag, item_inventory_flag, item_page) "
    "VALUES (?, ?, 3, '', '5', '7.5', ?, ?, ?, 'n', '12')";

void insertLine(db::Connection &c, const Line &l)
{
    // Arguments follow the placeholders: product key, order, quantity, price, credit flag.
    c.execute(InsertLine, {l.product, l.order, l.quantity, l.price, l.credit});
}

} // namespace

void exec(std::string_view sql, const db::Params &params)
{
    DatabaseLease lease;
    lease.connection().execute(sql, params);
}

qint64 number(std::string_view sql, const db::Params &params)
{
    DatabaseLease lease;
    const db::ResultSet rs = lease.connection().query(sql, params);
    // No row gives -1, so a missing row can be told apart from a count of 0.
    return rs.eof() ? -1 : rs.value(QStringLiteral("n")).toLongLong();
}

QString text(std::string_view sql, const db::Params &params)
{
    DatabaseLease lease;
    const db::ResultSet rs = lease.connection().query(sql, params);
    return rs.eof() ? QString() : rs.text(QStringLiteral("t"));
}

QString texts(std::string_view sql, const db::Params &params)
{
    DatabaseLease lease;
    db::ResultSet rs = lease.connection().query(sql, params);
    QStringList values;
    for (; !rs.eof(); rs.moveNext())
        values << rs.text(QStringLiteral("t"));
    // Column t of all rows, joined by single spaces; no rows gives an empty string.
    return values.join(u' ');
}

void setLanguage(const QString &language)
{
    // With no WHERE, every row of system_information gets the language.
    exec("UPDATE system_information SET language = ?", {language});
}

void addCustomer(qint64 id, const QString &fileBy, int language)
{
    // fileBy fills both customer_file_by and customer_lastname.
    exec(InsertCustomer, {id, language, fileBy, fileBy});
}

void addProduct(const Product &p)
{
    exec(InsertProduct, {p.key, p.number, p.campaign, p.price, p.descriptionFrench, p.description});
}

void addOrder(const Order &o)
{
    exec(InsertOrder, {o.number, o.location, o.campaign, o.customer, o.compound, o.tax1, o.tax2, o.message});
}

void addLine(const Line &l)
{
    DatabaseLease lease;
    insertLine(lease.connection(), l);
}

QString linesOf(qint64 order)
{
    DatabaseLease lease;
    db::ResultSet rs = lease.connection().query(
        "SELECT product_key, item_quantity FROM order_item WHERE order_no = ? ORDER BY rowid", {order});
    QStringList lines;
    for (; !rs.eof(); rs.moveNext())
        lines << rs.text(QStringLiteral("product_key")) + u'x' + rs.text(QStringLiteral("item_quantity"));
    return lines.join(u' ');
}

void addManyOrders(const QString &campaign, qint64 firstOrder, int orders, int linesPerOrder, int products)
{
    DatabaseLease lease;
    db::Connection &c = lease.connection();
    db::Transaction tx(c);
    // Product keys run from 1000 and product numbers from 5000.
    const qint64 firstProduct = 1000;
    for (int p = 0; p < products; ++p) {
        c.execute(InsertProduct, {firstProduct + p, 5000 + p, campaign, QStringLiteral("9.99"),
                                  QStringLiteral("Produit %1").arg(p), QStringLiteral("Product %1").arg(p)});
    }
    for (int o = 0; o < orders; ++o) {
        const qint64 customer = 2 + o;
        // INSERT OR IGNORE leaves an existing customer untouched. The language alternates 0 and 1
        // from one order to the next.
        c.execute("INSERT OR IGNORE INTO customer (customer_id, language_id, customer_file_by) VALUES (?, ?, ?)",
                  {customer, o % 2, QStringLiteral("Customer %1").arg(customer)});
        c.execute(InsertOrder, {firstOrder + o, 10, campaign, customer, QStringLiteral("n"), QStringLiteral("5"),
                                QStringLiteral("7.5"), QString()});
        for (int l = 0; l < linesPerOrder; ++l)
            insertLine(c, {firstOrder + o, firstProduct + (o + l) % products, 1 + l % 3, QStringLiteral("9.99")});
    }
    tx.commit();
}

SearchQuery productsOfCampaign(const QString &campaignPrefix)
{
    SearchQuery q;
    q.add("SELECT product_key, product_id, campaign_id, product_desc, product_desc_french, product_price, "
          "product_colour, product_size, product_colour_french, product_size_french FROM product "
          "WHERE campaign_id LIKE ? ESCAPE '\\' ORDER BY product_key",
          db::escapeLike(campaignPrefix) + u'%');
    return q;
}

SearchQuery ordersOfCustomer(qint64 customer)
{
    SearchQuery q;
    q.add("SELECT orders.campaign_id, orders.order_no, orders.order_date, customer.customer_file_by "
          "FROM customer, orders WHERE customer.customer_id = orders.customer_id AND customer.customer_id = ?",
          customer)
        .add(" AND orders.order_no <> 0 ORDER BY orders.order_no");
    return q;
}

} // namespace OrderFixture
