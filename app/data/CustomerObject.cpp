/*
 * Fills a customer record with new-customer defaults, or empties it before a reload; both use one
 * helper that blanks the name, contact, tax and charge fields.
 */
#include "app/data/CustomerObject.h"

#include "platform/basic/Language.h"

namespace {

void clearNameAndDetails(CustomerObject &c)
{
    c.FileBy.clear();
    c.First.clear();
    c.Middle.clear();
    c.Last.clear();
    c.DoB.clear();
    c.Email.clear();
    c.Notes.clear();
    c.PST_Exempt.clear();
    c.GST_Exempt.clear();
    c.Processing_Charge.clear();
    c.strTerritory.clear();
}

} // namespace

void CustomerObject::Create(const QString &Language, const QString &strPC)
{
    Q_UNUSED(strPC);
    Id = QStringLiteral("New");
    // Only French gives "Mme."; every other result gives "Mrs".
    Salutation = basic::languageFromText(Language) == basic::Language::French ? QStringLiteral("Mme.")
                                                                              : QStringLiteral("Mrs");
    Discount_Type = QStringLiteral("3");
    Discount_Amt = QStringLiteral("0");
    Total = 0;
    clearNameAndDetails(*this);
}

void CustomerObject::Clear()
{
    clearNameAndDetails(*this);
    Salutation.clear();
    this->Language.clear();
    Discount_Amt.clear();
    // Set to "3" as Create does, not emptied, so a reload with a Null discount kind still holds a
    // kind.
    Discount_Type = QStringLiteral("3");
    Total = 0;
}
