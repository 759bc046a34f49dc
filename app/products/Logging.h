#pragma once

#include <QLoggingCategory>

namespace products {
/// Log category of the product screens and the catalogue import ("dorvanta.products"); quiet
/// below warnings by default.
Q_DECLARE_LOGGING_CATEGORY(lcProducts)
} // namespace products
