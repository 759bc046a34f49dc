/*
 * Defines the log category that Logging.h declares, showing warnings and above by default.
 */
#include "platform/ui/Logging.h"

namespace ui {
Q_LOGGING_CATEGORY(lcUi, "dorvanta.ui", QtWarningMsg)
} // namespace ui
