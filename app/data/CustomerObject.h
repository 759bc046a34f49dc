#pragma once

#include <QString>
#include <QtGlobal>

/// One customer (table `customer`). `Id` holds "New" (any case) for a customer not stored yet;
/// the customer screens also pass their navigation command in it to the service layer.
class CustomerObject {
public:
    QString Id;                 // customer_id
    QString FileBy;             // customer_file_by: the "Filed As" name
    QString First;              // customer_firstname
    QString Middle;             // customer_middle_name
    QString Last;               // customer_lastname
    QString Salutation;         // customer_title_id: the salutation code of the customer screen
    QString Language;           // language_id: 0 English, any other value French
    QString DoB;                // customer_dob, dd/mm/yyyy; "01/01/1900" stored for none
    qint32 Total = 0;           // customers in the navigation list (set by the service layer)
    QString Email;              // customer_email
    QString Notes;              // customer_notes
    QString PST_Exempt;         // customer_pst: "y" or "n"
    QString GST_Exempt;         // customer_gst: "y" or "n"
    QString Discount_Type;      // discount_type_id
    QString Discount_Amt;       // customer_discount_amt
    QString Processing_Charge;  // customer_processing_charge: empty when she has no charge of her own
    QString strTerritory;       // customer_territory

    /// A new customer: Id "New", salutation "Mme." when `Language` is French
    /// (basic::languageFromText; else "Mrs"), discount kind "3" and amount "0". Neither argument is changed, and the record's
    /// own `Language` field is left as it was. `strPC` is unused.
    void Create(const QString &Language, const QString &strPC = QString());
    /// Empties every text but Id; Discount_Type "3", Total 0.
    void Clear();
};
