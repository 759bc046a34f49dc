/*
 * Tests the customer entry command cCustomer_LoadThen in each of its modes: New, a customer
 * number, Find and FindOnly. Each test checks which screen is up when the call returns, that the
 * next step runs exactly once after the last screen closes, and which customer that step receives.
 * The fixture's open() drives the command and runs a test's steps on the modal screen it leaves
 * up. The last test checks that the dashboard links registered by registerCustomerScreens open the
 * customer screen.
 */
#include <QTest>

#include "CustomerScreenTest.h"
#include "app/customers/CustomerScreens.h"
#include "app/shell/DashboardLinks.h"

namespace {

class CustomerEntryTest : public CustomerScreenTest {
protected:
    // Fills the search's last name, runs the find with cmdmenu(0) and presses Select on the row it
    // leaves; with the fixture's names, Brown gives number 4 and Adams number 2.
    static void pickFromSearch(QDialog &search, const char *last)
    {
        box(search, "txtLast").setText(QLatin1String(last));
        element(search, "cmdmenu", 0).click();
        button(search, "cmdSelect").click();
    }
    /// Ends every screen still up without a question.
    static void endModals()
    {
        // Bounded so that a screen which will not close cannot hang the test; each pass ends only
        // the innermost modal.
        for (int i = 0; i < 10; ++i) {
            if (auto *modal = qobject_cast<QDialog *>(testsupport::innermostModal()))
                modal->done(QDialog::Rejected);
        }
    }
};

} // namespace

TEST_F(CustomerEntryTest, theEntryPointReturnsWithItsScreenUpAndGoesOnOnceTheLastOneCloses)
{
    // Nothing waits: the call returns with the search or the screen up, and its next step runs
    // once, inside the handling of what closed the last screen (Select, Esc, the close box).
    struct Case {
        const char *mode;
        const char *first;  // the screen up when the call returns
        std::function<void(QDialog &)> close;
        const char *returned;  // the customer's number given to the next step
    };
    const auto esc = [](QDialog &s) { QTest::keyClick(&s, Qt::Key_Escape); };
    // Every cancelled path gives customer 1. Only Find, after choosing Brown in the search and
    // pressing Select on the screen, hands on Brown's number 4.
    const Case cases[] = {
        {"New", "CustomerDetail", esc, "1"},
        {"3", "CustomerDetail", [](QDialog &s) { s.close(); }, "1"},
        {"FindOnly", "CustomerSearch", esc, "1"},
        {"Find", "CustomerSearch",
         [](QDialog &search) {
             // Two screens follow each other here: the search's Select opens the customer screen,
             // and that screen's own Select is what runs the next step.
             pickFromSearch(search, "Brown");
             QWidget *screen = testsupport::innermostModal();
             ASSERT_TRUE(screen);
             EXPECT_EQ(screen->objectName(), u"CustomerDetail");  // the search's Select opened it
             button(*screen, "cmdSelect").click();
         },
         "4"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        int ran = 0;
        std::optional<CustomerObject> given;
        customers::cCustomer_LoadThen(QLatin1String(c.mode), QString(), [&](std::optional<CustomerObject> result) {
            ++ran;
            given = std::move(result);
        });
        auto *up = qobject_cast<QDialog *>(testsupport::innermostModal());
        ASSERT_TRUE(up);
        EXPECT_EQ(up->objectName(), QLatin1String(c.first));
        // Running the posted activations must still not run the next step, which shows the call
        // did not finish early.
        activate();
        EXPECT_EQ(ran, 0);
        c.close(*up);
        if (ran == 0)
            endModals();  // the test fails, and does not leave a screen up
        EXPECT_EQ(testsupport::innermostModal(), nullptr);
        EXPECT_EQ(ran, 1);
        ASSERT_TRUE(given);
        EXPECT_EQ(given->Id.trimmed(), QLatin1String(c.returned));
        // Deletes the screens that unloaded, so the next case finds no leftover modal.
        flush();
    }
}

TEST_F(CustomerEntryTest, findShowsTheSearchThenTheScreenOnTheChosenCustomer)
{
    bool shown = false;
    // The mode is written "FIND", "find" and "Find" across these tests, and all three act the
    // same.
    const std::optional<CustomerObject> result = open(QStringLiteral("FIND"), [&](QDialog &search) {
        pickFromSearch(search, "Brown");
        // onOpened, not a step inside the search, because the customer screen comes up only after
        // Select's handling returns.
        onOpened([&](QDialog &screen) {  // up once Select's own handling has returned
            shown = true;
            EXPECT_EQ(screen.objectName(), u"CustomerDetail");
            EXPECT_EQ(box(screen, "txtFileAs").text(), u"Brown, Bea");
            EXPECT_FALSE(button(screen, "cmdSelect").isEnabled());  // opened with "off"
            button(screen, "cmdClose").click();
        });
    });
    EXPECT_TRUE(shown);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->Id, u"1");  // closed without choosing
    EXPECT_EQ(shell::gCustomer().Id, QString());  // renewed after the screen
}

TEST_F(CustomerEntryTest, aCancelledFindOpensNoScreenAndReturnsNothing)
{
    QWidget *upAfterCancel = nullptr;
    const std::optional<CustomerObject> result = open(QStringLiteral("find"), [&](QDialog &search) {
        button(search, "cmdCancel").click();
        upAfterCancel = testsupport::innermostModal();
    });
    // A cancelled Find gives no customer at all, while a cancelled FindOnly gives customer 1.
    EXPECT_FALSE(result);
    EXPECT_EQ(upAfterCancel, nullptr);
}

TEST_F(CustomerEntryTest, findOnlyGivesTheChosenCustomerAndCustomerOneOnCancel)
{
    // An empty select switch leaves Select usable on the screens, unlike the default "off".
    const std::optional<CustomerObject> chosen =
        open(QStringLiteral("FindOnly"), [&](QDialog &search) { pickFromSearch(search, "Adams"); }, QString());
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->Id.trimmed(), u"2");
    EXPECT_EQ(chosen->Last, u"Adams");

    // Both ways out of the search must give the same cancel number.
    for (const auto &leave : std::vector<std::function<void(QDialog &)>>{
             [](QDialog &s) { button(s, "cmdCancel").click(); },
             [](QDialog &s) { s.close(); },  // the close box asks like Cancel
         }) {
        const std::optional<CustomerObject> cancelled = open(QStringLiteral("findonly"), leave, QString());
        ASSERT_TRUE(cancelled);
        EXPECT_EQ(cancelled->Id.trimmed(), u"1");  // the order screens know the cancel by this number
    }
}

TEST_F(CustomerEntryTest, newFromAnOrderReturnsTheSavedCustomer)
{
    const std::optional<CustomerObject> result = open(
        QStringLiteral("New"),
        [&](QDialog &s) {
            box(s, "txtFileAs").setText(QStringLiteral("Dion, Lea"));
            // cmdMenu(0) saves the new customer, which is filed as typed and numbered 6, after the
            // fixture's customers 2 to 5.
            element(s, "cmdMenu", 0).click();
            EXPECT_TRUE(button(s, "cmdSelect").isEnabled());
            button(s, "cmdSelect").click();
        },
        QString());
    ASSERT_TRUE(result);
    EXPECT_EQ(result->Id.trimmed(), u"6");
    EXPECT_EQ(result->FileBy, u"Dion, Lea");
}

TEST_F(CustomerEntryTest, dashboardLinksOpenTheCustomerScreens)
{
    // Registers the openers behind the dashboard links; the two empty openers set at the end undo
    // this for later tests.
    customers::registerCustomerScreens();
    const shell::ScreenOpener addNew = shell::screenOpener(QStringLiteral("linkCustomerNew"));
    ASSERT_TRUE(addNew);
    ASSERT_TRUE(shell::screenOpener(QStringLiteral("linkCustomerChange")));
    bool shown = false;
    // The opener returns with the screen already up, so onOpened can run on it straight away.
    addNew();
    onOpened([&](QDialog &screen) {
        shown = true;
        EXPECT_EQ(screen.objectName(), u"CustomerDetail");
        EXPECT_EQ(box(screen, "txtCustomerNumber").text(), QString());
        EXPECT_FALSE(button(screen, "cmdSelect").isEnabled());
    });
    EXPECT_TRUE(shown);
    shell::setScreenOpener(QStringLiteral("linkCustomerNew"), {});
    shell::setScreenOpener(QStringLiteral("linkCustomerChange"), {});
}
