#include "app/shell/AboutDorvanta.h"

#include "app/data/PreferenceObject.h"
#include "platform/basic/UiService.h"

namespace shell {

void showAboutBox()
{
    const bool french = gPreference().Language.toLower() == u"french";
    basic::AboutRequest request;
    request.program = QStringLiteral("Dorvanta");
    request.version = QStringLiteral("Version ") + QStringLiteral(DORVANTA_VERSION);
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
