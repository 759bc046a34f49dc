// The invoice, purchase-order, history and customer-list builds of the invoice work table.

#include <gtest/gtest.h>

#include "OrderTestBase.h"
#include "app/common/StoredCell.h"
#include "app/data/DataAccessLayer.h"
#include "app/data/DatabaseFunctions.h"
#include "app/data/InvoiceWorkTable.h"
#include "app/data/ReportObject.h"
#include "platform/basic/Dates.h"
#include "platform/db/Statement.h"
#include "tests/support/StoredShapes.h"

#include <functional>
#include <string>
#include <string_view>

namespace {

using namespace OrderFixture;

// The fixture's products and orders are split between two campaigns, so a build that filters by
// campaign (the purchase order) can be told apart from one that lists every campaign (the
// histories).
const QString Campaign = QStringLiteral("2005-07");
const QString LaterCampaign = QStringLiteral("2005-08");
// The apostrophe in this name checks that quoting survives both the lookups by name and the text
// written into the work table.
const QString Heureux = QStringLiteral("L'Heureux, Marc");

// The discount kind (3), the line rates ('5' and '7.5', stored as text) and the inventory flag are
// fixed. addReportLine fills the seven placeholders in this order: product, order, discount,
// quantity, price, credit, page.
constexpr char InsertLine[] =
    "INSERT INTO order_item (product_key, order_no, discount_type_id, item_discount_amt, tax1_rate, tax2_rate, "
    "item_quantity, item_price, item_credit_flag, item_inventory_flag, item_page) "
    "VALUES (?, ?, 3, ?, '5', '7.5', ?, ?, ?, 'n', ?)";

// The defaults give an ordinary line of one unit at "3.25". The price is a QVariant so that a test
// can bind a null price. The page "p'12" carries an apostrophe, so quoting is checked on every
// line.
struct Line {
    qint64 order;
    qint64 product;
    qint64 quantity = 1;
    QVariant price = QStringLiteral("3.25");
    QString credit = QStringLiteral("n");
    QString discount = QStringLiteral("1.5");
    QString page = QStringLiteral("p'12");
};

void addReportLine(const Line &l)
{
    // The values are bound in the order the placeholders appear in InsertLine, not in the order of
    // Line's fields.
    exec(InsertLine, {l.product, l.order, l.discount, l.quantity, l.price, l.credit, l.page});
}

// One invoice row's column as text, found by order and quantity (unique in the fixture).
QString cell(const char *column, qint64 order, qint64 quantity)
{
    // The column name is spliced into the SQL text, so callers pass only fixed column names. The
    // order and quantity are bound. In the fixture the pairs 5/2, 5/3, 6/4 and 7/5 each match one
    // row.
    return text(QStringLiteral("SELECT %1 AS t FROM invoice WHERE order_no = ? AND item_quantity = ?")
                    .arg(QLatin1String(column))
                    .toStdString(),
                {order, quantity});
}

qint64 rowCount()
{
    // This counts every row, so a row left by an earlier report is counted too.
    return number("SELECT count(*) AS n FROM invoice");
}

// Customer 4, French and with an apostrophe in the name, has a mailing address and a telephone;
// customer 2, English, has neither. Order 5 (customer 4) holds a credit line of product 42 and a
// regular line of product 7; order 6 (customer 2) one line of product 7; order 7 (customer 4, a
// later campaign) one line of the later campaign's product 42.
class ReportBuilders : public OrderDatabaseTest {
protected:
    void SetUp() override
    {
        // The base SetUp runs first because every statement below writes into its tables.
        OrderDatabaseTest::SetUp();
        // Province 10 is what the headers show as "Quebec". The failure cases break this row by
        // setting the province to 999.
        exec("UPDATE system_information SET rep_name = 'Rep', rep_city = 'Laval', rep_prov_state = 10, "
             "rep_email = 'rep@example.org', message = 'Merci', GST_number = 'G1'");
        addCustomer(4, Heureux, 1);
        // The padded territory is expected trimmed ("North") in the customer list. The invoice
        // leaves Territory null.
        exec("UPDATE customer SET customer_territory = ' North ' WHERE customer_id = 4");
        // The doubled quote is an SQL literal apostrophe. This is the only address in the fixture,
        // and it is marked as the mailing address.
        exec("INSERT INTO address (customer_id, address_type_id, address_street, address_city, prov_state_id, "
             "address_postal_zip, address_mailing_address, country_id) "
             "VALUES (4, 0, '1 rue d''Youville', 'Québec', 10, 'G1R 1A1', 'y', 1)");
        // The kind-1 telephone is entered first, yet the invoice expects "(514) 555-0004 12". So
        // the kind-0 telephone is picked, and its padded area code is trimmed.
        exec("INSERT INTO telephone_no (customer_id, phone_type_id, phone_area_code, phone_number, phone_extension) "
             "VALUES (4, 1, '418', '555-0001', ''), (4, 0, ' 514 ', '555-0004', '12')");
        // Product number 42 exists in both campaigns (keys 10 and 12), so the product history must
        // list both. Number 7 exists only in Campaign.
        addProduct({.key = 10, .number = 42, .campaign = Campaign, .description = QStringLiteral("L'Oréal cream")});
        addProduct({.key = 11, .number = 7, .campaign = Campaign, .description = QStringLiteral("Soap")});
        addProduct({.key = 12, .number = 42, .campaign = LaterCampaign, .description = QStringLiteral("Cream")});
        // Order 5's message keeps its CRLF intact in InvMessage. Its blank tax1 rate is written as
        // "0" in order_tax1.
        addOrder({.number = 5, .customer = 4, .campaign = Campaign, .message = QStringLiteral("Line one\r\nLine two"),
                  .tax1 = QStringLiteral(" ")});
        addOrder({.number = 6, .customer = 2, .campaign = Campaign});
        addOrder({.number = 7, .customer = 4, .campaign = LaterCampaign});
        // The padded " y " still counts as a credit. The invoice writes this line's price as
        // "-12.5", and the customer history negates its quantity to -2.
        addReportLine({.order = 5, .product = 10, .quantity = 2, .price = QStringLiteral("12.50"),
                       .credit = QStringLiteral(" y "), .discount = QStringLiteral("5")});
        addReportLine({.order = 5, .product = 11, .quantity = 3});
        // A null price and a blank page give "0" on the invoice, "0.00" on the purchase order and
        // the history, and the page "NA" on the purchase order.
        addReportLine({.order = 6, .product = 11, .quantity = 4, .price = QVariant(), .page = QStringLiteral(" ")});
        addReportLine({.order = 7, .product = 12, .quantity = 5});
    }

    // The order number is given with a leading space, so each build must trim it. The header is
    // returned even when the status differs from the one expected.
    ReportObject invoice(qint64 order, AccessStatus expected = AccessStatus::Done)
    {
        ReportObject header;
        header.Order_NO = QStringLiteral(" %1").arg(order);
        EXPECT_EQ(DataAccessLayer().dbLoadInvoiceReport(header, QString()), expected);
        return header;
    }
};

TEST_F(ReportBuilders, invoiceWritesTheOrdersLinesWithItsHeader)
{
    // With the date clock pinned to 2006-01-31, Order_Delivery_Date can be checked as
    // "01/31/2006". The clock is handed an empty function right after the build.
    basic::setDateClock([] { return QDate(2006, 1, 31); });
    // With two rows expected afterwards, order 99 proves the table is emptied before the new rows
    // are written.
    exec("INSERT INTO invoice (order_no) VALUES (99)");  // left by an earlier report
    const ReportObject header = invoice(5);
    basic::setDateClock({});

    EXPECT_EQ(rowCount(), 2);
    // Product numbers are zero-padded to six characters: 42 becomes "000042".
    EXPECT_EQ(cell("product_id", 5, 2), QStringLiteral("000042"));
    EXPECT_EQ(cell("product_desc", 5, 2), QStringLiteral("L'Oréal cream"));
    EXPECT_EQ(cell("product_catalog_page", 5, 3), QStringLiteral("p'12"));  // the page typed on the line
    EXPECT_EQ(cell("product_page_french", 5, 3), QStringLiteral("p'12"));
    // The discount was stored as "5" and comes back as " 5", not as it was stored.
    EXPECT_EQ(cell("item_discount_amt", 5, 2), QStringLiteral(" 5"));       // number text
    EXPECT_EQ(cell("tax1_rate", 5, 2), QStringLiteral("5"));
    EXPECT_EQ(cell("order_tax1", 5, 2), QStringLiteral("0"));               // blank order rate
    EXPECT_EQ(cell("customer_file_by", 5, 3), Heureux);
    EXPECT_EQ(cell("address_street", 5, 3), QStringLiteral("1 rue d'Youville"));
    EXPECT_EQ(cell("address_prov_state", 5, 3), QStringLiteral("Québec"));  // a French customer
    EXPECT_EQ(cell("customer_phone", 5, 3), QStringLiteral("(514) 555-0004 12"));  // kind 0 first
    // The language is written with a leading space, as " 1".
    EXPECT_EQ(cell("InvCustomerLang", 5, 3), QStringLiteral(" 1"));
    EXPECT_EQ(cell("InvOrderDate", 5, 3), QStringLiteral("03/05/2005"));
    EXPECT_EQ(cell("InvMessage", 5, 3), QStringLiteral("Line one\r\nLine two"));
    EXPECT_EQ(cell("repEmail", 5, 3), QStringLiteral("rep@example.org"));
    // The invoice build leaves Territory and customer_id null on its rows, unlike the
    // delivery-tracking build.
    EXPECT_EQ(number("SELECT count(*) AS n FROM invoice WHERE Territory IS NULL AND customer_id IS NULL"), 2);

    EXPECT_EQ(header.Customer_ID, QStringLiteral("4"));
    EXPECT_EQ(header.Customer_File_By, Heureux);
    // The country comes back in French, the language of customer 4.
    EXPECT_EQ(header.Customer_Country, QStringLiteral("États-Unis"));
    EXPECT_EQ(header.Customer_Postal_Code, QStringLiteral("G1R 1A1"));
    EXPECT_EQ(header.Campaign_ID, Campaign);
    EXPECT_EQ(header.Order_Delivery_Date, QStringLiteral("01/31/2006"));
    // The tax-1 flag reads "Y" even though the order's tax-1 rate is blank, so the flag and the
    // rate are kept apart.
    EXPECT_EQ(header.OrderTax1Enabled, QStringLiteral("Y"));
    EXPECT_EQ(header.Rep_Name, QStringLiteral("Rep"));
    EXPECT_EQ(header.Rep_Province, QStringLiteral("Quebec"));
    EXPECT_EQ(header.Common_message, QStringLiteral("Merci"));
    EXPECT_EQ(header.strGST_Number, QStringLiteral("G1"));
}

TEST_F(ReportBuilders, invoiceAmountsFollowTheWorkingLanguageAndRatesKeepAPoint)
{
    struct Case {
        const char *language;
        const char *creditPrice;  // 12.50 on a credit line
        const char *price;        // 3.25 on a regular line
        const char *charge;       // the order's 2.50
    };
    // Amounts follow the working language's decimal symbol. A credit price is negated and loses
    // its trailing zero (12.50 gives -12.5), while a regular price and the charge keep both
    // decimals.
    const Case cases[] = {
        {"english", "-12.5", "3.25", "2.50"},
        {"french", "-12,5", "3,25", "2,50"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.language);
        setLanguage(QString::fromLatin1(c.language));
        invoice(5);
        EXPECT_EQ(cell("product_price", 5, 2), QLatin1String(c.creditPrice));
        EXPECT_EQ(cell("product_price", 5, 3), QLatin1String(c.price));
        EXPECT_EQ(cell("order_processing_charge", 5, 3), QLatin1String(c.charge));
        // Rates keep their point even in French, on the line and on the order alike.
        EXPECT_EQ(cell("tax2_rate", 5, 3), QStringLiteral("7.5"));
        EXPECT_EQ(cell("order_tax2", 5, 3), QStringLiteral("7.5"));
    }
}

TEST_F(ReportBuilders, invoiceOfACustomerWithoutAddressOrTelephone)
{
    // Customer 2 has no address and no telephone. The empty telephone parts still form "()  ", and
    // the header's language is " 0".
    const ReportObject header = invoice(6);
    EXPECT_EQ(rowCount(), 1);
    EXPECT_EQ(header.Customer_Phone, QStringLiteral("()  "));
    EXPECT_EQ(header.Customer_Street, QString());
    EXPECT_EQ(header.Customer_Language, QStringLiteral(" 0"));
    EXPECT_EQ(cell("product_price", 6, 4), QStringLiteral("0"));  // Null price
    EXPECT_EQ(cell("customer_phone", 6, 4), QStringLiteral("()  "));
}

TEST_F(ReportBuilders, aFailedBuildLeavesTheEarlierReport)
{
    // breakIt damages the data before the build, and undo restores it after the checks, so the
    // next case starts from the fixture. location is where the error box must say the failure
    // happened.
    struct Case {
        const char *name;
        const char *breakIt;  // undone after the case
        const char *undo;
        std::function<AccessStatus()> build;
        const char *location;
    };
    const Case cases[] = {
        {"an order that does not exist", nullptr, nullptr,
         [] {
             ReportObject h;
             h.Order_NO = QStringLiteral("999");
             return DataAccessLayer().dbLoadInvoiceReport(h, QString());
         },
         "prjAccess.DataAccessLayer.dbLoadInvoiceReport"},
        {"an order whose customer is gone", "UPDATE customer SET customer_id = 20 WHERE customer_id = 2",
         "UPDATE customer SET customer_id = 2 WHERE customer_id = 20",
         [] {
             ReportObject h;
             h.Order_NO = QStringLiteral("6");
             return DataAccessLayer().dbLoadInvoiceReport(h, QString());
         },
         "prjAccess.DataAccessLayer.dbLoadInvoiceReport"},
        {"purchase order without the representative's province", "UPDATE system_information SET rep_prov_state = 999",
         "UPDATE system_information SET rep_prov_state = 10",
         [] {
             ReportObject h;
             h.Campaign_ID = Campaign;
             return DataAccessLayer().dbLoadPOReport(h);
         },
         "prjAccess.DataAccessLayer.dbLoadPOReport"},
        {"history of a name no customer has", nullptr, nullptr,
         [] {
             ReportObject h;
             h.Customer_File_By = QStringLiteral("O'Nobody");
             return DataAccessLayer().dbCustomerHistReport(h);
         },
         "prjAccess.DataAccessLayer.dbCustomerHistReport"},
        {"history of a product number that is no number", nullptr, nullptr,
         [] { ReportObject h; return DataAccessLayer().dbProductHistReport(h, QStringLiteral("4'2")); },
         "prjAccess.DataAccessLayer.dbProductHistReport"},
        {"customer list without the representative's province", "UPDATE system_information SET rep_prov_state = 999",
         "UPDATE system_information SET rep_prov_state = 10",
         [] { ReportObject h; return DataAccessLayer().dbCustomerListReport(h); },
         "prjAccess.DataAccessLayer.dbCustomerListReport"},
    };
    // Each case first resets the table to a single 'earlier' row, so the check after a failed
    // build shows that the build neither emptied the table nor added rows to it.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM invoice");
        exec("INSERT INTO invoice (order_no, customer_file_by) VALUES (99, 'earlier')");
        if (c.breakIt)
            exec(c.breakIt);
        // Only EXPECTs are used inside the loop, so a failing check never skips the undo at its
        // end.
        EXPECT_EQ(c.build(), AccessStatus::Cancelled);
        EXPECT_EQ(texts("SELECT customer_file_by AS t FROM invoice"), QStringLiteral("earlier"));
        EXPECT_EQ(lastBoxLocation(), QLatin1String(c.location));
        if (c.undo)
            exec(c.undo);
    }
}

TEST_F(ReportBuilders, purchaseOrderLeavesOutCreditedLines)
{
    // Order 6 gets a credit line at price 0 and quantity 8. Unlike the 12.50 credit, this one must
    // be ordered.
    addReportLine({.order = 6, .product = 10, .quantity = 8, .price = QStringLiteral("0"), .credit = QStringLiteral("y")});
    ReportObject header;
    // The campaign is padded on both sides, so the purchase-order build must trim it before
    // matching.
    header.Campaign_ID = u' ' + Campaign + u' ';
    ASSERT_EQ(DataAccessLayer().dbLoadPOReport(header), AccessStatus::Done);

    // The credit line of 12.50 is left out; the one at no price is ordered like any other.
    EXPECT_EQ(texts("SELECT item_quantity AS t FROM invoice ORDER BY item_quantity"), QStringLiteral("3 4 8"));
    // A blank typed page is written as "NA" in both languages' page columns.
    EXPECT_EQ(cell("product_catalog_page", 6, 4), QStringLiteral("NA"));
    EXPECT_EQ(cell("product_page_french", 6, 4), QStringLiteral("NA"));
    EXPECT_EQ(cell("product_catalog_page", 5, 3), QStringLiteral("p'12"));
    EXPECT_EQ(cell("product_price", 6, 4), QStringLiteral("0.00"));  // Null price
    EXPECT_EQ(cell("product_catalog_source", 5, 3), QStringLiteral("Book"));
    EXPECT_EQ(cell("product_source_french", 5, 3), QStringLiteral("Livre"));
    EXPECT_EQ(cell("campaign_id", 6, 8), Campaign);
    EXPECT_EQ(cell("product_id", 6, 8), QStringLiteral("000042"));
    EXPECT_EQ(cell("order_processing_charge", 5, 3), QStringLiteral("2.50"));
    // The purchase order writes no customer name on its rows.
    EXPECT_EQ(number("SELECT count(*) AS n FROM invoice WHERE customer_file_by IS NULL"), 3);
    EXPECT_EQ(header.Rep_Name, QStringLiteral("Rep"));
    EXPECT_EQ(header.Rep_Province, QStringLiteral("Quebec"));
    // The header's language is set to the name of the working language.
    EXPECT_EQ(header.Customer_Language, QStringLiteral("english"));

    // The same header, already filled by the first build, is used again, now in French.
    setLanguage(QStringLiteral("french"));
    exec("UPDATE order_item SET tax2_rate = '7.5' WHERE order_no = 5");
    ASSERT_EQ(DataAccessLayer().dbLoadPOReport(header), AccessStatus::Done);
    EXPECT_EQ(cell("product_price", 5, 3), QStringLiteral("3,25"));
    // In French the purchase order writes the line's rate with a comma ("7,5"), unlike the
    // invoice, which keeps the point.
    EXPECT_EQ(cell("tax2_rate", 5, 3), QStringLiteral("7,5"));
    EXPECT_EQ(cell("order_tax2", 5, 3), QStringLiteral("7.5"));  // the order's rates as stored
}

TEST_F(ReportBuilders, purchaseOrderWritesCellsStoredOtherwiseInTheirForms)
{
    // A text product number ('AB12') and a real one (12.5) are padded like any other: "00AB12" and
    // "0012.5".
    exec("INSERT INTO product (product_key, product_id, campaign_id) VALUES (13, 'AB12', ?), (14, 12.5, ?)",
         {Campaign, Campaign});
    // Order 8's tax2 rate is null, and its charge is stored with a comma. The charge comes back as
    // "2,75" in both languages.
    addOrder({.number = 8, .customer = 2, .campaign = Campaign, .tax1 = QStringLiteral("5.0"), .tax2 = QString()});
    exec("UPDATE orders SET order_processing_charge = '2,75' WHERE order_no = 8");
    // The three lines store their cells in shapes that differ from the rest of the fixture: padded
    // text, comma decimals, real numbers, a blob credit flag x'6e', a 'Y' flag and nulls.
    exec("INSERT INTO order_item (product_key, order_no, discount_type_id, item_discount_amt, tax1_rate, tax2_rate, "
         "item_quantity, item_price, item_credit_flag, item_inventory_flag, item_page) VALUES "
         "(13, 8, '1', ' 2.50', ' ', '7,5', ' 4', '1,5', 'Y', 'n', ' p9 '), "
         "(14, 8, 2.0, 3, '7.5', NULL, 2.5, 4, x'6e', 'n', 12), "
         "(11, 8, 1, NULL, 'x', '5', 1, '0', 'y', 'n', NULL)");
    struct Case {
        const char *language;
        const char *column;
        const char *product;
        const char *stored;  // typeof, then the value
    };
    const Case cases[] = {
        {"english", "item_quantity", "00AB12", "integer 4"},
        {"english", "item_quantity", "0012.5", "integer 2"},  // whole units
        {"english", "discount_type_id", "00AB12", "integer 1"},
        {"english", "discount_type_id", "0012.5", "integer 2"},
        {"english", "item_discount_amt", "00AB12", "text  2.5"},
        {"english", "item_discount_amt", "0012.5", "text  3"},
        {"english", "item_discount_amt", "000007", "text "},
        {"english", "tax1_rate", "00AB12", "text 0"},
        {"english", "tax2_rate", "00AB12", "text 7.5"},
        {"english", "tax2_rate", "0012.5", "text 0"},
        {"english", "tax1_rate", "000007", "text x"},
        {"english", "product_price", "00AB12", "text 1.5"},  // "Y" is no credit
        {"english", "product_price", "0012.5", "text 4"},    // a flag stored as a blob
        {"english", "product_price", "000007", "text 0"},    // a credit at no price is ordered
        {"english", "product_catalog_page", "00AB12", "text p9"},
        {"english", "product_page_french", "0012.5", "text 12"},
        {"english", "product_catalog_page", "000007", "text NA"},
        {"english", "product_desc", "00AB12", "text "},
        {"english", "campaign_id", "0012.5", "text 2005-07"},
        {"english", "order_processing_charge", "00AB12", "text 2,75"},
        {"english", "order_tax1", "00AB12", "text 5.0"},
        {"english", "order_tax2", "00AB12", "text 0"},
        {"french", "tax2_rate", "00AB12", "text 7,5"},
        {"french", "tax1_rate", "0012.5", "text 7,5"},
        {"french", "product_price", "00AB12", "text 1,5"},
        {"french", "order_processing_charge", "00AB12", "text 2,75"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.language) + ": " + c.column + " of " + c.product);
        setLanguage(QString::fromLatin1(c.language));
        ReportObject header;
        header.Campaign_ID = Campaign;
        ASSERT_EQ(DataAccessLayer().dbLoadPOReport(header), AccessStatus::Done);
        // Putting typeof() first checks the storage class as well as the value, so an integer 4
        // and the text "4" are told apart.
        EXPECT_EQ(text(QStringLiteral("SELECT typeof(%1) || ' ' || %1 AS t FROM invoice WHERE order_no = 8 AND product_id = ?")
                           .arg(QLatin1String(c.column))
                           .toStdString(),
                       {QString::fromLatin1(c.product)}),
                  QString::fromUtf8(c.stored));
    }
}

// The builds that write many lines with one statement read a line's quantity, discount kind and
// discount amount there (invoice_line_number); the invoice reads them one line at a time
// (lineNumber), as the order screen does. Each cell gives the same in both, whatever short cut the
// statement takes for a cell already in the program's own form.
TEST_F(ReportBuilders, aLinesCellReadsInTheStatementAsOneLineAtATime)
{
    using InvoiceWorkTable::LineNumber;
    struct Case {
        QVariant stored;
        LineNumber cell;
    };
    // The cases cover values too large for a number, more decimals than are kept, signed zeros,
    // leading zeros, comma decimals, a blank, a null, an integer and a real, each read as one of
    // the three line cells.
    const Case cases[] = {
        {QStringLiteral("12345678901234567890"), LineNumber::DiscountAmount},  // more than a number holds
        {QStringLiteral("-12345678901234567890.5"), LineNumber::DiscountAmount},
        {QStringLiteral("0.1234567890123456789"), LineNumber::DiscountAmount},  // more decimals than kept
        {QStringLiteral("123456789012345678"), LineNumber::DiscountAmount},     // every digit kept
        {QStringLiteral("1.50"), LineNumber::DiscountAmount},
        {QStringLiteral("007.5"), LineNumber::DiscountAmount},
        {QStringLiteral("-0"), LineNumber::DiscountAmount},
        {QStringLiteral("-0.0"), LineNumber::DiscountAmount},
        {QStringLiteral("0.05"), LineNumber::DiscountAmount},
        {QStringLiteral("-2.5"), LineNumber::DiscountAmount},
        {QStringLiteral("1,5"), LineNumber::DiscountAmount},
        {QStringLiteral(" "), LineNumber::DiscountAmount},
        {QVariant(), LineNumber::DiscountAmount},
        {qint64(7), LineNumber::DiscountAmount},
        {2.5, LineNumber::DiscountAmount},
        {QStringLiteral("-0"), LineNumber::Quantity},
        {QStringLiteral("007"), LineNumber::Quantity},
        {QStringLiteral("123456789012345"), LineNumber::Quantity},
        {QStringLiteral("12345678901234567890"), LineNumber::Quantity},
        {QStringLiteral("40000"), LineNumber::DiscountType},
        {QStringLiteral("1.0"), LineNumber::DiscountType},
        {QStringLiteral("7x"), LineNumber::DiscountType},
    };
    // The rendering pairs each value with its type. Int and LongLong both read as "integer", so a
    // difference in width alone does not fail a case, while the text "7" and the integer 7 still
    // differ.
    const auto shown = [](const QVariant &value) {
        if (!value.isValid())
            return std::string("null");
        if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int)
            return "integer " + std::to_string(value.toLongLong());
        return std::string(value.metaType().name()) + ' ' + value.toString().toStdString();
    };
    DatabaseLease lease;
    // The function must be registered on this connection before a statement that calls
    // invoice_line_number can be prepared.
    InvoiceWorkTable::defineFunctions(lease.connection());
    // The statement is prepared once. The trailing 5 and 42 are the same extra arguments passed to
    // lineNumber below.
    db::Statement statement(lease.connection(), "SELECT invoice_line_number(?, ?, 5, 42)");
    for (const Case &c : cases) {
        SCOPED_TRACE(shown(c.stored) + " as cell " + std::to_string(int(c.cell)));
        // Reset before each rebind so that the statement can be stepped again.
        statement.reset();
        statement.bind(1, c.stored);
        statement.bind(2, qint64(c.cell));
        ASSERT_TRUE(statement.step());
        EXPECT_EQ(shown(statement.value(0)), shown(InvoiceWorkTable::lineNumber(c.stored, c.cell, 5, 42)));
    }
}

TEST_F(ReportBuilders, customerHistoryListsEveryOrderOfTheNamedCustomer)
{
    // The caller's campaign, date and message go unchanged into every row, as InvCampaign,
    // InvOrderDate and InvMessage. Language "0" gives English names.
    ReportObject header;
    header.Customer_File_By = Heureux;
    header.Customer_Language = QStringLiteral("0");
    header.Campaign_ID = QStringLiteral("caller's campaign");
    header.Order_Date = QStringLiteral("01/02/2006");
    header.Common_message = QStringLiteral("Note");
    ASSERT_EQ(DataAccessLayer().dbCustomerHistReport(header), AccessStatus::Done);

    EXPECT_EQ(header.Customer_ID, QStringLiteral("4"));
    EXPECT_EQ(header.Customer_Province, QStringLiteral("Quebec"));  // language "0": English names
    EXPECT_EQ(header.Customer_Phone, QStringLiteral("(514) 555-0004 12"));
    // The history lists both of customer 4's lines in order 5 and the line of order 7 from the
    // later campaign.
    EXPECT_EQ(rowCount(), 3);
    EXPECT_EQ(cell("product_price", 5, -2), QStringLiteral("12.50"));  // a credit line: quantity negated
    // The history shows the product's own page, not the page typed on the line.
    EXPECT_EQ(cell("product_catalog_page", 5, 3), QStringLiteral("12"));  // the product's page
    EXPECT_EQ(cell("product_page_french", 5, 3), QStringLiteral("12F"));
    EXPECT_EQ(cell("campaign_id", 7, 5), LaterCampaign);                  // the order's campaign
    EXPECT_EQ(cell("tax1_rate", 5, 3), QStringLiteral("5"));
    EXPECT_EQ(cell("order_tax1", 5, 3), QStringLiteral("0"));
    EXPECT_EQ(texts("SELECT DISTINCT InvCampaign || '|' || InvOrderDate || '|' || InvMessage || '|' || "
                    "customer_file_by AS t FROM invoice"),
              QStringLiteral("caller's campaign|01/02/2006|Note|L'Heureux, Marc"));

    // The header is reset so that nothing from the first run carries into the second.
    header = ReportObject();
    header.Customer_File_By = QStringLiteral("roy, ann");  // names compare without case
    ASSERT_EQ(DataAccessLayer().dbCustomerHistReport(header), AccessStatus::Done);
    // Without a telephone the history leaves the phone empty, where the invoice writes "()  ".
    EXPECT_EQ(header.Customer_Phone, QString());
    EXPECT_EQ(cell("product_price", 6, 4), QStringLiteral("0.00"));  // Null price
}

// A price, rate or charge stored in any shape goes into the customer history as every reader reads
// it, in the program's own form whatever the working language ("." decimal, no grouping), the
// blank rate as 0; one that is no number (or beyond what money holds) reads as none there too.
TEST_F(ReportBuilders, customerHistoryWritesNumbersAsEveryReaderReadsThem)
{
    // Each stored shape is tried in both languages, to show that the working language never
    // changes how the history writes numbers.
    for (const char *language : {"english", "french"}) {
        setLanguage(QString::fromLatin1(language));
        for (const StoredShape &shape : StoredShapes) {
            SCOPED_TRACE(std::string(shape.stored) + " in " + language);
            const QString stored = QString::fromUtf8(shape.stored);
            // The same shape goes into the line's price and rate and the order's charge and rate,
            // but only on the quantity-3 line.
            exec("UPDATE order_item SET item_price = ?, tax1_rate = ? WHERE order_no = 5 AND item_quantity = 3",
                 {stored, stored});
            exec("UPDATE orders SET order_processing_charge = ?, order_tax2 = ? WHERE order_no = 5",
                 {stored, stored});
            ReportObject header;
            header.Customer_File_By = Heureux;
            ASSERT_EQ(DataAccessLayer().dbCustomerHistReport(header), AccessStatus::Done);
            for (const char *column : {"product_price", "order_processing_charge", "tax1_rate", "order_tax2"}) {
                SCOPED_TRACE(column);
                const QString written = cell(column, 5, 3);
                // A column counts as a rate when its name contains "tax": tax1_rate and
                // order_tax2.
                const bool rate = std::string_view(column).find("tax") != std::string_view::npos;
                if (shape.number) {
                    EXPECT_EQ(StoredCell::number(written), StoredCell::number(QString::fromLatin1(shape.number)));
                    // A readable number must come out as a plain number with no comma, even in
                    // French.
                    EXPECT_TRUE(StoredCell::isPlainNumber(written.trimmed()) && !written.contains(u','))
                        << written.toStdString();
                } else if (rate && stored.trimmed().isEmpty()) {
                    EXPECT_EQ(written, QStringLiteral("0"));
                } else {
                    EXPECT_EQ(StoredCell::number(written), std::nullopt) << written.toStdString();
                }
            }
        }
    }
}

TEST_F(ReportBuilders, productHistoryListsTheNumberInEveryCampaign)
{
    ReportObject header;
    // The number " 42 " is trimmed, and both campaigns' products with that number are listed.
    ASSERT_EQ(DataAccessLayer().dbProductHistReport(header, QStringLiteral(" 42 ")), AccessStatus::Done);
    // The credit line shows as -2. Product 7's lines are not listed.
    EXPECT_EQ(texts("SELECT item_quantity || ':' || order_no || ':' || customer_file_by || ':' || InvCampaign AS t "
                    "FROM invoice ORDER BY order_no"),
              QStringLiteral("-2:5:L'Heureux, Marc:2005-07 5:7:L'Heureux, Marc:2005-08"));
    // Product history rows carry neither a product number nor a price.
    EXPECT_EQ(number("SELECT count(*) AS n FROM invoice WHERE product_id IS NULL AND product_price IS NULL"), 2);
    EXPECT_EQ(header.Customer_Language, QStringLiteral("english"));
    EXPECT_EQ(header.Rep_City, QStringLiteral("Laval"));
}

TEST_F(ReportBuilders, customerListGivesOneRowPerTelephoneInTheWorkingLanguage)
{
    struct Case {
        const char *language;
        const char *province;
        const char *phones;
    };
    // The telephone kind letter follows the working language, and the area code is written without
    // parentheses, unlike on the invoice.
    const Case cases[] = {
        {"english", "Quebec", "418 555-0001 (B)|514 555-0004 (H)"},
        {"french", "Québec", "418 555-0001 (T)|514 555-0004 (D)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.language);
        setLanguage(QString::fromLatin1(c.language));
        ReportObject header;
        ASSERT_EQ(DataAccessLayer().dbCustomerListReport(header), AccessStatus::Done);
        EXPECT_EQ(header.Customer_Language, QLatin1String(c.language));
        // Only customer 4 appears. Customer 2, who has neither address nor telephone, gives no
        // row.
        EXPECT_EQ(texts("SELECT DISTINCT customer_file_by || '|' || address_street || '|' || address_prov_state || '|' "
                        "|| InvMessage AS t FROM invoice"),
                  QStringLiteral("L'Heureux, Marc|1 rue d'Youville|") + QString::fromUtf8(c.province)
                      + QStringLiteral("|North"));
        // The telephones are sorted before they are joined, so the check does not depend on the
        // order in which the rows were written.
        EXPECT_EQ(texts("SELECT group_concat(customer_phone, '|') AS t FROM "
                        "(SELECT customer_phone FROM invoice ORDER BY customer_phone)"),
                  QLatin1String(c.phones));
    }
}

} // namespace
