// The import screen's copy of a campaign's products into a later campaign: its checks, its
// questions and its completion message.
#include "app/products/AdminImportProductFileDetail.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include "app/data/ProductObject.h"
#include "app/products/ImportFunctions.h"
#include "app/shell/GlobalObjects.h"
#include "platform/basic/UiService.h"
#include "platform/ui/BusyPointer.h"

namespace products {

void AdminImportProductFileDetail::cmdCopy_Click()
{
    // The global product is reset to a freshly created object before any check, so a refused copy
    // still leaves it reset.
    shell::gProduct() = ProductObject();
    shell::gProduct().Create();
    const QString source = m_source->currentText().trimmed();
    const QString destination = m_destination->currentText().trimmed();
    // A nullopt means a refusal or a cancelled box has already ended the copy; otherwise the value
    // tells whether the destination already holds products.
    const std::optional<bool> destinationHasProducts = copyMayStart(source, destination);
    if (!destinationHasProducts)
        return;
    // Enter answers No wherever a second catalogue would go beside the one already there.
    const bool secondCatalogue = *destinationHasProducts;
    // The first question defaults to No only when the destination already has products. A Yes
    // there asks the second question, which also defaults to No, before copying; with an empty
    // destination a single Yes copies at once. The captured copies of source and destination keep
    // the texts as they were when Copy was clicked.
    askThen(copyQuestion(source, destination), secondCatalogue, [this, source, destination, secondCatalogue](bool yes) {
        if (!yes)
            return;
        if (!secondCatalogue) {
            copyProducts(source, destination);
            return;
        }
        askThen(secondCatalogueQuestion(source, destination), true, [this, source, destination](bool again) {
            if (again)
                copyProducts(source, destination);
        });
    });
}

void AdminImportProductFileDetail::copyProducts(const QString &source, const QString &destination)
{
    const ImportResult result = copyCampaignProducts(m_source->currentText(), destination, *this);
    // The pointer returns to the default whatever the outcome, and only an Imported outcome shows
    // the count that was copied.
    ui::setDefaultPointer();
    if (result.outcome == ImportOutcome::Imported)
        basic::uiService().message(copiedText(result.count, source, destination));
    m_fileName->clear();
    m_import->setEnabled(false);  // the file chosen before is gone from the screen: choose again
}

// A copy needs a source before the destination, with products to copy; each refusal comes before
// any question. Whether the destination already has products, or nothing to stop.
std::optional<bool> AdminImportProductFileDetail::copyMayStart(const QString &source, const QString &destination) const
{
    const bool english = englishText();
    // An empty source is refused first, before the order of the two lists is looked at.
    if (source.isEmpty()) {
        refuseCopy(english ? QStringLiteral("There is no campaign to copy products from. Please choose in the list "
                                            "\"From campaign\" a campaign before campaign: ") + destination +
                                 QStringLiteral(" whose products you want to copy.")
                           : QStringLiteral("Il n'y a aucune campagne dont copier les produits. Veuillez choisir dans "
                                            "la liste « De la campagne » une campagne antérieure à la campagne: ") +
                                 destination + QStringLiteral(" dont vous voulez copier les produits."));
        return std::nullopt;
    }
    // The lists hold the campaigns in order, so a later campaign stands lower in the list.
    if (m_source->currentIndex() >= m_destination->currentIndex()) {
        // Equal indexes are refused too, because copying a campaign onto itself counts as copying
        // to the current campaign.
        refuseCopy(text(englishQuestion(),
                        "Copying product data to a previous or current campaign is not permitted. Please verify that "
                        "the 'To' campaign is greater then the 'From' campaign and try again.",
                        "Copier les données d'une campagne précédente à la campagne courrante n'est pas permis. "
                        "Veuillez vérifier que la campagne du 'de' est ultérieur à la campagne du 'à' et réessayer à "
                        "nouveau."));
        return std::nullopt;
    }
    // fCheckCampaign's answers are read here as "yes", "no" or empty, and only "no" refuses the
    // source.
    const QString sourceHolds = fCheckCampaign(source);
    if (sourceHolds == u"no") {
        refuseCopy(english ? QStringLiteral("Campaign: ") + source +
                                 QStringLiteral(" has no products to copy. Please choose in the list \"From campaign\" "
                                                "a campaign that has products.")
                           : QStringLiteral("La campagne: ") + source +
                                 QStringLiteral(" n'a aucun produit à copier. Veuillez choisir dans la liste « De la "
                                                "campagne » une campagne qui a des produits."));
        return std::nullopt;
    }
    // An empty answer for the source skips the destination check and ends in the same cancelled
    // case as an empty destination answer.
    const QString destinationHolds = sourceHolds.isEmpty() ? QString() : fCheckCampaign(destination);
    if (destinationHolds.isEmpty())
        return std::nullopt;  // an error box was cancelled
    // Any answer that is not empty and not "yes" counts as a destination without products.
    return destinationHolds == u"yes";
}

void AdminImportProductFileDetail::refuseCopy(const QString &reason) const
{
    // Refusals are shown as critical messages. The caller returns nullopt right after each one, so
    // no question follows a refusal.
    basic::uiService().message(reason, basic::MessageIcon::Critical);
}

QString AdminImportProductFileDetail::copyQuestion(const QString &source, const QString &destination) const
{
    // The wording follows englishQuestion, so every working language other than English gets the
    // French question.
    return englishQuestion() ? QStringLiteral("Are you sure you want to copy the product data from campaign: ") +
                                   source + QStringLiteral(" to campaign: ") + destination + QStringLiteral(" ?")
                             : QStringLiteral("Êtes-vous sur(e) de vouloir copier les données de produits de la "
                                              "campagne: ") + source + QStringLiteral(" à la campagne: ") +
                                   destination + QStringLiteral(" ?");
}

QString AdminImportProductFileDetail::secondCatalogueQuestion(const QString &source, const QString &destination) const
{
    // The destination is named first because it is the campaign already holding products; the
    // source comes second as the campaign whose products would be added.
    return englishQuestion()
               ? QStringLiteral("Dorvanta has detected that there are already some products in your database for "
                                "campaign: ") + destination +
                     QStringLiteral(". Are you sure you want to copy the products of campaign: ") + source +
                     QStringLiteral(" into it ?")
               : QStringLiteral("Dorvanta a détecté quelques produits dans votre base de données de la campagne: ") +
                     destination + QStringLiteral(". Êtes-vous sur(e) de vouloir y copier les produits de la "
                                                  "campagne: ") + source + QStringLiteral(" ?");
}

QString AdminImportProductFileDetail::copiedText(int count, const QString &source, const QString &destination) const
{
    // A count of 1 takes the singular sentence; 0 and every other count take the plural with the
    // number, so 12 gives "12 products were copied".
    const QString n = QString::number(count);
    if (englishText())
        return (count == 1 ? QStringLiteral("Import Complete. 1 product was copied")
                           : QStringLiteral("Import Complete. ") + n + QStringLiteral(" products were copied")) +
               QStringLiteral(" from campaign: ") + source + QStringLiteral(" to campaign: ") + destination +
               QStringLiteral(".");
    // The French text is chosen for every working language other than English, with the same
    // singular and plural split.
    return (count == 1 ? QStringLiteral("Complète. 1 produit a été copié")
                       : QStringLiteral("Complète. ") + n + QStringLiteral(" produits ont été copiés")) +
           QStringLiteral(" de la campagne: ") + source + QStringLiteral(" à la campagne: ") + destination +
           QStringLiteral(".");
}

} // namespace products
