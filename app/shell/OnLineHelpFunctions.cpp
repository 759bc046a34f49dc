#include "app/shell/OnLineHelpFunctions.h"

#include <optional>

#include "app/data/PreferenceObject.h"
#include "platform/basic/UiService.h"
#include "platform/ui/ApplicationHelp.h"

namespace shell {

void ShowHelpTopic(const QString &topic)
{
    basic::HelpRequest request;
    request.topic = topic;
    request.language =
        gPreference().Language.toUpper() == u"ENGLISH" ? basic::Language::English : basic::Language::French;
    basic::uiService().showHelp(request);
}

void setHelpFileForLanguage(const QString &language)
{
    ui::setApplicationHelpLanguage(language.toLower() == u"french" ? basic::Language::French
                                                                    : basic::Language::English);
}

void showScreenHelp(const QString &topic)
{
    setHelpFileForLanguage(gPreference().Language);
    ShowHelpTopic(topic);
}

void showHelpContents()
{
    setHelpFileForLanguage(gPreference().Language);
    if (const std::optional<basic::Language> language = ui::applicationHelpLanguage())
        basic::uiService().showHelp({QString(), *language});
}

} // namespace shell
