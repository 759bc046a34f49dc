#pragma once

// The order screen family: the order screen, the order item screen, the order search and their entry points.
namespace orders {

class OrderDetail;
class OrderItemDetail;
class OrderSearch;

/// Registers what the dashboard's links open: linkAddOrder a new order (cOrder_Load "New"),
/// linkChangeOrder the order search ("Find"). Call once at start-up, before the dashboard loads.
void registerOrderScreens();

/// The one order screen, created and loaded on first use, as the forms run time loaded a form
/// when code first touched it; a new instance after it has unloaded.
OrderDetail &orderDetail();
/// True while the order screen is loaded; never creates it.
bool isOrderDetailLoaded();
/// The order search, likewise.
OrderSearch &orderSearch();
bool isOrderSearchLoaded();
/// The order item screen, likewise; a child window of the order screen, so it stays over it.
OrderItemDetail &orderItemDetail();
bool isOrderItemDetailLoaded();

} // namespace orders
