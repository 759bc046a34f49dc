#pragma once

#include <QString>

// Help for the screens: each screen's topic page ("Customer.html", "Report.html", ...) in the
// help window, English or French by the working language. Nothing is ever reported to the
// caller: a missing page is shown as such inside the help window. User-interface thread only.
namespace shell {

/// Opens `topic` in English when the working language in capitals is "ENGLISH", else in French
/// (so an empty language gives French).
void ShowHelpTopic(const QString &topic);

/// What a screen's Help button does: sets the help that F1 opens to French when the working
/// language in lower case is "french", else English, then ShowHelpTopic(topic).
void showScreenHelp(const QString &topic);

/// What a screen's Help > Contents item does: sets the F1 help by the working language, then
/// opens the contents page in that language, as pressing F1 does.
void showHelpContents();

/// The F1 help by the working language, as the screens set it before opening help.
void setHelpFileForLanguage(const QString &language);

} // namespace shell
