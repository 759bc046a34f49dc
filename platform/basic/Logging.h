#pragma once

#include <QLoggingCategory>

namespace basic {
/// Log category of the runtime ("dorvanta.basic"); quiet below warnings by default.
Q_DECLARE_LOGGING_CATEGORY(lcBasic)
} // namespace basic
