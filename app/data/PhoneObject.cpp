/*
 * Resets a telephone record: Create marks it new and picks the home kind's name in the given
 * language, then Clear empties the number parts.
 */
#include "app/data/PhoneObject.h"

#include "platform/basic/Language.h"

void PhoneObject::Create(const QString &Language)
{
    Id = QStringLiteral("New");
    PhoneType = basic::languageFromText(Language) == basic::Language::English ? QStringLiteral("Home")
                                                                              : QStringLiteral("Domicile");
    Clear();
}

void PhoneObject::Clear()
{
    Number.clear();
    Ext.clear();
    AreaCode.clear();
}
