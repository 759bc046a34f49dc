// Two customers filed under the same name are two customers: the order screen keeps the one that
// was chosen (stored on the order, found, or picked from the list) while the box shows her name,
// looks a text up again only when the user changed it, and then keeps her when she is among the
// customers it matches.

#include <QAbstractItemView>
#include <QLineEdit>

#include "OrderScreenTest.h"
#include "platform/ui/ScreenHost.h"

namespace {

constexpr char TaxQuestionEnglish[] =
    "The taxes of this order have changed. Would you like to apply them to the items already entered?";
constexpr char TaxQuestionFrench[] =
    "Les taxes de cette commande ont changé. Voulez-vous les appliquer aux articles déjà entrés?";

class OrderNamesakeTest : public OrderScreenTest {
protected:
    void SetUp() override
    {
        OrderScreenTest::SetUp();
        // A second "Adams, Ann" (6), listed after the first (2), with her own charge of 7.77; her
        // order 13 was taken at 5 / 9.5 with that charge.
        CustomerFixture::addCustomer(6, QStringLiteral("Adams, Ann"));
        CustomerFixture::addPhone(6, 6, 0, QStringLiteral("555-0006"));
        CustomerFixture::exec("UPDATE customer SET customer_processing_charge = '7.77' WHERE customer_id = 6");
        OrderFixture::addOrder({13, 6, QStringLiteral("2005-01"), QString(), QStringLiteral("5"),
                                QStringLiteral("9.5")});
        OrderFixture::exec("UPDATE orders SET order_processing_charge = '7.77' WHERE order_no = 13");
        OrderFixture::addLine({13, 101, 1, QStringLiteral("10.00")});
        OrderFixture::exec("UPDATE order_item SET tax2_rate = '9.5' WHERE order_no = 13");
    }


    static void leaveScreen(orders::OrderDetail &screen)
    {
        screen.unloadAfterDelete();
        flush();
    }

    static QLineEdit &typing(QDialog &screen) { return *list(screen, "cboCustomer").lineEdit(); }

    static bool inBox(QDialog &screen)
    {
        QWidget *focused = QApplication::focusWidget();
        return focused == &typing(screen) || focused == &list(screen, "cboCustomer");
    }

    /// Tab from the customer box, which has the focus.
    static void tabOut(QDialog &screen)
    {
        ASSERT_TRUE(inBox(screen));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        flush();
    }

    /// The customer, rates and charge the screen holds for the order.
    static QString shownHeader(QDialog &screen)
    {
        return box(screen, "txtCustomerID").text().trimmed() + u' ' + box(screen, "txtTax1").text() + u'/'
               + box(screen, "txtTax2").text() + u'/' + box(screen, "txtProcessingCharge").text();
    }

    /// The customer and rates stored for the order.
    static QString storedHeader(qint64 number)
    {
        return OrderFixture::texts(
            "SELECT customer_id || ' ' || order_tax1 || '/' || order_tax2 AS t FROM orders WHERE order_no = ?",
            {number});
    }

    static bool french(const char *language) { return QLatin1String(language) == u"french"; }

    /// The second namesake's customer, rates and charge on her order, as the screen shows them.
    static QString herHeader(const char *language)
    {
        return french(language) ? QStringLiteral("6 5/9,5/7,77") : QStringLiteral("6 5/9.5/7.77");
    }
};

TEST_F(OrderNamesakeTest, aNamesakesOrderKeepsHerWhenTheBoxIsLeftForTabOrModifyItem)
{
    for (const char *language : {"english", "french"}) {
        setLanguage(language);
        for (const bool modify : {false, true}) {
            SCOPED_TRACE(testing::Message() << language << (modify ? ", Modify item" : ", Tab"));
            ui.clear();
            orders::OrderDetail &screen = open(13);
            ASSERT_EQ(list(screen, "cboCustomer").currentText(), u"Adams, Ann");
            ASSERT_EQ(shownHeader(screen), herHeader(language));
            bool itemScreenOpened = false;
            if (modify) {
                grid(screen, "gridItems").setRow(1);
                QTest::mouseClick(&button(screen, "cmdEditProduct"), Qt::LeftButton);
                onOpenedModal([&](QDialog &) { itemScreenOpened = true; }, QStringLiteral("OrderItemDetail"));
                flush();
            } else {
                tabOut(screen);
                QTest::mouseClick(&element(screen, "cmdMenu", 8), Qt::LeftButton);
                flush();
            }
            EXPECT_EQ(itemScreenOpened, modify);  // the click went through
            EXPECT_TRUE(questions().isEmpty());
            EXPECT_TRUE(messages().isEmpty());
            EXPECT_EQ(shownHeader(screen), herHeader(language));
            EXPECT_EQ(storedHeader(13), u"6 5/9.5");
            leaveScreen(screen);
        }
    }
    setLanguage("english");
}

TEST_F(OrderNamesakeTest, findCustomerChoosingTheSecondNamesakeByHerRowKeepsHer)
{
    orders::cOrder_Load(QStringLiteral("New"));
    onOpenedModal([&](QDialog &s) {
        thenOnModal([](QDialog &search) {
            list(search, "cboCustomer").setEditText(QStringLiteral("Adams, Ann"));
            element(search, "cmdmenu", 0).click();
            ui::FlexGrid &found = grid(search, "gridCustomers");
            ASSERT_EQ(found.textMatrix(1, 0).trimmed(), u"2");
            ASSERT_EQ(found.textMatrix(2, 0).trimmed(), u"6");
            found.setRow(2);
            button(search, "cmdSelect").click();
        });
        QTest::mouseClick(&button(s, "cmdFindCustomer"), Qt::LeftButton);
        flush();
        EXPECT_EQ(box(s, "txtCustomerID").text().trimmed(), u"6");
        EXPECT_EQ(list(s, "cboCustomer").currentIndex(), 1);  // her row: the arrow keys step from her
        ui.clear();

        // The focus passes back through the box and on.
        s.activateWindow();
        activate();
        list(s, "cboCustomer").setFocus(Qt::BacktabFocusReason);
        ASSERT_TRUE(inBox(s));
        tabOut(s);
        EXPECT_EQ(box(s, "txtCustomerID").text().trimmed(), u"6");
        EXPECT_EQ(list(s, "cboCustomer").currentText(), u"Adams, Ann");
        EXPECT_TRUE(questions().isEmpty());
        EXPECT_EQ(shell::gCustomer().Id.trimmed(), u"6");  // her discount defaults for new lines
        element(s, "cmdMenu", 8).click();
        EXPECT_EQ(stored("customer_id", box(s, "txtOrderCode").text().toLongLong()), u"6");
        detail(s).unloadAfterDelete();
    });
}

TEST_F(OrderNamesakeTest, aChangedTextKeepsTheChosenNamesakeAmongItsMatchesAndOtherwiseTakesTheMatch)
{
    for (const char *language : {"english", "french"}) {
        setLanguage(language);
        SCOPED_TRACE(language);
        ui.clear();
        orders::OrderDetail &screen = open(13);
        // A shorter text that both namesakes begin with: she stays, nothing is asked.
        typing(screen).setText(QStringLiteral("adams"));
        tabOut(screen);
        EXPECT_EQ(shownHeader(screen), herHeader(language));
        EXPECT_TRUE(questions().isEmpty());

        // Another customer's name: hers are the rates and charge, and the lines are asked about.
        list(screen, "cboCustomer").setFocus(Qt::BacktabFocusReason);
        list(screen, "cboCustomer").setEditText(QString());
        QTest::keyClicks(&typing(screen), QStringLiteral("bro"));
        tabOut(screen);
        EXPECT_EQ(list(screen, "cboCustomer").currentText(), u"Brown, Bea");
        EXPECT_EQ(shownHeader(screen),
                  french(language) ? QStringLiteral("4 5/7,5/2,50") : QStringLiteral("4 5/7.5/2.50"));
        const char *question = french(language) ? TaxQuestionFrench : TaxQuestionEnglish;
        EXPECT_EQ(questions(), QStringList{QString::fromUtf8(question)});

        // The first namesake typed now: the chosen customer (Brown) is not among the matches.
        ui.clear();
        list(screen, "cboCustomer").setFocus(Qt::BacktabFocusReason);
        list(screen, "cboCustomer").setEditText(QString());
        QTest::keyClicks(&typing(screen), QStringLiteral("ada"));
        tabOut(screen);
        EXPECT_EQ(box(screen, "txtCustomerID").text().trimmed(), u"2");
        leaveScreen(screen);
    }
    setLanguage("english");
}

TEST_F(OrderNamesakeTest, aNamesakePickedFromTheListIsThatCustomerAndEnterPicksNobody)
{
    struct Case {
        const char *name;
        bool fromOpenList;  // chosen in the open list, else stepped to with the arrow keys
    };
    for (const Case &c : {Case{"arrow keys", false}, Case{"open list", true}}) {
        SCOPED_TRACE(c.name);
        ui.clear();
        orders::OrderDetail &screen = open(10);  // the first Adams's order
        QComboBox &customer = list(screen, "cboCustomer");
        ASSERT_TRUE(inBox(screen));
        if (c.fromOpenList) {
            customer.showPopup();
            QAbstractItemView &entries = *customer.view();
            entries.setCurrentIndex(entries.model()->index(1, 0));
            QTest::keyClick(&entries, Qt::Key_Return);
            // Back from the closed list, as the window system gives it.
            screen.activateWindow();
            activate();
            customer.setFocus(Qt::PopupFocusReason);
        } else {
            for (int step = 0; step < 3 && customer.currentIndex() < 1; ++step)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        }
        flush();
        ASSERT_EQ(customer.currentIndex(), 1);
        ASSERT_EQ(customer.currentText(), u"Adams, Ann");
        tabOut(screen);
        EXPECT_EQ(box(screen, "txtCustomerID").text().trimmed(), u"6");
        EXPECT_EQ(box(screen, "txtProcessingCharge").text(), u"2.50");  // her charge was offered, answered no
        EXPECT_EQ(questions(), QStringList{QStringLiteral(
                                   "This customer has a unique processing charge. Would you like to use it ?")});
        leaveScreen(screen);
    }

    // Enter in the box looks its text up; it does not pick the first namesake.
    ui.clear();
    orders::OrderDetail &hers = open(13);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    tabOut(hers);
    EXPECT_EQ(box(hers, "txtCustomerID").text().trimmed(), u"6");
    EXPECT_TRUE(questions().isEmpty());
    leaveScreen(hers);
}

} // namespace
