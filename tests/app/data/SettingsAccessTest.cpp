/*
 * Tests how DataAccessLayer loads and saves the system_information settings through
 * PreferenceObject and CampaignObjectives, using a database that is prepared fresh for each test.
 * Each test seeds or breaks the row with raw SQL through the customer fixture, then calls a load
 * or save method. It then reads the columns back with raw SQL and counts the error boxes the
 * scripted UI service recorded. A load sets the global working language and localises amounts in
 * that language's decimal symbol, while a save writes amounts in canonical form. Any answers a
 * test needs are queued on the scripted service before the call that raises the box.
 */
#include "app/data/DataAccessLayer.h"

#include <gtest/gtest.h>

#include "CustomerFixture.h"
#include "DataFolder.h"
#include "app/data/DatabaseFunctions.h"
#include "app/data/PreferenceObject.h"
#include "platform/basic/ScriptedUiService.h"

using basic::ErrorBoxAnswer;
using basic::ScriptedUiService;
namespace fx = CustomerFixture;

namespace {

class SettingsAccess : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Rebuilds the database so no test sees another test's rows, and clears the working
        // language, because a load keeps the language already set when the stored one is null.
        prepareDatabase();
        gLanguage().clear();
    }

    void storeRow(const QString &language, const QString &tax1, const QString &charge)
    {
        // The update has no where clause, so it rewrites every row; province 9 and location 3 are
        // fixed so the load checks below have known values.
        fx::exec("update system_information set language = ?, tax1_amount = ?, processing_charge = ?, "
                 "tax2_amount = '8', rep_prov_state = 9, location_id = 3",
                 {language, tax1, charge});
    }

    DataFolder folder;
    ScriptedUiService ui;
    // Members are built in declaration order, so ui is installed as the UI service before dal
    // exists, and the scope outlives dal on destruction.
    basic::ScopedUiService scope{ui};
    DataAccessLayer dal;
};

} // namespace

TEST_F(SettingsAccess, roundTripsInEnglishAndFrench)
{
    struct Case {
        const char *name;
        const char *language;
        const char *storedTax1;
        const char *loadedTax1;    // in the decimal symbol of the row's language
        const char *typedCharge;   // what the preferences screen hands back
        const char *storedCharge;  // canonical: "." decimal, no grouping
    };
    // Loads accept either separator and show the language's symbol, so "7,5" in English loads as
    // "7.5". Saves trim blanks, drop grouping and trailing zeros, so " 1,234.50 " and "1 234,50"
    // both store as "1234.5".
    const Case cases[] = {
        {"english keeps the point", "english", "7.5", "7.5", " 1,234.50 ", "1234.5"},
        {"english reads a stored comma", "english", "7,5", "7.5", "2.25", "2.25"},
        {"french shows a comma", "french", "7.5", "7,5", "1 234,50", "1234.5"},
        {"french takes a point typed anyway", "french", "7.5", "7,5", "3.5", "3.5"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Every case rewrites the shared row, so each case starts from its own stored tax and a
        // zero charge.
        storeRow(QString::fromLatin1(c.language), QString::fromLatin1(c.storedTax1), QStringLiteral("0.00"));
        PreferenceObject p;
        ASSERT_EQ(dal.dbLoadSystemInformation(p), AccessStatus::Done);
        EXPECT_EQ(gLanguage(), QString::fromLatin1(c.language));
        EXPECT_EQ(p.Tax1_Amount, QString::fromLatin1(c.loadedTax1));
        EXPECT_EQ(p.Location, QStringLiteral("3"));
        EXPECT_EQ(p.Province, QStringLiteral("9"));
        EXPECT_FALSE(p.ProvinceName.isEmpty());  // the English name of province 9

        p.Processing_Charge = QString::fromLatin1(c.typedCharge);
        p.SalesDealerName = QStringLiteral("Zoé L'Heureux");  // stored as typed, no backquote
        p.Message = QStringLiteral("  50% off \"this\" week_end  ");
        ASSERT_EQ(dal.dbSaveSystemInfo(p), AccessStatus::Done);
        EXPECT_EQ(fx::text("select processing_charge as t from system_information"),
                  QString::fromLatin1(c.storedCharge));
        // The French case loaded "7,5", yet the save still writes the canonical "7.5".
        EXPECT_EQ(fx::text("select tax1_amount as t from system_information"), QStringLiteral("7.5"));
        EXPECT_EQ(fx::text("select rep_name as t from system_information"), p.SalesDealerName);
        EXPECT_EQ(fx::text("select message as t from system_information"), p.Message);  // blanks kept
        // The column is never filled, and it reads back as a null string rather than an empty one.
        EXPECT_EQ(fx::text("select tax_ref_no as t from system_information"), QString());

        PreferenceObject again;
        ASSERT_EQ(dal.dbLoadSystemInformation(again), AccessStatus::Done);
        EXPECT_EQ(again.Location, again.Province);  // the province is written into location_id too
        EXPECT_EQ(again.SalesDealerName, p.SalesDealerName);
    }
    // Checked once after the loop, this covers all four cases: no save or load raised a box.
    EXPECT_EQ(ui.count(ScriptedUiService::Kind::ErrorBox), 0);
}

TEST_F(SettingsAccess, nullColumnsLeaveFieldsAndANullLanguageKeepsTheWorkingOne)
{
    fx::exec("update system_information set language = null, message = null, tax1_amount = '7.5'");
    gLanguage() = QStringLiteral("french");
    PreferenceObject p;
    p.Message = QStringLiteral("kept");
    // With language null, the load keeps "french", and the tax below shows that language was still
    // used for localising.
    ASSERT_EQ(dal.dbLoadSystemInformation(p), AccessStatus::Done);
    EXPECT_EQ(gLanguage(), QStringLiteral("french"));
    EXPECT_EQ(p.Tax1_Amount, QStringLiteral("7,5"));  // localised with the language from before
    // A null column leaves the field's earlier value in place instead of clearing it.
    EXPECT_EQ(p.Message, QStringLiteral("kept"));
}

TEST_F(SettingsAccess, missingRowOrProvinceIsReportedOnceAndLeavesTheRecord)
{
    struct Case {
        const char *name;
        const char *breakIt;
    };
    const Case cases[] = {
        {"no settings row", "delete from system_information"},
        {"province no longer exists", "update system_information set rep_prov_state = 999"},
        {"no province at all", "update system_information set rep_prov_state = null"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case damages the row in its own way, so the database is rebuilt and a minimal
        // French row is inserted before the damage is applied.
        prepareDatabase();
        fx::exec("delete from system_information");
        fx::exec("insert into system_information (language, rep_prov_state, campaign_id) values ('french', 0, 'x')");
        fx::exec(c.breakIt);
        ui.clear();
        // Three Retry answers are queued, yet exactly one box is expected, so answering Retry must
        // not make the load show the box again.
        for (int i = 0; i < 3; ++i)
            ui.queueErrorBoxAnswer(ErrorBoxAnswer::Retry);  // a user insisting must not be caught in a loop
        gLanguage() = QStringLiteral("english");
        PreferenceObject p;
        p.Create();
        // The copy taken after Create is the reference for showing that a failed load changed no
        // field.
        const PreferenceObject before = p;
        EXPECT_EQ(dal.dbLoadSystemInformation(p), AccessStatus::Cancelled);
        ASSERT_EQ(ui.count(ScriptedUiService::Kind::ErrorBox), 1);
        EXPECT_EQ(ui.calls()[0].errorBox.number, 3021);
        EXPECT_EQ(ui.calls()[0].errorBox.location, QStringLiteral("prjAccess.DataAccessLayer.dbLoadSystemInformation"));
        EXPECT_EQ(p.Tax1_Amount, before.Tax1_Amount);
        EXPECT_EQ(p.Campaign_ID, before.Campaign_ID);
        // The failing row is French, but the working language stays English because nothing was
        // applied.
        EXPECT_EQ(gLanguage(), QStringLiteral("english"));
    }
}

TEST_F(SettingsAccess, saveRefusesAProvinceThatIsNoNumberAndReportsIt)
{
    PreferenceObject p;
    ASSERT_EQ(dal.dbLoadSystemInformation(p), AccessStatus::Done);
    const QString before = fx::text("select rep_name as t from system_information");
    // An empty province is no number, so the save reports error 13. With Cancel answered, the
    // unchanged rep_name shows the save wrote nothing.
    p.Province.clear();
    p.SalesDealerName = QStringLiteral("Changed");
    ui.queueErrorBoxAnswer(ErrorBoxAnswer::Cancel);
    EXPECT_EQ(dal.dbSaveSystemInfo(p), AccessStatus::Cancelled);
    ASSERT_EQ(ui.count(ScriptedUiService::Kind::ErrorBox), 1);
    EXPECT_EQ(ui.calls()[0].errorBox.number, 13);
    EXPECT_EQ(fx::text("select rep_name as t from system_information"), before);
}

TEST_F(SettingsAccess, backupDateIsWrittenWithoutSurroundingBlanks)
{
    // The surrounding blanks are trimmed before the date is stored.
    EXPECT_EQ(dal.dbBackupTimestamp(QStringLiteral("  14/12/2026 ")), AccessStatus::Done);
    EXPECT_EQ(fx::text("select backup_date as t from system_information"), QStringLiteral("14/12/2026"));
}

TEST_F(SettingsAccess, campaignObjectivesRoundTrip)
{
    ASSERT_TRUE(dal.dbSaveCampaignObjectives(QStringLiteral("2026-03"), QStringLiteral("31/03/2026"),
                                             QStringLiteral("42"), QStringLiteral("125.50")));
    AccessResult<CampaignObjectives> loaded = dal.dbLoadCampaignObjectives();
    ASSERT_TRUE(loaded.ok());
    EXPECT_EQ(loaded.value.Campaign_ID, QStringLiteral("2026-03"));
    EXPECT_EQ(loaded.value.CampaignEndDate, QStringLiteral("31/03/2026"));
    EXPECT_EQ(loaded.value.CampaignCustomersServed, QStringLiteral("42"));
    EXPECT_EQ(loaded.value.CampaignAvgOrder, QStringLiteral("125.50"));

    // The screen's empty field means no objective yet; it used to break the statement.
    ASSERT_TRUE(dal.dbSaveCampaignObjectives(QStringLiteral("2026-03"), QString(), QString(), QString()));
    // An empty customers-served value is stored as "0" rather than left blank.
    loaded = dal.dbLoadCampaignObjectives();
    EXPECT_EQ(loaded.value.CampaignCustomersServed, QStringLiteral("0"));
    EXPECT_EQ(ui.count(ScriptedUiService::Kind::ErrorBox), 0);
}

TEST_F(SettingsAccess, objectivesSaveReportsACancelledBoxAndChangesNothing)
{
    ui.queueErrorBoxAnswer(ErrorBoxAnswer::Cancel);
    // "many" is no number, so the save shows a box; with Cancel answered it returns false.
    EXPECT_FALSE(dal.dbSaveCampaignObjectives(QStringLiteral("2026-03"), QString(), QStringLiteral("many"),
                                              QString()));
    ASSERT_EQ(ui.count(ScriptedUiService::Kind::ErrorBox), 1);
    EXPECT_EQ(ui.calls()[0].errorBox.location, QStringLiteral("Dorvanta.DataAccessLayer.dbSaveCampaignObjectives"));
    // The campaign id was not written, so the row still holds its earlier value.
    EXPECT_NE(fx::text("select campaign_id as t from system_information"), QStringLiteral("2026-03"));
}

TEST_F(SettingsAccess, objectivesLoadTakesTheLastRowAndClearsPerRow)
{
    // This adds a second row, so the load must read the last one and take its null end date as
    // empty rather than keep the first row's value.
    fx::exec("insert into system_information (campaign_id, campaignEndDate, campaignCustomersServed) "
             "values ('2026-09', null, 7)");
    const AccessResult<CampaignObjectives> loaded = dal.dbLoadCampaignObjectives();
    ASSERT_TRUE(loaded.ok());
    EXPECT_EQ(loaded.value.Campaign_ID, QStringLiteral("2026-09"));
    EXPECT_EQ(loaded.value.CampaignCustomersServed, QStringLiteral("7"));
    EXPECT_EQ(loaded.value.CampaignEndDate, QString());  // Null in the last row, nothing carried over
    EXPECT_EQ(loaded.value.CampaignAvgOrder, QString());
}
