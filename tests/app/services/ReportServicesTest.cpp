// The report services: each hands its record to one builder of the invoice work table.

#include <gtest/gtest.h>

#include <functional>

#include "ServiceFixture.h"
#include "app/data/ReportObject.h"
#include "app/services/BusinessServicesLayer.h"

namespace {

using namespace ServiceFixture;

// Seeds customer 2 with a phone and a mailing address, product 10 with number 42, and order 5 with
// one line of two units; the invoice message is stored with a CR LF between its two lines.
class ReportServices : public ServiceDatabaseTest {
protected:
    ReportServices()
    {
        addCustomer({.id = 2, .fileBy = QStringLiteral("O'Neil, Ann"), .last = QStringLiteral("O'Neil")});
        addPhone(1, 2, 0, QStringLiteral("555-0002"));
        exec("INSERT INTO address (customer_id, address_type_id, address_street, prov_state_id, "
             "address_mailing_address, country_id) VALUES (2, 0, '1 Main St', 8, 'y', 0)");
        addProduct({.key = 10, .number = 42, .description = QStringLiteral("Soap")});
        addOrder({.number = 5, .customer = 2});
        exec("UPDATE orders SET order_invoice_message = ? WHERE order_no = 5", {QStringLiteral("Line one\r\nLine two")});
        addLine({.order = 5, .product = 10, .quantity = 2});
    }
};

TEST_F(ReportServices, invoiceMessageComesBackOnOneLineWhileTheRowsKeepIt)
{
    ReportObject invoice;
    invoice.Order_NO = QStringLiteral("5");
    ASSERT_EQ(BusinessServicesLayer().busInvoiceReport(invoice, QString()), AccessStatus::Done);
    // The header gets the message with the CR LF turned into a single space, while the invoice
    // work table keeps the CR LF.
    EXPECT_EQ(invoice.Order_Message, QStringLiteral("Line one Line two"));
    EXPECT_EQ(text("SELECT InvMessage AS t FROM invoice"), QStringLiteral("Line one\r\nLine two"));

    // "maintain" adds the order to the rows already there.
    ASSERT_EQ(BusinessServicesLayer().busInvoiceReport(invoice, QStringLiteral("maintain")), AccessStatus::Done);
    // Two rows: the first call's row stays and the maintain call adds the order again.
    EXPECT_EQ(rows("SELECT * FROM invoice"), 2);
}

TEST_F(ReportServices, eachServiceFillsTheWorkTableThroughItsBuilder)
{
    struct Case {
        const char *name;
        // Each call builds its own BusinessServicesLayer and sets the ReportObject fields its
        // service reads before calling it.
        std::function<AccessStatus(ReportObject &)> call;
        const char *filled;  // a column that the builder writes, not empty in the fixture
    };
    const Case cases[] = {
        {"purchase order",
         [](ReportObject &r) {
             r.Campaign_ID = QStringLiteral("2005-01");
             return BusinessServicesLayer().busPOReport(r);
         },
         "product_catalog_source"},
        {"customer history",
         [](ReportObject &r) {
             r.Customer_File_By = QStringLiteral("O'Neil, Ann");
             return BusinessServicesLayer().busCustomerHistReport(r);
         },
         "customer_phone"},
        {"product history",
         [](ReportObject &r) { return BusinessServicesLayer().busProductHistReport(r, QStringLiteral("42")); },
         "InvCampaign"},
        {"customer list", [](ReportObject &r) { return BusinessServicesLayer().busCustomerListReport(r); },
         "customer_phone"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the table first makes the row counts below belong to this builder alone.
        exec("DELETE FROM invoice");
        ReportObject header;
        ASSERT_EQ(c.call(header), AccessStatus::Done);
        EXPECT_EQ(rows("SELECT * FROM invoice"), 1);
        // The named column must be non-empty in that one row, showing the builder filled it from
        // the fixture's data.
        EXPECT_EQ(rows(QStringLiteral("SELECT * FROM invoice WHERE %1 <> ''").arg(QLatin1String(c.filled)).toStdString()),
                  1);
    }
    EXPECT_EQ(errorBoxes(), 0);
}

} // namespace
