// The services every screen shares.

#include "app/shell/GlobalFunctions.h"

#include <QComboBox>
#include <QListWidget>

#include "ShellTestBase.h"
#include "app/shell/OnLineHelpFunctions.h"
#include "platform/ui/ApplicationHelp.h"
#include "tests/app/data/OrderFixture.h"

namespace {

using Kind = basic::ScriptedUiService::Kind;

// Blank text, spaces alone and the empty date mask all pass. Dates must be real: day 32, month 13
// and 31 February fail, 01/01/1800 is the first year accepted, and spaces around a real date are
// allowed.
TEST(GlobalFunctions, isvaliddateAcceptsBlanksAndRealDatesFrom1800)
{
    struct Case {
        const char *text;
        bool valid;
    };
    const Case cases[] = {
        {"", true},           {"   ", true},         {"  /  /    ", true}, {"//", true},
        {"31/12/2005", true}, {"32/01/2005", false}, {"01/13/2005", false}, {"01/01/1799", false},
        {"01/01/1800", true}, {"abc", false},        {"31/02/2005", false}, {" 05/04/2005 ", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(shell::isvaliddate(QLatin1String(c.text)), c.valid);
    }
}

TEST(GlobalFunctions, gValidateNumberFollowsTheWorkingLanguage)
{
    struct Case {
        const char *language;
        const char *text;
        bool valid;
    };
    // The same text is judged by the working language: "7,5" fails in english but passes in
    // french, "12.5" passes in both, and french also accepts a space between thousands.
    const Case cases[] = {
        {"english", "", true},          {"english", "  ", true},    {"english", "12.5", true},
        {"english", "1,234.50", true},  {"english", "1a", false},   {"english", "7,5", false},
        {"french", "7,5", true},        {"french", "12.5", true},   {"french", "1 234,5", true},
        {"french", "1a", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.text);
        gPreference().Language = QLatin1String(c.language);
        EXPECT_EQ(shell::gValidateNumber(QLatin1String(c.text)), c.valid);
    }
    // gPreference() is global, so it is reset to a default PreferenceObject here; otherwise the
    // last case's french would carry into later tests.
    gPreference() = PreferenceObject();
}

TEST(GlobalFunctions, textConversions)
{
    // A separator written with spaces around it still acts as a comma, and one that is neither
    // comma nor point leaves the text as it was.
    EXPECT_EQ(shell::gConvertDecimalSeparator(QStringLiteral("12.5"), QStringLiteral(",")), QStringLiteral("12,5"));
    EXPECT_EQ(shell::gConvertDecimalSeparator(QStringLiteral("12,5"), QStringLiteral(".")), QStringLiteral("12.5"));
    EXPECT_EQ(shell::gConvertDecimalSeparator(QStringLiteral("12.5"), QStringLiteral(" , ")), QStringLiteral("12,5"));
    EXPECT_EQ(shell::gConvertDecimalSeparator(QStringLiteral("12.5"), QStringLiteral(";")), QStringLiteral("12.5"));
    // Only the text before the first underscore is kept, so a leading underscore leaves an empty
    // result.
    EXPECT_EQ(shell::gStripAfterUnderscore(QStringLiteral("AB12_3")), QStringLiteral("AB12"));
    EXPECT_EQ(shell::gStripAfterUnderscore(QStringLiteral("AB12")), QStringLiteral("AB12"));
    EXPECT_EQ(shell::gStripAfterUnderscore(QStringLiteral("_x")), QString());
}

// " 2005-02" matches both "2005-02" at index 1 and "2005-02 " at index 2, so spaces are ignored
// and the later index, 2, is returned. A campaign with no match gives -1.
TEST(GlobalFunctions, gFindCampaignIndexGivesTheLastMatch)
{
    QComboBox campaigns;
    campaigns.addItems({QStringLiteral("2005-01"), QStringLiteral("2005-02"), QStringLiteral("2005-02 ")});
    QString campaign = QStringLiteral(" 2005-02");
    EXPECT_EQ(shell::gFindCampaignIndex(campaigns, campaign), 2);
    campaign = QStringLiteral("2006-01");
    EXPECT_EQ(shell::gFindCampaignIndex(campaigns, campaign), -1);

    // An empty campaign falls back to the preference's Campaign_ID, finds it at index 0 and writes
    // it back through the reference.
    gPreference().Campaign_ID = QStringLiteral("2005-01");
    campaign.clear();
    EXPECT_EQ(shell::gFindCampaignIndex(campaigns, campaign), 0);
    EXPECT_EQ(campaign, QStringLiteral("2005-01"));  // the caller's variable receives the campaign
    gPreference() = PreferenceObject();
}

class SharedServices : public ShellTest {
protected:
    // The base SetUp runs first, and then every test of this fixture gets a freshly prepared
    // database.
    void SetUp() override
    {
        ShellTest::SetUp();
        prepareDatabase();
    }
};

TEST_F(SharedServices, fillTheChoiceListsWithoutEmptyingThem)
{
    OrderFixture::addCustomer(3, QStringLiteral("Zed"));
    OrderFixture::addCustomer(2, QStringLiteral("Abel"));
    OrderFixture::addCustomer(4, QStringLiteral(" "));  // a blank filed-as name is no choice

    QListWidget ids;
    QComboBox names;
    names.addItem(QStringLiteral("kept"));
    // The blank-named customer 4 is left out. Ids come sorted by name, so Abel (2) comes before
    // Zed (3), each with its key in Qt::UserRole. Names are appended after "kept", which gives 3
    // entries.
    shell::LoadCustomerList(ids, names);
    ASSERT_EQ(ids.count(), 2);
    EXPECT_EQ(ids.item(0)->text(), QStringLiteral("Abel"));
    EXPECT_EQ(ids.item(0)->data(Qt::UserRole).toInt(), 2);
    EXPECT_EQ(ids.item(1)->data(Qt::UserRole).toInt(), 3);
    EXPECT_EQ(names.count(), 3);
    EXPECT_EQ(names.itemText(1), QStringLiteral("Abel"));

    QComboBox campaigns;
    shell::LoadCampaignList(campaigns);
    EXPECT_EQ(campaigns.itemText(0), QStringLiteral("1999-01"));
    EXPECT_EQ(campaigns.count() % 18, 0);

    QComboBox provinces;
    shell::LoadProvStateList(provinces);
    EXPECT_EQ(provinces.itemText(10), QStringLiteral("Quebec"));  // an entry's index is its code
    EXPECT_EQ(count(Kind::ErrorBox), 0);
}

TEST_F(SharedServices, GetSystemInfoFillsThePreferences)
{
    OrderFixture::setLanguage(QStringLiteral("french"));
    PreferenceObject preference;
    shell::GetSystemInfo(preference);
    EXPECT_EQ(preference.Language, QStringLiteral("french"));
    EXPECT_FALSE(preference.Campaign_ID.isEmpty());
}

TEST_F(SharedServices, helpFollowsTheWorkingLanguage)
{
    struct Case {
        const char *language;
        basic::Language topic;  // ShowHelpTopic
        basic::Language f1;     // the F1 help; both follow the one language rule
    };
    // Language names are matched without regard to case or surrounding spaces, and an empty
    // language falls back to English.
    const Case cases[] = {
        {"english", basic::Language::English, basic::Language::English},
        {"French", basic::Language::French, basic::Language::French},
        {" french ", basic::Language::French, basic::Language::French},
        {"", basic::Language::English, basic::Language::English},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.language);
        gPreference().Language = QLatin1String(c.language);
        // Clearing the recorded calls makes the single Help call counted below belong to this case
        // alone.
        ui.clear();
        shell::showScreenHelp(QStringLiteral("Order.html"));
        ASSERT_EQ(ui.count(Kind::Help), 1);
        EXPECT_EQ(ui.calls().back().help.topic, QStringLiteral("Order.html"));
        EXPECT_EQ(ui.calls().back().help.language, c.topic);
        // Besides the topic shown, the F1 help language is checked, and it must follow the same
        // rule.
        EXPECT_EQ(ui::applicationHelpLanguage(), c.f1);
    }
}

} // namespace
