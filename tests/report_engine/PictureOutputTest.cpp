// Picture fields reach both outputs: the preview's player and the PDF file show each part of a
// picture in its colour, in its place, neither flipped nor mirrored.

#include "OutputTestSupport.h"
#include "ScriptedDialogs.h"

#include "report_engine/PdfExport.h"
#include "report_engine/PreviewWindow.h"

#include <QComboBox>
#include <QFile>

#include <gtest/gtest.h>

using namespace pelrep;

namespace {

constexpr QRgb Yellow = qRgb(255, 255, 0);
constexpr QRgb Red = qRgb(255, 0, 0);
constexpr QRgb Blue = qRgb(0, 0, 255);
// Transparent parts of the picture and the empty page around it are both expected to read as
// White, the page's background.
constexpr QRgb White = qRgb(255, 255, 255);

// 40 x 40 pixels: yellow top left, red top right, transparent bottom left, blue bottom right.
QImage quarters()
{
    // ARGB32 keeps an alpha channel, so the bottom left quarter can be fully transparent.
    QImage image(40, 40, QImage::Format_ARGB32);
    // Four distinct quarters reveal any flip or mirror: a vertical flip would put blue under the
    // "top right" probe, and a mirror would swap yellow and red.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            image.setPixel(x, y, y < 20 ? (x < 20 ? Yellow : Red) : (x < 20 ? qRgba(0, 0, 0, 0) : Blue));
    return image;
}

// One page: the picture stretched into 2880 x 1440 twips at (1440, 1440), and again at its own
// size (40 pixels at 96 dpi: 600 twips) at (5760, 1440).
void printPictures(Report &report, std::int32_t target)
{
    auto section = report.AddSection(QStringLiteral("Detail"));
    auto stretched = section->AddField(QStringLiteral("Stretched"));
    stretched->setFieldType(cFieldPicture);
    stretched->setLeft(1440);
    stretched->setTop(1440);
    // A 2:1 box stretches each 20 x 20 pixel quarter to 1440 x 720 twips.
    stretched->setWidth(2880);
    stretched->setHeight(1440);
    stretched->setValue(quarters());
    auto natural = section->AddField(QStringLiteral("Natural"));
    natural->setFieldType(cFieldPicture);
    // No width or height is set, so the size comes from the picture itself; the probes at 750
    // twips check that it is not drawn larger than 600.
    natural->setAutoSizeImage(true);
    natural->setLeft(5760);
    natural->setTop(1440);
    natural->setValue(quarters());
    // Fields are added before the report is loaded, and the target is set before the section is
    // printed.
    report.LoadReport(QStringLiteral("<Dynamic>"));
    report.setOutputTo(target);
    report.setShowProcessingDialog(false);
    report.PrintSection(QStringLiteral("Detail"));
}

// A named point on the page, in twips, and the colour expected there.
struct Probe {
    const char *name;
    QPoint twips; // from the page's corner
    QRgb colour;
};
// Each probe sits at the centre of a quarter. Stretched quarters are 1440 x 720, so centres fall
// 720 or 2160 across and 360 or 1080 down. Natural quarters are 300 twips, so centres fall at 150
// or 450, and 750 lies 150 past the 600-twip edge.
const Probe Probes[] = {
    {"stretched, top left", {1440 + 720, 1440 + 360}, Yellow},
    {"stretched, top right", {1440 + 2160, 1440 + 360}, Red},
    {"stretched, transparent bottom left", {1440 + 720, 1440 + 1080}, White},
    {"stretched, bottom right", {1440 + 2160, 1440 + 1080}, Blue},
    {"natural size, top left", {5760 + 150, 1440 + 150}, Yellow},
    {"natural size, bottom right", {5760 + 450, 1440 + 450}, Blue},
    {"right of the natural size", {5760 + 750, 1440 + 450}, White},
    {"below the natural size", {5760 + 450, 1440 + 750}, White},
};

void expectProbes(const QImage &page, double dpi)
{
    ASSERT_FALSE(page.isNull());
    // Twips to pixels: at 144 dpi k is 0.1, so the probe at (3600, 1800) reads pixel (360, 180).
    const double k = dpi / 1440.0;
    for (const Probe &p : Probes) {
        SCOPED_TRACE(p.name);
        const QPoint at(qRound(p.twips.x() * k), qRound(p.twips.y() * k));
        // A probe outside the page fails the test instead of reading past the image.
        ASSERT_TRUE(page.rect().contains(at));
        const QRgb seen = page.pixel(at);
        // Each channel may be off by up to 8, while a wrong colour differs by 255 in at least one
        // channel.
        EXPECT_NEAR(qRed(seen), qRed(p.colour), 8);
        EXPECT_NEAR(qGreen(seen), qGreen(p.colour), 8);
        EXPECT_NEAR(qBlue(seen), qBlue(p.colour), 8);
    }
}

TEST(PictureOutput, thePreviewShowsAPictureFieldInItsColoursAtItsPlace)
{
    RunFolder folder;
    ScriptedDialogs dialogs;
    QImage preview;
    double dpi = 0;
    // The image and dpi are captured while the preview is open, after switching it to 200%.
    dialogs.whileModal = [&](QDialog &window) {
        window.findChild<QComboBox *>(QStringLiteral("comboZoom"))->setCurrentIndex(c200_Percent);
        preview = static_cast<PreviewWindow &>(window).pageImage();
        // At 200% a page pixel is half a logical pixel, e.g. 96 becomes 192 dpi, so 2160 twips
        // lands at pixel 288.
        dpi = 2.0 * window.logicalDpiX();
    };
    {
        // The report is scoped so it is destroyed before the page is checked.
        Report report;
        printPictures(report, cOutputToScreen);
        report.EndReport();
    }
    // Any message the run showed fails the test and prints its text.
    ASSERT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(QLatin1Char('\n')).toStdString();
    expectProbes(preview, dpi);
}

TEST(PictureOutput, aPdfRunShowsAPictureFieldInItsColoursAtItsPlace)
{
    if (!QFile::exists(PdfExport::converterPath()))
        GTEST_SKIP() << "the converter library is not built: " << PdfExport::converterPath().toStdString();
    if (!hasTool(QStringLiteral("pdftoppm")))
        GTEST_SKIP() << "pdftoppm is needed to render the PDF file";
    RunFolder folder;
    const QString pdf = folder.file(QStringLiteral("pictures.pdf"));
    {
        Report report;
        report.setOutputFilename(pdf);
        printPictures(report, cOutputToPDF);
        report.EndReport();
    }
    // pdftoppm renders at 144 dpi, and -singlefile writes only the first page to the prefix plus
    // ".png".
    const double dpi = 144;
    const QString prefix = folder.file(QStringLiteral("page"));
    ASSERT_TRUE(runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-singlefile"),
                                                     QStringLiteral("-png"), pdf, prefix})
                    .ok);
    expectProbes(QImage(prefix + QStringLiteral(".png")), dpi);
}

} // namespace
