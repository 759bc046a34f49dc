// The delivery-tracking build of the invoice work table; a purchase-order build tried again.

#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "OrderTestBase.h"
#include "app/data/DataAccessLayer.h"
#include "app/data/DatabaseFunctions.h"
#include "app/data/ReportObject.h"
#include "platform/db/Connection.h"

namespace {

using namespace OrderFixture;

const QString TrackCampaign = QStringLiteral("2005-07");

constexpr char InsertTrackLine[] =
    "INSERT INTO order_item (product_key, order_no, discount_type_id, item_discount_amt, tax1_rate, tax2_rate, "
    "item_quantity, item_price, item_credit_flag, item_inventory_flag, item_page) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 'n', 'typed page')";

struct TrackLine {
    qint64 order;
    qint64 product;
    QVariant price;
    QVariant credit = QStringLiteral("n");
    qint64 quantity = 1;
    QString discount = QStringLiteral("1.5");
    QString tax1 = QStringLiteral("5");
};

void addTrackLine(const TrackLine &l)
{
    exec(InsertTrackLine, {l.product, l.order, 0, l.discount, l.tax1, QStringLiteral("7.5"), l.quantity, l.price, l.credit});
}

// One invoice row's column as text, found by order and product number.
QString cell(const char *column, qint64 order, const QString &product)
{
    return text(QStringLiteral("SELECT %1 AS t FROM invoice WHERE order_no = ? AND product_id = ?")
                    .arg(QLatin1String(column))
                    .toStdString(),
                {order, product});
}

class TrackReport : public OrderDatabaseTest {
protected:
    void SetUp() override
    {
        OrderDatabaseTest::SetUp();
        exec("UPDATE system_information SET rep_name = 'Rep', rep_city = 'Laval', rep_prov_state = 10, "
             "rep_email = 'rep@example.org', rep_phone_number = '555-0100'");
        // Customer 2: telephones of kinds 2 and 0, no mailing address. Customer 3: a mailing address.
        exec("UPDATE customer SET customer_territory = 'North' WHERE customer_id = 2");
        exec("INSERT INTO telephone_no (customer_id, phone_type_id, phone_area_code, phone_number) "
             "VALUES (2, 2, ' 514', '555-0002 '), (2, 0, '450 ', ' 555-0000'), (3, 1, '819', '555-0003')");
        exec("INSERT INTO address (customer_id, address_type_id, address_street, address_city, address_postal_zip, "
             "address_mailing_address) VALUES (3, 0, '1 rue Principale', 'Hull', 'J8X 1A1', 'y'), "
             "(3, 1, '9 Office Rd', 'Ottawa', 'K1A 0A1', 'n')");
        addProduct({.key = 10, .number = 7, .campaign = TrackCampaign, .description = QStringLiteral("L'Oréal cream")});
        addProduct({.key = 11, .number = 1234567, .campaign = TrackCampaign, .description = QStringLiteral("Soap")});
        addOrder({.number = 5, .customer = 2, .campaign = TrackCampaign, .tax1 = QStringLiteral(" ")});
        addOrder({.number = 6, .customer = 3, .campaign = TrackCampaign});
        addOrder({.number = 7, .customer = 3, .campaign = QStringLiteral("2005-08")});
        exec("UPDATE orders SET order_tax1_enabled = 'n' WHERE order_no = 6");
        addTrackLine({.order = 5, .product = 10, .price = QStringLiteral("12.50"), .credit = QStringLiteral(" y ")});
        addTrackLine({.order = 5, .product = 11, .price = QVariant(), .tax1 = QStringLiteral("")});
        addTrackLine({.order = 6, .product = 10, .price = QStringLiteral("12.50"), .credit = QVariant(), .quantity = 3});
        addTrackLine({.order = 7, .product = 11, .price = QStringLiteral("4")});
    }

    ReportObject build(const QString &campaign = TrackCampaign)
    {
        ReportObject header;
        header.Create();
        header.Campaign_ID = u' ' + campaign + u' ';
        EXPECT_EQ(DataAccessLayer().dbLoadTrackReport(header), AccessStatus::Done);
        return header;
    }
};

TEST_F(TrackReport, writesOneRowPerLineOfTheCampaignWithItsCustomer)
{
    exec("INSERT INTO invoice (order_no) VALUES (99)");  // left by an earlier report
    const ReportObject header = build();

    EXPECT_EQ(number("SELECT count(*) AS n FROM invoice"), 3);
    EXPECT_EQ(texts("SELECT DISTINCT campaign_id AS t FROM invoice"), TrackCampaign);
    EXPECT_EQ(cell("product_id", 6, QStringLiteral("000007")), QStringLiteral("000007"));
    EXPECT_EQ(cell("product_desc", 6, QStringLiteral("000007")), QStringLiteral("L'Oréal cream"));
    EXPECT_EQ(cell("product_catalog_page", 6, QStringLiteral("000007")), QStringLiteral("12"));  // the product's page
    EXPECT_EQ(cell("product_id", 5, QStringLiteral("234567")), QStringLiteral("234567"));
    EXPECT_EQ(cell("customer_id", 5, QStringLiteral("000007")), QStringLiteral("2"));
    EXPECT_EQ(cell("customer_file_by", 6, QStringLiteral("000007")), QStringLiteral("Côté, Luc"));
    EXPECT_EQ(cell("Territory", 5, QStringLiteral("000007")), QStringLiteral("North"));
    // The telephone of kind 0 comes first; its parts are trimmed.
    EXPECT_EQ(cell("customer_phone", 5, QStringLiteral("000007")), QStringLiteral("(450) 555-0000"));
    EXPECT_EQ(cell("address_street", 5, QStringLiteral("000007")), QString());
    EXPECT_EQ(cell("address_street", 6, QStringLiteral("000007")), QStringLiteral("1 rue Principale"));
    EXPECT_EQ(cell("address_postal_zip", 6, QStringLiteral("000007")), QStringLiteral("J8X 1A1"));
    EXPECT_EQ(cell("order_processing_charge", 6, QStringLiteral("000007")), QStringLiteral("2.50"));
    EXPECT_EQ(number("SELECT count(*) AS n FROM invoice WHERE address_prov_state IS NULL AND InvMessage IS NULL"), 3);
    // The table is emptied without overwriting its pages, and the connection deletes securely again.
    const db::ResultSet secureDelete = DatabaseLease().connection().query("PRAGMA secure_delete");
    EXPECT_EQ(secureDelete.value(QStringLiteral("secure_delete")).toLongLong(), 1);

    EXPECT_EQ(header.Rep_Name, QStringLiteral("Rep"));
    EXPECT_EQ(header.Rep_City, QStringLiteral("Laval"));
    EXPECT_EQ(header.Rep_Province, QStringLiteral("Quebec"));
    EXPECT_EQ(header.Rep_Telephone, QStringLiteral("555-0100"));
    EXPECT_EQ(header.repEmail, QStringLiteral("rep@example.org"));
}

// Many orders, numbered among another campaign's: the campaign's go in by number, each with its
// lines in the order they were entered, and no other order's line with them.
TEST_F(TrackReport, writesTheLinesOfManyOrdersByNumberEachInTheOrderEntered)
{
    exec("DELETE FROM order_item");
    QStringList expected;
    for (qint64 number = 400; number > 100; --number) {  // entered last to first
        const bool ours = number % 2 == 0;
        addOrder({.number = number, .customer = 3, .campaign = ours ? TrackCampaign : QStringLiteral("2005-08")});
        addTrackLine({.order = number, .product = 11, .price = QStringLiteral("4")});
        addTrackLine({.order = number, .product = 10, .price = QStringLiteral("4")});
    }
    for (qint64 number = 102; number <= 400; number += 2)
        expected << QStringLiteral("%1:234567").arg(number) << QStringLiteral("%1:000007").arg(number);
    build();
    EXPECT_EQ(texts("SELECT order_no || ':' || product_id AS t FROM invoice WHERE product_id IS NOT NULL ORDER BY rowid").toStdString(),
              expected.join(u' ').toStdString());
}

TEST_F(TrackReport, aCustomerWithTwoMailingAddressesShowsTheOneEnteredFirst)
{
    // The second one is of a kind that comes first by kind: the one entered first is still shown.
    exec("UPDATE address SET address_type_id = 5 WHERE customer_id = 3 AND address_mailing_address = 'y'");
    exec("INSERT INTO address (customer_id, address_type_id, address_street, address_city, address_postal_zip, "
         "address_mailing_address) VALUES (3, 0, '2 Later Ave', 'Gatineau', 'J8Y 2B2', 'Y')");
    build();
    EXPECT_EQ(cell("address_street", 6, QStringLiteral("000007")), QStringLiteral("1 rue Principale"));
    EXPECT_EQ(cell("address_city", 6, QStringLiteral("000007")), QStringLiteral("Hull"));
}

TEST_F(TrackReport, writesAmountsInTheWorkingLanguageAndRatesWithAPoint)
{
    struct Case {
        const char *language;
        const char *creditPrice;   // 12.50 on a credit line
        const char *regularPrice;  // 12.50 on a line without a credit flag
        const char *discount;
    };
    const Case cases[] = {
        {"english", "-12.5", "12.50", "1.5"},
        {"french", "-12,5", "12,50", "1,5"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.language);
        setLanguage(QString::fromLatin1(c.language));
        build();
        EXPECT_EQ(cell("product_price", 5, QStringLiteral("000007")), QLatin1String(c.creditPrice));
        EXPECT_EQ(cell("product_price", 6, QStringLiteral("000007")), QLatin1String(c.regularPrice));
        EXPECT_EQ(cell("product_price", 5, QStringLiteral("234567")), QStringLiteral("0"));  // Null price
        EXPECT_EQ(cell("item_discount_amt", 6, QStringLiteral("000007")), QLatin1String(c.discount));
        EXPECT_EQ(cell("tax2_rate", 6, QStringLiteral("000007")), QStringLiteral("7.5"));
        EXPECT_EQ(cell("tax1_rate", 5, QStringLiteral("234567")), QStringLiteral("0"));   // blank line rate
        EXPECT_EQ(cell("order_tax1", 5, QStringLiteral("000007")), QStringLiteral("0"));  // blank order rate
        EXPECT_EQ(cell("order_tax2", 5, QStringLiteral("000007")), QStringLiteral("7.5"));
        EXPECT_EQ(cell("item_quantity", 6, QStringLiteral("000007")), QStringLiteral("3"));
    }
}

// Cells stored otherwise than as plain text take the same forms: a quantity in text, a price or a
// product number stored as a number, texts with other decimal symbols, a product without a
// number, a blob where text belongs, a customer without telephone, address or name.
TEST_F(TrackReport, writesCellsStoredOtherwiseInTheirForms)
{
    addProduct({.key = 12, .number = 0, .campaign = TrackCampaign});
    exec("UPDATE product SET product_id = NULL, product_desc = x'4869', product_size = 'a,b' WHERE product_key = 12");
    exec("INSERT INTO product (product_key, product_id, campaign_id) VALUES (13, 'AB12', ?), (14, 12.5, ?)",
         {TrackCampaign, TrackCampaign});
    exec("INSERT INTO customer (customer_id, language_id, customer_file_by) VALUES (4, 0, NULL)");
    exec("INSERT INTO telephone_no (customer_id, phone_type_id) VALUES (4, 0)");
    addOrder({.number = 8, .customer = 4, .campaign = TrackCampaign, .tax1 = QStringLiteral("5.0"), .tax2 = QString()});
    exec("UPDATE orders SET order_processing_charge = '2,75' WHERE order_no = 8");
    exec("INSERT INTO order_item (product_key, order_no, discount_type_id, item_discount_amt, tax1_rate, tax2_rate, "
         "item_quantity, item_price, item_credit_flag) VALUES (12, 8, '1', '1,5', ' ', NULL, '2.5', '1,5', 'Y'), "
         "(13, 8, 2, '2.000,5', '7,5', 'x', ' 4', 3.25, 'y'), (14, 8, 1.0, 2.5, 5, 7.5, 2.0, 4, x'79')");
    build();
    struct Case {
        const char *column;
        const char *product;
        const char *stored;  // typeof, then the value
    };
    const Case cases[] = {
        {"item_quantity", "000000", "integer 2"},  // whole units
        {"item_quantity", "00AB12", "integer 4"},
        {"item_quantity", "0012.5", "integer 2"},
        {"discount_type_id", "000000", "integer 1"},
        {"item_discount_amt", "000000", "text 1.5"},
        {"item_discount_amt", "00AB12", "text -2000.5"},  // the program's own form, a credit's per item
        {"item_discount_amt", "0012.5", "text 2.5"},
        {"tax1_rate", "000000", "text 0"},
        {"tax2_rate", "000000", "text 0"},
        {"tax1_rate", "00AB12", "text 7.5"},
        {"tax2_rate", "00AB12", "text x"},
        {"product_price", "000000", "text 1.5"},    // "Y" is no credit
        {"product_price", "00AB12", "text -3.25"},  // a credit line priced as a number
        {"product_price", "0012.5", "text -4"},     // a credit flag stored as a blob
        {"product_desc", "000000", "text Hi"},
        {"product_size", "000000", "text a,b"},
        {"product_desc", "00AB12", "text "},
        {"order_processing_charge", "000000", "text 2,75"},
        {"order_tax1", "000000", "text 5.0"},
        {"order_tax2", "000000", "text 0"},
        {"customer_id", "000000", "integer 4"},
        {"customer_file_by", "000000", "text "},
        {"customer_phone", "000000", "text () "},
        {"address_street", "000000", "text "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.column) + " of " + c.product);
        EXPECT_EQ(text(QStringLiteral("SELECT typeof(%1) || ' ' || %1 AS t FROM invoice WHERE order_no = 8 AND product_id = ?")
                           .arg(QLatin1String(c.column))
                           .toStdString(),
                       {QString::fromLatin1(c.product)}),
                  QString::fromUtf8(c.stored));
    }
}

// A quantity or discount kind that is no number (an older database's, a restore's) stops no build:
// it is read as the order screen reads it (no units, no discount) and the log names its line.
TEST_F(TrackReport, aQuantityOrDiscountKindThatIsNoNumberIsReadAsTheScreenReadsIt)
{
    exec("UPDATE order_item SET item_quantity = 'two', discount_type_id = 'x' WHERE order_no = 6");
    ReportObject header;
    header.Campaign_ID = TrackCampaign;
    EXPECT_EQ(DataAccessLayer().dbLoadTrackReport(header), AccessStatus::Done);
    EXPECT_EQ(errorBoxes(), 0);
    EXPECT_EQ(texts("SELECT typeof(item_quantity) || ' ' || item_quantity || '/' || typeof(discount_type_id) AS t "
                    "FROM invoice WHERE order_no = 6"),
              QStringLiteral("integer 0/null"));
}

// Answers Retry to the first error box, once `fix` has mended what caused it.
class RetryAfterFix : public basic::ScriptedUiService {
public:
    explicit RetryAfterFix(std::function<void()> fix) : m_fix(std::move(fix)) {}

protected:
    basic::ErrorBoxAnswer showErrorBox(const basic::ErrorBoxRequest &request) override
    {
        ScriptedUiService::showErrorBox(request);
        if (!m_fix)
            return basic::ErrorBoxAnswer::Cancel;
        std::exchange(m_fix, nullptr)();
        return basic::ErrorBoxAnswer::Retry;
    }

private:
    std::function<void()> m_fix;
};

// A build that failed part-way and is tried again writes each line once: the rows written before
// the failure are not left beside the new ones.
TEST_F(TrackReport, aRetriedBuildWritesEachLineOnce)
{
    for (qint64 number = 100; number < 200; ++number) {
        addOrder({.number = number, .customer = 3, .campaign = TrackCampaign});
        addTrackLine({.order = number, .product = 10, .price = QStringLiteral("4")});
    }
    exec("UPDATE orders SET customer_id = 'three' WHERE order_no = 180");
    RetryAfterFix retry([] { exec("UPDATE orders SET customer_id = 3 WHERE order_no = 180"); });
    const basic::ScopedUiService scope(retry);
    build();
    EXPECT_EQ(retry.count(basic::ScriptedUiService::Kind::ErrorBox), 1);
    EXPECT_EQ(number("SELECT count(*) AS n FROM invoice"), 103);
    EXPECT_EQ(number("SELECT count(*) AS n FROM (SELECT DISTINCT order_no, product_id FROM invoice)"), 103);
}

// The purchase order writes its lines by runs of orders: a build that failed in a later run and
// is tried again leaves none of the earlier runs' rows beside the new ones.
TEST_F(TrackReport, aRetriedPurchaseOrderBuildWritesEachLineOnce)
{
    for (qint64 number = 100; number < 200; ++number) {
        addOrder({.number = number, .customer = 3, .campaign = TrackCampaign});
        addTrackLine({.order = number, .product = 10, .price = QStringLiteral("4")});
    }
    // The disk fills up as order 180's line is written.
    exec("CREATE TEMP TRIGGER disk_full BEFORE INSERT ON invoice WHEN new.order_no = 180 "
         "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END");
    RetryAfterFix retry([] { exec("DROP TRIGGER temp.disk_full"); });
    const basic::ScopedUiService scope(retry);
    ReportObject header;
    header.Campaign_ID = TrackCampaign;
    EXPECT_EQ(DataAccessLayer().dbLoadPOReport(header), AccessStatus::Done);
    EXPECT_EQ(retry.count(basic::ScriptedUiService::Kind::ErrorBox), 1);
    // Order 5's credit line of 12.50 is not ordered; its line without a price and order 6's are.
    EXPECT_EQ(number("SELECT count(*) AS n FROM invoice"), 102);
    EXPECT_EQ(number("SELECT count(*) AS n FROM (SELECT DISTINCT order_no, product_id FROM invoice)"), 102);
}

TEST_F(TrackReport, everyRowCarriesItsOwnOrdersTaxFlags)
{
    // Order 5 has both taxes on, order 6 only the second; order 6 is read last, and an order
    // without flags gets empty ones. The header's flags stay the caller's.
    exec("UPDATE orders SET order_tax2_enabled = NULL WHERE order_no = 5");
    ReportObject header;
    header.Campaign_ID = TrackCampaign;
    header.OrderTax1Enabled = QStringLiteral("keep");
    EXPECT_EQ(DataAccessLayer().dbLoadTrackReport(header), AccessStatus::Done);
    EXPECT_EQ(header.OrderTax1Enabled, QStringLiteral("keep"));
    EXPECT_EQ(header.OrderTax2Enabled, QString());
    EXPECT_EQ(texts("SELECT DISTINCT order_no || ':' || OrderTax1Enabled || '/' || OrderTax2Enabled AS t "
                    "FROM invoice ORDER BY order_no"),
              QStringLiteral("5:Y/ 6:n/Y"));
    EXPECT_EQ(number("SELECT count(*) AS n FROM invoice WHERE OrderTax2Enabled IS NULL"), 0);
}

TEST_F(TrackReport, aCampaignWithoutLinesEmptiesTheTableAndKeepsTheCallersFlags)
{
    build();
    ReportObject header;
    header.Campaign_ID = QStringLiteral("2006-01");
    header.OrderTax1Enabled = QStringLiteral("keep");
    EXPECT_EQ(DataAccessLayer().dbLoadTrackReport(header), AccessStatus::Done);
    EXPECT_EQ(number("SELECT count(*) AS n FROM invoice"), 0);
    EXPECT_EQ(header.OrderTax1Enabled, QStringLiteral("keep"));
    EXPECT_EQ(header.Rep_Name, QStringLiteral("Rep"));
    EXPECT_EQ(errorBoxes(), 0);
}

TEST_F(TrackReport, withoutTheSettingsRowTheTableKeepsTheEarlierReport)
{
    build();
    exec("UPDATE system_information SET rep_prov_state = 999");  // a province that does not exist
    ReportObject header;
    header.Campaign_ID = QStringLiteral("2006-01");
    EXPECT_EQ(DataAccessLayer().dbLoadTrackReport(header), AccessStatus::Cancelled);
    EXPECT_EQ(number("SELECT count(*) AS n FROM invoice"), 3);
    EXPECT_EQ(lastBoxLocation(), QStringLiteral("prjAccess.DataAccessLayer.dbLoadTrackReport"));
}

} // namespace
