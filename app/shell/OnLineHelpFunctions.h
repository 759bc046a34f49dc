#pragma once

#include <QString>

// Help for the screens: each screen's topic page ("Customer.html", "Report.html", ...) in the
// help window, English or French by the working language. Nothing is ever reported to the
// caller: a missing page is shown as such inside the help window. User-interface thread only.
namespace shell {

/// Opens `topic` in the working language (basic::languageFromText: an empty or unknown language
/// gives English).
void ShowHelpTopic(const QString &topic);

/// What a screen's Help button does: sets the help that F1 opens to the working language, then
/// ShowHelpTopic(topic).
void showScreenHelp(const QString &topic);

/// What a screen's Help > Contents item does: sets the F1 help by the working language, then
/// opens the contents page in that language, as pressing F1 does.
void showHelpContents();
/// The same in `language` (the dashboard's Help link, by the dashboard's own preferences): the
/// contents page, which also tells what the main menu shows.
void showHelpContentsIn(const QString &language);

/// The F1 help by the working language, as the screens set it before opening help.
void setHelpFileForLanguage(const QString &language);

} // namespace shell
