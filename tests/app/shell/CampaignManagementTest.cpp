#include "app/shell/AdminCampaignManagementDetail.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "AdminScreenTest.h"
#include "app/shell/Dashboard.h"
#include "app/shell/FieldMark.h"
#include "platform/ui/ScreenHost.h"

using basic::ScriptedUiService;
using shell::AdminCampaignManagementDetail;
namespace fx = OrderFixture;

namespace {

constexpr char Objectives[] =
    "SELECT campaign_id || '|' || campaignEndDate || '|' || campaignCustomersServed || '|' || campaignAvgOrder AS t "
    "FROM system_information";

class CampaignManagement : public AdminScreenTest {
protected:
    void SetUp() override
    {
        AdminScreenTest::SetUp();
        fx::exec("UPDATE system_information SET campaign_id = '2005-01', campaignEndDate = '31/12/2005', "
                 "campaignCustomersServed = 500, campaignAvgOrder = '30'");
        host.attach(screen, screen, ui::ScreenHost::Ownership::Keep);
        host.load(screen);
    }

    QLineEdit &box(const char *name) { return child<QLineEdit>(screen, name); }
    QComboBox &campaign() { return child<QComboBox>(screen, "cboCampaign"); }

    ui::ScreenHost host;
    AdminCampaignManagementDetail screen;
};

} // namespace

TEST_F(CampaignManagement, showsTheStoredGoalsAndSavesNewOnesForTheDashboard)
{
    EXPECT_EQ(campaign().currentText(), QStringLiteral("2005-01"));
    EXPECT_EQ(box("txtEndDate").text(), QStringLiteral("31/12/2005"));
    EXPECT_EQ(box("txtCustomersServed").text(), QStringLiteral("500"));
    EXPECT_EQ(box("txtTotalSales").text(), QStringLiteral("$15,000.00"));

    campaign().setCurrentText(QStringLiteral("2005-02"));
    box("txtEndDate").setText(QStringLiteral("15/06/2006"));
    box("txtCustomersServed").setText(QStringLiteral("1"));
    box("txtAvgOrder").setText(QStringLiteral("20.125"));
    ASSERT_TRUE(screen.txtAvgOrder_LostFocus());
    EXPECT_EQ(box("txtTotalSales").text(), QStringLiteral("$20.12"));  // half to even on the product
    child<QPushButton>(screen, "cmdSave").click();

    EXPECT_EQ(fx::text(Objectives), QStringLiteral("2005-02|15/06/2006|1|20.125"));
    EXPECT_EQ(gPreference().Campaign_ID, QStringLiteral("2005-02"));
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(count(ScriptedUiService::Kind::ErrorBox), 0);

    shell::Dashboard dashboard;
    host.attach(dashboard, dashboard, ui::ScreenHost::Ownership::Keep);
    host.load(dashboard);
    EXPECT_EQ(child<QLabel>(dashboard, "lblCampaignNumber").text(), QStringLiteral("2005-02"));
    EXPECT_EQ(child<QLabel>(dashboard, "lblGoalCustomers").text(), QStringLiteral("1"));
    EXPECT_EQ(child<QLabel>(dashboard, "lblGoalAvgOrder").text(), QStringLiteral("20.125"));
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
    const Case cases[] = {
        {"month 31", "english", "txtEndDate", "12/31/2005", "Please enter a valid campaign end date (dd/mm/yyyy)"},
        {"year before 1800", "english", "txtEndDate", "01/01/1700", "Please enter a valid campaign end date (dd/mm/yyyy)"},
        {"letters as customers", "english", "txtCustomersServed", "abc", "Please enter a valid number."},
        {"half a customer", "english", "txtCustomersServed", "12.5", "Please enter a valid number."},
        {"letters as amount", "english", "txtAvgOrder", "12x", "Please enter a valid amount."},
        {"french amount", "french", "txtAvgOrder", "douze", "S'il vous plaît entrer un prix valide."},
        {"french date", "french", "txtEndDate", "32/01/2006",
         "S'il vous plaît entrer une date de fin de campagne valide (jj/mm/aaaa)"},
    };
    const QString before = fx::text(Objectives);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setLanguage(QLatin1String(c.language));
        ui.clear();
        QLineEdit &field = box(c.field);
        field.setText(QString::fromUtf8(c.value));
        EXPECT_FALSE(screen.cmdSave_Click());
        EXPECT_EQ(messages(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_TRUE(shell::isMarkedInvalid(field));
        EXPECT_EQ(fx::text(Objectives), before);
        field.setText(QString());
        shell::markField(field, true);
    }
}

TEST_F(CampaignManagement, leavingAFieldOnlyWarns)
{
    QLineEdit &customers = box("txtCustomersServed");
    customers.setText(QStringLiteral("x"));
    EXPECT_FALSE(screen.txtCustomersServed_LostFocus());
    EXPECT_TRUE(shell::isMarkedInvalid(customers));
    EXPECT_EQ(box("txtTotalSales").text(), QStringLiteral("$15,000.00"));  // not recomputed
    ASSERT_EQ(ui.calls().size(), 1U);
    EXPECT_EQ(ui.calls()[0].message.icon, basic::MessageIcon::Critical);

    customers.setText(QStringLiteral("1,000"));  // English grouping
    EXPECT_TRUE(screen.txtCustomersServed_LostFocus());
    EXPECT_FALSE(shell::isMarkedInvalid(customers));
    EXPECT_EQ(box("txtTotalSales").text(), QStringLiteral("$30,000.00"));
    ASSERT_TRUE(screen.cmdSave_Click());
    EXPECT_EQ(fx::number("SELECT campaignCustomersServed AS n FROM system_information"), 1000);

    box("txtEndDate").setText(QString());  // an emptied date box stores no date
    ASSERT_TRUE(screen.cmdSave_Click());
    EXPECT_EQ(fx::text("SELECT campaignEndDate AS t FROM system_information"), QString());
}

TEST_F(CampaignManagement, keepsACurrentCampaignMissingFromTheList)
{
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
    EXPECT_EQ(ui.calls().back().help.topic, QString());
}
