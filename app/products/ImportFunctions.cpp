#include "app/products/ImportFunctions.h"

#include <vector>

#include "app/data/DataAccessLayer.h"
#include "app/data/PreferenceObject.h"
#include "app/data/ProductObject.h"
#include "app/data/RecordColumns.h"
#include "app/products/ImportProgress.h"
#include "app/products/ProductFile.h"
#include "app/services/BusinessServicesLayer.h"
#include "app/shell/GlobalObjects.h"
#include "platform/basic/UiService.h"

namespace products {

namespace {

bool isEnglish()
{
    return gPreference().Language.toLower() == u"english";
}

QString text(const char *english, const char *french)
{
    return QString::fromUtf8(isEnglish() ? english : french);
}

/// "Imported:  12": the counter printed with room for its sign, as Str$ does.
QString countStatus(int count)
{
    return text("Imported: ", "Importé: ") + RecordColumns::signPadded(count);
}

/// Stores every product in one transaction, counting them on the status. Cancel in the error
/// box of any of them stores none. The last product stored stays in gProduct().
ImportResult store(std::vector<ProductObject> &products, ImportProgress &progress)
{
    progress.setBusy(true);
    const AccessStatus status =
        DataAccessLayer().dbImportProducts(products, [&](int count) { progress.showStatus(countStatus(count)); });
    progress.setBusy(false);
    if (status != AccessStatus::Done)
        return {ImportOutcome::Cancelled, 0};
    if (!products.empty())
        shell::gProduct() = products.back();
    return {ImportOutcome::Imported, int(products.size())};
}

void reportCancelled(ImportProgress &progress)
{
    progress.showStatus(QStringLiteral("Imported:"));
    basic::uiService().message(
        text("The import was cancelled. No product was imported.", "L'importation a été annulée. Aucun produit n'a été importé."));
}

QString refusalText(const ProductFileContent &content, const QString &name)
{
    const QString line = QString::number(content.line);
    switch (content.error) {
    case ProductFileError::TooFewFields:
        return isEnglish() ? QStringLiteral("The file: %1 is not a valid product file: line %2 has %3 fields where %4 are "
                                            "needed. No product was imported.")
                                 .arg(name, line)
                                 .arg(content.fields)
                                 .arg(content.neededFields())
                           : QStringLiteral("Le fichier: %1 n'est pas un fichier de produits valide: la ligne %2 a %3 "
                                            "champs alors qu'il en faut %4. Aucun produit n'a été importé.")
                                 .arg(name, line)
                                 .arg(content.fields)
                                 .arg(content.neededFields());
    case ProductFileError::BadNumber:
        return isEnglish() ? QStringLiteral("The file: %1 is not a valid product file: on line %2 the product number "
                                            "\"%3\" is not a number. No product was imported.")
                                 .arg(name, line, content.value)
                           : QStringLiteral("Le fichier: %1 n'est pas un fichier de produits valide: à la ligne %2 le "
                                            "numéro de produit \"%3\" n'est pas un nombre. Aucun produit n'a été importé.")
                                 .arg(name, line, content.value);
    case ProductFileError::BadPrice:
        return isEnglish() ? QStringLiteral("The file: %1 is not a valid product file: on line %2 the price \"%3\" is "
                                            "not an amount. No product was imported.")
                                 .arg(name, line, content.value)
                           : QStringLiteral("Le fichier: %1 n'est pas un fichier de produits valide: à la ligne %2 le "
                                            "prix \"%3\" n'est pas un montant. Aucun produit n'a été importé.")
                                 .arg(name, line, content.value);
    case ProductFileError::None:
    case ProductFileError::Unreadable:
    case ProductFileError::Empty:
        break;
    }
    return isEnglish() ? QStringLiteral("The file: %1 does not exist or is invalid.").arg(name)
                       : QStringLiteral("Le fichier: %1 n'est pas valide ou n'existe pas.").arg(name);
}

void refuse(const ProductFileContent &content, const QString &name, ImportProgress &progress)
{
    const bool unreadable = content.error == ProductFileError::Unreadable || content.error == ProductFileError::Empty;
    basic::uiService().message(refusalText(content, name),
                               unreadable ? basic::MessageIcon::None : basic::MessageIcon::Critical);
    progress.showStatus(QStringLiteral("Imported:"));
    progress.importFailed();
}

QString cellText(const basic::Variant &cell)
{
    return cell.toText();  // Null gives the empty text
}

ProductObject copiedProduct(const ProductListRow &row, const QString &destination)
{
    ProductObject p;
    p.Create();
    p.CampaignNumber = destination;
    p.Id = cellText(row.productNumber);
    p.Desc_E = cellText(row.description);
    p.Price = cellText(row.price);
    p.Page = cellText(row.page);
    p.Source = cellText(row.source);
    p.Size = cellText(row.size);
    p.Colour = cellText(row.colour);
    p.Desc_F = cellText(row.descriptionFrench);
    p.Size_F = cellText(row.sizeFrench);
    p.Colour_F = cellText(row.colourFrench);
    p.Source_French = cellText(row.sourceFrench);
    p.Key = QStringLiteral("New");
    p.Language = QStringLiteral("1");
    p.Page_French = cellText(row.pageFrench);
    // The copy keeps the product's own tax flags; a product without tax would otherwise become
    // taxed (or untaxed) by being copied.
    p.GST = cellText(row.gst);
    p.PST = cellText(row.pst);
    return p;
}

} // namespace

QString importedStatus()
{
    return text("Imported:", "Importé:");
}

ImportResult ImportFile(const QString &path, ImportProgress &progress, const QString &shownName)
{
    const QString file = path.trimmed();
    const QString name = shownName.isEmpty() ? file : shownName;
    ProductFileContent content = readProductFile(file);
    if (!content.ok()) {
        refuse(content, name, progress);
        return {ImportOutcome::Refused, 0};
    }
    const ImportResult result = store(content.products, progress);
    if (result.outcome != ImportOutcome::Imported) {
        progress.importFailed();
        reportCancelled(progress);
        return result;
    }
    const QString count = QString::number(result.count);
    basic::uiService().message(isEnglish() ? QStringLiteral("Product import is complete.  A total of ") + count +
                                                 QStringLiteral(" products were imported.")
                                           : QStringLiteral("Complète. Un total de ") + count +
                                                 QStringLiteral(" produits a été importé."));
    progress.showStatus(QStringLiteral("Imported:"));
    return result;
}

QString fCheckCampaign(const QString &campaign)
{
    const AccessResult<bool> found = DataAccessLayer().dbCampaignHasProducts(campaign.trimmed());
    if (!found.ok())
        return QString();
    return found.value ? QStringLiteral("yes") : QStringLiteral("no");
}

ImportResult copyCampaignProducts(const QString &source, const QString &destination, ImportProgress &progress)
{
    const ProductList rows = BusinessServicesLayer().busExportProductID(source);
    std::vector<ProductObject> products;
    products.reserve(rows.size());
    for (const ProductListRow &row : rows)
        products.push_back(copiedProduct(row, destination.trimmed()));
    const ImportResult result = store(products, progress);
    if (result.outcome != ImportOutcome::Imported)
        reportCancelled(progress);
    return result;
}

} // namespace products
