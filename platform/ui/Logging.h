#pragma once

#include <QLoggingCategory>

namespace ui {
/// Log category of the shared screen pieces ("dorvanta.ui"); quiet below warnings by default.
Q_DECLARE_LOGGING_CATEGORY(lcUi)
} // namespace ui
