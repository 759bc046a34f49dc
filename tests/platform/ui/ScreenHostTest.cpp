#include "platform/ui/ScreenHost.h"

#include <QCoreApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include "platform/ui/LeaveChecks.h"
#include "platform/ui/ProgramWindow.h"
#include "platform/ui/ScreenEvents.h"
#include "platform/ui/ScreenSlot.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/SafetyLimit.h"
#include "tests/support/WindowSystemInput.h"

using ui::ScreenHost;

namespace {

using Log = std::vector<std::string>;

// A form that writes each life-cycle step into a shared log as "<name>.<step>".
class RecordingScreen : public QDialog, public ui::ScreenEvents {
public:
    RecordingScreen(std::string name, Log &log) : m_name(std::move(name)), m_log(log) {}

    void formLoad() override { m_log.push_back(m_name + ".Load"); }
    void formActivate() override { m_log.push_back(m_name + ".Activate"); }
    bool formQueryUnload() override
    {
        m_log.push_back(m_name + ".QueryUnload");
        return m_mayUnload;
    }
    void formUnload() override { m_log.push_back(m_name + ".Unload"); }

    bool m_mayUnload = true;

private:
    std::string m_name;
    Log &m_log;
};

// Lets posted activations run, as returning to the event loop does.
void returnToEventLoop()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

struct HostFixture : ::testing::Test {
    Log log;
    ScreenHost host;

    RecordingScreen &screen(const char *name, ScreenHost::Ownership ownership = ScreenHost::Ownership::Keep)
    {
        auto *screen = new RecordingScreen(name, log);
        screen->setObjectName(QLatin1String(name));
        m_owned.emplace_back(screen);
        host.attach(*screen, *screen, ownership);
        return *screen;
    }

    Log take()
    {
        returnToEventLoop();
        Log taken;
        taken.swap(log);
        return taken;
    }

    ~HostFixture() override
    {
        for (QPointer<RecordingScreen> &owned : m_owned)
            delete owned.data();
    }

private:
    std::vector<QPointer<RecordingScreen>> m_owned;
};

} // namespace

TEST_F(HostFixture, loadsOnceThenActivatesOnEveryShow)
{
    RecordingScreen &dashboard = screen("Dashboard");
    host.load(dashboard);
    host.load(dashboard);
    EXPECT_EQ(take(), (Log{"Dashboard.Load"}));

    host.show(dashboard);
    EXPECT_EQ(take(), (Log{"Dashboard.Activate"}));

    dashboard.hide();
    dashboard.show(); // shown again without the host: activates, never loads again
    EXPECT_EQ(take(), (Log{"Dashboard.Activate"}));
}

TEST_F(HostFixture, showingUnloadedScreenLoadsItBeforeActivating)
{
    RecordingScreen &search = screen("Search");
    search.show();
    EXPECT_EQ(take(), (Log{"Search.Load", "Search.Activate"}));
    EXPECT_TRUE(host.isLoaded(search));
}

TEST_F(HostFixture, activatesTheScreenBelowWhenOurScreenOverItCloses)
{
    RecordingScreen &customer = screen("Customer");
    RecordingScreen &search = screen("Search");
    host.show(customer);
    EXPECT_EQ(take(), (Log{"Customer.Load", "Customer.Activate"}));
    host.show(search);
    EXPECT_EQ(take(), (Log{"Search.Load", "Search.Activate"}));
    EXPECT_EQ(host.visibleScreens(), (QList<QWidget *>{&customer, &search}));

    search.close();
    EXPECT_EQ(take(), (Log{"Search.QueryUnload", "Search.Unload", "Customer.Activate"}));
    EXPECT_EQ(host.visibleScreens(), (QList<QWidget *>{&customer}));
}

TEST_F(HostFixture, onlyTheTopScreenActivatesWhenSeveralOpenAtOnce)
{
    RecordingScreen &dashboard = screen("Dashboard");
    RecordingScreen &preferences = screen("Preferences");
    host.show(dashboard);
    host.show(preferences); // before the program returns to the event loop
    EXPECT_EQ(take(), (Log{"Dashboard.Load", "Preferences.Load", "Preferences.Activate"}));
}

TEST_F(HostFixture, aMessageBoxOverTheScreenDoesNotActivateIt)
{
    RecordingScreen &customer = screen("Customer");
    host.show(customer);
    take();

    QMessageBox box(QMessageBox::Critical, QStringLiteral("Dorvanta"), QStringLiteral("Invalid date"), QMessageBox::Ok,
                    &customer);
    box.show();
    returnToEventLoop();
    box.close();
    EXPECT_TRUE(take().empty());
}

TEST_F(HostFixture, closingAScreenThatIsNotOnTopActivatesNothing)
{
    RecordingScreen &dashboard = screen("Dashboard");
    RecordingScreen &preferences = screen("Preferences");
    RecordingScreen &reports = screen("Reports");
    host.show(dashboard);
    host.show(preferences);
    host.show(reports);
    take();

    preferences.close();
    EXPECT_EQ(take(), (Log{"Preferences.QueryUnload", "Preferences.Unload"}));
    reports.close();
    EXPECT_EQ(take(), (Log{"Reports.QueryUnload", "Reports.Unload", "Dashboard.Activate"}));
}

TEST_F(HostFixture, queryUnloadCanKeepTheScreenOpen)
{
    RecordingScreen &customer = screen("Customer");
    host.show(customer);
    take();
    customer.m_mayUnload = false;
    EXPECT_FALSE(host.unload(customer));
    EXPECT_TRUE(customer.isVisible());
    EXPECT_TRUE(host.isLoaded(customer));
    EXPECT_EQ(take(), (Log{"Customer.QueryUnload"}));
}

TEST_F(HostFixture, finishingADialogUnloadsItAndAnOwnedOneIsDeleted)
{
    RecordingScreen &dashboard = screen("Dashboard");
    QPointer<RecordingScreen> search = &screen("Search", ScreenHost::Ownership::DeleteOnUnload);
    host.show(dashboard);
    host.show(*search);
    take();

    search->reject(); // QDialog::done, no close event
    EXPECT_EQ(take(), (Log{"Search.Unload", "Dashboard.Activate"}));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(search.isNull());
    EXPECT_EQ(host.visibleScreens(), (QList<QWidget *>{&dashboard}));
}

TEST_F(HostFixture, escAsksQueryUnloadLikeTheCloseBox)
{
    RecordingScreen &customer = screen("Customer");
    host.show(customer);
    take();
    customer.m_mayUnload = false;
    QTest::keyClick(&customer, Qt::Key_Escape);
    EXPECT_TRUE(customer.isVisible());
    EXPECT_EQ(take(), (Log{"Customer.QueryUnload"}));

    customer.m_mayUnload = true;
    QTest::keyClick(&customer, Qt::Key_Escape);
    EXPECT_FALSE(customer.isVisible());
    EXPECT_EQ(take(), (Log{"Customer.QueryUnload", "Customer.Unload"}));
}

TEST_F(HostFixture, aKeptScreenLoadsAgainAfterUnload)
{
    RecordingScreen &customer = screen("Customer");
    host.show(customer);
    customer.close();
    take();
    host.show(customer);
    EXPECT_EQ(take(), (Log{"Customer.Load", "Customer.Activate"}));
}

TEST_F(HostFixture, modalScreenActivatesItsCallerAfterTheCallerHasGoneOn)
{
    RecordingScreen &customer = screen("Customer");
    QPointer<RecordingScreen> search = &screen("Search", ScreenHost::Ownership::DeleteOnUnload);
    host.show(customer);
    take();

    answerNextModal([&](QWidget &modal) {
        returnToEventLoop(); // the search's own activation runs inside its loop
        log.push_back("Search.answered");
        static_cast<QDialog &>(modal).accept();
    });
    const int result = host.showModal(*search);
    log.push_back("caller.continues");
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_FALSE(search.isNull()); // still readable right after the modal run
    EXPECT_EQ(take(), (Log{"Search.Load", "Search.Activate", "Search.answered", "Search.Unload", "caller.continues",
                           "Customer.Activate"}));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(search.isNull());
}

TEST_F(HostFixture, aModalScreenOpenedWithoutALoopRunsItsTailOnceInsideWhatClosedIt)
{
    // openModal returns at once with the screen up and modal; however it closes, its tail runs
    // once, after its Unload and before the closing call returns, while its controls can still be
    // read; a refused close runs nothing. An owned screen is deleted afterwards.
    enum class Road : std::uint8_t { Accept = 0, Esc, CloseBox, RefusedThenCloseBox };
    const struct {
        const char *name;
        Road road;
        int result;
    } roads[] = {
        {"accept", Road::Accept, QDialog::Accepted},
        {"Esc", Road::Esc, QDialog::Rejected},
        {"close box", Road::CloseBox, QDialog::Rejected},
        {"refused, then close box", Road::RefusedThenCloseBox, QDialog::Rejected},
    };
    RecordingScreen &customer = screen("Customer");
    host.show(customer);
    for (const auto &road : roads) {
        SCOPED_TRACE(road.name);
        take();
        QPointer<RecordingScreen> search = &screen("Search", ScreenHost::Ownership::DeleteOnUnload);
        int tails = 0;
        host.openModal(*search, [&](int result) {
            ++tails;
            EXPECT_EQ(result, road.result);
            EXPECT_FALSE(search.isNull());  // still readable
            log.push_back("tail");
        });
        log.push_back("openModal returned");
        ASSERT_TRUE(search && search->isVisible());
        EXPECT_EQ(ui::ProgramWindow::modalScreen(), search.data());
        switch (road.road) {
        case Road::Accept:
            search->accept();
            break;
        case Road::Esc:
            QTest::keyClick(search.data(), Qt::Key_Escape);
            break;
        case Road::RefusedThenCloseBox:
            search->m_mayUnload = false;
            search->close();
            EXPECT_EQ(tails, 0);
            search->m_mayUnload = true;
            [[fallthrough]];
        case Road::CloseBox:
            search->close();
            break;
        }
        log.push_back("closed");
        EXPECT_EQ(tails, 1);
        Log expected{"Search.Load", "openModal returned", "Search.Activate"};
        if (road.road == Road::RefusedThenCloseBox)
            expected.push_back("Search.QueryUnload");
        if (road.road != Road::Accept)
            expected.push_back("Search.QueryUnload");
        expected.insert(expected.end(), {"Search.Unload", "tail", "closed", "Customer.Activate"});
        // The activation the search's show posted is delivered when the test returns to the loop.
        Log taken = take();
        std::erase(taken, std::string("Search.Activate"));
        std::erase(expected, std::string("Search.Activate"));
        EXPECT_EQ(taken, expected);
        EXPECT_EQ(ui::ProgramWindow::modalScreen(), nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(search.isNull());
    }
}

TEST(ScreenSlot, keepsOneLoadedInstanceAndMakesANewOneAfterUnload)
{
    Log log;
    ScreenHost host;
    int made = 0;
    ui::ScreenSlot<RecordingScreen> slot(
        [&] {
            ++made;
            return new RecordingScreen("Search", log);
        },
        host);
    EXPECT_FALSE(slot.isLoaded()); // asking does not load it

    RecordingScreen *first = &slot.get();
    EXPECT_EQ(&slot.get(), first); // touching it again reuses the instance
    EXPECT_EQ(log, (Log{"Search.Load"}));

    QPointer<RecordingScreen> old = first;
    host.show(*first);
    first->close();
    EXPECT_FALSE(slot.isLoaded());
    RecordingScreen &second = slot.get();
    EXPECT_NE(&second, old.data());
    EXPECT_EQ(made, 2);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(old.isNull());
    EXPECT_EQ(log, (Log{"Search.Load", "Search.QueryUnload", "Search.Unload", "Search.Load"}));
    delete &second;
}

TEST_F(HostFixture, unloadAllExceptClosesTheOthersTopFirstAndStopsAtARefusal)
{
    RecordingScreen &main = screen("main");
    RecordingScreen &lower = screen("lower");
    RecordingScreen &upper = screen("upper");
    for (RecordingScreen *s : {&main, &lower, &upper})
        host.show(*s);
    returnToEventLoop();

    lower.m_mayUnload = false;
    log.clear();
    EXPECT_FALSE(host.unloadAllExcept(main));
    EXPECT_EQ(log, (Log{"upper.QueryUnload", "upper.Unload", "lower.QueryUnload"}));
    EXPECT_TRUE(lower.isVisible());
    EXPECT_TRUE(main.isVisible());

    lower.m_mayUnload = true;
    log.clear();
    EXPECT_TRUE(host.unloadAllExcept(main));
    EXPECT_EQ(log, (Log{"lower.QueryUnload", "lower.Unload"}));
    EXPECT_EQ(host.visibleScreens(), QList<QWidget *>{&main});
}

TEST_F(HostFixture, aScreenShownAgainComesToTheFrontWithTheKeyboardAndNamesTheWindow)
{
    // The main screen and a modeless one up; the user goes back to the main screen; its link to
    // the other screen used again brings that one to the front, and the window's title names it.
    RecordingScreen &main = screen("main");
    main.setWindowTitle(QStringLiteral("Main"));
    auto *mainBox = new QLineEdit(&main);
    (new QVBoxLayout(&main))->addWidget(mainBox);
    RecordingScreen &preferences = screen("preferences");
    preferences.setWindowTitle(QStringLiteral("Preferences"));
    auto *rate = new QLineEdit(&preferences);
    (new QVBoxLayout(&preferences))->addWidget(rate);
    ui::ProgramWindow &window = ui::ProgramWindow::instance();
    host.show(main);
    host.show(preferences);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, testsupport::SafetyLimitMs));
    main.parentWidget()->move(0, 0);  // side by side, each sub-window in reach of a click
    preferences.parentWidget()->move(main.parentWidget()->geometry().right() + 10, 0);
    testsupport::windowsystem::click(*rate);
    returnToEventLoop();
    EXPECT_TRUE(rate->hasFocus());
    EXPECT_TRUE(window.windowTitle().contains(u"Preferences"));

    testsupport::windowsystem::click(*mainBox);
    returnToEventLoop();
    EXPECT_TRUE(mainBox->hasFocus());
    EXPECT_TRUE(window.windowTitle().contains(u"Main"));

    host.show(preferences);  // the link used again
    returnToEventLoop();
    EXPECT_TRUE(preferences.isVisible());
    EXPECT_TRUE(rate->hasFocus());
    EXPECT_TRUE(window.windowTitle().contains(u"Preferences"));
    preferences.hide();
    main.hide();
}

TEST_F(HostFixture, aScreenWhoseCommandRunsTakesNoInputAndIsAskedNothing)
{
    namespace input = testsupport::windowsystem;
    RecordingScreen &order = screen("Order");
    auto *layout = new QVBoxLayout(&order);
    auto *box = new QLineEdit(&order);
    auto *command = new QPushButton(QStringLiteral("Save"), &order);
    layout->addWidget(box);
    layout->addWidget(command);
    RecordingScreen &question = screen("Question");  // another screen the command opens: it takes keys as usual
    auto *answer = new QLineEdit(&question);
    (new QVBoxLayout(&question))->addWidget(answer);
    auto *checks = new ui::LeaveChecks(order);
    ui::ProgramWindow &program = ui::ProgramWindow::instance();
    struct Seen {
        bool closed = true;     // the program's Exit closed the screen
        bool reached = true;    // a click, a key or a question reached the held screen
        QString typed;          // what the box holds once the screen has the keyboard back
    } whileHeld, whileBack;
    checks->addCommand(*command, [&] {
        EXPECT_TRUE(ui::LeaveChecks::commandRuns(order));
        // The command lets input run (a progress box with Cancel) and opens another screen, which
        // has the keyboard and takes its keys; a click into the order screen's box goes nowhere,
        // and the program's Exit, which closes every screen, leaves it open and asks nothing.
        host.show(question);
        answer->setFocus();
        order.parentWidget()->move(0, 0);  // side by side, the order screen's box in reach of a click
        question.parentWidget()->move(order.parentWidget()->geometry().right() + 10, 0);
        take();
        input::type(QStringLiteral("y"));
        input::click(*box);
        input::type(QStringLiteral("z"));
        whileHeld.closed = order.close();
        whileHeld.reached = box->hasFocus() || !box->text().isEmpty() || program.activeScreen() != &question
                            || !order.isVisible() || !take().empty();
        // The screen it opened has gone: the order screen has the keyboard back, and a key typed
        // now goes where the focus is, as it would the instant the command ended. Esc and Exit
        // still close nothing and ask nothing while the command runs.
        question.hide();
        box->setFocus();
        take();
        input::type(QStringLiteral("b\x1b"));
        whileBack.closed = order.close();
        whileBack.reached = !order.isVisible() || !take().empty();
        whileBack.typed = box->text();
        // Keys typed while the command reads no input wait for its end.
        const input::Busy busy;
        input::type(QStringLiteral("a\x1b"));
    });
    host.show(order);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&program, testsupport::SafetyLimitMs));
    take();

    command->click();
    EXPECT_FALSE(ui::LeaveChecks::commandRuns(order));
    EXPECT_EQ(answer->text(), u"yz");
    EXPECT_FALSE(whileHeld.reached) << "the click into the held screen, or a question or close of it";
    EXPECT_FALSE(whileHeld.closed);
    EXPECT_EQ(whileBack.typed, u"b");
    EXPECT_FALSE(whileBack.reached) << "Esc or Exit closed or asked while the command ran";
    EXPECT_FALSE(whileBack.closed);

    // Once the command has ended, the letter and Esc that waited do what they would have done had
    // it been instant: the letter goes into the box, then Esc closes the screen, asked as usual. A
    // command may close its own screen, asked as usual too.
    returnToEventLoop();
    EXPECT_EQ(box->text(), u"ba");
    EXPECT_FALSE(order.isVisible());
    EXPECT_EQ(take(), (Log{"Order.QueryUnload", "Order.Unload"}));
    host.show(order);
    take();
    QObject::disconnect(command, &QPushButton::clicked, nullptr, nullptr);
    checks->addCommand(*command, [checks] { EXPECT_TRUE(checks->closeScreen()); });
    command->click();
    EXPECT_FALSE(order.isVisible());
    EXPECT_EQ(take(), (Log{"Order.QueryUnload", "Order.Unload"}));
}
