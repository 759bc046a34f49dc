#include "app/shell/GlobalFunctions.h"

#include <QComboBox>
#include <QListWidget>
#include <QSignalBlocker>

#include <algorithm>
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
        // Both lists are filled at once at the end: item by item, a list of tens of thousands of
        // customers took seconds (each item a separate insertion into a live model, and a new
        // list item looked itself up in the whole list). A row whose number the user gave up on
        // leaves the rows before it in the lists, as before.
        QStringList names;
        std::vector<int> numbers;
        names.reserve(qsizetype(rows.size()));
        numbers.reserve(rows.size());
        const auto fill = [&] {
            // The box stays wide enough for its longest name, reckoned from the name's length:
            // measuring every name's text took longer than reading the customers.
            qsizetype longest = 0;
            for (const QString &name : std::as_const(names))
                longest = std::max(longest, name.size());
            customerNames.setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
            customerNames.setMinimumContentsLength(int(std::max<qsizetype>(longest, customerNames.minimumContentsLength())));
            customerNames.addItems(names);
            // The numbers' list takes its names in one insertion too (item by item, each insertion
            // told the list's view anew), then each its number. A number is no text the list
            // shows, and the items are new: the list's model keeps quiet about them instead of
            // telling its view of every one.
            const int first = customerIds.count();
            customerIds.addItems(names);
            const QSignalBlocker quiet(customerIds.model());
            for (std::size_t row = 0; row < numbers.size(); ++row)
                customerIds.item(first + int(row))->setData(Qt::UserRole, numbers[row]);
        };
        try {
            for (const CustomerInfoRow &row : rows) {
                const QString name = cellText(row.fileBy);
                const int number = f.step([&] {
                    const std::optional<double> id = row.customerId.toNumber();
                    if (!id)
                        throw basic::RuntimeError::typeMismatch();
                    return int(basic::CLng(*id));
                });
                numbers.push_back(number);
                names.append(name);
            }
        } catch (...) {
            fill();
            throw;
        }
        fill();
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
