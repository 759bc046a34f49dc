/*
 * Sends help requests to the platform user-interface service: a topic page, or the contents page,
 * in the language the preferences name. showScreenHelp() and showHelpContentsIn() first set the F1
 * help to that language, so F1 and the opened window agree.
 */
#include "app/shell/OnLineHelpFunctions.h"

#include <optional>

#include "app/data/PreferenceObject.h"
#include "platform/basic/Language.h"
#include "platform/basic/UiService.h"
#include "platform/ui/ApplicationHelp.h"

namespace shell {

void ShowHelpTopic(const QString &topic)
{
    basic::HelpRequest request;
    request.topic = topic;
    request.language = basic::languageFromText(gPreference().Language);
    basic::uiService().showHelp(request);
}

void setHelpFileForLanguage(const QString &language)
{
    ui::setApplicationHelpLanguage(basic::languageFromText(language));
}

void showScreenHelp(const QString &topic)
{
    setHelpFileForLanguage(gPreference().Language);
    ShowHelpTopic(topic);
}

void showHelpContents()
{
    showHelpContentsIn(gPreference().Language);
}

void showHelpContentsIn(const QString &language)
{
    setHelpFileForLanguage(language);
    // The contents page opens only when the platform reports a help language after the setting;
    // otherwise nothing is shown. This inner language hides the parameter of the same name.
    if (const std::optional<basic::Language> language = ui::applicationHelpLanguage())
        basic::uiService().showHelp({QString(), *language});
}

} // namespace shell
