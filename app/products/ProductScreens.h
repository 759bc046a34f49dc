#pragma once

namespace products {

/// Registers what the dashboard's product links open: linkProductImport the import screen
/// (modal, one instance). Call once at start-up, before the dashboard loads.
void registerProductScreens();

} // namespace products
