/*
 * Keeps the help language in one file-level value that stays empty until the first call sets it.
 */
#include "platform/ui/ApplicationHelp.h"

namespace ui {

namespace {
std::optional<basic::Language> s_language;
} // namespace

void setApplicationHelpLanguage(basic::Language language)
{
    s_language = language;
}

std::optional<basic::Language> applicationHelpLanguage()
{
    return s_language;
}

} // namespace ui
