// The content of a new database: code tables, reserved rows and the settings row.

#include "app/data/Schema.h"

#include <QDate>

#include "platform/basic/Dates.h"
#include "platform/db/Connection.h"

namespace Schema {

namespace {

// Two display names, English and French, for one code row; the row's id is the entry's position in
// its array, not a stored field.
struct Names {
    const char16_t *english;
    const char16_t *french;
};

// Codes are list positions: the screens store the position chosen in a list as the code, so the
// ids run 0, 1, 2, ... without gaps in this display order (Canada first, then the United States).
constexpr Names Provinces[] = {
    {u"Alberta", u"Alberta"},
    {u"British Columbia", u"Colombie-Britannique"},
    {u"Manitoba", u"Manitoba"},
    {u"New Brunswick", u"Nouveau-Brunswick"},
    {u"Newfoundland and Labrador", u"Terre-Neuve-et-Labrador"},
    {u"Northwest Territories", u"Territoires du Nord-Ouest"},
    {u"Nova Scotia", u"Nouvelle-Écosse"},
    {u"Nunavut", u"Nunavut"},
    {u"Ontario", u"Ontario"},
    {u"Prince Edward Island", u"Île-du-Prince-Édouard"},
    {u"Quebec", u"Québec"},
    {u"Saskatchewan", u"Saskatchewan"},
    {u"Yukon", u"Yukon"},
    {u"Alabama", u"Alabama"},
    {u"Alaska", u"Alaska"},
    {u"Arizona", u"Arizona"},
    {u"Arkansas", u"Arkansas"},
    {u"California", u"Californie"},
    {u"Colorado", u"Colorado"},
    {u"Connecticut", u"Connecticut"},
    {u"Delaware", u"Delaware"},
    {u"District of Columbia", u"District de Columbia"},
    {u"Florida", u"Floride"},
    {u"Georgia", u"Géorgie"},
    {u"Hawaii", u"Hawaï"},
    {u"Idaho", u"Idaho"},
    {u"Illinois", u"Illinois"},
    {u"Indiana", u"Indiana"},
    {u"Iowa", u"Iowa"},
    {u"Kansas", u"Kansas"},
    {u"Kentucky", u"Kentucky"},
    {u"Louisiana", u"Louisiane"},
    {u"Maine", u"Maine"},
    {u"Maryland", u"Maryland"},
    {u"Massachusetts", u"Massachusetts"},
    {u"Michigan", u"Michigan"},
    {u"Minnesota", u"Minnesota"},
    {u"Mississippi", u"Mississippi"},
    {u"Missouri", u"Missouri"},
    {u"Montana", u"Montana"},
    {u"Nebraska", u"Nebraska"},
    {u"Nevada", u"Nevada"},
    {u"New Hampshire", u"New Hampshire"},
    {u"New Jersey", u"New Jersey"},
    {u"New Mexico", u"Nouveau-Mexique"},
    {u"New York", u"New York"},
    {u"North Carolina", u"Caroline du Nord"},
    {u"North Dakota", u"Dakota du Nord"},
    {u"Ohio", u"Ohio"},
    {u"Oklahoma", u"Oklahoma"},
    {u"Oregon", u"Oregon"},
    {u"Pennsylvania", u"Pennsylvanie"},
    {u"Rhode Island", u"Rhode Island"},
    {u"South Carolina", u"Caroline du Sud"},
    {u"South Dakota", u"Dakota du Sud"},
    {u"Tennessee", u"Tennessee"},
    {u"Texas", u"Texas"},
    {u"Utah", u"Utah"},
    {u"Vermont", u"Vermont"},
    {u"Virginia", u"Virginie"},
    {u"Washington", u"Washington"},
    {u"West Virginia", u"Virginie-Occidentale"},
    {u"Wisconsin", u"Wisconsin"},
    {u"Wyoming", u"Wyoming"},
};

constexpr Names Countries[] = {
    {u"Canada", u"Canada"},
    {u"United States", u"États-Unis"},
};

// Kinds 0 home, 1 office, 2 fax, 3 mobile, named as the customer search shows them.
constexpr const char16_t *PhoneTypes[] = {u"Home", u"Business", u"Fax", u"Cellular"};

// Eighteen catalogues a year.
constexpr int FirstCampaignYear = 1999;
// 1999 to 2040 inclusive is 42 years, so 42 × 18 = 756 campaign rows are seeded.
constexpr int LastCampaignYear = 2040;
constexpr int CampaignsPerYear = 18;

// Converts a UTF-16 literal from the tables above into a QString for binding as a parameter.
QString text(const char16_t *s)
{
    return QString::fromUtf16(s);
}

// Pads the number to two digits so ids sort correctly as text within a year: (2024, 3) gives
// "2024-03", while (2024, 18) gives "2024-18".
QString campaignId(int year, int number)
{
    return QStringLiteral("%1-%2").arg(year).arg(number, 2, 10, QLatin1Char('0'));
}

// Fills the province, location, country, phone_type and campaign tables. Each code id is the
// entry's position, which is why the arrays must keep their order.
void writeCodeTables(db::Connection &c)
{
    // One counter is shared by the loops and reset to 0 before each table, so every code table
    // starts at id 0.
    qint64 id = 0;
    for (const Names &p : Provinces) {
        c.execute("INSERT INTO province (prov_state_id, prov_state_desc, prov_state_desc_french) VALUES (?, ?, ?)",
                  {id, text(p.english), text(p.french)});
        // Location k gets the same id and English name as province k, so the two tables line up
        // row for row: id 0 is Alberta in both.
        c.execute("INSERT INTO location (location_id, location_name) VALUES (?, ?)", {id, text(p.english)});
        ++id;
    }
    id = 0;
    for (const Names &country : Countries)
        c.execute("INSERT INTO country (country_id, country_desc, country_desc_french) VALUES (?, ?, ?)",
                  {id++, text(country.english), text(country.french)});
    id = 0;
    // Ids 0 to 3 follow the order of PhoneTypes, matching the kinds listed beside it.
    for (const char16_t *name : PhoneTypes)
        c.execute("INSERT INTO phone_type (phone_type_id, phone_type_desc) VALUES (?, ?)", {id++, text(name)});
    // Year-major order: all 18 campaigns of 1999 ("1999-01" … "1999-18") come before "2000-01",
    // and so on up to "2040-18".
    for (int year = FirstCampaignYear; year <= LastCampaignYear; ++year) {
        for (int number = 1; number <= CampaignsPerYear; ++number)
            c.execute("INSERT INTO campaign (campaign_id) VALUES (?)", {campaignId(year, number)});
    }
}

// Customer 1 is the default customer a new order starts with; order 0 and product 1 are
// placeholders the lists leave out. Keys of new rows therefore start above them.
void writeReservedRows(db::Connection &c)
{
    // Reserved customer 1. It is referenced by the placeholder order below, so it must be inserted
    // before that order.
    c.execute("INSERT INTO customer (customer_id, language_id, customer_lastname, customer_middle_name, "
              "customer_firstname, customer_title_id, customer_file_by, customer_notes, customer_email, "
              "customer_dob, customer_gst, customer_pst, discount_type_id, customer_discount_amt, "
              "customer_processing_charge, customer_territory) "
              "VALUES (1, 0, '', '', '', 0, '', '', '', '01/01/1900', 'n', 'n', 3, '0', '0', '')");
    // Reserved product key 1 points at campaign "1999-01", the first id writeCodeTables creates.
    c.execute("INSERT INTO product (product_key, product_id, campaign_id, language_id, product_price, "
              "product_catalog_page, product_gst, product_pst, product_catalog_source, product_colour_french, "
              "product_size_french, product_desc_french, product_catalog_source_french, product_colour, "
              "product_size, product_desc, product_page_french, product_qty) "
              "VALUES (1, 0, '1999-01', 1, '0.00', '', 'n', 'n', '', '', '', '', '', '', '', '', '', '')");
    // Placeholder order 0 uses location 0 (Alberta), campaign "1999-01" and customer 1, which are
    // all rows written earlier in writeSeed.
    c.execute("INSERT INTO orders (order_no, location_id, campaign_id, customer_id, order_tax_compound, order_tax1, "
              "order_tax2, order_processing_charge, order_date, order_invoice_message, order_desc, "
              "order_tax1_enabled, order_tax2_enabled) "
              "VALUES (0, 0, '1999-01', 1, 'n', '0', '0', '0.00', '01/01/1999', '', '', 'n', 'n')");
}

// The campaign of the settings starts at the first catalogue of this year, within the table.
QString startingCampaign()
{
    // Clamping keeps the settings on a campaign that exists. In 2045 it gives "2040-01", and a
    // clock set to 1990 gives "1999-01".
    const int year = std::clamp(basic::today().year(), FirstCampaignYear, LastCampaignYear);
    return campaignId(year, 1);
}

void writeSettingsRow(db::Connection &c)
{
    // Only the campaign is bound; everything else is a literal. Tax 1 starts as GST at 5 and
    // enabled, tax 2 as PST at 0 and disabled. The mixed 'Y'/'N' and 'n' flags compare alike under
    // the schema's case-ignoring collation.
    c.execute("INSERT INTO system_information (campaign_id, location_id, version, processing_charge, tax1_amount, "
              "tax1_name, tax1_enabled, tax2_amount, tax2_name, tax2_enabled, message, rep_name, rep_phone_number, "
              "rep_street, rep_prov_state, rep_country, rep_postal_zip, rep_city, language, GST_number, PST_number, "
              "rep_name_flag, rep_phone_flag, tax2_compound, backup_date, rep_email, tax_ref_no, campaignEndDate, "
              "campaignCustomersServed, campaignAvgOrder) "
              "VALUES (?, 0, '1.0', '0.00', '5', 'GST', 'Y', '0', 'PST', 'N', '', '', '', '', 0, '0', '', '', "
              "'english', '', '', 'n', 'n', 'N', '', '', '', '', 0, '0')",
              {startingCampaign()});
}

} // namespace

// Code tables go first because the reserved rows and the settings row name campaign ids and codes
// those tables create. The settings row comes last, after the rows it does not depend on.
void writeSeed(db::Connection &connection)
{
    writeCodeTables(connection);
    writeReservedRows(connection);
    writeSettingsRow(connection);
}

} // namespace Schema
