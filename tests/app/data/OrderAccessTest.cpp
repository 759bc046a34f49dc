/*
 * Exercises the order methods of DataAccessLayer: saving new and existing orders, loading them
 * under another language, deleting with lines, and the two order searches. Each test acts through
 * dal and then checks the stored rows directly with OrderFixture's number, text and linesOf
 * queries. Most tests end by counting the error boxes raised. The amounts show the contract: they
 * are stored in canonical form with a decimal point and read back in the working language's form.
 */
#include "app/data/DataAccessLayer.h"

#include "OrderTestBase.h"
#include "app/data/OrderObject.h"

using namespace OrderFixture;

namespace {

// newOrder gives a filled order that Id "New" marks as not yet stored. load reads one order back
// by id.
class OrderAccess : public OrderDatabaseTest {
protected:
    OrderObject newOrder()
    {
        OrderObject o;
        o.Id = QStringLiteral("New");
        o.Customer_ID = QStringLiteral("2");
        o.Location = QStringLiteral("10");
        o.Campaign = QStringLiteral("2005-07");
        o.theDate = QStringLiteral("05/03/2005");
        o.Description = QStringLiteral("L'Heureux order");
        o.InvoiceMessage = QStringLiteral("Merci");
        o.Tax1 = QStringLiteral("5.00");
        o.Tax2 = QStringLiteral("7.50");
        // Padded with spaces and a thousands comma, so saving must trim and normalise it; it is
        // stored as "1234.5".
        o.ProcessingCharge = QStringLiteral(" 1,234.50 ");
        o.Tax_Compound = QStringLiteral("y");
        o.Tax1Enabled = QStringLiteral("Y");
        o.Tax2Enabled = QStringLiteral("N");
        return o;
    }

    OrderObject load(const QString &id)
    {
        OrderObject o;
        o.Id = id;
        // A load that isn't Done is reported, but whatever the order holds is still returned.
        EXPECT_EQ(DataAccessLayer().dbLoadOrder(o), AccessStatus::Done);
        return o;
    }

    DataAccessLayer dal;
};

} // namespace

TEST_F(OrderAccess, newOrderRoundTripsWithMaxPlusOneAndLocalisedAmounts)
{
    OrderObject o = newOrder();
    ASSERT_EQ(dal.dbSaveOrder(o), AccessStatus::Done);
    EXPECT_EQ(o.Id, QStringLiteral("1"));  // only the reserved order 0 exists
    EXPECT_EQ(text("SELECT order_processing_charge AS t FROM orders WHERE order_no = 1"), QStringLiteral("1234.5"));

    // From here amounts read back with a decimal comma and without trailing zeros: 7.50 reads
    // "7,5" and 1234.50 reads "1234,5".
    setLanguage(QStringLiteral("french"));
    const OrderObject french = load(o.Id);
    EXPECT_EQ(french.Customer_ID, QStringLiteral("2"));
    EXPECT_EQ(french.Location, QStringLiteral("10"));
    EXPECT_EQ(french.Campaign, QStringLiteral("2005-07"));
    EXPECT_EQ(french.theDate, QStringLiteral("05/03/2005"));
    EXPECT_EQ(french.Description, QStringLiteral("L'Heureux order"));  // stored as typed
    EXPECT_EQ(french.InvoiceMessage, QStringLiteral("Merci"));
    EXPECT_EQ(french.Tax2, QStringLiteral("7,5"));
    EXPECT_EQ(french.ProcessingCharge, QStringLiteral("1234,5"));
    EXPECT_EQ(french.Tax_Compound, QStringLiteral("y"));
    EXPECT_EQ(french.Tax1Enabled, QStringLiteral("Y"));
    // Filed-by and language come from customer 2, not from the order row.
    EXPECT_EQ(french.Customer_Filed_By, QStringLiteral("Roy, Ann"));
    EXPECT_EQ(french.Customer_Language, QStringLiteral("0"));

    OrderObject second = newOrder();
    // "NEW" marks a new order as "New" does, and the number is the maximum plus one, 2.
    second.Id = QStringLiteral("NEW");
    ASSERT_EQ(dal.dbSaveOrder(second), AccessStatus::Done);
    EXPECT_EQ(second.Id, QStringLiteral("2"));

    // Saving the loaded French order writes Tax1 "6,25" as 6.25 and the untouched Tax2 "7,5" as
    // 7.5.
    OrderObject update = french;  // French amounts go back in canonical form
    update.Tax1 = QStringLiteral("6,25");
    ASSERT_EQ(dal.dbSaveOrder(update), AccessStatus::Done);
    EXPECT_EQ(text("SELECT order_tax1 AS t FROM orders WHERE order_no = 1"), QStringLiteral("6.25"));
    EXPECT_EQ(text("SELECT order_tax2 AS t FROM orders WHERE order_no = 1"), QStringLiteral("7.5"));
    EXPECT_EQ(errorBoxes(), 0);
}

TEST_F(OrderAccess, customerZeroBecomesTheSmallestCustomer)
{
    OrderObject o = newOrder();
    // A padded zero customer is replaced, in the stored row and in the order's field, by the
    // smallest existing customer id, 1.
    o.Customer_ID = QStringLiteral(" 0 ");
    ASSERT_EQ(dal.dbSaveOrder(o), AccessStatus::Done);
    EXPECT_EQ(o.Customer_ID, QStringLiteral("1"));
    EXPECT_EQ(number("SELECT customer_id AS n FROM orders WHERE order_no = ?", {o.Id.toLongLong()}), 1);
}

TEST_F(OrderAccess, failedInsertKeepsNewAndWritesNothing)
{
    OrderObject o = newOrder();
    o.Location = QStringLiteral("ten");  // Jet refused it; SQLite would have stored the text
    EXPECT_EQ(dal.dbSaveOrder(o), AccessStatus::Cancelled);
    EXPECT_EQ(o.Id, QStringLiteral("New"));  // no number for a row that was never stored
    // One row still means only order 0.
    EXPECT_EQ(number("SELECT count(*) AS n FROM orders"), 1);
    ASSERT_EQ(errorBoxes(), 1);
    // The single box carries error number 13 and names the method that failed.
    EXPECT_EQ(ui.calls()[0].errorBox.number, 13);
    EXPECT_EQ(lastBoxLocation(), QStringLiteral("prjAccess.DataAccessLayer.dbSaveOrder"));
}

TEST_F(OrderAccess, loadKeepsFieldsOfNullColumnsAndOfMissingLocation)
{
    addOrder({.number = 7, .customer = 3, .campaign = QStringLiteral("2005-07"), .location = 999});
    // Nulls in the row show which fields a load leaves alone.
    exec("UPDATE orders SET order_tax1_enabled = NULL, order_tax1 = NULL WHERE order_no = 7");
    OrderObject o;
    o.Id = QStringLiteral(" 7");
    o.Tax1 = QStringLiteral("as before");
    ASSERT_EQ(dal.dbLoadOrder(o), AccessStatus::Done);
    EXPECT_EQ(o.Location, QStringLiteral("999"));  // no location row, still found
    // A Null amount leaves the field as it was. A Null enabled flag reads "N", while Tax2Enabled,
    // inserted as 'Y', reads "Y".
    EXPECT_EQ(o.Tax1, QStringLiteral("as before"));
    EXPECT_EQ(o.Tax1Enabled, QStringLiteral("N"));
    EXPECT_EQ(o.Tax2Enabled, QStringLiteral("Y"));
    EXPECT_EQ(o.Customer_Language, QStringLiteral("1"));

    OrderObject missing;
    missing.Id = QStringLiteral("4711");
    missing.Campaign = QStringLiteral("kept");
    // An order that doesn't exist still returns Done, leaves every field as given and raises no
    // box.
    ASSERT_EQ(dal.dbLoadOrder(missing), AccessStatus::Done);
    EXPECT_EQ(missing.Campaign, QStringLiteral("kept"));
    EXPECT_EQ(errorBoxes(), 0);
}

TEST_F(OrderAccess, deleteRemovesTheOrderWithItsLinesOnly)
{
    addProduct({.key = 50, .number = 1234, .campaign = QStringLiteral("2005-07")});
    addOrder({.number = 7, .customer = 2, .campaign = QStringLiteral("2005-07")});
    addOrder({.number = 8, .customer = 2, .campaign = QStringLiteral("2005-07")});
    addLine({.order = 7, .product = 50});
    addLine({.order = 8, .product = 50});
    addLine({.order = 9, .product = 50});  // lines whose header is already gone
    ASSERT_EQ(dal.dbDeleteOrder(QStringLiteral("7")), AccessStatus::Done);
    // The id is trimmed. An order with no header row still has its lines removed.
    ASSERT_EQ(dal.dbDeleteOrder(QStringLiteral(" 9")), AccessStatus::Done);
    EXPECT_EQ(number("SELECT count(*) AS n FROM orders WHERE order_no = 7"), 0);
    EXPECT_EQ(linesOf(7), QString());
    EXPECT_EQ(linesOf(9), QString());
    // Order 8 keeps its line, shown as product key x quantity.
    EXPECT_EQ(linesOf(8), QStringLiteral("50x1"));
}

TEST_F(OrderAccess, searchesGiveTypedRowsInOrderAndCheckNeverPicksOrderZero)
{
    // With only order 0 present there are no rows, since the search excludes order 0.
    EXPECT_TRUE(dal.dbFindOrder(ordersOfCustomer(2)).value.empty());
    // Moving order 0 onto customer 2 and the campaign makes it match, so the results below show it
    // is still left out.
    exec("UPDATE orders SET customer_id = 2, campaign_id = '2005-07' WHERE order_no = 0");
    // Orders are inserted out of order, so results must come back sorted as 3, 12, 40. Order 41
    // belongs to customer 3 and is left out.
    for (qint64 n : {12, 3, 40})
        addOrder({.number = n, .customer = 2, .campaign = QStringLiteral("2005-07")});
    addOrder({.number = 41, .customer = 3, .campaign = QStringLiteral("2005-07")});
    exec("UPDATE orders SET order_date = NULL WHERE order_no = 40");

    const AccessResult<OrderList> found = dal.dbFindOrder(ordersOfCustomer(2));
    ASSERT_TRUE(found.ok());
    ASSERT_EQ(found.value.size(), 3u);
    EXPECT_EQ(found.value[0].orderNo, QStringLiteral(" 3"));  // sign-padded
    EXPECT_EQ(found.value[0].campaign, basic::Variant(QStringLiteral("2005-07")));
    EXPECT_EQ(found.value[0].fileBy, basic::Variant(QStringLiteral("Roy, Ann")));
    EXPECT_EQ(found.value[0].orderDate, basic::Variant(QStringLiteral("05/03/2005")));
    // Index 2 is order 40, whose date was set to Null.
    EXPECT_TRUE(found.value[2].orderDate.isNull());  // Null stays Null

    // Campaign and customer are trimmed before matching.
    const AccessResult<OrderList> check = dal.dbOrder_Check(QStringLiteral(" 2005-07 "), QStringLiteral(" 2"));
    ASSERT_EQ(check.value.size(), 3u);
    EXPECT_EQ(check.value[0].orderNo, QStringLiteral(" 3"));
    EXPECT_EQ(check.value[1].orderNo, QStringLiteral(" 12"));
    EXPECT_EQ(check.value[2].orderNo, QStringLiteral(" 40"));
    EXPECT_TRUE(dal.dbOrder_Check(QStringLiteral("2005-08"), QStringLiteral("2")).value.empty());
    EXPECT_EQ(errorBoxes(), 0);
}
