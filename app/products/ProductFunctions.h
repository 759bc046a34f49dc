#pragma once

#include <QString>

#include <functional>
#include <optional>

#include "app/data/ProductObject.h"

// The controller procedures of the product screens. They keep no state of their own: they work
// on the current product gProduct(), on gPreference() and on the one product screen
// (productDetail()) and product search (productSearch()). Navigation goes through
// busProduct_Load with the command in the product's Key ("DEFAULT_RECORD", a capital letter, or
// a product key). Each procedure reports an unexpected failure in the standard error box under
// "prjProduct.modProduct.<name>" ("prjProduct.classProduct.cProduct_Load" and
// "prjProduct.classProduct.cProduct_Find" for the entry points);
// Retry runs it again, Cancel leaves it. User-interface thread only.
namespace products {

/// What Product_Save answers when a save was refused or failed.
inline constexpr char SaveRefused[] = "error";

/// What a product screen or search hands back once it has closed: the product, or nothing.
using ProductResult = std::function<void(std::optional<ProductObject>)>;

/// The entry point of the dashboard and the order screens. `mode` is compared exactly: "" opens
/// the product screen on the first product of the list; "New" on a new product of the current
/// campaign; "Find" shows the product search, then the screen on the chosen product (Cancel: no
/// screen, no result); "FindOnly" shows only the search and hands on the chosen product loaded
/// (Cancel: no result); any other text opens the screen on the product with that key.
/// `selectSwitch` exactly "off" disables the screen's Select button. Screens are modal but the
/// call does not wait for them: it returns with the screen up, and `then` (when given) gets the
/// product the screen left in gProduct(), which is then renewed, once the last screen has closed,
/// inside the handling of the key or click that closed it, so a key typed right after reaches
/// what the caller's `then` shows. `then` runs exactly once: at once when no screen opened.
void cProduct_LoadThen(const QString &mode, const QString &selectSwitch, ProductResult then);

/// The product screen on a new product with number `number` in campaign `campaign` (the current
/// campaign when empty), otherwise as cProduct_LoadThen does with "New": `then` gets the product
/// the screen leaves in gProduct() (a product not saved there still holds the key "New").
void cProduct_LoadNewThen(const QString &number, const QString &campaign, ProductResult then);

/// Picks a product through the product search, starting from `start` (its number, else its
/// descriptions, are searched at once; its campaign, else the current one, is selected), and
/// hands the record on to `then` once the search has closed, inside the handling of the key or
/// click that closed it (at once when the search did not open). A choice writes the chosen key
/// and campaign into it; Cancel empties its number and descriptions. Then, when its key (trimmed)
/// is neither empty nor "na", it is loaded afresh by that key. The product screen is not shown.
void cProduct_FindThen(const ProductObject &start, std::function<void(const ProductObject &)> then);

/// Clears the screen, runs the command or key in `product.Key` and shows the product.
void Product_Load(ProductObject &product);
/// The screen's New and Find: both ask the save question first, without waiting for it, and go
/// on inside the handling of its answer; they stop when the save it led to was refused. New
/// shows a new product of the current campaign; Find shows the product chosen in the search
/// (after Cancel the product shown before).
void Product_New();
void Product_Find();

/// Saves the shown product: "" when stored (the screen shows it again, in the "Product_Save"
/// state), "error" when the number or description is blank (a message says which) or the save
/// failed and its error box was cancelled (the screen keeps what was typed).
QString Product_Save(ProductObject &product);
/// The save question when the screen differs from gProduct(), asked without waiting: `next` runs
/// when the screen may go on (saved, or changes dropped by No), inside the handling of the answer
/// (at once when nothing differs or the answer came at once); not when the save Yes led to was
/// refused.
void Product_ConfirmSaveChangesThen(std::function<void()> next);
/// Deletes `product` (the shown one) after a question asked without waiting: `deleted` runs, inside
/// the handling of the answer, once it was deleted; nothing runs when not (No, the reserved
/// product 1, a product on an order line, a cancelled error box).
void Product_DeleteThen(const ProductObject &product, std::function<void()> deleted);

} // namespace products
