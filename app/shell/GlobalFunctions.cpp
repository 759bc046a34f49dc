#include "app/shell/GlobalFunctions.h"

#include <QComboBox>
#include <QListWidget>

#include <cmath>
#include <optional>

#include "app/data/DataAccessLayer.h"
#include "app/data/PreferenceObject.h"
#include "app/services/BusinessServicesLayer.h"
#include "app/services/ServiceFrame.h"
#include "app/shell/GlobalObjects.h"
#include "platform/basic/Dates.h"
#include "platform/basic/Language.h"
#include "platform/basic/Numbers.h"
#include "platform/basic/RuntimeError.h"

namespace shell {

namespace {

QString location(const char *procedure)
{
    return QStringLiteral("CLVMenu.modCLVGlobal.") + QLatin1String(procedure);
}

QString cellText(const basic::Variant &value)
{
    return value.toText();
}

} // namespace

void GetSystemInfo(PreferenceObject &preference)
{
    runService(location("GetSystemInfo"), [&](ServiceFrame &) { gBusiness().busSystemInfo_Load(preference); });
}

void LoadCustomerList(QListWidget &customerIds, QComboBox &customerNames)
{
    runService(location("LoadCustomerList"), [&](ServiceFrame &f) {
        const std::vector<CustomerInfoRow> rows = gBusiness().busCustomerInfo_Load();
        for (const CustomerInfoRow &row : rows) {
            const QString name = cellText(row.fileBy);
            const int number = f.step([&] {
                const std::optional<double> id = row.customerId.toNumber();
                if (!id)
                    throw basic::RuntimeError::typeMismatch();
                return int(basic::CLng(*id));
            });
            auto *entry = new QListWidgetItem(name, &customerIds);
            customerNames.addItem(name);
            entry->setData(Qt::UserRole, number);
        }
    });
}

void LoadCampaignList(QComboBox &campaigns)
{
    runService(location("LoadCampaignList"), [&](ServiceFrame &) {
        for (const basic::Variant &campaign : gBusiness().busCampaignInfo_Load())
            campaigns.addItem(cellText(campaign));
    });
}

void LoadProvStateList(QComboBox &provinces)
{
    runService(location("LoadProvStateList"), [&](ServiceFrame &) {
        for (const basic::Variant &name : gDataAccess().dbLoadProvinceStateInfo().value)
            provinces.addItem(cellText(name));
    });
}

bool isvaliddate(const QString &text)
{
    if (basic::isEmptyDate(text))
        return true;
    if (!basic::IsDate(text))
        return false;
    // The pieces are read by position, as the date box lays them out (dd/mm/yyyy).
    const QString trimmed = text.trimmed();
    const double day = std::round(basic::Val(trimmed.left(2)));
    const double month = std::round(basic::Val(trimmed.mid(3, 2)));
    const double year = std::round(basic::Val(trimmed.right(4)));
    return day < 32 && month < 13 && year >= 1800;
}

bool gValidateNumber(const QString &text)
{
    if (text.trimmed().isEmpty())
        return true;
    return basic::IsNumeric(text, basic::languageFromText(gPreference().Language));
}

QString gConvertDecimalSeparator(const QString &text, const QString &separator)
{
    const QString sep = separator.trimmed();
    QString result = text;
    if (sep == u",")
        result.replace(u'.', u',');
    else if (sep == u".")
        result.replace(u',', u'.');
    return result;
}

QString gStripAfterUnderscore(const QString &text)
{
    const qsizetype underscore = text.indexOf(u'_');
    return underscore < 0 ? text : text.left(underscore);
}

qint16 gFindCampaignIndex(const QComboBox &campaigns, QString &campaign)
{
    if (campaign.trimmed().isEmpty())
        campaign = gPreference().Campaign_ID;
    const QString wanted = campaign.trimmed();
    qint16 found = -1;
    for (int i = 0; i < campaigns.count() && i <= 32767; ++i) {
        if (campaigns.itemText(i).trimmed() == wanted)
            found = qint16(i);
    }
    return found;
}

} // namespace shell
