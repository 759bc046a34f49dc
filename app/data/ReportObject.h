#pragma once

#include <QString>

/// The header data of one invoice or report, filled by the report builders and read by the
/// report screens. Every field is text.
class ReportObject {
public:
    QString Customer_ID;
    QString Customer_File_By;
    QString Customer_Street;
    QString Customer_City;
    QString Customer_Province;     // province name in the customer's language
    QString Customer_Country;      // not read
    QString Customer_Postal_Code;
    QString Customer_Phone;        // the customer's first telephone number
    QString Customer_Language;
    QString Order_NO;
    QString Order_Date;
    QString Order_Delivery_Date;   // not read
    QString Order_Message;
    QString OrderTax1Enabled;
    QString OrderTax2Enabled;
    QString OrderTaxCompound;      // the invoiced order's compound flag ("y": tax 2 is compounded on tax 1)
    QString OrderProcessingCharge; // the invoiced order's charge, in the working language's form
    QString OrderTax1;             // the invoiced order's rates, in the working language's form
    QString OrderTax2;
    QString Common_message;
    QString Order_Copy;            // not used
    QString Campaign_ID;
    QString Rep_Name;
    QString Rep_Street;
    QString Rep_City;
    QString Rep_Province;
    QString Rep_Country;           // not read
    QString Rep_Postal_Code;
    QString Rep_Telephone;
    QString GST_Reference;         // not used
    QString PST_Reference;         // not used
    QString Orders;                // orders of the delivery-tracking report; not read
    QString strGST_Number;         // not read
    QString strPST_Number;         // not read
    QString strName_Flag;          // not read
    QString strPhone_Flag;         // not read
    QString repEmail;

    /// Every field empty.
    void Create() { *this = ReportObject(); }
    /// Every field empty.
    void Clear() { *this = ReportObject(); }
};
