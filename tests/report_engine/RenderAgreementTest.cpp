// The preview and the PDF file draw the same recorded page: texts, lines and filled boxes of an
// invoice page land within one point of each other in both renderings.

#include "OutputTestSupport.h"
#include "ScriptedDialogs.h"

#include "report_engine/PdfExport.h"
#include "report_engine/PreviewWindow.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace pelrep;

namespace {

// Looks the section and the field up by exact name on each call, then sets the value.
void set(Report &report, const char *section, const char *field, const QVariant &value)
{
    report.Section(QString::fromLatin1(section))->Field(QString::fromLatin1(field))->setValue(value);
}

// A grey filled box and a framed square in the invoice's header, beside its texts and lines.
void addShapes(Report &report)
{
    auto header = report.Section(QStringLiteral("ReportHeader"));
    auto box = header->AddField(QStringLiteral("probeBox"));
    box->setFieldType(cFieldText);
    box->setLeft(9600);
    box->setTop(1980);
    box->setWidth(720);
    box->setHeight(720);
    box->setBackStyle(0); // opaque
    box->setBackColor(0x404040);
    // The single space gives the box a value once the header is cleared; its grey 0x404040 has a
    // grey level of 64, well under the ink threshold of 160.
    box->setDefaultValue(QStringLiteral(" "));
    auto square = header->AddField(QStringLiteral("probeSquare"));
    square->setFieldType(cFieldSquare);
    square->setLeft(10560);
    square->setTop(1980);
    square->setWidth(600);
    square->setHeight(600);
    square->setLineWidth(2);
}

void printInvoice(Report &report)
{
    report.LoadReport(QStringLiteral(DORVANTA_PROGRAM_DIR "/dvreport1.pgd"));
    report.setOutputTo(cOutputToScreen);
    addShapes(report);
    // Clear comes after addShapes so the new probe fields also take their defaults as values, and
    // it runs before OrderNumber and DealerName are set.
    report.Section(QStringLiteral("ReportHeader"))->Clear();
    set(report, "ReportHeader", "OrderNumber", QStringLiteral("1042"));
    set(report, "ReportHeader", "DealerName", QStringLiteral("Marie Côté"));
    // The headers print once, then five detail rows; the target is the screen, so EndReport later
    // opens the preview through the scripted dialogs.
    report.PrintSection(QStringLiteral("ReportHeader"));
    report.PrintSection(QStringLiteral("PageHeader"));
    // Rows 1 to 5 get Item 01 to Item 05, zero-padded to two digits, and totals 1.5 to 7.5; each
    // row is cleared first so no value carries over.
    for (int i = 1; i <= 5; ++i) {
        report.Section(QStringLiteral("Detail"))->Clear();
        set(report, "Detail", "Description", QStringLiteral("Item %1").arg(i, 2, 10, QLatin1Char('0')));
        set(report, "Detail", "Total", i * 1.5);
        report.PrintSection(QStringLiteral("Detail"));
    }
}

// The box of ink (anything clearly darker than the paper) inside a region.
QRect inkBoxOnPaper(const QImage &image, const QRect &region)
{
    // Starts as a null rectangle, so a region without ink returns an invalid rectangle, which the
    // caller reports as no ink.
    QRect box;
    // Clipping keeps probe regions that reach past the image from reading outside it.
    const QRect r = region.intersected(image.rect());
    // Every pixel is scanned; a pixel counts as ink when its grey level is below 160 of 255.
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (qGray(image.pixel(x, y)) < 160)
                box |= QRect(x, y, 1, 1);
    return box;
}

// Runs the invoice through the screen preview and the PDF button in one go, then compares where
// ink lands in both page images, probe by probe.
TEST(RenderAgreement, previewAndPdfPlaceTextsLinesAndBoxesWithinOnePoint)
{
    // The PDF converter and the rasteriser are both external, so without them the test skips
    // instead of failing.
    if (!QFile::exists(PdfExport::converterPath()) || !hasTool(QStringLiteral("pdftoppm")))
        GTEST_SKIP() << "the converter library and pdftoppm are needed";
    RunFolder folder;
    ScriptedDialogs dialogs;
    // The save dialog behind the PDF button will answer with invoice.pdf in the run folder.
    dialogs.chooseFile(folder.path() + QLatin1Char('/'), QStringLiteral("invoice.pdf"));
    QImage preview;
    double dpi = 0;
    // Runs while EndReport holds the preview open. The zoom is set before the page is captured so
    // the image and the dpi match, and the PDF is requested last.
    dialogs.whileModal = [&](QDialog &window) {
        window.findChild<QComboBox *>(QStringLiteral("comboZoom"))->setCurrentIndex(c200_Percent);
        preview = static_cast<PreviewWindow &>(window).pageImage();
        // At 200% the preview draws at twice the screen's logical dpi; 96 gives 192 pixels per
        // inch, the resolution handed to pdftoppm.
        dpi = 2.0 * window.logicalDpiX();
        window.findChild<QPushButton *>(QStringLiteral("cmdPDF"))->click();
    };
    Report report;
    printInvoice(report);
    report.EndReport();
    // Exactly one message is expected, the success notice naming the written file; anything else
    // means the PDF was not written.
    ASSERT_EQ(dialogs.messages.size(), 1);
    ASSERT_TRUE(dialogs.messages.front().startsWith(QStringLiteral("The report was written to "))) << dialogs.messages.front().toStdString();

    const QString prefix = folder.file(QStringLiteral("page"));
    // Renders only page 1 of the PDF into prefix.png at the preview's resolution, so both images
    // share one pixel grid.
    ASSERT_TRUE(runTool(QStringLiteral("pdftoppm"),
                        {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"), QStringLiteral("1"),
                         QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-singlefile"), QStringLiteral("-png"),
                         folder.file(QStringLiteral("invoice.pdf")), prefix})
                    .ok);
    const QImage pdf(prefix + QStringLiteral(".png"));
    ASSERT_FALSE(pdf.isNull());
    ASSERT_FALSE(preview.isNull());

    struct Probe {
        const char *name;
        QRect twips; // a region holding that one thing, in twips from the page's corner
    };
    // Each region surrounds its item with a margin; the filled box, for example, covers
    // 9600..10320 by 1980..2700 inside a region of 9500..10380 by 1900..2780.
    const Probe probes[] = {
        {"title text INVOICE", {7400, 200, 3900, 560}},
        {"dealer name text", {300, 200, 3000, 420}},
        {"column heading Description", {2200, 3620, 2000, 300}},
        {"detail text Item 01", {2200, 4090, 2000, 270}},
        {"line under the headings", {300, 3945, 11000, 100}},
        {"filled box", {9500, 1900, 880, 880}},
        {"framed square", {10460, 1900, 780, 780}},
    };
    // At 192 dpi one point is 192/72 ≈ 2.67 pixels, so edges may differ by up to about 3.67
    // pixels.
    const double onePoint = dpi / 72.0 + 1; // one point, and one pixel for the rounding of either side
    // Twips to pixels: 1440 twips make an inch, so at 192 dpi k ≈ 0.133 and 9500 twips land at
    // pixel 1267.
    const double k = dpi / 1440.0;
    for (const Probe &p : probes) {
        SCOPED_TRACE(p.name);
        const QRect region(qRound(p.twips.x() * k), qRound(p.twips.y() * k), qRound(p.twips.width() * k),
                           qRound(p.twips.height() * k));
        const QRect a = inkBoxOnPaper(preview, region);
        const QRect b = inkBoxOnPaper(pdf, region);
        // Both images must show ink in the region before any edge is compared.
        ASSERT_TRUE(a.isValid() && b.isValid()) << "no ink in the region";
        // Each edge is checked on its own, so a shift, a change of size or a clipped item all
        // fail.
        EXPECT_LE(std::abs(a.left() - b.left()), onePoint);
        EXPECT_LE(std::abs(a.top() - b.top()), onePoint);
        EXPECT_LE(std::abs(a.right() - b.right()), onePoint);
        EXPECT_LE(std::abs(a.bottom() - b.bottom()), onePoint);
    }
}

} // namespace
