/*
 * Checks the DataAccessLayer readers for small code tables and for the calendar, each against a
 * freshly prepared database. The list readers return values in key order with Nulls kept and
 * return every row however large the table. On a failing query they show one error box and hand
 * back an empty, not-ok result. The calendar reader returns at most twenty-four rows of one day in
 * time-of-day order and shows no box, even when its query fails.
 */
#include "app/data/DataAccessLayer.h"

#include <gtest/gtest.h>

#include "CustomerFixture.h"
#include "DataFolder.h"
#include "app/data/DatabaseFunctions.h"
#include "platform/basic/ScriptedUiService.h"

using basic::ScriptedUiService;
using basic::Variant;
namespace fx = CustomerFixture;

namespace {

class CodeTablesAccess : public ::testing::Test {
protected:
    void SetUp() override { prepareDatabase(); }

    // Every appointment names customer 'Roy' with id 12; day and time are stored as the given
    // text.
    void addAppointment(const char *day, const QVariant &time, const QVariant &activity)
    {
        fx::exec("insert into calendar (calDate, calTime, activity, customer, customerid) values (?, ?, ?, 'Roy', 12)",
                 {QString::fromLatin1(day), time, activity});
    }

    DataFolder folder;
    ScriptedUiService ui;
    // Members are built in declaration order, so ui exists before scope takes it and dal is built
    // last; destruction runs the other way.
    basic::ScopedUiService scope{ui};
    DataAccessLayer dal;
};

// Builds expected Variant lists from UTF-16 literals so that accented values such as "Québec"
// compare exactly.
std::vector<Variant> variantTexts(std::initializer_list<const char16_t *> values)
{
    std::vector<Variant> out;
    for (const char16_t *v : values)
        out.emplace_back(QString::fromUtf16(v));
    return out;
}

} // namespace

TEST_F(CodeTablesAccess, listsComeInTheirKeyOrderWithNullsKept)
{
    fx::exec("delete from province");
    // Ids are inserted out of order so the result shows sorting by id: Alberta (2), then Québec
    // (5), then the Null of 9.
    fx::exec("insert into province (prov_state_id, prov_state_desc) values (5, 'Québec'), (2, 'Alberta'), (9, null)");
    fx::exec("delete from location");
    fx::exec("insert into location (location_id, location_name) values (3, 'West'), (1, 'East')");
    fx::exec("delete from campaign");
    fx::exec("insert into campaign (campaign_id) values ('2001-10'), ('2001-02'), (null)");

    const AccessResult<std::vector<Variant>> provinces = dal.dbLoadProvinceStateInfo();
    ASSERT_TRUE(provinces.ok());
    std::vector<Variant> expected = variantTexts({u"Alberta", u"Québec"});
    expected.push_back(Variant::null());  // id 9 comes last, and its Null stays Null
    EXPECT_EQ(provinces.value, expected);

    // dbLoadProvinceState reads location names, here East (1) before West (3).
    EXPECT_EQ(dal.dbLoadProvinceState().value, variantTexts({u"East", u"West"}));

    const AccessResult<std::vector<Variant>> campaigns = dal.dbLoadCampaignInfo();
    ASSERT_EQ(campaigns.value.size(), 3u);
    EXPECT_TRUE(campaigns.value[0].isNull());  // Null sorts first
    EXPECT_EQ(campaigns.value[1], Variant(QStringLiteral("2001-02")));
    EXPECT_EQ(campaigns.value[2], Variant(QStringLiteral("2001-10")));
    EXPECT_EQ(ui.count(ScriptedUiService::Kind::ErrorBox), 0);
}

TEST_F(CodeTablesAccess, emptyAndLargeTablesHaveNoMarkerAndNoCap)
{
    fx::exec("delete from campaign");
    AccessResult<std::vector<Variant>> campaigns = dal.dbLoadCampaignInfo();
    EXPECT_TRUE(campaigns.ok());
    EXPECT_TRUE(campaigns.value.empty());

    // The recursive query yields 1 to 6000, and printf pads each to five digits, "00001" to
    // "06000". Text order then matches numeric order, so the last value is "06000".
    fx::exec("with recursive n(i) as (select 1 union all select i + 1 from n where i < 6000) "
             "insert into campaign (campaign_id) select printf('%05d', i) from n");
    campaigns = dal.dbLoadCampaignInfo();
    ASSERT_EQ(campaigns.value.size(), 6000u);  // the old list stopped with an error past 5000
    EXPECT_EQ(campaigns.value.back(), Variant(QStringLiteral("06000")));
}

TEST_F(CodeTablesAccess, cancelledListReportsAndHandsBackNothing)
{
    fx::exec("drop table location");
    // With its table dropped the query fails; the result is not ok and carries no partial rows.
    const AccessResult<std::vector<Variant>> locations = dal.dbLoadProvinceState();
    EXPECT_FALSE(locations.ok());
    EXPECT_TRUE(locations.value.empty());
    ASSERT_EQ(ui.count(ScriptedUiService::Kind::ErrorBox), 1);
    EXPECT_EQ(ui.calls()[0].errorBox.location, QStringLiteral("prjAccess.DataAccessLayer.dbLoadProvinceState"));
}

TEST_F(CodeTablesAccess, calendarGivesOneDayInTimeOrder)
{
    addAppointment("14/12/2026", QStringLiteral("14:15"), QStringLiteral("Delivery"));
    addAppointment("14/12/2026", QStringLiteral("9:30"), QVariant());  // Null activity reads empty
    addAppointment("14/12/2026", QStringLiteral("10:00"), QStringLiteral("Catalogue"));
    addAppointment("15/12/2026", QStringLiteral("8:00"), QStringLiteral("Other day"));
    addAppointment("12/14/2026", QStringLiteral("8:00"), QStringLiteral("Not a day-first date"));

    // 9:30 must come before 10:00, although the text "10:00" sorts before "9:30".
    const std::vector<CalendarRow> day = dal.dbLoadCalendar(QStringLiteral("14/12/2026"));
    ASSERT_EQ(day.size(), 3u);
    EXPECT_EQ(day[0].calTime, QStringLiteral("9:30"));  // by time of day, not as text
    EXPECT_EQ(day[0].activity, QString());
    EXPECT_EQ(day[1].calTime, QStringLiteral("10:00"));
    EXPECT_EQ(day[2].activity, QStringLiteral("Delivery"));
    EXPECT_EQ(day[2].customer, QStringLiteral("Roy"));
    EXPECT_EQ(day[2].customerId, QStringLiteral("12"));
}

TEST_F(CodeTablesAccess, calendarKeepsTheFirstTwentyFourAndNeverShowsABox)
{
    // Inserts 29:00 down to 0:00, the reverse of time order. Keeping exactly 0:00 to 23:00 shows
    // the cut to twenty-four is made after sorting.
    for (int hour = 0; hour < 30; ++hour)
        addAppointment("01/02/2026", QStringLiteral("%1:00").arg(29 - hour), QStringLiteral("slot"));
    const std::vector<CalendarRow> day = dal.dbLoadCalendar(QStringLiteral("01/02/2026"));
    ASSERT_EQ(day.size(), 24u);
    EXPECT_EQ(day.front().calTime, QStringLiteral("0:00"));
    EXPECT_EQ(day.back().calTime, QStringLiteral("23:00"));

    // A text that is not a date, a day with no rows and a missing table all give an empty list,
    // and the count below shows that none of them raised a box.
    EXPECT_TRUE(dal.dbLoadCalendar(QStringLiteral("not a date")).empty());
    EXPECT_TRUE(dal.dbLoadCalendar(QStringLiteral("02/02/2026")).empty());
    fx::exec("drop table calendar");
    EXPECT_TRUE(dal.dbLoadCalendar(QStringLiteral("01/02/2026")).empty());
    EXPECT_EQ(ui.count(ScriptedUiService::Kind::ErrorBox), 0);
}
