#include "OrderScreenTest.h"

#include <QAbstractItemView>
#include <QTableWidgetSelectionRange>
#include <QTest>

#include <utility>
#include <vector>

#include "app/orders/OrderDetailSteps.h"
#include "app/orders/OrderSearch.h"
#include "tests/support/AnswersLater.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/SafetyLimit.h"
#include "tests/support/WindowSystemInput.h"
#include "platform/ui/ScreenHost.h"

using orders::cOrder_Load;
using orders::cReport_Load;

namespace {

class OrderSearchTest : public OrderScreenTest {
protected:
    static QStringList column(const QWidget &search, int col)
    {
        const ui::FlexGrid &g = grid(search, "gridOrders");
        QStringList cells;
        for (int row = 1; row < g.rows(); ++row)
            cells << g.textMatrix(row, col);
        return cells;
    }
    static void find(QWidget &search) { element(search, "cmdMenu", 0).click(); }
    static void chooseCampaign(QWidget &search, int position) { list(search, "cboCampaign").setCurrentIndex(position); }
    static int lastCampaign(QWidget &search) { return list(search, "cboCampaign").count() - 1; }
};

} // namespace

TEST_F(OrderSearchTest, findOpensTheChosenOrderAndSearchesAgainWhenItCloses)
{
    bool opened = false;
    cOrder_Load(QStringLiteral("Find"));
    onOpenedModal([&](QDialog &search) {
        EXPECT_EQ(search.objectName(), u"OrderSearch");
        box(search, "txtOrderCode").setText(QStringLiteral("10"));
        find(search);
        EXPECT_EQ(column(search, 0), QStringList{QStringLiteral("10")});
        EXPECT_EQ(column(search, 2), QStringList{QStringLiteral("Adams, Ann")});
        EXPECT_EQ(child<QLabel>(search, QStringLiteral("lblRows")).text(), u"1");
        button(search, "cmdView").click();
        onOpenedModal([&](QDialog &screen) {
            opened = true;
            EXPECT_EQ(box(screen, "txtOrderCode").text(), u"10");
            EXPECT_EQ(grid(screen, "gridItems").rows(), 3);
            chooseCustomer(screen, "car");
            element(screen, "cmdMenu", 8).click();
            element(screen, "cmdMenu", 0).click();  // Find closes the screen, back to the search
            EXPECT_FALSE(screen.isVisible());
        }, QStringLiteral("OrderDetail"));
        EXPECT_TRUE(opened);
        EXPECT_EQ(stored("customer_id", 10), u"5");
        EXPECT_EQ(column(search, 2), QStringList{QStringLiteral("Carter, Cy")});  // searched again
        button(search, "cmdClose").click();
    });
    EXPECT_TRUE(opened);
    EXPECT_TRUE(orders::gOrderSearchMode().isEmpty());  // reset once the finding is over
}

TEST_F(OrderSearchTest, aDigitTypedWithFindCustomersSelectLandsInTheCustomerItChose)
{
    // The search's Find customer, then Select on the customer search and a digit at once: the
    // digit reaches the customer box once the chosen customer is in it, as it would typed later.
    cOrder_Load(QStringLiteral("Find"));
    onOpenedModal([&](QDialog &search) {
        list(search, "cboCustomer").setFocus();
        findCustomerThenType([&] { button(search, "cmdCustomer").click(); }, "Carter, Cy", QStringLiteral("2"));
        EXPECT_EQ(box(search, "txtCustomerNumber").text().trimmed(), u"5");
        EXPECT_EQ(list(search, "cboCustomer").currentText(), u"Carter, Cy2");
    });
}

using testsupport::AnswersLater;

TEST_F(OrderSearchTest, theOrderScreensCloseQuestionIsAnsweredThenItsCloseAndTheSearchAreDoneBeforeTheNextKey)
{
    // The order screen opened from the search, a charge typed, Close: the question is up and the
    // close has returned. Once the answer's own handling returns, Yes has stored and No dropped,
    // the screen is gone and the search searched again (its grid filled anew), and the focus is
    // in the search, where the next key goes. Cancel and a Yes whose save is refused keep the
    // screen, which asks again at the next Close. Closing every screen for the program's end asks
    // and is answered before it goes on.
    using basic::QuestionAnswer;
    struct Case {
        const char *name;
        std::vector<QuestionAnswer> answers;  // each to a Close of the screen
        bool refuse;                          // a customer of nobody typed: Save refuses
        const char *charge;                   // stored afterwards
        bool forTheProgram = false;           // closed as the program's end closes every screen
    };
    const Case cases[] = {
        {"yes", {QuestionAnswer::Yes}, false, "3"},
        {"no", {QuestionAnswer::No}, false, "2.5"},
        {"cancel, then no", {QuestionAnswer::Cancel, QuestionAnswer::No}, false, "2.5"},
        {"yes refused, then no", {QuestionAnswer::Yes, QuestionAnswer::No}, true, "2.5"},
        {"the program's end, yes", {QuestionAnswer::Yes}, false, "3", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        OrderFixture::exec("UPDATE orders SET order_processing_charge = 2.5 WHERE order_no = 10");
        AnswersLater later;
        const basic::ScopedUiService service(later);
        cOrder_Load(QStringLiteral("Find"));
        onOpenedModal([&](QDialog &search) {
            box(search, "txtOrderCode").setText(QStringLiteral("10"));
            find(search);
            button(search, "cmdView").click();
            const QPointer<QDialog> screen = qobject_cast<QDialog *>(testsupport::innermostModal());
            ASSERT_TRUE(screen);
            ASSERT_EQ(screen->objectName(), u"OrderDetail");
            activate();
            QLineEdit &charge = box(*screen, "txtProcessingCharge");
            charge.setFocus(Qt::TabFocusReason);
            charge.selectAll();
            QTest::keyClicks(&charge, QStringLiteral("3"));
            if (c.refuse) {
                QComboBox &customer = list(*screen, "cboCustomer");
                customer.setFocus(Qt::TabFocusReason);
                customer.setEditText(QString());
                QTest::keyClicks(&customer, QStringLiteral("Zzz"));
            }
            grid(search, "gridOrders").setRows(1);  // filled again only by a search
            if (c.forTheProgram) {
                later.queueQuestionAnswer(c.answers.front());
                EXPECT_TRUE(ui::ScreenHost::instance().unloadAllExcept(search));
                EXPECT_FALSE(later.asking());
            }
            for (const QuestionAnswer answer : c.forTheProgram ? std::vector<QuestionAnswer>{} : c.answers) {
                ASSERT_TRUE(screen && screen->isVisible());
                button(*screen, "cmdClose").click();
                ASSERT_TRUE(later.asking());
                EXPECT_TRUE(screen && screen->isVisible()) << "closed before the answer";
                later.answer(answer);
            }
            EXPECT_FALSE(screen && screen->isVisible());
            EXPECT_EQ(column(search, 0), QStringList{QStringLiteral("10")}) << "the search ran again";
            ASSERT_NE(QApplication::focusWidget(), nullptr);
            EXPECT_TRUE(search.isAncestorOf(QApplication::focusWidget()));
            button(search, "cmdClose").click();
        });
        flush();
        EXPECT_EQ(stored("order_processing_charge", 10), QString::fromLatin1(c.charge));
        const QStringList told = c.refuse ? QStringList{orders::noCustomerMessage()} : QStringList();
        EXPECT_EQ(screentest::callTexts(later, Kind::Message), told);
    }
}

TEST_F(OrderSearchTest, criteriaByPriorityAndTheCampaignLimit)
{
    OrderFixture::addOrder({9, 5, QStringLiteral("2005-02")});
    cOrder_Load(QStringLiteral("Find"));
    onOpenedModal([&](QDialog &search) {
        EXPECT_EQ(list(search, "cboCampaign").currentText(), u"2005-01");  // the current campaign
        find(search);
        EXPECT_EQ(column(search, 0), (QStringList{QStringLiteral("10"), QStringLiteral("11")}));

        chooseCampaign(search, 0);  // the first "All" with no criterion
        find(search);
        EXPECT_EQ(messages(),
                  QStringList{QStringLiteral("Please enter valid search criteria to execute an order search")});

        chooseCampaign(search, lastCampaign(search));  // the last "All": every order, numbers sorted as numbers
        find(search);
        EXPECT_EQ(column(search, 0), (QStringList{QStringLiteral("9"), QStringLiteral("10"), QStringLiteral("11")}));
        EXPECT_EQ(child<QLabel>(search, QStringLiteral("lblRows")).text(), u"3");

        QComboBox &customer = list(search, "cboCustomer");
        customer.setFocus();
        QTest::keyClicks(&customer, QStringLiteral("bro"));
        EXPECT_EQ(customer.currentText(), u"Brown, Bea");
        QTest::keyClick(&customer, Qt::Key_Return);
        EXPECT_EQ(column(search, 0), QStringList{QStringLiteral("11")});

        box(search, "txtProductNumber").setText(QStringLiteral("102"));
        find(search);  // the product wins over the customer
        EXPECT_EQ(column(search, 0), QStringList{QStringLiteral("10")});

        box(search, "txtOrderCode").setText(QStringLiteral("9"));
        find(search);  // the order number wins over both
        EXPECT_EQ(column(search, 0), QStringList{QStringLiteral("9")});

        box(search, "txtOrderCode").setText(QStringLiteral("77"));
        find(search);  // nothing found: one empty row, no orders
        EXPECT_EQ(column(search, 0), QStringList{QString()});
        EXPECT_EQ(child<QLabel>(search, QStringLiteral("lblRows")).text(), u"0");

        element(search, "cmdMenu", 1).click();
        EXPECT_TRUE(box(search, "txtOrderCode").text().isEmpty());
        EXPECT_TRUE(customer.currentText().isEmpty());
        EXPECT_EQ(list(search, "cboCampaign").currentText(), u"2005-01");
    });
}

TEST_F(OrderSearchTest, verifyProductShowsItsDescriptionOrSaysItWasNotFound)
{
    cOrder_Load(QStringLiteral("Find"));
    onOpenedModal([&](QDialog &search) {
        box(search, "txtProductNumber").setText(QStringLiteral("101"));
        button(search, "cmdProduct").click();
        EXPECT_EQ(box(search, "txtProduct").text(), u"Soap");
        EXPECT_EQ(box(search, "txtProductNumber").text(), u"000101");
        box(search, "txtProductNumber").setText(QStringLiteral("999"));
        button(search, "cmdProduct").click();
        EXPECT_TRUE(box(search, "txtProduct").text().isEmpty());
        EXPECT_TRUE(box(search, "txtProductNumber").text().isEmpty());
        box(search, "txtOrderCode").setText(QStringLiteral("1x"));
        EXPECT_FALSE(static_cast<orders::OrderSearch &>(search).txtOrderCode_LostFocus());
    });
    EXPECT_EQ(messages(), (QStringList{QStringLiteral("Product Number: 999 was not found. Please verify the product "
                                                      "number and try again."),
                                       QStringLiteral("Please enter a valid order number")}));
}

TEST_F(OrderSearchTest, thePickerHandsOnTheSelectedOrdersInGridOrderOnceItHasClosed)
{
    // The picker returns with the search up; the orders chosen are handed on once, inside the
    // handling of what closed it (Select, Close, Esc), none when nothing was chosen.
    OrderFixture::addOrder({12, 3, QStringLiteral("2005-01")});
    std::vector<std::vector<orders::OrderPick>> handed;
    const auto pick = [&] { cReport_Load([&](std::vector<orders::OrderPick> picks) { handed.push_back(std::move(picks)); }); };
    pick();
    EXPECT_TRUE(handed.empty()) << "handed on before the search closed";
    onOpenedModal(
        [&](QDialog &search) {
            find(search);
            ui::FlexGrid &g = grid(search, "gridOrders");
            ASSERT_EQ(column(search, 0), (QStringList{QStringLiteral("10"), QStringLiteral("11"), QStringLiteral("12")}));
            g.setRow(3);
            g.setRangeSelected(QTableWidgetSelectionRange(1, 0, 2, 3), true);  // rows 2 and 3, current 3
            button(search, "cmdView").click();
            EXPECT_FALSE(search.isVisible());
        },
        QStringLiteral("OrderSearch"));
    ASSERT_EQ(handed.size(), 1u);
    const std::vector<orders::OrderPick> &picks = handed.front();
    ASSERT_EQ(picks.size(), 2u);
    EXPECT_EQ(picks[0].orderNo, u"11");
    EXPECT_EQ(picks[0].fileBy, u"Brown, Bea");
    EXPECT_EQ(picks[1].orderNo, u"12");
    EXPECT_EQ(picks[1].fileBy, u"Baker, Bob");
    EXPECT_EQ(shell::gOrder().Id, u"12");  // the current row's order

    const std::vector<std::function<void(QDialog &)>> closes = {
        [](QDialog &search) { button(search, "cmdClose").click(); },
        [](QDialog &search) { QTest::keyClick(&search, Qt::Key_Escape); },
        [](QDialog &search) { search.close(); },
    };
    for (const auto &close : closes) {
        handed.clear();
        pick();
        onOpenedModal(
            [&](QDialog &search) {
                box(search, "txtOrderCode").setText(QStringLiteral("77"));
                find(search);
                button(search, "cmdView").click();  // the empty row of an empty result: nothing happens
                EXPECT_TRUE(search.isVisible());
                EXPECT_TRUE(handed.empty());
                close(search);
            },
            QStringLiteral("OrderSearch"));
        ASSERT_EQ(handed.size(), 1u);
        EXPECT_TRUE(handed.front().empty());
    }
}

TEST_F(OrderSearchTest, frenchCaptionsAndHeadings)
{
    setLanguage("french");
    cOrder_Load(QStringLiteral("Find"));
    onOpenedModal([&](QDialog &search) {
        EXPECT_EQ(search.windowTitle(), u"Trouver une commande");
        const ui::FlexGrid &g = grid(search, "gridOrders");
        EXPECT_EQ(g.textMatrix(0, 0), u"Numéro");
        EXPECT_EQ(g.textMatrix(0, 2), u"Client - Classé sous");
        EXPECT_EQ(g.textMatrix(0, 3), u"Date");
        EXPECT_EQ(list(search, "cboCampaign").itemText(0), u"Tous");
        EXPECT_EQ(child<QLabel>(search, QStringLiteral("Label8")).text(), u"Cherchez les commandes qui contiennent:");
    });
}

TEST_F(OrderSearchTest, anUnknownCustomerFindsNothingAndAMissingOrderNamesTheCampaignSearched)
{
    OrderFixture::addOrder({9, 5, QStringLiteral("2005-02")});
    struct Case {
        const char *name;
        const char *language;
        const char *customer;  // typed
        const char *order;
        bool all;              // the last "All" instead of the current campaign
        const char *found;     // the number column
        const char *told;
    };
    const Case cases[] = {
        {"unknown customer", "english", "zz", "", false, "", "No customer matches \"zz\", so no order was found. "
                                                             "Choose a customer from the list."},
        {"unknown customer in every campaign", "english", "zz", "", true, "",
         "No customer matches \"zz\", so no order was found. Choose a customer from the list."},
        {"known customer", "english", "car", "", true, "9", nullptr},
        {"order of another campaign", "english", "", "9", false, "",
         "Order number 9 was not found in campaign 2005-01. Choose \"All\" as the campaign to search every "
         "campaign."},
        {"missing order in every campaign", "english", "", "77", true, "", "Order number 77 was not found."},
        {"order found with All", "english", "", "9", true, "9", nullptr},
        {"french: unknown customer", "french", "zz", "", false, "",
         "Aucun client ne correspond à « zz » ; aucune commande n'a été trouvée. Choisissez un client dans la liste."},
        {"french: order of another campaign", "french", "", "9", false, "",
         "La commande numéro 9 est introuvable dans la campagne 2005-01. Choisissez « Tous » comme campagne pour "
         "chercher dans toutes les campagnes."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setLanguage(c.language);
        ui.clear();
        cOrder_Load(QStringLiteral("Find"));
        onOpenedModal([&](QDialog &search) {
            if (c.all)
                chooseCampaign(search, lastCampaign(search));
            box(search, "txtOrderCode").setText(QLatin1String(c.order));
            QComboBox &customer = list(search, "cboCustomer");
            customer.setFocus();
            QTest::keyClicks(&customer, QLatin1String(c.customer));
            find(search);
            EXPECT_EQ(column(search, 0), QStringList{QLatin1String(c.found)});
            EXPECT_EQ(child<QLabel>(search, QStringLiteral("lblRows")).text(), *c.found ? u"1" : u"0");
        });
        flush();
        const QStringList told = c.told ? QStringList{QString::fromUtf8(c.told)} : QStringList();
        EXPECT_EQ(messages(), told);
    }
}

TEST_F(OrderSearchTest, aNamesakePickedOrAWholeNameTypedSearchesThatCustomersOrders)
{
    // A second "Adams, Ann" (6) listed after the first (2); "Straße" (8), whose whole name
    // "strasse" (the sharp s written out) also begins "Straßer, Al" (7).
    CustomerFixture::addCustomer(6, QStringLiteral("Adams, Ann"));
    CustomerFixture::addCustomer(7, QString::fromUtf8("Straßer, Al"));
    CustomerFixture::addCustomer(8, QString::fromUtf8("Straße"));
    for (const qint64 customer : {6, 7, 8})
        OrderFixture::addOrder({20 + customer, customer, QStringLiteral("2005-01")});
    struct Case {
        const char *name;
        int pick;           // the entry chosen first in the list (-1 none)
        bool fromOpenList;  // chosen in the open list, else stepped to with the arrow keys
        const char *typed;  // then put in the box (nullptr: left as picked)
        const char *found;  // the order found
    };
    const Case cases[] = {
        {"second namesake stepped to", 1, false, nullptr, "26"},
        {"second namesake picked in the open list", 1, true, nullptr, "26"},
        {"her whole name typed again", 1, false, "  adams, ANN", "26"},
        {"a prefix of her name", 1, true, "Adams, A", "26"},
        {"another's whole name typed", 1, false, "Brown, Bea", "11"},
        {"a whole name that begins a longer one", -1, false, "strasse", "28"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        cOrder_Load(QStringLiteral("Find"));
        onOpenedModal([&](QDialog &search) {
            QComboBox &customer = list(search, "cboCustomer");
            ASSERT_EQ(customer.itemText(1), u"Adams, Ann");
            customer.setFocus();
            if (c.pick >= 0 && c.fromOpenList) {
                customer.showPopup();
                QAbstractItemView &entries = *customer.view();
                entries.setCurrentIndex(entries.model()->index(c.pick, 0));
                QTest::keyClick(&entries, Qt::Key_Return);
                search.activateWindow();
                activate();
                customer.setFocus(Qt::PopupFocusReason);
            } else {
                for (int step = 0; step < 3 && customer.currentIndex() < c.pick; ++step)
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
            }
            flush();
            ASSERT_EQ(customer.currentIndex(), c.pick);
            if (c.typed)
                customer.setEditText(QString::fromUtf8(c.typed));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            EXPECT_EQ(column(search, 0), QStringList{QLatin1String(c.found)});
        });
    }
}

TEST_F(OrderSearchTest, theDashboardsFindEndsInsideTheKeyThatClosesTheSearch)
{
    // Esc on the search and, right after it in the same batch, whatever the next input runs on
    // the dashboard (another order opened): that finds the search's mode reset, as it would had it
    // come later, so an order screen it opens finds orders through the search again.
    bool typed = false;
    QString modeSeen = QStringLiteral("never read");
    answerNextModal([&](QWidget &search) {
        activate();
        EXPECT_EQ(orders::gOrderSearchMode(), u"preserve");
        box(search, "txtOrderCode").setFocus(Qt::OtherFocusReason);
        {
            const testsupport::windowsystem::Busy busy;
            testsupport::windowsystem::key(Qt::Key_Escape);
        }
        QMetaObject::invokeMethod(qApp, [&] { modeSeen = orders::gOrderSearchMode(); }, Qt::QueuedConnection);
        typed = true;
    });
    cOrder_Load(QStringLiteral("Find"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return typed; }, testsupport::SafetyLimitMs));
    QCoreApplication::sendPostedEvents();
    flush();
    EXPECT_EQ(testsupport::innermostModal(), nullptr);
    EXPECT_EQ(modeSeen, QString()) << "the next input found the search's mode still set";
}
