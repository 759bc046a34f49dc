/*
 * Keeps each link name's opening procedure in one table built on first use: an empty procedure
 * removes the entry, and an unknown name gives back an empty function.
 */
#include "app/shell/DashboardLinks.h"

#include <QHash>

namespace shell {

namespace {

QHash<QString, ScreenOpener> &openers()
{
    static QHash<QString, ScreenOpener> registry;
    return registry;
}

} // namespace

void setScreenOpener(const QString &linkName, ScreenOpener opener)
{
    // A second registration under the same name replaces the first.
    if (opener)
        openers().insert(linkName, std::move(opener));
    else
        openers().remove(linkName);
}

ScreenOpener screenOpener(const QString &linkName)
{
    return openers().value(linkName);
}

} // namespace shell
