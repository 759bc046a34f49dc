// The order and item screens in a real X session with a window manager (scripts/x-session.sh):
// real clicks, real modal questions answered by key presses. A click that moves the focus out of
// a box whose check asks a question meets the window system's own handling of the click while the
// question is up; the command must run all the same, once the question is answered. Keys pressed
// while a command runs never reach its screen.

#include <QAbstractItemView>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTimer>

#include "ModalWaits.h"
#include "OrderScreenTest.h"
#include "app/orders/OrderItemDetail.h"
#include "platform/ui/AdminStandardConfirmDialog.h"
#include "platform/ui/InputGate.h"
#include "platform/ui/LeaveChecks.h"
#include "platform/ui/QtUiService.h"
#include "platform/ui/ScreenHost.h"
#include "tests/support/SafetyLimit.h"
#include "tests/support/XInput.h"

namespace {

using xtest::endModals;
using xtest::waitFor;

constexpr int WaitMs = testsupport::SafetyLimitMs;  // the most any step waits for the window system

class OrderScreenXTest : public OrderScreenTest {
protected:
    void SetUp() override
    {
        OrderScreenTest::SetUp();
        ASSERT_EQ(QGuiApplication::platformName(), u"xcb") << "these tests run in an X session";
        ASSERT_TRUE(input.isOpen()) << "no X display with the test extension";
        takenAtOldRate();
    }

    void TearDown() override
    {
        m_steps.reset();
        OrderScreenTest::TearDown();
    }

    /// Order 10 (two lines) was taken at a second rate of 9.975.
    static void takenAtOldRate()
    {
        OrderFixture::exec("UPDATE orders SET order_tax2 = '9.975' WHERE order_no = 10");
        OrderFixture::exec("UPDATE order_item SET tax2_rate = '9.975' WHERE order_no = 10");
    }

    /// Order `number` shown as the order search shows it, active under the window manager.
    static orders::OrderDetail &open(qint64 number)
    {
        orders::OrderDetail &screen = showOrder(number);
        ui::ScreenHost::instance().show(screen);
        screen.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&screen, WaitMs));
        activate();
        return screen;
    }

    /// The lines of order 11 as "key@price credit-flag".
    static QString linesOf11()
    {
        return OrderFixture::texts("SELECT product_key || '@' || printf('%g', item_price) || ' ' || "
                                   "item_credit_flag AS t FROM order_item WHERE order_no = 11");
    }

    /// Ends the order screen without a question, whatever the test left open.
    static void leave()
    {
        endModals();
        if (orders::isOrderDetailLoaded() && orders::orderDetail().isVisible())
            orders::orderDetail().unloadAfterDelete();
        flush();
    }

    /// The modal dialog `name` on top, with the focus, and on screen if it is a question (which
    /// takes no key pressed before): keys reach it.
    static QWidget *activeModal(const char *name)
    {
        QWidget *modal = testsupport::innermostModal();
        if (!modal || !modal->isActiveWindow() || modal->objectName() != QLatin1String(name)
            || !modal->focusWidget())
            return nullptr;
        const bool question = qobject_cast<QMessageBox *>(modal) || qobject_cast<ui::AdminStandardConfirmDialog *>(modal);
        return !question || ui::InputGate::onScreenSince(*modal) ? modal : nullptr;
    }

    /// The middle of the close box on the frame of a screen in the program's window.
    static QPoint closeBoxOf(const QMdiSubWindow &frame)
    {
        QStyleOptionTitleBar option;
        option.initFrom(&frame);
        option.subControls = QStyle::SC_All;
        option.titleBarFlags = frame.windowFlags();
        option.titleBarState = int(frame.windowState()) | QStyle::State_Active;
        option.text = frame.windowTitle();
        const int border = frame.style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, &frame);
        const int height = frame.style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, &frame);
        option.rect = QRect(border, border, frame.width() - 2 * border, height - border);
        return frame.style()->subControlRect(QStyle::CC_TitleBar, &option, QStyle::SC_TitleBarCloseButton, &frame).center();
    }

    /// Runs `act` once `ready` holds, looked at from whichever event loop runs (a modal dialog's
    /// too). After WaitMs the test fails and every modal dialog is ended.
    void when(const char *what, std::function<bool()> ready, std::function<void()> act)
    {
        auto *timer = new QTimer(m_steps.get());
        timer->setInterval(5);
        QElapsedTimer clock;
        clock.start();
        QObject::connect(timer, &QTimer::timeout, timer, [timer, clock, what, ready, act] {
            if (ready()) {
                timer->stop();
                timer->deleteLater();
                act();
            } else if (clock.elapsed() > WaitMs) {
                timer->stop();
                timer->deleteLater();
                ADD_FAILURE() << "never came: " << what;
                endModals();
            }
        });
        timer->start();
    }

    /// Types `text` into `box` as the user would, over what it holds.
    void typeInto(QLineEdit &box, const QString &text)
    {
        box.setFocus(Qt::OtherFocusReason);
        box.selectAll();
        input.type(text);
        EXPECT_TRUE(waitFor([&] { return box.text() == text; }));
    }

    /// The question's text, answered by its key: Enter takes No, the question's default; Alt and
    /// the underlined letter take Yes.
    void answerTaxQuestion(QStringList &asked, bool yes, bool french)
    {
        when("the tax question", [] { return activeModal("AdminStandardConfirmDialog") != nullptr; },
             [this, &asked, yes, french] {
                 asked << label(*testsupport::innermostModal(), "lblMessage").text();
                 if (yes)
                     input.key(french ? Qt::Key_O : Qt::Key_Y, Qt::AltModifier);
                 else
                     input.key(Qt::Key_Return);
             });
    }

    static QLabel &label(const QWidget &screen, const char *name) { return child<QLabel>(screen, name); }

    /// A second "Adams, Ann" (6) with her own charge of 7.77, whose order 13 was taken at 5 / 9.5
    /// with one line; "Adams, Anne" (7) without a charge of her own, whose order 14 has no lines,
    /// and order 15 of the first Adams (2), without lines. The list: Ann (2), Ann (6), Anne (7),
    /// Baker, Brown, Carter.
    static void addNamesakes()
    {
        CustomerFixture::addCustomer(6, QStringLiteral("Adams, Ann"));
        CustomerFixture::exec("UPDATE customer SET customer_processing_charge = '7.77' WHERE customer_id = 6");
        OrderFixture::addOrder(
            {13, 6, QStringLiteral("2005-01"), QString(), QStringLiteral("5"), QStringLiteral("9.5")});
        OrderFixture::exec("UPDATE orders SET order_processing_charge = '7.77' WHERE order_no = 13");
        OrderFixture::addLine({13, 101, 1, QStringLiteral("10.00")});
        OrderFixture::exec("UPDATE order_item SET tax2_rate = '9.5' WHERE order_no = 13");
        CustomerFixture::addCustomer(7, QStringLiteral("Adams, Anne"));
        CustomerFixture::exec("UPDATE customer SET customer_processing_charge = '' WHERE customer_id = 7");
        OrderFixture::addOrder({14, 7, QStringLiteral("2005-01")});
        OrderFixture::addOrder({15, 2, QStringLiteral("2005-01")});
    }

    /// Every question or message that comes up is named in `asked` and answered no (ended),
    /// until m_steps is renewed.
    void watchQuestions(QStringList &asked)
    {
        when("a question",
             [] { return activeModal("AdminStandardConfirmDialog") || activeModal("messageBox"); },
             [this, &asked] {
                 QWidget *modal = testsupport::innermostModal();
                 const QList<QLabel *> texts = modal->findChildren<QLabel *>(QStringLiteral("lblMessage"));
                 asked << (texts.isEmpty() ? modal->objectName() : texts.front()->text());
                 endModals();
                 watchQuestions(asked);
             });
    }

    static bool inCustomerBox(QDialog &screen)
    {
        QComboBox &customer = list(screen, "cboCustomer");
        QWidget *focused = QApplication::focusWidget();
        return focused == &customer || focused == customer.lineEdit();
    }

    /// Tab out of the customer box, which has the focus, once the window system delivered what
    /// came before; true when the focus left it.
    bool tabOut(QDialog &screen)
    {
        input.key(Qt::Key_Tab);
        return waitFor([&screen] { return !inCustomerBox(screen); });
    }

    /// The customer, rates and charge the screen holds for the order.
    static QString shownHeader(QDialog &screen)
    {
        return box(screen, "txtCustomerID").text().trimmed() + u' ' + box(screen, "txtTax1").text() + u'/'
               + box(screen, "txtTax2").text() + u'/' + box(screen, "txtProcessingCharge").text();
    }

    /// Saves with the Save button: the customer then stored for order `number`, which holds the
    /// placeholder 1 until the save.
    QString savedCustomer(QDialog &screen, qint64 number)
    {
        OrderFixture::exec("UPDATE orders SET customer_id = 1 WHERE order_no = ?", {number});
        input.click(element(screen, "cmdMenu", 8));
        EXPECT_TRUE(waitFor([number] { return stored("customer_id", number) != u"1"; }));
        return stored("customer_id", number);
    }

    static QString taxQuestion(bool french)
    {
        return french ? QStringLiteral("Les taxes de cette commande ont changé. Voulez-vous les appliquer "
                                       "aux articles déjà entrés?")
                      : QStringLiteral("The taxes of this order have changed. Would you like to apply them "
                                       "to the items already entered?");
    }

    static QString lineRates(qint64 order)
    {
        return OrderFixture::texts(
            "SELECT tax2_rate AS t FROM order_item WHERE order_no = ? ORDER BY product_key", {order});
    }

    /// Once the item screen `item` shows with the focus in the product number: types product 101,
    /// Enter (the product is retrieved and the focus goes to the quantity), a quantity of 2, then
    /// runs `then`.
    void whenProduct101TimesTwoTyped(QDialog *item, std::function<void()> then)
    {
        when("the item screen",
             [item] {
                 return activeModal("OrderItemDetail") && item->focusWidget() == &box(*item, "txtProductId");
             },
             [this, item, then] {
                 input.type(QStringLiteral("101"));
                 input.key(Qt::Key_Return);
                 when("the product",
                      [item] {
                          return QApplication::focusWidget() == &box(*item, "txtQty")
                                 && !box(*item, "txtProduct").text().isEmpty();
                      },
                      [this, item, then] {
                          input.type(QStringLiteral("2"));
                          when("the quantity", [item] { return box(*item, "txtQty").text() == u"2"; }, then);
                      });
             });
    }

    XInput input;
    ui::QtUiService real;
    basic::ScopedUiService realScope{real};
    std::unique_ptr<QObject> m_steps = std::make_unique<QObject>();
};

TEST_F(OrderScreenXTest, aRateTypedThenSaveClickedIsStoredWhateverTheAnswer)
{
    struct Case {
        const char *language;
        bool yes;
    };
    const Case cases[] = {{"english", false}, {"english", true}, {"french", false}, {"french", true}};
    for (const Case &c : cases) {
        const bool french = QLatin1String(c.language) == u"french";
        SCOPED_TRACE(std::string(c.language) + (c.yes ? " yes" : " no"));
        setLanguage(c.language);
        takenAtOldRate();
        orders::OrderDetail &screen = open(10);
        typeInto(box(screen, "txtTax2"), french ? QStringLiteral("9,5") : QStringLiteral("9.5"));
        QStringList asked;
        answerTaxQuestion(asked, c.yes, french);
        input.click(element(screen, "cmdMenu", 8));

        EXPECT_TRUE(waitFor([] { return stored("order_tax2", 10) == u"9.5"; }))
            << stored("order_tax2", 10).toStdString();
        EXPECT_EQ(asked, QStringList{taxQuestion(french)});
        EXPECT_EQ(lineRates(10), c.yes ? QStringLiteral("9.5 9.5") : QStringLiteral("9.975 9.975"));

        // Everything typed is stored: Close asks nothing.
        bool closingAsked = false;
        const QPointer<QWidget> shown(&screen);  // deleted once closed
        const auto closed = [shown] { return !shown || !shown->isVisible(); };
        when("the screen closing", [closed] { return testsupport::innermostModal() || closed(); },
             [&closingAsked] {
                 closingAsked = testsupport::innermostModal() != nullptr;
                 endModals();
             });
        input.click(button(screen, "cmdClose"));
        EXPECT_TRUE(waitFor([&] { return closingAsked || closed(); }));
        EXPECT_FALSE(closingAsked);
        m_steps = std::make_unique<QObject>();  // a watch still waiting must not outlive this round
        leave();
    }
}

TEST_F(OrderScreenXTest, aRateTypedThenAddItemClickedOpensTheItemScreenAfterTheAnswer)
{
    for (bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "yes" : "no");
        takenAtOldRate();
        orders::OrderDetail &screen = open(10);
        typeInto(box(screen, "txtTax2"), QStringLiteral("9.5"));
        QStringList asked;
        answerTaxQuestion(asked, yes, false);
        bool itemScreenOpened = false;
        when("the item screen", [] { return activeModal("OrderItemDetail") != nullptr; },
             [this, &itemScreenOpened] {
                 itemScreenOpened = true;
                 input.key(Qt::Key_Escape);  // nothing typed there: it closes unasked
             });
        input.click(button(screen, "cmdAddProduct"));

        EXPECT_TRUE(waitFor([&] { return itemScreenOpened && !testsupport::innermostModal(); }));
        EXPECT_EQ(asked, QStringList{taxQuestion(false)});
        EXPECT_EQ(stored("order_tax2", 10), QStringLiteral("9.5"));
        EXPECT_EQ(lineRates(10), yes ? QStringLiteral("9.5 9.5") : QStringLiteral("9.975 9.975"));
        leave();
    }
}

TEST_F(OrderScreenXTest, aNamesakesOrderClickedThroughKeepsItsCustomer)
{
    addNamesakes();

    orders::OrderDetail &screen = open(13);  // the focus in the customer box
    QStringList asked;
    const auto askedAnything = [this, &asked] {
        when("no question",
             [] { return activeModal("AdminStandardConfirmDialog") || activeModal("messageBox"); },
             [&asked] {
                 asked << testsupport::innermostModal()->objectName();
                 endModals();
             });
    };
    askedAnything();
    bool itemScreenOpened = false;
    when("the item screen", [] { return activeModal("OrderItemDetail") != nullptr; },
         [this, &itemScreenOpened] {
             itemScreenOpened = true;
             input.key(Qt::Key_Escape);
         });
    input.click(button(screen, "cmdEditProduct"));
    EXPECT_TRUE(waitFor([&] { return itemScreenOpened && !testsupport::innermostModal(); }));
    EXPECT_EQ(box(screen, "txtCustomerID").text().trimmed(), QStringLiteral("6"));
    EXPECT_EQ(box(screen, "txtTax2").text(), QStringLiteral("9.5"));
    EXPECT_EQ(box(screen, "txtProcessingCharge").text(), QStringLiteral("7.77"));

    input.click(element(screen, "cmdMenu", 8));
    EXPECT_TRUE(waitFor([] {
        return OrderFixture::text(
                   "SELECT customer_id || ' ' || order_tax2 AS t FROM orders WHERE order_no = 13")
               == u"6 9.5";
    }));
    EXPECT_EQ(asked, QStringList());
    m_steps = std::make_unique<QObject>();  // the watch for questions ends here
    leave();
}

TEST_F(OrderScreenXTest, enterOnTheFocusedOkAddsTheLine)
{
    orders::OrderDetail &screen = open(11);
    QStringList reached;
    bool added = false;
    // Tab from the quantity until OK has the focus, then Enter.
    std::function<void(int)> tabToOk = [&](int left) {
        QWidget *from = QApplication::focusWidget();
        reached << (from ? from->objectName() : QString());
        if (from && from->objectName() == u"cmdOK") {
            input.key(Qt::Key_Return);
            return;
        }
        if (left == 0) {
            endModals();
            return;
        }
        input.key(Qt::Key_Tab);
        when("the focus moving on", [from] { return QApplication::focusWidget() != from; },
             [&tabToOk, left] { tabToOk(left - 1); });
    };
    QDialog *item = &orders::orderItemDetail();
    whenProduct101TimesTwoTyped(item, [&tabToOk] { tabToOk(10); });
    // Stored, and the screen ready for the next line.
    when("the line stored",
         [item] {
             return !button(*item, "cmdOK").isEnabled()
                    && OrderFixture::number("SELECT count(*) AS n FROM order_item WHERE order_no = 11") == 1;
         },
         [&] {
             added = true;
             input.key(Qt::Key_Escape);
         });
    input.click(button(screen, "cmdAddProduct"));

    EXPECT_TRUE(waitFor([&] { return added && !testsupport::innermostModal(); }));
    EXPECT_EQ(reached.back(), QStringLiteral("cmdOK"));
    EXPECT_EQ(OrderFixture::texts("SELECT item_quantity AS t FROM order_item WHERE order_no = 11"),
              QStringLiteral("2"));
    leave();
}

TEST_F(OrderScreenXTest, tabOnTheItemScreenGoesThroughTheActionsToOkAndClose)
{
    // Order 10's line of product 101, two at 10.00, opened with Modify: the focus in the quantity.
    // The action is chosen with the arrow keys; Tab then goes on to OK, and Enter commits.
    struct Case {
        const char *name;
        const char *language;
        int rights;        // arrow presses on the action options; -1: Tab on round the screen
        QStringList path;  // the focus, box by box
        const char *line;  // order 10's line of product 101 afterwards: "quantity price credit inventory"
    };
    const QStringList steps{"txtQty", "txtPrice", "cboDiscountType", "txtPage", "txtGST", "txtPST", "optAdd"};
    const Case cases[] = {
        {"round the screen", "english", -1, steps + QStringList{"cmdOK", "cmdHelp", "cmdCancel", "txtQty"},
         "2 10 n n"},
        {"credit", "french", 1, steps + QStringList{"optCredit", "cmdOK"}, "2 10 y n"},
        {"back order", "english", 2, steps + QStringList{"optCredit", "optShort", "cmdOK"}, "2 0 n m"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setLanguage(c.language);
        orders::OrderDetail &screen = open(10);
        grid(screen, "gridItems").setRow(1);
        QStringList reached;
        QWidget *item = nullptr;
        int rights = c.rights;
        std::function<void(int)> walk = [&](int left) {
            QWidget *from = QApplication::focusWidget();
            reached << (from ? from->objectName() : QString());
            if (left == 0 || reached.size() == c.path.size()) {
                // Round the screen nothing changed: Esc closes unasked. Otherwise Enter on OK.
                input.key(c.rights < 0 ? Qt::Key_Escape : Qt::Key_Return);
                return;
            }
            const bool choosing = from && from->inherits("QRadioButton") && rights > 0;
            if (choosing)
                --rights;
            input.key(choosing ? Qt::Key_Right : Qt::Key_Tab);
            when("the focus moving on", [from] { return QApplication::focusWidget() != from; },
                 [&walk, left] { walk(left - 1); });
        };
        when("the item screen",
             [&item] {
                 item = activeModal("OrderItemDetail");
                 return item && item->focusWidget() == &box(*item, "txtQty");
             },
             [&walk] { walk(15); });
        // The back order tells which order took the product; nothing else asks anything.
        QStringList asked;
        when("a message over the item screen",
             [] {
                 QWidget *modal = testsupport::innermostModal();
                 return modal && modal->objectName() != u"OrderItemDetail" && modal->isActiveWindow()
                        && modal->focusWidget() && activeModal(qPrintable(modal->objectName()));
             },
             [this, &asked] {
                 asked << testsupport::innermostModal()->objectName();
                 input.key(Qt::Key_Return);
             });
        input.click(button(screen, "cmdEditProduct"));

        EXPECT_TRUE(waitFor([&] { return item && !testsupport::innermostModal(); }));
        EXPECT_EQ(reached, c.path);
        EXPECT_EQ(asked, c.rights == 2 ? QStringList{"messageBox"} : QStringList());
        EXPECT_EQ(OrderFixture::text("SELECT item_quantity || ' ' || printf('%g', item_price) || ' ' || "
                                     "item_credit_flag || ' ' || item_inventory_flag AS t FROM order_item "
                                     "WHERE order_no = 10 AND product_key = 101"),
                  QLatin1String(c.line));
        m_steps = std::make_unique<QObject>();  // the watch for the back order's message ends here
        leave();
        // Back to the line of two at 10.00, and no order of the next campaign.
        OrderFixture::exec("UPDATE order_item SET item_price = '10.00', item_credit_flag = 'n', "
                           "item_inventory_flag = 'n' WHERE order_no = 10 AND product_key = 101");
        OrderFixture::exec("DELETE FROM order_item WHERE order_no > 11");
        OrderFixture::exec("DELETE FROM orders WHERE order_no > 11");
    }
}

TEST_F(OrderScreenXTest, aNameTypedWholeIsThatCustomersAndOnlyBeginsALongerOne)
{
    addNamesakes();
    struct Case {
        const char *name;
        qint64 order;
        const char *typed;  // key by key; the box completes it
        const char *shown;  // what the box shows when left
        const char *customer;
    };
    const Case cases[] = {
        {"another's whole name, which begins the chosen one's", 14, "adams, ann", "Adams, Ann", "2"},
        {"a start of the chosen name completed to another's", 14, "adams, an", "Adams, Ann", "2"},
        {"the whole name of two namesakes, the chosen among them", 13, "adams, ann", "Adams, Ann", "6"},
        {"the longer name", 15, "adams, anne", "Adams, Anne", "7"},
    };
    for (const char *language : {"english", "french"}) {
        setLanguage(language);
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << language << ", " << c.name);
            OrderFixture::exec("UPDATE orders SET customer_id = order_no - 7 WHERE order_no IN (13, 14)");
            OrderFixture::exec("UPDATE orders SET customer_id = 2 WHERE order_no = 15");
            orders::OrderDetail &screen = open(c.order);
            QStringList asked;
            watchQuestions(asked);
            QLineEdit &typing = *list(screen, "cboCustomer").lineEdit();
            ASSERT_TRUE(inCustomerBox(screen));
            typing.selectAll();
            input.type(QLatin1String(c.typed));
            EXPECT_TRUE(waitFor([&] { return typing.text() == QLatin1String(c.shown); }))
                << typing.text().toStdString();
            EXPECT_TRUE(tabOut(screen));
            EXPECT_EQ(box(screen, "txtCustomerID").text().trimmed(), QLatin1String(c.customer));
            EXPECT_EQ(list(screen, "cboCustomer").currentText(), QLatin1String(c.shown));
            EXPECT_EQ(savedCustomer(screen, c.order), QLatin1String(c.customer));
            EXPECT_EQ(asked, QStringList());  // the rates and charge are the same for all but Ann (6)
            m_steps = std::make_unique<QObject>();
            leave();
        }
    }
    setLanguage("english");
}

TEST_F(OrderScreenXTest, aNameTypedWithItsAccentsIsCompletedAndChosenAsTyped)
{
    // "Gagne, Elise" (16), exempt from the second tax with a charge of her own, and "Gagné, Élise"
    // (17); "Côté, Anne" (18) and "Cote, Anne" (19) at identical terms. Order 25 has no customer
    // chosen yet, as a new order; 26 is Gagné's, 27 Côté's.
    const std::pair<qint64, const char *> twins[] = {
        {16, "Gagne, Elise"}, {17, "Gagné, Élise"}, {18, "Côté, Anne"}, {19, "Cote, Anne"}};
    for (const auto &[id, name] : twins)
        CustomerFixture::addCustomer(id, QString::fromUtf8(name));
    CustomerFixture::exec("UPDATE customer SET customer_processing_charge = '' WHERE customer_id > 16");
    CustomerFixture::exec(
        "UPDATE customer SET customer_pst = 'y', customer_processing_charge = '3.00' WHERE customer_id = 16");
    for (const auto &[order, customer] : {std::pair{25, 1}, std::pair{26, 17}, std::pair{27, 18}})
        OrderFixture::addOrder({order, customer, QStringLiteral("2005-01")});

    struct Case {
        const char *name;
        qint64 order;
        const char *typed;  // key by key, capitals with Shift
        const char *shown;  // completed as typed, and still so once the box is left
        const char *customer;
        int questions;      // her exemption and her charge, answered no
    };
    const Case cases[] = {
        {"a new order, the accented name begun", 25, "Gagné, É", "Gagné, Élise", "17", 0},
        {"the accented one's order, the other name", 26, "Gagne, Elise", "Gagne, Elise", "16", 2},
        {"a new order, identical terms", 25, "Côté, Anne", "Côté, Anne", "18", 0},
        {"identical terms, the accented one's order", 27, "Cote, A", "Cote, Anne", "19", 0},
    };
    for (const char *language : {"english", "french"}) {
        setLanguage(language);
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << language << ", " << c.name);
            OrderFixture::exec("UPDATE orders SET customer_id = 1 WHERE order_no = 25");
            OrderFixture::exec("UPDATE orders SET customer_id = order_no - 9 WHERE order_no IN (26, 27)");
            orders::OrderDetail &screen = open(c.order);
            QStringList asked;
            watchQuestions(asked);
            QLineEdit &typing = *list(screen, "cboCustomer").lineEdit();
            ASSERT_TRUE(inCustomerBox(screen));
            typing.selectAll();
            const QString shown = QString::fromUtf8(c.shown);
            const QString completed = shown.mid(QString::fromUtf8(c.typed).size());
            input.type(QString::fromUtf8(c.typed));
            // The whole name shows already after a few of the keys ("Cot" completes to "Cote,
            // Anne"): the keys have all come once the part the box completed is the rest.
            EXPECT_TRUE(waitFor([&] { return typing.text() == shown && typing.selectedText() == completed; }))
                << typing.text().toStdString() << " / " << typing.selectedText().toStdString();
            EXPECT_EQ(typing.selectedText(), completed);
            EXPECT_TRUE(tabOut(screen));
            EXPECT_EQ(box(screen, "txtCustomerID").text().trimmed(), QLatin1String(c.customer));
            EXPECT_EQ(list(screen, "cboCustomer").currentText(), shown);
            EXPECT_EQ(savedCustomer(screen, c.order), QLatin1String(c.customer));
            EXPECT_EQ(asked.size(), c.questions) << asked.join(u'|').toStdString();
            m_steps = std::make_unique<QObject>();
            leave();
        }
    }
    setLanguage("english");
}

TEST_F(OrderScreenXTest, theArrowKeysAndTheWheelStepFromTheOrdersCustomer)
{
    addNamesakes();
    enum class Step { Keys, Wheel };
    struct Case {
        const char *name;
        Step step;
        bool savedFirst;
    };
    const Case cases[] = {
        {"Down then Up on the opened order", Step::Keys, false},
        {"the wheel down then up on the opened order", Step::Wheel, false},
        {"Down then Up after Save", Step::Keys, true},
        {"the wheel down then up after Save", Step::Wheel, true},
    };
    for (const char *language : {"english", "french"}) {
        setLanguage(language);
        const QString hers =
            language[0] == 'f' ? QStringLiteral("6 5/9,5/7,77") : QStringLiteral("6 5/9.5/7.77");
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << language << ", " << c.name);
            OrderFixture::exec("UPDATE orders SET customer_id = 6 WHERE order_no = 13");
            orders::OrderDetail &screen = open(13);
            QStringList asked;
            watchQuestions(asked);
            QComboBox &customer = list(screen, "cboCustomer");
            if (c.savedFirst) {
                EXPECT_EQ(savedCustomer(screen, 13), u"6");
                input.click(customer);
                ASSERT_TRUE(waitFor([&] { return inCustomerBox(screen); }));
            }
            EXPECT_EQ(customer.currentIndex(), 1);  // her row, the second "Adams, Ann"
            if (c.step == Step::Keys) {
                input.key(Qt::Key_Down);
                input.key(Qt::Key_Up);
            } else {
                input.wheel(customer, 1);
                input.wheel(customer, -1);
            }
            EXPECT_TRUE(tabOut(screen));
            EXPECT_EQ(shownHeader(screen), hers);
            EXPECT_EQ(customer.currentText(), u"Adams, Ann");
            EXPECT_EQ(savedCustomer(screen, 13), u"6");
            EXPECT_EQ(asked, QStringList());
            m_steps = std::make_unique<QObject>();
            leave();
        }
    }
    setLanguage("english");
}

TEST_F(OrderScreenXTest, aDoubleClickOnALineRightAfterARateOpensTheLineAfterTheAnswer)
{
    struct Case {
        const char *language;
        bool yes;
    };
    const Case cases[] = {{"english", false}, {"french", true}};
    for (const Case &c : cases) {
        const bool french = QLatin1String(c.language) == u"french";
        SCOPED_TRACE(std::string(c.language) + (c.yes ? " yes" : " no"));
        setLanguage(c.language);
        takenAtOldRate();
        orders::OrderDetail &screen = open(10);
        typeInto(box(screen, "txtTax2"), french ? QStringLiteral("9,5") : QStringLiteral("9.5"));
        QStringList asked;
        answerTaxQuestion(asked, c.yes, french);
        QString opened;
        when("the item screen", [] { return activeModal("OrderItemDetail") != nullptr; },
             [this, &opened] {
                 opened = box(*testsupport::innermostModal(), "txtProductId").text();
                 input.key(Qt::Key_Escape);  // nothing typed there: it closes unasked
             });
        ui::FlexGrid &lines = grid(screen, "gridItems");
        const QRect soap = lines.visualRect(lines.model()->index(0, 4));  // the first line's description
        input.click(*lines.viewport(), soap.center(), 2);

        EXPECT_TRUE(waitFor([&] { return !opened.isEmpty() && !testsupport::innermostModal(); }));
        EXPECT_EQ(asked, QStringList{taxQuestion(french)});
        EXPECT_EQ(opened, QStringLiteral("000101"));
        EXPECT_EQ(stored("order_tax2", 10), QStringLiteral("9.5"));
        EXPECT_EQ(lineRates(10), c.yes ? QStringLiteral("9.5 9.5") : QStringLiteral("9.975 9.975"));
        leave();
    }
}

TEST_F(OrderScreenXTest, aProductNumberRetypedThenOkClickedShowsThatProductAndTheNextOkStoresIt)
{
    // Soap (101) retrieved at 10.00, page 12; the number then retyped as Lotion's (102, 20.00,
    // page 29 or 29F) and OK clicked without Enter: the click takes the focus from the number first.
    OrderFixture::exec("UPDATE product SET product_catalog_page = '29', product_page_french = '29F' "
                       "WHERE product_key = 102");
    struct Case {
        const char *language;
        const char *action;
        const char *shown;  // description, price and page after the first OK
    };
    const Case cases[] = {
        {"english", "optAdd", "Lotion 20.00 29"},
        {"french", "optCredit", "Lotion douce 20,00 29F"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.language);
        setLanguage(c.language);
        orders::OrderDetail &screen = open(11);
        QDialog *item = &orders::orderItemDetail();
        QLineEdit &number = box(*item, "txtProductId");
        QString afterFirstOk;
        QString storedAfterFirstOk = QStringLiteral("?");
        bool done = false;
        whenProduct101TimesTwoTyped(item, [&] {
            input.click(option(*item, c.action));
            when("the action and the product number",
                 [&] { return option(*item, c.action).isChecked(); },
                 [&] {
                     input.click(number);
                     when("the focus in the product number", [&] { return QApplication::focusWidget() == &number; },
                          [&] {
                              number.selectAll();
                              input.type(QStringLiteral("102"));
                              when("the number retyped", [&] { return number.text() == u"102"; },
                                   [&] {
                                       input.click(button(*item, "cmdOK"));
                                       when("the product fetched",
                                            [&] { return box(*item, "txtProductId").text() == u"000102"; },
                                            [&] {
                                                afterFirstOk = box(*item, "txtProduct").text() + u' '
                                                               + box(*item, "txtPrice").text() + u' '
                                                               + box(*item, "txtPage").text();
                                                storedAfterFirstOk = linesOf11();
                                                input.click(button(*item, "cmdOK"));
                                                // Esc once OK's command has ended: a key pressed while
                                                // it runs is dropped.
                                                when("the line stored",
                                                     [&] {
                                                         return !linesOf11().isEmpty()
                                                                && !ui::LeaveChecks::commandRuns(*item);
                                                     },
                                                     [&] {
                                                         done = true;
                                                         input.key(Qt::Key_Escape);
                                                     });
                                            });
                                   });
                          });
                 });
        });
        input.click(button(screen, "cmdAddProduct"));

        EXPECT_TRUE(waitFor([&] { return done && !testsupport::innermostModal(); }));
        EXPECT_EQ(storedAfterFirstOk, u"");
        EXPECT_EQ(afterFirstOk, QString::fromUtf8(c.shown));
        EXPECT_EQ(linesOf11(), c.action == std::string("optAdd") ? u"102@20 n" : u"102@20 y");
        m_steps = std::make_unique<QObject>();
        leave();
        OrderFixture::exec("DELETE FROM order_item WHERE order_no = 11");
    }
    setLanguage("english");
}

TEST_F(OrderScreenXTest, aCampaignChangedThenOkClickedShowsThatCampaignsProductAndTheNextOkStoresIt)
{
    // Soap (101 of 2005-01) retrieved at 10.00, page 12; the campaign then changed to 2005-02,
    // whose product 101 is Soap II at 11.00, page 13 or 13F: chosen in the list by two clicks, or
    // by one notch of the wheel over the list without a click. The number stays as it was.
    OrderFixture::addProduct({201, 101, QStringLiteral("2005-02"), QStringLiteral("Soap II"), QStringLiteral("11.00"),
                              QStringLiteral("Savon II")});
    OrderFixture::exec("UPDATE product SET product_catalog_page = '13', product_page_french = '13F' "
                       "WHERE product_key = 201");
    struct Case {
        const char *language;
        const char *action;
        bool wheel;
        const char *shown;  // description, price and page after the first OK
    };
    const Case cases[] = {
        {"english", "optAdd", false, "Soap II 11.00 13"},
        {"french", "optCredit", true, "Savon II 11,00 13F"},
        {"english", "optCredit", true, "Soap II 11.00 13"},
        {"french", "optAdd", false, "Savon II 11,00 13F"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.language << ", " << c.action << (c.wheel ? ", wheel" : ", list"));
        setLanguage(c.language);
        orders::OrderDetail &screen = open(11);
        QDialog *item = &orders::orderItemDetail();
        QComboBox &campaign = list(*item, "cboCampaignNumber");
        QString afterFirstOk;
        QString storedAfterFirstOk = QStringLiteral("?");
        bool done = false;
        QElapsedTimer popupShown;
        const auto firstOk = [&] {
            input.click(button(*item, "cmdOK"));
            when("the product fetched (or a line stored)",
                 [&] { return box(*item, "txtPrice").text().startsWith(u"11") || !linesOf11().isEmpty(); },
                 [&] {
                     afterFirstOk = box(*item, "txtProduct").text() + u' ' + box(*item, "txtPrice").text() + u' '
                                    + box(*item, "txtPage").text();
                     storedAfterFirstOk = linesOf11();
                     input.click(button(*item, "cmdOK"));
                     when("the line stored",
                          [&] { return !linesOf11().isEmpty() && !ui::LeaveChecks::commandRuns(*item); },
                          [&] {
                              done = true;
                              input.key(Qt::Key_Escape);
                          });
                 });
        };
        whenProduct101TimesTwoTyped(item, [&] {
            input.click(option(*item, c.action));
            when("the action", [&] { return option(*item, c.action).isChecked(); }, [&] {
                if (c.wheel) {
                    input.wheel(campaign, 1);
                    when("the campaign", [&] { return campaign.currentText() == u"2005-02"; }, firstOk);
                    return;
                }
                input.click(campaign);
                // The list ignores a click that comes as fast as a double-click after it opened.
                when("the list open", [&] { return campaign.view()->isVisible(); }, [&] {
                    popupShown.start();
                    when("the list ready", [&] { return popupShown.elapsed() > QApplication::doubleClickInterval(); },
                         [&] {
                             QAbstractItemView &view = *campaign.view();
                             const QModelIndex next = campaign.model()->index(campaign.findText(QStringLiteral("2005-02")), 0);
                             view.scrollTo(next);
                             input.click(*view.viewport(), view.visualRect(next).center());
                             when("the campaign",
                                  [&] { return campaign.currentText() == u"2005-02" && !view.isVisible(); }, firstOk);
                         });
                });
            });
        });
        input.click(button(screen, "cmdAddProduct"));

        EXPECT_TRUE(waitFor([&] { return done && !testsupport::innermostModal(); }));
        EXPECT_EQ(storedAfterFirstOk, u"");
        EXPECT_EQ(afterFirstOk, QString::fromUtf8(c.shown));
        EXPECT_EQ(linesOf11(), c.action == std::string("optAdd") ? u"201@11 n" : u"201@11 y");
        m_steps = std::make_unique<QObject>();
        leave();
        OrderFixture::exec("DELETE FROM order_item WHERE order_no = 11");
    }
    setLanguage("english");
}

TEST_F(OrderScreenXTest, escPressedWhileOkStoresTheLineClosesTheItemScreenAfterItAndAsksNothing)
{
    orders::OrderDetail &screen = open(11);
    QStringList asked;  // whatever comes up over the item screen: a question, a message
    when("no question",
         [] {
             const QWidget *modal = testsupport::innermostModal();
             return modal && modal->isActiveWindow() && modal->objectName() != u"OrderItemDetail";
         },
         [&asked] {
             QWidget *modal = testsupport::innermostModal();
             QStringList texts;
             for (const QLabel *label : modal->findChildren<QLabel *>())
                 texts << label->text();
             asked << texts.join(u' ').trimmed();
             static_cast<QDialog *>(modal)->done(QDialog::Rejected);  // Cancel: the screen stays
         });
    QDialog *item = &orders::orderItemDetail();
    // Once OK has stored the line and the order's lines show it again, OK's command still
    // running: the user presses Esc, and the program's other events run (as a refresh lets them,
    // user input waiting).
    bool pressed = false;
    QTimer midCommand;
    midCommand.setInterval(0);
    QObject::connect(&midCommand, &QTimer::timeout, &midCommand, [&] {
        const bool lineShown = grid(screen, "gridItems").textMatrix(1, 3).endsWith(u"101");
        if (pressed || !lineShown || box(*item, "txtProductId").text().isEmpty())
            return;
        pressed = true;
        // The program has read the key; it waits, with the window system's other input, for OK.
        input.key(Qt::Key_Escape);
        const int mark = input.mark(*item);
        EXPECT_TRUE(xtest::waitWithoutInput([&] { return input.marked(mark); }));
    });
    whenProduct101TimesTwoTyped(item, [this, item, &midCommand] {
        midCommand.start();
        input.click(button(*item, "cmdOK"));
    });
    // Esc waits for OK: the line stored and the screen ready for the next one, it closes the
    // screen, asking nothing.
    input.click(button(screen, "cmdAddProduct"));

    EXPECT_TRUE(waitFor([&] { return pressed && !testsupport::innermostModal(); }));
    midCommand.stop();
    EXPECT_TRUE(pressed);
    EXPECT_EQ(asked, QStringList());
    EXPECT_EQ(OrderFixture::texts("SELECT item_quantity AS t FROM order_item WHERE order_no = 11"),
              QStringLiteral("2"));
    m_steps = std::make_unique<QObject>();  // the watch for questions ends here
    leave();
}

TEST_F(OrderScreenXTest, theOrderSearchsAccessKeySearchesAndItsMenuHasALetterOfItsOwn)
{
    struct Case {
        const char *language;
        Qt::Key find;  // the Find button's access key
        Qt::Key menu;  // the Find menu's
    };
    const Case cases[] = {{"english", Qt::Key_F, Qt::Key_I}, {"french", Qt::Key_T, Qt::Key_R}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.language);
        setLanguage(c.language);
        QString found;
        QString menuOpened;
        when("the order search", [] { return activeModal("OrderSearch") != nullptr; }, [&] {
            QWidget &search = *testsupport::innermostModal();
            box(search, "txtOrderCode").setText(QStringLiteral("10"));
            input.key(c.find, Qt::AltModifier);
            when("the order found", [&search] { return grid(search, "gridOrders").textMatrix(1, 0) == u"10"; },
                 [&] {
                     found = grid(search, "gridOrders").textMatrix(1, 0);
                     input.key(c.menu, Qt::AltModifier);
                     when("the Find menu", [] { return qobject_cast<QMenu *>(QApplication::activePopupWidget()) != nullptr; },
                          [&] {
                              QWidget *menu = QApplication::activePopupWidget();
                              menuOpened = menu->objectName();
                              menu->close();
                              button(search, "cmdClose").click();
                          });
                 });
        });
        orders::cOrder_Load(QStringLiteral("Find"));  // returns with the search up
        EXPECT_TRUE(xtest::waitFor([] { return testsupport::innermostModal() == nullptr; }));
        EXPECT_EQ(found, u"10");
        EXPECT_EQ(menuOpened, u"mnuFind");
        m_steps = std::make_unique<QObject>();
        endModals();
    }
    setLanguage("english");
}

} // namespace

TEST_F(OrderScreenXTest, aCustomerTypedThenYesToTheSaveQuestionStoresHerByEveryRoad)
{
    // "Bro" typed into the customer box of Adams's order, completed to "Brown, Bea" and never left,
    // then the screen left by the Close button, Esc or its close box (on its frame in the
    // program's window): Yes (Alt+Y, Alt+O in French) stores Brown, as Ctrl+S would, and the
    // screen closes; any later question takes No. (Alt+F4 is the program window's close box.)
    enum class Road : std::uint8_t { CloseButton, Escape, CloseBox };
    constexpr const char *Names[] = {"Close button", "Esc", "close box"};
    for (const char *language : {"english", "french"}) {
        for (const Road road : {Road::CloseButton, Road::Escape, Road::CloseBox}) {
            const bool french = QLatin1String(language) == u"french";
            SCOPED_TRACE(testing::Message() << language << ", " << Names[static_cast<int>(road)]);
            setLanguage(language);
            OrderFixture::exec("UPDATE orders SET customer_id = 2 WHERE order_no = 10");
            orders::OrderDetail &screen = open(10);
            const QPointer<QWidget> shown(&screen);
            QComboBox &customer = list(screen, "cboCustomer");
            EXPECT_TRUE(waitFor([&] { return inCustomerBox(screen) && input.hasKeyboardFocus(screen); }));
            customer.lineEdit()->selectAll();
            input.type(QStringLiteral("Bro"));
            EXPECT_TRUE(waitFor([&] { return customer.currentText() == u"Brown, Bea"; }))
                << customer.currentText().toStdString();

            QStringList asked;
            std::function<void()> answer;
            answer = [&] {
                when("a question",
                     [] { return activeModal("questionBox") || activeModal("AdminStandardConfirmDialog"); }, [&] {
                         QWidget *modal = testsupport::innermostModal();
                         if (auto *box = qobject_cast<QMessageBox *>(modal)) {
                             asked << box->text();
                             input.key(french ? Qt::Key_O : Qt::Key_Y, Qt::AltModifier);
                         } else {
                             asked << label(*modal, "lblMessage").text();
                             input.key(Qt::Key_Return);
                         }
                         answer();
                     });
            };
            answer();
            switch (road) {
            case Road::CloseButton:
                input.click(button(screen, "cmdClose"));
                break;
            case Road::Escape:
                input.key(Qt::Key_Escape);
                break;
            case Road::CloseBox: {
                const QMdiSubWindow &frame = *qobject_cast<QMdiSubWindow *>(screen.parentWidget());
                input.click(frame, closeBoxOf(frame));
                break;
            }
            }
            EXPECT_TRUE(waitFor([&] { return (!shown || !shown->isVisible()) && !testsupport::innermostModal(); }));
            EXPECT_EQ(stored("customer_id", 10), u"4");
            ASSERT_FALSE(asked.isEmpty());
            EXPECT_EQ(asked.front(), french ? u"Voulez-vous enregistrer vos modifications?"
                                            : u"Do you want to save your changes?");
            m_steps = std::make_unique<QObject>();  // the watch for questions ends here
            leave();
        }
    }
    setLanguage("english");
}

namespace {

// After OK on the item screen the line just modified stays the order grid's current line: Down
// then Modify item's access key (Alt+M) opens the next line, by real keys.
TEST_F(OrderScreenXTest, downThenModifyItemAfterOkOpensTheNextLine)
{
    OrderFixture::addProduct({103, 103, QStringLiteral("2005-01"), QStringLiteral("Brush"), QStringLiteral("5.00"),
                              QStringLiteral("Brosse")});
    OrderFixture::addLine({.order = 10, .product = 103, .quantity = 1, .price = QStringLiteral("5.00")});
    orders::OrderDetail &screen = open(10);
    ui::FlexGrid &lines = grid(screen, "gridItems");
    lines.setRow(1);
    lines.setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == &lines && input.hasKeyboardFocus(screen); }));
    QStringList opened;  // the product number each item screen opened on
    when("the first item screen", [] { return activeModal("OrderItemDetail") != nullptr; },
         [&] {
             opened << box(*testsupport::innermostModal(), "txtProductId").text();
             input.type(QStringLiteral("5"));
             input.key(Qt::Key_O, Qt::AltModifier);
             when("the order screen again",
                  [&] { return !testsupport::innermostModal() && QApplication::focusWidget() == &lines; },
                  [&] {
                      input.key(Qt::Key_Down);
                      input.key(Qt::Key_M, Qt::AltModifier);
                      when("the second item screen", [] { return activeModal("OrderItemDetail") != nullptr; },
                           [&] {
                               opened << box(*testsupport::innermostModal(), "txtProductId").text();
                               input.key(Qt::Key_Escape);  // nothing typed: it closes unasked
                           });
                  });
         });
    input.key(Qt::Key_M, Qt::AltModifier);
    EXPECT_TRUE(waitFor([&] { return opened.size() == 2 && !testsupport::innermostModal(); }));
    EXPECT_EQ(opened, (QStringList{QStringLiteral("000101"), QStringLiteral("000102")}));
    EXPECT_EQ(OrderFixture::text("SELECT item_quantity AS t FROM order_item WHERE order_no = 10 AND product_key = 101"),
              QStringLiteral("5"));
}

} // namespace
