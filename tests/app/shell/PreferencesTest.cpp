/*
 * Drives the admin preferences screen through the shared AdminScreenTest fixture. SetUp seeds
 * known settings in system_information, open() builds a fresh screen and shows it through the
 * ScreenHost singleton, and the tests type into named child widgets. They then press Save or
 * Cancel and compare every stored column, read back as one pipe-joined text. The scripted UI
 * service answers the save question from a queue and records messages, confirmations, error boxes
 * and help calls, which the tests count. The cases cover round trips in both languages, the
 * language switch reaching the dashboard and other open screens, refused numbers, failed writes
 * and closing with or without changes.
 */
#include "app/shell/AdminUserPreferenceDetail.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QWindow>

#include <memory>

#include "AdminScreenTest.h"
#include "app/shell/FieldMark.h"
#include "app/shell/StringTable.h"
#include "app/shell/AdminMaintenanceDetail.h"
#include "app/shell/AdminScreens.h"
#include "app/shell/Dashboard.h"
#include "app/shell/DashboardLinks.h"
#include "app/shell/StandardDialogLanguage.h"
#include "platform/ui/ProgramWindow.h"
#include "platform/ui/ScreenHost.h"
#include "tests/support/SafetyLimit.h"

#include <QFile>
#include <QTabBar>
#include <QTest>

using basic::ScriptedUiService;
using shell::AdminUserPreferenceDetail;
namespace fx {
using namespace OrderFixture;
}

namespace {

// Every column the preferences screen writes, as one text, to see that nothing else changed.
constexpr char SettingsRow[] =
    "SELECT campaign_id || '|' || location_id || '|' || processing_charge || '|' || tax1_name || '|' || language "
    "|| '|' || tax2_name || '|' || rep_name || '|' || rep_phone_number || '|' || message || '|' || tax1_amount "
    "|| '|' || tax2_amount || '|' || tax2_compound || '|' || tax1_Enabled || '|' || tax2_Enabled || '|' || "
    "rep_street || '|' || rep_city || '|' || rep_prov_state || '|' || rep_postal_zip || '|' || gst_number || "
    "'|' || pst_number || '|' || rep_name_flag || '|' || rep_phone_flag || '|' || rep_email || '|' || "
    "rep_country AS t FROM system_information";

// The column name is pasted into the SQL text, so callers pass literal column names.
QString column(const char *name)
{
    return fx::text(QStringLiteral("SELECT %1 AS t FROM system_information").arg(QLatin1String(name)).toStdString());
}

class Preferences : public AdminScreenTest {
protected:
    void SetUp() override
    {
        AdminScreenTest::SetUp();
        // Known stored values let the tests predict what the screen shows: 7.5 appears as "7.5" or
        // "7,5", and 2.5 as "2.50" or "2,50", depending on the language.
        fx::exec("UPDATE system_information SET tax1_amount = '7.5', tax2_amount = '8', processing_charge = '2.5', "
                 "rep_name = 'Ann Roy', campaign_id = '2006-03', rep_prov_state = 9, location_id = 9");
    }

    /// A new preferences screen, loaded and shown as the dashboard shows it.
    AdminUserPreferenceDetail &open()
    {
        // Replacing the pointer destroys any earlier screen, so each call loads the stored row
        // afresh. A reference returned before is invalid after the next open().
        m_screen = std::make_unique<AdminUserPreferenceDetail>();
        host().attach(*m_screen, *m_screen, ui::ScreenHost::Ownership::Keep);
        host().show(*m_screen);
        return *m_screen;
    }

    static ui::ScreenHost &host() { return ui::ScreenHost::instance(); }
    // These helpers look widgets up on m_screen, so after a reopen they find the new screen's
    // boxes.
    QLineEdit &box(const char *name) { return child<QLineEdit>(*m_screen, name); }
    QCheckBox &check(const char *name) { return child<QCheckBox>(*m_screen, name); }
    QComboBox &list(const char *name) { return child<QComboBox>(*m_screen, name); }

    // Holds the screen under test, keeping it alive until the next open() or the end of the
    // fixture.
    std::unique_ptr<AdminUserPreferenceDetail> m_screen;
};

} // namespace

TEST_F(Preferences, roundTripInEnglishAndFrench)
{
    struct Case {
        const char *language;
        const char *shownTax1;   // the stored 7.5 in the language's decimal symbol
        const char *typedRate;   // three decimals
        const char *typedCharge;
        const char *shownCharge;
    };
    // Only the shown text changes with the language; the expected row holds point decimals
    // ("3.25", "9.975") for both.
    const Case cases[] = {
        {"english", "7.5", "9.975", "3.25", "3.25"},
        {"french", "7,5", "9,975", "3,25", "3,25"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.language);
        setLanguage(QLatin1String(c.language));
        fx::exec("UPDATE system_information SET tax1_amount = '7.5', processing_charge = '2.5'");
        AdminUserPreferenceDetail &screen = open();
        EXPECT_EQ(box("txtTax1Rate").text(), QLatin1String(c.shownTax1));
        // The charge is shown with two decimals. The comma form is chosen when the tax text's
        // second character is a comma, so "7,5" pairs with "2,50".
        EXPECT_EQ(box("txtProcessingCharge").text(), QString::fromLatin1(c.shownTax1[1] == ',' ? "2,50" : "2.50"));
        EXPECT_TRUE(child<QRadioButton>(screen, std::string(c.language) == "english" ? "optLanguageE" : "optLanguageF")
                        .isChecked());
        EXPECT_TRUE(child<QWidget>(screen, "fraLanguage").isVisibleTo(&screen));
        EXPECT_FALSE(child<QWidget>(screen, "fraPreferences").isVisibleTo(&screen));

        box("txtName").setText(QStringLiteral("Zoé L'Heureux"));
        box("txtStreet").setText(QStringLiteral("12, rue de l'Église"));
        box("txtCity").setText(QStringLiteral("Québec"));
        // Index 10 comes back as 10 in both location_id and rep_prov_state of the expected row,
        // replacing the 9 seeded in SetUp.
        list("cboProvinceState").setCurrentIndex(10);
        box("txtPostalCode").setText(QStringLiteral("g1r4p5"));
        // setText does not run the lost-focus handler, so it is called directly; it turns "g1r4p5"
        // into "G1R 4P5", the form the row must hold.
        screen.txtPostalCode_LostFocus();
        // Country index 1 is stored as 1 in rep_country, the last column of the row.
        list("cboCountry").setCurrentIndex(1);
        box("txtPhone").setText(QStringLiteral("418-555-0199"));
        box("txtEmail").setText(QStringLiteral("zoe@example.ca"));
        box("txtTax1Name").setText(QStringLiteral("TPS"));
        box("txtTax2Name").setText(QStringLiteral("TVQ"));
        box("txtTax2Rate").setText(QLatin1String(c.typedRate));
        check("chkTax1Enabled").setChecked(true);
        check("chkTax2Enabled").setChecked(false);
        check("chkCompound").setChecked(true);
        box("txtProcessingCharge").setText(QLatin1String(c.typedCharge));
        box("txtMessage").setText(QStringLiteral("Merci d'avoir \"commandé\""));
        box("txtGST_Number").setText(QStringLiteral("123456789RT"));
        box("txtPST_Number").setText(QStringLiteral("1234567890TQ"));
        // The name and phone flags are stored as lower-case y and n, while the compound and
        // enabled tax flags are upper-case Y and N.
        check("chkName").setChecked(true);
        check("chkPhone").setChecked(false);
        child<QPushButton>(screen, "cmdSave").click();

        EXPECT_FALSE(screen.isVisible());
        EXPECT_EQ(count(ScriptedUiService::Kind::ErrorBox), 0);
        // Every typed text must arrive with its quotes and accents intact, and campaign_id, which
        // the screen does not edit, keeps its seeded value. %1 is the language name, stored as
        // shown.
        EXPECT_EQ(fx::text(SettingsRow),
                  QStringLiteral("2006-03|10|3.25|TPS|%1|TVQ|Zoé L'Heureux|418-555-0199|Merci d'avoir \"commandé\"|"
                                 "7.5|9.975|Y|Y|N|12, rue de l'Église|Québec|10|G1R 4P5|123456789RT|1234567890TQ|y|n|"
                                 "zoe@example.ca|1")
                      .arg(QLatin1String(c.language)));
        // Save also updates the in-memory preference, not only the row.
        EXPECT_EQ(gPreference().SalesDealerName, QStringLiteral("Zoé L'Heureux"));

        // Reopening reads the row back, so the three-decimal rate and the charge must round-trip
        // in the language's own decimal symbol.
        AdminUserPreferenceDetail &again = open();
        EXPECT_EQ(box("txtTax2Rate").text(), QLatin1String(c.typedRate));
        EXPECT_EQ(box("txtProcessingCharge").text(), QLatin1String(c.shownCharge));
        EXPECT_EQ(box("txtStreet").text(), QStringLiteral("12, rue de l'Église"));
        EXPECT_EQ(list("cboProvinceState").currentIndex(), 10);
        EXPECT_EQ(list("cboCountry").currentIndex(), 1);
        EXPECT_TRUE(check("chkCompound").isChecked());
        EXPECT_TRUE(check("chkTax1Enabled").isChecked());
        EXPECT_FALSE(check("chkTax2Enabled").isChecked());
        EXPECT_TRUE(check("chkName").isChecked());
        // Nothing was edited after reopening, so no save question is queued before closing.
        again.cmdCancel_Click();
    }
}

TEST_F(Preferences, switchingTheLanguageTranslatesTheDashboard)
{
    shell::Dashboard dashboard;
    host().attach(dashboard, dashboard, ui::ScreenHost::Ownership::Keep);
    host().show(dashboard);
    QLabel &link = child<QLabel>(dashboard, "linkCustomerNew");
    // Text 22 of the program string table is the link's caption before the switch; text 522 is
    // expected after it, then 22 again on the way back.
    ASSERT_EQ(link.text(), shell::StringTable::program().text(22).value_or(QString()));
    // A modeless screen left open stays above the dashboard and follows the switch too.
    shell::AdminMaintenanceDetail maintenance;
    host().attach(maintenance, maintenance, ui::ScreenHost::Ownership::Keep);
    host().show(maintenance);
    // The program window must hold the maintenance screen and list it last before the switch is
    // made.
    EXPECT_TRUE(ui::ProgramWindow::instance().holds(maintenance));
    EXPECT_EQ(ui::ProgramWindow::instance().screens().constLast(), &maintenance);
    EXPECT_EQ(maintenance.windowTitle(), QStringLiteral("Dorvanta 2006"));

    AdminUserPreferenceDetail &screen = open();
    // The French option reformats the open fields at once, while gPreference keeps english until
    // Save commits.
    child<QRadioButton>(screen, "optLanguageF").click();
    EXPECT_EQ(box("txtTax1Rate").text(), QStringLiteral("7,5"));  // the fields follow the chosen language
    EXPECT_EQ(gPreference().Language, QStringLiteral("english"));  // nothing changes before the save
    ASSERT_TRUE(screen.cmdSave_Click());

    // The stored rate stays in point form whatever language is chosen.
    EXPECT_EQ(column("language"), QStringLiteral("french"));
    EXPECT_EQ(column("tax1_amount"), QStringLiteral("7.5"));
    EXPECT_EQ(gPreference().Language, QStringLiteral("french"));
    EXPECT_EQ(link.text(), shell::StringTable::program().text(522).value_or(QStringLiteral("?")));
    EXPECT_EQ(dashboard.windowTitle(), QStringLiteral("Dorvanta"));
    // Open screens retitle themselves in the new language, and standardDialogsInFrench reports
    // whether Qt's own dialog texts followed.
    EXPECT_EQ(maintenance.windowTitle(), QStringLiteral("Gestion de base de données"));
    EXPECT_TRUE(shell::standardDialogsInFrench());

    // And back: the dashboard's caption and Qt's own texts return to English.
    AdminUserPreferenceDetail &back = open();
    child<QRadioButton>(back, "optLanguageE").click();
    ASSERT_TRUE(back.cmdSave_Click());
    EXPECT_EQ(dashboard.windowTitle(), QStringLiteral("Dorvanta 2006"));
    EXPECT_EQ(maintenance.windowTitle(), QStringLiteral("Dorvanta 2006"));
    EXPECT_EQ(link.text(), shell::StringTable::program().text(22).value_or(QStringLiteral("?")));
    EXPECT_FALSE(shell::standardDialogsInFrench());
    // Both screens live on the stack, so they are unloaded from the host before they go out of
    // scope.
    host().unload(maintenance);
    host().unload(dashboard);
}

TEST_F(Preferences, cancelDiscardsTheEdits)
{
    const QString before = fx::text(SettingsRow);
    AdminUserPreferenceDetail &screen = open();
    // This copy, taken before any edit, shows that Cancel answered No leaves the in-memory
    // preference unchanged.
    const PreferenceObject inMemory = gPreference();
    box("txtName").setText(QStringLiteral("Someone else"));
    child<QRadioButton>(screen, "optLanguageF").click();
    ui.queueQuestionAnswer(basic::QuestionAnswer::No);  // the save question: drop the edits
    child<QPushButton>(screen, "cmdCancel").click();

    EXPECT_FALSE(screen.isVisible());
    // Exactly one confirmation is asked: edits are pending, so Cancel asks once and No closes
    // without writing.
    EXPECT_EQ(count(ScriptedUiService::Kind::Confirm), 1);
    EXPECT_EQ(fx::text(SettingsRow), before);
    EXPECT_EQ(gPreference().SalesDealerName, inMemory.SalesDealerName);
    EXPECT_EQ(gPreference().Language, QStringLiteral("english"));
}

TEST_F(Preferences, refusedOrFailedSaveKeepsTheWindowOpenAndTheRow)
{
    struct Case { const char *name; const char *field; const char *value; const char *message; };
    const Case cases[] = {
        // A refused box says its own message at Save, as on leaving it: one message every time.
        {"tax 1", "txtTax1Rate", "abc", "Please enter a valid GST/HST rate."},
        {"tax 2", "txtTax2Rate", "7..5", "Please enter a valid PST rate"},
        // The charge's message is the one of every processing charge, on leaving and at Save.
        {"processing charge", "txtProcessingCharge", "$$", "Please enter a valid processing charge."},
        {"charge with an exponent", "txtProcessingCharge", "1e300", "Please enter a valid processing charge."},
        {"charge with three decimals", "txtProcessingCharge", "2.505", "Please enter a valid processing charge."},
        {"negative tax rate", "txtTax1Rate", "-5", "Please enter a valid GST/HST rate."},
        {"rate above 100", "txtTax2Rate", "100.5", "Please enter a valid PST rate"},
        {"rate with four decimals", "txtTax2Rate", "9.9755", "Please enter a valid PST rate"},
    };
    // The row is read once; every refused save and the failed write must leave it identical.
    const QString before = fx::text(SettingsRow);
    AdminUserPreferenceDetail &screen = open();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing per case leaves messages() holding only this case's messages.
        ui.clear();
        QLineEdit &field = box(c.field);
        // Putting the shown value back after each case lets the next case start from a screen
        // whose other fields are valid.
        const QString kept = field.text();
        field.setText(QLatin1String(c.value));
        EXPECT_FALSE(screen.cmdSave_Click());
        EXPECT_EQ(messages(), QStringList{QLatin1String(c.message)});
        // The refusal comes as a critical message, and the field carries the invalid mark.
        EXPECT_EQ(ui.calls().back().message.icon, basic::MessageIcon::Critical);
        EXPECT_TRUE(shell::isMarkedInvalid(field));
        EXPECT_TRUE(screen.isVisible());
        EXPECT_EQ(fx::text(SettingsRow), before);
        // Leaving the field applies the same rule, in the same words; so does Save again.
        const bool valid = field.objectName() == u"txtTax1Rate"   ? screen.txtTax1Rate_LostFocus()
                           : field.objectName() == u"txtTax2Rate" ? screen.txtTax2Rate_LostFocus()
                                                                  : screen.txtProcessingCharge_LostFocus();
        EXPECT_FALSE(valid);
        EXPECT_FALSE(screen.cmdSave_Click());
        // Three identical messages, from the first Save, the lost-focus check and the second Save,
        // show one rule with one wording.
        EXPECT_EQ(messages(), QStringList(3, QLatin1String(c.message)));
        field.setText(kept);
    }

    // The data layer refuses the write: its error box, answered Cancel, and the window stays.
    fx::exec("CREATE TRIGGER refuse BEFORE UPDATE ON system_information BEGIN SELECT RAISE(ABORT, 'refused'); END");
    ui.clear();
    box("txtName").setText(QStringLiteral("Not stored"));
    EXPECT_FALSE(screen.cmdSave_Click());
    EXPECT_EQ(count(ScriptedUiService::Kind::ErrorBox), 1);
    EXPECT_TRUE(screen.isVisible());
    // The typed text survives the failed write, so the user can try again.
    EXPECT_EQ(box("txtName").text(), QStringLiteral("Not stored"));
    EXPECT_EQ(fx::text(SettingsRow), before);
    screen.cmdCancel_Click();
}

// The other screen's change is made directly in the table while this screen is open.
TEST_F(Preferences, saveWritesBackTheCampaignStoredNow)
{
    AdminUserPreferenceDetail &screen = open();
    // The objectives screen changes the current campaign while this window is open.
    fx::exec("UPDATE system_information SET campaign_id = '2007-11'");
    ASSERT_TRUE(screen.cmdSave_Click());
    // Save writes the campaign stored at save time, not the one loaded when the screen opened, so
    // the newer value survives.
    EXPECT_EQ(column("campaign_id"), QStringLiteral("2007-11"));
}

TEST_F(Preferences, leavingFieldsChecksAndCorrects)
{
    AdminUserPreferenceDetail &screen = open();
    struct Case { const char *typed; const char *shown; };
    // Letter and digit codes such as "k1a0b1" are upper-cased and split three and three, with a
    // leading space dropped. All-digit codes such as "12345" and "123456" are left as typed.
    const Case postalCodes[] = {
        {"k1a0b1", "K1A 0B1"}, {" k1a0b1", "K1A 0B1"}, {"K1A 0B1", "K1A 0B1"}, {"12345", "12345"}, {"123456", "123456"},
    };
    for (const Case &c : postalCodes) {
        SCOPED_TRACE(c.typed);
        box("txtPostalCode").setText(QLatin1String(c.typed));
        screen.txtPostalCode_LostFocus();
        EXPECT_EQ(box("txtPostalCode").text(), QLatin1String(c.shown));
    }

    // A blank charge is accepted on leaving and written back as 0.00.
    box("txtProcessingCharge").setText(QString());
    EXPECT_TRUE(screen.txtProcessingCharge_LostFocus());
    EXPECT_EQ(box("txtProcessingCharge").text(), QStringLiteral("0.00"));
    box("txtTax1Rate").setText(QStringLiteral("x"));
    // A refused rate returns false and shows exactly one message.
    EXPECT_FALSE(screen.txtTax1Rate_LostFocus());
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Please enter a valid GST/HST rate.")});
    screen.cmdCancel_Click();
}

TEST_F(Preferences, dashboardLinksOpenOneInstanceOfEachModelessScreen)
{
    // Registering the admin screens lets screenOpener resolve link names to openers.
    shell::registerAdminScreens();
    for (const char *link : {"linkPreferences", "linkBackup"}) {
        SCOPED_TRACE(link);
        const shell::ScreenOpener opener = shell::screenOpener(QLatin1String(link));
        ASSERT_TRUE(opener);
        opener();
        // The second call must reuse the screen, so exactly one screen is visible afterwards.
        opener();  // a second click brings the same screen up again
        QList<QWidget *> shown = host().visibleScreens();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(link == std::string("linkPreferences")
                        ? qobject_cast<AdminUserPreferenceDetail *>(shown.front()) != nullptr
                        : qobject_cast<shell::AdminMaintenanceDetail *>(shown.front()) != nullptr);
        // Unloading it lets the next link start with no screen visible.
        host().unload(*shown.front());
    }
    EXPECT_TRUE(shell::screenOpener(QStringLiteral("linkCampaignManagement")));
}

TEST_F(Preferences, closeAsksOnlyWhenWhatSaveWouldStoreDiffersFromTheRow)
{
    const QString before = fx::text(SettingsRow);
    AdminUserPreferenceDetail &screen = open();
    // The text reaches the box through focus and key events, as a user's typing would, rather than
    // through setText.
    const auto type = [](QLineEdit &field, const QString &text) {
        field.setFocus(Qt::TabFocusReason);
        field.selectAll();
        QTest::keyClick(&field, Qt::Key_Backspace);
        QTest::keyClicks(&field, text);
    };
    // Typed back, ticked back, switched back, or the same number written otherwise.
    QLineEdit &street = box("txtStreet");
    const QString shownStreet = street.text();
    type(street, QStringLiteral("9 Elm St"));
    type(street, shownStreet);
    check("chkPhone").click();
    check("chkPhone").click();
    child<QRadioButton>(screen, "optLanguageF").click();
    child<QRadioButton>(screen, "optLanguageE").click();
    // "7.50" and "2.50" are the stored 7.5 and 2.5 written another way; since the question depends
    // on what Save would store, they count as unchanged.
    type(box("txtTax1Rate"), QStringLiteral("7.50"));
    type(box("txtProcessingCharge"), QStringLiteral("2.50"));
    ui.clear();
    QTest::mouseClick(&child<QPushButton>(screen, "cmdCancel"), Qt::LeftButton);
    EXPECT_FALSE(screen.isVisible());
    // No confirmation was asked, and the row is untouched.
    EXPECT_EQ(count(ScriptedUiService::Kind::Confirm), 0);
    EXPECT_EQ(fx::text(SettingsRow), before);

    // Another number still asks.
    AdminUserPreferenceDetail &again = open();
    // 7.25 differs from the stored 7.5, so Cancel now asks once, and No closes without writing.
    type(box("txtTax1Rate"), QStringLiteral("7.25"));
    ui.clear();
    ui.queueQuestionAnswer(basic::QuestionAnswer::No);
    QTest::mouseClick(&child<QPushButton>(again, "cmdCancel"), Qt::LeftButton);
    EXPECT_FALSE(again.isVisible());
    EXPECT_EQ(count(ScriptedUiService::Kind::Confirm), 1);
    EXPECT_EQ(fx::text(SettingsRow), before);
}

TEST_F(Preferences, closeAndHelpWorkWhileARateIsInvalid)
{
    for (const char *button : {"cmdHelp", "cmdCancel"}) {
        SCOPED_TRACE(button);
        AdminUserPreferenceDetail &screen = open();
        // Tab index 1 is selected so the rate box can take focus, which is asserted below.
        child<QTabBar>(screen, "tabConfig").setCurrentIndex(1);
        screen.activateWindow();
        // The window must be active before focus is set; the wait is bounded by the shared safety
        // limit.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&screen, testsupport::SafetyLimitMs));
        screentest::activate();  // its activation puts the focus in the name first
        QLineEdit &rate = box("txtTax1Rate");
        rate.setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(rate.hasFocus());
        rate.setText(QStringLiteral("x"));
        ui.clear();
        // Close asks about the rate typed, which No drops: no check of the rate stands in the way.
        ui.queueQuestionAnswer(basic::QuestionAnswer::No);
        // The real click takes focus from the invalid rate box, yet no message may appear; an
        // invalid rate must not block Help or Cancel.
        QTest::mouseClick(&child<QPushButton>(screen, button), Qt::LeftButton);
        EXPECT_TRUE(messages().isEmpty());
        // Help leaves the screen open and records one help call, while Cancel closes the screen.
        EXPECT_EQ(screen.isVisible(), std::string(button) == "cmdHelp");
        EXPECT_EQ(count(ScriptedUiService::Kind::Help), std::string(button) == "cmdHelp" ? 1 : 0);
        if (screen.isVisible())
            screen.cmdCancel_Click();
    }
}

TEST_F(Preferences, theWindowKeepsOneSizeOnEveryTab)
{
    for (const char *language : {"english", "french"}) {
        SCOPED_TRACE(language);
        setLanguage(QLatin1String(language));
        AdminUserPreferenceDetail &screen = open();
        QTabBar &tabs = child<QTabBar>(screen, "tabConfig");
        const QSize first = screen.size();
        // The tabs are visited out of order and end back on 2, so a size change from any switch is
        // caught.
        for (int tab : {2, 1, 0, 2}) {
            tabs.setCurrentIndex(tab);
            // Flushing posted layout requests makes any pending resize happen before the size is
            // measured.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            EXPECT_EQ(screen.size(), first) << "tab " << tab;
            EXPECT_EQ(screen.sizeHint().width(), first.width()) << "tab " << tab;
        }
        // The greeting's label sits beside its box, on the same line.
        const QWidget &label = child<QWidget>(screen, "lblMessage");
        const QWidget &message = child<QWidget>(screen, "txtMessage");
        // The label ends left of the box, and its band at the box's height overlaps the label, so
        // both sit on one line.
        EXPECT_LT(label.geometry().right(), message.geometry().left());
        EXPECT_TRUE(label.geometry().intersects(QRect(label.x(), message.y(), label.width(), message.height())));
        screen.cmdCancel_Click();
    }
}

TEST_F(Preferences, helpPageDescribesTheTabsAsBuilt)
{
    for (const char *language : {"english", "french"}) {
        SCOPED_TRACE(language);
        setLanguage(QLatin1String(language));
        AdminUserPreferenceDetail &screen = open();
        const bool french = std::string(language) == "french";
        // The help page is read from the program directory's help folder, under en or fr.
        QFile page(QStringLiteral(DORVANTA_PROGRAM_DIR "/help/%1/Setup.html").arg(french ? u"fr" : u"en"));
        ASSERT_TRUE(page.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(page.readAll());
        const QTabBar &tabs = child<QTabBar>(screen, "tabConfig");
        for (int tab = 0; tab < tabs.count(); ++tab)
            EXPECT_TRUE(html.contains(QStringLiteral("<b>%1</b>").arg(tabs.tabText(tab)))) << tabs.tabText(tab).toStdString();
        for (const char *control : {"lblRate1", "chkCompound", "lblProcessingCharge", "Label3", "Label4"}) {
            // The first word of each control's caption, with the accelerator ampersand and colon
            // removed, must appear in the page in any letter case.
            QString caption = screen.findChild<QWidget *>(QLatin1String(control))->property("text").toString();
            caption.remove(u'&').remove(u':');
            const QString word = caption.section(u' ', 0, 0);
            EXPECT_TRUE(html.contains(word, Qt::CaseInsensitive)) << control << " " << word.toStdString();
        }
        EXPECT_FALSE(html.contains(u"Sales dealer"));
        EXPECT_FALSE(html.contains(u"<b>Taxes</b>"));
        screen.cmdCancel_Click();
    }
}

TEST_F(Preferences, theDashboardsExitAsksBeforeItDropsATypedStreet)
{
    shell::Dashboard dashboard;
    host().attach(dashboard, dashboard, ui::ScreenHost::Ownership::Keep);
    host().show(dashboard);
    AdminUserPreferenceDetail &screen = open();
    QLineEdit &street = box("txtStreet");
    street.setFocus();
    QTest::keyClicks(&street, QStringLiteral("9 Elm St"));

    // Cancel on the save question keeps the program open, the screen visible and the typed street.
    ui.queueQuestionAnswer(basic::QuestionAnswer::Cancel);
    EXPECT_FALSE(dashboard.close());  // the program stays, with the typing
    EXPECT_TRUE(screen.isVisible());
    EXPECT_EQ(street.text(), QStringLiteral("9 Elm St"));

    // Yes saves the street and lets the dashboard close; there are two confirmations in all, one
    // for each close attempt.
    ui.queueQuestionAnswer(basic::QuestionAnswer::Yes);
    EXPECT_TRUE(dashboard.close());
    EXPECT_FALSE(screen.isVisible());
    EXPECT_EQ(column("rep_street"), QStringLiteral("9 Elm St"));
    EXPECT_EQ(count(ScriptedUiService::Kind::Confirm), 2);
}
