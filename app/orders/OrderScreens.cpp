/*
 * Keeps one instance of each order screen in a function-local static ScreenSlot and hands it out
 * by reference. The screen accessors return the slot's get(), and the is…Loaded queries return its
 * isLoaded(). registerOrderScreens wires the dashboard's two order links to cOrder_Load.
 */
#include "app/orders/OrderScreens.h"

#include "app/orders/OrderDetail.h"
#include "app/orders/OrderFunctions.h"
#include "app/orders/OrderItemDetail.h"
#include "app/orders/OrderSearch.h"
#include "app/shell/DashboardLinks.h"
#include "platform/ui/ScreenSlot.h"

namespace orders {

namespace {

ui::ScreenSlot<OrderDetail> &detailSlot()
{
    static ui::ScreenSlot<OrderDetail> slot;
    return slot;
}

ui::ScreenSlot<OrderSearch> &searchSlot()
{
    static ui::ScreenSlot<OrderSearch> slot;
    return slot;
}

ui::ScreenSlot<OrderItemDetail> &itemSlot()
{
    // Only the item screen's slot gets a factory, and that factory parents the new screen to
    // orderDetail(). Asking for the item screen therefore also brings the order screen into being.
    static ui::ScreenSlot<OrderItemDetail> slot([] { return new OrderItemDetail(&orderDetail()); });
    return slot;
}

} // namespace

void registerOrderScreens()
{
    shell::setScreenOpener(QStringLiteral("linkAddOrder"), [] { cOrder_Load(QStringLiteral("New")); });
    shell::setScreenOpener(QStringLiteral("linkChangeOrder"), [] { cOrder_Load(QStringLiteral("Find")); });
}

OrderDetail &orderDetail()
{
    return detailSlot().get();
}

bool isOrderDetailLoaded()
{
    return detailSlot().isLoaded();
}

OrderSearch &orderSearch()
{
    return searchSlot().get();
}

bool isOrderSearchLoaded()
{
    return searchSlot().isLoaded();
}

OrderItemDetail &orderItemDetail()
{
    return itemSlot().get();
}

bool isOrderItemDetailLoaded()
{
    return itemSlot().isLoaded();
}

} // namespace orders
