/*
 * Create builds on Clear, so a new product also starts at Price "0.00".
 */
#include "app/data/ProductObject.h"

void ProductObject::Create()
{
    Clear();
    Key = QStringLiteral("New");
}

void ProductObject::Clear()
{
    *this = ProductObject();
    Price = QStringLiteral("0.00");
}
