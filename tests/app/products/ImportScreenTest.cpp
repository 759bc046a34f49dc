/*
 * Drives the product import screen through its fixture and checks what comes out. Each test picks
 * files, queues the answers that the scripted UI service gives to file choices and confirmations,
 * and clicks the screen's buttons. It then checks the calls that service recorded, the widgets'
 * states, and product counts read back from the database. Answers must be queued before the click
 * that asks for them, because the service hands them out in order. The fixture sets the current
 * campaign and builds the screen in SetUp. load() rebuilds the screen, so language or campaign
 * changes show on the widgets only after it. Loop cases share one database and screen, so a step
 * that needs a known state clears the recorded calls or resets rows first.
 */
#include "ImportScreenTest.h"
#include "ProductLines.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <vector>

#include "app/products/ProductScreens.h"
#include "app/shell/DashboardLinks.h"

using basic::ScriptedUiService;
namespace fx {
using namespace OrderFixture;
}

namespace {

// Builds the path of a file in the test data directory with the platform's separators. Tests pass
// this same form to chooseFile and compare it with lblFilename, so the two match character for
// character on every platform.
QString nativeFixture(const char *name)
{
    return QDir::toNativeSeparators(QStringLiteral(DORVANTA_TEST_DATA_DIR "/") + QLatin1String(name));
}

// An empty subclass that gives these tests their own prefix while reusing every helper of
// ImportScreenTest.
class ImportScreen : public ImportScreenTest {};

} // namespace

TEST_F(ImportScreen, opensOnTheCurrentCampaignInTheWorkingLanguage)
{
    struct Case {
        const char *language;
        const char *title;
        const char *status;
        const char *importCaption;
    };
    const Case cases[] = {
        {"english", "Dorvanta 2006", "Imported:", "&Import file"},
        {"french", "Importer le fichier de produits", "Importé:", "&Importer fichier"},
    };
    // setLanguage only changes the setting, and load() rebuilds the screen so its captions come
    // from the new language. The expected defaults are the current campaign 2005-07 in both
    // Destination and Web, and the campaign before it, 2005-06, in Source.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.language);
        setLanguage(QString::fromLatin1(c.language));
        load();
        EXPECT_EQ(screen->windowTitle(), QString::fromUtf8(c.title));
        EXPECT_EQ(status(), QString::fromUtf8(c.status));
        EXPECT_EQ(child<QPushButton>(*screen, "cmdImport").text(), QString::fromUtf8(c.importCaption));
        EXPECT_FALSE(child<QLabel>(*screen, "Label3").text().isEmpty());  // the description from the string table
        // Import stays disabled until a file has been chosen.
        EXPECT_FALSE(importEnabled());
        EXPECT_EQ(list("cboDestination").currentText(), QStringLiteral("2005-07"));
        EXPECT_EQ(list("cboWeb").currentText(), QStringLiteral("2005-07"));
        EXPECT_EQ(list("cboSource").currentText(), QStringLiteral("2005-06"));
    }

    fx::exec("UPDATE system_information SET campaign_id = '1998-01'");  // not in the list
    // The screen is rebuilt so it reads the changed campaign. A campaign missing from the list
    // falls back to the first entry for Destination and Web.
    load();
    EXPECT_EQ(list("cboDestination").currentIndex(), 0);
    EXPECT_EQ(list("cboWeb").currentIndex(), 0);
    EXPECT_EQ(list("cboSource").currentIndex(), -1);  // nothing above the first campaign
}

TEST_F(ImportScreen, findFileEnablesImportOnlyForAChosenFile)
{
    chooseFile(nativeFixture("new-layout-crlf.dvp"));
    EXPECT_EQ(fileName(), nativeFixture("new-layout-crlf.dvp"));
    EXPECT_TRUE(importEnabled());
    // chooseFile has just queued the path and clicked cdmFind, so the last recorded call is that
    // file choice.
    const ScriptedUiService::Call &choice = ui.calls().back();
    EXPECT_EQ(choice.fileChoice.filter, QStringLiteral("Dorvanta Import Files (*.dvp);;All Files (*)"));
    EXPECT_EQ(choice.fileChoice.directory, QDir::homePath());

    // The French file choice also uses a localized filter. An empty choice disables Import again
    // even though a file was chosen and enabled it just before.
    setLanguage(QStringLiteral("french"));
    chooseFile(QString());  // cancelled
    EXPECT_FALSE(importEnabled());
    EXPECT_EQ(ui.calls().back().fileChoice.filter,
              QStringLiteral("Fichiers d'importation Dorvanta (*.dvp);;Tous les fichiers (*)"));
}

TEST_F(ImportScreen, importAsksThenStoresTheChosenFile)
{
    chooseFile(nativeFixture("new-layout-crlf.dvp"));
    ui.queueConfirmAnswer(true);
    click("cmdImport");
    EXPECT_EQ(questions(), QStringList{QStringLiteral("Are you sure you want import the following product data file: ") +
                                       nativeFixture("new-layout-crlf.dvp") + QStringLiteral(" ?")});
    // calls()[0] is the file choice, so the first confirmation is calls()[1].
    const ScriptedUiService::Call &question = ui.calls()[1];
    EXPECT_EQ(question.confirm.title, QStringLiteral("Dorvanta"));
    EXPECT_EQ(question.confirm.yesCaption, QStringLiteral("&Yes"));
    // The fixture file holds two products, and both land in the current campaign 2005-07.
    EXPECT_EQ(productsOf("2005-07"), 2);
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Product import is complete.  A total of 2 products were imported.")});
    EXPECT_EQ(status(), QStringLiteral("Imported:"));
    EXPECT_EQ(fileName(), nativeFixture("new-layout-crlf.dvp"));
}

TEST_F(ImportScreen, aCampaignWithProductsIsAskedAboutOnceMore)
{
    struct Case {
        bool secondAnswer;
        qint64 products;
    };
    for (const Case c : {Case{false, 1}, Case{true, 3}}) {
        SCOPED_TRACE(c.secondAnswer);
        // Removes every product but key 1 and adds one to 2005-07, so each step starts with the
        // destination holding exactly one product. That product is what triggers the second
        // question.
        fx::exec("DELETE FROM product WHERE product_key <> 1");
        fx::addProduct({.key = 20, .number = 7, .campaign = QStringLiteral("2005-07")});
        setLanguage(QStringLiteral("french"));
        ui.clear();
        chooseFile(nativeFixture("new-layout-crlf.dvp"));
        // The first answer goes to the usual import question and the second to the question about
        // existing products. No leaves the single product (1), while Yes adds the file's two (3).
        ui.queueConfirmAnswer(true);
        ui.queueConfirmAnswer(c.secondAnswer);
        click("cmdImport");
        ASSERT_EQ(questions().size(), 2);
        EXPECT_EQ(questions()[1], QStringLiteral("Dorvanta a détecté quelques produits dans votre base de données de la "
                                                 "campagne: 2005-07. Êtes-vous sur(e) de vouloir importer ce fichier de "
                                                 "produits ?"));
        // calls()[0] is the file choice after ui.clear(), so calls()[1] is the first question,
        // captioned in French.
        EXPECT_EQ(ui.calls()[1].confirm.yesCaption, QStringLiteral("&Oui"));
        EXPECT_EQ(productsOf("2005-07"), c.products);
        EXPECT_EQ(importEnabled(), c.secondAnswer);  // "no" forgets the file
    }
}

TEST_F(ImportScreen, aRefusedFileIsForgotten)
{
    struct Case {
        const char *file;
        bool confirmed;
        const char *message;
    };
    const Case cases[] = {
        {"new-layout-crlf.dvp", false, nullptr},
        {"no-tab.dvp", true, " does not exist on the system or is not a valid product brochure file."},
        {"short-line.dvp", true, " is not a valid product file: line 4 has 10 fields where 14 are needed."},
    };
    // Three refusals: No to the question, a file without tabs, and a line with too few fields.
    // Each must forget the file, disable Import and store nothing.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        ui.clear();
        chooseFile(nativeFixture(c.file));
        // The two bad files are answered yes so that their reading, and its error message, takes
        // place. The first case answers no and expects no message at all.
        ui.queueConfirmAnswer(c.confirmed);
        click("cmdImport");
        EXPECT_TRUE(fileName().isEmpty());
        EXPECT_FALSE(importEnabled());
        EXPECT_EQ(productsOf("2005-07"), 0);
        if (c.message) {
            ASSERT_EQ(messages().size(), 1);
            // Every refusal message starts with the file's path and is shown with the Critical
            // icon.
            EXPECT_TRUE(messages().front().startsWith(QStringLiteral("The file: ") + nativeFixture(c.file)));
            EXPECT_TRUE(messages().front().contains(QLatin1String(c.message))) << messages().front().toStdString();
            EXPECT_EQ(ui.calls().back().message.icon, basic::MessageIcon::Critical);
        } else {
            EXPECT_TRUE(messages().isEmpty());
        }
    }
}

TEST_F(ImportScreen, aCopyGoesOnlyIntoALaterCampaign)
{
    fx::addProduct({.key = 20, .number = 7, .campaign = QStringLiteral("2005-06")});
    struct Case {
        const char *source;
        const char *destination;
    };
    // Neither source holds products, yet the message is the campaign-order one. This shows the
    // order of the two campaigns is checked before the source's content.
    for (const Case c : {Case{"2005-07", "2005-07"}, Case{"2005-08", "2005-07"}}) {
        SCOPED_TRACE(c.source);
        ui.clear();
        list("cboSource").setCurrentText(QLatin1String(c.source));
        list("cboDestination").setCurrentText(QLatin1String(c.destination));
        ui.queueConfirmAnswer(true);
        click("cmdCopy");
        EXPECT_EQ(messages(), QStringList{QStringLiteral(
                                  "Copying product data to a previous or current campaign is not permitted. Please "
                                  "verify that the 'To' campaign is greater then the 'From' campaign and try again.")});
        EXPECT_EQ(ui.calls().back().message.icon, basic::MessageIcon::Critical);
        // Nothing is copied into either campaign.
        EXPECT_EQ(productsOf("2005-07") + productsOf("2005-08"), 0);
    }
}

TEST_F(ImportScreen, theDefaultCopyBringsThePreviousCampaignIntoTheCurrentOne)
{
    fx::addProduct({.key = 20, .number = 7, .campaign = QStringLiteral("2005-06")});
    // A file is chosen first so the test can see that a completed copy clears it.
    chooseFile(nativeFixture("new-layout-crlf.dvp"));
    // No load() follows, so the French question and messages below show that the copy picks its
    // strings when it runs, not when the screen was built.
    setLanguage(QStringLiteral("french"));
    // Drops the file choice from the record, so front() is the copy's own question.
    ui.clear();
    ui.queueConfirmAnswer(true);
    click("cmdCopy");
    EXPECT_EQ(questions(), QStringList{QStringLiteral("Êtes-vous sur(e) de vouloir copier les données de produits de la "
                                                      "campagne: 2005-06 à la campagne: 2005-07 ?")});
    // One product in 2005-06 and an empty 2005-07 give the single question. The copy then reports
    // 1 product, and the status shows the count after its label.
    EXPECT_FALSE(ui.calls().front().confirm.noByDefault);  // nothing there yet: Enter copies
    EXPECT_EQ(productsOf("2005-07"), 1);
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Complète. 1 produit a été copié de la campagne: 2005-06 à la "
                                                     "campagne: 2005-07.")});
    EXPECT_EQ(status(), QStringLiteral("Importé:  1"));
    EXPECT_TRUE(fileName().isEmpty());
    EXPECT_FALSE(importEnabled());  // the file shown before is gone: Import waits for a new choice
}

// A copy without a source campaign, or from one without products, is refused in plain words before
// any question, not reported complete.
TEST_F(ImportScreen, aCopyWithNothingToCopyIsRefusedBeforeAnyQuestion)
{
    struct Case {
        const char *language;
        int source;  // position in cboSource; -1 chooses none
        const char *message;
    };
    const Case cases[] = {
        {"english", -1,
         "There is no campaign to copy products from. Please choose in the list \"From campaign\" a campaign before "
         "campaign: 2005-07 whose products you want to copy."},
        {"french", -1,
         "Il n'y a aucune campagne dont copier les produits. Veuillez choisir dans la liste « De la campagne » une "
         "campagne antérieure à la campagne: 2005-07 dont vous voulez copier les produits."},
        {"english", 0, "Campaign: 2005-06 has no products to copy. Please choose in the list \"From campaign\" a "
                       "campaign that has products."},
        {"french", 0, "La campagne: 2005-06 n'a aucun produit à copier. Veuillez choisir dans la liste « De la "
                      "campagne » une campagne qui a des produits."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        setLanguage(QLatin1String(c.language));
        ui.clear();
        list("cboDestination").setCurrentText(QStringLiteral("2005-07"));
        // A source of -1 leaves the list with no selection. Otherwise 2005-06 is selected, which
        // holds no products in the fixture.
        list("cboSource").setCurrentIndex(c.source < 0 ? -1 : list("cboSource").findText(QStringLiteral("2005-06")));
        // Two yes answers are queued so that any question would be answered and recorded. The
        // empty question list proves the refusal comes before asking.
        ui.queueConfirmAnswer(true);
        ui.queueConfirmAnswer(true);
        click("cmdCopy");
        EXPECT_EQ(questions(), QStringList());
        EXPECT_EQ(messages(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(ui.calls().back().message.icon, basic::MessageIcon::Critical);
        EXPECT_EQ(productsOf("2005-07"), 0);
    }
}

// A copy into a campaign that already has products asks first, as the file import does, and Enter
// answers No to both questions: No copies nothing, Yes adds the copy and says how many.
TEST_F(ImportScreen, aCopyIntoACampaignWithProductsAsksFirstWithNoByDefault)
{
    // The source 2005-06 holds two products and the destination 2005-07 holds one. No therefore
    // leaves 1, and Yes brings 2005-07 to 3.
    fx::addProduct({.key = 20, .number = 7, .campaign = QStringLiteral("2005-06")});
    fx::addProduct({.key = 22, .number = 9, .campaign = QStringLiteral("2005-06")});
    fx::addProduct({.key = 21, .number = 8, .campaign = QStringLiteral("2005-07")});
    struct Case {
        bool yes;
        qint64 products;
    };
    for (const Case c : {Case{false, 1}, Case{true, 3}}) {
        SCOPED_TRACE(c.yes);
        ui.clear();
        list("cboSource").setCurrentText(QStringLiteral("2005-06"));
        list("cboDestination").setCurrentText(QStringLiteral("2005-07"));
        ui.queueConfirmAnswer(true);
        ui.queueConfirmAnswer(c.yes);
        click("cmdCopy");
        ASSERT_EQ(questions().size(), 2);
        EXPECT_EQ(questions()[1], QStringLiteral("Dorvanta has detected that there are already some products in your "
                                                 "database for campaign: 2005-07. Are you sure you want to copy the "
                                                 "products of campaign: 2005-06 into it ?"));
        // Both questions, the first and the existing-products one, must default to No.
        for (const ScriptedUiService::Call &call : ui.calls()) {
            if (call.kind == ScriptedUiService::Kind::Confirm) {
                EXPECT_TRUE(call.confirm.noByDefault) << call.text.toStdString();
            }
        }
        EXPECT_EQ(productsOf("2005-07"), c.products);
        EXPECT_EQ(messages(), c.yes ? QStringList{QStringLiteral("Import Complete. 2 products were copied from campaign: "
                                                                 "2005-06 to campaign: 2005-07.")}
                                    : QStringList());
    }
}

TEST_F(ImportScreen, helpOpensTheImportPageAndTheDashboardLinkOpensTheScreen)
{
    click("cmdHelp");
    ASSERT_EQ(count(ScriptedUiService::Kind::Help), 1);
    EXPECT_EQ(ui.calls().back().help.topic, QStringLiteral("Import.html"));

    // Clears the dashboard opener first, so the check below passes only if registerProductScreens
    // sets it again.
    shell::setScreenOpener(QStringLiteral("linkProductImport"), {});
    products::registerProductScreens();
    EXPECT_TRUE(shell::screenOpener(QStringLiteral("linkProductImport")));
}

TEST_F(ImportScreen, aLargeImportKeepsTheWindowAliveAndItsCloseBoxWaits)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("large.dvp"));
    // Writes 20000 product lines to a temporary file, enough to keep the import running across
    // several turns of the event loop.
    ASSERT_TRUE(ProductLines::write(path, ProductLines::lines(20000)));
    chooseFile(path);
    ui.queueConfirmAnswer(true);
    // Each runs only once the window system gets its turn: the first while the file is read, the
    // second while its products are stored.
    std::vector<QString> statusMeanwhile;
    std::vector<bool> closedMeanwhile;
    // The std::function captures itself by reference so that it can post itself again. Each run
    // records the status and tries to close the window.
    std::function<void()> look = [&] {
        statusMeanwhile.push_back(status());
        closedMeanwhile.push_back(screen->close());
        // Keeps posting itself until it has at least two samples and the last one shows the
        // storing stage ("Imported: ").
        if (statusMeanwhile.size() < 2 || !statusMeanwhile.back().startsWith(u"Imported: "))
            QTimer::singleShot(0, screen.get(), look);
    };
    // Posted before the click because the click runs the whole import before it returns. The timer
    // fires only if the import lets events be processed.
    QTimer::singleShot(0, screen.get(), look);
    click("cmdImport");
    ASSERT_GE(statusMeanwhile.size(), 2u);
    EXPECT_FALSE(statusMeanwhile.front().startsWith(u"Imported: ")) << statusMeanwhile.front().toStdString();
    EXPECT_TRUE(statusMeanwhile.back().startsWith(u"Imported: ")) << statusMeanwhile.back().toStdString();
    // The last sample, taken while products are still being stored, shows a running count that has
    // not reached the total of 20000.
    EXPECT_NE(statusMeanwhile.back().trimmed(), QStringLiteral("Imported:  20000"));
    // Every close attempt made during the import was refused.
    EXPECT_EQ(std::count(closedMeanwhile.begin(), closedMeanwhile.end(), true), 0);
    EXPECT_EQ(productsOf("2005-07"), 20000);
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Product import is complete.  A total of 20000 products were imported.")});
}

TEST_F(ImportScreen, everyDescriptionShowsWholeInBothLanguages)
{
    // The three descriptions wrap; the window is tall enough for all their lines, in English and
    // in French, whose texts run a line or two longer.
    for (const char *language : {"english", "french"}) {
        SCOPED_TRACE(language);
        setLanguage(QString::fromLatin1(language));
        load();
        // The window is shown and events processed so that the layout gives the labels their real
        // sizes.
        screen->show();
        QCoreApplication::processEvents();
        for (const char *name : {"Label3", "Label4", "Label8"}) {
            const QLabel &description = child<QLabel>(*screen, name);
            // A label at least as tall as heightForWidth needs at its width has none of its lines
            // cut off.
            EXPECT_GE(description.height(), description.heightForWidth(description.width())) << name;
            // Maps the label's rectangle into window coordinates, so the check covers labels
            // nested inside other widgets.
            const QRect inWindow(description.mapTo(screen.get(), QPoint()), description.size());
            EXPECT_TRUE(screen->rect().contains(inWindow)) << name;
        }
        screen->hide();
    }
}
