/*
 * Defines the products log category, with messages below warnings off by default.
 */
#include "app/products/Logging.h"

namespace products {
Q_LOGGING_CATEGORY(lcProducts, "dorvanta.products", QtWarningMsg)
} // namespace products
