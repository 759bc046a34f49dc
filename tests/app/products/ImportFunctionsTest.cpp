/*
 * Tests product import from .dvp files and the copying of one campaign's products into another,
 * driven through the admin screen fixture with a scripted UI and a progress recorder. Each test
 * writes or picks a file, calls ImportFile or copyCampaignProducts with a progress object, then
 * checks the product table through fx queries, the messages the UI was asked to show, and the
 * statuses and failures the progress recorded. Language is switched with setLanguage before an
 * import, and ui and progress are cleared between imports inside one test, because both accumulate
 * across calls. Engine limits set through runDataAccess are restored within the same test.
 */
#include "app/products/ImportFunctions.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include "ProductLines.h"
#include "TestData.h"
#include "app/data/AccessFrame.h"
#include "app/data/ProductObject.h"
#include "platform/db/Connection.h"
#include "tests/app/shell/AdminScreenTest.h"
#include "tests/support/HeapInUse.h"

using basic::ErrorBoxAnswer;
using basic::ScriptedUiService;
using products::ImportOutcome;
using products::ImportResult;
namespace fx {
using namespace OrderFixture;
}

namespace {

// Counts the campaign's rows in the product table; refused and cancelled imports are checked with
// it to prove that no product of the file stayed behind.
qint64 productsOf(const char *campaign)
{
    return fx::number("SELECT count(*) AS n FROM product WHERE campaign_id = ?", {QString::fromLatin1(campaign)});
}

// The fixture's progress and dir live for one test, so a test that imports several times sees
// statuses pile up unless it clears them.
class Import : public AdminScreenTest {
protected:
    // Always reports to the fixture's recorder, which is what lets the tests compare
    // progress.statuses and progress.failures after the call.
    ImportResult importFile(const QString &path) { return products::ImportFile(path, progress); }

    // Gives an empty string when nothing was posted, so the comparison fails plainly instead of
    // calling back() on an empty vector.
    QString lastStatus() const { return progress.statuses.empty() ? QString() : progress.statuses.back(); }

    // Generated files are written here and vanish with the fixture, so tests can reuse a file name
    // from one run to the next.
    QTemporaryDir dir;
    ProductLines::RecordingProgress progress;
};

} // namespace

TEST_F(Import, storesEveryFieldOfEveryLineAndCountsThem)
{
    // The path is padded with blanks on both sides, so the import has to trim it before opening
    // the file.
    const ImportResult result = importFile(QStringLiteral("  ") + fixture("new-layout-crlf.dvp") + QStringLiteral(" "));
    EXPECT_EQ(result.outcome, ImportOutcome::Imported);
    EXPECT_EQ(result.count, 2);
    // gst and pst are joined with no separator, so "YY" holds both flags; the description keeps
    // its inner and outer blanks exactly as read.
    EXPECT_EQ(fx::texts("SELECT product_desc || '|' || product_price || '|' || product_qty || '|' || product_gst || "
                        "product_pst || '|' || product_page_french || '|' || product_catalog_source_french AS t "
                        "FROM product WHERE product_id = 101"),
              QStringLiteral(" Blush  duo |12.99|5|YY|15|Brochure F"));
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Product import is complete.  A total of 2 products were imported.")});
    // One "Imported:  n" per stored line, then a bare "Imported:" once the run is over.
    EXPECT_EQ(progress.statuses,
              (std::vector<QString>{QStringLiteral("Imported:  1"), QStringLiteral("Imported:  2"), QStringLiteral("Imported:")}));
    EXPECT_EQ(progress.failures, 0);
}

TEST_F(Import, speaksFrenchAndStoresPricesCanonicalInBothLanguages)
{
    for (const char *language : {"french", "english"}) {
        SCOPED_TRACE(language);
        setLanguage(QString::fromLatin1(language));
        ui.clear();
        progress.statuses.clear();
        // Removes everything except the reserved product 1, so each language's round counts and
        // orders only its own three rows.
        fx::exec("DELETE FROM product WHERE product_key <> 1");
        ASSERT_EQ(importFile(fixture("price-marks.dvp")).count, 3);
        // The joined prices show the stored form: a point as the decimal mark, no group marks and
        // no trailing zero, while an empty price stays empty.
        EXPECT_EQ(fx::texts("SELECT product_price AS t FROM product WHERE product_key <> 1 ORDER BY product_id"),
                  QStringLiteral("12.99 1234.5 "));  // "12,99", "1,234.50" and an empty price
        if (QLatin1String(language) == "french") {
            EXPECT_EQ(messages(), QStringList{QStringLiteral("Complète. Un total de 3 produits a été importé.")});
            EXPECT_EQ(progress.statuses.front(), QStringLiteral("Importé:  1"));
            EXPECT_EQ(lastStatus(), QStringLiteral("Imported:"));  // in both languages
        }
    }
}

TEST_F(Import, aFaultyFileIsRefusedWholeWithTheLineNamedAndNothingStored)
{
    struct Case {
        const char *file;
        const char *language;
        const char *message;
    };
    // Each case names a fixture, the language to switch to, and a fragment that the single error
    // message must contain.
    const Case cases[] = {
        {"short-line.dvp", "english", "is not a valid product file: line 4 has 10 fields where 14 are needed. No product was imported."},
        {"short-line.dvp", "french", "n'est pas un fichier de produits valide: la ligne 4 a 10 champs alors qu'il en faut 14. Aucun produit n'a été importé."},
        {"bad-number.dvp", "english", "on line 2 the product number \"9O2\" is not a whole number from 1 to 999999."},
        {"bad-number.dvp", "french", "à la ligne 2 le numéro de produit \"9O2\" n'est pas un nombre entier de 1 à 999999."},
        {"bad-campaign.dvp", "english", "on line 2 the campaign \"foo\" is not a campaign such as 2005-07."},
        {"bad-campaign.dvp", "french", "à la ligne 2 la campagne \"foo\" n'est pas une campagne comme 2005-07."},
        {"utf16.dvp", "english", "line 1 holds characters that are not text; save the file as text."},
        {"utf16.dvp", "french", "la ligne 1 contient des caractères qui ne sont pas du texte; enregistrez le fichier en texte."},
        // The largest amount's group blanks never break across lines.
        {"bad-price.dvp", "french", "à la ligne 3 le prix \"12..5\" n'est pas un montant de 0 à 99\u00A0999\u00A0999,99 avec au plus deux décimales."},
        {"blank-only.dvp", "english", "does not exist or is invalid."},
        {"no-such-file.dvp", "french", "n'est pas valide ou n'existe pas."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.language);
        setLanguage(QString::fromLatin1(c.language));
        ui.clear();
        // A fresh recorder, so the expected failure count of 1 belongs to this case alone.
        progress = {};
        const ImportResult result = importFile(fixture(c.file));
        EXPECT_EQ(result.outcome, ImportOutcome::Refused);
        EXPECT_EQ(productsOf("2005-07"), 0);
        ASSERT_EQ(messages().size(), 1);
        EXPECT_TRUE(messages().front().startsWith(QString::fromUtf8(QLatin1String(c.language) == "english" ? "The file: " : "Le fichier: ") + fixture(c.file)));
        EXPECT_TRUE(messages().front().contains(QString::fromUtf8(c.message))) << messages().front().toStdString();
        // A digit, a plain blank and a digit would mean a grouped number could break across lines;
        // the groups must be joined by U+00A0 instead, as in 99 999 999,99.
        EXPECT_FALSE(messages().front().contains(QRegularExpression(QStringLiteral("\\d \\d"))))
            << messages().front().toStdString();
        EXPECT_EQ(ui.calls().back().message.icon, basic::MessageIcon::Critical);  // a missing file too
        EXPECT_EQ(lastStatus(), QStringLiteral("Imported:"));
        EXPECT_EQ(progress.failures, 1);  // the screen forgets the file
    }
}

TEST_F(Import, aPriceThePriceBoxWouldRefuseRefusesTheFileAtItsLine)
{
    // The product screen's price box takes 0 to 99,999,999.99 with at most two decimals, in
    // either decimal convention; a price it refuses could be neither saved nor ordered.
    const char *const prices[] = {"-2.50", "12.999", "-2,50", "1 234,567", "100000000", "1e3", "12.99-"};
    const QString path = dir.filePath(QStringLiteral("prices.dvp"));
    for (const char *price : prices) {
        SCOPED_TRACE(price);
        ASSERT_TRUE(ProductLines::write(path, ProductLines::line(1) + "\r\n\r\n" + ProductLines::line(2, "2005-07", price) +
                                                  "\r\n" + ProductLines::line(3) + "\r\n"));
        ui.clear();
        const ImportResult result = importFile(path);
        EXPECT_EQ(result.outcome, ImportOutcome::Refused);
        EXPECT_EQ(productsOf("2005-07"), 0);
        ASSERT_EQ(messages().size(), 1);
        EXPECT_TRUE(messages().front().endsWith(
            QStringLiteral(": on line 3 the price \"%1\" is not an amount from 0 to 99,999,999.99 with at most two "
                           "decimals. No product was imported.")
                .arg(QString::fromLatin1(price).replace(u' ', QChar(0x00A0)))))  // a group blank does not break
            << messages().front().toStdString();
    }
    // In French, the refused price and the largest one keep their groups on one line.
    setLanguage(QStringLiteral("french"));
    ASSERT_TRUE(ProductLines::write(path, ProductLines::line(1, "2005-07", "1 234,567") + "\r\n"));
    ui.clear();
    EXPECT_EQ(importFile(path).outcome, ImportOutcome::Refused);
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages().front().contains(
        QStringLiteral("le prix \"1\u00A0234,567\" n'est pas un montant de 0 à 99\u00A0999\u00A0999,99 avec")))
        << messages().front().toStdString();
    setLanguage(QStringLiteral("english"));
    // The largest price and two decimals in either convention pass.
    ASSERT_TRUE(ProductLines::write(path, ProductLines::line(1, "2005-07", "99999999.99") + "\r\n" +
                                              ProductLines::line(2, "2005-07", "0,05") + "\r\n"));
    // The largest amount and a comma decimal both pass, and both are stored with a point, as
    // "99999999.99" and "0.05".
    EXPECT_EQ(importFile(path).count, 2);
    EXPECT_EQ(fx::texts("SELECT product_price AS t FROM product WHERE campaign_id = '2005-07' ORDER BY product_id"),
              QStringLiteral("99999999.99 0.05"));
}

TEST_F(Import, aCancelledInsertionKeepsNoProductOfTheFile)
{
    // The third product cannot be stored; the first two must not stay behind.
    fx::exec("CREATE TRIGGER refuse_602 BEFORE INSERT ON product WHEN NEW.product_id = 602 "
             "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    const QString path = dir.filePath(QStringLiteral("three.dvp"));
    // Numbers 601, 600 and 602: the refused product is the third line, after two that would
    // otherwise already be stored.
    ASSERT_TRUE(ProductLines::write(path, ProductLines::line(601) + "\r\n" + ProductLines::line(600) + "\r\n" +
                                              ProductLines::line(602) + "\r\n"));
    // A retry hits the trigger again, which is why exactly two error boxes are shown before the
    // cancel ends the run.
    ui.queueErrorBoxAnswer(ErrorBoxAnswer::Retry);  // fails again
    ui.queueErrorBoxAnswer(ErrorBoxAnswer::Cancel);
    const ImportResult result = importFile(path);
    EXPECT_EQ(result.outcome, ImportOutcome::Cancelled);
    EXPECT_EQ(result.count, 0);
    EXPECT_EQ(count(ScriptedUiService::Kind::ErrorBox), 2);
    EXPECT_EQ(productsOf("2005-07"), 0);
    EXPECT_EQ(messages(), QStringList{QStringLiteral("The import was cancelled. No product was imported.")});
    EXPECT_EQ(progress.failures, 1);
    EXPECT_FALSE(hasDatabase());  // the run is over

    fx::exec("DROP TRIGGER refuse_602");  // the next import starts clean
    // With the trigger gone, the same file stores all three products, so a cancelled run left
    // nothing that blocks a later import.
    EXPECT_EQ(importFile(path).count, 3);
}

TEST_F(Import, aFullDiskIsNamedInTheErrorBoxAndKeepsNoProductOfTheFile)
{
    const QString path = dir.filePath(QStringLiteral("many.dvp"));
    // 3000 products cannot fit in the single page allowed below, so the inserts fail partway
    // through the file.
    ASSERT_TRUE(ProductLines::write(path, ProductLines::lines(3000)));
    // The engine may not grow the file: it answers as on a full disk.
    runDataAccess(u"limit", [](AccessFrame &f) { f.db().executeScript("PRAGMA max_page_count = 1;"); });
    ui.queueErrorBoxAnswer(ErrorBoxAnswer::Cancel);
    const ImportResult result = importFile(path);
    // The limit is lifted before any ASSERT can end the test early, so the import at the end of
    // the test can grow the file.
    runDataAccess(u"unlimit", [](AccessFrame &f) { f.db().executeScript("PRAGMA max_page_count = 1073741823;"); });

    EXPECT_EQ(result.outcome, ImportOutcome::Cancelled);
    ASSERT_EQ(count(ScriptedUiService::Kind::ErrorBox), 1);
    const basic::ErrorBoxRequest &box = ui.calls().front().errorBox;
    EXPECT_EQ(box.number, 13) << box.description.toStdString();
    EXPECT_TRUE(box.description.startsWith(u"The disk is full: free some space")) << box.description.toStdString();
    EXPECT_TRUE(box.description.contains(u"database or disk is full")) << box.description.toStdString();
    EXPECT_EQ(productsOf("2005-07"), 0);
    EXPECT_EQ(importFile(path).count, 3000);  // space freed: the same file imports whole
}

TEST_F(Import, aSecondImportAddsEveryProductAgainUnderNewKeys)
{
    ASSERT_EQ(importFile(fixture("old-layout-lf.dvp")).count, 2);
    ASSERT_EQ(importFile(fixture("old-layout-lf.dvp")).count, 2);
    // The same product numbers appear twice in key order, so the second run added new rows rather
    // than replacing the first ones.
    EXPECT_EQ(fx::texts("SELECT product_id AS t FROM product WHERE campaign_id = '2005-07' ORDER BY product_key"),
              QStringLiteral("201 202 201 202"));
    EXPECT_EQ(fx::number("SELECT count(DISTINCT product_key) AS n FROM product WHERE product_key > 1"), 4);
    // The old layout has no quantity column: four empty quantities joined by single blanks give
    // three blanks.
    EXPECT_EQ(fx::texts("SELECT product_qty AS t FROM product WHERE product_key > 1"), QStringLiteral("   "));  // old layout
}

TEST_F(Import, fortyThousandProductsImportCompletely)
{
    const QString path = dir.filePath(QStringLiteral("large.dvp"));
    // The file ends with a CRLF after the last line, which must not count as an extra product.
    ASSERT_TRUE(ProductLines::write(path, ProductLines::lines(40000) + "\r\n"));
    const ImportResult result = importFile(path);
    EXPECT_EQ(result.count, 40000);
    EXPECT_EQ(productsOf("2005-07"), 40000);
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Product import is complete.  A total of 40000 products were imported.")});
}

TEST_F(Import, theMemoryAnImportTakesDoesNotGrowWithTheFile)
{
    // The engine's page cache is bounded by its own setting: kept small here, what is left of the
    // heap's growth is what the import itself holds.
    runDataAccess(u"small cache", [](AccessFrame &f) { f.db().executeScript("PRAGMA cache_size = -1024;"); });
    // Samples the heap only at statuses ending in "000", that is once every thousand products, so
    // sampling itself stays cheap.
    class SamplingProgress : public products::ImportProgress {
    public:
        testsupport::HeapPeak heap;
        void showStatus(const QString &text) override
        {
            if (text.endsWith(u"000"))
                heap.sample();
        }
    };
    double growth[2] = {};
    const int sizes[2] = {10000, 40000};
    for (int i = 0; i < 2; ++i) {
        const QString path = dir.filePath(QStringLiteral("catalogue.dvp"));
        ASSERT_TRUE(ProductLines::write(path, ProductLines::lines(sizes[i])));
        SamplingProgress sampling;
        ASSERT_EQ(products::ImportFile(path, sampling).count, sizes[i]);
        growth[i] = sampling.heap.growthMegabytes();
        fx::exec("DELETE FROM product WHERE product_key <> 1");
    }
    // -65536 sets the cache back to 64 MiB for the rest of the fixture's connection.
    runDataAccess(u"usual cache", [](AccessFrame &f) { f.db().executeScript("PRAGMA cache_size = -65536;"); });
    // Holding the products read so far took about 1.7 kB each: 50 MB more for the larger file.
    EXPECT_LT(growth[1] - growth[0], 4.0) << growth[0] << " MB, then " << growth[1] << " MB";
}

TEST_F(Import, checkCampaignIgnoresTheReservedProduct)
{
    // "1999-01" holds only the reserved product 1, and it still answers "no", so product 1 is left
    // out of the check.
    EXPECT_EQ(products::fCheckCampaign(QStringLiteral("1999-01")), QStringLiteral("no"));  // only product 1
    EXPECT_EQ(products::fCheckCampaign(QStringLiteral("2005-07")), QStringLiteral("no"));
    fx::addProduct({.key = 20, .number = 7, .campaign = QStringLiteral("2005-07")});
    // The campaign is passed with blanks around it and still finds the product added under
    // "2005-07", so the argument is trimmed first.
    EXPECT_EQ(products::fCheckCampaign(QStringLiteral(" 2005-07 ")), QStringLiteral("yes"));
}

TEST_F(Import, aCopyKeepsEachProductsTaxFlagsAndGivesNewKeys)
{
    fx::addProduct({.key = 20, .number = 7, .campaign = QStringLiteral("2005-06"), .description = QStringLiteral("Taxed"),
                    .price = QStringLiteral("3.5")});
    fx::addProduct({.key = 21, .number = 8, .campaign = QStringLiteral("2005-06"), .description = QStringLiteral("Free")});
    // Product 21 gets a gst of N and a null pst, so the test can see whether each product's own
    // flags survive the copy.
    fx::exec("UPDATE product SET product_gst = 'N', product_pst = NULL WHERE product_key = 21");
    const ImportResult result = products::copyCampaignProducts(QStringLiteral("2005-06"), QStringLiteral(" 2005-07 "), progress);
    EXPECT_EQ(result.outcome, ImportOutcome::Imported);
    EXPECT_EQ(result.count, 2);
    EXPECT_EQ(fx::texts("SELECT product_key || ':' || product_id || ':' || product_desc || ':' || product_price || ':' || "
                        "product_gst || ':' || ifnull(product_pst, 'null') || ':' || product_page_french || ':' || "
                        "product_qty AS t FROM product WHERE campaign_id = '2005-07' ORDER BY product_key"),
              QStringLiteral("22:8:Free:12.5:N::12F: 23:7:Taxed:3.5:Y:Y:12F:"));  // by description; no quantity
    EXPECT_EQ(progress.statuses.back(), QStringLiteral("Imported:  2"));
    EXPECT_TRUE(messages().isEmpty());  // the screen says "Import Complete"
}

TEST_F(Import, aCopyOfAnEmptyCampaignStoresNothingAndCopiesThousandsCompletely)
{
    // Copying a campaign that has no products still counts as Imported and stores nothing.
    EXPECT_EQ(products::copyCampaignProducts(QStringLiteral("2005-06"), QStringLiteral("2005-07"), progress).outcome,
              ImportOutcome::Imported);
    EXPECT_EQ(productsOf("2005-07"), 0);

    const QString path = dir.filePath(QStringLiteral("source.dvp"));
    ASSERT_TRUE(ProductLines::write(path, ProductLines::lines(3000, "2005-06")));
    ASSERT_EQ(importFile(path).count, 3000);
    // 3000 products copied in a single call all arrive under the new campaign, matching the file
    // import that created them.
    EXPECT_EQ(products::copyCampaignProducts(QStringLiteral("2005-06"), QStringLiteral("2005-07"), progress).count, 3000);
    EXPECT_EQ(productsOf("2005-07"), 3000);
}
