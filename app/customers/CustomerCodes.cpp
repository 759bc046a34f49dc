#include "app/customers/CustomerCodes.h"

#include <limits>

#include "platform/basic/Numbers.h"

namespace customers {

// Conversions for the customer screens: a stored code read as a list position, a position written
// back with or without a leading blank, a seven-character phone number given its dash, and phone
// type names put into French.
int leadingNumber(const QString &code)
{
    const double value = basic::Val(code);
    // The range is checked on the double first, because casting an out-of-range double to int is
    // undefined behaviour. The cast then truncates toward zero, so 2.7 gives 2.
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return -1;
    return static_cast<int>(value);
}

QString positionText(int index)
{
    // A leading blank goes before the digits: index 2 gives " 2".
    return index < 0 ? QStringLiteral("-1") : u' ' + QString::number(index);
}

QString positionDigits(int index)
{
    return index < 0 ? QStringLiteral("-1") : QString::number(index);
}

QString dashedPhoneNumber(const QString &number)
{
    if (number.size() != 7)
        return number;
    // "5551234" gives "555-1234".
    return number.left(3) + u'-' + number.mid(3);
}

QString phoneTypeShown(const QString &name, bool french)
{
    if (!french)
        return name;
    // Lower-cased first, so "Home" and "HOME" match too.
    const QString key = name.toLower();
    if (key == u"home")
        return QStringLiteral("Domicile");
    if (key == u"business")
        return QStringLiteral("Travail");
    if (key == u"fax")
        return QStringLiteral("Télécopieur");
    if (key == u"cell-pager" || key == u"cellular")
        return QStringLiteral("Cell.-Téléavertisseur");
    return name;
}

} // namespace customers
