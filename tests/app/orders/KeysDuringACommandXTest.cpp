// Keys in a real X session with a window manager (scripts/x-session.sh), in the order the user
// typed them: every key the program reads while a command runs waits and, once the command has
// ended, does what it would have done had the program been instant (typing, Home, Enter, Esc,
// access keys, the dead keys of the French layouts); the window manager's close key (Alt+F4)
// during a command closes nothing; keys held while the user went to another program go nowhere;
// once a command has ended, the next key goes to the screen then on top, at once.

#include <QComboBox>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextCursor>
#include <QThread>
#include <QTimer>

#include <memory>
#include <optional>

#include "KeyboardLayout.h"
#include "ModalWaits.h"
#include "OrderScreenXFixture.h"
#include "app/orders/OrderItemDetail.h"
#include "platform/ui/LeaveChecks.h"
#include "platform/ui/ProgramWindow.h"
#include "platform/ui/ScreenHost.h"

namespace {

using xtest::endModals;
using xtest::KeyboardLayout;
using xtest::settle;
using xtest::waitFor;
using xtest::waitWithoutInput;

class KeysDuringACommandXTest : public OrderScreenXFixture {
protected:
    /// Order `number` shown as the order search shows it, active under the window manager.
    static orders::OrderDetail &openActive(qint64 number)
    {
        orders::OrderDetail &screen = open(number);
        screen.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&screen, WaitMs));
        activate();
        return screen;
    }

    /// Ends whatever a round left open and puts the orders back as the fixture has them: order
    /// 10's line of Soap at two, order 11 without lines.
    static void endRound()
    {
        endModals();
        if (orders::isOrderDetailLoaded())
            orders::orderDetail().unloadAfterDelete();
        flush();
        OrderFixture::exec("UPDATE order_item SET item_quantity = 2 WHERE order_no = 10 AND product_key = 101");
        OrderFixture::exec("DELETE FROM order_item WHERE order_no = 11");
    }

    /// A round's steps: `step` runs every few milliseconds from whichever event loop runs then (the
    /// item screen's modal loop too), once a modal dialog other than `item` that came up over the
    /// screens (a question, a message) has been noted in `asked` and ended.
    class Steps : public QObject {
    public:
        explicit Steps(const QWidget *item = nullptr, std::function<void()> step = {})
            : m_item(item), m_step(std::move(step))
        {
            m_timer.setInterval(5);
            QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
                if (!closedAStrayModal() && m_step)
                    m_step();
            });
            m_timer.start();
        }

        /// Waits until `done` holds with no modal dialog up, lets the program take in what else it
        /// has read, and stops the steps; false after WaitMs.
        bool waitUntil(const std::function<bool()> &done)
        {
            const bool reached = waitFor([&] { return done() && !testsupport::innermostModal(); });
            settle();
            m_timer.stop();
            return reached;
        }

        QStringList asked;  // the names of the dialogs ended

    private:
        bool closedAStrayModal()
        {
            QWidget *modal = testsupport::innermostModal();
            if (!modal || modal == m_item || !modal->isActiveWindow())
                return false;
            asked << modal->objectName();
            static_cast<QDialog *>(modal)->done(QDialog::Rejected);
            return true;
        }

        QPointer<const QWidget> m_item;
        std::function<void()> m_step;
        QTimer m_timer;
    };

    /// Waits until the program has read the keys sent so far to `screen` (a mark sent after them)
    /// and `done` holds, with no command running on the screen (if it is still there), as
    /// steps.waitUntil() does.
    bool keysTakenIn(Steps &steps, QWidget &screen, const std::function<bool()> &done)
    {
        const int mark = input.mark(screen);
        const QPointer<QWidget> shown(&screen);
        return steps.waitUntil([&] {
            return input.marked(mark) && !(shown && ui::LeaveChecks::commandRuns(*shown)) && done();
        });
    }

    /// True while `window` is the user's: the active window and not behind a modal one, the focus
    /// in `focus` (else anywhere in it), the keyboard sent to it by the X server.
    bool takesKeys(const QWidget *window, const QWidget *focus = nullptr) const
    {
        const QWidget *modal = testsupport::innermostModal();
        const QWidget *focused = QApplication::focusWidget();
        return window && window->isActiveWindow() && (!modal || modal == window)
               && (focus ? focused == focus : focused && ui::ProgramWindow::screenOf(focused) == window)
               && input.hasKeyboardFocus(*window);
    }

    /// Types `text` key by key: "\t" is Tab, "\b" Backspace, "\n" Enter, "{" Home, "}" End and "^"
    /// the dead circumflex (French layouts), "@" Alt+O (the item screen's OK).
    void typeKeys(const QString &text)
    {
        for (const QChar c : text) {
            if (c == u'\t')
                input.key(Qt::Key_Tab);
            else if (c == u'\b')
                input.key(Qt::Key_Backspace);
            else if (c == u'\n')
                input.key(Qt::Key_Return);
            else if (c == u'{')
                input.key(Qt::Key_Home);
            else if (c == u'}')
                input.key(Qt::Key_End);
            else if (c == u'^')
                input.key(Qt::Key_Dead_Circumflex);
            else if (c == u'@')
                input.key(Qt::Key_O, Qt::AltModifier);
            else
                input.type(QString(c));
        }
    }
};

} // namespace

TEST_F(KeysDuringACommandXTest, escPressedWhileOkRunsActsOnceOkHasEndedAndAltF4ClosesNoScreen)
{
    // Esc pressed while OK runs waits for it, then acts on the screen then in front: the item
    // screen left open for the next line closes; after OK closed the item screen, the order
    // screen, once the window system has made it the active one, closes too (nothing to ask),
    // else Esc goes nowhere. Alt+F4 is the window manager's close box of the program's window: it
    // closes no screen; read while OK runs, it waits with the keys and then asks for the program's
    // end as it would had OK been instant, unless the item screen (modal) is still up.
    struct Case {
        const char *name;
        Qt::KeyboardModifiers modifiers;  // with Esc, or Alt with F4
        bool modify;                      // OK on a line opened with Modify closes the item screen
    };
    const Case cases[] = {
        {"Esc, Modify", Qt::NoModifier, true},
        {"Alt+F4, Modify", Qt::AltModifier, true},
        {"Esc, Add", Qt::NoModifier, false},
        {"Alt+F4, Add", Qt::AltModifier, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const qint64 order = c.modify ? 10 : 11;
        orders::OrderDetail &screen = openActive(order);
        const QPointer<QWidget> shown(&screen);
        QPointer<QDialog> item = &orders::orderItemDetail();
        const Qt::Key key = c.modifiers == Qt::AltModifier ? Qt::Key_F4 : Qt::Key_Escape;

        // Inside OK's command, while it lets the program's other events run: the key is pressed,
        // and the command goes on once the program has read it (and, for Alt+F4, the window
        // manager's request to close the item screen). From then on the spy notes the key or the
        // close box reaching a screen once the command has ended.
        bool pressed = false;
        QStringList late;
        struct LateSpy : QObject {
            QStringList &late;
            QPointer<QDialog> &item;
            LateSpy(QStringList &l, QPointer<QDialog> &i) : late(l), item(i) {}
            bool eventFilter(QObject *watched, QEvent *event) override
            {
                // (The Alt of Alt+F4 alone reaches the program and does nothing.)
                const bool key = (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)
                                 && static_cast<QKeyEvent *>(event)->key() != Qt::Key_Alt;
                const bool closeBox = event->type() == QEvent::Close && event->spontaneous();
                if ((key || closeBox) && watched->isWidgetType() && !(item && ui::LeaveChecks::commandRuns(*item)))
                    late << watched->objectName();
                return false;
            }
        } lateSpy(late, item);
        int endAsked = 0;
        const QMetaObject::Connection endSpy = QObject::connect(
            &ui::ProgramWindow::instance(), &ui::ProgramWindow::closeRequested, [&endAsked] { ++endAsked; });
        QTimer midCommand;
        midCommand.setInterval(0);
        QObject::connect(&midCommand, &QTimer::timeout, &midCommand, [&] {
            if (pressed || !item || !ui::LeaveChecks::commandRuns(*item))
                return;
            pressed = true;
            qApp->installEventFilter(&lateSpy);
            input.key(key, c.modifiers);
            const int mark = c.modifiers == Qt::AltModifier ? input.markThroughWindowManager(*item)
                                                             : input.mark(*item);
            EXPECT_TRUE(waitWithoutInput([&] { return input.marked(mark); }));
        });

        // The item screen: the quantity typed, then OK clicked. Once the line is stored (and
        // after Modify the item screen closed), everything the program has read by then is
        // delivered or dropped, and the screens still up are noted; an item screen left for the
        // next line is then ended.
        const auto stored = [order] {
            return OrderFixture::number("SELECT count(*) AS n FROM order_item WHERE order_no = ? AND item_quantity = 3",
                                        {order}) == 1;
        };
        bool okClicked = false;
        bool finished = false;
        bool orderOpen = false;
        bool itemOpen = false;
        Steps steps(item, [&] {
            if (okClicked) {
                if (finished || !pressed || !stored() || (c.modify && testsupport::innermostModal())
                    || (item && ui::LeaveChecks::commandRuns(*item)))
                    return;
                finished = true;
                midCommand.stop();
                settle();
                qApp->removeEventFilter(&lateSpy);
                orderOpen = shown && shown->isVisible();
                itemOpen = item && item->isVisible();
                if (itemOpen)
                    item->done(QDialog::Rejected);
                return;
            }
            if (!item || !takesKeys(item, c.modify ? nullptr : &box(*item, "txtProductId")))
                return;
            okClicked = true;
            if (!c.modify) {
                box(*item, "txtProductId").setText(QStringLiteral("101"));
                button(*item, "cmdProduct").click();
            }
            EXPECT_FALSE(box(*item, "txtProduct").text().isEmpty());
            box(*item, "txtQty").setText(QStringLiteral("3"));
            midCommand.start();
            input.click(button(*item, "cmdOK"));
        });
        if (c.modify) {
            grid(screen, "gridItems").setRow(1);
            input.click(button(screen, "cmdEditProduct"));
        } else {
            input.click(button(screen, "cmdAddProduct"));
        }

        EXPECT_TRUE(steps.waitUntil([&] { return finished; }));
        EXPECT_TRUE(pressed);
        const bool esc = c.modifiers == Qt::NoModifier;
        QObject::disconnect(endSpy);
        if (!esc) {
            EXPECT_EQ(late, QStringList{QStringLiteral("ProgramWindow")}) << "reached after the command";
            EXPECT_EQ(endAsked, c.modify ? 1 : 0) << "the program's end asked";
            EXPECT_TRUE(orderOpen) << "the order screen closed";
            EXPECT_EQ(itemOpen, !c.modify) << "the item screen after OK";
        } else if (c.modify) {
            EXPECT_EQ(orderOpen, late.isEmpty()) << "Esc reached the order screen, or nothing";
        } else {
            EXPECT_TRUE(orderOpen) << "the order screen closed";
            EXPECT_FALSE(itemOpen) << "Esc left the item screen open";
        }
        EXPECT_EQ(steps.asked, QStringList());
        endRound();
    }
}

TEST_F(KeysDuringACommandXTest, keysTypedToTheOrderScreenRightAfterOkClosedTheItemScreenArrive)
{
    // OK on a modified line stores it and closes the item screen; the user goes on at once in the
    // order screen, typing a charge of 12 a moment after the item screen went.
    struct Case {
        const char *language;
        int afterMs;  // from the moment the program has closed the item screen
    };
    const Case cases[] = {{"english", 0}, {"french", 100}, {"english", 200}};
    const auto stored = [] {
        return OrderFixture::number(
                   "SELECT count(*) AS n FROM order_item WHERE order_no = 10 AND item_quantity = 3") == 1;
    };
    for (const Case &c : cases) {
        setLanguage(c.language);
        SCOPED_TRACE(testing::Message() << c.language << ", " << c.afterMs << " ms");
        orders::OrderDetail &screen = openActive(10);
        const QPointer<QWidget> shown(&screen);
        QLineEdit &charge = box(screen, "txtProcessingCharge");
        QPointer<QDialog> item = &orders::orderItemDetail();
        bool okClicked = false;
        int mark = -1;
        QElapsedTimer sinceClosed;
        Steps steps(item, [&] {
            if (mark >= 0)
                return;
            if (!okClicked) {
                if (!item || !takesKeys(item, &box(*item, "txtQty")))
                    return;
                okClicked = true;
                box(*item, "txtQty").setText(QStringLiteral("3"));
                input.click(button(*item, "cmdOK"));
                return;
            }
            // The line stored, the item screen gone and OK's command over: the order screen is
            // the user's again.
            if (!stored() || (item && item->isVisible()) || !shown || ui::LeaveChecks::commandRuns(*shown))
                return;
            if (!sinceClosed.isValid())
                sinceClosed.start();
            if (sinceClosed.elapsed() < c.afterMs || !takesKeys(shown))
                return;
            charge.setFocus(Qt::OtherFocusReason);
            charge.selectAll();
            input.type(QStringLiteral("12"));
            mark = input.mark(*shown);
        });
        grid(screen, "gridItems").setRow(1);
        input.click(button(screen, "cmdEditProduct"));

        EXPECT_TRUE(steps.waitUntil([&] { return mark >= 0 && input.marked(mark); }));
        EXPECT_EQ(charge.text(), QStringLiteral("12"));
        EXPECT_TRUE(shown && shown->isVisible());
        EXPECT_EQ(steps.asked, QStringList());
        endRound();
    }
}

TEST_F(KeysDuringACommandXTest, okByItsShortcutThenEscTypedTogetherStoresTheLineAndAsksNothing)
{
    // The keyboard way to take the last line and leave: Alt+O (OK) and Esc at once. OK's command
    // runs when its key comes, before Esc: the line is stored and nothing is asked. Esc then goes
    // to the screen on top as it does after a click on OK, whether it came while OK ran or after.
    enum class Mode { Add, Credit, Update };
    struct Case {
        const char *language;
        Mode mode;
    };
    const Case cases[] = {{"english", Mode::Add},    {"french", Mode::Add},     {"english", Mode::Credit},
                          {"french", Mode::Credit}, {"english", Mode::Update}, {"french", Mode::Update}};
    const char *const modeNames[] = {"add", "credit", "update"};
    for (const Case &c : cases) {
        setLanguage(c.language);
        SCOPED_TRACE(testing::Message() << c.language << ", " << modeNames[int(c.mode)]);
        const bool update = c.mode == Mode::Update;
        const qint64 order = update ? 10 : 11;
        orders::OrderDetail &screen = openActive(order);
        const QPointer<QWidget> shown(&screen);
        QPointer<QDialog> item = &orders::orderItemDetail();
        const auto stored = [order] {
            return OrderFixture::number(
                       "SELECT count(*) AS n FROM order_item WHERE order_no = ? AND item_quantity = 3", {order})
                   == 1;
        };
        int mark = -1;
        bool finished = false;
        bool itemOpen = false;
        QString productShown;  // on the item screen left open
        Steps steps(item, [&] {
            if (finished)
                return;
            if (mark >= 0) {
                // Both keys read and handled, and what they started over: the screens are noted,
                // and an item screen left open for the next line is ended.
                // The program has read both keys by the mark, and hands them on as its loop runs.
                if (!input.marked(mark) || !stored() || (item && ui::LeaveChecks::commandRuns(*item)))
                    return;
                settle();
                finished = true;
                itemOpen = item && item->isVisible();
                if (itemOpen) {
                    productShown = box(*item, "txtProductId").text();
                    item->done(QDialog::Rejected);
                }
                return;
            }
            if (!item || !takesKeys(item, &box(*item, update ? "txtQty" : "txtProductId")))
                return;
            if (!update) {
                box(*item, "txtProductId").setText(QStringLiteral("101"));
                button(*item, "cmdProduct").click();
                option(*item, c.mode == Mode::Credit ? "optCredit" : "optAdd").setChecked(true);
            }
            box(*item, "txtQty").setText(QStringLiteral("3"));
            input.key(Qt::Key_O, Qt::AltModifier);
            input.key(Qt::Key_Escape);
            mark = input.mark(*shown);
        });
        if (update) {
            grid(screen, "gridItems").setRow(1);
            input.click(button(screen, "cmdEditProduct"));
        } else {
            input.click(button(screen, "cmdAddProduct"));
        }

        EXPECT_TRUE(steps.waitUntil([&] { return finished; }));
        EXPECT_EQ(OrderFixture::text("SELECT item_quantity || ' ' || item_credit_flag AS t FROM order_item "
                                     "WHERE order_no = ? AND product_key = 101",
                                     {order}),
                  c.mode == Mode::Credit ? QStringLiteral("3 y") : QStringLiteral("3 n"));
        EXPECT_EQ(steps.asked, QStringList());
        // Left open only when Esc came while OK ran, and then ready for the next line, as after a
        // click; OK closes a modified line's screen.
        EXPECT_FALSE(itemOpen && update);
        EXPECT_EQ(productShown, QString());
        endRound();
    }
}

TEST_F(KeysDuringACommandXTest, saveByItsShortcutThenEscTypedTogetherStoresTheOrderAndAsksNothing)
{
    // A message typed on the order, then Save by its access key (Alt+V, Alt+E in French) or by the
    // menu's Ctrl+S, and Esc at once: Save stores the order before Esc comes (and closes the
    // screen), so Esc has nothing to ask about.
    struct Case {
        const char *language;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    const Case cases[] = {{"english", Qt::Key_V, Qt::AltModifier},
                          {"french", Qt::Key_E, Qt::AltModifier},
                          {"english", Qt::Key_S, Qt::ControlModifier},
                          {"french", Qt::Key_S, Qt::ControlModifier}};
    for (const Case &c : cases) {
        setLanguage(c.language);
        SCOPED_TRACE(testing::Message() << c.language << (c.modifiers == Qt::AltModifier ? ", access key" : ", Ctrl+S"));
        OrderFixture::exec("UPDATE orders SET order_invoice_message = '' WHERE order_no = 10");
        orders::OrderDetail &screen = openActive(10);
        child<QPlainTextEdit>(screen, QStringLiteral("txtInvoiceMessage")).setPlainText(QStringLiteral("Thanks"));
        // The keys go to the screen once the window system has given it the focus.
        EXPECT_TRUE(waitFor([&] { return takesKeys(&screen); }));
        Steps steps;  // a question that comes up is noted and ended
        input.key(c.key, c.modifiers);
        input.key(Qt::Key_Escape);
        EXPECT_TRUE(keysTakenIn(steps, screen, [] { return stored("order_invoice_message", 10) == u"Thanks"; }));
        EXPECT_EQ(stored("order_invoice_message", 10), QStringLiteral("Thanks"));
        EXPECT_EQ(steps.asked, QStringList());
        endRound();
    }
}

TEST_F(KeysDuringACommandXTest, keysTypedWhileOkRunsDoWhatTheyWouldHaveDoneHadOkBeenInstant)
{
    // A new line: the product and its quantity typed, then OK by its shortcut (Alt+O), by Enter on
    // the focused OK or by a click, and the next keys at once. The program reads them while OK's
    // command stores the line; once it has ended they do what they would have done had OK been
    // instant, in their order: typing in the product box OK leaves the focus in, Home and the
    // dead circumflex of the French layouts included, Enter retrieving the product typed, Tab
    // moving on along the screen.
    enum class Ok { Shortcut, Enter, Click };
    struct Case {
        const char *language;
        Ok ok;
        const char *typed;  // right after OK, as typeKeys() reads it
        const char *shown;  // then the product number, description and quantity boxes
        const char *layout = nullptr;  // the keyboard layout, when not the session's
        const char *during = "";       // then, while OK runs
    };
    const Case cases[] = {
        {"english", Ok::Shortcut, "102", "102||1"},
        {"french", Ok::Shortcut, "102", "102||1"},
        {"english", Ok::Shortcut, "1039\b\b2", "102||1"},
        {"english", Ok::Enter, "102", "102||1"},
        {"french", Ok::Enter, "102", "102||1"},
        // Home, then the digit the number lacked at its start.
        {"english", Ok::Shortcut, "02{1", "102||1"},
        {"french", Ok::Click, "02{1}5", "1025||1"},
        // Enter retrieves the product typed (its number shown in full), whose quantity the "3"
        // then replaces.
        {"english", Ok::Shortcut, "102\n3", "000102|Lotion|3"},
        {"french", Ok::Shortcut, "102\n3", "000102|Lotion douce|3"},
        // A dead key and its letter, typed while OK runs, come as one accented letter in its
        // place among the others.
        {"french", Ok::Click, "a^eb", "a\u00eab||1", "fr"},
        {"french", Ok::Click, "a^eb", "a\u00eab||1", "ca"},
        {"english", Ok::Click, "^ob", "\u00f4b||1", "fr"},
        // Tab leaves the number for the description box, as it does for keys typed later; the
        // line's steps wait for a product.
        {"english", Ok::Click, "101\t3", "101|3|1"},
        {"french", Ok::Click, "101\t3", "101|3|1"},
        // Keys read with Alt+O still wait to go when OK's command begins; the same keys typed
        // while it runs come after them.
        {"english", Ok::Shortcut, "5", "565||1", nullptr, "65"},
        {"french", Ok::Shortcut, "45", "45354||1", nullptr, "354"},
    };
    const char *const okNames[] = {"Alt+O", "Enter", "click"};
    for (const Case &c : cases) {
        setLanguage(c.language);
        SCOPED_TRACE(testing::Message() << c.language << ", " << okNames[int(c.ok)] << ", then " << c.typed
                                        << c.during << ", " << (c.layout ? c.layout : "session") << " layout");
        std::optional<KeyboardLayout> layout;
        if (c.layout) {
            layout.emplace(c.layout);
            ASSERT_TRUE(layout->isSet());
        }
        input.readKeyboardMap();  // the layout of this case, or the session's again
        orders::OrderDetail &screen = openActive(11);
        QPointer<QDialog> item = &orders::orderItemDetail();
        const auto stored = [] {
            return OrderFixture::texts("SELECT product_key || 'x' || item_quantity AS t FROM order_item "
                                       "WHERE order_no = 11");
        };

        // Inside OK's command, while it lets the program's other events run: the keys typed with
        // OK, and those typed now (after a click, or the case's later keys), have all been read by
        // the program before the command goes on.
        bool typed = false;
        int mark = -1;
        QTimer midCommand;
        midCommand.setInterval(0);
        QObject::connect(&midCommand, &QTimer::timeout, &midCommand, [&] {
            if (typed || !item || !ui::LeaveChecks::commandRuns(*item))
                return;
            typed = true;
            typeKeys(QLatin1String(c.ok == Ok::Click ? c.typed : c.during));
            mark = input.mark(*item);
            EXPECT_TRUE(waitWithoutInput([&] { return input.marked(mark); }));
        });

        // Then, the line stored, the keys read and OK's command over: what the keys did is done, the
        // boxes are noted and the item screen is ended.
        bool okPressed = false;
        bool finished = false;
        QString shown;
        Steps steps(item, [&] {
            if (finished || !item)
                return;
            if (okPressed) {
                if (!typed || !input.marked(mark) || stored().isEmpty() || ui::LeaveChecks::commandRuns(*item))
                    return;
                settle();
                finished = true;
                shown = box(*item, "txtProductId").text() + u'|' + box(*item, "txtDesc").text() + u'|'
                        + box(*item, "txtQty").text();
                item->done(QDialog::Rejected);
                return;
            }
            if (!takesKeys(item, &box(*item, "txtProductId")))
                return;
            okPressed = true;
            box(*item, "txtProductId").setText(QString::number(c.ok == Ok::Click ? 102 : 101));
            button(*item, "cmdProduct").click();
            box(*item, "txtQty").setText(QStringLiteral("3"));
            midCommand.start();
            switch (c.ok) {
            case Ok::Shortcut:
                input.key(Qt::Key_O, Qt::AltModifier);
                typeKeys(QLatin1String(c.typed));
                break;
            case Ok::Enter:
                button(*item, "cmdOK").setFocus(Qt::OtherFocusReason);
                input.key(Qt::Key_Return);
                typeKeys(QLatin1String(c.typed));
                break;
            case Ok::Click:
                input.click(button(*item, "cmdOK"));
                break;
            }
        });
        input.click(button(screen, "cmdAddProduct"));

        EXPECT_TRUE(steps.waitUntil([&] { return finished; }));
        midCommand.stop();
        EXPECT_EQ(stored(), c.ok == Ok::Click ? u"102x3" : u"101x3");
        EXPECT_EQ(shown, QString::fromUtf8(c.shown));
        EXPECT_EQ(steps.asked, QStringList());
        endRound();
    }
}

TEST_F(KeysDuringACommandXTest, theInvoiceMessageKeepsItsCaretThroughSave)
{
    // Typing in the invoice message, Save by its access key (Alt+V, Alt+E in French) or Ctrl+S,
    // and typing on: the keys after Save go on where the caret was, not in front of the message.
    struct Case {
        const char *language;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int caret;            // in "Thanks" when the user starts typing
        const char *shown;    // afterwards
    };
    const Case cases[] = {{"english", Qt::Key_V, Qt::AltModifier, 6, "ThanksZ23"},
                          {"french", Qt::Key_E, Qt::AltModifier, 2, "ThZ23anks"},
                          {"english", Qt::Key_S, Qt::ControlModifier, 6, "ThanksZ23"},
                          {"french", Qt::Key_S, Qt::ControlModifier, 2, "ThZ23anks"}};
    for (const Case &c : cases) {
        setLanguage(c.language);
        SCOPED_TRACE(testing::Message() << c.language << (c.modifiers == Qt::AltModifier ? ", access key" : ", Ctrl+S")
                                        << ", caret at " << c.caret);
        OrderFixture::exec("UPDATE orders SET order_invoice_message = 'Thanks' WHERE order_no = 10");
        orders::OrderDetail &screen = openActive(10);
        auto &message = child<QPlainTextEdit>(screen, QStringLiteral("txtInvoiceMessage"));
        message.setFocus(Qt::OtherFocusReason);
        QTextCursor cursor = message.textCursor();
        cursor.setPosition(c.caret);
        message.setTextCursor(cursor);
        EXPECT_TRUE(waitFor([&] { return takesKeys(&screen, &message); }));
        Steps steps;  // a question that comes up is noted and ended
        input.type(QStringLiteral("Z"));
        input.key(c.key, c.modifiers);
        input.type(QStringLiteral("23"));
        const QString saved = QString::fromLatin1(c.shown).remove(QStringLiteral("23"));
        EXPECT_TRUE(keysTakenIn(steps, screen, [&] { return stored("order_invoice_message", 10) == saved; }));
        EXPECT_EQ(message.toPlainText(), QLatin1String(c.shown));
        EXPECT_EQ(stored("order_invoice_message", 10), saved);
        EXPECT_EQ(steps.asked, QStringList());
        endRound();
    }
}

TEST_F(KeysDuringACommandXTest, okNumberAndEnterTypedSixTimesAtFullSpeedStoreSixLines)
{
    // The fast typist's way through a list of products: a number and Enter (which retrieves it),
    // then Alt+O (OK) and the next number, over and over, every key sent at once. Each key read
    // while a command runs waits for it and, a key that runs a command (Enter, Alt+O) letting the
    // rest wait again behind it, the lines come as if the program had been instant.
    for (qint64 product = 103; product <= 107; ++product) {
        OrderFixture::addProduct({product, product, QStringLiteral("2005-01"), QStringLiteral("Product %1").arg(product),
                                  QStringLiteral("1.00"), QStringLiteral("Produit %1").arg(product)});
    }
    for (const char *language : {"english", "french"}) {
        setLanguage(language);
        SCOPED_TRACE(language);
        orders::OrderDetail &screen = openActive(11);
        QPointer<QDialog> item = &orders::orderItemDetail();
        int mark = -1;
        bool finished = false;
        QString shown;
        Steps steps(item, [&] {
            if (finished || !item)
                return;
            if (mark < 0) {
                if (!takesKeys(item, &box(*item, "txtProductId")))
                    return;
                typeKeys(QStringLiteral("101\n@102\n@103\n@104\n@105\n@106\n@107\n"));
                mark = input.mark(*item);
                // Qt hands the keys on in one burst or several: a command can begin while keys read
                // with the one that started it still wait to go, and others come while it runs.
                EXPECT_TRUE(waitWithoutInput([&] { return input.marked(mark); }));
                return;
            }
            if (ui::LeaveChecks::commandRuns(*item) || box(*item, "txtProductId").text() != u"000107"
                || box(*item, "txtDesc").text().isEmpty())
                return;
            settle();
            finished = true;
            shown = box(*item, "txtProductId").text() + u'|' + box(*item, "txtQty").text();
            item->done(QDialog::Rejected);
        });
        input.click(button(screen, "cmdAddProduct"));

        EXPECT_TRUE(steps.waitUntil([&] { return finished; }));
        EXPECT_EQ(OrderFixture::texts("SELECT product_key || 'x' || item_quantity AS t FROM order_item "
                                      "WHERE order_no = 11 ORDER BY product_key"),
                  QStringLiteral("101x1 102x1 103x1 104x1 105x1 106x1"));
        EXPECT_EQ(shown, QStringLiteral("000107|1")) << "the last number retrieved, waiting for its OK";
        EXPECT_EQ(steps.asked, QStringList());
        endRound();
    }
}

TEST_F(KeysDuringACommandXTest, saveNewAndANameTypedAtOnceStartANewOrderForThatName)
{
    // Save by its access key, New by its own and a customer's name, typed at once: Save stores the
    // order shown, New starts a new one and the name goes into the new order's customer box, not
    // into the order just saved.
    struct Case {
        const char *language;
        Qt::Key save;
    };
    for (const Case c : {Case{"english", Qt::Key_V}, Case{"french", Qt::Key_E}}) {
        setLanguage(c.language);
        SCOPED_TRACE(c.language);
        OrderFixture::exec("UPDATE orders SET order_invoice_message = '' WHERE order_no = 10");
        orders::OrderDetail &screen = openActive(10);
        const QPointer<QWidget> shown(&screen);
        auto &message = child<QPlainTextEdit>(screen, QStringLiteral("txtInvoiceMessage"));
        message.setFocus(Qt::OtherFocusReason);
        message.setPlainText(QStringLiteral("Thanks"));
        EXPECT_TRUE(waitFor([&] { return takesKeys(&screen, &message); }));
        input.key(c.save, Qt::AltModifier);
        input.key(Qt::Key_N, Qt::AltModifier);
        input.type(QStringLiteral("Carter"));
        const int mark = input.mark(screen);
        // Every key is read before the first is handled.
        EXPECT_TRUE(waitWithoutInput([&] { return input.marked(mark); }));
        Steps steps;  // a question that comes up is noted and ended
        auto &customer = child<QComboBox>(screen, QStringLiteral("cboCustomer"));
        EXPECT_TRUE(steps.waitUntil([&] {
            return shown && !ui::LeaveChecks::commandRuns(*shown) && customer.currentText().startsWith(u"Carter");
        }));
        EXPECT_EQ(stored("order_invoice_message", 10), QStringLiteral("Thanks"));
        EXPECT_EQ(OrderFixture::number("SELECT customer_id AS n FROM orders WHERE order_no = 10"), 2);
        EXPECT_EQ(customer.currentText(), QStringLiteral("Carter, Cy"));
        EXPECT_EQ(message.toPlainText(), QString()) << "a new order";
        EXPECT_EQ(steps.asked, QStringList());
        endRound();
    }
}

TEST_F(KeysDuringACommandXTest, keysTypedBeforeTheUserWentToAnotherProgramArriveOnceWhereTyped)
{
    // While OK runs the user types a number, then goes to another program (Alt+Tab) before OK has
    // ended. The keys were typed to the program: they do what they would have done had OK been
    // instant, once, in the product box of the item screen OK leaves open for the next line, and
    // nothing more comes when the user comes back to the item screen or through the order screen
    // behind it (the item screen is modal: the keyboard stays in it).
    struct Case {
        const char *language;
        bool backThroughTheOrderScreen;
    };
    for (const Case c : {Case{"english", false}, Case{"french", true}}) {
        setLanguage(c.language);
        SCOPED_TRACE(testing::Message() << c.language << (c.backThroughTheOrderScreen ? ", back through the order screen" : ""));
        orders::OrderDetail &screen = openActive(11);
        const QPointer<QWidget> shown(&screen);
        QPointer<QDialog> item = &orders::orderItemDetail();
        bool away = false;
        QTimer midCommand;
        midCommand.setInterval(0);
        QObject::connect(&midCommand, &QTimer::timeout, &midCommand, [&] {
            if (away || !item || !ui::LeaveChecks::commandRuns(*item))
                return;
            away = true;
            typeKeys(QStringLiteral("102"));
            const int mark = input.mark(*item);
            EXPECT_TRUE(waitWithoutInput([&] { return input.marked(mark); }));
            input.focusAnotherProgram();
            EXPECT_TRUE(waitWithoutInput([] { return !QApplication::activeWindow(); }));
        });
        bool okClicked = false;
        bool finished = false;
        QString productShown;
        Steps steps(item, [&] {
            if (finished || !item)
                return;
            if (!okClicked) {
                if (!takesKeys(item, &box(*item, "txtProductId")))
                    return;
                okClicked = true;
                box(*item, "txtProductId").setText(QStringLiteral("101"));
                button(*item, "cmdProduct").click();
                box(*item, "txtQty").setText(QStringLiteral("3"));
                midCommand.start();
                input.click(button(*item, "cmdOK"));
                return;
            }
            if (!away || ui::LeaveChecks::commandRuns(*item))
                return;
            // The user comes back: to the item screen, or to the order screen behind it.
            QWidget &back = c.backThroughTheOrderScreen ? static_cast<QWidget &>(screen) : *item;
            if (!item->isActiveWindow()) {
                back.activateWindow();
                return;
            }
            if (!input.hasKeyboardFocus(*item))
                return;
            settle();
            finished = true;
            productShown = box(*item, "txtProductId").text();
            item->done(QDialog::Rejected);
        });
        input.click(button(screen, "cmdAddProduct"));

        EXPECT_TRUE(steps.waitUntil([&] { return finished; }));
        midCommand.stop();
        EXPECT_EQ(OrderFixture::texts("SELECT product_key || 'x' || item_quantity AS t FROM order_item "
                                      "WHERE order_no = 11"),
                  QStringLiteral("101x3"));
        EXPECT_EQ(productShown, QStringLiteral("102"));
        const QList<QLineEdit *> orderBoxes = screen.findChildren<QLineEdit *>();
        for (const QLineEdit *b : orderBoxes)
            EXPECT_FALSE(b->text().contains(QStringLiteral("102"))) << b->objectName().toStdString();
        EXPECT_EQ(steps.asked, QStringList());
        endRound();
    }
}

TEST_F(KeysDuringACommandXTest, aProductNumberTypedRightAfterAddItemsKeyGoesIntoTheItemScreen)
{
    // Add item by its access key and a product number right after it, at once or at a fast
    // typist's pace: the item screen that the key opens takes the whole number, as it would have
    // had the program been instant, though some of it was typed before the screen came up.
    struct Case {
        const char *language;
        int gapMs;  // between one key and the next
    };
    const Case cases[] = {{"english", 0}, {"french", 0}, {"english", 30}, {"french", 30}};
    for (const Case &c : cases) {
        setLanguage(c.language);
        SCOPED_TRACE(testing::Message() << c.language << ", " << c.gapMs << " ms apart");
        orders::OrderDetail &screen = openActive(11);
        EXPECT_TRUE(waitFor([&] { return takesKeys(&screen); }));
        QPointer<QDialog> item = &orders::orderItemDetail();
        // Once every key is read, as many characters as typed are in the box (the keys read
        // before the item screen was the user's reach it again through the X server, after the
        // mark), and the item screen is the user's with no command running, the product box is
        // noted and the screen ended (its modal loop runs inside the wait).
        const QString number = QStringLiteral("000102");
        int mark = -1;
        bool finished = false;
        QString typed;
        Steps steps(item, [&] {
            if (finished || mark < 0 || !input.marked(mark) || !takesKeys(item)
                || ui::LeaveChecks::commandRuns(*item) || box(*item, "txtProductId").text().size() < number.size())
                return;
            settle();
            finished = true;
            typed = box(*item, "txtProductId").text();
            item->done(QDialog::Rejected);
        });
        input.key(Qt::Key_A, Qt::AltModifier);
        mark = input.typeAtPace(number, c.gapMs, screen);
        EXPECT_TRUE(steps.waitUntil([&] { return finished; }));
        EXPECT_EQ(typed, number);
        EXPECT_EQ(steps.asked, QStringList());
        endRound();
    }
}

TEST_F(KeysDuringACommandXTest, keysTypedWithOkThatClosesTheItemScreenGoToTheOrderScreenOnceItIsActive)
{
    // In the order's charge, the user modifies a line by the keyboard: Modify item's access key,
    // the quantity, OK's access key (which stores the line and closes the item screen) and a charge
    // of 12, all at once. The quantity goes into the item screen that Modify opens; the charge
    // waits until the window system has made the order screen active again and goes into its box,
    // after the charge there (Modify's check wrote it anew, the caret at its end).
    struct Case {
        const char *language;
        const char *charge;  // afterwards
    };
    for (const Case c : {Case{"english", "2.5012"}, Case{"french", "2,5012"}}) {
        setLanguage(c.language);
        SCOPED_TRACE(c.language);
        orders::OrderDetail &screen = openActive(10);
        const QPointer<QWidget> shown(&screen);
        QPointer<QDialog> item = &orders::orderItemDetail();
        QLineEdit &charge = box(screen, "txtProcessingCharge");
        grid(screen, "gridItems").setRow(1);
        charge.setFocus(Qt::OtherFocusReason);
        charge.selectAll();
        EXPECT_TRUE(waitFor([&] { return takesKeys(&screen, &charge); }));
        Steps steps(item);  // a question that comes up is noted and ended
        // The program can read the mark with the keys before it hands them on: until the item
        // screen has closed, the order screen is still the active one from before Modify.
        bool itemClosed = false;
        QObject::connect(item, &QDialog::finished, &steps, [&itemClosed] { itemClosed = true; });
        input.key(Qt::Key_M, Qt::AltModifier);
        input.type(QStringLiteral("3"));
        input.key(Qt::Key_O, Qt::AltModifier);
        input.type(QStringLiteral("12"));
        EXPECT_TRUE(keysTakenIn(steps, screen, [&] {
            return itemClosed && !(item && item->isVisible()) && takesKeys(shown);
        }));
        EXPECT_EQ(OrderFixture::texts("SELECT product_key || 'x' || item_quantity AS t FROM order_item "
                                      "WHERE order_no = 10 ORDER BY product_key"),
                  QStringLiteral("101x3 102x1"));
        EXPECT_EQ(charge.text(), QLatin1String(c.charge));
        EXPECT_EQ(steps.asked, QStringList());
        endRound();
    }
}

TEST_F(KeysDuringACommandXTest, aDeadKeyReadWithSavesKeyComesInTheOrderTypedAndIsNotSaved)
{
    // A French keyboard: "Z" in the invoice message, Ctrl+S, then "a", the dead circumflex, "e"
    // and "b", all read in one burst while the program is busy. The input method makes "ê" of the
    // dead key and the "e" as it reads them, before Save has begun: the letter still comes after
    // the "a", and Save stores only what was typed before its key.
    struct Case {
        const char *language;
        const char *layout;
    };
    for (const Case c : {Case{"english", "fr"}, Case{"french", "ca"}}) {
        setLanguage(c.language);
        SCOPED_TRACE(testing::Message() << c.language << ", " << c.layout << " layout");
        KeyboardLayout layout(c.layout);
        ASSERT_TRUE(layout.isSet());
        input.readKeyboardMap();
        OrderFixture::exec("UPDATE orders SET order_invoice_message = '' WHERE order_no = 10");
        orders::OrderDetail &screen = openActive(10);
        const QPointer<QWidget> shown(&screen);
        auto &message = child<QPlainTextEdit>(screen, QStringLiteral("txtInvoiceMessage"));
        message.setFocus(Qt::OtherFocusReason);
        EXPECT_TRUE(waitFor([&] { return takesKeys(&screen, &message); }));
        input.type(QStringLiteral("Z"));
        input.key(Qt::Key_S, Qt::ControlModifier);
        typeKeys(QStringLiteral("a^eb"));
        const int mark = input.mark(screen);
        // Every key is read before the first is handled.
        EXPECT_TRUE(waitWithoutInput([&] { return input.marked(mark); }));
        Steps steps;  // a question that comes up is noted and ended
        EXPECT_TRUE(steps.waitUntil([&] {
            return !stored("order_invoice_message", 10).isEmpty() && message.toPlainText().endsWith(u'b')
                   && !(shown && ui::LeaveChecks::commandRuns(*shown));
        }));
        EXPECT_EQ(message.toPlainText(), QStringLiteral("Za\u00eab"));
        EXPECT_EQ(stored("order_invoice_message", 10), QStringLiteral("Z"));
        EXPECT_EQ(steps.asked, QStringList());
        endRound();
    }
    input.readKeyboardMap();  // the session's layout again
}

TEST_F(KeysDuringACommandXTest, anAccessKeyReadWithAltGrDownAfterItPressesItsButton)
{
    // Alt+W (New customer), then AltGr held for the "@" of an e-mail address, read in one batch
    // on a French keyboard: the New customer screen opens. (Qt looks for the shortcut with the
    // keyboard as it is once the whole batch is read, AltGr down, and so for the key's third-level
    // symbol: it found none, and the Alt+W was lost.)
    setLanguage("english");
    KeyboardLayout layout("fr");
    ASSERT_TRUE(layout.isSet());
    input.readKeyboardMap();
    orders::OrderDetail &screen = openActive(11);
    EXPECT_TRUE(waitFor([&] { return takesKeys(&screen); }));
    Steps steps;  // the screen that comes up is noted and ended
    input.key(Qt::Key_W, Qt::AltModifier);
    input.hold(Qt::GroupSwitchModifier, true);
    const int mark = input.mark(screen);
    EXPECT_TRUE(steps.waitUntil([&] { return input.marked(mark) && !ui::LeaveChecks::commandRuns(screen); }));
    input.hold(Qt::GroupSwitchModifier, false);
    EXPECT_EQ(steps.asked, QStringList{QStringLiteral("CustomerDetail")});
    endRound();
    input.readKeyboardMap();  // the session's layout again
}

TEST_F(KeysDuringACommandXTest, aMarkCountsOnlyOnceTheProgramHasReadItThoughAMarkedWindowHasGone)
{
    // Every wait above on the keys sent ends at a mark the program has read. The X server also
    // tells the program of the mark that goes with a window closed for good: that is no mark, or
    // in a test whose screens close between its cases every later wait would end at once.
    auto gone = std::make_unique<QWidget>();
    gone->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(gone.get(), WaitMs));
    const int first = input.mark(*gone);
    EXPECT_TRUE(waitFor([&] { return input.marked(first); }));
    gone.reset();
    settle();  // the program has read that the window went
    QWidget next;
    next.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&next, WaitMs));
    const int second = input.mark(next);
    EXPECT_FALSE(input.marked(second)) << "read before the program's loop ran";
    EXPECT_TRUE(waitFor([&] { return input.marked(second); }));
}

TEST_F(KeysDuringACommandXTest, aNewChargeTypedInOneBurstWithOkThatClosesTheItemScreenArrivesWhole)
{
    // In the charge box, read in one burst: Modify item by its access key, the quantity, OK by its
    // access key (it stores the line and closes the item screen), Ctrl+A and a new charge. Every
    // key after OK reaches the charge box once the order screen is the user's again.
    struct Case {
        const char *language;
        const char *charge;  // typed, with the language's decimal separator
    };
    for (const Case &c : {Case{"english", "3.17"}, Case{"french", "3,17"}}) {
        setLanguage(c.language);
        SCOPED_TRACE(c.language);
        orders::OrderDetail &screen = openActive(10);
        const QPointer<QWidget> shown(&screen);
        QLineEdit &charge = box(screen, "txtProcessingCharge");
        charge.setFocus(Qt::MouseFocusReason);
        QPointer<QDialog> item = &orders::orderItemDetail();
        grid(screen, "gridItems").setRow(1);
        const auto letter = [](const QPushButton &b) { return QKeySequence::mnemonic(b.text())[0].key(); };
        const Qt::Key modify = letter(button(screen, "cmdEditProduct"));
        const Qt::Key ok = letter(button(*item, "cmdOK"));
        EXPECT_TRUE(waitFor([&] { return takesKeys(&screen, &charge); }));
        Steps steps(item);
        input.key(modify, Qt::AltModifier);
        input.type(QStringLiteral("4"));
        input.key(ok, Qt::AltModifier);
        input.key(Qt::Key_A, Qt::ControlModifier);
        input.type(QString::fromLatin1(c.charge));
        const int mark = input.mark(screen);

        EXPECT_TRUE(steps.waitUntil([&] {
            return input.marked(mark) && !(item && item->isVisible()) && shown && !ui::LeaveChecks::commandRuns(*shown)
                   && shown->isActiveWindow();
        }));
        settle();
        EXPECT_EQ(OrderFixture::number("SELECT item_quantity AS n FROM order_item WHERE order_no = 10"), 4);
        EXPECT_EQ(charge.text(), QString::fromLatin1(c.charge));
        EXPECT_EQ(steps.asked, QStringList());
        endRound();
    }
    setLanguage("english");
}

TEST_F(KeysDuringACommandXTest, aDialogACommandOpensEndsThoughItIsClosedBeforeItsLoopRuns)
{
    // A command opens a modal dialog that a call queued just before its loop closes. The dialog
    // ends, and the command with it; the program runs nothing of its own while it is shown.
    orders::OrderDetail &screen = openActive(11);
    auto *checks = screen.findChild<ui::LeaveChecks *>();
    ASSERT_NE(checks, nullptr);
    int result = -1;
    bool closedInItsLoop = false;
    EXPECT_TRUE(checks->run([&] {
        QDialog dialog(&screen);
        dialog.setModal(true);
        const int level = QThread::currentThread()->loopLevel();
        bool closed = false;
        QTimer::singleShot(0, &dialog, [&] {
            closed = true;
            closedInItsLoop = QThread::currentThread()->loopLevel() > level;
            dialog.reject();
        });
        QTimer stuck;  // ends a loop that nothing could end any more: its dialog closed before it ran
        stuck.setInterval(5);
        QObject::connect(&stuck, &QTimer::timeout, &dialog, [&] {
            if (closed && !closedInItsLoop)
                dialog.done(2);
        });
        stuck.start();
        result = dialog.exec();
    }));
    EXPECT_TRUE(closedInItsLoop);
    EXPECT_EQ(result, int(QDialog::Rejected));
    endRound();
}
