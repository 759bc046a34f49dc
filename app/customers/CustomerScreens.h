#pragma once

// The customer screen family: the customer screen, the customer search and their entry point.
namespace customers {

class CustomerDetail;
class CustomerSearch;

/// Registers what the dashboard's links open: linkCustomerNew the customer screen on a new
/// customer (cCustomer_LoadThen "New"), linkCustomerChange the customer search and then the screen
/// ("Find"), both with the Select button disabled. Call once at start-up, before the dashboard
/// loads.
void registerCustomerScreens();

/// The one customer screen, created and loaded (its formLoad run) on first use, as the forms run
/// time loaded a form when code first touched it; a new instance after it has unloaded.
CustomerDetail &customerDetail();
/// True while the customer screen is loaded; never creates it.
bool isCustomerDetailLoaded();
/// The customer search, likewise; every opening after an unload starts afresh.
CustomerSearch &customerSearch();

} // namespace customers
