#include "app/data/PhoneObject.h"

void PhoneObject::Create(const QString &Language)
{
    Id = QStringLiteral("New");
    PhoneType = Language == u"english" ? QStringLiteral("Home") : QStringLiteral("Domicile");
    Clear();
}

void PhoneObject::Clear()
{
    Number.clear();
    Ext.clear();
    AreaCode.clear();
}
