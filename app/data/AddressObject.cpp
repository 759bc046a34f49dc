/*
 * Gives an address record its new-address defaults, or blanks its texts before a reload.
 */
#include "app/data/AddressObject.h"

void AddressObject::Create(const QString &Language)
{
    Q_UNUSED(Language);
    Id = QStringLiteral("New");
    AddType = QStringLiteral("0");
    Street.clear();
    City.clear();
    ProvState.clear();
    PostalZip.clear();
    Country = QStringLiteral("Canada");
    MailingAddress = QStringLiteral("y");
}

void AddressObject::Clear()
{
    Street.clear();
    City.clear();
    ProvState.clear();
    PostalZip.clear();
    Country.clear();
    // Not "y", so a reload that leaves this column untouched gives no mailing address.
    MailingAddress = QStringLiteral("0");
}
