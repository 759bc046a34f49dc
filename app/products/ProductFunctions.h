#pragma once

#include <QString>

#include <optional>

#include "app/data/ProductObject.h"

// The controller procedures of the product screens. They keep no state of their own: they work
// on the current product gProduct(), on gPreference() and on the one product screen
// (productDetail()) and product search (productSearch()). Navigation goes through
// busProduct_Load with the command in the product's Key ("DEFAULT_RECORD", a capital letter, or
// a product key). Each procedure reports an unexpected failure in the standard error box under
// "prjProduct.modProduct.<name>" ("prjProduct.classProduct.<name>" for the two entry points);
// Retry runs it again, Cancel leaves it. User-interface thread only.
namespace products {

/// What Product_Save and Product_ConfirmSaveChanges answer when a save was refused or failed,
/// and what Product_Delete answers when nothing was deleted.
inline constexpr char SaveRefused[] = "error";
inline constexpr char DeleteRefused[] = "cancel";

/// The entry point of the dashboard and the order screens. `mode` is compared exactly: "" opens
/// the product screen on the first product of the list; "New" on a new product of the current
/// campaign; "Find" shows the product search, then the screen on the chosen product (Cancel: no
/// screen, no result); "FindOnly" shows only the search and returns the chosen product loaded
/// (Cancel: no result); any other text opens the screen on the product with that key.
/// `selectSwitch` exactly "off" disables the screen's Select button. Screens are modal; the result
/// is the product the screen leaves in gProduct(), which is then renewed.
std::optional<ProductObject> cProduct_Load(const QString &mode, const QString &selectSwitch);

/// The product screen on a new product with number `number` in campaign `campaign` (the current
/// campaign when empty), otherwise as cProduct_Load does with "New": the product the screen
/// leaves in gProduct() is the result (a product not saved there still holds the key "New").
std::optional<ProductObject> cProduct_LoadNew(const QString &number, const QString &campaign);

/// Picks a product through the product search, starting from `product` (its number, else its
/// descriptions, are searched at once; its campaign, else the current one, is selected). A choice
/// writes the chosen key and campaign into `product`; Cancel empties its number and
/// descriptions. Then, when its key (trimmed) is neither empty nor "na", `product` is loaded
/// afresh by that key. The product screen is not shown.
void cProduct_Find(ProductObject &product);

/// Clears the screen, runs the command or key in `product.Key` and shows the product.
void Product_Load(ProductObject &product);
/// The screen's New and Find: both ask the save question first and stop when the save it led to
/// was refused. New shows a new product of the current campaign; Find shows the product chosen
/// in the search (after Cancel the product shown before).
void Product_New();
void Product_Find();

/// Saves the shown product: "" when stored (the screen shows it again, in the "Product_Save"
/// state), "error" when the number or description is blank (a message says which) or the save
/// failed and its error box was cancelled (the screen keeps what was typed).
QString Product_Save(ProductObject &product);
/// The save question when the screen differs from gProduct(): "" to go on (saved, or changes
/// dropped by No), "error" when the save it led to was refused.
QString Product_ConfirmSaveChanges();
/// Deletes the shown product after a question: "" when it was deleted, "cancel" when not
/// (No, the reserved product 1, a product on an order line, a cancelled error box).
QString Product_Delete(ProductObject &product);

} // namespace products
