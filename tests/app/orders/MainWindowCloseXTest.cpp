// The main window (the dashboard) in a real X session with a window manager, the program's event
// loop running as in the program: its window closed while "Add a New Order" waits for another
// program's write lock (a real second program holds it until the test lets it go), and the busy
// box answered Cancel. The program is then either on the screen or ended (its loop returns 0).

#include <QElapsedTimer>
#include <QPointer>
#include <QProcess>
#include <QTimer>

#include "OrderScreenXFixture.h"
#include "WriteLockHolder.h"
#include "app/data/DatabaseFunctions.h"
#include "app/shell/Dashboard.h"
#include "app/shell/DashboardFunctions.h"
#include "platform/db/Connection.h"
#include "platform/ui/InputGate.h"
#include "platform/ui/LeaveChecks.h"
#include "platform/ui/ProgramWindow.h"
#include "platform/ui/ScreenHost.h"

namespace {

class MainWindowCloseXTest : public OrderScreenXFixture {
protected:
    void SetUp() override
    {
        OrderScreenXFixture::SetUp();
        orders::registerOrderScreens();
        QGuiApplication::setQuitOnLastWindowClosed(false);  // as the program has it
        // The lock is held until the test lets it go: a short wait is as good as the program's.
        const DatabaseLease lease;
        lease.connection().setBusyTimeout(1000);
    }

    void TearDown() override
    {
        {
            const DatabaseLease lease;
            lease.connection().setBusyTimeout(int(db::Connection::DefaultBusyTimeout.count()));
        }
        QGuiApplication::setQuitOnLastWindowClosed(true);
        OrderScreenXFixture::TearDown();
    }

    /// Runs the program's event loop until the program ends (the loop's code) or, after WaitMs,
    /// the test ends it (-1).
    static int runProgram()
    {
        QElapsedTimer clock;
        clock.start();
        QTimer watchdog;  // a modal loop inside keeps the program's loop from returning
        watchdog.setInterval(100);
        QObject::connect(&watchdog, &QTimer::timeout, &watchdog, [&clock] {
            if (clock.elapsed() < WaitMs)
                return;
            if (auto *modal = qobject_cast<QDialog *>(testsupport::innermostModal()))
                modal->done(QDialog::Rejected);
            else
                QCoreApplication::exit(-1);
        });
        watchdog.start();
        return QCoreApplication::exec();
    }

    /// The dashboard closed as the program closes it, in the program's loop (its end ends the
    /// loop, as it ends the program).
    static void closeDashboard()
    {
        shell::Dashboard *dashboard = shell::dashboard();
        if (!dashboard || !ui::ScreenHost::instance().isLoaded(*dashboard))
            return;
        QTimer::singleShot(0, dashboard, [dashboard] { ui::ScreenHost::instance().unload(*dashboard); });
        EXPECT_EQ(runProgram(), 0);
        flush();
    }

    static QWidget &link(const QWidget &dashboard, const char *name)
    {
        return screentest::child<QWidget>(dashboard, QLatin1String(name));
    }
};

} // namespace

TEST_F(MainWindowCloseXTest, closedWhileAddANewOrderWaitsTheProgramStaysOnScreenOrEnds)
{
    enum class Road : std::uint8_t {
        CloseBox = 0,  // the user's close box (or Alt+F4): the window manager asks the window
        Destroyed,     // another program destroys the window (xdotool windowclose)
    };
    struct Case {
        const char *language;
        Road road;
    };
    const Case cases[] = {{"english", Road::CloseBox},
                          {"french", Road::CloseBox},
                          {"english", Road::Destroyed},
                          {"french", Road::Destroyed}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.language << (c.road == Road::CloseBox ? ", close box" : ", destroyed"));
        setLanguage(c.language);
        const qint64 orders = orderCount();
        shell::showDashboard();
        const QPointer<shell::Dashboard> dashboard = shell::dashboard();
        ASSERT_TRUE(dashboard);
        QProcess holder;
        writelock::hold(holder);

        // The link clicked and the close box pressed at once: the program reads the close while
        // the new order's save waits. Another program destroys the window once the busy box is up
        // (the program reads that during the command too). The busy box is answered Cancel (Esc).
        // After a close box, the main window is then up again and closes by its close box as
        // ever; the program's end ends its loop.
        bool clicked = false;
        int busyBoxes = 0;
        bool answered = false;
        bool upAgain = false;
        bool commandOnAtEnd = false;
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, &holder, [&] {
            commandOnAtEnd = testsupport::innermostModal() || (dashboard && ui::LeaveChecks::commandRuns(*dashboard));
        });
        QTimer steps;
        steps.setInterval(5);
        QObject::connect(&steps, &QTimer::timeout, &steps, [&] {
            if (!dashboard)
                return;
            if (!clicked) {
                if (!dashboard->isActiveWindow() || !input.hasKeyboardFocus(*dashboard))
                    return;
                clicked = true;
                input.click(link(*dashboard, "linkAddOrder"));
                if (c.road == Road::CloseBox)
                    input.closeThroughWindowManager(*dashboard);
                return;
            }
            QWidget *modal = testsupport::innermostModal();
            if (!answered) {
                // (A question takes no key pressed before it was on screen.)
                if (!modal || modal->objectName() != u"errorBox" || !modal->isActiveWindow()
                    || !input.hasKeyboardFocus(*modal) || !ui::InputGate::onScreenSince(*modal))
                    return;
                ++busyBoxes;
                answered = true;
                if (c.road == Road::Destroyed)
                    input.destroyWindow(*dashboard);
                input.key(Qt::Key_Escape);
                return;
            }
            if (c.road != Road::CloseBox || upAgain || modal || ui::LeaveChecks::commandRuns(*dashboard)
                || !dashboard->isActiveWindow() || !input.hasKeyboardFocus(*dashboard))
                return;
            upAgain = dashboard->isVisible();
            input.closeThroughWindowManager(*dashboard);
        });
        steps.start();
        EXPECT_EQ(runProgram(), 0) << "the program did not end";
        steps.stop();
        writelock::release(holder);
        EXPECT_EQ(busyBoxes, 1);
        EXPECT_FALSE(commandOnAtEnd) << "the program ended while the command ran";
        if (c.road == Road::CloseBox) {
            EXPECT_TRUE(upAgain) << "the main window went with the close box pressed while the command ran";
        }
        EXPECT_EQ(orderCount(), orders);
        EXPECT_FALSE(orders::isOrderDetailLoaded());
        closeDashboard();
        if (c.road == Road::Destroyed) {
            // The program ended with its window; what comes next starts as the program does, its
            // window made anew in the window system.
            ui::ProgramWindow &window = ui::ProgramWindow::instance();
            window.hide();
            window.windowHandle()->destroy();
        }
    }
}
