#include "platform/ui/LeaveChecks.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/ui/ScreenEvents.h"
#include "platform/ui/ScreenHost.h"
#include "tests/support/SafetyLimit.h"

namespace {

/// A screen whose two boxes are checked on leaving; the checks read the screen's own members, as
/// every screen's checks do, and count their runs. Its unload greys the price box, which moves
/// the focus on.
class CheckedScreen : public QDialog, public ui::ScreenEvents {
public:
    explicit CheckedScreen(int &runs) : m_runs(runs)
    {
        auto *layout = new QVBoxLayout(this);
        price = new QLineEdit(this);
        quantity = new QLineEdit(this);
        layout->addWidget(price);
        layout->addWidget(quantity);
        checks = new ui::LeaveChecks(*this);
        checks->watch(*price, [this] { return checkPrice(); });
        checks->watch(*quantity, [this] { return checkPrice(); });
    }

    virtual bool checkPrice()
    {
        ++m_runs;
        return m_accepts;
    }

    void formLoad() override {}
    void formActivate() override {}
    bool formQueryUnload() override { return true; }
    void formUnload() override { price->setEnabled(false); }

    QLineEdit *price = nullptr;
    QLineEdit *quantity = nullptr;
    ui::LeaveChecks *checks = nullptr;

private:
    int &m_runs;
    bool m_accepts = true;
};

/// The screen shown and active, the focus in its price box.
void showWithFocusInPrice(CheckedScreen &screen)
{
    screen.show();
    screen.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&screen, testsupport::SafetyLimitMs));
    screen.price->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(screen.price->hasFocus());
}

} // namespace

TEST(LeaveChecks, theBoxLeftRunsItsCheckButAScreenClosedOrDestroyedRunsNone)
{
    int runs = 0;
    auto screen = std::make_unique<CheckedScreen>(runs);
    showWithFocusInPrice(*screen);
    QTest::keyClick(screen->price, Qt::Key_Tab);
    EXPECT_EQ(runs, 1) << "the box left";
    EXPECT_TRUE(screen->quantity->hasFocus());

    // Deleted while the focus is in a box, shown or just hidden (the window system has not yet
    // moved the focus elsewhere): the box goes as part of the screen.
    for (const bool hidden : {false, true}) {
        SCOPED_TRACE(hidden ? "hidden, then destroyed" : "destroyed");
        screen = std::make_unique<CheckedScreen>(runs);
        showWithFocusInPrice(*screen);
        if (hidden)
            screen->done(QDialog::Rejected);
        runs = 0;
        screen.reset();
        EXPECT_EQ(runs, 0);
    }
    {
        SCOPED_TRACE("destroyed with its owner");
        auto owner = std::make_unique<QWidget>();
        owner->show();
        auto *owned = new CheckedScreen(runs);
        owned->setParent(owner.get(), Qt::Dialog);
        showWithFocusInPrice(*owned);
        owned->hide();
        runs = 0;
        owner.reset();
        EXPECT_EQ(runs, 0);
    }

    // Closed through the screen host, by the close box or by its own code (its unload greys the
    // box the focus is in); then deleted.
    ui::ScreenHost host;
    for (const bool closeBox : {true, false}) {
        SCOPED_TRACE(closeBox ? "the close box" : "done()");
        runs = 0;
        screen = std::make_unique<CheckedScreen>(runs);
        host.attach(*screen, *screen, ui::ScreenHost::Ownership::Keep);
        host.load(*screen);
        showWithFocusInPrice(*screen);
        if (closeBox)
            screen->close();
        else
            screen->done(QDialog::Rejected);
        EXPECT_FALSE(screen->isVisible());
        QCoreApplication::processEvents();
        screen.reset();
        EXPECT_EQ(runs, 0);
    }
}

TEST(LeaveChecks, keysTypedWhileACommandRanGoOnceItHasEndedInTheirOrderToTheActiveWindow)
{
    int runs = 0;
    CheckedScreen under(runs);  // a screen open under the one whose command runs
    CheckedScreen screen(runs);
    showWithFocusInPrice(under);
    showWithFocusInPrice(screen);
    QDialog question;  // a window the command opens: it takes keys as usual
    auto *answer = new QLineEdit(&question);
    ASSERT_TRUE(screen.checks->run([&] {
        question.show();
        answer->setFocus();
        QCoreApplication::postEvent(answer, new QKeyEvent(QEvent::KeyPress, Qt::Key_Y, Qt::NoModifier, QStringLiteral("y")));
        QCoreApplication::processEvents();
        question.hide();
        screen.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&screen, testsupport::SafetyLimitMs));
        // The user types while the command works on, and the command lets the program's other
        // events run. Keys go where a key typed once it has ended goes: the active screen's box.
        QCoreApplication::postEvent(screen.price, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a")));
        QCoreApplication::postEvent(under.price, new QKeyEvent(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, QStringLiteral("b")));
        QCoreApplication::processEvents();
    }));
    EXPECT_EQ(answer->text(), u"y");
    EXPECT_EQ(screen.price->text(), u"ab");
    EXPECT_EQ(under.price->text(), QString());

    // Once the command has ended, keys reach the screens again, after those it held.
    QTest::keyClicks(screen.price, QStringLiteral("c"));
    EXPECT_EQ(screen.price->text(), u"abc");
}

namespace {

/// Posts a key press and its release to `widget`, as the window system hands them over.
void postKey(QWidget &widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString &text = {})
{
    QCoreApplication::postEvent(&widget, new QKeyEvent(QEvent::KeyPress, key, modifiers, text));
    QCoreApplication::postEvent(&widget, new QKeyEvent(QEvent::KeyRelease, key, modifiers, text));
}

/// Posts `text` key by key: "\t" is Tab, "\b" Backspace, "<" the left arrow.
void postTyping(QWidget &widget, const QString &text)
{
    for (const QChar c : text) {
        if (c == u'\t')
            postKey(widget, Qt::Key_Tab);
        else if (c == u'\b')
            postKey(widget, Qt::Key_Backspace);
        else if (c == u'<')
            postKey(widget, Qt::Key_Left);
        else
            postKey(widget, Qt::Key(QKeySequence(QString(c))[0].key()), Qt::NoModifier, QString(c));
    }
}

} // namespace

TEST(LeaveChecks, everyKeyWaitsForTheCommandAndThenDoesWhatItWouldHaveDone)
{
    // While the command runs the user types a price with a slip, then Tab and a quantity; between
    // the two may come any other key, or a click. Every key waits and then does what it does when
    // typed at once (Esc closes the screen, and the keys after it go nowhere); a click goes
    // nowhere, and the keys after it neither: they were meant for where it would have led.
    const auto click = [](CheckedScreen &screen) {
        QCoreApplication::postEvent(screen.quantity, new QMouseEvent(QEvent::MouseButtonPress, QPointF(2, 2),
                                                                     screen.quantity->mapToGlobal(QPointF(2, 2)),
                                                                     Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    };
    const struct {
        const char *between;
        std::function<void(CheckedScreen &)> post;
        const char *quantity;  // the quantity box afterwards
        bool open;             // the screen afterwards
    } cases[] = {
        {"nothing", [](CheckedScreen &) {}, "3", true},
        {"Shift and AltGr alone", [](CheckedScreen &screen) {
             postKey(*screen.price, Qt::Key_Shift, Qt::ShiftModifier);
             postKey(*screen.price, Qt::Key_AltGr);
         }, "3", true},
        {"Esc", [](CheckedScreen &screen) { postKey(*screen.price, Qt::Key_Escape); }, "", false},
        {"Enter", [](CheckedScreen &screen) { postKey(*screen.price, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r")); }, "3", true},
        {"Ctrl+A", [](CheckedScreen &screen) { postKey(*screen.price, Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01")); }, "3", true},
        {"Alt+Q", [](CheckedScreen &screen) { postKey(*screen.price, Qt::Key_Q, Qt::AltModifier, QStringLiteral("q")); }, "3", true},
        {"F1", [](CheckedScreen &screen) { postKey(*screen.price, Qt::Key_F1); }, "3", true},
        {"Home, End", [](CheckedScreen &screen) {
             postKey(*screen.price, Qt::Key_Home);
             postKey(*screen.price, Qt::Key_End);
         }, "3", true},
        {"a click", click, "", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.between);
        int runs = 0;
        CheckedScreen screen(runs);
        showWithFocusInPrice(screen);
        QTest::keyClicks(screen.price, QStringLiteral("7"));
        bool commandSawTyping = false;
        ASSERT_TRUE(screen.checks->run([&] {
            screen.price->clear();  // the command readies the screen for the next entry
            postTyping(*screen.price, QStringLiteral("19<2\b"));
            c.post(screen);
            postTyping(*screen.price, QStringLiteral("\t3"));
            QCoreApplication::processEvents();  // the command lets the program's other work run
            commandSawTyping = !screen.price->text().isEmpty() || !screen.quantity->text().isEmpty();
        }));
        EXPECT_FALSE(commandSawTyping);
        EXPECT_EQ(screen.isVisible(), c.open);
        EXPECT_EQ(screen.price->text(), u"19") << "1, 9, left, 2 and Backspace";
        EXPECT_EQ(screen.quantity->text(), QLatin1String(c.quantity));
        // The command settled the price box; Tab left it, unless the screen had gone.
        EXPECT_EQ(runs, QLatin1String(c.quantity).isEmpty() ? 1 : 2);
    }
}

TEST(LeaveChecks, aKeyThatRunsACommandMakesTheKeysAfterItWaitBehindThatCommand)
{
    // "1", the access key of a command button and "2" typed while a command runs; "3" typed while
    // the button's command runs. The button's command runs once "1" is in the box, and "2" and
    // "3" go after it has ended, in their order.
    int runs = 0;
    CheckedScreen screen(runs);
    auto *go = new QPushButton(QStringLiteral("&Go"), &screen);
    screen.layout()->addWidget(go);
    QStringList seen;  // the price box as the button's command found it, and before it ended
    screen.checks->addCommand(*go, [&] {
        seen << screen.price->text();
        postTyping(*screen.price, QStringLiteral("3"));
        QCoreApplication::processEvents();
        seen << screen.price->text();
    });
    showWithFocusInPrice(screen);
    ASSERT_TRUE(screen.checks->run([&] {
        postTyping(*screen.price, QStringLiteral("1"));
        postKey(*screen.price, Qt::Key_G, Qt::AltModifier, QStringLiteral("g"));
        postTyping(*screen.price, QStringLiteral("2"));
        QCoreApplication::processEvents();
    }));
    EXPECT_EQ(seen, QStringList({QStringLiteral("1"), QStringLiteral("1")}));
    EXPECT_EQ(screen.price->text(), u"123");
}

TEST(LeaveChecks, aQuestionTakesNoneOfTheKeysTypedBeforeItCameUp)
{
    struct Case {
        const char *name;
        bool commandAsks;  // or the price box's check refuses the price that a held Tab leaves
    };
    for (const Case c : {Case{"the command asks", true}, Case{"a held Tab meets a refusal", false}}) {
        SCOPED_TRACE(c.name);
        int runs = 0;
        // The question: a modal dialog whose box notes the keys it gets; the user answers it
        // (closes it) once it is up.
        QString answered;
        const auto ask = [&answered] {
            QDialog question;
            question.setModal(true);
            auto *box = new QLineEdit(&question);
            QTimer::singleShot(0, &question, [&] {
                postTyping(*box, QStringLiteral("n"));  // typed once the question is up
                QTimer::singleShot(0, &question, [&] {
                    answered = box->text();
                    question.done(QDialog::Accepted);
                });
            });
            question.exec();
        };
        struct RefusingScreen : CheckedScreen {
            using CheckedScreen::CheckedScreen;
            bool checkPrice() override
            {
                CheckedScreen::checkPrice();
                if (!refuse)
                    return true;
                onRefusal();
                checks->refocus(*price);
                return false;
            }
            bool refuse = false;
            std::function<void()> onRefusal;
        } screen(runs);
        screen.onRefusal = ask;
        showWithFocusInPrice(screen);
        ASSERT_TRUE(screen.checks->run([&] {
            postTyping(*screen.price, QStringLiteral("12\t3"));
            QCoreApplication::processEvents();
            if (c.commandAsks)
                ask();
            else
                screen.refuse = true;
        }));
        QCoreApplication::processEvents();
        EXPECT_EQ(answered, u"n");
        EXPECT_EQ(screen.price->text(), c.commandAsks ? QString() : QStringLiteral("12"));
        EXPECT_EQ(screen.quantity->text(), QString());
        // The keys typed once the question has gone reach the screen, in the box the refusal put
        // the focus back into.
        screen.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&screen, testsupport::SafetyLimitMs));
        EXPECT_TRUE(screen.price->hasFocus());
        QTest::keyClicks(screen.price, QStringLiteral("4"));
        EXPECT_EQ(screen.price->text() + screen.quantity->text(), c.commandAsks ? u"4" : u"124");
    }
}

TEST(LeaveChecks, aCommandThatClosesItsScreenLeavesTheNextKeysToTheScreenUnderItAtOnce)
{
    int runs = 0;
    CheckedScreen under(runs);
    auto screen = std::make_unique<CheckedScreen>(runs);
    showWithFocusInPrice(under);
    showWithFocusInPrice(*screen);
    ASSERT_TRUE(screen->checks->run([&] { screen->hide(); }));  // OK that closes its screen
    screen.reset();
    // The command has ended: the user's next keys go to the screen now on top, without a pause.
    under.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&under, testsupport::SafetyLimitMs));
    under.price->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(under.price, QStringLiteral("12"));
    EXPECT_EQ(under.price->text(), u"12");
    QTest::keyClick(&under, Qt::Key_Escape);  // the user's key for that screen
    EXPECT_FALSE(under.isVisible());
}
