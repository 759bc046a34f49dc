#include "platform/ui/LeaveChecks.h"

#include <QApplication>
#include <QDialog>
#include <QGridLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "platform/ui/InputGate.h"
#include "platform/ui/ProgramWindow.h"
#include "platform/ui/ScreenEvents.h"
#include "platform/ui/ScreenHost.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/SafetyLimit.h"
#include "tests/support/WindowSystemInput.h"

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

namespace input = testsupport::windowsystem;

namespace {

/// `screen` shown in the program's window through `host`, active, the focus in its price box.
void showInProgramWindow(ui::ScreenHost &host, CheckedScreen &screen)
{
    if (!host.isAttached(screen))
        host.attach(screen, screen, ui::ScreenHost::Ownership::Keep);
    host.show(screen);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&ui::ProgramWindow::instance(), testsupport::SafetyLimitMs));
    screen.price->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(screen.price->hasFocus());
}

/// Lets the program read the input that waited, as it does once its command has ended.
void readWaitingInput()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

} // namespace

TEST(LeaveChecks, keysTypedWhileACommandRunsGoAfterwardsInTheirOrderToTheControlThatHasTheFocusThen)
{
    // The command reads no input; what the user types meanwhile waits, and goes where a key typed
    // the instant the command ended goes, wherever the command left the focus.
    struct Screens {
        CheckedScreen &under;   // a screen open under the one whose command runs
        CheckedScreen &screen;  // the one whose command runs
        CheckedScreen &next;    // a screen the command may open
    };
    const struct {
        const char *command;
        std::function<void(ui::ScreenHost &, Screens &)> does;
        std::function<QLineEdit *(Screens &)> takesTheKeys;
    } cases[] = {
        {"moves the focus to the quantity", [](ui::ScreenHost &, Screens &s) { s.screen.quantity->setFocus(); },
         [](Screens &s) { return s.screen.quantity; }},
        {"opens another screen", [](ui::ScreenHost &host, Screens &s) { host.show(s.next); },
         [](Screens &s) { return s.next.price; }},
        {"closes its screen and opens another", [](ui::ScreenHost &host, Screens &s) {
             s.screen.hide();
             host.show(s.next);
         }, [](Screens &s) { return s.next.price; }},
        {"closes its screen", [](ui::ScreenHost &, Screens &s) { s.screen.hide(); },
         [](Screens &s) { return s.under.price; }},
        {"opens a screen and closes it", [](ui::ScreenHost &host, Screens &s) {
             host.show(s.next);
             s.next.hide();
         }, [](Screens &s) { return s.screen.price; }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.command);
        int runs = 0;
        ui::ScreenHost host;
        CheckedScreen under(runs), screen(runs), next(runs);
        Screens screens{under, screen, next};
        showInProgramWindow(host, under);
        showInProgramWindow(host, screen);
        host.attach(next, next, ui::ScreenHost::Ownership::Keep);
        ASSERT_TRUE(screen.checks->run([&] {
            const input::Busy busy;
            input::type(QStringLiteral("a"));
            c.does(host, screens);
            input::type(QStringLiteral("b"));
        }));
        readWaitingInput();
        QLineEdit *expected = c.takesTheKeys(screens);
        input::type(QStringLiteral("c"));  // typed once it has ended: the same box, after them
        for (const CheckedScreen *each : {&under, &screen, &next}) {
            for (const QLineEdit *box : {each->price, each->quantity})
                EXPECT_EQ(box->text(), box == expected ? u"abc" : u"") << box;
        }
        for (CheckedScreen *each : {&next, &screen, &under})
            each->hide();
    }
}

TEST(LeaveChecks, everyKeyWaitsForTheCommandAndThenDoesWhatItWouldHaveDone)
{
    // While the command runs the user types a price with a slip, then another key or a click, then
    // Tab and a quantity. Every key waits and then does what it does when typed at once (Esc closes
    // the screen); a click on the quantity box puts the focus there, the keys after it with it.
    const auto keys = [](std::initializer_list<std::pair<Qt::Key, Qt::KeyboardModifiers>> pressed, QString text = {}) {
        // The keys kept in a vector: the list's own array ends with this call.
        return [pressed = std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>>(pressed), text](CheckedScreen &) {
            for (const auto &[key, modifiers] : pressed)
                input::key(key, modifiers, text);
        };
    };
    const struct {
        const char *between;
        std::function<void(CheckedScreen &)> post;
        const char *after;     // typed next
        const char *quantity;  // the quantity box afterwards
        bool open;             // the screen afterwards
    } cases[] = {
        {"nothing", [](CheckedScreen &) {}, "\t3", "3", true},
        {"Shift and AltGr alone", keys({{Qt::Key_Shift, Qt::ShiftModifier}, {Qt::Key_AltGr, Qt::NoModifier}}), "\t3", "3", true},
        {"Esc", keys({{Qt::Key_Escape, Qt::NoModifier}}), "\t3", "", false},
        {"Enter", keys({{Qt::Key_Return, Qt::NoModifier}}, QStringLiteral("\r")), "\t3", "3", true},
        {"Ctrl+A", keys({{Qt::Key_A, Qt::ControlModifier}}, QStringLiteral("\x01")), "\t3", "3", true},
        {"Alt+Q", keys({{Qt::Key_Q, Qt::AltModifier}}, QStringLiteral("q")), "\t3", "3", true},
        {"F1", keys({{Qt::Key_F1, Qt::NoModifier}}), "\t3", "3", true},
        {"Home, End", keys({{Qt::Key_Home, Qt::NoModifier}, {Qt::Key_End, Qt::NoModifier}}), "\t3", "3", true},
        {"a click on the quantity box", [](CheckedScreen &screen) { input::click(*screen.quantity); }, "3", "3", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.between);
        int runs = 0;
        ui::ScreenHost host;
        CheckedScreen screen(runs);
        showInProgramWindow(host, screen);
        input::type(QStringLiteral("7"));
        ASSERT_TRUE(screen.checks->run([&] {
            screen.price->clear();  // the command readies the screen for the next entry
            const input::Busy busy;
            input::type(QStringLiteral("19"));
            input::key(Qt::Key_Left);
            input::type(QStringLiteral("2\b"));
            c.post(screen);
            input::type(QLatin1String(c.after));
        }));
        EXPECT_EQ(screen.price->text(), QString()) << "nothing reached the box while the command ran";
        readWaitingInput();
        EXPECT_EQ(screen.isVisible(), c.open);
        EXPECT_EQ(screen.price->text(), u"19") << "1, 9, left, 2 and Backspace";
        EXPECT_EQ(screen.quantity->text(), QLatin1String(c.quantity)) << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none") << screen.quantity->hasFocus();
        // The command settled the price box; Tab or the click left it, unless the screen had gone.
        EXPECT_EQ(runs, c.open ? 2 : 1);
        screen.hide();
    }
}

TEST(LeaveChecks, aKeyThatRunsACommandMakesTheKeysAfterItWaitBehindThatCommand)
{
    // "1", the access key of a command button and "2" typed while a command runs; "3" typed while
    // the button's command runs. The button's command runs once "1" is in the box, and "2" and
    // "3" go after it has ended, in their order.
    int runs = 0;
    ui::ScreenHost host;
    CheckedScreen screen(runs);
    auto *go = new QPushButton(QStringLiteral("&Go"), &screen);
    screen.layout()->addWidget(go);
    QStringList seen;  // the price box as the button's command found it, and as it left it
    screen.checks->addCommand(*go, [&] {
        seen << screen.price->text();
        {
            const input::Busy busy;
            input::type(QStringLiteral("3"));
        }
        seen << screen.price->text();
    });
    showInProgramWindow(host, screen);
    ASSERT_TRUE(screen.checks->run([&] {
        const input::Busy busy;
        input::type(QStringLiteral("1"));
        input::key(Qt::Key_G, Qt::AltModifier, QStringLiteral("g"));
        input::type(QStringLiteral("2"));
    }));
    readWaitingInput();
    EXPECT_EQ(seen, QStringList({QStringLiteral("1"), QStringLiteral("1")}));
    EXPECT_EQ(screen.price->text(), u"123");
    screen.hide();
}

namespace {

/// A question as the program asks it: a message box whose "&Yes" and "&No" are pressed by their
/// letters; it notes the button pressed.
struct Question {
    QMessageBox box;
    QAbstractButton *yes = box.addButton(QStringLiteral("&Yes"), QMessageBox::YesRole);
    QAbstractButton *no = box.addButton(QStringLiteral("&No"), QMessageBox::NoRole);

    Question()
    {
        box.setText(QStringLiteral("Save the changes?"));
        ui::ProgramWindow::instance().take(box);
    }
};

} // namespace

TEST(LeaveChecks, aQuestionTakesOnlyTheKeysTypedAfterItWasOnScreen)
{
    // While a command runs the user types ahead "12", Tab, "3" and "y"; then the command asks. None
    // of those keys answers the question, nor lands anywhere else; the "n" typed once it is up and
    // painted answers it; the keys typed after it has gone reach the screen.
    int runs = 0;
    ui::ScreenHost host;
    CheckedScreen screen(runs);
    showInProgramWindow(host, screen);
    QString answered;
    int asked = 0;
    ASSERT_TRUE(screen.checks->run([&] {
        // The last input the window system handed over, then the keys typed ahead, all before the
        // question comes up: it comes up later in the window system's clock.
        const quint64 typedAt = input::now();
        input::keyEvent(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier, {}, typedAt);
        {
            const input::Busy busy;
            input::type(QStringLiteral("12\t3y"), typedAt);
        }
        while (input::now() <= typedAt + 2)
            std::this_thread::yield();
        ++asked;
        Question question;
        answerNextModal([&](QWidget &modal) {
            ASSERT_EQ(&modal, &question.box);
            const quint64 since = input::waitUntilOnScreen(question.box);
            if (question.box.isVisible())
                input::type(QStringLiteral("n"), std::max(input::now(), since));
            if (question.box.isVisible())
                question.box.reject();  // the key went nowhere: the test fails, and does not hang
        });
        question.box.exec();
        const QAbstractButton *pressed = question.box.clickedButton();
        answered = pressed == question.no ? QStringLiteral("n") : pressed == question.yes ? QStringLiteral("y") : QString();
    }));
    readWaitingInput();
    EXPECT_EQ(answered, u"n");
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(screen.price->text() + screen.quantity->text(), QString());
    EXPECT_TRUE(screen.price->hasFocus());
    input::type(QStringLiteral("4"));
    EXPECT_EQ(screen.price->text(), u"4");
    screen.hide();
}

TEST(LeaveChecks, aQuestionTakesExactlyTheKeysStampedFromTheMomentItWasOnScreen)
{
    // Generated: keys stamped at random moments between the last input read before the question
    // came up and a little after it was painted, in the window system's order. Exactly those
    // stamped from the moment it was on screen reach it, in their order; the rest go nowhere.
    std::mt19937 random(::testing::UnitTest::GetInstance()->random_seed());
    ui::ScreenHost host;
    int runs = 0;
    CheckedScreen screen(runs);
    showInProgramWindow(host, screen);
    quint64 last = input::now();
    for (int round = 0; round < 25; ++round) {
        SCOPED_TRACE(::testing::Message() << "round " << round << ", seed " << ::testing::UnitTest::GetInstance()->random_seed());
        Question question;
        auto *typed = new QLineEdit(&question.box);
        static_cast<QGridLayout *>(question.box.layout())->addWidget(typed, 10, 0, 1, -1);
        // The last input the window system handed over before the question came up.
        const quint64 before = std::max(last + 1, input::now());
        input::keyEvent(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier, {}, before);
        question.box.show();
        typed->setFocus();
        const quint64 since = input::waitUntilOnScreen(question.box);
        ASSERT_GE(since, before);
        std::vector<quint64> stamps{since};  // the first moment it was on screen, and the one before
        if (since > before)
            stamps.push_back(since - 1);
        std::uniform_int_distribution<quint64> moment(before, since + 40);
        std::uniform_int_distribution<int> count(0, 12);
        for (int n = count(random); n > 0; --n)
            stamps.push_back(moment(random));
        std::sort(stamps.begin(), stamps.end());
        QString sent, expected;
        for (std::size_t i = 0; i < stamps.size(); ++i) {
            const QString digit = QString::number(i % 10);
            input::type(digit, stamps[i]);
            sent += digit;
            if (stamps[i] >= since)
                expected += digit;
        }
        last = stamps.back();
        EXPECT_EQ(typed->text(), expected) << "sent " << sent.toStdString();
        EXPECT_EQ(screen.price->text() + screen.quantity->text(), QString()) << "nothing lands elsewhere";
        question.box.hide();
    }
    screen.hide();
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
