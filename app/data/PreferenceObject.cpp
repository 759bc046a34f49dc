/*
 * Resets the settings record and provides the program's single shared instance.
 */
#include "app/data/PreferenceObject.h"

void PreferenceObject::Create()
{
    Tax1_Amount = QStringLiteral("0");
    Tax2_Amount = QStringLiteral("0");
    Processing_Charge = QStringLiteral("0.00");
    // Each field listed here is emptied; fields not in the list keep their values.
    for (QString *field : {&Campaign_ID, &Location, &Version, &Tax1_Name, &Tax2_Name, &Tax2_Compound,
                           &Tax1Enabled, &Tax2Enabled, &Language, &ProvinceName, &CountryName,
                           &SalesDealerEmail, &ScreenSelect, &BackupDate, &strGST_Number, &strPST_Number,
                           &strRep_name_flag, &strRep_phone_flag})
        field->clear();
}

PreferenceObject &gPreference()
{
    // A function-local static: built on the first call and returned by reference on every call
    // after that.
    static PreferenceObject preference;
    return preference;
}
