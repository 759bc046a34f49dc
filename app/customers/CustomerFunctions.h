#pragma once

#include <QString>

#include <functional>
#include <optional>

class AddressObject;
class CustomerObject;
class PhoneObject;

namespace basic {
struct ConfirmRequest;
}

// The controller procedures of the customer screens. They keep no state of their own: they work
// on the current records gCustomer(), gAddress() and gPhone(), on gPreference(), on the customer
// list kept in gBusiness() and on the one customer screen (customerDetail()). Navigation goes
// through busCustomer_Load with the command in the customer's Id ("DEFAULT_RECORD",
// "FIRST_RECORD", "NEXT_RECORD", "PREV_RECORD", "LAST_RECORD", a capital letter, or a number).
// Each procedure reports an unexpected failure in the standard error box under
// "prjCustomer.modCustomer.<name>" ("prjCustomer.classCustomer.cCustomer_Load" for the entry
// point); Retry runs it again, Cancel leaves it. User-interface thread only.
namespace customers {

/// What Customer_Save answers when the save was refused; it answers empty when it saved.
inline constexpr char SaveRefused[] = "error";
/// True for "error": the step that saved must not go on.
bool stopsTheStep(const QString &answer);

/// The entry point of the dashboard and the order screens. `mode` (any letter case): "new" opens
/// the customer screen on a new customer; "find" shows the customer search, then the screen on
/// the chosen customer (Cancel: no screen, no result); "findonly" shows only the search and
/// gives the chosen customer loaded (Cancel: customer 1; closed without a choice: no result);
/// "1" opens the screen on the first customer; any other text opens it on that customer number.
/// `selectSwitch` exactly "off" disables the screen's Select button. Screens are modal but the
/// call does not wait for them: it returns with the screen up, and `then` (the caller's next step)
/// gets the result once the last screen has closed, inside the handling of the key or click that
/// closed it, so a key typed right after it reaches what `then` shows. The result is the customer
/// the screen leaves in gCustomer(), which is then renewed; no result when no screen could open.
/// `then` runs exactly once.
void cCustomer_LoadThen(const QString &mode, const QString &selectSwitch,
                        std::function<void(std::optional<CustomerObject>)> then);

/// Clears the record but its Id, then runs the command in its Id.
void Customer_Load(CustomerObject &customer);
/// Customer_Load, then (unless the list was empty, Id "EOF") the customer with its first address
/// and first telephone onto the screen; a new customer's screen gets the "NoDefaultCustomer" state.
void All_Load(CustomerObject &customer);
/// Shows the customer's address of the type in `address.AddType`; without a province the
/// preferences' province is selected.
void Address_Load(const QString &customerId, AddressObject &address);
/// Shows the customer's telephone of the type in `phone.PhoneType`.
void Phone_Load(const QString &customerId, PhoneObject &phone);

/// The commands of the screen; each asks the save question first and stops on "error" or
/// "cancel".
void Customer_New();
void Customer_Find();
void Customer_Next();
void Customer_Prev();
void Customer_First();
void Customer_Last();

/// Checks every box again, then saves the shown customer with its shown address and telephone in
/// one transaction, reloads it and applies the "Customer_Save" state; "error" when a box is
/// refused (its message, the focus in it), a new customer has no Filed As name or the save was
/// cancelled in an error box: then nothing is stored and the screen keeps what was typed.
QString Customer_Save();
/// The save question when the screen differs from the records, without waiting for the answer:
/// `next` (the command's next step) runs once the user may go on (nothing to lose, saved, or
/// changes dropped by No), inside the handling of the answer, so a key typed right after it
/// reaches what `next` shows. Nothing runs after Cancel or a refused save.
void Customer_ConfirmSaveChangesThen(std::function<void()> next);
/// The customer screen's save question ("You have made changes to this customer, ..."), Yes / No /
/// Cancel in the working language.
basic::ConfirmRequest customerSaveQuestion();
/// Deletes the shown customer after a question asked without waiting; `deleted` runs only once it
/// was deleted, inside the handling of the Yes. Customer 1, a customer with orders and a cancelled
/// error box are refused with a message (none for No).
void Customer_DeleteThen(std::function<void()> deleted);

} // namespace customers
