#pragma once

namespace products {

/// Registers what the dashboard's product links open: linkProductImport the import screen
/// (modal, one instance), linkProductNew the product screen on a new product and
/// linkProductChange the product search, then the screen (both with Select disabled).
/// Call once at start-up, before the dashboard loads.
void registerProductScreens();

} // namespace products
