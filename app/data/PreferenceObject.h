#pragma once

#include <QString>

/// The settings row `system_information`. One global instance (gPreference) holds the current
/// settings; its `Language` ("english" or "french") drives every choice between the languages.
class PreferenceObject {
public:
    QString Campaign_ID;        // campaign_id: the current campaign
    QString Location;           // location_id
    QString Version;            // version; not read
    QString Tax1_Name;          // tax1_name
    QString Tax2_Name;          // tax2_name
    QString Tax1_Amount;        // tax1_amount
    QString Tax2_Amount;        // tax2_amount
    QString Tax2_Compound;      // tax2_compound
    QString Tax1Enabled;        // tax1_enabled
    QString Tax2Enabled;        // tax2_enabled
    QString Processing_Charge;  // processing_charge
    QString TaxRefNo;           // written into tax_ref_no; nothing fills it
    QString Language;           // language: "english" or "french"
    QString SalesDealerName;    // rep_name
    QString PhoneNumber;        // rep_phone_number
    QString Message;            // message: the common invoice message
    QString Address;            // rep_street
    QString City;               // rep_city
    QString Province;           // rep_prov_state
    QString ProvinceName;       // prov_state_desc of that province; not read
    QString PostalCode;         // rep_postal_zip
    QString Country;            // rep_country
    QString CountryName;        // not used
    QString SalesDealerEmail;   // rep_email
    QString ScreenSelect;       // "off" hides the Select button of the customer and product screens
    QString BackupDate;         // backup_date; not read
    QString strGST_Number;      // GST_number
    QString strPST_Number;      // PST_number
    QString strRep_name_flag;   // rep_name_flag
    QString strRep_phone_flag;  // rep_phone_flag

    /// Tax amounts "0", processing charge "0.00", the other settings empty; the representative's
    /// name, address, telephone, message, province, country and TaxRefNo are left as they were.
    void Create();
    /// The same as Create.
    void Clear() { Create(); }
};

/// The one global settings record, created empty on first use (its fields then read as empty
/// texts). Filled at start-up from `system_information` and refreshed by the screens. Used on
/// the user-interface thread only.
PreferenceObject &gPreference();
