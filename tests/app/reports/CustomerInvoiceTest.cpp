// The customer invoice screen: picking orders, the output choice and the print run to PDF.

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "app/reports/CustomerInvoiceDetail.h"
#include "app/reports/InvoicePrintRun.h"
#include "app/reports/ReportScreens.h"
#include "app/orders/OrderFunctions.h"
#include "platform/ui/FlexGrid.h"
#include "tests/app/reports/PdfText.h"
#include "tests/app/services/ServiceFixture.h"
#include "tests/report_engine/ScriptedDialogs.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/PrintQueues.h"
#include "tests/support/ScreenLookup.h"

namespace {

using namespace ServiceFixture;
using Kind = basic::ScriptedUiService::Kind;

// Three orders: 11 without lines; 12 with a line of every discount kind, a credit line and enough
// plain lines to run over two pages; 13 for a French customer with accents and an apostrophe.
// Taxes 5 % and 8 % on every line and on a processing charge of 2.00, so no amount ends in a
// half cent.
class CustomerInvoice : public ServiceDatabaseTest {
protected:
    // Customers are numbered order + 10 (11→21, 12→22, 13→23). Product keys and numbers are the
    // helper's key plus 1000, so product(1) is key 1001. All orders get the charge and tax rates
    // first, then order 11's charge is set to 0 so its totals print as $0.00.
    CustomerInvoice()
    {
        exec("update system_information set tax1_name = 'GST', tax2_name = 'PST'");
        addCustomer({.id = 21, .fileBy = QStringLiteral("Adams, Ann"), .last = QStringLiteral("Adams")});
        addCustomer({.id = 22, .fileBy = QStringLiteral("Baker, Bob"), .last = QStringLiteral("Baker")});
        // Language 1 makes D'Arcy's invoice the French-customer case with accents and an
        // apostrophe.
        addCustomer({.id = 23, .fileBy = QStringLiteral("D'Arcy, Éloïse"), .last = QStringLiteral("D'Arcy"),
                     .language = 1});
        for (qint64 order : {11, 12, 13})
            addOrder({.number = order, .customer = order + 10});
        exec("update orders set order_processing_charge = '2.00', order_tax1 = '5', order_tax2 = '8'");
        exec("update orders set order_processing_charge = '0' where order_no = 11");
        // The lambda offsets every key by 1000 so the test products do not collide with rows the
        // base fixture may add.
        const auto product = [](qint64 key, const QString &description) {
            addProduct({.key = key + 1000, .number = key + 1000, .description = description});
        };
        product(1, QStringLiteral("Rose soap"));
        product(2, QStringLiteral("Bath salts"));
        product(3, QStringLiteral("Lip balm"));
        product(4, QStringLiteral("Returned brush"));
        product(5, QStringLiteral("Crème d'été"));
        // Every line gets 5 % and 8 % tax. The credit flag defaults to "n", and only the returned
        // brush passes "y".
        const auto line = [](qint64 order, qint64 key, qint64 quantity, const char *price, const char *type,
                             const char *amount, const char *credit = "n") {
            addLine({.order = order, .product = key + 1000, .quantity = quantity, .price = QLatin1String(price),
                     .discountType = QLatin1String(type), .discountAmount = QLatin1String(amount),
                     .tax1 = QStringLiteral("5"), .tax2 = QStringLiteral("8"), .credit = QLatin1String(credit)});
        };
        line(12, 1, 2, "12.50", "1", "10");    // 25.00 less 10 %: 22.50
        line(12, 2, 3, "4.00", "0", "1.00");   // 12.00 less 1.00: 11.00
        line(12, 3, 5, "3.00", "2", "0.20");   // 15.00 less 0.20 each: 14.00
        line(12, 4, 1, "6.00", "3", "", "y");  // a credit of 6.00
        // Fifty more lines at 1.00 each (products 1100 to 1149) push order 12 onto a second page.
        for (qint64 key = 100; key < 150; ++key) {
            product(key, QStringLiteral("Sample %1").arg(key));
            line(12, key, 1, "1.00", "3", "");
        }
        line(13, 5, 1, "10.00", "3", "");
    }

    /// The screen loaded and activated, with the picker scripted to hand back `picks`.
    std::unique_ptr<reports::CustomerInvoiceDetail> openScreen(std::vector<reports::CustomerInvoiceDetail::Pick> picks)
    {
        // The picker is static on the screen class. The lambda keeps its own copy of picks, so
        // every click of cmdFindOrder hands back the same orders, and a repeated click can test
        // duplicates.
        reports::CustomerInvoiceDetail::setOrderPicker([picks](const auto &then) { then(picks); });
        auto screen = std::make_unique<reports::CustomerInvoiceDetail>();
        screen->formLoad();
        screen->formActivate();
        return screen;
    }

    // The static picker is cleared so that a later fixture, or the real order search, does not
    // inherit this test's script.
    ~CustomerInvoice() override { reports::CustomerInvoiceDetail::setOrderPicker({}); }

    // Throws with the control's name when it is missing. The exception ends the test and gtest
    // reports it as a failure.
    template <class T>
    static T &control(QWidget &screen, const char *name)
    {
        auto *found = screen.findChild<T *>(QLatin1String(name));
        if (!found)
            throw std::runtime_error(name);
        return *found;
    }

    /// Prints orders 11, 12 and 13 to a PDF through the screen and returns its pages.
    QStringList printThreeInvoices()
    {
        // The three picks arrive as a single click, so one pick lists all three orders.
        auto screen = openScreen({{QStringLiteral("11"), QStringLiteral("Adams, Ann")},
                                  {QStringLiteral("12"), QStringLiteral("Baker, Bob")},
                                  {QStringLiteral("13"), QStringLiteral("D'Arcy, Éloïse")}});
        control<QPushButton>(*screen, "cmdFindOrder").click();
        EXPECT_EQ(screen->listedOrderCount(), 3);
        // Choosing file output enables the browse button. The queued file choice answers its
        // dialog with the fixture's PDF path, which the destination box then shows.
        control<QRadioButton>(*screen, "optFile").click();
        EXPECT_TRUE(control<QPushButton>(*screen, "cmdFind").isEnabled());
        ui.queueFileChoice(pdf);
        control<QPushButton>(*screen, "cmdFind").click();
        EXPECT_EQ(control<QLineEdit>(*screen, "txtDestination").text(), pdf);
        // Select runs the print. On success the list is emptied and the last UI call is an
        // information message naming the native path. Only one call mentions that path.
        control<QPushButton>(*screen, "cmdSelect").click();
        EXPECT_EQ(errorBoxes(), 0);
        EXPECT_EQ(screen->listedOrderCount(), 0) << "a printed run empties the list";
        EXPECT_TRUE(ui.calls().back().message.text.endsWith(QDir::toNativeSeparators(pdf))) << "the user is told where it went";
        EXPECT_EQ(std::count_if(ui.calls().begin(), ui.calls().end(),
                                [&](const auto &call) { return call.text.contains(QDir::toNativeSeparators(pdf)); }),
                  1)
            << "once";
        EXPECT_EQ(ui.calls().back().message.icon, basic::MessageIcon::Information) << "a success is no warning";
        QString check;
        // qpdf's check output is attached to the failure, so a malformed PDF shows why.
        EXPECT_TRUE(PdfText::passesQpdfCheck(pdf, &check)) << check.toStdString();
        return PdfText::pages(pdf);
    }

    // dir must stay declared before pdf: members initialize in declaration order, and pdf's
    // initializer calls dir.filePath.
    QTemporaryDir dir;
    QString pdf = dir.filePath(QStringLiteral("invoices.pdf"));
};

bool holds(const QString &page, const QString &text)
{
    return page.contains(text);
}

TEST_F(CustomerInvoice, threeInvoicesEachOnTheirOwnPagesNumberedFromOne)
{
    // The expected page count is 4: one page for order 11, two for order 12 and one for order 13.
    const QStringList pages = printThreeInvoices();
    ASSERT_EQ(pages.size(), 4) << pages.join(QStringLiteral("\n=====\n")).toStdString();
    // Order 11: header and zero totals.
    EXPECT_TRUE(holds(pages[0], QStringLiteral("Adams, Ann")));
    EXPECT_TRUE(holds(pages[0], QStringLiteral("INVOICE")));
    EXPECT_TRUE(holds(pages[0], QStringLiteral("Total:")));
    // Order 11 has no lines and a charge of 0, so its total is zero.
    EXPECT_TRUE(pages[0].contains(QRegularExpression(QStringLiteral("Total:\\s+\\$0\\.00"))));
    // Order 12 over two pages, 13 on one; each numbers its pages from 1.
    const char *expectedNumbers[] = {"Page 1", "Page 1", "Page 2", "Page 1"};
    for (int i = 0; i < 4; ++i) {
        // mid(5) strips "Page " and leaves the digit. The trailing \s*$ anchors that number at the
        // end of the page's text, which shows that each invoice restarts its numbering at 1.
        EXPECT_TRUE(pages[i].contains(QRegularExpression(QStringLiteral("Page\\s+%1\\s*$").arg(QLatin1String(expectedNumbers[i]).mid(5)))))
            << "page " << i + 1 << ":\n" << pages[i].toStdString();
        // A single "Description" on each page means one set of column headings per page, including
        // order 11's page that has no lines.
        EXPECT_EQ(pages[i].count(QStringLiteral("Description")), 1) << "one page header on page " << i + 1;
    }
    EXPECT_TRUE(holds(pages[1], QStringLiteral("Baker, Bob")));
    // Page 3 continues order 12, so the "Bill To:" block must not repeat there.
    EXPECT_FALSE(holds(pages[2], QStringLiteral("Bill To:"))) << "the report header once per invoice";
    // A later page of an invoice names its order and customer above the column headings; the
    // first page of each invoice does not need to.
    EXPECT_TRUE(pages[2].contains(QRegularExpression(QStringLiteral("Order #:\\s+12\\s+Baker, Bob\\s+\\(continued\\)"))))
        << pages[2].toStdString();
    EXPECT_LT(pages[2].indexOf(QStringLiteral("(continued)")), pages[2].indexOf(QStringLiteral("Description")));
    // Pages 1, 2 and 4 each open an invoice, so none of them may carry the continuation mark.
    for (int first : {0, 1, 3})
        EXPECT_FALSE(holds(pages[first], QStringLiteral("(continued)"))) << "page " << first + 1;
    EXPECT_TRUE(holds(pages[3], QStringLiteral("D'Arcy, Éloïse")));
    EXPECT_TRUE(holds(pages[3], QStringLiteral("Crème d'été")));

    // Order 12's lines: Each, Total (two decimals) and Adjustment.
    const QString twelve = pages[1] + pages[2];
    // These are the rows for products 1001 to 1004: price, quantity × price, and the total after
    // the discount. The credit line prints all three amounts negative.
    for (const char *row : {"\\$12\\.50\\s+\\$25\\.00\\s+\\$22\\.50", "\\$4\\.00\\s+\\$12\\.00\\s+\\$11\\.00",
                            "\\$3\\.00\\s+\\$15\\.00\\s+\\$14\\.00", "-\\$6\\.00\\s+-\\$6\\.00\\s+-\\$6\\.00"})
        EXPECT_TRUE(twelve.contains(QRegularExpression(QLatin1String(row)))) << row;
    // Totals of 12: lines 41.50 + 50 samples, charge 2.00; GST 5 % and PST 8 % before discounts.
    for (const char *total : {"Processing charge:\\s+\\$2\\.00", "Sub total:\\s+\\$93\\.50", "GST:\\s+\\$4\\.90",
                              "PST:\\s+\\$7\\.84", "Total:\\s+\\$106\\.24"})
        EXPECT_TRUE(pages[2].contains(QRegularExpression(QLatin1String(total)))) << total << "\n" << pages[2].toStdString();
    // Totals of 13 count only its own line.
    for (const char *total : {"Sub total:\\s+\\$12\\.00", "GST:\\s+\\$0\\.60", "PST:\\s+\\$0\\.96", "Total:\\s+\\$13\\.56"})
        EXPECT_TRUE(pages[3].contains(QRegularExpression(QLatin1String(total)))) << total << "\n" << pages[3].toStdString();
}

// Telephones are added before the print, so the same three-invoice run checks three layouts: with
// an area code, without one, and with no number at all.
TEST_F(CustomerInvoice, theCustomersTelephonePrintsOnlyWhatThereIs)
{
    // Adams has an area code, Baker none, D'Arcy no telephone at all: never an empty "()".
    addPhone(1, 21, 0, QStringLiteral("555-0021"));
    addPhone(2, 22, 0, QStringLiteral("555-0022"));
    exec("update telephone_no set phone_area_code = '514' where customer_id = 21");
    const QStringList pages = printThreeInvoices();
    ASSERT_EQ(pages.size(), 4);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("(514) 555-0021"))) << pages[0].toStdString();
    // The number must stand as its own word on Baker's page, with nothing fused to either side.
    EXPECT_TRUE(pages[1].contains(QRegularExpression(QStringLiteral(R"((^|\s)555-0022(\s|$))")))) << pages[1].toStdString();
    for (const QString &page : pages)
        EXPECT_FALSE(page.contains(QStringLiteral("()"))) << page.toStdString();
}

TEST_F(CustomerInvoice, aFrenchRunPrintsTheFrenchLabels)
{
    // The working language is set before the run, so the labels are French on every invoice, not
    // only on D'Arcy's. The final message is in French too.
    setLanguage(QStringLiteral("french"));
    const QStringList pages = printThreeInvoices();
    ASSERT_EQ(pages.size(), 4);
    for (const char *label : {"FACTURE", "Facturer à :", "Commande no :", "Date :", "Campagne :", "Qté", "Prix",
                              "Ajusté", "Sous-total :", "Frais de traitement :", "Total :", "Notes :"})
        EXPECT_TRUE(pages[3].contains(QString::fromUtf8(label))) << label << "\n" << pages[3].toStdString();
    EXPECT_FALSE(pages[3].contains(QStringLiteral("INVOICE")));
    // The taxes' labels take the French colon as the other labels do, and a later page names its
    // order in French.
    for (const char *label : {"GST :", "PST :"})
        EXPECT_TRUE(pages[3].contains(QString::fromUtf8(label))) << label << "\n" << pages[3].toStdString();
    EXPECT_TRUE(pages[2].contains(QRegularExpression(QStringLiteral("Commande no :\\s+12\\s+Baker, Bob\\s+\\(suite\\)"))))
        << pages[2].toStdString();
    // French amounts use a decimal comma, so 13.56 prints as "13,56".
    EXPECT_TRUE(pages[3].contains(QStringLiteral("13,56"))) << pages[3].toStdString();
    EXPECT_TRUE(ui.calls().back().message.text.startsWith(QStringLiteral("Les factures ont été enregistrées dans :")))
        << ui.calls().back().message.text.toStdString();
}

TEST_F(CustomerInvoice, thePreviewSpeaksTheWorkingLanguageAndItsPdfButtonSaysWhereOnce)
{
    // Each case sets the working language, then prints order 13 to the screen. While the preview
    // is modal, it records the caption, page label and close text and presses its PDF button,
    // which saves to the file chosen through ScriptedDialogs.
    struct Case {
        const char *language;
        QString caption;
        QString page;
        QString close;
        QString written;
    };
    const Case cases[] = {
        {"english", QStringLiteral("Report Display"), QStringLiteral("Page 1 of 1"), QStringLiteral("Close"),
         QStringLiteral("The report was written to ")},
        {"french", QStringLiteral("Aperçu du rapport"), QStringLiteral("Page 1 de 1"), QStringLiteral("Fermer"),
         QStringLiteral("Le rapport a été enregistré dans ")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.language);
        setLanguage(QLatin1String(c.language));
        // The UI call log is cleared so that the count of messages covers only this language's
        // run.
        ui.clear();
        const QString file = dir.filePath(QStringLiteral("preview-%1.pdf").arg(QLatin1String(c.language)));
        ScriptedDialogs dialogs;
        dialogs.chooseFile(dir.path() + QLatin1Char('/'), QFileInfo(file).fileName());
        QString caption, page, close;
        dialogs.whileModal = [&](QDialog &window) {
            caption = window.windowTitle();
            page = window.findChild<QLabel *>(QStringLiteral("lblPage"))->text();
            close = window.findChild<QPushButton *>(QStringLiteral("cmdClose"))->text();
            window.findChild<QPushButton *>(QStringLiteral("cmdPDF"))->click();
        };
        ASSERT_EQ(reports::InvoicePrintRun(reports::InvoiceOutput::Screen, QString()).print({QStringLiteral("13")}),
                  reports::InvoiceRunResult::Printed);
        EXPECT_EQ(caption, c.caption);
        EXPECT_EQ(page, c.page);
        EXPECT_EQ(close, c.close);
        // The preview's PDF button is the only place that reports the saved file. The run adds no
        // message of its own.
        EXPECT_EQ(dialogs.messages, QStringList{c.written + QDir::toNativeSeparators(file)}) << "told once";
        EXPECT_EQ(dialogs.information, dialogs.messages) << "a success, not a warning";
        EXPECT_EQ(ui.count(Kind::Message), 0) << "told once, by the preview";
        EXPECT_EQ(errorBoxes(), 0);
        EXPECT_TRUE(QFile::exists(file));
    }
}

// Not only the preview: a long run to a PDF shows the engine's processing window in the working
// language too.
TEST_F(CustomerInvoice, theProcessingWindowSpeaksTheWorkingLanguageForEveryOutput)
{
    struct Case {
        const char *language;
        QString page;
        QString cancel;
    };
    const Case cases[] = {
        {"english", QStringLiteral("Processing Page - "), QStringLiteral("Cancel")},
        {"french", QStringLiteral("Traitement de la page "), QStringLiteral("Annuler")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.language);
        setLanguage(QLatin1String(c.language));
        QString page, cancel;
        // File output to the fixture's PDF, run over orders 12 and 13. The cancel callback is the
        // only chance to look at the processing window while the run is going.
        reports::InvoicePrintRun run(reports::InvoiceOutput::Pdf, pdf);
        run.setCancelRequest([&] {
            // Asked before each invoice: before the second, order 12 has filled more than a page.
            for (QWidget *window : QApplication::topLevelWidgets()) {
                if (window->objectName() == QLatin1String("frmProcessing") && window->isVisible()) {
                    page = window->findChild<QLabel *>(QStringLiteral("lblProcessing"))->text();
                    cancel = window->findChild<QPushButton *>(QStringLiteral("cmdCancel"))->text();
                }
            }
            // Returning false lets the run go on, so both invoices print.
            return false;
        });
        EXPECT_EQ(run.print({QStringLiteral("12"), QStringLiteral("13")}), reports::InvoiceRunResult::Printed);
        EXPECT_TRUE(page.startsWith(c.page)) << page.toStdString();
        EXPECT_EQ(cancel, c.cancel);
        EXPECT_EQ(errorBoxes(), 0);
        // The file is removed so that the next language writes a fresh one.
        QFile::remove(pdf);
    }
}

TEST_F(CustomerInvoice, toMyPrinterWithoutAnyPrinterSaysSoInFrenchWithTheNumber)
{
    // The test expects the no-printer error, which can only happen on a machine with no printer
    // installed.
    if (!QPrinterInfo::availablePrinterNames().isEmpty())
        GTEST_SKIP() << "a printer is installed here; this test would print on it";
    setLanguage(QStringLiteral("french"));
    ScriptedDialogs dialogs;
    dialogs.printAnswer = [](QPrinter &) { return 1; }; // OK, with nothing to print on
    reports::InvoicePrintRun run(reports::InvoiceOutput::Printer, QString());
    // An accepted print dialog with nothing to print on ends the run as Cancelled, after one error
    // box.
    EXPECT_EQ(run.print({QStringLiteral("13")}), reports::InvoiceRunResult::Cancelled);
    ASSERT_EQ(errorBoxes(), 1);
    const auto &request = ui.calls().front().errorBox;
    // The test expects the box to carry this number and the French description. The shown text
    // must open with that description.
    EXPECT_EQ(request.number, 482);
    EXPECT_EQ(request.description, QStringLiteral("Aucune imprimante n'est installée : le rapport ne peut pas être "
                                                  "imprimé. Installez une imprimante, ou envoyez le rapport à "
                                                  "l'écran ou dans un fichier PDF."));
    EXPECT_TRUE(ui.calls().front().text.startsWith(request.description)) << "the plain sentence leads";
}

TEST_F(CustomerInvoice, anEmptyListOnlyAsksForAnOrder)
{
    auto screen = openScreen({});
    control<QRadioButton>(*screen, "optFile").click();
    ui.queueFileChoice(pdf);
    control<QPushButton>(*screen, "cmdFind").click();
    control<QPushButton>(*screen, "cmdSelect").click();
    EXPECT_EQ(ui.count(Kind::Message), 1);
    EXPECT_FALSE(QFile::exists(pdf));
}

// The callback returns true on its second call, that is, before order 13. Since no file exists
// afterwards, the PDF is only written once every invoice has been built.
TEST_F(CustomerInvoice, cancellingBetweenInvoicesWritesNothing)
{
    reports::InvoicePrintRun run(reports::InvoiceOutput::Pdf, pdf);
    int invoices = 0;
    run.setCancelRequest([&invoices] { return ++invoices == 2; });
    EXPECT_EQ(run.print({QStringLiteral("11"), QStringLiteral("13")}), reports::InvoiceRunResult::Cancelled);
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(CustomerInvoice, aBuilderErrorTheUserCancelsAbandonsTheRun)
{
    // Order 99 does not exist: the builder's error box is cancelled (the scripted default), and
    // the rows of order 13 left in the work table are never printed.
    reports::InvoicePrintRun run(reports::InvoiceOutput::Pdf, pdf);
    EXPECT_EQ(run.print({QStringLiteral("13"), QStringLiteral("99")}), reports::InvoiceRunResult::Cancelled);
    EXPECT_EQ(errorBoxes(), 1);
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(CustomerInvoice, anEngineErrorShowsItsNumber)
{
    // A PDF that cannot be written: the engine's automation error reaches the error box with its
    // number, and Cancel ends the run.
    reports::InvoicePrintRun run(reports::InvoiceOutput::Pdf, dir.filePath(QStringLiteral("missing/folder/x.pdf")));
    EXPECT_EQ(run.print({QStringLiteral("13")}), reports::InvoiceRunResult::Cancelled);
    ASSERT_EQ(errorBoxes(), 1);
    const auto &request = ui.calls().front().errorBox;
    // The error box names its location as the report screen's Select handler, even though the run
    // was started directly.
    EXPECT_EQ(request.location, QStringLiteral("prjReport.frmReport.cmdSelect_Click"));
    EXPECT_LT(request.number, 0) << "vbObjectError-based numbers keep their sign";
    // The box leads with the plain sentence; the module line with the number follows it.
    const QString text = ui.calls().front().text;
    // The description is followed by CR LF, then a tab-separated "Error:" line with the signed
    // number.
    EXPECT_TRUE(text.startsWith(request.description + QStringLiteral("\r\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Error:\t%1 - ").arg(request.number))) << text.toStdString();
}

TEST_F(CustomerInvoice, lettersOutsideTheCodePagePrintAsTheirBaseLetterInPreviewAndPdf)
{
    // A customer and a product from a UTF-8 catalogue, eight lines: one page in the preview and in
    // the PDF, with "Nguyen" where the code page has no "ễ", and long texts kept whole.
    addCustomer({.id = 24, .fileBy = QStringLiteral("Nguyễn, Thị Hương Łucja"), .last = QStringLiteral("Nguyễn")});
    addOrder({.number = 14, .customer = 24});
    for (qint64 key = 3001; key <= 3008; ++key) {
        addProduct({.key = key, .number = key,
                    .description = QStringLiteral("Bánh phở Nguyễn, coffret œuvre 5 € et crème de soin pour peaux sèches")});
        addLine({.order = 14, .product = key, .price = QStringLiteral("1.00")});
    }
    // The preview's file is chosen without an extension, and the saved file is read back with
    // ".pdf" appended.
    const QString previewPdf = dir.filePath(QStringLiteral("from-preview"));
    ScriptedDialogs dialogs;
    dialogs.chooseFile(dir.path() + QLatin1Char('/'), QStringLiteral("from-preview"));
    QString pageLabel;
    dialogs.whileModal = [&](QDialog &window) {
        pageLabel = window.findChild<QLabel *>(QStringLiteral("lblPage"))->text();
        window.findChild<QPushButton *>(QStringLiteral("cmdPDF"))->click();
    };
    ASSERT_EQ(reports::InvoicePrintRun(reports::InvoiceOutput::Screen, QString()).print({QStringLiteral("14")}),
              reports::InvoiceRunResult::Printed);
    EXPECT_EQ(pageLabel, QStringLiteral("Page 1 of 1"));
    ASSERT_EQ(reports::InvoicePrintRun(reports::InvoiceOutput::Pdf, pdf).print({QStringLiteral("14")}),
              reports::InvoiceRunResult::Printed);
    EXPECT_EQ(errorBoxes(), 0);
    // Both files must match: the preview's saved PDF and the direct PDF run.
    for (const QString &file : {previewPdf + QStringLiteral(".pdf"), pdf}) {
        SCOPED_TRACE(file.toStdString());
        const QStringList pages = PdfText::pages(file);
        ASSERT_EQ(pages.size(), 1);
        const QString all = pages.join(QLatin1Char('\n')).simplified();
        EXPECT_TRUE(all.contains(QStringLiteral("Nguyen, Thi Huong Lucja"))) << all.toStdString();
        EXPECT_TRUE(all.contains(QStringLiteral("coffret œuvre 5 €"))) << all.toStdString();
        // One unchanged copy per line, eight in all. The count of "sèches" shows that the long
        // description wraps instead of being cut.
        EXPECT_EQ(all.count(QStringLiteral("Bánh pho Nguyen")), 8) << all.toStdString();
        EXPECT_EQ(all.count(QStringLiteral("sèches")), 8) << "the description wraps, nothing is cut\n" << all.toStdString();
        // No '?' anywhere means that no letter fell back to a replacement character.
        EXPECT_FALSE(all.contains(QLatin1Char('?'))) << all.toStdString();
    }
}

TEST_F(CustomerInvoice, toMyPrinterAsksThePrintDialogAndPrintsOnTheChosenPrinter)
{
    auto screen = openScreen({{QStringLiteral("13"), QStringLiteral("D'Arcy, Éloïse")}});
    control<QPushButton>(*screen, "cmdFindOrder").click();
    control<QRadioButton>(*screen, "optPrinter").click();
    // With no print answer scripted, the print dialog is cancelled. The only call recorded is the
    // dialog itself, and the order stays listed.
    ScriptedDialogs dialogs;  // the dialog is cancelled first
    control<QPushButton>(*screen, "cmdSelect").click();
    EXPECT_EQ(dialogs.calls, QStringList{QStringLiteral("print 1-1")});
    EXPECT_EQ(screen->listedOrderCount(), 1) << "a cancelled print dialog prints nothing and keeps the list";
    EXPECT_EQ(errorBoxes(), 0);

    // The chosen printer gets the job: through the private print scheduler only.
    const testsupport::PrintQueues &queues = testsupport::PrintQueues::held();
    // Printing needs the test print scheduler. Without it, only the cancelled-dialog half of the
    // test has run.
    if (!queues.unavailable.isEmpty())
        GTEST_SKIP() << "no print scheduler: " << queues.unavailable.toStdString();
    // Earlier output is cleared so that the single file found afterwards is this job's.
    queues.removePrinted();
    // The answer picks the test queue's printer and accepts the dialog, so the job goes only to
    // that queue.
    dialogs.printAnswer = [&](QPrinter &chosen) {
        chosen.setPrinterName(queues.printer);
        return 1;
    };
    control<QPushButton>(*screen, "cmdSelect").click();
    EXPECT_EQ(errorBoxes(), 0);
    EXPECT_EQ(screen->listedOrderCount(), 0);
    const QStringList files = queues.printedFiles(queues.printer);
    ASSERT_EQ(files.size(), 1);
    const QStringList pages = PdfText::pages(files.first());
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages.first().contains(QStringLiteral("D'Arcy, Éloïse"))) << pages.first().toStdString();
    // The printed file is removed so that a later run's count starts empty.
    QFile::remove(files.first());
}

TEST_F(CustomerInvoice, pickingAddsToTheListAndActivationKeepsIt)
{
    auto screen = openScreen({{QStringLiteral("12"), QStringLiteral("Baker, Bob")},
                              {QStringLiteral("13"), QStringLiteral("D'Arcy, Éloïse")}});
    auto &grid = control<ui::FlexGrid>(*screen, "GridOrder");
    control<QPushButton>(*screen, "cmdFindOrder").click();
    // The second click hands back the same two orders. Neither is added again, and the second
    // message says both were already listed.
    control<QPushButton>(*screen, "cmdFindOrder").click();  // the same orders again: not listed twice
    // A second activation must not reload or clear the list.
    screen->formActivate();
    // Three grid rows: the heading plus orders 12 and 13.
    EXPECT_EQ(grid.rows(), 3);
    EXPECT_EQ(screen->listedOrderCount(), 2);
    // One message a pick: what was added, then what was listed already.
    EXPECT_EQ(screentest::callTexts(ui, Kind::Message),
              (QStringList{QStringLiteral("Orders 12, 13 added."),
                           QStringLiteral("Orders 12, 13 are already listed; they were not added again.")}));
    EXPECT_EQ(grid.textMatrix(2, 1), QStringLiteral("D'Arcy, Éloïse"));
    // Remove takes one order out of the list, and Remove all leaves only the heading row.
    control<QPushButton>(*screen, "cmdRemoveOrder").click();
    EXPECT_EQ(screen->listedOrderCount(), 1);
    control<QPushButton>(*screen, "cmdRemoveAllOrders").click();
    EXPECT_EQ(grid.rows(), 1);
    control<QRadioButton>(*screen, "optScreen").click();
    // Screen output has no destination file, so the browse button is disabled.
    EXPECT_FALSE(control<QPushButton>(*screen, "cmdFind").isEnabled());
}

TEST_F(CustomerInvoice, addAnOrderReturnsWithTheSearchUpAndListsWhatWasPickedOnceItCloses)
{
    // The order search itself as the picker: Add an order returns with it up; Select, or a close
    // without a choice, lists and tells what was picked once, before its own handling returns.
    reports::CustomerInvoiceDetail::setOrderPicker({});
    auto screen = std::make_unique<reports::CustomerInvoiceDetail>();
    screen->formLoad();
    screen->formActivate();
    // ASSERT inside this lambda returns only from the lambda. The QPointer turns null if the
    // search is deleted on close, which is why the final check accepts either a null or a hidden
    // dialog. Each pick must add exactly one message.
    const auto pick = [&](const std::function<void(QDialog &)> &inTheSearch) {
        control<QPushButton>(*screen, "cmdFindOrder").click();
        const QPointer<QDialog> search = qobject_cast<QDialog *>(testsupport::innermostModal());
        ASSERT_TRUE(search);
        ASSERT_EQ(search->objectName(), u"OrderSearch");
        const int told = ui.count(Kind::Message);
        inTheSearch(*search);
        EXPECT_FALSE(search && search->isVisible());
        EXPECT_EQ(ui.count(Kind::Message), told + 1);
    };
    pick([&](QDialog &search) {
        EXPECT_EQ(screen->listedOrderCount(), 0);
        // Index 0 of the campaign list is All, so order 12 is found whatever its campaign.
        screentest::list(search, "cboCampaign").setCurrentIndex(0);  // "All"
        screentest::box(search, "txtOrderCode").setText(QStringLiteral("12"));
        screentest::element(search, "cmdMenu", 0).click();  // Find
        screentest::button(search, "cmdView").click();      // Select
    });
    EXPECT_EQ(screen->listedOrderCount(), 1);
    EXPECT_EQ(ui.calls().back().text, u"Order 12 added.");
    // Closing without a choice lists nothing, but the user is still told that no order was added.
    pick([](QDialog &search) { search.close(); });
    EXPECT_EQ(screen->listedOrderCount(), 1);
    EXPECT_EQ(ui.calls().back().text, u"No order was added.");
}

TEST_F(CustomerInvoice, anOrderAlreadyListedIsNotAddedAgainInEitherLanguage)
{
    for (const char *language : {"english", "french"}) {
        SCOPED_TRACE(language);
        setLanguage(QLatin1String(language));
        ui.clear();
        // Order 12 is listed by the first pick. The second picker returns " 12" with a leading
        // space and 11, and the space must not make 12 count as new.
        auto screen = openScreen({{QStringLiteral("12"), QStringLiteral("Baker, Bob")}});
        control<QPushButton>(*screen, "cmdFindOrder").click();
        reports::CustomerInvoiceDetail::setOrderPicker([](const auto &then) {
            then(std::vector<reports::CustomerInvoiceDetail::Pick>{{QStringLiteral(" 12"), QStringLiteral("Baker")},
                                                                   {QStringLiteral("11"), QStringLiteral("Adams")}});
        });
        control<QPushButton>(*screen, "cmdFindOrder").click();
        auto &grid = control<ui::FlexGrid>(*screen, "GridOrder");
        // Heading plus 12 and 11, in the order they were picked.
        ASSERT_EQ(grid.rows(), 3);
        EXPECT_EQ(grid.textMatrix(1, 0), QStringLiteral("12"));
        EXPECT_EQ(grid.textMatrix(2, 0), QStringLiteral("11"));
        // Two messages, one per click. The last one covers both outcomes in a single sentence, in
        // the working language.
        EXPECT_EQ(ui.count(Kind::Message), 2);  // one a pick
        EXPECT_EQ(ui.calls().back().text,
                  QLatin1String(language) == u"english"
                      ? QStringLiteral("Order 11 added. Order 12 is already listed; it was not added again.")
                      : QStringLiteral("Commande 11 ajoutée. La commande 12 est déjà dans la liste ; elle n'a pas "
                                       "été ajoutée de nouveau."));
    }
}

} // namespace

TEST_F(CustomerInvoice, registeringTheScreensHooksTheOrderScreensPrintInvoice)
{
    // The invoice printer hook is cleared before registration so the check proves that
    // registration set it. It is cleared again afterwards so later tests start without it.
    orders::setInvoicePrinter({});
    reports::registerReportScreens();
    EXPECT_TRUE(static_cast<bool>(orders::invoicePrinter()));
    orders::setInvoicePrinter({});
}

TEST_F(CustomerInvoice, thePreviewCountsThePagesThePdfHas)
{
    // Through the screen's preview: its "Page 1 of N" is the page count of the PDF its button
    // writes and of the PDF run, around the page breaks of lines that wrap, with and without a
    // long message that carries back-order notices in both languages.
    const QString notices = QStringLiteral(
        "Thank you for your order, see you next campaign. Merci pour votre commande, à la prochaine campagne. "
        "\r\nNotice: product 5002 is out of stock and will come with your next order.\r\n"
        "Avis : le produit 5002 est en rupture de stock et sera livré avec votre prochaine commande.");
    struct Case {
        const char *language;
        int lines;
        bool message;
    };
    // Around the first and the second page break, whichever side of it the message puts the totals.
    const Case cases[] = {{"english", 1, false}, {"english", 8, true},  {"english", 15, false},
                          {"english", 15, true}, {"english", 16, false}, {"english", 16, true},
                          {"french", 8, true},   {"french", 42, true},  {"french", 43, true}};
    // There are sixty products with wrapping descriptions. The largest case uses 43 of them (5001
    // to 5043).
    for (qint64 key = 5001; key <= 5060; ++key)
        addProduct({.key = key, .number = key,
                    .description = QStringLiteral("Product %1 with a description long enough to wrap once").arg(key)});
    qint64 order = 100;
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.language << ", " << c.lines << " lines" << (c.message ? ", message" : ""));
        setLanguage(QLatin1String(c.language));
        // Each case gets a new order, numbered from 101 up, all for customer 21, so the cases do
        // not share lines.
        addOrder({.number = ++order, .customer = 21});
        // The empty QString leaves no message on cases without one.
        exec("update orders set order_invoice_message = ? where order_no = ?", {c.message ? notices : QString(), order});
        for (int i = 0; i < c.lines; ++i)
            addLine({.order = order, .product = 5001 + i, .price = QStringLiteral("1.00")});
        auto screen = openScreen({{QString::number(order), QStringLiteral("Adams, Ann")}});
        control<QPushButton>(*screen, "cmdFindOrder").click();
        control<QRadioButton>(*screen, "optScreen").click();
        ScriptedDialogs dialogs;
        const QString fromPreview = QStringLiteral("preview%1").arg(order);
        dialogs.chooseFile(dir.path() + QLatin1Char('/'), fromPreview);
        QString pageLabel;
        dialogs.whileModal = [&](QDialog &window) {
            pageLabel = window.findChild<QLabel *>(QStringLiteral("lblPage"))->text();
            window.findChild<QPushButton *>(QStringLiteral("cmdPDF"))->click();
        };
        control<QPushButton>(*screen, "cmdSelect").click();
        const QStringList pages = PdfText::pages(dir.filePath(fromPreview + QStringLiteral(".pdf")));
        const bool french = QLatin1String(c.language) == u"french";
        // The preview's "Page 1 of N" must give N as the page count of the PDF its own button
        // wrote.
        EXPECT_EQ(pageLabel, (french ? QStringLiteral("Page 1 de %1") : QStringLiteral("Page 1 of %1")).arg(pages.size()));
        ASSERT_EQ(reports::InvoicePrintRun(reports::InvoiceOutput::Pdf, pdf).print({QString::number(order)}),
                  reports::InvoiceRunResult::Printed);
        // The direct PDF run of the same order must come out with the same page count as the
        // preview.
        EXPECT_EQ(PdfText::pages(pdf).size(), pages.size());
        // No page without a line or the totals: an empty page would be counted in both.
        for (const QString &page : pages) {
            EXPECT_TRUE(page.contains(QStringLiteral("Product 50")) || page.contains(QStringLiteral("Sub total"))
                        || page.contains(QStringLiteral("Sous-total")))
                << page.toStdString();
        }
        // "Total ?:" matches both the English "Total:" and the French "Total :", and the totals
        // must end on the last page.
        EXPECT_TRUE(pages.last().contains(QRegularExpression(QStringLiteral("Total ?:"))));
    }
    EXPECT_EQ(errorBoxes(), 0);
}

// The order has thirty lines at 1.00, plus charge and taxes, so the totals need a second page.
TEST_F(CustomerInvoice, aPageOfTotalsAloneNamesItsOrderInsideTheMarginWithoutColumnHeadings)
{
    // Thirty short lines fill most of page 1: the totals do not fit under them and take page 2
    // alone.
    addOrder({.number = 14, .customer = 21});
    exec("update orders set order_processing_charge = '2.00', order_tax1 = '5', order_tax2 = '8' where order_no = 14");
    for (qint64 key = 200; key < 230; ++key) {
        addProduct({.key = key + 1000, .number = key + 1000, .description = QStringLiteral("Item %1").arg(key)});
        addLine({.order = 14, .product = key + 1000, .price = QStringLiteral("1.00")});
    }
    struct Case {
        const char *language;
        QString order;
        QString continued;
        QString totals;
        QStringList headings;
    };
    const Case cases[] = {
        {"english", QStringLiteral("Order"), QStringLiteral("(continued)"), QStringLiteral("Sub total:"),
         {QStringLiteral("Description"), QStringLiteral("Qty"), QStringLiteral("Each"), QStringLiteral("Adjusted")}},
        {"french", QStringLiteral("Commande"), QStringLiteral("(suite)"), QStringLiteral("Sous-total :"),
         {QStringLiteral("Description"), QStringLiteral("Qté"), QStringLiteral("Prix"), QStringLiteral("Ajusté")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.language);
        setLanguage(QLatin1String(c.language));
        ASSERT_EQ(reports::InvoicePrintRun(reports::InvoiceOutput::Pdf, pdf).print({QStringLiteral("14")}),
                  reports::InvoiceRunResult::Printed);
        const QStringList pages = PdfText::pages(pdf);
        // Exactly two pages: every line on page 1, and the totals alone on page 2.
        ASSERT_EQ(pages.size(), 2) << pages.join(QStringLiteral("\n=====\n")).toStdString();
        ASSERT_TRUE(pages[0].contains(QStringLiteral("Item 229"))) << "every line on page 1";
        ASSERT_FALSE(pages[0].contains(c.totals));
        for (const QString &heading : c.headings)
            EXPECT_TRUE(pages[0].contains(heading)) << heading.toStdString();
        // Page 2: the order named, the totals, and no headings over rows that are not there.
        EXPECT_TRUE(pages[1].contains(c.continued)) << pages[1].toStdString();
        EXPECT_TRUE(pages[1].contains(c.totals)) << pages[1].toStdString();
        // Page 2 has no item rows, so it must carry no column headings either.
        EXPECT_FALSE(pages[1].contains(QStringLiteral("Item "))) << pages[1].toStdString();
        for (const QString &heading : c.headings)
            EXPECT_FALSE(pages[1].contains(heading)) << heading.toStdString() << "\n" << pages[1].toStdString();
        // The continuation line keeps as far from the top edge as the text keeps from the left
        // edge.
        const PdfText::WordBox continued = PdfText::wordBox(pdf, 2, c.continued);
        const PdfText::WordBox order = PdfText::wordBox(pdf, 2, c.order);
        // A negative left stops the case before the margin comparison.
        ASSERT_GE(order.left, 0);
        EXPECT_GE(continued.top, order.left) << "top " << continued.top << " pt, left margin " << order.left << " pt";
        // The file is removed so that the next language's run starts from nothing.
        QFile::remove(pdf);
    }
    EXPECT_EQ(errorBoxes(), 0);
}
