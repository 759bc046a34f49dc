#include "platform/ui/LeaveChecks.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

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

TEST(LeaveChecks, inputThatCameWhileACommandRanGoesEvenWhenItIsDeliveredAfterIt)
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
        // The user types into both screens while the command works on; the window system hands
        // the keys over only once it has ended.
        QCoreApplication::postEvent(screen.price, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a")));
        QCoreApplication::postEvent(under.price, new QKeyEvent(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, QStringLiteral("b")));
    }));
    QCoreApplication::processEvents();
    EXPECT_EQ(answer->text(), u"y");
    EXPECT_EQ(screen.price->text(), QString());
    EXPECT_EQ(under.price->text(), QString());

    // Once the command has ended, keys reach the screens again.
    QTest::keyClicks(screen.price, QStringLiteral("c"));
    EXPECT_EQ(screen.price->text(), u"c");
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
