#pragma once

#include <QString>
#include <QtGlobal>

/// One address of a customer (table `address`), as the screens, the service layer and the data
/// access pass it around. Plain record: every field public, texts in the form the screens show.
/// `Id` holds "New" (any case) while the row does not exist yet.
class AddressObject {
public:
    QString Id;              // address_id
    QString AddType;         // address_type_id: the kind of address
    QString Street;          // address_street
    QString City;            // address_city
    QString ProvState;       // prov_state_id
    QString PostalZip;       // address_postal_zip
    QString Country;         // country_id
    qint32 Total = 0;        // not used by the program
    qint32 Pos = 0;          // not used by the program
    QString MailingAddress;  // address_mailing_address: "Y"/"y" for the mailing address

    /// A new address: Id "New", kind "0", country "Canada", mailing flag "y"; `Language` unused.
    void Create(const QString &Language = QString());
    /// Blanks the fields before a reload; keeps Id and AddType, sets MailingAddress to "0".
    void Clear();
};
