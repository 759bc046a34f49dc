/*
 * A function-local static gives the one notifier, built on first use.
 */
#include "app/shell/SettingsChange.h"

namespace shell {

SettingsChange &SettingsChange::instance()
{
    static SettingsChange notifier;
    return notifier;
}

} // namespace shell
