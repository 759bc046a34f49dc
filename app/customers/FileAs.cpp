#include "app/customers/FileAs.h"

namespace customers {

namespace {

bool present(const QString &name)
{
    return !name.trimmed().isEmpty();
}

// " Q." for an initial, " Quincy" for a full middle name, "" for none; `separator` goes before it.
QString middlePart(const QString &middle, const QString &separator)
{
    const qsizetype length = middle.trimmed().size();
    if (length == 0)
        return QString();
    return separator + middle + (length == 1 ? QStringLiteral(".") : QString());
}

} // namespace

QString calculateFileAs(const QString &first, const QString &middle, const QString &last, const QString &current)
{
    const bool hasFirst = present(first);
    const bool hasLast = present(last);
    if (hasFirst && hasLast)
        return last + QStringLiteral(", ") + first + middlePart(middle, QStringLiteral(" "));
    if (hasFirst)
        return first + middlePart(middle, QStringLiteral(" "));
    if (hasLast)
        return last + middlePart(middle, QStringLiteral(", "));
    return current;
}

} // namespace customers
