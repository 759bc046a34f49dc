#pragma once

#include <QString>

/// One telephone number of a customer (table `telephone_no`). `Id` holds "New" (any case)
/// for a number not stored yet.
class PhoneObject {
public:
    QString Id;         // phone_id
    QString PhoneType;  // phone_type_id: 0 home, 1 office, 2 fax, 3 mobile
    QString Number;     // phone_number
    QString Ext;        // phone_extension
    QString AreaCode;   // phone_area_code

    /// A new number: Id "New", kind "Domicile" when `Language` is French
    /// (basic::languageFromText), else "Home".
    void Create(const QString &Language);
    /// Empties Number, Ext and AreaCode; keeps Id and PhoneType.
    void Clear();
};
