#include "app/data/Schema.h"

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QStringList>
#include <QTemporaryFile>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "app/common/StoredCell.h"
#include "platform/basic/Numbers.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"

namespace Schema {

namespace {

// The engine's code for a file that cannot be opened or made.
const int CantOpen = db::DbError::codeOf(db::ErrorKind::CannotOpen);

constexpr char CreateCustomerTables[] = R"sql(
CREATE TABLE customer (
    customer_id INTEGER PRIMARY KEY,
    language_id INTEGER NOT NULL DEFAULT 0,
    customer_lastname TEXT COLLATE FOLD,
    customer_middle_name TEXT COLLATE FOLD,
    customer_firstname TEXT COLLATE FOLD,
    customer_title_id INTEGER,
    customer_file_by TEXT COLLATE FOLD,
    customer_notes TEXT COLLATE FOLD,
    customer_email TEXT COLLATE FOLD,
    customer_dob TEXT COLLATE FOLD,
    customer_gst TEXT COLLATE FOLD,
    customer_pst TEXT COLLATE FOLD,
    discount_type_id INTEGER,
    customer_discount_amt TEXT COLLATE FOLD,
    customer_processing_charge TEXT COLLATE FOLD,
    customer_territory TEXT COLLATE FOLD
);
CREATE INDEX customer_file_by_index ON customer (customer_file_by);
CREATE INDEX customer_lastname_index ON customer (customer_lastname);

CREATE TABLE address (
    address_id INTEGER PRIMARY KEY,
    customer_id INTEGER,
    address_type_id INTEGER,
    address_street TEXT COLLATE FOLD,
    address_city TEXT COLLATE FOLD,
    prov_state_id INTEGER,
    address_postal_zip TEXT COLLATE FOLD,
    address_mailing_address TEXT COLLATE FOLD,
    country_id INTEGER
);
CREATE INDEX address_customer_index ON address (customer_id, address_type_id);

CREATE TABLE telephone_no (
    phone_id INTEGER PRIMARY KEY,
    customer_id INTEGER,
    phone_type_id INTEGER,
    phone_area_code TEXT COLLATE FOLD,
    phone_number TEXT COLLATE FOLD,
    phone_extension TEXT COLLATE FOLD
);
CREATE INDEX telephone_customer_index ON telephone_no (customer_id, phone_type_id);

CREATE TABLE phone_type (
    phone_type_id INTEGER PRIMARY KEY,
    phone_type_desc TEXT COLLATE FOLD
);
)sql";

constexpr char CreateOrderTables[] = R"sql(
CREATE TABLE orders (
    order_no INTEGER PRIMARY KEY,
    location_id INTEGER,
    campaign_id TEXT COLLATE FOLD,
    customer_id INTEGER,
    order_tax_compound TEXT COLLATE FOLD,
    order_tax1 TEXT COLLATE FOLD,
    order_tax2 TEXT COLLATE FOLD,
    order_processing_charge TEXT COLLATE FOLD,
    order_date TEXT COLLATE FOLD,
    order_invoice_message TEXT COLLATE FOLD,
    order_desc TEXT COLLATE FOLD,
    order_tax1_enabled TEXT COLLATE FOLD,
    order_tax2_enabled TEXT COLLATE FOLD,
    order_delivery_date TEXT COLLATE FOLD
);
CREATE INDEX orders_customer_index ON orders (customer_id);
CREATE INDEX orders_campaign_index ON orders (campaign_id);

CREATE TABLE order_item (
    product_key INTEGER NOT NULL,
    order_no INTEGER NOT NULL,
    discount_type_id INTEGER,
    item_discount_amt TEXT COLLATE FOLD,
    tax1_rate TEXT COLLATE FOLD,
    tax2_rate TEXT COLLATE FOLD,
    item_quantity INTEGER,
    item_price TEXT COLLATE FOLD,
    item_credit_flag TEXT COLLATE FOLD,
    item_inventory_flag TEXT COLLATE FOLD,
    item_page TEXT COLLATE FOLD,
    item_tax_compound TEXT COLLATE FOLD,
    UNIQUE (order_no, product_key)
);
CREATE INDEX order_item_product_index ON order_item (product_key);

CREATE TABLE product (
    product_key INTEGER PRIMARY KEY,
    product_id INTEGER,
    campaign_id TEXT COLLATE FOLD,
    language_id INTEGER,
    product_price TEXT COLLATE FOLD,
    product_catalog_page TEXT COLLATE FOLD,
    product_gst TEXT COLLATE FOLD,
    product_pst TEXT COLLATE FOLD,
    product_catalog_source TEXT COLLATE FOLD,
    product_colour_french TEXT COLLATE FOLD,
    product_size_french TEXT COLLATE FOLD,
    product_desc_french TEXT COLLATE FOLD,
    product_catalog_source_french TEXT COLLATE FOLD,
    product_colour TEXT COLLATE FOLD,
    product_size TEXT COLLATE FOLD,
    product_desc TEXT COLLATE FOLD,
    product_page_french TEXT COLLATE FOLD,
    product_qty TEXT COLLATE FOLD
);
CREATE INDEX product_number_index ON product (product_id, campaign_id);
CREATE INDEX product_campaign_index ON product (campaign_id);
)sql";

// The lines' amounts beside their order, for the sums over a campaign's lines (the dashboard's
// figures): read from this index alone, without a visit to each line's row. Partial, so that only
// a query that names its condition takes it, and every other lookup of an order's lines keeps
// the narrower unique index it reads with.
constexpr char LineAmountsIndex[] = "order_item_amounts_index";
constexpr char CreateLineAmountsIndex[] = R"sql(
CREATE INDEX order_item_amounts_index ON order_item (order_no, product_key, item_price, item_credit_flag,
    item_quantity, discount_type_id, item_discount_amt, item_inventory_flag) WHERE order_no <> 0;
)sql";

constexpr char CreateCodeTables[] = R"sql(
CREATE TABLE location (
    location_id INTEGER PRIMARY KEY,
    location_name TEXT COLLATE FOLD
);

CREATE TABLE campaign (
    campaign_id TEXT COLLATE FOLD PRIMARY KEY
);

CREATE TABLE province (
    prov_state_id INTEGER PRIMARY KEY,
    prov_state_desc TEXT COLLATE FOLD,
    prov_state_desc_french TEXT COLLATE FOLD
);

CREATE TABLE country (
    country_id INTEGER PRIMARY KEY,
    country_desc TEXT COLLATE FOLD,
    country_desc_french TEXT COLLATE FOLD
);

CREATE TABLE calendar (
    calDate TEXT COLLATE FOLD,
    calTime TEXT COLLATE FOLD,
    activity TEXT COLLATE FOLD,
    customer TEXT COLLATE FOLD,
    customerid INTEGER
);
CREATE INDEX calendar_date_index ON calendar (calDate);
)sql";

constexpr char CreateSystemInformation[] = R"sql(
CREATE TABLE system_information (
    campaign_id TEXT COLLATE FOLD,
    location_id INTEGER,
    version TEXT COLLATE FOLD,
    processing_charge TEXT COLLATE FOLD,
    tax1_amount TEXT COLLATE FOLD,
    tax1_name TEXT COLLATE FOLD,
    tax1_enabled TEXT COLLATE FOLD,
    tax2_amount TEXT COLLATE FOLD,
    tax2_name TEXT COLLATE FOLD,
    tax2_enabled TEXT COLLATE FOLD,
    message TEXT COLLATE FOLD,
    rep_name TEXT COLLATE FOLD,
    rep_phone_number TEXT COLLATE FOLD,
    rep_street TEXT COLLATE FOLD,
    rep_prov_state INTEGER,
    rep_country TEXT COLLATE FOLD,
    rep_postal_zip TEXT COLLATE FOLD,
    rep_city TEXT COLLATE FOLD,
    language TEXT COLLATE FOLD,
    GST_number TEXT COLLATE FOLD,
    PST_number TEXT COLLATE FOLD,
    rep_name_flag TEXT COLLATE FOLD,
    rep_phone_flag TEXT COLLATE FOLD,
    tax2_compound TEXT COLLATE FOLD,
    backup_date TEXT COLLATE FOLD,
    rep_email TEXT COLLATE FOLD,
    tax_ref_no TEXT COLLATE FOLD,
    campaignEndDate TEXT COLLATE FOLD,
    campaignCustomersServed INTEGER,
    campaignAvgOrder TEXT COLLATE FOLD
);
)sql";

// The order search reads a campaign's orders from this index alone, in number order, without
// visiting the orders' rows; the customer is then looked up by number.
constexpr char CreateOrdersSearchIndex[] =
    "CREATE INDEX orders_search_index ON orders (campaign_id, order_no, customer_id, order_date)";

// The work table of the reports: bare (numeric) columns INTEGER, quoted ones TEXT.
constexpr char CreateInvoice[] = R"sql(
CREATE TABLE invoice (
    item_quantity INTEGER,
    item_discount_amt TEXT COLLATE FOLD,
    discount_type_id INTEGER,
    tax1_rate TEXT COLLATE FOLD,
    tax2_rate TEXT COLLATE FOLD,
    order_no INTEGER,
    product_id TEXT COLLATE FOLD,
    campaign_id TEXT COLLATE FOLD,
    product_desc TEXT COLLATE FOLD,
    product_desc_french TEXT COLLATE FOLD,
    product_catalog_page TEXT COLLATE FOLD,
    product_size TEXT COLLATE FOLD,
    product_size_french TEXT COLLATE FOLD,
    product_colour TEXT COLLATE FOLD,
    product_colour_french TEXT COLLATE FOLD,
    product_price TEXT COLLATE FOLD,
    order_processing_charge TEXT COLLATE FOLD,
    order_tax1 TEXT COLLATE FOLD,
    order_tax2 TEXT COLLATE FOLD,
    product_page_french TEXT COLLATE FOLD,
    product_catalog_source TEXT COLLATE FOLD,
    product_source_french TEXT COLLATE FOLD,
    customer_id INTEGER,
    customer_file_by TEXT COLLATE FOLD,
    address_street TEXT COLLATE FOLD,
    address_city TEXT COLLATE FOLD,
    address_postal_zip TEXT COLLATE FOLD,
    address_prov_state TEXT COLLATE FOLD,
    customer_phone TEXT COLLATE FOLD,
    Territory TEXT COLLATE FOLD,
    InvCustomerLang TEXT COLLATE FOLD,
    InvCampaign TEXT COLLATE FOLD,
    InvOrderDate TEXT COLLATE FOLD,
    InvMessage TEXT COLLATE FOLD,
    repEmail TEXT COLLATE FOLD,
    OrderTax1Enabled TEXT COLLATE FOLD,
    OrderTax2Enabled TEXT COLLATE FOLD,
    OrderTaxCompound TEXT COLLATE FOLD
);
)sql";

// PRAGMA takes no bound value: the number is one of the program's own constants.
void markVersion(db::Connection &connection, int version)
{
    connection.executeScript("PRAGMA user_version = " + std::to_string(version));
}

BuildInterruption &buildInterruption()
{
    static BuildInterruption interruption;
    return interruption;
}

void interruptAt(BuildStep step, const QString &buildingPath)
{
    if (buildInterruption())
        buildInterruption()(step, buildingPath);
}

// Makes the rename itself durable: without it a power cut could bring back the folder without
// the new name.
void syncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

const QStringList &tableNames()
{
    static const QStringList names = {
        QStringLiteral("customer"), QStringLiteral("address"), QStringLiteral("telephone_no"),
        QStringLiteral("phone_type"), QStringLiteral("orders"), QStringLiteral("order_item"),
        QStringLiteral("product"), QStringLiteral("location"), QStringLiteral("campaign"),
        QStringLiteral("province"), QStringLiteral("country"), QStringLiteral("calendar"),
        QStringLiteral("system_information"), QStringLiteral("invoice"),
    };
    return names;
}

void createTables(db::Connection &connection)
{
    for (const char *script : {CreateCustomerTables, CreateOrderTables, CreateOrdersSearchIndex, CreateLineAmountsIndex,
                               CreateCodeTables, CreateSystemInformation, CreateInvoice})
        connection.executeScript(script);
}

void setBuildInterruption(BuildInterruption interruption)
{
    buildInterruption() = std::move(interruption);
}

void createDatabase(const QString &path, const QByteArray &key)
{
    if (QFileInfo::exists(path))
        throw db::DbError(CantOpen,
                          QStringLiteral("The database file \"%1\" already exists; it is never replaced.").arg(path));
    // Built under a temporary name beside its place (0600, made exclusively), renamed into place
    // only once whole: a start killed part-way leaves no half-made database under the real name.
    QTemporaryFile building(path + QStringLiteral(".new-XXXXXX"));
    if (!building.open())
        throw db::DbError(CantOpen, QStringLiteral("The database file \"%1\" could not be created: %2")
                                               .arg(path, building.errorString()));
    building.close();
    const QString buildingPath = building.fileName();
    interruptAt(BuildStep::FileMade, buildingPath);
    {
        db::Connection connection(buildingPath, key);  // an empty file is a new database
        db::Transaction tx(connection);
        createTables(connection);
        interruptAt(BuildStep::TablesWritten, buildingPath);
        writeSeed(connection);
        markVersion(connection, CurrentVersion);  // made as the start-up steps leave a database
        tx.commit();
    }
    interruptAt(BuildStep::Committed, buildingPath);
    // rename() in QFile never replaces an existing file.
    building.setAutoRemove(false);
    if (!QFile::rename(buildingPath, path)) {
        QFile::remove(buildingPath);
        throw db::DbError(CantOpen,
                          QStringLiteral("The new database could not be put in place as \"%1\".").arg(path));
    }
    syncFolder(QFileInfo(path).absolutePath());
}

} // namespace Schema

namespace Schema {

namespace {

constexpr char SelectLinesToMark[] =
    "SELECT order_item.rowid AS line, order_item.tax1_rate, order_item.tax2_rate, orders.order_tax_compound, "
    "orders.order_tax1, "
    "orders.order_tax2 FROM order_item LEFT JOIN orders ON orders.order_no = order_item.order_no";
constexpr char MarkLine[] = "UPDATE order_item SET item_tax_compound = ? WHERE rowid = ?";
constexpr char SelectCustomerCharges[] = "SELECT customer_id, customer_processing_charge FROM customer";
constexpr char SetCustomerCharge[] = "UPDATE customer SET customer_processing_charge = ? WHERE customer_id = ?";
// The version whose start-up step empties the customers' zero charges.
constexpr int ZeroChargesEmptied = 1;
static_assert(ZeroChargesEmptied <= CurrentVersion, "a new database is made past every start-up step");

/// Whether a line stored before lines carried their mark compounds its second rate on its first,
/// as the item screen used to tell: only on an order that compounds, and not when the line holds
/// the order's second rate as typed (a line entered before the order compounded, kept so). A line
/// whose first rate is 0 bills the same either way: it is marked as its order compounds, so that a
/// first rate given to it later compounds its second one as the order's lines do.
bool compoundedBefore(const db::ResultSet &line)
{
    if (line.text(QStringLiteral("order_tax_compound")).trimmed().compare(u"y", Qt::CaseInsensitive) != 0)
        return false;
    if (const std::optional<double> lineTax1 = StoredCell::amount(line.text(QStringLiteral("tax1_rate")));
        lineTax1 && *lineTax1 == 0)
        return true;
    const std::optional<double> orderTax1 = StoredCell::numberAsDouble(line.text(QStringLiteral("order_tax1")));
    const std::optional<double> orderTax2 = StoredCell::numberAsDouble(line.text(QStringLiteral("order_tax2")));
    if (!orderTax1 || !orderTax2)
        return true;
    const double typed = *orderTax2 / (1 + *orderTax1 / 100);
    const std::optional<double> lineTax2 = StoredCell::amount(line.text(QStringLiteral("tax2_rate")));
    if (!lineTax2)
        return true;
    return std::abs(*lineTax2 - typed) > 1e-9 * std::max(1.0, std::abs(*lineTax2));
}

/// Whether a stored amount is a zero written out: "0", "0.00", " 0 ", or "0,00" as French input
/// could leave it. An empty text is no amount at all.
bool readsAsZero(const QString &stored)
{
    const std::optional<double> value = StoredCell::numberAsDouble(stored);
    return value && *value == 0;
}

int markedVersion(db::Connection &connection)
{
    return connection.query("PRAGMA user_version").value(QStringLiteral("user_version")).toInt();
}

bool hasColumn(db::Connection &connection, const char *table, const QString &column)
{
    for (db::ResultSet rs = connection.query(std::string("PRAGMA table_info(") + table + ")"); !rs.eof();
         rs.moveNext()) {
        if (rs.text(QStringLiteral("name")).compare(column, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool hasIndex(db::Connection &connection, const char *name)
{
    const char *sql = "SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = ?";
    return !connection.query(sql, {QString::fromLatin1(name)}).eof();
}

/// Adds the index `name` made by `script` to a database made before it, in one transaction;
/// false when the database has it already.
bool addIndex(db::Connection &connection, const char *name, const char *script)
{
    if (hasIndex(connection, name))
        return false;
    db::Transaction tx(connection);
    connection.executeScript(script);
    tx.commit();
    return true;
}

} // namespace

bool addSearchIndex(db::Connection &connection)
{
    return addIndex(connection, "orders_search_index", CreateOrdersSearchIndex);
}

bool addLineAmountsIndex(db::Connection &connection)
{
    return addIndex(connection, LineAmountsIndex, CreateLineAmountsIndex);
}

bool addCompoundMarks(db::Connection &connection)
{
    const bool lines = !hasColumn(connection, "order_item", QStringLiteral("item_tax_compound"));
    const bool workTable = !hasColumn(connection, "invoice", QStringLiteral("OrderTaxCompound"));
    if (!lines && !workTable)
        return false;
    db::Transaction tx(connection);
    if (lines) {
        connection.executeScript("ALTER TABLE order_item ADD COLUMN item_tax_compound TEXT COLLATE FOLD");
        for (db::ResultSet rs = connection.query(SelectLinesToMark); !rs.eof(); rs.moveNext()) {
            connection.execute(MarkLine, {compoundedBefore(rs) ? QStringLiteral("y") : QStringLiteral("n"),
                                          rs.value(QStringLiteral("line")).toLongLong()});
        }
    }
    // The work table holds only the last report: the next build fills the column.
    if (workTable)
        connection.executeScript("ALTER TABLE invoice ADD COLUMN OrderTaxCompound TEXT COLLATE FOLD");
    tx.commit();
    return true;
}

bool emptyZeroCustomerCharges(db::Connection &connection)
{
    if (markedVersion(connection) >= ZeroChargesEmptied)
        return false;
    db::Transaction tx(connection);
    QList<qint64> zeros;
    for (db::ResultSet rs = connection.query(SelectCustomerCharges); !rs.eof(); rs.moveNext()) {
        if (readsAsZero(rs.text(QStringLiteral("customer_processing_charge"))))
            zeros.append(rs.value(QStringLiteral("customer_id")).toLongLong());
    }
    for (const qint64 customer : zeros)
        connection.execute(SetCustomerCharge, {QStringLiteral(""), customer});
    markVersion(connection, ZeroChargesEmptied);
    tx.commit();
    return true;
}

} // namespace Schema
