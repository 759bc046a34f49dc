// An invoice-like run of the shipped invoice definition through the real library: every page is
// an EMF file that the GDI stand-in's reader takes back, with the texts at their places.

#include "report_engine/Report.h"
#include "report_engine/ReportError.h"

#include "platform/gdi/Gdi.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

using namespace pelrep;

namespace {

// Sixty rows are more than the 37 that fit on page 1, so the run takes exactly two pages.
constexpr int DetailRows = 60;

// One text output of a page, with the reference point the metafile recorded for it, in twips.
struct PlacedText {
    QString text;
    int x;
    int y;
};

// Enumeration callback that keeps only EMR_EXTTEXTOUTW records, whose nChars UTF-16 characters lie
// offString bytes from the record's start; returning 1 lets the enumeration go on through the
// remaining records.
int collectText(gdi::HDC, gdi::HANDLETABLE *, const gdi::ENHMETARECORD *record, int, gdi::LPARAM data)
{
    auto *texts = reinterpret_cast<std::vector<PlacedText> *>(data);
    if (record->iType == gdi::EMR_EXTTEXTOUTW) {
        const auto *emr = reinterpret_cast<const gdi::EMREXTTEXTOUTW *>(record);
        const auto *chars = reinterpret_cast<const char16_t *>(reinterpret_cast<const char *>(record) + emr->emrtext.offString);
        texts->push_back({QString::fromUtf16(chars, emr->emrtext.nChars), emr->emrtext.ptlReference.x,
                          emr->emrtext.ptlReference.y});
    }
    return 1;
}

// Extracts one page to a file and gathers its texts; an unreadable page fails the test and yields
// an empty list, so every hasTextAt check on that page fails as well.
std::vector<PlacedText> textsOfPage(Report &report, int page)
{
    const QString path = report.ExtractPageFromStore(page);
    gdi::HENHMETAFILE metafile = gdi::GetEnhMetaFileA(QFile::encodeName(path).constData());
    EXPECT_NE(metafile, nullptr) << "page " << page << " is no valid metafile";
    std::vector<PlacedText> texts;
    if (metafile) {
        gdi::EnumEnhMetaFile(nullptr, metafile, collectText, &texts, nullptr);
        gdi::DeleteEnhMetaFile(metafile);
    }
    return texts;
}

// Text and both coordinates must match exactly, with no tolerance.
bool hasTextAt(const std::vector<PlacedText> &texts, const QString &text, int x, int y)
{
    for (const PlacedText &t : texts) {
        if (t.text == text && t.x == x && t.y == y)
            return true;
    }
    return false;
}

// Prints the page header and the numbered page footer, as the invoice screen does.
class InvoiceHost : public ReportListener {
public:
    // NewPage prints the page header on every page after the first, which is why page 2's header
    // starts at y 0.
    void NewPage(Report &report) override { report.PrintSection(QStringLiteral("PageHeader")); }
    void PrintFooter(Report &report) override
    {
        const auto number = report.Section(QStringLiteral("PageFooter"))->Field(QStringLiteral("PageNumber"));
        // The page number is incremented before each footer is printed, so a field that starts
        // empty or at 0 prints 1 on page 1 and 2 on page 2.
        number->setValue(number->Value().toInt() + 1);
        report.PrintSection(QStringLiteral("PageFooter"));
    }
};

void set(Report &report, const char *section, const char *field, const QVariant &value)
{
    report.Section(QString::fromLatin1(section))->Field(QString::fromLatin1(field))->setValue(value);
}

TEST(EmfInvoice, invoicePagesReadBackWithTheirTextsInPlace)
{
    QTemporaryDir temp;
    // TMPDIR points at the temporary directory so that the page files and the store are created
    // there, where the last check can find them.
    qputenv("TMPDIR", temp.path().toLocal8Bit());
    InvoiceHost host;
    {
        Report report;
        report.setListener(&host);
        report.LoadReport(QStringLiteral(DORVANTA_PROGRAM_DIR "/dvreport1.pgd"));
        report.setOutputTo(cOutputToScreen);
        report.SetPageFooter(QStringLiteral("PageFooter"));
        report.Section(QStringLiteral("ReportHeader"))->Clear();
        set(report, "ReportHeader", "OrderNumber", QStringLiteral("1042"));
        set(report, "ReportHeader", "DealerName", QStringLiteral("Marie Côté"));
        report.PrintSection(QStringLiteral("ReportHeader"));
        // Page 1's header is printed here by hand, after the report header, which puts it at 3600;
        // later pages get theirs from NewPage.
        report.PrintSection(QStringLiteral("PageHeader"));
        for (int i = 1; i <= DetailRows; ++i) {
            report.Section(QStringLiteral("Detail"))->Clear();
            set(report, "Detail", "Description", QStringLiteral("Item %1").arg(i, 2, 10, QLatin1Char('0')));
            set(report, "Detail", "Total", i * 1.5);
            report.PrintSection(QStringLiteral("Detail"));
        }
        report.Section(QStringLiteral("ReportFooter"))->Clear();
        set(report, "ReportFooter", "Total", QStringLiteral("$99.00"));
        report.PrintSection(QStringLiteral("ReportFooter"));
        report.EndReport();
        ASSERT_EQ(report.storedPageCount(), 2);
        EXPECT_EQ(report.PageCount(), 2);

        // Page 1: report header from 0, page header at 3600, details from 4080 every 285 twips;
        // a detail fits while CurY + 285 + 480 (footer) <= 15120, so rows 1..37 are on page 1.
        const auto page1 = textsOfPage(report, 1);
        EXPECT_TRUE(hasTextAt(page1, QStringLiteral("INVOICE"), 7560 + 3600, 240)); // right-justified
        EXPECT_TRUE(hasTextAt(page1, QStringLiteral("1042"), 9000 + 2160, 840));
        EXPECT_TRUE(hasTextAt(page1, QStringLiteral("Marie Côté"), 360, 240));
        EXPECT_TRUE(hasTextAt(page1, QStringLiteral("Description"), 2280, 3600 + 60));
        EXPECT_TRUE(hasTextAt(page1, QStringLiteral("Item 01"), 2280, 4080 + 15));
        EXPECT_TRUE(hasTextAt(page1, QStringLiteral("1.5"), 8580 + 1200, 4080 + 15));
        // Row n starts at 4080 + (n - 1) * 285, so row 37 starts at 14340 and 14340 + 765 <= 15120
        // holds; row 38 would start at 14625, and 14625 + 765 = 15390 does not fit.
        EXPECT_TRUE(hasTextAt(page1, QStringLiteral("Item 37"), 2280, 4080 + 36 * 285 + 15));
        // The footer starts 480 above the page end, at 14640, and its page number is 120 lower.
        EXPECT_TRUE(hasTextAt(page1, QStringLiteral("1"), 10500 + 660, 15120 - 480 + 120)); // page number

        // Page 2: page header at 0, rows 38..60 from 480, then the report footer.
        const auto page2 = textsOfPage(report, 2);
        EXPECT_TRUE(hasTextAt(page2, QStringLiteral("Description"), 2280, 60));
        EXPECT_TRUE(hasTextAt(page2, QStringLiteral("Item 38"), 2280, 480 + 15));
        // Page 2 holds the remaining 60 - 37 = 23 rows starting at 480, so the report footer
        // begins at 480 + 23 * 285 = 7035.
        const int footerTop = 480 + (DetailRows - 37) * 285;
        EXPECT_TRUE(hasTextAt(page2, QStringLiteral("Total:"), 6840 + 2880, footerTop + 1500));
        EXPECT_TRUE(hasTextAt(page2, QStringLiteral("$99.00"), 9840 + 1320, footerTop + 1500));
        EXPECT_TRUE(hasTextAt(page2, QStringLiteral("2"), 10500 + 660, 15120 - 480 + 120));
        for (const PlacedText &t : page2)
            EXPECT_NE(t.text, QStringLiteral("INVOICE")); // the report header is on page 1 only
    }
    // TMPDIR is removed only after the report has been destroyed inside the block above.
    qunsetenv("TMPDIR");
    EXPECT_TRUE(QDir(temp.path()).isEmpty()); // no page file and no store outlive the report
}

// Rectangles, line ends and pictures of one page, as "kind x,y,w,h" in twips.
int collectShapes(gdi::HDC, gdi::HANDLETABLE *, const gdi::ENHMETARECORD *record, int, gdi::LPARAM data)
{
    // Appends one "kind x,y,w,h" line per shape record in enumeration order, so the expected list
    // also checks the order of drawing.
    auto *shapes = reinterpret_cast<QStringList *>(data);
    const auto shape = [&](const char *kind, int x, int y, int w, int h) {
        shapes->append(QStringLiteral("%1 %2,%3,%4,%5").arg(QLatin1String(kind)).arg(x).arg(y).arg(w).arg(h));
    };
    if (record->iType == gdi::EMR_RECTANGLE) {
        const auto *r = reinterpret_cast<const gdi::EMRRECTANGLE *>(record);
        // Width and height are taken from the box's corners, right minus left and bottom minus
        // top.
        shape("rect", r->rclBox.left, r->rclBox.top, r->rclBox.right - r->rclBox.left, r->rclBox.bottom - r->rclBox.top);
    } else if (record->iType == gdi::EMR_MOVETOEX || record->iType == gdi::EMR_LINETO) {
        const auto *l = reinterpret_cast<const gdi::EMRLINETO *>(record);
        // A moveto and a lineto each carry a single point, so one layout serves both and only the
        // kind differs.
        shape(record->iType == gdi::EMR_LINETO ? "lineto" : "moveto", l->ptl.x, l->ptl.y, 0, 0);
    } else if (record->iType == gdi::EMR_STRETCHDIBITS) {
        // A StretchDIBits record is listed as a sentence, so that if one appears it shows plainly
        // in the list mismatch.
        shapes->append(QStringLiteral("StretchDIBits, which the PDF converter does not draw"));
    } else if (record->iType == gdi::EMR_STRETCHBLT) {
        // Pictures are copied out of a memory context: SRCCOPY of the whole bitmap, which is kept
        // in the record.
        const auto *b = reinterpret_cast<const gdi::EMRSTRETCHBLT *>(record);
        gdi::BITMAPINFOHEADER h{};
        // The bitmap header is copied only when the record holds a whole BITMAPINFOHEADER;
        // otherwise h stays zeroed and the bitmap prints as 0x0x0.
        if (b->cbBmiSrc >= sizeof h)
            std::memcpy(&h, reinterpret_cast<const char *>(record) + b->offBmiSrc, sizeof h);
        shape("picture", b->xDest, b->yDest, b->cxDest, b->cyDest);
        // The raster operation is printed in hex, so SRCCOPY appears as cc0020.
        shapes->last() += QStringLiteral(" rop %1 from %2,%3,%4,%5 bitmap %6x%7x%8")
                              .arg(b->dwRop, 0, 16).arg(b->xSrc).arg(b->ySrc).arg(b->cxSrc).arg(b->cySrc)
                              .arg(h.biWidth).arg(h.biHeight).arg(h.biBitCount);
    }
    return 1;
}

// The square keeps its default size, 1440 by 285; the vertical line runs from its top at 0 down to
// its height of 400; and the 8 by 4 pixel picture at 96 dpi becomes 8 / 96 * 1440 = 120 by 4 / 96
// * 1440 = 60 twips.
TEST(EmfInvoice, squaresLinesAndPicturesAreRecorded)
{
    Report report;
    auto section = report.AddSection(QStringLiteral("Shapes"));
    auto square = section->AddField(QStringLiteral("Square"));
    square->setFieldType(cFieldSquare);
    square->setLeft(100);
    square->setTop(200);
    auto line = section->AddField(QStringLiteral("Line"));
    line->setFieldType(cFieldLine);
    line->setLineAxis(cLineVertical);
    line->setLeft(300);
    line->setHeight(400);
    auto picture = section->AddField(QStringLiteral("Picture"));
    picture->setFieldType(cFieldPicture);
    picture->setAutoSizeImage(true);
    picture->setLeft(500);
    QImage image(8, 4, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    picture->setValue(image);
    report.LoadReport(QStringLiteral("<Dynamic>"));
    report.setOutputTo(cOutputToScreen);
    report.PrintSection(QStringLiteral("Shapes"));
    report.EndReport();

    const QString path = report.ExtractPageFromStore(1);
    gdi::HENHMETAFILE metafile = gdi::GetEnhMetaFileA(QFile::encodeName(path).constData());
    ASSERT_NE(metafile, nullptr);
    QStringList shapes;
    gdi::EnumEnhMetaFile(nullptr, metafile, collectShapes, &shapes, nullptr);
    gdi::DeleteEnhMetaFile(metafile);
    EXPECT_EQ(shapes, (QStringList{QStringLiteral("rect 100,200,1440,285"), QStringLiteral("moveto 300,0,0,0"),
                                   QStringLiteral("lineto 300,400,0,0"),
                                   // 8 x 4 pixels at 96 dpi, from a bottom-up 24-bit bitmap
                                   QStringLiteral("picture 500,0,120,60 rop cc0020 from 0,0,8,4 bitmap 8x4x24")}));
}

// A missing definition file must surface as ReportError with number vbObjectError + 4 and the
// description exactly as the engine spells it.
TEST(EmfInvoice, errorsCrossTheLibraryAsReportError)
{
    Report report;
    try {
        report.LoadReport(QStringLiteral(DORVANTA_PROGRAM_DIR "/no-such-report.pgd"));
        FAIL() << "no error";
    } catch (const ReportError &e) {
        EXPECT_EQ(e.number(), vbObjectError + 4);
        EXPECT_EQ(e.description(), QStringLiteral("Report does not exists"));
    }
}

} // namespace
