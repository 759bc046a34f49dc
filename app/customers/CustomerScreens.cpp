/*
 * Keeps one slot each for the customer screen and the customer search, as function-local statics
 * built on first call, and hands their screens out through the accessors below.
 * registerCustomerScreens ties the dashboard's two customer links to cCustomer_LoadThen with "New"
 * or "Find" and "off", and ignores what that call passes back.
 */
#include "app/customers/CustomerScreens.h"

#include "app/customers/CustomerDetail.h"
#include "app/customers/CustomerFunctions.h"
#include "app/customers/CustomerSearch.h"
#include "app/data/CustomerObject.h"
#include "app/shell/DashboardLinks.h"
#include "platform/ui/ScreenSlot.h"

namespace customers {

namespace {

// The slot is static inside the function, so it is built on the first call rather than at program
// start, and every later call gets that same slot.
ui::ScreenSlot<CustomerDetail> &detailSlot()
{
    static ui::ScreenSlot<CustomerDetail> slot;
    return slot;
}

ui::ScreenSlot<CustomerSearch> &searchSlot()
{
    static ui::ScreenSlot<CustomerSearch> slot;
    return slot;
}

} // namespace

void registerCustomerScreens()
{
    // The dashboard has nothing to do once the screens have closed.
    shell::setScreenOpener(QStringLiteral("linkCustomerNew"),
                           [] { cCustomer_LoadThen(QStringLiteral("New"), QStringLiteral("off"), [](auto) {}); });
    shell::setScreenOpener(QStringLiteral("linkCustomerChange"),
                           [] { cCustomer_LoadThen(QStringLiteral("Find"), QStringLiteral("off"), [](auto) {}); });
}

CustomerDetail &customerDetail()
{
    return detailSlot().get();
}

bool isCustomerDetailLoaded()
{
    return detailSlot().isLoaded();
}

CustomerSearch &customerSearch()
{
    return searchSlot().get();
}

} // namespace customers
