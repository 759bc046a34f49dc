/*
 * Loads orders through busOrder_Load against a database seeded in SetUp, and checks the figures
 * each loaded line carries, how they are written under the English and French working languages,
 * and how a customer's language and an order's date come back. The fixture holds two customers,
 * two products, order 1 with no lines and order 5 with two lines. The tests also check that no
 * error box was raised.
 */
#include "app/services/BusinessServicesLayer.h"

#include "ServiceFixture.h"
#include "app/data/OrderObject.h"
#include "platform/basic/Numbers.h"

using namespace ServiceFixture;

namespace {

class OrderLoad : public ServiceDatabaseTest {
protected:
    void SetUp() override
    {
        // Customer 2 (last field 0) loads with language english and customer 3 (last field 1) with
        // french, as the tests below read back.
        addCustomer({2, QStringLiteral("Roy, Ann"), QStringLiteral("Roy"), QString(), QStringLiteral("01/01/1900"), 0});
        addCustomer({3, QStringLiteral("Côté, Luc"), QStringLiteral("Côté"), QString(), QStringLiteral("01/01/1900"), 1});
        addProduct({10, 1, QStringLiteral("2005-01"), QStringLiteral("Soap")});
        addProduct({11, 2, QStringLiteral("2005-01"), QStringLiteral("Brush")});
        // Order 1 has no lines, which the default-record test relies on; its date 5/3/2005 loads
        // padded as 05/03/2005.
        addOrder({1, 3, QStringLiteral("2005-01"), QStringLiteral("5/3/2005")});
        addOrder({5, 2});
        // The golden line: 3 at 19.99, 10 % off, taxes 7 % and 0 %.
        addLine({5, 10, 3, QStringLiteral("19.99"), QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("7"),
                 QStringLiteral("0")});
        // 3 units at 10.00 with nothing taken off gives a net of 30.
        addLine({5, 11, 3, QStringLiteral("10.00"), QStringLiteral("0"), QString()});  // amount left empty
    }

    BusinessServicesLayer services;
};

} // namespace

TEST_F(OrderLoad, goldenLineInBothWorkingLanguages)
{
    struct Case {
        const char *language;
        const char *gross;
        const char *net;
        const char *tax1;
        const char *total;
        const char *price;
    };
    const Case cases[] = {
        {"english", "59.97", "53.97", "4.1979", "58.1679", "19.99"},
        {"french", "59,97", "53,97", "4,1979", "58,1679", "19,99"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.language);
        setLanguage(QString::fromUtf8(c.language));
        OrderObject order;
        order.Id = QStringLiteral("5");
        OrderItemList lines;
        EXPECT_EQ(services.busOrder_Load(order, lines), AccessStatus::Done);
        // The golden line comes back first and the product 11 line second.
        ASSERT_EQ(lines.size(), 2U);
        const OrderItemRow &golden = lines[0];
        // Worked figures: gross 3 × 19.99 = 59.97; the 10 % discount shows as 6, so net 53.97 =
        // 59.97 − 6; tax1 4.1979 is 7 % of the gross 59.97; total 58.1679 = 53.97 + 4.1979 + 0.
        EXPECT_EQ(golden.grossAmount, QString::fromUtf8(c.gross));
        EXPECT_EQ(golden.discountAmount, QStringLiteral("6"));
        EXPECT_EQ(golden.netAmount, QString::fromUtf8(c.net));
        EXPECT_EQ(golden.tax1Amount, QString::fromUtf8(c.tax1));
        EXPECT_EQ(golden.tax2Amount, QStringLiteral("0"));
        EXPECT_EQ(golden.lineTotal, QString::fromUtf8(c.total));
        EXPECT_EQ(golden.price, QString::fromUtf8(c.price));
        // The line saved without a discount amount loads with none.
        EXPECT_EQ(lines[1].netAmount, QStringLiteral("30"));
        // The customer's language and the date read the same under both working languages; only
        // the decimal separator of the amounts changes.
        EXPECT_EQ(order.Customer_Language, QStringLiteral("english"));
        EXPECT_EQ(order.theDate, QStringLiteral("05/03/2005"));
    }
    EXPECT_EQ(errorBoxes(), 0);
}

TEST_F(OrderLoad, defaultRecordIsOrderOneAndOrderWithoutLinesLoads)
{
    OrderObject order;
    // DEFAULT_RECORD loads order 1, whose customer is Côté, Luc, shown with language french.
    order.Id = QStringLiteral("DEFAULT_RECORD");
    OrderItemList lines(3);  // whatever it held is replaced
    EXPECT_EQ(services.busOrder_Load(order, lines), AccessStatus::Done);
    // Order 1 has no lines, so the three rows passed in are cleared rather than kept.
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(order.Customer_Filed_By, QStringLiteral("Côté, Luc"));
    EXPECT_EQ(order.Customer_Language, QStringLiteral("french"));
    EXPECT_EQ(order.theDate, QStringLiteral("05/03/2005"));
    EXPECT_EQ(errorBoxes(), 0);
}

TEST_F(OrderLoad, discountThatIsNoNumberTakesNothingOffAsOnEveryPaper)
{
    // Product 11's line gets a discount that is not a number; the load still succeeds without an
    // error box and takes nothing off that line.
    exec("update order_item set item_discount_amt = 'abc' where product_key = 11");
    OrderObject order;
    order.Id = QStringLiteral("5");
    OrderItemList lines;
    EXPECT_EQ(services.busOrder_Load(order, lines), AccessStatus::Done);
    EXPECT_EQ(errorBoxes(), 0);
    ASSERT_EQ(lines.size(), 2U);
    EXPECT_EQ(lines[0].grossAmount, QStringLiteral("59.97"));
    ASSERT_EQ(lines[1].productKey, u"11");
    // Compared as currency values read in English, so a difference only in how the amount is
    // written does not count.
    EXPECT_EQ(basic::CCur(lines[1].netAmount, basic::Language::English),
              basic::CCur(lines[1].grossAmount, basic::Language::English));
}
