/*
 * Drives the campaign goals admin screen against a seeded system_information row and checks both
 * what it shows and what it stores. Each test starts from the fixture's row: campaign 2005-01, end
 * date 31/12/2005, 500 customers and a 30 average order. Values are typed into the named boxes,
 * then the lost-focus and save handlers run, either directly or through real clicks and keys. The
 * stored row is read back through one concatenated query. Several tests then load a Dashboard on
 * the same host to confirm it reads the goals the screen saved, in English and in French.
 */
#include "app/shell/AdminCampaignManagementDetail.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "AdminScreenTest.h"
#include "app/data/CampaignObjectives.h"
#include "app/shell/Dashboard.h"
#include "app/shell/DashboardFigures.h"
#include "app/shell/FieldMark.h"
#include "platform/basic/UiService.h"
#include "platform/ui/ScreenHost.h"
#include "tests/support/StoredShapes.h"
#include "tests/support/SafetyLimit.h"

#include <QApplication>
#include <QTest>

using basic::ScriptedUiService;
using shell::AdminCampaignManagementDetail;
namespace fx {
using namespace OrderFixture;
}

namespace {

// Joins the four goal columns with '|' so that one string comparison checks the whole stored row,
// and so that a failed save can be shown to leave every column unchanged.
constexpr char Objectives[] =
    "SELECT campaign_id || '|' || campaignEndDate || '|' || campaignCustomersServed || '|' || campaignAvgOrder AS t "
    "FROM system_information";

// Seeds the goals row and loads the screen once per test. Tests that change the language or the
// row call formLoad or host.load again, because the screen reads and formats its values only when
// it loads.
class CampaignManagement : public AdminScreenTest {
protected:
    void SetUp() override
    {
        AdminScreenTest::SetUp();
        // The row is written before host.load so the screen's first load reads these known values.
        // 500 customers at 30 each gives the $15,000.00 total the tests expect.
        fx::exec("UPDATE system_information SET campaign_id = '2005-01', campaignEndDate = '31/12/2005', "
                 "campaignCustomersServed = 500, campaignAvgOrder = '30'");
        host.attach(screen, screen, ui::ScreenHost::Ownership::Keep);
        host.load(screen);
    }

    QLineEdit &box(const char *name) { return child<QLineEdit>(screen, name); }
    QComboBox &campaign() { return child<QComboBox>(screen, "cboCampaign"); }

    // host is declared before screen, so screen is destroyed first, while the host it was attached
    // to still exists.
    ui::ScreenHost host;
    AdminCampaignManagementDetail screen;
};

} // namespace

TEST_F(CampaignManagement, showsTheStoredGoalsAndSavesNewOnesForTheDashboard)
{
    EXPECT_EQ(campaign().currentText(), QStringLiteral("2005-01"));
    EXPECT_EQ(box("txtEndDate").text(), QStringLiteral("31/12/2005"));
    EXPECT_EQ(box("txtCustomersServed").text(), QStringLiteral("500"));
    // Total sales is derived, not stored: 500 × 30 = 15,000, shown with grouping and two decimals.
    EXPECT_EQ(box("txtTotalSales").text(), QStringLiteral("$15,000.00"));

    campaign().setCurrentText(QStringLiteral("2005-02"));
    box("txtEndDate").setText(QStringLiteral("15/06/2006"));
    box("txtCustomersServed").setText(QStringLiteral("3"));
    box("txtAvgOrder").setText(QStringLiteral("20.15"));
    // The total is recomputed only when the average box is left, so it is checked after this call:
    // 3 × 20.15 = 60.45.
    ASSERT_TRUE(screen.txtAvgOrder_LostFocus());
    EXPECT_EQ(box("txtTotalSales").text(), QStringLiteral("$60.45"));
    // Clicking the button rather than calling cmdSave_Click also checks that the button is
    // connected to the save handler.
    child<QPushButton>(screen, "cmdSave").click();

    // The average is stored as typed in canonical form (20.15), not as the formatted currency
    // text.
    EXPECT_EQ(fx::text(Objectives), QStringLiteral("2005-02|15/06/2006|3|20.15"));
    // The save also updates the in-memory preference, not only the database row.
    EXPECT_EQ(gPreference().Campaign_ID, QStringLiteral("2005-02"));
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(count(ScriptedUiService::Kind::ErrorBox), 0);

    // A dashboard created after the save reads the stored goals, so its labels show the values
    // just saved.
    shell::Dashboard dashboard;
    host.attach(dashboard, dashboard, ui::ScreenHost::Ownership::Keep);
    host.load(dashboard);
    EXPECT_EQ(child<QLabel>(dashboard, "lblCampaignNumber").text(), QStringLiteral("2005-02"));
    EXPECT_EQ(child<QLabel>(dashboard, "lblGoalCustomers").text(), QStringLiteral("3"));
    EXPECT_EQ(child<QLabel>(dashboard, "lblGoalAvgOrder").text(), QStringLiteral("$20.15"));
}

TEST_F(CampaignManagement, refusesInvalidGoalsAtSaveAndLeavesTheRowAlone)
{
    struct Case {
        const char *name;
        const char *language;
        const char *field;
        const char *value;
        const char *message;
    };
    // All cases share one screen. Each case sets only its own field and empties it at the end, so
    // the next case's save fails for its own reason alone. 12/31/2005 is refused because the
    // format is day first, so 31 lands in the month.
    const Case cases[] = {
        {"month 31", "english", "txtEndDate", "12/31/2005", "Please enter a valid campaign end date (dd/mm/yyyy)"},
        {"year before 1800", "english", "txtEndDate", "01/01/1700", "Please enter a valid campaign end date (dd/mm/yyyy)"},
        {"letters as customers", "english", "txtCustomersServed", "abc", "Please enter a valid number."},
        {"half a customer", "english", "txtCustomersServed", "12.5", "Please enter a valid number."},
        {"letters as amount", "english", "txtAvgOrder", "12x", "Please enter a valid amount."},
        {"amount with an exponent", "english", "txtAvgOrder", "1e300", "Please enter a valid amount."},
        {"amount with three decimals", "english", "txtAvgOrder", "20.125", "Please enter a valid amount."},
        {"negative amount", "english", "txtAvgOrder", "-5", "Please enter a valid amount."},
        {"customers beyond a million", "english", "txtCustomersServed", "99999999999999",
         "Please enter a valid number."},
        {"french amount", "french", "txtAvgOrder", "douze", "S'il vous plaît entrer un prix valide."},
        {"french date", "french", "txtEndDate", "32/01/2006",
         "S'il vous plaît entrer une date de fin de campagne valide (jj/mm/aaaa)"},
    };
    const QString before = fx::text(Objectives);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setLanguage(QLatin1String(c.language));
        // The recorded UI calls are cleared so that messages() holds only this case's message.
        ui.clear();
        QLineEdit &field = box(c.field);
        field.setText(QString::fromUtf8(c.value));
        EXPECT_FALSE(screen.cmdSave_Click());
        EXPECT_EQ(messages(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(ui.calls().back().message.icon, basic::MessageIcon::Critical);
        EXPECT_TRUE(shell::isMarkedInvalid(field));
        // A refused save leaves the stored row exactly as it was before the loop.
        EXPECT_EQ(fx::text(Objectives), before);
        // Leaving the field applies the same rule as the save.
        ui.clear();
        shell::markField(field, true);
        // Picks the lost-focus handler matching the field's object name. Any name other than the
        // two amounts falls to the date handler.
        const bool valid = field.objectName() == u"txtAvgOrder"            ? screen.txtAvgOrder_LostFocus()
                           : field.objectName() == u"txtCustomersServed" ? screen.txtCustomersServed_LostFocus()
                                                                          : screen.txtEndDate_LostFocus();
        EXPECT_FALSE(valid);
        EXPECT_EQ(messages(), QStringList{QString::fromUtf8(c.message)});
        // The box is emptied and re-marked so that no invalid value or mark carries over into the
        // next case's save.
        field.setText(QString());
        shell::markField(field, true);
    }
}

TEST_F(CampaignManagement, leavingAFieldOnlyWarns)
{
    QLineEdit &customers = box("txtCustomersServed");
    customers.setText(QStringLiteral("x"));
    // Leaving the box with an invalid value shows exactly one critical message and marks the box.
    // The total keeps its loaded value instead of being recomputed from bad input.
    EXPECT_FALSE(screen.txtCustomersServed_LostFocus());
    EXPECT_TRUE(shell::isMarkedInvalid(customers));
    EXPECT_EQ(box("txtTotalSales").text(), QStringLiteral("$15,000.00"));  // not recomputed
    ASSERT_EQ(ui.calls().size(), 1U);
    EXPECT_EQ(ui.calls()[0].message.icon, basic::MessageIcon::Critical);

    customers.setText(QStringLiteral("1,000"));  // English grouping
    // In English "1,000" parses as 1000, so the total becomes 1000 × 30 = $30,000.00, and the save
    // stores the plain integer.
    EXPECT_TRUE(screen.txtCustomersServed_LostFocus());
    EXPECT_FALSE(shell::isMarkedInvalid(customers));
    EXPECT_EQ(box("txtTotalSales").text(), QStringLiteral("$30,000.00"));
    ASSERT_TRUE(screen.cmdSave_Click());
    EXPECT_EQ(fx::number("SELECT campaignCustomersServed AS n FROM system_information"), 1000);

    box("txtEndDate").setText(QString());  // an emptied date box stores no date
    // An empty end date is accepted by the save and stored as empty text, not refused as an
    // invalid date.
    ASSERT_TRUE(screen.cmdSave_Click());
    EXPECT_EQ(fx::text("SELECT campaignEndDate AS t FROM system_information"), QString());
}

TEST_F(CampaignManagement, keepsACurrentCampaignMissingFromTheList)
{
    // formLoad is called again after changing the row because the fixture's load already read
    // 2005-01. The combo still shows the unlisted id, and the save writes it back unchanged.
    fx::exec("UPDATE system_information SET campaign_id = 'OLD-1'");
    screen.formLoad();
    EXPECT_EQ(campaign().currentText(), QStringLiteral("OLD-1"));
    ASSERT_TRUE(screen.cmdSave_Click());
    EXPECT_EQ(fx::text("SELECT campaign_id AS t FROM system_information"), QStringLiteral("OLD-1"));
}

TEST_F(CampaignManagement, helpOpensTheContents)
{
    child<QPushButton>(screen, "cmdHelp").click();
    ASSERT_EQ(count(ScriptedUiService::Kind::Help), 1);
    // Help records one Help call whose topic is empty.
    EXPECT_EQ(ui.calls().back().help.topic, QString());
}

TEST_F(CampaignManagement, goalsAreStoredCanonicalAndReadInEitherLanguage)
{
    // The language is set before formLoad so the boxes parse French input: "1 000" reads as 1000
    // and "37,50" as 37.5.
    setLanguage(QStringLiteral("french"));
    screen.formLoad();
    box("txtCustomersServed").setText(QStringLiteral("1 000"));
    box("txtAvgOrder").setText(QStringLiteral("37,50"));
    ASSERT_TRUE(screen.cmdSave_Click());
    // Whatever language was used for typing, the row stores plain digits with a point: 1000 and
    // 37.5.
    EXPECT_EQ(fx::text(Objectives), QStringLiteral("2005-01|31/12/2005|1000|37.5"));

    setLanguage(QStringLiteral("english"));
    screen.formLoad();
    // Reloaded in English, the same goal shows as 37.50 and the total as 1000 × 37.5 = $37,500.00.
    EXPECT_EQ(box("txtAvgOrder").text(), QStringLiteral("37.50"));
    EXPECT_EQ(box("txtTotalSales").text(), QStringLiteral("$37,500.00"));

    // A row an older version stored as typed in French.
    fx::exec("UPDATE system_information SET campaignAvgOrder = '37,50', campaignCustomersServed = '1 000'");
    // A row holding the French-typed shapes still loads as the numbers 37.50 and 1000. A save with
    // nothing typed then rewrites it in canonical form without any message.
    screen.formLoad();
    EXPECT_EQ(box("txtAvgOrder").text(), QStringLiteral("37.50"));
    EXPECT_EQ(box("txtCustomersServed").text(), QStringLiteral("1000"));
    EXPECT_EQ(box("txtTotalSales").text(), QStringLiteral("$37,500.00"));
    ui.clear();
    ASSERT_TRUE(screen.cmdSave_Click());
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(fx::text(Objectives), QStringLiteral("2005-01|31/12/2005|1000|37.5"));

    // The French shape is written back before the dashboard loads, so the dashboard's own reading
    // of that shape is what gets checked.
    fx::exec("UPDATE system_information SET campaignAvgOrder = '37,50'");
    shell::Dashboard dashboard;
    host.attach(dashboard, dashboard, ui::ScreenHost::Ownership::Keep);
    host.load(dashboard);
    EXPECT_EQ(child<QLabel>(dashboard, "lblGoalAvgOrder").text(), QStringLiteral("$37.50"));
    EXPECT_EQ(child<QLabel>(dashboard, "lblGoalSales").text(), QStringLiteral("$37,500.00"));
}

TEST_F(CampaignManagement, closingAfterASaveShowsTheNewGoalsOnTheDashboard)
{
    shell::Dashboard dashboard;
    host.attach(dashboard, dashboard, ui::ScreenHost::Ownership::Keep);
    host.load(dashboard);
    // The dashboard is loaded before the save so that its later labels show whether closing the
    // screen refreshed it.
    EXPECT_EQ(child<QLabel>(dashboard, "lblGoalSales").text(), QStringLiteral("$15,000.00"));

    campaign().setCurrentText(QStringLiteral("2005-02"));
    box("txtAvgOrder").setText(QStringLiteral("40"));
    ASSERT_TRUE(screen.cmdSave_Click());
    child<QPushButton>(screen, "cmdCancel").click();
    EXPECT_EQ(child<QLabel>(dashboard, "lblCampaignNumber").text(), QStringLiteral("2005-02"));
    EXPECT_EQ(child<QLabel>(dashboard, "lblGoalAvgOrder").text(), QStringLiteral("$40.00"));
    // After Save and Cancel the dashboard shows the new goals: 500 × 40 = $20,000.00.
    EXPECT_EQ(child<QLabel>(dashboard, "lblGoalSales").text(), QStringLiteral("$20,000.00"));

    // Closing without a save changes nothing on the dashboard.
    host.load(screen);
    // The row is changed behind the screen without a save, so the dashboard keeping $20,000.00
    // after Cancel shows that only a save refreshes it.
    fx::exec("UPDATE system_information SET campaignAvgOrder = '50'");
    child<QPushButton>(screen, "cmdCancel").click();
    EXPECT_EQ(child<QLabel>(dashboard, "lblGoalSales").text(), QStringLiteral("$20,000.00"));
}

TEST_F(CampaignManagement, buttonsWorkWhileAFieldIsInvalid)
{
    struct Case {
        const char *button;
        bool closes;
        // Only Save reports the invalid average. Leaving the box by clicking Cancel or Help shows
        // no message.
        int messages;  // only Save tells what is wrong
        int helps;
    };
    const Case cases[] = {
        {"cmdCancel", true, 0, 0},
        {"cmdHelp", false, 0, 1},
        {"cmdSave", false, 1, 0},
    };
    const QString before = fx::text(Objectives);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.button);
        // The window is shown and activated because focus moves and mouse clicks need an active
        // window. The wait is bounded by the test safety limit.
        host.load(screen);
        host.show(screen);
        screen.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&screen, testsupport::SafetyLimitMs));
        QLineEdit &average = box("txtAvgOrder");
        average.setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(average.hasFocus());
        average.setText(QStringLiteral("12x"));
        ui.clear();

        // A real mouse click moves focus out of the invalid box before the button acts, which
        // exercises the focus-leave path.
        QTest::mouseClick(&child<QPushButton>(screen, c.button), Qt::LeftButton);
        EXPECT_EQ(screen.isVisible(), !c.closes);
        EXPECT_EQ(messages().size(), c.messages);
        EXPECT_EQ(count(ScriptedUiService::Kind::Help), c.helps);
        EXPECT_EQ(fx::text(Objectives), before);
        // A screen left open is closed so that the next case's load starts from the same state.
        if (screen.isVisible())
            screen.cmdCancel_Click();
    }
}

TEST_F(CampaignManagement, enterOnAFocusedButtonPressesItAndEnterInABoxPressesNone)
{
    struct Case {
        const char *button;
        Qt::Key key;
        bool closes;
        int helps;
    };
    const Case cases[] = {
        {"cmdHelp", Qt::Key_Return, false, 1},
        {"cmdHelp", Qt::Key_Enter, false, 1},
        {"cmdCancel", Qt::Key_Return, true, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.button) + (c.key == Qt::Key_Enter ? " keypad Enter" : " Return"));
        host.load(screen);
        host.show(screen);
        screen.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&screen, testsupport::SafetyLimitMs));
        ui.clear();
        QLineEdit &average = box("txtAvgOrder");
        average.setFocus(Qt::TabFocusReason);
        // Return inside a box triggers no button: no UI call is recorded and the window stays
        // open.
        QTest::keyClick(&average, Qt::Key_Return);
        EXPECT_TRUE(ui.calls().empty());
        EXPECT_TRUE(screen.isVisible());

        auto &target = child<QPushButton>(screen, c.button);
        target.setFocus(Qt::TabFocusReason);
        // Keypad Enter is sent with the keypad modifier so that it arrives as the keypad key
        // rather than as Return.
        QTest::keyClick(&target, c.key, c.key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        EXPECT_EQ(screen.isVisible(), !c.closes);
        EXPECT_EQ(count(ScriptedUiService::Kind::Help), c.helps);
        if (screen.isVisible())
            screen.cmdCancel_Click();
    }
}

TEST_F(CampaignManagement, totalSalesFollowsEitherDecimalMarkInFrenchAndEverySave)
{
    setLanguage(QStringLiteral("french"));
    // The screen is loaded again after switching to French so that its boxes show the stored
    // values in French form.
    host.load(screen);  // the values shown in the working language
    struct Case { const char *average; const char *total; };
    // With 4 customers, "12.50" and "12,50" both read as 12.5 and give 4 × 12.5 = 50,00. "7" gives
    // 28,00.
    const Case cases[] = {{"12.50", "$50,00"}, {"12,50", "$50,00"}, {"7", "$28,00"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.average);
        box("txtCustomersServed").setText(QStringLiteral("4"));
        box("txtAvgOrder").setText(QLatin1String(c.average));
        EXPECT_TRUE(screen.txtAvgOrder_LostFocus());
        EXPECT_EQ(box("txtTotalSales").text(), QLatin1String(c.total));
    }
    // Tab from the box onto Save, as the user leaves the last box.
    host.show(screen);
    // Moving focus from the box to Save by a real focus change must recompute the total without
    // calling the handler: 4 × 12.50 = $50,00.
    screen.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&screen, testsupport::SafetyLimitMs));
    box("txtAvgOrder").setFocus(Qt::TabFocusReason);
    box("txtAvgOrder").setText(QStringLiteral("12.50"));
    child<QPushButton>(screen, "cmdSave").setFocus(Qt::TabFocusReason);
    EXPECT_EQ(box("txtTotalSales").text(), QStringLiteral("$50,00"));

    // Saved straight from the box, without leaving it: the total follows the stored goals.
    box("txtAvgOrder").setText(QStringLiteral("10"));
    // Saving without leaving the box still updates the total from the saved goals: 4 × 10 =
    // $40,00.
    ASSERT_TRUE(screen.cmdSave_Click());
    EXPECT_EQ(box("txtTotalSales").text(), QStringLiteral("$40,00"));
    EXPECT_TRUE(messages().isEmpty());
}

// A goal stored in any shape reads as every stored number does: the campaign management screen
// and the dashboard show what the same goal stored in the program's form shows, in English and
// in French ("1,234" is 1.234 here too, never a grouped thousand).
TEST_F(CampaignManagement, aGoalInAnyStoredShapeReadsAsEveryStoredNumber)
{
    // Writes the goal pair, reloads the screen and builds the dashboard goal figures from the same
    // values with a fixed date. It returns the six shown strings so that a stored shape and its
    // canonical number can be compared in one expectation.
    const auto shown = [this](const QString &avgOrder, const QString &customers, basic::Language language) {
        fx::exec("UPDATE system_information SET campaignAvgOrder = ?, campaignCustomersServed = ?",
                 {avgOrder, customers});
        screen.formLoad();
        shell::DashboardFigures figures;
        shell::setGoalFigures(figures, {QStringLiteral("2005-01"), QStringLiteral("31/12/2005"), customers, avgOrder},
                              QDate(2005, 4, 5), language);
        return QStringList{box("txtAvgOrder").text(), box("txtCustomersServed").text(), box("txtTotalSales").text(),
                           figures.goalAvgOrder, figures.goalCustomers, figures.goalSales};
    };
    for (const basic::Language language : {basic::Language::English, basic::Language::French}) {
        setLanguage(language == basic::Language::English ? QStringLiteral("english") : QStringLiteral("french"));
        for (const StoredShape &shape : StoredShapes) {
            // Shapes without a number are shown as stored, so they have no canonical counterpart
            // to compare with.
            if (!shape.number)
                continue;  // no number: shown as stored
            SCOPED_TRACE(std::string(shape.stored) + (language == basic::Language::French ? " (French)" : ""));
            const QString stored = QString::fromUtf8(shape.stored);
            const QString number = QString::fromLatin1(shape.number);
            // Each shape is tried once as the average (with 10 customers) and once as the customer
            // count (with a 30 average).
            EXPECT_EQ(shown(stored, QStringLiteral("10"), language), shown(number, QStringLiteral("10"), language));
            EXPECT_EQ(shown(QStringLiteral("30"), stored, language), shown(QStringLiteral("30"), number, language));
        }
    }
}

// The averages round as the dashboard shows every figure, halves to even, from the exact total:
// a goal average stored with three decimals shows as stored on the campaign screen, passes its
// check and is stored again unchanged by a Save with nothing typed; the dashboard shows it and the
// actual average to the even cent and the sales as the sum of the orders, in English and in French,
// a campaign of credits the same with a minus. Eight customers to serve, eight orders: seven of
// 20.00 and one of `lastOrder`.
TEST_F(CampaignManagement, theAveragesRoundHalfToEvenAndAGoalLeftAsShownIsStoredAsItWas)
{
    struct Case {
        const char *name;
        const char *language;
        const char *goal;  // the stored average order goal
        const char *lastOrder;
        bool credits;
        const char *shownGoal;  // the campaign screen's box
        const char *goalSales;  // the campaign screen and the dashboard
        const char *goalAverage;
        const char *average;
        const char *sales;
    };
    const Case cases[] = {
        {"161.00 over 8", "english", "20.125", "21.00", false, "20.125", "$161.00", "$20.12", "$20.12", "$161.00"},
        {"160.04 over 8", "english", "20.005", "20.04", false, "20.005", "$160.04", "$20.00", "$20.00", "$160.04"},
        {"161.00 over 8, French", "french", "20.125", "21.00", false, "20,125", "$161,00", "$20,12", "$20,12",
         "$161,00"},
        {"160.04 over 8, French", "french", "20.005", "20.04", false, "20,005", "$160,04", "$20,00", "$20,00",
         "$160,04"},
        {"credits of 161.00 over 8", "english", "20.125", "21.00", true, "20.125", "$161.00", "$20.12", "-$20.12",
         "-$161.00"},
        {"credits of 160.04 over 8, French", "french", "20.005", "20.04", true, "20,005", "$160,04", "$20,00",
         "-$20,00", "-$160,04"},
    };
    // The product is added once. Each case then rebuilds only the orders and their lines for
    // campaign 2005-01.
    fx::addProduct({.key = 930, .number = 930, .campaign = QStringLiteral("2005-01")});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setLanguage(QLatin1String(c.language));
        // Lines are deleted before orders, and order 0 is kept, so each case starts from its own
        // eight orders.
        fx::exec("DELETE FROM order_item");
        fx::exec("DELETE FROM orders WHERE order_no <> 0");
        for (qint64 order = 1; order <= 8; ++order) {
            fx::addOrder({.number = order, .customer = 1, .campaign = QStringLiteral("2005-01")});
            // Seven lines of 20.00 plus one of lastOrder: 140 + 21.00 = 161.00, or 140 + 20.04 =
            // 160.04. With credits set the actual figures turn negative.
            fx::addLine({.order = order, .product = 930, .quantity = 1,
                         .price = order == 8 ? QLatin1String(c.lastOrder) : QStringLiteral("20.00"),
                         .credit = c.credits ? QStringLiteral("y") : QStringLiteral("n")});
        }
        fx::exec("UPDATE system_information SET campaignCustomersServed = '8', campaignAvgOrder = ?",
                 {QLatin1String(c.goal)});
        // The row is captured before loading so the later comparison shows that a save with
        // nothing typed stores the goal unchanged, third decimal included.
        const QString stored = fx::text(Objectives);
        ui.clear();
        screen.formLoad();
        EXPECT_EQ(box("txtAvgOrder").text(), QLatin1String(c.shownGoal));
        // Goal sales is exact, not rounded first: 8 × 20.125 = 161.00 and 8 × 20.005 = 160.04.
        EXPECT_EQ(box("txtTotalSales").text(), QLatin1String(c.goalSales));
        // The unchanged three-decimal goal passes the lost-focus check, unlike the same shape when
        // typed.
        EXPECT_TRUE(screen.txtAvgOrder_LostFocus());
        ASSERT_TRUE(screen.cmdSave_Click());
        EXPECT_EQ(fx::text(Objectives), stored);
        EXPECT_EQ(box("txtTotalSales").text(), QLatin1String(c.goalSales));
        EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();

        shell::Dashboard dashboard;
        host.attach(dashboard, dashboard, ui::ScreenHost::Ownership::Keep);
        host.load(dashboard);
        // The averages round half to even: 161.00 / 8 = 20.125 shows as 20.12, and 160.04 / 8 =
        // 20.005 shows as 20.00.
        EXPECT_EQ(child<QLabel>(dashboard, "lblGoalAvgOrder").text(), QLatin1String(c.goalAverage));
        EXPECT_EQ(child<QLabel>(dashboard, "lblGoalSales").text(), QLatin1String(c.goalSales));
        EXPECT_EQ(child<QLabel>(dashboard, "lblActualCustomers").text(), QStringLiteral("8"));
        EXPECT_EQ(child<QLabel>(dashboard, "lblActualAvgOrder").text(), QLatin1String(c.average));
        EXPECT_EQ(child<QLabel>(dashboard, "lblActualSales").text(), QLatin1String(c.sales));
        EXPECT_EQ(count(ScriptedUiService::Kind::ErrorBox), 0);
        // Each case's dashboard is unloaded before it goes out of scope, so the next case attaches
        // a fresh one.
        host.unload(dashboard);
    }
    // A typed average keeps the rule of amounts: three decimals typed are refused, nothing stored.
    setLanguage(QStringLiteral("english"));
    screen.formLoad();
    const QString stored = fx::text(Objectives);
    ui.clear();
    // Typed with three decimals, the same rule refuses the amount and the stored row stays as
    // captured.
    box("txtAvgOrder").setText(QStringLiteral("20.135"));
    EXPECT_FALSE(screen.cmdSave_Click());
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Please enter a valid amount.")});
    EXPECT_EQ(fx::text(Objectives), stored);
}
