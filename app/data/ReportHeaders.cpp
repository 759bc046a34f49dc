/*
 * Header reads shared by the report builders, each run as a query of the caller's AccessFrame and
 * written into a ReportObject. readRepresentative sets Customer_Language, which readMailingAddress
 * then reads to pick English or French names, so the order of those two calls decides the
 * language. A missing representative row ends the builder through noCurrentRecord. A missing
 * address or telephone instead leaves the header as it was or gives the fallback text.
 */
#include "app/data/ReportHeaders.h"

#include "app/data/AccessFrame.h"
#include "app/data/InvoiceWorkTable.h"
#include "app/data/ReportObject.h"
#include "platform/basic/UiService.h"

namespace ReportHeaders {

namespace {

// The inner join with province means a representative whose province matches no province row reads
// as no row at all.
constexpr char SelectRepresentative[] =
    "select system_information.rep_name, system_information.rep_street, system_information.rep_city, "
    "province.prov_state_desc, system_information.rep_country, system_information.rep_postal_zip, "
    "system_information.rep_phone_number, system_information.language "
    "from system_information, province where system_information.rep_prov_state = province.prov_state_id";

// Sorted so that a customer with two addresses flagged for mail always gets the same one.
constexpr char SelectMailingAddress[] =
    "select address.address_street, address.address_city, province.prov_state_desc, country.country_desc, "
    "address.address_postal_zip, province.prov_state_desc_french, country.country_desc_french "
    "from address, country, province "
    "where address.customer_id = ? and address.address_mailing_address = 'y' and "
    "address.country_id = country.country_id and province.prov_state_id = address.prov_state_id "
    "order by address.rowid limit 1";

constexpr char SelectFirstPhone[] =
    "select phone_area_code, phone_number, phone_extension from telephone_no "
    "where customer_id = ? order by phone_type_id, rowid limit 1";

QString trimmedText(const db::ResultSet &rs, const char *column)
{
    return InvoiceWorkTable::asStored(rs.value(QString::fromLatin1(column))).trimmed();
}

} // namespace

// An invalid QVariant, as a Null column reads, leaves the field's earlier value.
void readIfSet(const QVariant &value, QString &field)
{
    if (value.isValid())
        field = value.toString();
}

void noCurrentRecord(const AccessFrame &f)
{
    // A header row that is missing stays missing: asking again cannot help.
    basic::uiService().errorBox(f.location(), NoCurrentRecord, QStringLiteral("No current record."));
    // Throwing after the box unwinds the builder, so callers never go on past a missing header
    // row.
    throw AccessCancelled();
}

void readRepresentative(AccessFrame &f, ReportObject &header)
{
    const db::ResultSet rs = f.query(SelectRepresentative);
    if (rs.eof())
        noCurrentRecord(f);
    const auto v = [&rs](const char *column) { return rs.value(QString::fromLatin1(column)); };
    if (v("language").isValid())
        header.Customer_Language = v("language").toString().trimmed();
    readIfSet(v("rep_name"), header.Rep_Name);
    readIfSet(v("rep_street"), header.Rep_Street);
    readIfSet(v("rep_city"), header.Rep_City);
    readIfSet(v("prov_state_desc"), header.Rep_Province);
    readIfSet(v("rep_country"), header.Rep_Country);
    readIfSet(v("rep_postal_zip"), header.Rep_Postal_Code);
    readIfSet(v("rep_phone_number"), header.Rep_Telephone);
}

void readMailingAddress(AccessFrame &f, qint64 customerId, ReportObject &header)
{
    const db::ResultSet rs = f.query(SelectMailingAddress, {customerId});
    if (rs.eof())
        return;
    const auto v = [&rs](const char *column) { return rs.value(QString::fromLatin1(column)); };
    readIfSet(v("address_street"), header.Customer_Street);
    readIfSet(v("address_city"), header.Customer_City);
    // A code-table row without a name gives an empty name rather than no invoice at all.
    const bool english = header.Customer_Language.trimmed() == u"0";
    using InvoiceWorkTable::asStored;
    header.Customer_Province = asStored(v(english ? "prov_state_desc" : "prov_state_desc_french"));
    header.Customer_Country = asStored(v(english ? "country_desc" : "country_desc_french"));
    readIfSet(v("address_postal_zip"), header.Customer_Postal_Code);
}

QString firstPhone(AccessFrame &f, qint64 customerId, const QString &whenNone)
{
    const db::ResultSet rs = f.query(SelectFirstPhone, {customerId});
    if (rs.eof())
        return whenNone;
    // The blank before the extension is always added: area "12", number "345" and extension "6"
    // give "(12) 345 6", and an empty extension leaves a trailing blank.
    return u'(' + trimmedText(rs, "phone_area_code") + QStringLiteral(") ") + trimmedText(rs, "phone_number") + u' '
           + trimmedText(rs, "phone_extension");
}

QString numberText(const QVariant &value)
{
    if (!value.isValid() || (value.typeId() == QMetaType::QString && value.toString().trimmed().isEmpty()))
        return {};
    const QVariant number = InvoiceWorkTable::bareNumber(value);
    // A Double prints with up to 15 significant digits ('g'), so 2.5 gives "2.5" and 1e20 gives
    // "1e+20"; a whole number prints in full. The blank then takes the place of a minus sign: 5
    // gives " 5", while -3 stays "-3".
    const QString text = number.typeId() == QMetaType::Double ? QString::number(number.toDouble(), 'g', 15)
                                                              : QString::number(number.toLongLong());
    return text.startsWith(u'-') ? text : u' ' + text;
}

} // namespace ReportHeaders
