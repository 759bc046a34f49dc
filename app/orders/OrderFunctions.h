#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

#include "app/data/OrderRows.h"

class OrderItemObject;
class OrderObject;

// The controller procedures of order entry and the program-wide state the order screens share.
// They work on the current order shell::gOrder(), the settings gPreference(), the shared service
// object gBusiness() and the one order screen and order search (OrderScreens.h). Each procedure
// with an error handler of its own reports an unexpected failure in the standard error box under
// "prjOrder.modOrder.<name>"; mOrder_Load, mOrder_Find, mOrder_Save and mOrder_Delete leave their
// failures to the command that called them. User-interface thread only.
namespace orders {

/// One order picked in the order search for a report screen.
struct OrderPick {
    QString orderNo;  // as the search grid shows it
    QString fileBy;   // the customer's Filed As name
};

/// The lines of the order on the order screen, as busOrder_Load priced them.
OrderItemList &gOrderItems();
/// The order of the next campaign that receives back-ordered lines.
OrderObject &gNextCampaignOrder();
/// "preserve": an order chosen in the order search opens in the order screen; anything else makes
/// the search a picker for the report screens.
QString &gOrderSearchMode();
/// The orders picked by the last selection in picker mode, in grid order; emptied when the order
/// search loads.
std::vector<OrderPick> &gOrderPickList();

/// What mOrder_Save answers when a check refused the save.
inline constexpr char SaveRefused[] = "error";

/// The dashboard's entry point: "New" starts a new order and shows the order screen; "Find" shows
/// the order search, in which each chosen order opens in the order screen. Both are modal and
/// return with the screen up; once it has closed, inside the handling of the key or click that
/// closed it, the current order is renewed and the search's mode reset. Each is one command of
/// the user: after a Cancel in its error box it opens no screen.
void cOrder_Load(const QString &mode);
/// The report screens' order picker: shows the order search as a picker and returns; once the
/// search has closed, `then` gets the orders chosen there (also left in gOrderPickList()), none
/// when it was closed without a choice, inside the handling of the key or click that closed it.
void cReport_Load(std::function<void(std::vector<OrderPick> picks)> then);

/// Stores a new order for the placeholder customer 1 with the settings' defaults and shows it;
/// false, with the current order and the screen as they were, when the user cancelled the save.
bool Order_New();
/// Loads `order` (by its Id) with its lines into the order screen and recomputes the totals;
/// false, with `order`, the lines and the screen as they were, when the user cancelled the load.
bool mOrder_Load(OrderObject &order);
/// Shows the order search as a picker and returns; once it has closed, inside the handling of
/// what closed it, loads the order chosen there (or the one shown again), then runs `then`. The
/// caller wraps `then`'s work and the load in its own error handling through `step`.
void mOrder_Find(std::function<void(const std::function<void()> &work)> step, std::function<void()> then);
/// Copies the screen into the order, checks customer, date and charge, stores and reloads it;
/// "error" when a check refused it (its message shown) or the user cancelled the save or the
/// reload, empty otherwise.
QString mOrder_Save();
/// Asks whether to delete the shown order and returns; Yes deletes it with its lines and closes
/// the screen, inside the answer's own handling and `step` (the command's error handling).
void mOrder_Delete(std::function<void(const std::function<void()> &work)> step);

/// How mAddProduct ended.
enum class LineCommit : std::uint8_t {
    Stored = 0,  // the line was stored, the order reloaded and the item screen cleared
    NotStored,   // nothing stored: the product number is in no product of the campaign
    Refused,     // nothing stored and the item screen kept as it is: a message said what to change
};

/// The item screen's Add and Credit commit: stores the line on the item screen (new, or in update
/// mode the line's own product rewritten) in the order on the order screen, reloads that order
/// and clears the item screen for the next line with the customer's default discount. An empty
/// product number, price, quantity or description (in the working language) is refused with a
/// message naming it, and so is a product number that is not all digits; one that names no
/// product of the chosen campaign offers the product screen and stores nothing; a product the
/// order already holds is refused with a message ("Modify its line instead").
LineCommit mAddProduct();

/// A product number in no product of the item screen's campaign: the "Invalid Product ID"
/// question, asked without waiting; Yes opens the product screen on a new product of that number
/// in that campaign, without waiting for it, and once it has closed a product saved there comes
/// onto the item screen, to be confirmed with OK (a product not saved there leaves the item screen
/// as it was). Stores nothing. `then` gets true when a product was brought onto the item screen:
/// inside the handling of the No that answered, or of the key or click that closed the product
/// screen, where the caller's `step` wraps the product's showing and `then` in its own error
/// handling.
void offerProductScreenForNumber(const QString &number, std::function<void(const std::function<void()> &work)> step,
                                 std::function<void(bool brought)> then);

/// The default discount of a fresh line: the customer's type and amount when the customer
/// shell::gCustomer() has a discount amount, else no discount ("3", no default).
void applyCustomerDiscount(OrderItemObject &line);

/// A product number as the user may type it: digits only.
bool isProductNumber(const QString &trimmedNumber);
/// Tells the user, in the working language, that a product number takes digits only.
void refuseProductNumber();

/// Prints one stored order's invoice to the preview. The invoice screens register it, so the
/// order screen's Print Invoice needs no link to them.
using InvoicePrinter = std::function<void(const QString &orderNo)>;
void setInvoicePrinter(InvoicePrinter printer);
const InvoicePrinter &invoicePrinter();

} // namespace orders
