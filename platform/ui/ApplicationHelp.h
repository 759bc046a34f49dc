#pragma once

#include <optional>

#include "platform/basic/Language.h"

namespace ui {

/// The application's help file, that is the language of the help that the F1 key opens at its
/// contents. Screens set it by the working language before they open help; until the first call
/// F1 opens nothing. User-interface thread only.
void setApplicationHelpLanguage(basic::Language language);
std::optional<basic::Language> applicationHelpLanguage();

} // namespace ui
