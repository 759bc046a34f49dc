/*
 * Tests the order screen's line commands (add, modify, delete, delete all and sort) on order 10
 * (two lines) and order 11 (none). Each test works the widgets by object name, then checks both
 * what the screen shows and the order_item rows stored for the order. Commands that open the item
 * screen are handled inside an onOpenedModal callback, followed by a flush. Yes/no questions are
 * either queued ahead with ui.queueConfirmAnswer or, in the last test, answered later through
 * AnswersLater. Looping tests put the fixture rows back, or reopen the order, so each case starts
 * again from 101x2 102x1.
 */
#include "OrderScreenTest.h"

#include <QPointer>

#include "app/data/OrderItemObject.h"
#include "app/orders/OrderItemDetail.h"
#include "platform/ui/LeaveChecks.h"
#include "tests/support/AnswersLater.h"

namespace {

/// The line commands of the order screen over the fixture orders: 10 (Adams: 101 x 2 at 10.00,
/// 102 x 1 at 20.00 as a credit) and 11 (Brown, no lines).
class OrderLinesTest : public OrderScreenTest {
protected:
    // Returns the order's lines as "product x quantity" pairs, for example "101x2 102x1", and an
    // empty string when the order has none.
    static QString linesOf(qint64 order) { return OrderFixture::linesOf(order); }
    // The column name is pasted into the SQL text, while the order and product are bound; for
    // example line("item_credit_flag", 10, 102) reads the credit flag of the 102 line.
    static QString line(const char *column, qint64 order, qint64 product)
    {
        return OrderFixture::text(std::string("SELECT ") + column +
                                      " AS t FROM order_item WHERE order_no = ? AND product_key = ?",
                                  {order, product});
    }
    /// The grid's "Product #" cells from the first line row down.
    static QStringList productColumn(const orders::OrderDetail &screen)
    {
        // Row 0 of gridItems is the heading row, so reading starts at row 1; column 3 holds the
        // six-digit product number.
        const ui::FlexGrid &g = grid(screen, "gridItems");
        QStringList cells;
        for (int row = 1; row < g.rows(); ++row)
            cells << g.textMatrix(row, 3);
        return cells;
    }
    // Typing a number and clicking cmdProduct looks the product up, which fills txtProduct and
    // txtPrice and enables OK.
    static void retrieve(QDialog &item, const char *number)
    {
        box(item, "txtProductId").setText(QLatin1String(number));
        button(item, "cmdProduct").click();
    }
    // The entry is an index into cboSort; the tests use 0 (line order), 2 (Page), 3 (Product #)
    // and 4 (Description).
    static void sortBy(orders::OrderDetail &screen, int entry)
    {
        list(screen, "cboSort").setCurrentIndex(entry);
        button(screen, "cmdSort").click();
    }
};

} // namespace

// Adding stays inside a single item screen: each OK stores its line at once, then clears the
// product so the next line can be entered.
TEST_F(OrderLinesTest, addStoresEachLineAndKeepsTheItemScreenOpenForTheNext)
{
    orders::OrderDetail &screen = showOrder(11);
    bool reached = false;
    button(screen, "cmdAddProduct").click();
    // The checks run inside the modal callback, while the item screen is still up; reached
    // confirms that the callback actually ran.
    onOpenedModal(
        [&](QDialog &item) {
            EXPECT_FALSE(option(item, "optShort").isEnabled());
            EXPECT_TRUE(option(item, "optAdd").isChecked());
            EXPECT_FALSE(button(item, "cmdOK").isEnabled());  // steps 2 and 3 wait for a product
            retrieve(item, "101");
            EXPECT_EQ(box(item, "txtProduct").text(), u"Soap");
            EXPECT_EQ(box(item, "txtPrice").text(), u"10.00");
            EXPECT_TRUE(button(item, "cmdOK").isEnabled());
            button(item, "cmdOK").click();
            // The first line is stored with quantity 1 because the quantity was never typed.
            EXPECT_EQ(linesOf(11), u"101x1");
            EXPECT_TRUE(box(item, "txtProductId").text().isEmpty());  // cleared for the next line
            EXPECT_FALSE(button(item, "cmdOK").isEnabled());
            EXPECT_EQ(grid(screen, "gridItems").rows(), 2);  // the order screen behind shows it

            option(item, "optCredit").setChecked(true);
            retrieve(item, "102");
            box(item, "txtQty").setText(QStringLiteral("2"));
            button(item, "cmdOK").click();
            EXPECT_EQ(linesOf(11), u"101x1 102x2");
            EXPECT_EQ(line("item_credit_flag", 11, 102), u"y");
            EXPECT_FALSE(button(item, "cmdOK").isEnabled());  // cleared as after a sale: no product, no OK
            EXPECT_TRUE(option(item, "optAdd").isChecked());  // the next line is a sale unless chosen otherwise
            button(item, "cmdCancel").click();
            reached = true;
        },
        QStringLiteral("OrderItemDetail"));
    EXPECT_TRUE(reached);
    EXPECT_EQ(line("item_credit_flag", 11, 101), u"n");
    EXPECT_EQ(box(screen, "txtTotalPrice").text(), u"-$27.50");  // charge 2.50 + 10.00 - 2 x 20.00 credited
    EXPECT_TRUE(messages().isEmpty());
}

// A processing charge of "x" makes the save of the order fail, and a failed save opens no item
// screen. A valid charge of 3.00 is stored first and reads back as "3".
TEST_F(OrderLinesTest, addSavesTheOrderFirstAndARefusedSaveOpensNothing)
{
    orders::OrderDetail &screen = showOrder(11);
    box(screen, "txtProcessingCharge").setText(QStringLiteral("x"));
    button(screen, "cmdAddProduct").click();
    // flush lets any pending screen open before checking that none was loaded.
    flush();
    EXPECT_FALSE(orders::isOrderItemDetailLoaded());
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Please enter a valid processing charge.")});

    box(screen, "txtProcessingCharge").setText(QStringLiteral("3.00"));
    button(screen, "cmdAddProduct").click();
    onOpenedModal([](QDialog &) {}, QStringLiteral("OrderItemDetail"));
    EXPECT_EQ(stored("order_processing_charge", 11), u"3");
}

TEST_F(OrderLinesTest, aNewLineTakesTheCustomersDiscountAsItsDefault)
{
    struct Case {
        const char *name;
        const char *type;
        const char *amount;
        const char *lineType;     // what the new line record holds
        const char *lineDefault;
        int shownType;            // the discount type list on the item screen
        const char *shownAmount;
    };
    // Each row gives the customer's discount type and amount, then what the new line holds and
    // what the item screen shows. For example, type "0" with 4 is held as type 0 with default 4,
    // yet the list shows entry 1. An empty amount gives line type "3", list entry 3 and "0" in the
    // box.
    const Case cases[] = {
        {"a percentage", "1", "5", "1", "5", 1, "5"},
        {"an amount: still offered as a percentage", "0", "4", "0", "4", 1, "4"},
        {"no amount: no discount", "1", "", "3", "", 3, "0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Customer 4 owns order 11, so the update changes the defaults that a new line on that
        // order starts from.
        CustomerFixture::exec("UPDATE customer SET discount_type_id = ?, customer_discount_amt = ? WHERE customer_id = 4",
                              {QLatin1String(c.type), QLatin1String(c.amount)});
        orders::OrderDetail &screen = showOrder(11);
        button(screen, "cmdAddProduct").click();
        onOpenedModal(
            [&](QDialog &item) {
                EXPECT_EQ(shell::gOrderItem().Discount_Type, QLatin1String(c.lineType));
                EXPECT_EQ(shell::gOrderItem().strDiscountDefault, QLatin1String(c.lineDefault));
                EXPECT_EQ(list(item, "cboDiscountType").currentIndex(), c.shownType);
                EXPECT_EQ(box(item, "txtDiscount").text(), QLatin1String(c.shownAmount));
            },
            QStringLiteral("OrderItemDetail"));
        // Closes the item screen left open by the empty-handed callback before the next case shows
        // the order again.
        flush();
    }
}

// Product 101 is already on order 10 with quantity 2. Adding it again with quantity 7 is refused,
// and the refusal is worded in the language set for the case.
TEST_F(OrderLinesTest, addingAProductTheOrderHoldsIsRefusedWithAMessageInTheWorkingLanguage)
{
    struct Case {
        const char *language;
        const char *message;
    };
    const Case cases[] = {
        {"english", "This product is already on this order. Modify its line instead."},
        {"french", "Ce produit est déjà sur cette commande. Modifiez plutôt sa ligne."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.language);
        setLanguage(c.language);
        // Clears the messages recorded by the previous language so that each case sees exactly one
        // message.
        ui.clear();
        orders::OrderDetail &screen = showOrder(10);
        button(screen, "cmdAddProduct").click();
        onOpenedModal(
            [&](QDialog &item) {
                retrieve(item, "101");
                box(item, "txtQty").setText(QStringLiteral("7"));
                button(item, "cmdOK").click();
                EXPECT_EQ(box(item, "txtQty").text(), u"7");  // kept on the screen to be changed
            },
            QStringLiteral("OrderItemDetail"));
        flush();
        EXPECT_EQ(messages(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(linesOf(10), u"101x2 102x1");  // nothing stored, nothing changed
    }
}

TEST_F(OrderLinesTest, modifyOpensTheChosenLineInUpdateModeFromTheButtonADoubleClickOrEnter)
{
    // Each of the three ways opens the item screen for the current grid row: the Modify button, a
    // double-click on row 2, and Return in the grid.
    const std::vector<std::function<void(orders::OrderDetail &)>> ways = {
        [](orders::OrderDetail &s) { button(s, "cmdEditProduct").click(); },
        [](orders::OrderDetail &s) { emit grid(s, "gridItems").rowDoubleClicked(2); },
        [](orders::OrderDetail &s) { QTest::keyClick(&grid(s, "gridItems"), Qt::Key_Return); },
    };
    // The quantity rises 3, 4, 5 across the cases, so each stored value differs from the one
    // before and proves that each commit wrote.
    qint64 quantity = 3;
    for (const auto &open : ways) {
        SCOPED_TRACE(quantity);
        orders::OrderDetail &screen = showOrder(10);
        grid(screen, "gridItems").setRow(2);  // the credit line of product 102
        bool reached = false;
        open(screen);
        onOpenedModal(
            [&](QDialog &item) {
                reached = true;
                EXPECT_EQ(option(item, "optAdd").text(), u"Update");
                EXPECT_TRUE(option(item, "optShort").isEnabled());
                EXPECT_TRUE(option(item, "optCredit").isChecked());  // the line is a credit
                EXPECT_TRUE(box(item, "txtProductId").isReadOnly());
                EXPECT_FALSE(button(item, "cmdProduct").isEnabled());
                // The product number is shown padded to six digits. The box is read-only and
                // cmdProduct is disabled, so an update can never change the product.
                EXPECT_EQ(box(item, "txtProductId").text(), u"000102");
                // A credit line shows its price negated; the stored price stays 20.
                EXPECT_EQ(box(item, "txtPrice").text(), u"-20.00");
                box(item, "txtQty").setText(QString::number(quantity));
                button(item, "cmdOK").click();
                EXPECT_FALSE(item.isVisible());  // one commit closes update mode
            },
            QStringLiteral("OrderItemDetail"));
        EXPECT_TRUE(reached);
        EXPECT_EQ(line("item_quantity", 10, 102), QString::number(quantity));
        EXPECT_EQ(line("item_credit_flag", 10, 102), u"y");
        EXPECT_EQ(line("item_price", 10, 102), u"20");  // stored positive
        flush();
        ++quantity;
    }
}

// The credit line is opened first and left with no commit. The billed line opened next must not
// inherit its credit option.
TEST_F(OrderLinesTest, anEditedLineKeepsItsOwnProductAndCreditFlag)
{
    orders::OrderDetail &screen = showOrder(10);
    grid(screen, "gridItems").setRow(2);  // a credit line edited first ...
    button(screen, "cmdEditProduct").click();
    onOpenedModal([](QDialog &) {}, QStringLiteral("OrderItemDetail"));
    flush();

    grid(screen, "gridItems").setRow(1);  // ... then the billed line 101
    button(screen, "cmdEditProduct").click();
    onOpenedModal(
        [&](QDialog &item) {
            EXPECT_FALSE(option(item, "optCredit").isChecked());
            // Return in the locked product box retrieves nothing, so the description stays that of
            // 101. A different number typed there is not used when the line is stored.
            QTest::keyClick(&box(item, "txtProductId"), Qt::Key_Return);  // locked: retrieves nothing
            EXPECT_EQ(box(item, "txtProduct").text(), u"Soap");
            // Whatever number the box shows, the line stays on its own product.
            box(item, "txtProductId").setText(QStringLiteral("000102"));
            box(item, "txtQty").setText(QStringLiteral("9"));
            button(item, "cmdOK").click();
        },
        QStringLiteral("OrderItemDetail"));
    EXPECT_EQ(linesOf(10), u"101x9 102x1");
    EXPECT_EQ(line("item_credit_flag", 10, 101), u"n");
    EXPECT_EQ(line("item_credit_flag", 10, 102), u"y");
}

// With the heading row current there is no line to modify, so the item screen must not load.
TEST_F(OrderLinesTest, modifyWithTheHeadingRowCurrentDoesNothing)
{
    orders::OrderDetail &screen = showOrder(10);
    grid(screen, "gridItems").setRow(0);
    button(screen, "cmdEditProduct").click();
    flush();
    EXPECT_FALSE(orders::isOrderItemDetailLoaded());
}

// Sorting by description puts 102 in grid row 1, so a delete that went by stored line order would
// hit 101 instead. A "yes" removes 102 and leaves "101x2" with 2 grid rows.
TEST_F(OrderLinesTest, deleteAsksAndRemovesTheChosenLineAfterASort)
{
    struct Case {
        const char *name;
        bool yes;
        const char *left;
    };
    const Case cases[] = {{"no keeps it", false, "101x2 102x1"}, {"yes deletes it", true, "101x2"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ui.clear();
        orders::OrderDetail &screen = showOrder(10);
        sortBy(screen, 4);  // Description: "Lotion" (102) comes before "Soap" (101)
        ASSERT_EQ(productColumn(screen), (QStringList{QStringLiteral("000102"), QStringLiteral("000101")}));
        grid(screen, "gridItems").setRow(1);
        ui.queueConfirmAnswer(c.yes);
        button(screen, "cmdDeleteProduct").click();
        EXPECT_EQ(questions(), QStringList{QStringLiteral("Are you sure you want to delete this item?")});
        EXPECT_EQ(linesOf(10), QLatin1String(c.left));
        EXPECT_EQ(grid(screen, "gridItems").rows(), c.yes ? 2 : 3);
    }
    // After the "yes" case only 101 is left, so row 1 is the last line; deleting it leaves only
    // the heading row.
    orders::OrderDetail &screen = showOrder(10);
    grid(screen, "gridItems").setRow(1);
    ui.queueConfirmAnswer(true);
    button(screen, "cmdDeleteProduct").click();  // the only line: the grid keeps its heading row
    EXPECT_EQ(linesOf(10), u"");
    EXPECT_EQ(grid(screen, "gridItems").rows(), 1);
}

// Delete and Modify save the typed header before they reload the grid. A charge of "x" blocks the
// delete, while 4.00 and 5.00 are stored and still shown after the reload.
TEST_F(OrderLinesTest, deleteAndModifyStoreTheHeaderFirstSoTheReloadLosesNoTyping)
{
    orders::OrderDetail &screen = showOrder(10);
    sortBy(screen, 4);  // Description: "Lotion" (102) above "Soap" (101)
    box(screen, "txtProcessingCharge").setText(QStringLiteral("x"));
    grid(screen, "gridItems").setRow(1);
    ui.queueConfirmAnswer(true);
    button(screen, "cmdDeleteProduct").click();
    flush();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Please enter a valid processing charge.")});
    EXPECT_EQ(linesOf(10), u"101x2 102x1");  // a refused save deletes nothing

    ui.clear();
    box(screen, "txtProcessingCharge").setText(QStringLiteral("4.00"));
    grid(screen, "gridItems").setRow(1);
    ui.queueConfirmAnswer(true);
    button(screen, "cmdDeleteProduct").click();
    EXPECT_EQ(linesOf(10), u"101x2");  // still the line chosen in the sorted grid
    EXPECT_EQ(stored("order_processing_charge", 10), u"4");
    EXPECT_EQ(box(screen, "txtProcessingCharge").text(), u"4.00");

    box(screen, "txtProcessingCharge").setText(QStringLiteral("5.00"));
    grid(screen, "gridItems").setRow(1);
    button(screen, "cmdEditProduct").click();
    // Even a cancelled modify keeps the charge, because the header was saved before the item
    // screen opened.
    onOpenedModal([](QDialog &item) { button(item, "cmdCancel").click(); }, QStringLiteral("OrderItemDetail"));
    EXPECT_EQ(stored("order_processing_charge", 10), u"5");
    EXPECT_EQ(box(screen, "txtProcessingCharge").text(), u"5.00");
}

TEST_F(OrderLinesTest, deleteAllAsksAndRemovesEveryLineLeavingTheChargeAsTheTotal)
{
    // The "no" answer runs in English and the "yes" answer in French, which also checks the French
    // button caption and the comma decimal in the grand total.
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes);
        ui.clear();
        setLanguage(yes ? "french" : "english");
        orders::OrderDetail &screen = showOrder(10);
        ui.queueConfirmAnswer(yes);
        button(screen, "cmdRemoveAllProducts").click();
        EXPECT_EQ(questions(), QStringList{QString::fromUtf8(
                                   yes ? "Êtes-vous sur(e) de vouloir effacer tous les articles de cette commande?"
                                       : "Are you sure you want to delete all the items from this order?")});
        EXPECT_EQ(ui.calls().back().confirm.yesCaption, yes ? u"&Oui" : u"&Yes");
        EXPECT_EQ(linesOf(10), yes ? u"" : u"101x2 102x1");
        EXPECT_EQ(grid(screen, "gridItems").rows(), yes ? 1 : 3);
        if (yes) {
            EXPECT_TRUE(box(screen, "txtGrandTotal").text().contains(u"2,82"));  // the charge with its taxes
        }
        // Closes the screen so that the next case opens order 10 afresh.
        screen.unloadAfterDelete();
        flush();
    }
}

TEST_F(OrderLinesTest, sortIsNumericForNumbersAndTextIgnoringCaseForWords)
{
    // Adds product 103 with a lowercase description, so case-ignoring text order puts it first.
    // Pages are stored as text ('10', '9', '100'), so numeric order is needed to get 9, 10, 100.
    OrderFixture::addProduct({103, 103, QStringLiteral("2005-01"), QStringLiteral("apple cream"),
                              QStringLiteral("5.00"), QStringLiteral("crème")});
    OrderFixture::addLine({10, 103, 1, QStringLiteral("5.00")});
    OrderFixture::exec("UPDATE order_item SET item_page = '10' WHERE product_key = 101");
    OrderFixture::exec("UPDATE order_item SET item_page = '9' WHERE product_key = 102");
    OrderFixture::exec("UPDATE order_item SET item_page = '100' WHERE product_key = 103");
    struct Case {
        const char *name;
        int entry;
        const char *order;  // product numbers top down
    };
    const Case cases[] = {
        {"Page: 9 before 10 before 100", 2, "000102 000101 000103"},
        {"Description ignoring case", 4, "000103 000102 000101"},
        {"Product #", 3, "000101 000102 000103"},
        {"# gives back the order of the lines", 0, "000101 000102 000103"},
    };
    orders::OrderDetail &screen = showOrder(10);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sortBy(screen, c.entry);
        EXPECT_EQ(productColumn(screen).join(u' '), QLatin1String(c.order));
    }
}

TEST_F(OrderLinesTest, aNewLineLooksProductsUpInTheOrdersOwnCampaign)
{
    // A late order of the campaign before the current one (the settings say 2005-02).
    CustomerFixture::exec("UPDATE system_information SET campaign_id = '2005-02'");
    // Reloads the preferences so that the screen sees the changed campaign setting; order 11 stays
    // in campaign 2005-01.
    shell::GetSystemInfo(gPreference());
    orders::OrderDetail &screen = showOrder(11);
    ASSERT_EQ(list(screen, "cboCampaign").currentText(), u"2005-01");
    button(screen, "cmdAddProduct").click();
    onOpenedModal(
        [&](QDialog &item) {
            // Another campaign would open the product search over this screen: stop here.
            ASSERT_EQ(list(item, "cboCampaignNumber").currentText(), u"2005-01");
            retrieve(item, "101");
            EXPECT_EQ(box(item, "txtProduct").text(), u"Soap");  // found in the order's catalogue
            button(item, "cmdOK").click();
        },
        QStringLiteral("OrderItemDetail"));
    flush();
    EXPECT_EQ(linesOf(11), u"101x1");
}

// Here the commands return while the item screen is still up. LeaveChecks reports the command as
// still running until OK or Close finishes it and the totals are shown again.
TEST_F(OrderLinesTest, addAndModifyReturnWithTheItemScreenUpAndItsClosingKeyEndsThem)
{
    // Add item and Modify item return with the item screen up and their command over; OK of a
    // modified line, or Close of the item screen, shows the totals again before it returns.
    struct Case {
        const char *name;
        const char *command;
        const char *lines;  // of order 10 afterwards
    };
    const Case cases[] = {
        {"modify, OK", "cmdEditProduct", "101x2 102x4"},
        {"add, OK, Close", "cmdAddProduct", "101x2 102x1 103x3"},
    };
    OrderFixture::addProduct({103, 103, QStringLiteral("2005-01"), QStringLiteral("Cream"), QStringLiteral("5.00"),
                              QStringLiteral("Crème")});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        orders::OrderDetail &screen = open(10);
        grid(screen, "gridItems").setRow(2);  // the credit line of product 102
        const QString total = box(screen, "txtTotalPrice").text();
        button(screen, c.command).click();
        // QPointer becomes null if the dialog is deleted, so the later isVisible checks stay valid
        // after it closes.
        const QPointer<QDialog> item = qobject_cast<QDialog *>(testsupport::innermostModal());
        ASSERT_TRUE(item);
        ASSERT_EQ(item->objectName(), u"OrderItemDetail");
        EXPECT_FALSE(ui::LeaveChecks::commandRuns(screen)) << "the command still waits for the item screen";
        // Gives the item screen the active window so that typing and clicks reach it.
        activate();
        if (QLatin1String(c.command) == u"cmdEditProduct") {
            box(*item, "txtQty").setText(QStringLiteral("4"));
            button(*item, "cmdOK").click();
        } else {
            retrieve(*item, "103");
            box(*item, "txtQty").setText(QStringLiteral("3"));
            button(*item, "cmdOK").click();
            ASSERT_TRUE(item && item->isVisible()) << "OK of a new line keeps the item screen for the next";
            button(*item, "cmdCancel").click();
        }
        EXPECT_FALSE(item && item->isVisible());
        EXPECT_EQ(linesOf(10), QLatin1String(c.lines));
        // The quantity of 102 or the new 103 line changes the total, so an unchanged text means
        // the totals were not refreshed.
        EXPECT_NE(box(screen, "txtTotalPrice").text(), total) << "the totals were not shown again";
        EXPECT_FALSE(ui::LeaveChecks::commandRuns(screen));
        screen.unloadAfterDelete();
        flush();
        // Removes the added line and puts 102 back to quantity 1 for the next case.
        OrderFixture::exec("DELETE FROM order_item WHERE order_no = 10 AND product_key = 103");
        OrderFixture::exec("UPDATE order_item SET item_quantity = 1 WHERE order_no = 10 AND product_key = 102");
    }
}

// AnswersLater holds the question open until answer() is called; the scoped service installs it
// only for this case.
TEST_F(OrderLinesTest, deleteAndDeleteAllAskThenGoOnInsideTheAnswer)
{
    // The question is up when the command returns, nothing deleted yet; Yes deletes and shows the
    // lines again before its own handling returns; No deletes nothing.
    struct Case {
        const char *name;
        const char *command;
        bool yes;
        const char *left;
        int rows;
    };
    const Case cases[] = {
        {"delete item, no", "cmdDeleteProduct", false, "101x2 102x1", 3},
        {"delete item, yes", "cmdDeleteProduct", true, "102x1", 2},
        {"delete all, no", "cmdRemoveAllProducts", false, "101x2 102x1", 3},
        {"delete all, yes", "cmdRemoveAllProducts", true, "", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::AnswersLater later;
        const basic::ScopedUiService service(later);
        orders::OrderDetail &screen = open(10);
        grid(screen, "gridItems").setRow(1);
        button(screen, c.command).click();
        ASSERT_TRUE(later.asking());
        EXPECT_FALSE(ui::LeaveChecks::commandRuns(screen)) << "the command still waits for the answer";
        EXPECT_EQ(linesOf(10), u"101x2 102x1");
        later.answer(c.yes ? basic::QuestionAnswer::Yes : basic::QuestionAnswer::No);
        EXPECT_EQ(linesOf(10), QLatin1String(c.left));
        EXPECT_EQ(grid(screen, "gridItems").rows(), c.rows);
        EXPECT_FALSE(later.asking());
        screen.unloadAfterDelete();
        flush();
        // Rebuilds both fixture lines, including the credit flag on 102, because the "yes" cases
        // delete them.
        OrderFixture::exec("DELETE FROM order_item WHERE order_no = 10");
        OrderFixture::addLine({10, 101, 2, QStringLiteral("10.00")});
        OrderFixture::addLine({10, 102, 1, QStringLiteral("20.00"), QStringLiteral("y")});
    }
}
