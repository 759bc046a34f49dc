#include "app/data/DataAccessLayer.h"

#include "OrderTestBase.h"
#include "app/data/BackOrder.h"
#include "app/data/ProductObject.h"
#include "app/data/ReportObject.h"
#include "app/services/OrderAmounts.h"
#include "tests/support/StoredShapes.h"

using namespace OrderFixture;

namespace {

constexpr char Notice[] = "This order includes items that were previously on backorder.";

/// Order 100 of customer 2 in campaign 2005-07 holds product 50 twice; product 60 is in the same
/// campaign. The request moves the line of product 50 as the order item screen priced it.
class BackOrder : public OrderDatabaseTest {
protected:
    void SetUp() override
    {
        OrderDatabaseTest::SetUp();
        addProduct({.key = 50, .number = 1234, .campaign = QStringLiteral("2005-07")});
        addProduct({.key = 60, .number = 99, .campaign = QStringLiteral("2005-07")});
        addOrder({.number = 100, .customer = 2, .campaign = QStringLiteral("2005-07"),
                  .message = QStringLiteral("Old A")});
        addLine({.order = 100, .product = 50, .quantity = 2});
    }

    static BackOrderRequest request(qint64 product = 50, const QString &campaign = QStringLiteral("2005-07"))
    {
        BackOrderRequest r;
        r.line.Order_ID = QStringLiteral("100");
        r.line.Product_Key = QString::number(product);
        r.line.Qty = 2;
        r.line.Price = QStringLiteral("12.50");
        r.line.Discount_Type = QStringLiteral("1");
        r.line.Discount_Amt = QStringLiteral("10");
        r.line.Unit_Tax1 = QStringLiteral("7");
        r.line.Unit_Tax2 = QStringLiteral("8.56");
        r.line.Page = QStringLiteral("33");
        r.line.strCredit_flag = QStringLiteral("n");
        r.line.Unit_Tax_compound = QStringLiteral("y");
        r.openCampaign = campaign;
        r.openMessage = QStringLiteral("Old A Product# 001234 is on backorder.");
        r.newOrder.Customer_ID = QStringLiteral("2");
        r.newOrder.theDate = QStringLiteral("02/04/2005");
        r.newOrder.Location = QStringLiteral("11");
        r.newOrder.Tax1 = QStringLiteral("7");
        r.newOrder.Tax2 = QStringLiteral("8.56");
        r.newOrder.Tax_Compound = QStringLiteral("y");
        r.newOrder.Tax1Enabled = QStringLiteral("Y");
        r.newOrder.Tax2Enabled = QStringLiteral("N");
        r.newOrder.ProcessingCharge = QStringLiteral("9.99");  // a made order never charges
        r.newOrder.InvoiceMessage = QStringLiteral("Thank you.") + QLatin1String(Notice);
        r.receivingNotice = QLatin1String(Notice);
        return r;
    }

    static QString header(qint64 order)
    {
        return text("SELECT customer_id || '|' || campaign_id || '|' || order_date || '|' || location_id || '|' || "
                    "order_tax1 || '|' || order_tax2 || '|' || order_tax_compound || '|' || "
                    "order_processing_charge || '|' || order_desc || '|' || order_tax1_enabled || '|' || "
                    "order_tax2_enabled AS t FROM orders WHERE order_no = ?",
                    {order});
    }
    static QString message(qint64 order)
    {
        return text("SELECT order_invoice_message AS t FROM orders WHERE order_no = ?", {order});
    }
    /// Price, inventory flag, discount, rates and page of one line.
    static QString line(qint64 order, qint64 product = 50)
    {
        return text("SELECT item_price || '|' || item_inventory_flag || '|' || discount_type_id || '|' || "
                    "item_discount_amt || '|' || tax1_rate || '|' || tax2_rate || '|' || item_page || '|' || "
                    "item_credit_flag AS t FROM order_item WHERE order_no = ? AND product_key = ?",
                    {order, product});
    }
    /// Every row of both tables, to compare before and after a run that must write nothing.
    static QString snapshot()
    {
        return texts("SELECT order_no || ':' || ifnull(order_invoice_message, '') || ':' || campaign_id AS t "
                     "FROM orders ORDER BY order_no") +
               u'|' +
               texts("SELECT order_no || '/' || product_key || 'x' || item_quantity || '@' || item_price || "
                     "item_inventory_flag AS t FROM order_item ORDER BY order_no, product_key");
    }

    /// The back order as the order screen runs it.
    static AccessResult<BackOrderResult> backOrder(const BackOrderRequest &r)
    {
        return DataAccessLayer().dbBackOrderLine(r, OrderAmounts::mergeDifferences);
    }
};

} // namespace

TEST_F(BackOrder, missingOrderOfTheNextCampaignIsMadeFromTheRequestHeader)
{
    const AccessResult<BackOrderResult> run = backOrder(request());
    ASSERT_TRUE(run.ok());
    EXPECT_EQ(run.value.outcome, BackOrderOutcome::Created);
    EXPECT_EQ(run.value.orderNo, QStringLiteral("101"));
    EXPECT_EQ(run.value.campaign, QStringLiteral("2005-08"));

    EXPECT_EQ(header(101), QStringLiteral("2|2005-08|02/04/2005|11|7|8.56|y|0||Y|N"));
    EXPECT_EQ(message(101), QStringLiteral("Thank you.") + QLatin1String(Notice));
    EXPECT_EQ(linesOf(101), QStringLiteral("50x2"));
    EXPECT_EQ(line(101), QStringLiteral("12.5|y|1|10|7|8.56|33|n"));
    // The open order keeps the line at price 0 with the screen's other values, and its notice.
    EXPECT_EQ(linesOf(100), QStringLiteral("50x2"));
    EXPECT_EQ(line(100), QStringLiteral("0|m|1|10|7|8.56|33|n"));
    EXPECT_EQ(message(100), QStringLiteral("Old A Product# 001234 is on backorder."));
    EXPECT_EQ(header(100), QStringLiteral("2|2005-07|05/03/2005|10|5|7.5|n|2.50|desc|Y|Y"));
    // Both lines keep the form of their second rate: compounded on the first.
    EXPECT_EQ(texts("SELECT item_tax_compound AS t FROM order_item WHERE product_key = 50 ORDER BY order_no"), u"y y");
    EXPECT_EQ(errorBoxes(), 0);
}

TEST_F(BackOrder, existingOrderKeepsItsHeaderAndTakesTheLineOrItsQuantity)
{
    addOrder({.number = 200, .customer = 2, .campaign = QStringLiteral("2005-08"), .message = QStringLiteral("Hi")});
    addLine({.order = 200, .product = 50, .quantity = 3});
    // At the moved line's terms: one line bills what the two would.
    exec("UPDATE order_item SET discount_type_id = 1, item_discount_amt = '10', tax1_rate = '7', tax2_rate = '8.56', "
         "item_tax_compound = 'y' WHERE order_no = 200");
    addOrder({.number = 201, .customer = 3, .campaign = QStringLiteral("2005-08")});  // another customer's
    const QString before = header(200);

    const AccessResult<BackOrderResult> run = backOrder(request());
    ASSERT_TRUE(run.ok());
    EXPECT_EQ(run.value.outcome, BackOrderOutcome::Added);
    EXPECT_EQ(run.value.orderNo, QStringLiteral("200"));
    EXPECT_EQ(header(200), before);
    EXPECT_EQ(message(200), QStringLiteral("Hi ") + QLatin1String(Notice));
    EXPECT_EQ(linesOf(200), QStringLiteral("50x5"));  // one line, nothing lost
    EXPECT_EQ(line(100), QStringLiteral("0|m|1|10|7|8.56|33|n"));
    EXPECT_EQ(number("SELECT count(*) AS n FROM orders"), 4);  // order 0 and the three above

    // A second product back-ordered to the same order: a line of its own, the notice only once.
    addLine({.order = 100, .product = 60, .quantity = 2});
    ASSERT_EQ(backOrder(request(60)).value.outcome, BackOrderOutcome::Added);
    EXPECT_EQ(linesOf(200), QStringLiteral("50x5 60x2"));
    EXPECT_EQ(message(200), QStringLiteral("Hi ") + QLatin1String(Notice));
    EXPECT_EQ(header(200), before);
    EXPECT_EQ(linesOf(201), QString());
    EXPECT_EQ(errorBoxes(), 0);
}

TEST_F(BackOrder, billedQuantityNeverMergesIntoACreditLine)
{
    addOrder({.number = 200, .customer = 2, .campaign = QStringLiteral("2005-08"), .message = QStringLiteral("Hi")});
    addLine({.order = 200, .product = 50, .quantity = 1, .credit = QStringLiteral(" y")});
    const QString before = snapshot();

    const AccessResult<BackOrderResult> run = backOrder(request());
    ASSERT_TRUE(run.ok());
    EXPECT_EQ(run.value.outcome, BackOrderOutcome::OtherKindHeld);
    EXPECT_EQ(run.value.orderNo, QStringLiteral("200"));
    EXPECT_EQ(snapshot(), before);  // not even the open order's notice

    // Nor into a line the receiving order moved on itself: the quantity would be billed at 0 and
    // never ordered.
    exec("UPDATE order_item SET item_credit_flag = 'n', item_price = '0', item_inventory_flag = 'm' "
         "WHERE order_no = 200");
    const QString movedOn = snapshot();
    const AccessResult<BackOrderResult> again = backOrder(request());
    EXPECT_EQ(again.value.outcome, BackOrderOutcome::MovedOnHeld);
    EXPECT_EQ(again.value.orderNo, QStringLiteral("200"));
    EXPECT_EQ(snapshot(), movedOn);
    EXPECT_EQ(errorBoxes(), 0);
}

TEST_F(BackOrder, theLineLeftAtZeroGivesNoDiscountTheMovedLineGivesAgain)
{
    // An amount or a per-item discount on a line at 0 would take money off the open order (its
    // invoice, the delivery report, the dashboard) while the moved line gives it again; a
    // percentage of 0 is 0 and stays as the screen set it.
    struct Case {
        const char *type;
        const char *amount;
        const char *open;       // the open order's line: price|flag|type|amount
        const char *receiving;  // the receiving order's line
    };
    const Case cases[] = {
        {"0", "1.50", "0|m|0|0", "12.5|y|0|1.5"},
        {"2", "0.25", "0|m|2|0", "12.5|y|2|0.25"},
        {"1", "10", "0|m|1|10", "12.5|y|1|10"},
        {"3", "", "0|m|3|", "12.5|y|3|"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        exec("DELETE FROM order_item WHERE order_no <> 100");
        exec("DELETE FROM orders WHERE order_no NOT IN (0, 100)");
        exec("UPDATE order_item SET item_inventory_flag = 'n', item_price = '12.50' WHERE order_no = 100");
        BackOrderRequest r = request();
        r.line.Discount_Type = QLatin1String(c.type);
        r.line.Discount_Amt = QLatin1String(c.amount);
        const AccessResult<BackOrderResult> run = backOrder(r);
        ASSERT_EQ(run.value.outcome, BackOrderOutcome::Created);
        EXPECT_EQ(line(100).section(u'|', 0, 3), QLatin1String(c.open));
        EXPECT_EQ(line(run.value.orderNo.toLongLong()).section(u'|', 0, 3), QLatin1String(c.receiving));
    }
    EXPECT_EQ(errorBoxes(), 0);
}

TEST_F(BackOrder, lastCampaignOfAYearMovesToTheFirstOfTheNext)
{
    exec("UPDATE orders SET campaign_id = '2005-18' WHERE order_no = 100");
    addOrder({.number = 300, .customer = 2, .campaign = QStringLiteral("2006-18")});  // not the next campaign
    const AccessResult<BackOrderResult> run = backOrder(request(50, QStringLiteral("2005-18")));
    ASSERT_EQ(run.value.outcome, BackOrderOutcome::Created);
    EXPECT_EQ(run.value.campaign, QStringLiteral("2006-01"));
    EXPECT_EQ(text("SELECT campaign_id AS t FROM orders WHERE order_no = ?", {run.value.orderNo}),
              QStringLiteral("2006-01"));
}

TEST_F(BackOrder, lineTheOpenOrderDoesNotHoldYetOnlyMoves)
{
    // Back-ordered while adding: the open order gets its notice and no line.
    const AccessResult<BackOrderResult> run = backOrder(request(60));
    ASSERT_EQ(run.value.outcome, BackOrderOutcome::Created);
    EXPECT_EQ(linesOf(100), QStringLiteral("50x2"));
    EXPECT_EQ(line(100), QStringLiteral("12.50|n|3||5|7.5|12|n"));
    EXPECT_EQ(linesOf(101), QStringLiteral("60x2"));
    EXPECT_EQ(message(100), QStringLiteral("Old A Product# 001234 is on backorder."));
}

TEST_F(BackOrder, failureAtAnyStepLeavesTheDatabaseAsItWas)
{
    addOrder({.number = 200, .customer = 2, .campaign = QStringLiteral("2005-08"), .message = QStringLiteral("Hi")});
    struct Case {
        const char *what;
        const char *trigger;  // empty: the campaign is no campaign
        bool existing;        // order 200 is the receiving order
    };
    const Case cases[] = {
        {"new order refused",
         "CREATE TRIGGER refuse BEFORE INSERT ON orders BEGIN SELECT RAISE(ABORT, 'disk full'); END", false},
        {"moved line refused",
         "CREATE TRIGGER refuse BEFORE INSERT ON order_item BEGIN SELECT RAISE(ABORT, 'disk full'); END", true},
        {"open line refused",
         "CREATE TRIGGER refuse BEFORE UPDATE ON order_item WHEN NEW.order_no = 100 "
         "BEGIN SELECT RAISE(ABORT, 'disk full'); END",
         false},
        {"no campaign", "", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        exec(c.existing ? "UPDATE orders SET customer_id = 2 WHERE order_no = 200"
                        : "UPDATE orders SET customer_id = 3 WHERE order_no = 200");
        const QString before = snapshot();
        if (*c.trigger)
            exec(c.trigger);
        ui.clear();
        ui.queueErrorBoxAnswer(basic::ErrorBoxAnswer::Cancel);
        const AccessResult<BackOrderResult> run =
            backOrder(request(50, QString::fromLatin1(*c.trigger ? "2005-07" : "2005-19")));
        EXPECT_EQ(run.status, AccessStatus::Cancelled);
        EXPECT_EQ(run.value.outcome, BackOrderOutcome::None);
        EXPECT_EQ(errorBoxes(), 1);
        EXPECT_EQ(lastBoxLocation(), QStringLiteral("prjAccess.DataAccessLayer.dbBackOrderLine"));
        if (*c.trigger)
            exec("DROP TRIGGER refuse");
        EXPECT_EQ(snapshot(), before);
    }
    // Nothing was left half done: the same move now goes through.
    ASSERT_EQ(backOrder(request()).value.outcome, BackOrderOutcome::Created);
}

TEST_F(BackOrder, purchaseOrderListsAMovedLineOnceInTheReceivingCampaign)
{
    addLine({.order = 100, .product = 60, .quantity = 4});
    const auto purchaseOrder = [](const char *campaign) {
        ReportObject header;
        header.Campaign_ID = QLatin1String(campaign);
        EXPECT_EQ(DataAccessLayer().dbLoadPOReport(header), AccessStatus::Done);
        return texts("SELECT order_no || '/' || product_id || 'x' || item_quantity AS t FROM invoice "
                     "ORDER BY order_no, product_id");
    };
    EXPECT_EQ(purchaseOrder("2005-07"), QStringLiteral("100/000099x4 100/001234x2"));

    ASSERT_EQ(backOrder(request()).value.outcome, BackOrderOutcome::Created);
    // The line stays on the open order at 0 for its notice, but is ordered in the next campaign.
    EXPECT_EQ(linesOf(100), QStringLiteral("50x2 60x4"));
    EXPECT_EQ(purchaseOrder("2005-07"), QStringLiteral("100/000099x4"));
    EXPECT_EQ(purchaseOrder("2005-08"), QStringLiteral("101/001234x2"));
    EXPECT_EQ(errorBoxes(), 0);
}

TEST_F(BackOrder, creditLinesAndLinesMovedBeforeStayWhereTheyAre)
{
    ASSERT_EQ(backOrder(request()).value.outcome, BackOrderOutcome::Created);
    const QString moved = snapshot();
    EXPECT_EQ(backOrder(request()).value.outcome, BackOrderOutcome::AlreadyMoved);
    EXPECT_EQ(snapshot(), moved);
    // The short-product run does not take the line a back order left behind either.
    ProductObject shortProduct;
    shortProduct.Key = QStringLiteral("50");
    shortProduct.Id = QStringLiteral("1234");
    shortProduct.CampaignNumber = QStringLiteral("2005-07");
    EXPECT_EQ(DataAccessLayer().dbMoveShortProduct(shortProduct, QString(), OrderAmounts::mergeDifferences).value.moved, 0);
    EXPECT_EQ(snapshot(), moved);

    // A credit, as stored or as requested, never becomes a charge on the next order.
    addLine({.order = 100, .product = 60, .credit = QStringLiteral(" y ")});
    const QString before = snapshot();
    EXPECT_EQ(backOrder(request(60)).value.outcome, BackOrderOutcome::CreditLine);
    BackOrderRequest credit = request(70);
    credit.line.strCredit_flag = QStringLiteral("y");
    EXPECT_EQ(backOrder(credit).value.outcome, BackOrderOutcome::CreditLine);
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(errorBoxes(), 0);
}

TEST_F(BackOrder, aLineMovesWithItsWholeQuantityOrNotAtAll)
{
    // Order 100's line of product 50 holds two: a part of it would leave the rest on neither order.
    const QString before = snapshot();
    for (const qint16 typed : {qint16(1), qint16(3), qint16(0)}) {
        SCOPED_TRACE(typed);
        BackOrderRequest part = request();
        part.line.Qty = typed;
        const AccessResult<BackOrderResult> run = backOrder(part);
        EXPECT_EQ(run.status, AccessStatus::Done);
        EXPECT_EQ(run.value.outcome, BackOrderOutcome::QuantityDiffers);
        EXPECT_EQ(run.value.lineQuantity, 2);
        EXPECT_EQ(snapshot(), before);
    }
    // A product the open order has no line of moves as requested.
    BackOrderRequest unlisted = request(60);
    unlisted.line.Qty = 3;
    ASSERT_EQ(backOrder(unlisted).value.outcome, BackOrderOutcome::Created);
    EXPECT_EQ(linesOf(101), QStringLiteral("60x3"));
    ASSERT_EQ(backOrder(request()).value.outcome, BackOrderOutcome::Added);
    EXPECT_EQ(texts("SELECT product_key || 'x' || item_quantity AS t FROM order_item WHERE order_no = 101 "
                    "ORDER BY product_key"),
              QStringLiteral("50x2 60x3"));
    EXPECT_EQ(line(100), QStringLiteral("0|m|1|10|7|8.56|33|n"));
    EXPECT_EQ(errorBoxes(), 0);
}

// The open order's line stored in another shape holds what the item screen shows of it, its whole
// units: moving that quantity is moving the whole line, and a refusal names that quantity. A line of
// no unit or fewer ("-0", "7x", "-5") moves nothing, and neither does one of more units than a line
// may hold ("40000"): each is refused with its own outcome whatever quantity is asked, nothing
// written.
TEST_F(BackOrder, aLineStoredInAnotherShapeMovesWholeOrIsRefused)
{
    std::vector<StoredShape> shapes(std::begin(StoredShapes), std::end(StoredShapes));
    shapes.push_back({"-5", "-5", -5, false});  // a credit's quantity on a billed line
    shapes.push_back({"40000", "40000", 40000, false});  // more than a line holds
    shapes.push_back({"32767", "32767", 32767, false});  // the most a line holds
    for (const StoredShape &shape : shapes) {
        SCOPED_TRACE(shape.stored);
        exec("DELETE FROM order_item");
        exec("DELETE FROM orders WHERE order_no > 100");
        addLine({.order = 100, .product = 50, .quantity = 2});
        exec("UPDATE order_item SET item_quantity = ? WHERE order_no = 100", {QString::fromUtf8(shape.stored)});
        BackOrderOutcome unitsRefused = BackOrderOutcome::None;
        if (shape.units <= 0)
            unitsRefused = BackOrderOutcome::NoUnits;
        else if (shape.units > LargestLineQuantity)
            unitsRefused = BackOrderOutcome::BeyondLargestQuantity;
        const QString before = snapshot();
        BackOrderRequest more = request();
        more.line.Qty = shape.units + 1;
        const AccessResult<BackOrderResult> refused = backOrder(more);
        EXPECT_EQ(refused.value.outcome,
                  unitsRefused == BackOrderOutcome::None ? BackOrderOutcome::QuantityDiffers : unitsRefused);
        EXPECT_EQ(refused.value.lineQuantity, shape.units);
        EXPECT_EQ(snapshot(), before);
        BackOrderRequest whole = request();
        whole.line.Qty = shape.units;
        const AccessResult<BackOrderResult> moved = backOrder(whole);
        EXPECT_EQ(moved.status, AccessStatus::Done);
        if (unitsRefused == BackOrderOutcome::None) {
            EXPECT_EQ(moved.value.outcome, BackOrderOutcome::Created);
            EXPECT_EQ(linesOf(moved.value.orderNo.toLongLong()), QStringLiteral("50x%1").arg(shape.units));
        } else {
            EXPECT_EQ(moved.value.outcome, unitsRefused);
            EXPECT_EQ(moved.value.lineQuantity, shape.units);
            EXPECT_EQ(snapshot(), before);
        }
    }
    // A product the open order has no line of moves only a unit or more, as many as a line holds.
    const QString before = snapshot();
    for (const qint64 typed : {0, -3, 40000}) {
        BackOrderRequest unlisted = request(60);
        unlisted.line.Qty = typed;
        EXPECT_EQ(backOrder(unlisted).value.outcome,
                  typed > 0 ? BackOrderOutcome::BeyondLargestQuantity : BackOrderOutcome::NoUnits)
            << typed;
    }
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(errorBoxes(), 0);
}

TEST_F(BackOrder, aLineOfTheSameProductMergesOnlyAtTheSameTermsAndARefusalNamesWhatDiffers)
{
    struct Case {
        const char *name;
        const char *held;   // the receiving order's line of product 50: price|type|discount|tax1|tax2|quantity|compound
        const char *moved;  // the moved line, the same fields
        TermDifferences differs;  // nothing: it merges
        const char *after;  // the receiving line afterwards: quantity x price / type / discount / tax1 / tax2
    };
    const Case cases[] = {
        {"same terms", "20|3||5|7.5|2|n", "20|3|0|5|7.5|3|n", {}, "5x20/3//5/7.5"},
        {"amount discounts are added", "20|0|2|5|7.5|2|n", "20|0|1.5|5|7.5|3|n", {}, "5x20/0/3.5/5/7.5"},
        {"same percentage", "15|1|10|5|7.5|2|n", "15|1|10|5|7.5|3|n", {}, "5x15/1/10/5/7.5"},
        {"same per item", "15|2|1|5|7.5|2|n", "15|2|1|5|7.5|3|n", {}, "5x15/2/1/5/7.5"},
        // Each line's tax to four decimals (0.0998 twice) is not the merged line's (0.1995): the
        // terms are the same, so one line bills what the customer was to pay.
        {"same terms whose four-decimal taxes do not add up", "1|3||0|9.975|1|n", "1|3||0|9.975|1|n", {},
         "2x1/3//0/9.975"},
        {"same percentage whose cents do not add up", "0.15|1|10|0|0|1|n", "0.15|1|10|0|0|1|n", {},
         "2x0.15/1/10/0/0"},
        {"same compounded rates", "20|3||5|7.875|2|y", "20|3||5|7.875|3|y", {}, "5x20/3//5/7.875"},
        {"another price and discount", "20|0|2|5|7.5|2|n", "15|1|10|5|7.5|3|n", {.price = true, .discount = true},
         "2x20/0/2/5/7.5"},
        {"another second rate", "20|3||5|7.5|2|n", "20|3||5|7.875|3|n", {.taxRate = true}, "2x20/3//5/7.5"},
        {"another first rate", "20|3||5|7.5|2|n", "20|3||0|7.5|3|n", {.taxRate = true}, "2x20/3//5/7.5"},
        {"another compound mark", "20|3||0|7.5|2|n", "20|3||0|7.5|3|y", {.compoundTax = true}, "2x20/3//0/7.5"},
        {"another discount kind", "20|0|2|5|7.5|2|n", "20|2|2|5|7.5|3|n", {.discount = true}, "2x20/0/2/5/7.5"},
        {"another percentage", "20|1|10|5|7.5|2|n", "20|1|15|5|7.5|3|n", {.discount = true}, "2x20/1/10/5/7.5"},
        {"more than a line can hold", "20|3||5|7.5|32000|n", "20|3||5|7.5|3000|n", {.quantity = true},
         "32000x20/3//5/7.5"},
        // A damaged amount at the limit of money: with the moved line's it would be beyond.
        {"amount discounts whose sum money cannot hold", "20|0|922337203685477.5807|5|7.5|2|n", "20|0|1.5|5|7.5|3|n",
         {.discount = true}, "2x20/0/922337203685477.5807/5/7.5"},
        // A price billed with its fifth decimal is another price.
        {"prices apart at their fifth decimal", "1.00004|3||5|7.5|2|n", "1.00001|3||5|7.5|3|n", {.price = true},
         "2x1.00004/3//5/7.5"},
        // The moved price keeps every decimal it has: the same price to its fifth decimal merges,
        // a price a hundred-thousandth below another is another price.
        {"the same price to its fifth decimal", "1.00004|3||5|7.5|2|n", "1.00004|3||5|7.5|3|n", {},
         "5x1.00004/3//5/7.5"},
        {"19.99999 against 20.00", "20.00|3||5|7.5|2|n", "19.99999|3||5|7.5|3|n", {.price = true},
         "2x20.00/3//5/7.5"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM order_item WHERE order_no = 200");
        exec("DELETE FROM orders WHERE order_no = 200");
        exec("DELETE FROM order_item WHERE order_no = 100");
        const QStringList moved = QString::fromLatin1(c.moved).split(u'|');
        addLine({.order = 100, .product = 50, .quantity = moved[5].toLongLong()});  // it moves whole
        addOrder({.number = 200, .customer = 2, .campaign = QStringLiteral("2005-08")});
        const QStringList held = QString::fromLatin1(c.held).split(u'|');
        addLine({.order = 200, .product = 50, .quantity = held[5].toLongLong(), .price = held[0]});
        exec("UPDATE order_item SET discount_type_id = ?, item_discount_amt = ?, tax1_rate = ?, tax2_rate = ?, "
             "item_tax_compound = ? WHERE order_no = 200",
             {held[1].toLongLong(), held[2], held[3], held[4], held[6]});
        BackOrderRequest r = request();
        r.line.Price = moved[0];
        r.line.Discount_Type = moved[1];
        r.line.Discount_Amt = moved[2];
        r.line.Unit_Tax1 = moved[3];
        r.line.Unit_Tax2 = moved[4];
        r.line.Qty = qint16(moved[5].toInt());
        r.line.Unit_Tax_compound = moved[6];
        const QString before = snapshot();
        const AccessResult<BackOrderResult> done = backOrder(r);
        EXPECT_EQ(done.value.outcome, c.differs.any() ? BackOrderOutcome::OtherTermsHeld : BackOrderOutcome::Added);
        EXPECT_EQ(done.value.differs, c.differs);
        EXPECT_EQ(done.value.orderNo, QStringLiteral("200"));
        EXPECT_EQ(text("SELECT item_quantity || 'x' || item_price || '/' || discount_type_id || '/' || "
                       "ifnull(item_discount_amt, '') || '/' || tax1_rate || '/' || tax2_rate AS t FROM order_item "
                       "WHERE order_no = 200"),
                  QLatin1String(c.after));
        if (c.differs.any()) {
            EXPECT_EQ(snapshot(), before);  // nothing written, the open order's line included
        }
    }
    EXPECT_EQ(errorBoxes(), 0);
}
