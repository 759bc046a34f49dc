// An order keeps what it was taken with until the user changes it: leaving the customer box on the
// order's own customer changes nothing and lets the click through; another customer still brings
// its rates, exemption and charge; Save stores the header whatever the tax question's answer; a
// name that is no customer is refused on leaving the box; Enter never erases an order.

#include <QAbstractButton>

#include "OrderScreenTest.h"
#include "platform/ui/ScreenHost.h"

namespace {

class OrderKeepsItsRatesTest : public OrderScreenTest {
protected:
    void SetUp() override
    {
        OrderScreenTest::SetUp();
        // Order 10 of Adams was taken at GST 6 and PST 9.5 with a charge of 3.00, before the
        // settings (GST 5, PST 7.5, 2.50) were changed; order 12 of Baker, exempt from both taxes,
        // was taken at 0 with Baker's own charge, 4.00.
        OrderFixture::exec("UPDATE orders SET order_tax1 = '6', order_tax2 = '9.5', order_processing_charge = '3' "
                           "WHERE order_no = 10");
        OrderFixture::exec("UPDATE order_item SET tax1_rate = '6', tax2_rate = '9.5' WHERE order_no = 10");
        OrderFixture::addOrder({12, 3, QStringLiteral("2005-01"), QString(), QStringLiteral("0"), QStringLiteral("0")});
        OrderFixture::addLine({12, 101, 1, QStringLiteral("10.00")});
        OrderFixture::exec("UPDATE order_item SET tax1_rate = '0', tax2_rate = '0' WHERE order_no = 12");
        OrderFixture::exec("UPDATE orders SET order_processing_charge = '4' WHERE order_no = 12");
    }


    /// The order's header and lines as stored.
    static QString storedOrder(qint64 number)
    {
        return OrderFixture::texts("SELECT order_tax1 || '/' || order_tax2 || '/' || order_processing_charge || '/' || "
                                   "order_tax_compound || '/' || customer_id AS t FROM orders WHERE order_no = ?",
                                   {number})
               + u' ' + OrderFixture::texts("SELECT product_key || ':' || tax1_rate || '/' || tax2_rate || 'x' || "
                                     "item_quantity AS t FROM order_item WHERE order_no = ? ORDER BY product_key",
                                     {number});
    }

    static QWidget *focused()
    {
        QWidget *widget = QApplication::focusWidget();
        // The customer box's typing part stands for the box.
        if (widget && qobject_cast<QComboBox *>(widget->parentWidget()))
            return widget->parentWidget();
        return widget;
    }

    static void leaveScreen(orders::OrderDetail &screen)
    {
        screen.unloadAfterDelete();
        flush();
    }
};

TEST_F(OrderKeepsItsRatesTest, theFirstClickOnALineCommandChangesNothingAndDoesItsWork)
{
    struct Case {
        const char *name;
        qint64 order;
        const char *command;
    };
    const Case cases[] = {
        {"Add item, taken at older rates", 10, "cmdAddProduct"},
        {"Modify item, taken at older rates", 10, "cmdEditProduct"},
        {"Delete item, taken at older rates", 10, "cmdDeleteProduct"},
        {"Add item, exempt customer", 12, "cmdAddProduct"},
        {"Modify item, exempt customer", 12, "cmdEditProduct"},
        {"Delete item, exempt customer", 12, "cmdDeleteProduct"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ui.clear();
        const QString before = storedOrder(c.order);
        orders::OrderDetail &screen = open(c.order);
        ASSERT_EQ(focused(), &list(screen, "cboCustomer"));
        const QString total = box(screen, "txtGrandTotal").text();
        grid(screen, "gridItems").setRow(1);
        bool itemScreenOpened = false;
        const bool deletes = QLatin1String(c.command) == u"cmdDeleteProduct";
        QTest::mouseClick(&button(screen, c.command), Qt::LeftButton);
        if (!deletes)
            onOpenedModal([&](QDialog &) { itemScreenOpened = true; }, QStringLiteral("OrderItemDetail"));
        flush();
        // Delete asks its own question (answered no here); nothing else is asked.
        EXPECT_EQ(questions(), deletes ? QStringList{QStringLiteral("Are you sure you want to delete this item?")}
                                       : QStringList());
        EXPECT_EQ(itemScreenOpened, !deletes);
        EXPECT_TRUE(messages().isEmpty());
        EXPECT_EQ(storedOrder(c.order), before);
        EXPECT_EQ(box(screen, "txtGrandTotal").text(), total);
        leaveScreen(screen);
    }
}

TEST_F(OrderKeepsItsRatesTest, anotherCustomerStillBringsItsRatesExemptionAndCharge)
{
    orders::OrderDetail &screen = open(10);
    ui.queueConfirmAnswer(true);  // exempt from both: rates to 0
    ui.queueConfirmAnswer(true);  // Baker's own charge
    ui.queueConfirmAnswer(true);  // the lines take the new rates
    chooseCustomer(screen, "bak");
    EXPECT_EQ(questions(),
              (QStringList{QStringLiteral("This customer is exempt from: GST/HST PST. Would you like to change the "
                                          "default tax amount to 0% ?"),
                           QStringLiteral("This customer has a unique processing charge. Would you like to use it ?"),
                           QStringLiteral("The taxes of this order have changed. Would you like to apply them to the "
                                          "items already entered?")}));
    EXPECT_EQ(storedOrder(10), u"0/0/4/n/3 101:0/0x2 102:0/0x1");

    // Back to Adams, whose flags are "n": the settings' rates and charge, and the question again.
    ui.clear();
    ui.queueConfirmAnswer(false);  // the lines keep their rates
    chooseCustomer(screen, "ada");
    EXPECT_EQ(box(screen, "txtTax1").text(), u"5");
    EXPECT_EQ(box(screen, "txtTax2").text(), u"7.5");
    EXPECT_EQ(box(screen, "txtProcessingCharge").text(), u"2.50");
    EXPECT_EQ(questions().size(), 1);
    leaveScreen(screen);
}

TEST_F(OrderKeepsItsRatesTest, saveStoresTheHeaderWhenTheTaxQuestionIsAnsweredNo)
{
    // The click on Save moves the focus out of the rate box; its check waits for Save's command,
    // which asks the question and then saves, whatever becomes of the button meanwhile.
    struct Case {
        const char *name;
        bool apart;  // press and release seen one after the other
    };
    for (const Case &c : {Case{"press, then release", true}, Case{"a whole click", false}}) {
        SCOPED_TRACE(c.name);
        OrderFixture::exec("UPDATE orders SET order_tax1 = '6' WHERE order_no = 10");
        ui.clear();
        orders::OrderDetail &screen = open(10);
        QLineEdit &rate = box(screen, "txtTax1");
        rate.setFocus(Qt::TabFocusReason);
        rate.selectAll();
        QTest::keyClicks(&rate, QStringLiteral("7"));
        ui.queueConfirmAnswer(false);  // keep the lines' rates
        QPushButton &save = element(screen, "cmdMenu", 8);
        if (c.apart) {
            QTest::mousePress(&save, Qt::LeftButton);
            flush();
            EXPECT_TRUE(questions().isEmpty());  // the box is left for a command: it waits for it
            QTest::mouseRelease(&save, Qt::LeftButton);
        } else {
            QTest::mouseClick(&save, Qt::LeftButton);
        }
        flush();
        EXPECT_EQ(questions(), QStringList{QStringLiteral("The taxes of this order have changed. Would you like to "
                                                          "apply them to the items already entered?")});
        EXPECT_EQ(storedOrder(10), u"7/9.5/3/n/2 101:6/9.5x2 102:6/9.5x1");
        EXPECT_EQ(rate.text(), u"7");  // the screen shows what is stored
        EXPECT_FALSE(save.isDown());
        // Leaving Save for another box asks nothing more: the rate box was settled by the command.
        box(screen, "txtProcessingCharge").setFocus(Qt::MouseFocusReason);
        flush();
        EXPECT_EQ(questions().size(), 1);
        leaveScreen(screen);
    }
}

TEST_F(OrderKeepsItsRatesTest, compoundTaxAnsweredNoIsStoredBySave)
{
    orders::OrderDetail &screen = open(10);
    ui.queueConfirmAnswer(false);
    child<QCheckBox>(screen, QStringLiteral("chkCompound")).click();
    EXPECT_EQ(questions().size(), 1);
    QTest::mouseClick(&element(screen, "cmdMenu", 8), Qt::LeftButton);
    flush();
    EXPECT_EQ(storedOrder(10), u"6/10.07/3/y/2 101:6/9.5x2 102:6/9.5x1");  // 9.5 x 1.06
    EXPECT_EQ(questions().size(), 1);
    leaveScreen(screen);
}

TEST_F(OrderKeepsItsRatesTest, aNameThatIsNoCustomerIsRefusedOnLeavingTheBox)
{
    for (const char *language : {"english", "french"}) {
        SCOPED_TRACE(language);
        setLanguage(language);
        ui.clear();
        orders::OrderDetail &screen = open(10);
        QComboBox &customer = list(screen, "cboCustomer");
        customer.setEditText(QString());
        QTest::keyClicks(&customer, QStringLiteral("Cote"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(ui.count(Kind::Message), 1);
        const basic::ScriptedUiService::Call &refusal = ui.calls().back();
        EXPECT_EQ(refusal.text, QLatin1String(language) == u"english"
                                    ? QStringLiteral("Please select a valid customer from the list")
                                    : QStringLiteral("S'il vous plaît choisir de la liste un client valide."));
        EXPECT_EQ(refusal.message.icon, basic::MessageIcon::Critical);
        EXPECT_EQ(focused(), &customer);
        EXPECT_TRUE(shell::isMarkedInvalid(customer));
        EXPECT_EQ(orders::mOrder_Save(), u"error");  // no customer while the box names nobody
        EXPECT_EQ(stored("customer_id", 10), u"2");

        // The order's own customer typed again: white, chosen, and nothing asked or changed.
        customer.setEditText(QString());
        QTest::keyClicks(&customer, QStringLiteral("ada"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_FALSE(shell::isMarkedInvalid(customer));
        EXPECT_EQ(box(screen, "txtCustomerID").text(), u"2");
        EXPECT_EQ(box(screen, "txtTax1").text(), u"6");
        EXPECT_TRUE(questions().isEmpty());
        leaveScreen(screen);
    }
    setLanguage("english");
}

TEST_F(OrderKeepsItsRatesTest, enterOnTheEraseQuestionKeepsAChargeOnlyOrder)
{
    orders::OrderDetail &screen = open(11);  // Brown's order, a charge and no lines
    button(screen, "cmdClose").click();
    flush();
    ASSERT_EQ(ui.count(Kind::Confirm), 1);
    const basic::ScriptedUiService::Call &question = ui.calls().back();
    EXPECT_EQ(question.text, u"There are no items entered on this Order. Would you like to erase this order?");
    EXPECT_TRUE(question.confirm.noByDefault) << "Enter answers No";
    EXPECT_EQ(OrderFixture::number("SELECT count(*) AS n FROM orders WHERE order_no = 11"), 1);
}

TEST_F(OrderKeepsItsRatesTest, tabFollowsTheOrderFromTheCustomerToTheLines)
{
    orders::OrderDetail &screen = open(10);
    QStringList reached;
    for (int step = 0; step < 9; ++step) {
        reached << focused()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    EXPECT_EQ(reached, (QStringList{"cboCustomer", "cmdCustomer", "cmdFindCustomer", "txtTax1", "txtTax2",
                                    "chkCompound", "txtProcessingCharge", "txtInvoiceMessage", "cmdAddProduct"}));
    EXPECT_TRUE(questions().isEmpty());
    EXPECT_TRUE(messages().isEmpty());
    leaveScreen(screen);
}

} // namespace
