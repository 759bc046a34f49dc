#pragma once

#include <QString>

// Qt's own texts (the file dialogs' "Look in:", "File name:", the standard "Open", "Cancel",
// "Yes" buttons) in the working language: Qt's French translations, from the system's Qt
// translations folder (Debian qt6-translations-l10n), are installed while the language is French
// and removed when it is English. A missing translation file leaves Qt's English texts and is
// logged. User-interface thread only.
namespace shell {

/// Installs or removes Qt's French translations for `language` as stored ("french" in any case
/// is French, anything else English). Calling it again with the same language changes nothing.
void useStandardDialogLanguage(const QString &language);

/// True while Qt's French translations are installed.
bool standardDialogsInFrench();

} // namespace shell
