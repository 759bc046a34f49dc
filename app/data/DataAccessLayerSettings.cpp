/*
 * Loads and saves the single system_information row: the shop's settings, its backup date and its
 * campaign objectives. Loading walks SettingColumns, which pairs each column with a
 * PreferenceObject member and a conversion. Reading the language column also sets the global
 * working language and the name sort order. Each method runs its statements inside runDataAccess
 * through an AccessFrame. dbLoadSystemInformation fills a copy and hands it over only when the
 * status is Done; otherwise it puts back the earlier working language.
 */
#include "app/data/DataAccessLayer.h"

#include <cstdint>

#include "app/data/AccessFrame.h"
#include "app/data/DatabaseFunctions.h"
#include "app/data/PreferenceObject.h"
#include "app/data/RecordColumns.h"
#include "app/data/StoredAmount.h"
#include "platform/basic/Language.h"
#include "platform/basic/UiService.h"
#include "platform/db/NameOrder.h"

namespace {

// The join with province is what makes the representative's province name available; it also
// means a row whose province no longer exists loads nothing.
constexpr char SelectSettings[] =
    "select system_information.campaign_id, system_information.location_id, system_information.version, "
    "system_information.processing_charge, system_information.tax1_amount, system_information.tax1_name, "
    "system_information.tax1_enabled, system_information.tax2_amount, system_information.tax2_name, "
    "system_information.tax2_enabled, system_information.message, system_information.rep_name, "
    "system_information.rep_phone_number, system_information.rep_street, system_information.rep_prov_state, "
    "system_information.rep_country, system_information.rep_postal_zip, system_information.rep_city, "
    "system_information.language, system_information.GST_number, system_information.PST_number, "
    "system_information.rep_name_flag, system_information.rep_phone_flag, system_information.tax2_compound, "
    "system_information.backup_date, province.prov_state_desc, system_information.rep_email "
    "from system_information, province where system_information.rep_prov_state = province.prov_state_id";

// The placeholders bind by position to the value list in dbSaveSystemInfo, so the two must change
// together. With no where clause, every row of system_information is written.
constexpr char UpdateSettings[] =
    "update system_information set campaign_id = ?, location_id = ?, processing_charge = ?, tax1_name = ?, "
    "language = ?, tax2_name = ?, rep_name = ?, rep_phone_number = ?, message = ?, tax1_amount = ?, "
    "tax2_amount = ?, tax2_compound = ?, tax1_Enabled = ?, tax2_Enabled = ?, tax_ref_no = ?, rep_street = ?, "
    "rep_city = ?, rep_prov_state = ?, rep_postal_zip = ?, gst_number = ?, pst_number = ?, "
    "rep_name_flag = ?, rep_phone_flag = ?, rep_email = ?, rep_country = ?";

// Like UpdateSettings, it has no where clause, so every row gets the new date.
constexpr char UpdateBackupDate[] = "update system_information set backup_date = ?";

// There is no join with province here, so the objectives load even when the settings select finds
// nothing.
constexpr char SelectObjectives[] =
    "select campaign_id, campaignEndDate, campaignCustomersServed, campaignAvgOrder from system_information";

// Bound in the order end date, campaign, customers served, average order, as
// dbSaveCampaignObjectives passes them.
constexpr char UpdateObjectives[] =
    "update system_information set campaignEndDate = ?, campaign_id = ?, campaignCustomersServed = ?, "
    "campaignAvgOrder = ?";

// Plain copies the column's text, Localized reads it through RecordColumns::readLocalized, and
// Language also sets the working language.
enum class Conversion : std::uint8_t { Plain = 0, Localized, Language };

struct SettingColumn {
    const char *column;
    // A pointer to member lets one constant table name any QString member; readSetting applies it
    // to the object being filled.
    QString PreferenceObject::*field;
    Conversion conversion;
};

// In loading order: the language comes before the three amounts, so they are localised with the
// row's own language.
constexpr SettingColumn SettingColumns[] = {
    {"campaign_id", &PreferenceObject::Campaign_ID, Conversion::Plain},
    {"location_id", &PreferenceObject::Location, Conversion::Plain},
    {"language", &PreferenceObject::Language, Conversion::Language},
    {"processing_charge", &PreferenceObject::Processing_Charge, Conversion::Localized},
    {"tax1_amount", &PreferenceObject::Tax1_Amount, Conversion::Localized},
    {"tax1_name", &PreferenceObject::Tax1_Name, Conversion::Plain},
    {"tax1_enabled", &PreferenceObject::Tax1Enabled, Conversion::Plain},
    {"tax2_enabled", &PreferenceObject::Tax2Enabled, Conversion::Plain},
    {"tax2_amount", &PreferenceObject::Tax2_Amount, Conversion::Localized},
    {"tax2_compound", &PreferenceObject::Tax2_Compound, Conversion::Plain},
    {"tax2_name", &PreferenceObject::Tax2_Name, Conversion::Plain},
    {"version", &PreferenceObject::Version, Conversion::Plain},
    {"message", &PreferenceObject::Message, Conversion::Plain},
    {"rep_phone_number", &PreferenceObject::PhoneNumber, Conversion::Plain},
    {"rep_name", &PreferenceObject::SalesDealerName, Conversion::Plain},
    {"rep_prov_state", &PreferenceObject::Province, Conversion::Plain},
    {"prov_state_desc", &PreferenceObject::ProvinceName, Conversion::Plain},
    {"rep_country", &PreferenceObject::Country, Conversion::Plain},
    {"rep_postal_zip", &PreferenceObject::PostalCode, Conversion::Plain},
    {"rep_city", &PreferenceObject::City, Conversion::Plain},
    {"rep_street", &PreferenceObject::Address, Conversion::Plain},
    {"backup_date", &PreferenceObject::BackupDate, Conversion::Plain},
    {"GST_number", &PreferenceObject::strGST_Number, Conversion::Plain},
    {"PST_number", &PreferenceObject::strPST_Number, Conversion::Plain},
    {"rep_name_flag", &PreferenceObject::strRep_name_flag, Conversion::Plain},
    {"rep_phone_flag", &PreferenceObject::strRep_phone_flag, Conversion::Plain},
    {"rep_email", &PreferenceObject::SalesDealerEmail, Conversion::Plain},
};

/// Lists of names sort by the conventions of the working language.
void followWorkingLanguage()
{
    // A French result picks Canadian French sorting; any other result picks Canadian English.
    db::setNameOrderLocale(basic::languageFromText(gLanguage()) == basic::Language::French
                               ? QLocale(QLocale::French, QLocale::Canada)
                               : QLocale(QLocale::English, QLocale::Canada));
}

void readSetting(const db::ResultSet &row, const SettingColumn &c, PreferenceObject &into)
{
    const QString column = QString::fromLatin1(c.column);
    // This is a reference into `into`, so the readers below write straight into the target's
    // member.
    QString &field = into.*(c.field);
    switch (c.conversion) {
    case Conversion::Plain:
        RecordColumns::readText(row, column, field);
        break;
    case Conversion::Localized:
        RecordColumns::readLocalized(row, column, field);
        break;
    // The column is read twice: into the record and into the global working language. The
    // Localized entries later in SettingColumns are then read under it, and name sorting follows
    // it at once.
    case Conversion::Language:
        RecordColumns::readText(row, column, field);
        RecordColumns::readText(row, column, gLanguage());
        followWorkingLanguage();
        break;
    }
}

} // namespace

AccessStatus DataAccessLayer::dbLoadSystemInformation(PreferenceObject &aSystem)
{
    // Reading the language column changes the global, so its earlier value is kept in case the
    // load does not finish.
    const QString languageBefore = gLanguage();
    // A copy is filled so that a failed or cancelled load leaves aSystem untouched, even halfway
    // through the columns.
    PreferenceObject loaded = aSystem;
    const AccessStatus status = runDataAccess(u"dbLoadSystemInformation", [&](AccessFrame &f) {
        const db::ResultSet rs = f.query(SelectSettings);
        if (rs.eof()) {
            // Asking again cannot help (the row or its province is simply missing), so the user
            // is told once and the method gives up instead of offering Retry in a loop.
            basic::uiService().errorBox(f.location(), NoCurrentRecord, QStringLiteral("No current record."));
            // Throwing ends the frame with a status other than Done, so the copy is dropped and
            // the language is restored below.
            throw AccessCancelled();
        }
        // Each column is its own step, read in table order; moving "language" below the amounts
        // would localise them with the previous language.
        for (const SettingColumn &c : SettingColumns)
            f.step([&] { readSetting(rs, c, loaded); });
    });
    if (status == AccessStatus::Done) {
        aSystem = std::move(loaded);
    } else {
        // This undoes the global change readSetting may already have made, and re-sorts names to
        // match.
        gLanguage() = languageBefore;
        followWorkingLanguage();
    }
    return status;
}

// Loads into a throwaway object only for its side effect on the working language and name order.
// The status is ignored, so after a failed load the earlier language stays.
void DataAccessLayer::refreshLanguage()
{
    PreferenceObject scratch;
    dbLoadSystemInformation(scratch);
}

AccessStatus DataAccessLayer::dbSaveSystemInfo(const PreferenceObject &aSystem)
{
    return runDataAccess(u"dbSaveSystemInfo", [&](AccessFrame &f) {
        // The province text must be a number; it is bound twice in the list below, once for
        // location_id and once for rep_prov_state.
        const qint64 province = f.step([&] { return RecordColumns::requireNumber(aSystem.Province); });
        // The record's amounts are in its own language, as dbLoadSystemInformation wrote them and
        // as the settings screen shows them after a change of language.
        const basic::Language shownIn = basic::languageFromText(aSystem.Language);
        // The processing charge goes through storedAmount and the two taxes through storedRate,
        // each read as written in shownIn.
        const QString charge = f.step([&] { return storedAmount(aSystem.Processing_Charge, shownIn); });
        const QString tax1 = f.step([&] { return storedRate(aSystem.Tax1_Amount, shownIn); });
        const QString tax2 = f.step([&] { return storedRate(aSystem.Tax2_Amount, shownIn); });
        // Values are listed in UpdateSettings' placeholder order: 25 values for 25 placeholders.
        f.execute(UpdateSettings,
                  {aSystem.Campaign_ID, province, charge, aSystem.Tax1_Name, aSystem.Language, aSystem.Tax2_Name,
                   aSystem.SalesDealerName, aSystem.PhoneNumber, aSystem.Message, tax1, tax2, aSystem.Tax2_Compound,
                   aSystem.Tax1Enabled, aSystem.Tax2Enabled, aSystem.TaxRefNo, aSystem.Address, aSystem.City,
                   province, aSystem.PostalCode, aSystem.strGST_Number, aSystem.strPST_Number,
                   aSystem.strRep_name_flag, aSystem.strRep_phone_flag, aSystem.SalesDealerEmail, aSystem.Country});
    });
}

AccessStatus DataAccessLayer::dbBackupTimestamp(const QString &strDate)
{
    // The date is trimmed before it is stored, so padding from the caller never reaches the
    // column.
    return runDataAccess(u"dbBackupTimestamp",
                         [&](AccessFrame &f) { f.execute(UpdateBackupDate, {strDate.trimmed()}); });
}

AccessResult<CampaignObjectives> DataAccessLayer::dbLoadCampaignObjectives()
{
    AccessResult<CampaignObjectives> result;
    result.status = runDataAccess(
        u"dbLoadCampaignObjectives",
        [&](AccessFrame &f) {
            // An empty result leaves result.value as constructed and still counts as a successful
            // load.
            db::ResultSet rs = f.query(SelectObjectives);
            // The table holds one row; should it hold more, the last one counts.
            for (; !rs.eof(); rs.moveNext()) {
                // Each row starts from a cleared object, so the value returned is built from the
                // last row read alone.
                result.value.Clear();
                RecordColumns::readText(rs, QStringLiteral("campaign_id"), result.value.Campaign_ID);
                RecordColumns::readText(rs, QStringLiteral("campaignEndDate"), result.value.CampaignEndDate);
                RecordColumns::readText(rs, QStringLiteral("campaignCustomersServed"),
                                        result.value.CampaignCustomersServed);
                RecordColumns::readText(rs, QStringLiteral("campaignAvgOrder"), result.value.CampaignAvgOrder);
            }
        },
        ErrorModule::Dorvanta);
    if (!result.ok())
        result.value.Clear();  // no object is handed back after Cancel
    return result;
}

bool DataAccessLayer::dbSaveCampaignObjectives(const QString &currentCampaign, const QString &CampaignEndDate,
                                               const QString &customersServed, const QString &averageOrder)
{
    // Blank or all-space text gives 0; otherwise, for example, " 12 " must pass requireNumber and
    // is bound as 12.
    const AccessStatus status = runDataAccess(
        u"dbSaveCampaignObjectives",
        [&](AccessFrame &f) {
            // An objective left blank on the screen means none yet, not a broken statement.
            const qint64 served = customersServed.trimmed().isEmpty()
                                      ? 0
                                      : f.step([&] { return RecordColumns::requireNumber(customersServed); });
            // The average order is a text of the objectives screen that no load localises: kept as typed.
            f.execute(UpdateObjectives, {CampaignEndDate, currentCampaign, served, averageOrder});
        },
        ErrorModule::Dorvanta);
    // Only Done counts as saved; a cancel or any other status returns false.
    return status == AccessStatus::Done;
}
