#include "app/products/ImportFunctions.h"

#include <QFile>
#include <QRegularExpression>

#include <optional>
#include <vector>

#include "app/data/DataAccessLayer.h"
#include "app/data/PreferenceObject.h"
#include "app/data/ProductObject.h"
#include "app/data/RecordColumns.h"
#include "app/products/ImportProgress.h"
#include "app/products/ProductFile.h"
#include "app/products/ProductFileReader.h"
#include "app/shell/GlobalObjects.h"
#include "platform/basic/UiService.h"
#include "platform/basic/Language.h"

namespace products {

namespace {

bool isEnglish()
{
    return basic::languageFromText(gPreference().Language) == basic::Language::English;
}

QString text(const char *english, const char *french)
{
    return QString::fromUtf8(isEnglish() ? english : french);
}

/// An amount in a message stays on one line: the blanks that group its digits, as in the French
/// "99 999 999,99", become no-break spaces.
QString unbrokenGroups(QString message)
{
    static const QRegularExpression group(QStringLiteral(R"((?<=\d) (?=\d))"));
    return message.replace(group, QString(QChar(0x00A0)));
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

/// The products of a campaign product file as the import stores them: read one at a time, and
/// incomplete at the first problem, so that the import stores none of them.
class FileSource : public ProductSource {
public:
    explicit FileSource(ProductFileReader &reader) : m_reader(reader) {}
    void rewind() override
    {
        m_reader.rewind();
        m_count = 0;
    }
    bool next(ProductObject &product) override
    {
        if (!m_reader.next(product))
            return false;
        ++m_count;
        return true;
    }
    bool complete() const override { return m_reader.status().ok(); }
    int count() const { return m_count; }

private:
    ProductFileReader &m_reader;
    int m_count = 0;
};

/// What is wrong on which line; empty for a file that cannot be read or holds no product.
QString problemText(const ProductFileStatus &c)
{
    const QString line = QString::number(c.line);
    switch (c.error) {
    case ProductFileError::TooFewFields:
        return text("line %1 has %2 fields where %3 are needed.", "la ligne %1 a %2 champs alors qu'il en faut %3.")
            .arg(line, QString::number(c.fields), QString::number(c.neededFields()));
    case ProductFileError::BadNumber:
        return text("on line %1 the product number \"%2\" is not a whole number from 1 to 999999.",
                    "à la ligne %1 le numéro de produit \"%2\" n'est pas un nombre entier de 1 à 999999.")
            .arg(line, c.value);
    case ProductFileError::BadCampaign:
        return text("on line %1 the campaign \"%2\" is not a campaign such as 2005-07.",
                    "à la ligne %1 la campagne \"%2\" n'est pas une campagne comme 2005-07.")
            .arg(line, c.value);
    case ProductFileError::NotText:
        return text("line %1 holds characters that are not text; save the file as text.",
                    "la ligne %1 contient des caractères qui ne sont pas du texte; enregistrez le fichier en texte.")
            .arg(line);
    case ProductFileError::BadPrice:
        return unbrokenGroups(
            text("on line %1 the price \"%2\" is not an amount from 0 to 99,999,999.99 with at most two decimals.",
                 "à la ligne %1 le prix \"%2\" n'est pas un montant de 0 à 99 999 999,99 avec au plus deux "
                 "décimales.")
                .arg(line, c.value));
    case ProductFileError::None:
    case ProductFileError::Unreadable:
    case ProductFileError::Empty:
        break;
    }
    return QString();
}

QString refusalText(const ProductFileStatus &content, const QString &name)
{
    const QString problem = problemText(content);
    if (problem.isEmpty())
        return text("The file: %1 does not exist or is invalid.", "Le fichier: %1 n'est pas valide ou n'existe pas.")
            .arg(name);
    return text("The file: %1 is not a valid product file: %2 No product was imported.",
                "Le fichier: %1 n'est pas un fichier de produits valide: %2 Aucun produit n'a été importé.")
        .arg(name, problem);
}

void refuse(const ProductFileStatus &content, const QString &name, ImportProgress &progress)
{
    basic::uiService().message(refusalText(content, name), basic::MessageIcon::Critical);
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
    QFile input(file);
    std::optional<ProductFileReader> reader;
    // The reader first reads the file through once to tell its encoding.
    if (input.open(QIODevice::ReadOnly))
        progress.runAside([&] { reader.emplace(input); });
    if (!reader || !reader->status().ok()) {
        ProductFileStatus unreadable;
        unreadable.error = ProductFileError::Unreadable;
        refuse(unreadable, name, progress);
        return {ImportOutcome::Refused, 0};
    }
    // Each product is checked as it is read and stored at once; a problem on any line rolls the
    // whole import back, so the file is imported whole or not at all.
    FileSource source(*reader);
    ProductObject product;
    progress.setBusy(true);
    const AccessStatus status = DataAccessLayer().dbImportProducts(
        source, product, [&](int count) { progress.showStatus(countStatus(count)); });
    progress.setBusy(false);
    if (!reader->status().ok()) {
        refuse(reader->status(), name, progress);
        return {ImportOutcome::Refused, 0};
    }
    if (status != AccessStatus::Done) {
        progress.importFailed();
        reportCancelled(progress);
        return {ImportOutcome::Cancelled, 0};
    }
    shell::gProduct() = product;
    const QString count = QString::number(source.count());
    basic::uiService().message(isEnglish() ? QStringLiteral("Product import is complete.  A total of ") + count +
                                                 QStringLiteral(" products were imported.")
                                           : QStringLiteral("Complète. Un total de ") + count +
                                                 QStringLiteral(" produits a été importé."));
    progress.showStatus(QStringLiteral("Imported:"));
    return {ImportOutcome::Imported, source.count()};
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
    const AccessResult<ProductList> rows = DataAccessLayer().dbExportProductID(source);
    if (!rows.ok()) {
        reportCancelled(progress);  // a list cut short must not pass for the whole campaign
        return {ImportOutcome::Cancelled, 0};
    }
    std::vector<ProductObject> products;
    products.reserve(rows.value.size());
    for (const ProductListRow &row : rows.value)
        products.push_back(copiedProduct(row, destination.trimmed()));
    const ImportResult result = store(products, progress);
    if (result.outcome != ImportOutcome::Imported)
        reportCancelled(progress);
    return result;
}

} // namespace products
