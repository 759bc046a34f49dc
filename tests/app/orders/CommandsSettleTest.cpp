// A command settles the box the user was in before its own work: the box's check runs once, a
// refusal stops the command, a question lets it go on; Close never checks. Enter on a focused
// button presses it, while Enter in a box keeps its own meaning.

#include <QPointer>

#include "OrderScreenTest.h"
#include "platform/ui/ScreenHost.h"

namespace {

class CommandsSettleTest : public OrderScreenTest {
protected:

    static void leaveScreen(orders::OrderDetail &screen)
    {
        screen.unloadAfterDelete();
        flush();
    }

    /// Types `text` over what the rate box `name` holds, the focus left in it.
    static QLineEdit &typeRate(QWidget &screen, const char *name, const char *text)
    {
        QLineEdit &rate = box(screen, name);
        rate.setFocus(Qt::TabFocusReason);
        rate.selectAll();
        QTest::keyClicks(&rate, QLatin1String(text));
        return rate;
    }

    static QString taxQuestion()
    {
        return QStringLiteral("The taxes of this order have changed. Would you like to apply them to the "
                              "items already entered?");
    }
};

TEST_F(CommandsSettleTest, aRefusedBoxStopsTheCommandAndKeepsTheFocus)
{
    for (const char *command : {"cmdAddProduct", "cmdEditProduct", "cmdMenu(8)", "cmdFindCustomer"}) {
        SCOPED_TRACE(command);
        ui.clear();
        orders::OrderDetail &screen = open(10);
        grid(screen, "gridItems").setRow(1);
        QLineEdit &rate = typeRate(screen, "txtTax1", "abc");
        bool opened = false;
        thenOnModal([&opened](QDialog &) { opened = true; });
        QTest::mouseClick(&child<QPushButton>(screen, QLatin1String(command)), Qt::LeftButton);
        EXPECT_EQ(testsupport::innermostModal(), nullptr);  // nor one opened without a loop of its own
        flush();
        EXPECT_EQ(messages(), QStringList{QStringLiteral("Please enter a valid GST/HST amount")});
        EXPECT_TRUE(questions().isEmpty());
        EXPECT_FALSE(opened);  // no item screen, no customer search
        EXPECT_EQ(QApplication::focusWidget(), &rate);
        EXPECT_EQ(stored("order_tax1", 10), u"5");
        testsupport::endUnusedModalAnswers();  // the unused answer ends here
        leaveScreen(screen);
    }
}

TEST_F(CommandsSettleTest, aCommandFromTheMenuSettlesTheBoxStillFocused)
{
    orders::OrderDetail &screen = open(10);
    QLineEdit &rate = typeRate(screen, "txtTax2", "9");
    ui.queueConfirmAnswer(false);
    menuItem(screen, "mnuFileSave").trigger();
    flush();
    EXPECT_EQ(questions(), QStringList{taxQuestion()});  // asked once, by the settling, not again by Save
    EXPECT_EQ(stored("order_tax2", 10), u"9");
    EXPECT_EQ(QApplication::focusWidget(), &rate);
    leaveScreen(screen);
}

TEST_F(CommandsSettleTest, aCommandPressedButNotClickedLeavesTheCheckForWhereverTheFocusGoes)
{
    orders::OrderDetail &screen = open(10);
    typeRate(screen, "txtTax2", "9");
    QPushButton &save = element(screen, "cmdMenu", 8);
    QTest::mousePress(&save, Qt::LeftButton);
    flush();
    EXPECT_TRUE(questions().isEmpty());
    save.setDown(false);  // let go elsewhere: no click
    ui.queueConfirmAnswer(false);
    box(screen, "txtProcessingCharge").setFocus(Qt::MouseFocusReason);
    flush();
    EXPECT_EQ(questions(), QStringList{taxQuestion()});
    EXPECT_EQ(stored("order_tax2", 10), u"7.5");  // nothing saved
    leaveScreen(screen);
}

TEST_F(CommandsSettleTest, closeRunsNoCheckOfTheBoxLeft)
{
    orders::OrderDetail &screen = open(10);
    const QPointer<QWidget> shown(&screen);  // deleted once closed
    typeRate(screen, "txtTax2", "abc");
    ui.queueQuestionAnswer(basic::QuestionAnswer::No);  // drop the typing
    QTest::mouseClick(&button(screen, "cmdClose"), Qt::LeftButton);
    flush();
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_TRUE(!shown || !shown->isVisible());
    EXPECT_EQ(stored("order_tax2", 10), u"7.5");
}

TEST_F(CommandsSettleTest, okOnTheItemScreenSettlesTheBoxFirst)
{
    orders::OrderDetail &screen = showOrder(11);
    button(screen, "cmdAddProduct").click();
    onOpenedModal(
        [](QDialog &item) {
            box(item, "txtProductId").setText(QStringLiteral("101"));
            button(item, "cmdProduct").click();
            QLineEdit &price = box(item, "txtPrice");
            price.setFocus(Qt::TabFocusReason);
            price.selectAll();
            QTest::keyClicks(&price, QStringLiteral("1x"));
            QTest::mouseClick(&button(item, "cmdOK"), Qt::LeftButton);
            EXPECT_EQ(QApplication::focusWidget(), &price);
        },
        QStringLiteral("OrderItemDetail"));
    flush();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Please enter a valid price.")});  // once
    EXPECT_EQ(OrderFixture::number("SELECT count(*) AS n FROM order_item WHERE order_no = 11"), 0);
}

TEST_F(CommandsSettleTest, enterOnAFocusedButtonPressesItAndEnterInABoxPressesNone)
{
    struct Case {
        const char *button;
        Qt::Key key;
        int questions;  // Delete item asks first
        int helps;
    };
    const Case cases[] = {{"cmdDeleteProduct", Qt::Key_Return, 1, 0},
                          {"cmdDeleteProduct", Qt::Key_Enter, 1, 0},
                          {"cmdHelp", Qt::Key_Return, 0, 1},
                          {"cmdMenu(7)", Qt::Key_Return, 1, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.button);
        ui.clear();
        orders::OrderDetail &screen = open(10);
        grid(screen, "gridItems").setRow(1);
        QLineEdit &charge = box(screen, "txtProcessingCharge");
        charge.setFocus(Qt::TabFocusReason);
        QTest::keyClick(&charge, Qt::Key_Return);
        EXPECT_TRUE(ui.calls().empty());  // Enter in a box presses no button
        auto &target = child<QPushButton>(screen, QLatin1String(c.button));
        target.setFocus(Qt::TabFocusReason);
        QTest::keyClick(&target, c.key, c.key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        flush();
        EXPECT_EQ(questions().size(), c.questions);  // answered No: nothing deleted
        EXPECT_EQ(ui.count(Kind::Help), c.helps);
        leaveScreen(screen);
    }
}

TEST_F(CommandsSettleTest, enterOnTheFocusedOkAddsTheLine)
{
    orders::OrderDetail &screen = showOrder(11);
    button(screen, "cmdAddProduct").click();
    onOpenedModal(
        [](QDialog &item) {
            QLineEdit &number = box(item, "txtProductId");
            number.setFocus(Qt::TabFocusReason);
            QTest::keyClicks(&number, QStringLiteral("101"));
            QTest::keyClick(&number, Qt::Key_Return);  // Enter in the number box retrieves the product
            QLineEdit &quantity = box(item, "txtQty");
            ASSERT_EQ(QApplication::focusWidget(), &quantity);
            QTest::keyClicks(&quantity, QStringLiteral("3"));
            QTest::keyClick(&quantity, Qt::Key_Return);  // nothing in the quantity box
            EXPECT_EQ(OrderFixture::number("SELECT count(*) AS n FROM order_item WHERE order_no = 11"), 0);
            QPushButton &ok = button(item, "cmdOK");
            ok.setFocus(Qt::TabFocusReason);
            QTest::keyClick(&ok, Qt::Key_Return);
        },
        QStringLiteral("OrderItemDetail"));
    flush();
    EXPECT_EQ(OrderFixture::texts("SELECT item_quantity AS t FROM order_item WHERE order_no = 11"), u"3");
}

TEST_F(CommandsSettleTest, theLineChosenStaysChosenThroughTheTaxAnswer)
{
    // A rate typed, then Modify or Delete item on the first line (product 101): Yes to the tax
    // question shows the lines anew, and the command still acts on the line chosen.
    for (const char *command : {"cmdEditProduct", "cmdDeleteProduct"}) {
        SCOPED_TRACE(command);
        ui.clear();
        orders::OrderDetail &screen = open(10);
        grid(screen, "gridItems").setRow(1);
        ASSERT_EQ(grid(screen, "gridItems").textMatrix(1, 3).toInt(), 101);
        typeRate(screen, "txtTax2", "9");
        ui.queueConfirmAnswer(true);  // the taxes go to the lines
        ui.queueConfirmAnswer(true);  // Delete item: yes
        QString opened;
        QString chosen;  // the order's line shown chosen behind the item screen
        QTest::mouseClick(&child<QPushButton>(screen, QLatin1String(command)), Qt::LeftButton);
        if (QLatin1String(command) == u"cmdEditProduct") {
            onOpenedModal(
                [&](QDialog &item) {
                    opened = box(item, "txtProductId").text();
                    const ui::FlexGrid &lines = grid(screen, "gridItems");
                    chosen = lines.textMatrix(lines.row(), 3);
                },
                QStringLiteral("OrderItemDetail"));
        }
        flush();
        EXPECT_EQ(questions().value(0), taxQuestion());
        if (QLatin1String(command) == u"cmdEditProduct") {
            EXPECT_EQ(opened, u"000101");
            EXPECT_EQ(chosen, u"000101");
        } else {
            EXPECT_EQ(OrderFixture::texts("SELECT product_key AS t FROM order_item WHERE order_no = 10"), u"102");
        }
        leaveScreen(screen);
        OrderFixture::exec("DELETE FROM order_item WHERE order_no = 10");
        OrderFixture::addLine({10, 101, 2, QStringLiteral("10.00")});
        OrderFixture::addLine({10, 102, 1, QStringLiteral("20.00"), QStringLiteral("y")});
        OrderFixture::exec("UPDATE orders SET order_tax2 = '7.5' WHERE order_no = 10");
    }
}

} // namespace
