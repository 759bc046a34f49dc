#include "app/data/DataAccessLayer.h"

#include "OrderTestBase.h"
#include "app/data/CampaignId.h"
#include "app/data/OrderObject.h"
#include "app/data/ProductObject.h"
#include "app/services/OrderAmounts.h"
#include "platform/basic/Dates.h"
#include "platform/basic/RuntimeError.h"
#include "tests/support/LogNotes.h"

using namespace OrderFixture;

namespace {

class ShortProduct : public OrderDatabaseTest {
protected:
    void SetUp() override
    {
        OrderDatabaseTest::SetUp();
        basic::setDateClock([] { return QDate(2005, 4, 2); });
        addProduct({.key = 50, .number = 1234, .campaign = QStringLiteral("2005-07"),
                    .description = QStringLiteral("Lipstick"), .descriptionFrench = QStringLiteral("Rouge")});
        addProduct({.key = 60, .number = 99, .campaign = QStringLiteral("2005-07")});
        // Order 100 compounds its second tax: the stored rate must move unchanged.
        addOrder({.number = 100, .customer = 2, .campaign = QStringLiteral("2005-07"),
                  .message = QStringLiteral("Old A"), .compound = QStringLiteral("Y")});
        addOrder({.number = 101, .customer = 3, .campaign = QStringLiteral("2005-07")});
        addOrder({.number = 102, .customer = 2, .campaign = QStringLiteral("2005-07")});
        addLine({.order = 100, .product = 60});
        addLine({.order = 100, .product = 50, .quantity = 2});
        addLine({.order = 101, .product = 50});
        addLine({.order = 102, .product = 50, .credit = QStringLiteral("y")});  // a credit line stays
    }
    void TearDown() override { basic::setDateClock({}); }

    static ProductObject product(qint64 key = 50, const QString &number = QStringLiteral("1234"),
                                 const QString &campaign = QStringLiteral("2005-07"))
    {
        ProductObject p;
        p.Key = QString::number(key);
        p.Id = number;
        p.CampaignNumber = campaign;
        p.Desc_E = QStringLiteral("Lipstick");
        p.Desc_F = QStringLiteral("Rouge");
        return p;
    }

    static QString message(qint64 order)
    {
        return text("SELECT order_invoice_message AS t FROM orders WHERE order_no = ?", {order});
    }
    static QString ordersOf(qint64 customer, const char *campaign)
    {
        return texts("SELECT order_no AS t FROM orders WHERE customer_id = ? AND campaign_id = ? ORDER BY order_no",
                     {customer, QString::fromLatin1(campaign)});
    }
    /// Everything the run may change, to compare before and after a failed run.
    static QString snapshot()
    {
        return texts("SELECT order_no || ':' || ifnull(order_invoice_message, '') AS t FROM orders ORDER BY order_no") +
               u'|' + texts("SELECT order_no || '/' || product_key || 'x' || item_quantity AS t FROM order_item "
                            "ORDER BY order_no, product_key");
    }

    /// The run as the product screen starts it.
    static AccessResult<ShortProductRun> shortRun(const ProductObject &p, const QString &message)
    {
        return DataAccessLayer().dbMoveShortProduct(p, message, OrderAmounts::mergeDifferences);
    }
};

} // namespace

TEST_F(ShortProduct, linesMoveToNewOrdersOfTheNextCampaignInEachCustomersLanguage)
{
    exec("UPDATE order_item SET item_tax_compound = 'y' WHERE order_no = 100 AND product_key = 50");
    const AccessResult<ShortProductRun> run = shortRun(product(), QStringLiteral("Thank you."));
    ASSERT_TRUE(run.ok());
    EXPECT_EQ(run.value.moved, 2);

    EXPECT_EQ(linesOf(100), QStringLiteral("60x1"));
    EXPECT_EQ(linesOf(101), QString());
    EXPECT_EQ(linesOf(102), QStringLiteral("50x1"));
    EXPECT_EQ(message(100), QStringLiteral("Old A  Product: Lipstick #001234 is on backorder."));
    EXPECT_EQ(message(101), QStringLiteral("Produit: Rouge #001234 est sur la commande en attente."));
    EXPECT_EQ(message(102), QStringLiteral(""));

    ASSERT_EQ(ordersOf(2, "2005-08"), QStringLiteral("103"));
    ASSERT_EQ(ordersOf(3, "2005-08"), QStringLiteral("104"));
    EXPECT_EQ(linesOf(103), QStringLiteral("50x2"));
    EXPECT_EQ(linesOf(104), QStringLiteral("50x1"));
    EXPECT_EQ(message(103), QStringLiteral("Thank you. Product# 001234 is on backorder from Campaign# 2005-07"));
    EXPECT_EQ(message(104),
              QStringLiteral("Thank you. Produit# 001234 est sur la commande en attente de campagne: 2005-07"));
    EXPECT_EQ(texts("SELECT order_tax1 || ' ' || order_tax2 || ' ' || order_tax_compound || ' ' || "
                    "order_processing_charge || ' ' || order_date || ' ' || location_id AS t FROM orders "
                    "WHERE order_no = 103"),
              QStringLiteral("5 7.5 Y 0.00 02/04/2005 10"));  // tax 2 not compounded a second time
    EXPECT_EQ(text("SELECT item_price AS t FROM order_item WHERE order_no = 103"), QStringLiteral("12.50"));
    EXPECT_EQ(text("SELECT item_tax_compound AS t FROM order_item WHERE order_no = 103"), u"y");  // its own rates' form
    EXPECT_EQ(errorBoxes(), 0);

    // A second run finds nothing left to move.
    EXPECT_EQ(shortRun(product(), QStringLiteral("Thank you.")).value.moved, 0);
}

TEST_F(ShortProduct, existingOrderOfTheNextCampaignTakesTheLineOrItsQuantity)
{
    addOrder({.number = 200, .customer = 2, .campaign = QStringLiteral("2005-08"), .message = QStringLiteral("Hi")});
    addOrder({.number = 201, .customer = 3, .campaign = QStringLiteral("2005-08"), .message = QStringLiteral("Salut")});
    addLine({.order = 200, .product = 50, .quantity = 3});  // back-ordered once before
    ASSERT_EQ(shortRun(product(), QStringLiteral("unused")).value.moved, 2);

    EXPECT_EQ(linesOf(200), QStringLiteral("50x5"));  // one line, nothing lost
    EXPECT_EQ(linesOf(201), QStringLiteral("50x1"));
    EXPECT_EQ(message(200), QStringLiteral("Hi Product# 001234 is on backorder from Campaign# 2005-07 - Order# 100."));
    EXPECT_EQ(message(201), QStringLiteral("Salut Produit# 001234 est sur la commande en attente de campagne: 2005-07"
                                           " - No de commander: 101."));
    EXPECT_EQ(number("SELECT count(*) AS n FROM orders WHERE campaign_id = '2005-08'"), 2);
}

TEST_F(ShortProduct, billedQuantityNeverMergesIntoACreditLine)
{
    // Customer 2's next order holds the product as a 1-unit credit: the 2 billed units of order
    // 100 stay where they are and the run says so; customer 3's line still moves.
    addOrder({.number = 200, .customer = 2, .campaign = QStringLiteral("2005-08"), .message = QStringLiteral("Hi")});
    addLine({.order = 200, .product = 50, .quantity = 1, .credit = QStringLiteral(" y")});
    const AccessResult<ShortProductRun> run = shortRun(product(), QStringLiteral("unused"));
    ASSERT_EQ(run.status, AccessStatus::Done);
    EXPECT_EQ(run.value.moved, 1);
    ASSERT_EQ(run.value.kept.size(), 1u);
    EXPECT_EQ(run.value.kept[0].orderNo, QStringLiteral("100"));

    EXPECT_EQ(linesOf(100), QStringLiteral("60x1 50x2"));  // the billed line stays
    EXPECT_EQ(message(100), QStringLiteral("Old A"));       // and is not announced as back-ordered
    EXPECT_EQ(linesOf(200), QStringLiteral("50x1"));       // the credit is untouched
    EXPECT_EQ(text("SELECT item_credit_flag AS t FROM order_item WHERE order_no = 200"), QStringLiteral(" y"));
    EXPECT_EQ(message(200), QStringLiteral("Hi"));
    EXPECT_EQ(ordersOf(3, "2005-08"), QStringLiteral("201"));
    EXPECT_EQ(linesOf(201), QStringLiteral("50x1"));
    EXPECT_EQ(errorBoxes(), 0);

    // A second run reports both lines that stay.
    addOrder({.number = 110, .customer = 2, .campaign = QStringLiteral("2005-07")});
    addLine({.order = 110, .product = 50, .quantity = 3});
    const AccessResult<ShortProductRun> again = shortRun(product(), QString());
    ASSERT_EQ(again.value.kept.size(), 2u);
    EXPECT_EQ(again.value.kept[1].orderNo, QStringLiteral("110"));
    EXPECT_EQ(again.value.kept[1].reason, ShortLineKeptReason::CreditHeld);
    EXPECT_EQ(linesOf(110), QStringLiteral("50x3"));
    EXPECT_EQ(linesOf(200), QStringLiteral("50x1"));
}

TEST_F(ShortProduct, aLineMovedOnByTheNextOrderTakesNoQuantity)
{
    // Customer 2's next order moved the product on to 2005-09 itself (kept there at 0): order
    // 100's two units stay, since added there they would be neither billed nor ordered.
    addOrder({.number = 200, .customer = 2, .campaign = QStringLiteral("2005-08")});
    addLine({.order = 200, .product = 50, .quantity = 1, .price = QStringLiteral("0")});
    exec("UPDATE order_item SET item_inventory_flag = 'm' WHERE order_no = 200");
    const AccessResult<ShortProductRun> run = shortRun(product(), QStringLiteral("unused"));
    ASSERT_EQ(run.status, AccessStatus::Done);
    EXPECT_EQ(run.value.moved, 1);
    ASSERT_EQ(run.value.kept.size(), 1u);
    EXPECT_EQ(run.value.kept[0].orderNo, QStringLiteral("100"));
    EXPECT_EQ(linesOf(100), QStringLiteral("60x1 50x2"));
    EXPECT_EQ(linesOf(200), QStringLiteral("50x1"));
    EXPECT_EQ(errorBoxes(), 0);
}

TEST_F(ShortProduct, twoOrdersOfOneCustomerShareOneNextOrder)
{
    addOrder({.number = 105, .customer = 2, .campaign = QStringLiteral("2005-07")});
    addLine({.order = 105, .product = 50, .quantity = 4});
    ASSERT_EQ(shortRun(product(), QString()).value.moved, 3);
    ASSERT_EQ(ordersOf(2, "2005-08"), QStringLiteral("106"));
    EXPECT_EQ(linesOf(106), QStringLiteral("50x6"));
    EXPECT_EQ(message(106), QStringLiteral(" Product# 001234 is on backorder from Campaign# 2005-07"
                                           " Product# 001234 is on backorder from Campaign# 2005-07 - Order# 105."));
}

TEST_F(ShortProduct, lastCampaignOfAYearMovesToTheFirstOfTheNext)
{
    addProduct({.key = 70, .number = 5, .campaign = QStringLiteral("2005-18")});
    addOrder({.number = 300, .customer = 3, .campaign = QStringLiteral("2005-18")});
    addLine({.order = 300, .product = 70});
    ASSERT_EQ(shortRun(product(70, QStringLiteral("5"), QStringLiteral("2005-18")), QString())
                  .value.moved,
              1);
    EXPECT_EQ(ordersOf(3, "2006-01"), QStringLiteral("301"));
    EXPECT_EQ(linesOf(301), QStringLiteral("70x1"));
}

TEST_F(ShortProduct, failureMidwayRollsBackWithNothingMoved)
{
    const QString before = snapshot();
    // The second new order cannot be stored: the first order's move and every notice are undone.
    exec("CREATE TRIGGER refuse_second_order BEFORE INSERT ON orders WHEN NEW.order_no = 104 "
         "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    ui.queueErrorBoxAnswer(basic::ErrorBoxAnswer::Cancel);
    const AccessResult<ShortProductRun> run = shortRun(product(), QStringLiteral("Thank you."));
    EXPECT_EQ(run.status, AccessStatus::Cancelled);
    EXPECT_EQ(run.value.moved, 0);
    EXPECT_EQ(lastBoxLocation(), QStringLiteral("prjAccess.DataAccessLayer.dbMoveShortProduct"));
    EXPECT_EQ(snapshot(), before);

}

TEST_F(ShortProduct, campaignThatIsNoCampaignIsRefusedWithAClearMessage)
{
    addProduct({.key = 70, .number = 5, .campaign = QStringLiteral("2005-19")});
    addOrder({.number = 300, .customer = 3, .campaign = QStringLiteral("2005-19")});
    addLine({.order = 300, .product = 70});
    const QString before = snapshot();
    ui.queueErrorBoxAnswer(basic::ErrorBoxAnswer::Cancel);
    EXPECT_EQ(shortRun(product(70, QStringLiteral("5"), QStringLiteral("2005-19")), QString()).status,
              AccessStatus::Cancelled);
    ASSERT_EQ(errorBoxes(), 1);
    EXPECT_TRUE(ui.calls()[0].errorBox.description.contains(QStringLiteral("\"2005-19\" is not a campaign")));
    EXPECT_EQ(snapshot(), before);
}

TEST_F(ShortProduct, nothingMovesWhenNoRegularLineHoldsTheProduct)
{
    exec("DELETE FROM order_item WHERE item_credit_flag = 'n' AND product_key = 50");
    const QString before = snapshot();
    EXPECT_EQ(shortRun(product(), QString()).value.moved, 0);
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(errorBoxes(), 0);
}

TEST(CampaignId, nextCampaignWrapsAfterEighteen)
{
    struct Case {
        const char *campaign;
        const char *next;
    };
    const Case cases[] = {
        {"2005-07", "2005-08"},
        {"2005-09", "2005-10"},
        {"2005-17", "2005-18"},
        {"2005-18", "2006-01"},
        {"2005-3", "2005-04"},  // one-digit numbers were always accepted
        {" 1999-01 ", "1999-02"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.campaign);
        EXPECT_EQ(nextCampaign(QString::fromLatin1(c.campaign)), QString::fromLatin1(c.next));
    }
    for (const char *bad : {"2005-19", "2005-00", "2005-", "05-01", "2005/01", "2005-1a", "", "NEW"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(CampaignId::isValid(QString::fromLatin1(bad)));
        try {
            nextCampaign(QString::fromLatin1(bad));
            ADD_FAILURE() << "accepted";
        } catch (const basic::RuntimeError &e) {
            EXPECT_EQ(e.number(), 5);
            EXPECT_TRUE(e.description().startsWith(u'"' + QString::fromLatin1(bad) + u'"'));
        }
    }
}

TEST_F(ShortProduct, aSecondLineAtOtherTermsStaysAndIsListedWhileTheRestMoves)
{
    // Customer 2's orders 100 and 105 both hold the product: the first moves and makes order 106;
    // 105's line, at another price, could not share that line and stays, untouched and unannounced.
    addOrder({.number = 105, .customer = 2, .campaign = QStringLiteral("2005-07"), .message = QStringLiteral("B")});
    addLine({.order = 105, .product = 50, .quantity = 3, .price = QStringLiteral("15.00")});
    const AccessResult<ShortProductRun> run = shortRun(product(), QString());
    ASSERT_EQ(run.status, AccessStatus::Done);
    EXPECT_EQ(run.value.moved, 2);  // orders 100 and 101
    EXPECT_EQ(run.value.campaign, QStringLiteral("2005-08"));
    ASSERT_EQ(run.value.kept.size(), 1u);
    EXPECT_EQ(run.value.kept[0].orderNo, QStringLiteral("105"));
    EXPECT_EQ(run.value.kept[0].receivingOrder, QStringLiteral("106"));
    EXPECT_EQ(run.value.kept[0].reason, ShortLineKeptReason::OtherTerms);
    EXPECT_EQ(run.value.kept[0].differs, TermDifferences{.price = true});
    EXPECT_EQ(linesOf(105), QStringLiteral("50x3"));
    EXPECT_EQ(message(105), QStringLiteral("B"));
    EXPECT_EQ(linesOf(106), QStringLiteral("50x2"));
    EXPECT_EQ(text("SELECT item_price AS t FROM order_item WHERE order_no = 106"), QStringLiteral("12.50"));
    EXPECT_EQ(errorBoxes(), 0);
}

TEST_F(ShortProduct, aLineAtTheSameTermsJoinsTheNextOrdersLineWhateverItsFourDecimalTaxes)
{
    // Each unit's tax at 9.975 % is 0.0998, the merged line's 0.1995: the terms are the same, so
    // the line moves and joins; at another compound mark it stays, and the run says why.
    addOrder({.number = 200, .customer = 2, .campaign = QStringLiteral("2005-08")});
    addLine({.order = 200, .product = 50, .quantity = 1});
    exec("UPDATE order_item SET item_price = '1', item_quantity = 1, tax1_rate = '0', tax2_rate = '9.975', "
         "item_tax_compound = 'n' WHERE product_key = 50");
    addOrder({.number = 110, .customer = 2, .campaign = QStringLiteral("2005-07")});
    addLine({.order = 110, .product = 50, .quantity = 1, .price = QStringLiteral("1")});
    exec("UPDATE order_item SET tax1_rate = '0', tax2_rate = '9.975', item_tax_compound = 'y' WHERE order_no = 110");
    const AccessResult<ShortProductRun> run = shortRun(product(), QString());
    ASSERT_EQ(run.status, AccessStatus::Done);
    EXPECT_EQ(run.value.moved, 2);  // orders 100 and 101
    EXPECT_EQ(linesOf(200), QStringLiteral("50x2"));
    ASSERT_EQ(run.value.kept.size(), 1u);
    EXPECT_EQ(run.value.kept[0].orderNo, QStringLiteral("110"));
    EXPECT_EQ(run.value.kept[0].differs, TermDifferences{.compoundTax = true});
    EXPECT_EQ(linesOf(110), QStringLiteral("50x1"));
    EXPECT_EQ(errorBoxes(), 0);
}

// A discount or quantity the next order's line holds in another shape (an older database's, a
// hand repair's) is read as every reader reads it: "1,5" is the moved line's 1.5, so the lines
// join and the amounts add; "12.5" units are 12; a quantity that is no number joins nothing.
TEST_F(ShortProduct, aNextOrdersLineStoredInAnotherShapeJoinsAsItIsBilled)
{
    struct Case {
        const char *name;
        const char *heldQuantity;
        const char *heldAmount;
        const char *lines;   // the next order's lines after the run
        const char *amount;  // its line's discount amount
    };
    const Case cases[] = {
        {"an amount with a decimal comma", "3", "1,5", "50x5", "3"},
        {"a fraction of a unit", "12.5", "1.5", "50x14", "3"},
        {"a quantity that is no number", "7x", "1.5", "50x7x", "1.5"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Order 100's line of 2 moves with an amount of 1.50; order 101's line is not in the case.
        exec("DELETE FROM order_item WHERE product_key = 50 AND order_no IN (100, 101, 200)");
        exec("DELETE FROM orders WHERE order_no = 200");
        addLine({.order = 100, .product = 50, .quantity = 2});
        exec("UPDATE order_item SET discount_type_id = 0, item_discount_amt = '1.5' WHERE order_no = 100 "
             "AND product_key = 50");
        addOrder({.number = 200, .customer = 2, .campaign = QStringLiteral("2005-08")});
        addLine({.order = 200, .product = 50});
        exec("UPDATE order_item SET item_quantity = ?, discount_type_id = 0, item_discount_amt = ? "
             "WHERE order_no = 200",
             {QLatin1String(c.heldQuantity), QLatin1String(c.heldAmount)});
        const AccessResult<ShortProductRun> run = shortRun(product(), QString());
        ASSERT_EQ(run.status, AccessStatus::Done);
        EXPECT_EQ(linesOf(200), QLatin1String(c.lines));
        EXPECT_EQ(text("SELECT item_discount_amt AS t FROM order_item WHERE order_no = 200"), QLatin1String(c.amount));
        EXPECT_EQ(errorBoxes(), 0);
    }
}

// The run moves only what the item screen's back order would move, as it would write it: a line
// of no unit or fewer (a stored quantity that is no number reads as none) or of more units than a
// line may hold stays in its order, untouched and without a back-order notice, and the run names it
// and why; the log notes it with the reason. A quantity stored with a fraction moves as the whole
// units it is read as. The lines beside it still move.
TEST_F(ShortProduct, aLineOfNoUnitOrBeyondTheLargestQuantityStaysWhereItIs)
{
    struct Case {
        const char *quantity;
        bool moves;
        ShortLineKeptReason reason;
        const char *moved;  // what the receiving order holds of it
    };
    const Case cases[] = {
        {"0", false, ShortLineKeptReason::NoUnits, nullptr},
        {"-3", false, ShortLineKeptReason::NoUnits, nullptr},
        {"abc", false, ShortLineKeptReason::NoUnits, nullptr},
        {"32767", true, ShortLineKeptReason::None, "50x32767"},
        {"2.7", true, ShortLineKeptReason::None, "50x2"},
        {"32768", false, ShortLineKeptReason::BeyondLargestQuantity, nullptr},
        {"40000", false, ShortLineKeptReason::BeyondLargestQuantity, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.quantity);
        const LogNotes log;
        exec("DELETE FROM order_item WHERE order_no >= 200 OR product_key = 50");
        exec("DELETE FROM orders WHERE order_no >= 103");
        exec("UPDATE orders SET order_invoice_message = '' WHERE order_no IN (100, 101)");
        addLine({.order = 100, .product = 50});
        addLine({.order = 101, .product = 50});
        exec("UPDATE order_item SET item_quantity = ? WHERE order_no = 100 AND product_key = 50",
             {QLatin1String(c.quantity)});
        const AccessResult<ShortProductRun> run = shortRun(product(), QStringLiteral("Thank you."));
        ASSERT_EQ(run.status, AccessStatus::Done);
        EXPECT_EQ(run.value.moved, c.moves ? 2 : 1);  // order 101's line moves in any case
        EXPECT_EQ(linesOf(101), QString());
        if (c.moves) {
            EXPECT_TRUE(run.value.kept.empty());
            EXPECT_EQ(linesOf(100), QStringLiteral("60x1"));
            EXPECT_EQ(text("SELECT typeof(item_quantity) || ' ' || item_quantity AS t FROM order_item "
                           "JOIN orders ON orders.order_no = order_item.order_no "
                           "WHERE customer_id = 2 AND campaign_id = '2005-08'"),
                      QStringLiteral("integer ") + QString::fromLatin1(c.moved).mid(3));
            EXPECT_TRUE(LogNotes::notes().filter(QStringLiteral("Order 100")).isEmpty())
                << LogNotes::notes().join(u'\n').toStdString();
            continue;
        }
        ASSERT_EQ(run.value.kept.size(), 1u);
        EXPECT_EQ(run.value.kept[0].orderNo, QStringLiteral("100"));
        EXPECT_EQ(run.value.kept[0].reason, c.reason);
        EXPECT_EQ(linesOf(100), QStringLiteral("60x1 50x") + QLatin1String(c.quantity));  // as it was
        EXPECT_EQ(message(100), QString());  // no back-order notice
        EXPECT_EQ(ordersOf(2, "2005-08"), QString());  // no order made for it
        const QString why = c.reason == ShortLineKeptReason::NoUnits
                                ? QStringLiteral("is no unit a back order moves")
                                : QStringLiteral("is beyond the largest quantity a line holds (32767)");
        EXPECT_EQ(LogNotes::notes().filter(QStringLiteral("Order 100, line of product 001234")),
                  QStringList{QStringLiteral("Order 100, line of product 001234: its quantity \"%1\" %2; the line "
                                             "stays in its order.")
                                  .arg(QLatin1String(c.quantity), why)});
    }
    EXPECT_EQ(errorBoxes(), 0);
}
