/*
 * Builds the About box request in French or English from the stored preference language and hands
 * it to the UI service to show.
 */
#include "app/shell/AboutDorvanta.h"

#include "app/data/PreferenceObject.h"
#include "platform/basic/UiService.h"
#include "platform/basic/Language.h"

namespace shell {

QString programVersion()
{
    // DORVANTA_VERSION must expand to a string literal, as QStringLiteral requires.
    return QStringLiteral("Version ") + QStringLiteral(DORVANTA_VERSION);
}

void showAboutBox()
{
    // Any stored language not read as French gets the English title and text.
    const bool french = basic::languageFromText(gPreference().Language) == basic::Language::French;
    basic::AboutRequest request;
    request.program = QStringLiteral("Dorvanta");
    request.version = programVersion();
    if (french) {
        request.title = QStringLiteral("À propos de Dorvanta");
        request.text = QStringLiteral("Clients, catalogues, commandes et factures du représentant indépendant.");
    } else {
        request.title = QStringLiteral("About Dorvanta");
        request.text = QStringLiteral("Customers, catalogues, orders and invoices for the independent sales representative.");
    }
    basic::uiService().showAbout(request);
}

} // namespace shell
