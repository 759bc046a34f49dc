#include "app/data/DataAccessLayer.h"

#include "app/common/TextFunctions.h"
#include "app/data/DatabaseFunctions.h"

void DataAccessLayer::OpenDB()
{
    OpenDatabaseConnection();
}

void DataAccessLayer::CloseDB()
{
    dropDatabase();
}

QString DataAccessLayer::gRemoveDashes(const QString &InStrng) const
{
    return ::gRemoveDashes(InStrng);
}

QString DataAccessLayer::gConvertPhoneCode(const basic::Variant &theLanguage, const basic::Variant &thePhoneCode) const
{
    return ::gConvertPhoneCode(theLanguage, thePhoneCode);
}
