// The order and item screens in a real X session with a window manager (scripts/x-session.sh):
// real clicks, real modal questions answered by key presses. A click that moves the focus out of
// a box whose check asks a question meets the window system's own handling of the click while the
// question is up; the command must run all the same, once the question is answered. Keys pressed
// while a command runs never reach its screen.

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>

#include "OrderScreenTest.h"
#include "app/orders/OrderItemDetail.h"
#include "platform/ui/QtUiService.h"
#include "platform/ui/ScreenHost.h"
#include "tests/support/XInput.h"

namespace {

constexpr int WaitMs = 30000;  // the most any step waits for the window system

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

    /// Ends the order screen without a question, whatever the test left open.
    static void leave()
    {
        giveUp();
        if (orders::isOrderDetailLoaded() && orders::orderDetail().isVisible())
            orders::orderDetail().unloadAfterDelete();
        flush();
    }

    /// The modal dialog `name` on top, once the window manager gave it the focus: keys reach it.
    static QWidget *activeModal(const char *name)
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isActiveWindow() || modal->objectName() != QLatin1String(name)
            || !modal->focusWidget())
            return nullptr;
        return modal;
    }

    /// Ends every modal dialog, so that a test that waits in vain gets back to its own loop.
    static void giveUp()
    {
        for (int i = 0; i < 10; ++i) {
            auto *modal = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!modal)
                return;
            modal->done(QDialog::Rejected);
        }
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
                giveUp();
            }
        });
        timer->start();
    }

    /// Waits in the test's own loop until `done` holds; false after WaitMs. A modal dialog still up
    /// then is ended, so the wait can return to the test.
    static bool waitFor(const std::function<bool()> &done)
    {
        QElapsedTimer clock;
        clock.start();
        QTimer watchdog;
        watchdog.setInterval(100);
        QObject::connect(&watchdog, &QTimer::timeout, &watchdog, [&clock] {
            if (clock.elapsed() > WaitMs)
                giveUp();
        });
        watchdog.start();
        return QTest::qWaitFor(done, WaitMs) && !clock.hasExpired(WaitMs);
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
                 asked << label(*QApplication::activeModalWidget(), "lblMessage").text();
                 if (yes)
                     input.key(french ? Qt::Key_O : Qt::Key_Y, Qt::AltModifier);
                 else
                     input.key(Qt::Key_Return);
             });
    }

    static QLabel &label(const QWidget &screen, const char *name) { return child<QLabel>(screen, name); }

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
        when("the screen closing", [closed] { return QApplication::activeModalWidget() || closed(); },
             [&closingAsked] {
                 closingAsked = QApplication::activeModalWidget() != nullptr;
                 giveUp();
             });
        input.click(button(screen, "cmdClose"));
        EXPECT_TRUE(waitFor([&] { return closingAsked || closed(); }));
        EXPECT_FALSE(closingAsked);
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

        EXPECT_TRUE(waitFor([&] { return itemScreenOpened && !QApplication::activeModalWidget(); }));
        EXPECT_EQ(asked, QStringList{taxQuestion(false)});
        EXPECT_EQ(stored("order_tax2", 10), QStringLiteral("9.5"));
        EXPECT_EQ(lineRates(10), yes ? QStringLiteral("9.5 9.5") : QStringLiteral("9.975 9.975"));
        leave();
    }
}

TEST_F(OrderScreenXTest, aNamesakesOrderClickedThroughKeepsItsCustomer)
{
    // A second "Adams, Ann" (6) with her own charge of 7.77; her order 13 was taken at 5 / 9.5.
    CustomerFixture::addCustomer(6, QStringLiteral("Adams, Ann"));
    CustomerFixture::exec("UPDATE customer SET customer_processing_charge = '7.77' WHERE customer_id = 6");
    OrderFixture::addOrder(
        {13, 6, QStringLiteral("2005-01"), QString(), QStringLiteral("5"), QStringLiteral("9.5")});
    OrderFixture::exec("UPDATE orders SET order_processing_charge = '7.77' WHERE order_no = 13");
    OrderFixture::addLine({13, 101, 1, QStringLiteral("10.00")});
    OrderFixture::exec("UPDATE order_item SET tax2_rate = '9.5' WHERE order_no = 13");

    orders::OrderDetail &screen = open(13);  // the focus in the customer box
    QStringList asked;
    const auto askedAnything = [this, &asked] {
        when("no question",
             [] { return activeModal("AdminStandardConfirmDialog") || activeModal("messageBox"); },
             [&asked] {
                 asked << QApplication::activeModalWidget()->objectName();
                 giveUp();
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
    EXPECT_TRUE(waitFor([&] { return itemScreenOpened && !QApplication::activeModalWidget(); }));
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
            giveUp();
            return;
        }
        input.key(Qt::Key_Tab);
        when("the focus moving on", [from] { return QApplication::focusWidget() != from; },
             [&tabToOk, left] { tabToOk(left - 1); });
    };
    QDialog *item = &orders::orderItemDetail();
    when("the item screen",
         [item] {
             return activeModal("OrderItemDetail") && item->focusWidget() == &box(*item, "txtProductId");
         },
         [this, item, &tabToOk] {
             input.type(QStringLiteral("101"));
             input.key(Qt::Key_Return);  // retrieves the product; the focus goes to the quantity
             when("the product",
                  [item] {
                      return QApplication::focusWidget() == &box(*item, "txtQty")
                             && !box(*item, "txtProduct").text().isEmpty();
                  },
                  [this, item, &tabToOk] {
                      input.type(QStringLiteral("2"));
                      when("the quantity", [item] { return box(*item, "txtQty").text() == u"2"; },
                           [&tabToOk] { tabToOk(10); });
                  });
         });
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

    EXPECT_TRUE(waitFor([&] { return added && !QApplication::activeModalWidget(); }));
    EXPECT_EQ(reached.back(), QStringLiteral("cmdOK"));
    EXPECT_EQ(OrderFixture::texts("SELECT item_quantity AS t FROM order_item WHERE order_no = 11"),
              QStringLiteral("2"));
    leave();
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
                 opened = box(*QApplication::activeModalWidget(), "txtProductId").text();
                 input.key(Qt::Key_Escape);  // nothing typed there: it closes unasked
             });
        ui::FlexGrid &lines = grid(screen, "gridItems");
        const QRect soap = lines.visualRect(lines.model()->index(0, 4));  // the first line's description
        input.click(*lines.viewport(), soap.center(), 2);

        EXPECT_TRUE(waitFor([&] { return !opened.isEmpty() && !QApplication::activeModalWidget(); }));
        EXPECT_EQ(asked, QStringList{taxQuestion(french)});
        EXPECT_EQ(opened, QStringLiteral("000101"));
        EXPECT_EQ(stored("order_tax2", 10), QStringLiteral("9.5"));
        EXPECT_EQ(lineRates(10), c.yes ? QStringLiteral("9.5 9.5") : QStringLiteral("9.975 9.975"));
        leave();
    }
}

TEST_F(OrderScreenXTest, escPressedWhileOkStoresTheLineIsNoCloseAndAsksNothing)
{
    orders::OrderDetail &screen = open(11);
    QStringList asked;  // whatever comes up over the item screen: a question, a message
    when("no question",
         [] {
             const QWidget *modal = QApplication::activeModalWidget();
             return modal && modal->isActiveWindow() && modal->objectName() != u"OrderItemDetail";
         },
         [&asked] {
             QWidget *modal = QApplication::activeModalWidget();
             QStringList texts;
             for (const QLabel *label : modal->findChildren<QLabel *>())
                 texts << label->text();
             asked << texts.join(u' ').trimmed();
             static_cast<QDialog *>(modal)->done(QDialog::Rejected);  // Cancel: the screen stays
         });
    QDialog *item = &orders::orderItemDetail();
    // Once OK has stored the line and the order's lines show it again, OK's command still
    // running: the user presses Esc, and the event loop runs (as a refresh may let it).
    bool pressed = false;
    QTimer midCommand;
    midCommand.setInterval(0);
    QObject::connect(&midCommand, &QTimer::timeout, &midCommand, [&] {
        const bool lineShown = grid(screen, "gridItems").textMatrix(1, 3).endsWith(u"101");
        if (pressed || !lineShown || box(*item, "txtProductId").text().isEmpty())
            return;
        pressed = true;
        bool reached = false;
        struct Spy : QObject {
            bool &reached;
            explicit Spy(bool &r) : reached(r) {}
            bool eventFilter(QObject *, QEvent *event) override
            {
                if (event->type() == QEvent::KeyPress
                    && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape)
                    reached = true;
                return false;
            }
        } spy(reached);
        qApp->installEventFilter(&spy);  // sees the key before anything else does
        input.key(Qt::Key_Escape);
        EXPECT_TRUE(QTest::qWaitFor([&] { return reached; }, WaitMs));
        qApp->removeEventFilter(&spy);
    });
    when("the item screen",
         [item] {
             return activeModal("OrderItemDetail") && item->focusWidget() == &box(*item, "txtProductId");
         },
         [this, item, &midCommand] {
             input.type(QStringLiteral("101"));
             input.key(Qt::Key_Return);  // retrieves the product; the focus goes to the quantity
             when("the product",
                  [item] {
                      return QApplication::focusWidget() == &box(*item, "txtQty")
                             && !box(*item, "txtProduct").text().isEmpty();
                  },
                  [this, item, &midCommand] {
                      input.type(QStringLiteral("2"));
                      when("the quantity", [item] { return box(*item, "txtQty").text() == u"2"; },
                           [this, item, &midCommand] {
                               midCommand.start();
                               input.click(button(*item, "cmdOK"));
                           });
                  });
         });
    // The line stored and the screen ready for the next one: Esc then closes it, asking nothing.
    bool readyAgain = false;
    when("the line stored",
         [item, &pressed] {
             return pressed && activeModal("OrderItemDetail") && box(*item, "txtProductId").text().isEmpty();
         },
         [this, &readyAgain, &midCommand] {
             midCommand.stop();
             readyAgain = true;
             input.key(Qt::Key_Escape);
         });
    input.click(button(screen, "cmdAddProduct"));

    EXPECT_TRUE(waitFor([&] { return (readyAgain || !asked.isEmpty()) && !QApplication::activeModalWidget(); }));
    EXPECT_TRUE(pressed);
    EXPECT_EQ(asked, QStringList());
    EXPECT_EQ(OrderFixture::texts("SELECT item_quantity AS t FROM order_item WHERE order_no = 11"),
              QStringLiteral("2"));
    m_steps = std::make_unique<QObject>();  // the watch for questions ends here
    leave();
}

} // namespace
