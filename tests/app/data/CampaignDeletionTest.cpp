/*
 * Checks DataAccessLayer::dbDeleteCampaign on a small order database. Each run builds products,
 * orders and lines in two campaigns and deletes the older campaign in one of its modes. It then
 * reads the remaining order numbers, product keys and order lines back as space-separated text.
 * The table of cases covers full deletion, an untrimmed campaign with another option, the
 * "Partial" option and a campaign with no rows. A second test makes product deletion fail and
 * checks that the whole call is rolled back.
 */
#include "app/data/DataAccessLayer.h"

#include "OrderTestBase.h"

using namespace OrderFixture;

namespace {

// Campaign 1999-01 holds the reserved order 0 and product 1 of every new database.
const QString Old = QStringLiteral("1999-01");
const QString Later = QStringLiteral("1999-02");

class CampaignDeletion : public OrderDatabaseTest {
protected:
    void SetUp() override
    {
        OrderDatabaseTest::SetUp();
        addRows();
    }

    // Static so each loop iteration can rebuild the same rows in its own fresh database. Order 0
    // and product 1 get a line here too, so the reserved rows are checked with a line attached.
    static void addRows()
    {
        addProduct({.key = 50, .number = 1, .campaign = Old});  // on an old order only
        addProduct({.key = 60, .number = 2, .campaign = Old});  // also on an order of a later campaign
        addProduct({.key = 70, .number = 3, .campaign = Old});  // on no order
        addProduct({.key = 80, .number = 4, .campaign = Later});
        addOrder({.number = 10, .customer = 2, .campaign = Old});
        addOrder({.number = 11, .customer = 3, .campaign = Old});
        addOrder({.number = 20, .customer = 2, .campaign = Later});
        addLine({.order = 10, .product = 50});
        addLine({.order = 11, .product = 60});
        addLine({.order = 20, .product = 60});
        addLine({.order = 20, .product = 80});
        addLine({.order = 0, .product = 1});
    }

    static QString products() { return texts("SELECT product_key AS t FROM product ORDER BY product_key"); }
    static QString orders() { return texts("SELECT order_no AS t FROM orders ORDER BY order_no"); }

    DataAccessLayer dal;
};

} // namespace

TEST_F(CampaignDeletion, bothModesKeepReservedRowsAndProductsStillInUse)
{
    struct Case {
        const char *name;
        const char *campaign;
        const char *option;
        const char *orders;
        const char *products;
        const char *linesOf10;
    };
    // Full deletion drops orders 10 and 11, product 50 (used only by them) and unused product 70,
    // but keeps 60 because order 20 still uses it. "Partial" keeps the orders and their lines yet
    // still drops 70. The campaign is expected to match after trimming, and a lower-case "partial"
    // acts as full deletion.
    const Case cases[] = {
        {"full deletion", "1999-01", "", "0 20", "1 60 80", ""},
        {"any other option deletes the orders", " 1999-01 ", "partial", "0 20", "1 60 80", ""},
        {"Partial keeps orders and lines", "1999-01", "Partial", "0 10 11 20", "1 50 60 80", "50x1"},
        {"a campaign without data", "2004-01", "", "0 10 11 20", "1 50 60 70 80", "50x1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The rows from SetUp live in the fixture's own folder, so this database needs its schema,
        // the customers 2 and 3 that the orders name, and the rows again.
        DataFolder caseFolder;  // a fresh database for each case
        prepareDatabase();
        addCustomer(2, QStringLiteral("Roy, Ann"));
        addCustomer(3, QStringLiteral("Côté, Luc"), 1);
        addRows();
        ASSERT_EQ(dal.dbDeleteCampaign(QString::fromLatin1(c.campaign), QString::fromLatin1(c.option)),
                  AccessStatus::Done);
        EXPECT_EQ(orders(), QString::fromLatin1(c.orders));
        EXPECT_EQ(products(), QString::fromLatin1(c.products));
        EXPECT_EQ(linesOf(10), QString::fromLatin1(c.linesOf10));
        EXPECT_EQ(linesOf(20), QStringLiteral("60x1 80x1"));  // another campaign's order is never touched
        EXPECT_EQ(linesOf(0), QStringLiteral("1x1"));
    }
    EXPECT_EQ(errorBoxes(), 0);
}

TEST_F(CampaignDeletion, failureMidwayRollsEverythingBack)
{
    // The trigger lets the order deletions through and aborts at the first product deletion, so
    // the call fails part way.
    exec("CREATE TRIGGER refuse_product_delete BEFORE DELETE ON product BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    // The queued Cancel answers the error box, which is what makes the call report Cancelled.
    ui.queueErrorBoxAnswer(basic::ErrorBoxAnswer::Cancel);
    EXPECT_EQ(dal.dbDeleteCampaign(Old, QString()), AccessStatus::Cancelled);
    EXPECT_EQ(lastBoxLocation(), QStringLiteral("prjAccess.DataAccessLayer.dbDeleteCampaign"));
    EXPECT_EQ(orders(), QStringLiteral("0 10 11 20"));  // the order deletions before it are undone
    EXPECT_EQ(linesOf(10), QStringLiteral("50x1"));
    EXPECT_EQ(products(), QStringLiteral("1 50 60 70 80"));
}
