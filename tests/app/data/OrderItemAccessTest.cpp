/*
 * Tests the order-line access of DataAccessLayer against a fresh database holding orders 5 and 6
 * over three products of campaign 2005-07. Lines are written through dbAddOrderItems with objects
 * built by item(). They are read back either through lines(), which wraps dbLoadOrderItems, or
 * straight from the table through linesOf and text. Most tests end by checking how many error
 * boxes the scripted UI service recorded, so a refusal that raises a box and one that stays quiet
 * are told apart.
 */
#include "app/data/DataAccessLayer.h"

#include "OrderTestBase.h"
#include "app/data/OrderItemObject.h"
#include "app/data/OrderObject.h"
#include "app/data/ProductObject.h"

using namespace OrderFixture;

namespace {

// The three products differ in number length so the six-digit product number can be checked: 1234
// reads back padded as 001234, and 1234567 keeps only its last six digits, 234567.
class OrderItemAccess : public OrderDatabaseTest {
protected:
    void SetUp() override
    {
        // Must run first: it prepares the database and adds customers 2 and 3, whom the orders
        // below name.
        OrderDatabaseTest::SetUp();
        // Product 50 is the only one with a French description; the round-trip test reads it back
        // as the first line.
        addProduct({.key = 50, .number = 1234, .campaign = QStringLiteral("2005-07"),
                    .description = QStringLiteral("Lipstick"), .price = QStringLiteral("12.50"),
                    .descriptionFrench = QStringLiteral("Rouge à lèvres")});
        addProduct({.key = 60, .number = 7, .campaign = QStringLiteral("2005-07"),
                    .description = QStringLiteral("Blush")});
        addProduct({.key = 70, .number = 1234567, .campaign = QStringLiteral("2005-07"),
                    .description = QStringLiteral("Mascara")});
        addOrder({.number = 5, .customer = 2, .campaign = QStringLiteral("2005-07")});
        addOrder({.number = 6, .customer = 3, .campaign = QStringLiteral("2005-07")});
    }

    // Builds a line through Create and then sets every column the tests read back. Tax 2 and page
    // carry blanks so the trimming on write shows: " 12 " reads back as 12 and " 7.5 " as 7.5.
    // Price, discount kind 1 and discount amount 10 are the same for every line.
    static OrderItemObject item(const QString &order, const QString &product, qint16 qty = 1)
    {
        OrderItemObject i;
        i.Create();
        i.Order_ID = order;
        i.Product_Key = product;
        i.Qty = qty;
        i.Price = QStringLiteral("12.50");
        i.Discount_Type = QStringLiteral("1");
        i.Discount_Amt = QStringLiteral("10");
        i.Unit_Tax1 = QStringLiteral("5");
        i.Unit_Tax2 = QStringLiteral(" 7.5 ");
        i.Page = QStringLiteral(" 12 ");
        return i;
    }

    // Only the order Id is set on the OrderObject. A failed load is reported as a test failure,
    // but its value is still returned so the caller's size checks run.
    OrderItemList lines(qint64 order)
    {
        OrderObject o;
        o.Id = QString::number(order);
        const AccessResult<OrderItemList> r = dal.dbLoadOrderItems(o);
        EXPECT_TRUE(r.ok());
        return r.value;
    }

    DataAccessLayer dal;
};

} // namespace

TEST_F(OrderItemAccess, lineColumnsRoundTripWithCreditLineNegated)
{
    // Quantity 3 sets the regular line apart from the credit line, which takes the default of 1.
    OrderItemObject regular = item(QStringLiteral("5"), QStringLiteral("50"), 3);
    OrderItemObject credit = item(QStringLiteral("5"), QStringLiteral("70"));
    // The flag with blanks around it still marks the line as a credit.
    credit.strCredit_flag = QStringLiteral(" y ");
    credit.Price = QStringLiteral("1,234.50");  // grouped, as the order screen formats it
    ASSERT_EQ(dal.dbAddOrderItems(regular), OrderLineWrite::Done);
    ASSERT_EQ(dal.dbAddOrderItems(credit), OrderLineWrite::Done);

    struct Case {
        const char *language;
        const char *rate;
        const char *creditPrice;
    };
    // English reads numbers back with a point and French with a comma. The credit price comes from
    // the grouped 1,234.50, read as 1234.5 and negated.
    for (const Case &c : {Case{"english", "7.5", "-1234.5"}, Case{"french", "7,5", "-1234,5"}}) {
        SCOPED_TRACE(c.language);
        setLanguage(QString::fromLatin1(c.language));
        // The language is switched between loads without rewriting the lines, so the formatting
        // happens on the way out.
        const OrderItemList l = lines(5);
        ASSERT_EQ(l.size(), 2u);
        const OrderItemRow &r = l[0];
        EXPECT_EQ(r.lineNumber, QStringLiteral("1"));
        EXPECT_EQ(r.campaign, QStringLiteral("2005-07"));
        EXPECT_EQ(r.productNumber, QStringLiteral("001234"));
        EXPECT_EQ(r.discountType, QStringLiteral("1"));
        EXPECT_EQ(r.discountAmount, QStringLiteral("10"));
        EXPECT_EQ(r.enteredDiscount, QStringLiteral("10"));
        // Neither item() nor the fixture's Product struct sets size, colour or their French forms,
        // so these come from the product rows the fixture writes.
        EXPECT_EQ(r.size, QStringLiteral("medium"));
        EXPECT_EQ(r.colour, QStringLiteral("red"));
        // The regular price follows the same language rule, and 12.50 loses its trailing zero
        // (12.5 or 12,5).
        EXPECT_EQ(r.price, QString::fromLatin1(c.language[0] == 'e' ? "12.5" : "12,5"));
        EXPECT_EQ(r.description, QStringLiteral("Lipstick"));
        EXPECT_EQ(r.quantity, QStringLiteral("3"));
        EXPECT_EQ(r.page, QStringLiteral("12"));  // trimmed on the way in
        EXPECT_EQ(r.tax1Rate, QStringLiteral("5"));
        EXPECT_EQ(r.tax2Rate, QString::fromLatin1(c.rate));
        EXPECT_EQ(r.grossAmount, QStringLiteral("0"));  // the order loading fills the amounts
        EXPECT_EQ(r.descriptionFrench, QStringLiteral("Rouge à lèvres"));
        EXPECT_EQ(r.colourFrench, QStringLiteral("rouge"));
        EXPECT_EQ(r.sizeFrench, QStringLiteral("moyen"));
        EXPECT_EQ(r.pageFrench, QStringLiteral("12F"));
        EXPECT_EQ(r.productKey, QStringLiteral("50"));
        EXPECT_EQ(r.creditFlag, QStringLiteral("n"));
        EXPECT_EQ(r.inventoryFlag, QStringLiteral("n"));
        EXPECT_EQ(r.units, QStringLiteral("1"));
        EXPECT_EQ(l[1].lineNumber, QStringLiteral("2"));
        EXPECT_EQ(l[1].productNumber, QStringLiteral("234567"));  // only the last six digits
        EXPECT_EQ(l[1].price, QString::fromLatin1(c.creditPrice));
    }
    // A credit line is stored with its positive price; its flag alone marks it.
    EXPECT_EQ(text("SELECT item_price AS t FROM order_item WHERE product_key = 70"), QStringLiteral("1234.5"));
    EXPECT_EQ(errorBoxes(), 0);
}

// Keys 70, 50 and 60 are added out of key order, so the load must follow insertion rather than
// key; order 6 got no lines and loads as an empty list.
TEST_F(OrderItemAccess, linesComeBackInTheOrderTheyWereAdded)
{
    for (const char *key : {"70", "50", "60"})
        ASSERT_EQ(dal.dbAddOrderItems(item(QStringLiteral("5"), QString::fromLatin1(key))), OrderLineWrite::Done);
    const OrderItemList l = lines(5);
    ASSERT_EQ(l.size(), 3u);
    EXPECT_EQ(l[0].productKey, QStringLiteral("70"));
    EXPECT_EQ(l[1].productKey, QStringLiteral("50"));
    EXPECT_EQ(l[2].productKey, QStringLiteral("60"));
    EXPECT_TRUE(lines(6).empty());
}

TEST_F(OrderItemAccess, addingAProductTheOrderHoldsIsRefused)
{
    ASSERT_EQ(dal.dbAddOrderItems(item(QStringLiteral("5"), QStringLiteral("50"), 2)), OrderLineWrite::Done);
    // The order number " 5" with a leading blank still matches order 5, and the quantity 9 of the
    // refused line is not applied to the existing one.
    EXPECT_EQ(dal.dbAddOrderItems(item(QStringLiteral(" 5"), QStringLiteral("50"), 9)), OrderLineWrite::AlreadyInOrder);
    EXPECT_EQ(linesOf(5), QStringLiteral("50x2"));  // no second row, the first untouched
    // The same product on another order is a different line and is accepted.
    EXPECT_EQ(dal.dbAddOrderItems(item(QStringLiteral("6"), QStringLiteral("50"))), OrderLineWrite::Done);
    EXPECT_EQ(errorBoxes(), 0);
}

TEST_F(OrderItemAccess, editAndDeleteAddressExactlyOneLine)
{
    // Both orders get products 50 and 60, so each edit or delete must match on order and product
    // together to touch one row.
    for (const char *order : {"5", "6"}) {
        for (const char *key : {"50", "60"})
            dal.dbAddOrderItems(item(QString::fromLatin1(order), QString::fromLatin1(key)));
    }
    OrderItemObject edited = item(QStringLiteral("5"), QStringLiteral("60"), 4);
    // The price is given in the French form yet stored as 3.25.
    edited.Price = QStringLiteral("3,25");
    ASSERT_EQ(dal.dbEditOrderItems(edited), AccessStatus::Done);
    EXPECT_EQ(linesOf(5), QStringLiteral("50x1 60x4"));
    EXPECT_EQ(linesOf(6), QStringLiteral("50x1 60x1"));
    EXPECT_EQ(text("SELECT item_price AS t FROM order_item WHERE order_no = 5 AND product_key = 60"),
              QStringLiteral("3.25"));

    ASSERT_EQ(dal.dbDeleteOrderItems(item(QStringLiteral("6"), QStringLiteral("50"))), AccessStatus::Done);
    EXPECT_EQ(linesOf(6), QStringLiteral("60x1"));
    // Deleting a product the order does not hold still reports Done.
    ASSERT_EQ(dal.dbDeleteOrderItems(item(QStringLiteral("6"), QStringLiteral("99"))), AccessStatus::Done);
    // Deleting all lines goes by the order alone; the empty product key is not used.
    ASSERT_EQ(dal.dbDeleteAllOrderItems(item(QStringLiteral("5"), QString())), AccessStatus::Done);
    EXPECT_EQ(linesOf(5), QString());
    EXPECT_EQ(linesOf(6), QStringLiteral("60x1"));

    // The shorted-item delete takes the order as a number and accepts a key with a leading blank.
    ProductObject product;
    product.Key = QStringLiteral(" 60");
    EXPECT_TRUE(dal.dbDeleteShortedItems(6, product));
    EXPECT_EQ(linesOf(6), QString());
    product.Key = QStringLiteral("sixty");
    EXPECT_FALSE(dal.dbDeleteShortedItems(6, product));  // no error box, but the caller learns of it
    EXPECT_EQ(errorBoxes(), 0);
}

TEST_F(OrderItemAccess, lineOfAVanishedProductIsNotDeliveredAndBadNumbersWriteNothing)
{
    // Product 404 does not exist. Its line stays in the table, as linesOf shows at the end, but
    // the load skips it.
    addLine({.order = 5, .product = 50});
    addLine({.order = 5, .product = 404});
    EXPECT_EQ(lines(5).size(), 1u);

    struct Case {
        const char *name;
        OrderItemObject item;
    };
    // Each bad line fails its own check: the key "6O" holds a letter, the discount kind is empty,
    // and "twelve" is no price.
    OrderItemObject badKey = item(QStringLiteral("5"), QStringLiteral("6O"));
    OrderItemObject badDiscount = item(QStringLiteral("5"), QStringLiteral("60"));
    badDiscount.Discount_Type = QString();
    OrderItemObject badPrice = item(QStringLiteral("5"), QStringLiteral("60"));
    badPrice.Price = QStringLiteral("twelve");
    for (const Case &c : {Case{"letter O in the key", badKey}, Case{"no discount kind", badDiscount},
                          Case{"price that is no amount", badPrice}}) {
        SCOPED_TRACE(c.name);
        // Cleared on each pass so the count of one box belongs to that case alone.
        ui.clear();
        // Answering Cancel to the box makes the add return Cancelled instead of retrying.
        ui.queueErrorBoxAnswer(basic::ErrorBoxAnswer::Cancel);
        EXPECT_EQ(dal.dbAddOrderItems(c.item), OrderLineWrite::Cancelled);
        EXPECT_EQ(errorBoxes(), 1);
        EXPECT_EQ(lastBoxLocation(), QStringLiteral("prjAccess.DataAccessLayer.dbAddOrderItems"));
    }
    EXPECT_EQ(linesOf(5), QStringLiteral("50x1 404x1"));
}
