#include "app/data/DataAccessLayer.h"

#include <QTime>

#include <algorithm>
#include <exception>

#include "app/data/AccessFrame.h"
#include "app/data/DatabaseFunctions.h"
#include "app/data/RecordColumns.h"
#include "platform/basic/Dates.h"
#include "platform/db/Connection.h"
#include "platform/db/TextCompare.h"

namespace {

constexpr char SelectCampaigns[] = "select campaign_id from campaign order by campaign_id";
// The locations have no order of their own; their key keeps the list the same on every call.
constexpr char SelectLocations[] = "select location_name from location order by location_id";
constexpr char SelectProvinces[] =
    "select prov_state_id, prov_state_desc from province order by prov_state_id";
// Days are dd/mm/yyyy text, which neither sorts nor compares as dates; the table is small and
// never written by the program, so the day is picked and ordered here.
constexpr char SelectCalendar[] = "select calDate, calTime, activity, customer, customerid from calendar";

// The calendar screen shows one day in 24 slots.
constexpr std::size_t CalendarSlots = 24;

AccessResult<std::vector<basic::Variant>> loadCodeList(QStringView method, const char *sql, const char *column,
                                                       ErrorModule module = ErrorModule::Access)
{
    AccessResult<std::vector<basic::Variant>> result;
    result.status = runDataAccess(
        method,
        [&](AccessFrame &f) {
            result.value.clear();
            const QString name = QString::fromLatin1(column);
            for (db::ResultSet rs = f.query(sql); !rs.eof(); rs.moveNext())
                result.value.push_back(RecordColumns::cell(rs, name));
        },
        module);
    if (!result.ok())
        result.value.clear();  // Cancel hands back no list
    return result;
}

std::optional<QTime> timeOfDay(const QString &text)
{
    for (const char *format : {"H:mm", "H:mm:ss", "h:mm AP", "h:mm:ss AP"}) {
        const QTime t = QTime::fromString(text.trimmed(), QString::fromLatin1(format));
        if (t.isValid())
            return t;
    }
    return std::nullopt;
}

// Times first in time order, then whatever does not read as a time, by its text.
bool earlierInDay(const CalendarRow &a, const CalendarRow &b)
{
    const std::optional<QTime> ta = timeOfDay(a.calTime);
    const std::optional<QTime> tb = timeOfDay(b.calTime);
    if (ta && tb)
        return *ta < *tb;
    if (ta || tb)
        return ta.has_value();
    return db::compareFolded(a.calTime, b.calTime) < 0;
}

CalendarRow calendarRow(const db::ResultSet &rs)
{
    CalendarRow row;
    RecordColumns::readText(rs, QStringLiteral("calTime"), row.calTime);
    RecordColumns::readText(rs, QStringLiteral("activity"), row.activity);
    RecordColumns::readText(rs, QStringLiteral("customer"), row.customer);
    RecordColumns::readText(rs, QStringLiteral("customerid"), row.customerId);
    return row;
}

} // namespace

AccessResult<std::vector<basic::Variant>> DataAccessLayer::dbLoadCampaignInfo()
{
    return loadCodeList(u"dbLoadCampaignInfo", SelectCampaigns, "campaign_id");
}

AccessResult<std::vector<basic::Variant>> DataAccessLayer::dbLoadProvinceState()
{
    return loadCodeList(u"dbLoadProvinceState", SelectLocations, "location_name");
}

AccessResult<std::vector<basic::Variant>> DataAccessLayer::dbLoadProvinceStateInfo()
{
    return loadCodeList(u"dbLoadProvinceStateInfo", SelectProvinces, "prov_state_desc", ErrorModule::Dorvanta);
}

std::vector<CalendarRow> DataAccessLayer::dbLoadCalendar(const QString &theDate)
{
    std::vector<CalendarRow> day;
    const std::optional<QDate> wanted = basic::parseDate(theDate);
    if (!wanted)
        return day;
    // No error box here: the calendar is a convenience, and a failure simply shows an empty day.
    try {
        const DatabaseLease lease;
        for (db::ResultSet rs = lease.connection().query(SelectCalendar); !rs.eof(); rs.moveNext()) {
            if (basic::parseDate(rs.text(QStringLiteral("calDate"))) == wanted)
                day.push_back(calendarRow(rs));
        }
    } catch (const std::exception &) {
        return day;
    }
    std::stable_sort(day.begin(), day.end(), earlierInDay);
    if (day.size() > CalendarSlots)
        day.resize(CalendarSlots);
    return day;
}
