#include "report_engine/EmfPageBackend.h"
#include "report_engine/EmfPlayer.h"

#include "platform/gdi/Gdi.h"

#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

using namespace pelrep;

namespace {

// The backend hands a finished page over as bytes; the player reads a file, as the preview does.
void savePage(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// One page recorded the way the engine records it; played at 72 dpi one point is one pixel, so
// twips / 20 give the pixel.
QImage playedPage(const QString &path)
{
    EmfPlayer player(path);
    EXPECT_TRUE(player.isValid());
    const QRect frame = player.frame(); // 0.01 mm
    QImage image(qRound(frame.width() * 72 / 2540.0), qRound(frame.height() * 72 / 2540.0), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    EXPECT_TRUE(player.play(painter, QRectF(0, 0, frame.width() * 72 / 2540.0, frame.height() * 72 / 2540.0)));
    return image;
}

bool dark(QRgb p)
{
    return qGray(p) < 128;
}

// The box of dark pixels inside a region, in pixels.
QRect inkBox(const QImage &image, const QRect &region)
{
    QRect box;
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x)
            if (dark(image.pixel(x, y)))
                box |= QRect(x, y, 1, 1);
    return box;
}

TEST(EmfPlayer, drawsFillsRectanglesLinesAndAlignedTextWhereTheyWereRecorded)
{
    QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("page.emf"));
    EmfPageBackend backend;
    PageCanvas &page = backend.beginPage(path, backend.referenceDevice(0));
    page.fillRect(QRect(1440, 1440, 1440, 720), 0x0000FF);                        // red, as FillRect/PATCOPY
    page.rectangle(PenSpec{0, 20, 0}, 0x00FF00, QRect(4320, 1440, 1440, 1440));  // green inside a black frame
    page.line(PenSpec{0, 20, 0}, QPoint(1440, 4320), QPoint(7200, 4320));
    page.text(FontSpec{QByteArrayLiteral("Arial"), -240, 700, false, false}, QPoint(7200, 5760), TextAlignRightTop,
              QStringLiteral("Right"), 0);
    QImage picture(4, 2, QImage::Format_RGB32);
    picture.fill(qRgb(0, 0, 255));
    picture.setPixel(0, 0, qRgb(255, 255, 0)); // top-left corner stays top-left
    page.image(picture, QRect(1440, 7200, 1440, 720));
    savePage(path, backend.endPage());

    const QImage image = playedPage(path);
    ASSERT_NEAR(image.width(), 576, 1); // 203 mm of printable width
    EXPECT_EQ(image.pixel(108, 90), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(252, 108), qRgb(0, 255, 0));
    EXPECT_TRUE(dark(image.pixel(216, 108)));   // the frame's left edge
    EXPECT_TRUE(dark(image.pixel(200, 216)));   // the line ...
    EXPECT_FALSE(dark(image.pixel(200, 220)));  // ... one point thick
    EXPECT_FALSE(dark(image.pixel(60, 216)));   // and starting at 72

    const QRect text = inkBox(image, QRect(200, 280, 200, 40));
    ASSERT_TRUE(text.isValid());
    EXPECT_NEAR(text.right(), 360, 1.5);  // right-aligned on x = 7200 twips
    EXPECT_NEAR(text.top(), 288 + 2, 2);  // top-aligned on y = 5760, below the cap height's air
    EXPECT_GT(text.left(), 300);          // one short bold word of 12 points

    EXPECT_EQ(image.pixel(130, 385), qRgb(0, 0, 255));  // the picture, stretched to its box
    EXPECT_EQ(image.pixel(75, 362), qRgb(255, 255, 0));
}

// Records one line of text per alignment through the GDI stand-in, as the page surface does (one
// logical unit a twip on the 600 dpi reference printer), with underline or strike-out.
void recordDecoratedTexts(const QString &path, bool strikeOut, const std::vector<std::pair<gdi::UINT, QPoint>> &texts,
                          const QByteArray &text)
{
    gdi::HDC reference = gdi::CreateDeviceDC(gdi::virtualLetterPrinter());
    const gdi::RECT frame{0, 0, 20300, 26600};
    gdi::HDC dc = gdi::CreateEnhMetaFileA(reference, QFile::encodeName(path).constData(), &frame, nullptr);
    gdi::DeleteDC(reference);
    ASSERT_NE(dc, nullptr);
    gdi::SetMapMode(dc, gdi::MM_ANISOTROPIC);
    gdi::SetWindowExtEx(dc, 1440, 1440, nullptr);
    gdi::SetViewportExtEx(dc, 600, 600, nullptr);
    gdi::LOGFONTA lf{};
    lf.lfHeight = -240; // 12 points
    lf.lfWeight = 700;
    lf.lfUnderline = strikeOut ? 0 : 1;
    lf.lfStrikeOut = strikeOut ? 1 : 0;
    std::strcpy(lf.lfFaceName, "Arial");
    gdi::HFONT font = gdi::CreateFontIndirectA(&lf);
    gdi::HGDIOBJ previous = gdi::SelectObject(dc, font);
    gdi::SetBkMode(dc, gdi::TRANSPARENT);
    for (const auto &[align, at] : texts) {
        gdi::SetTextAlign(dc, align);
        gdi::TextOutA(dc, at.x(), at.y(), text.constData(), int(text.size()));
    }
    gdi::SelectObject(dc, previous);
    gdi::DeleteObject(font);
    gdi::DeleteEnhMetaFile(gdi::CloseEnhMetaFile(dc));
}

TEST(EmfPlayer, underlineAndStrikeOutRunUnderTheTextForEveryAlignment)
{
    QTemporaryDir temp;
    struct Line {
        const char *name;
        gdi::UINT align;
        QPoint twips;
    };
    // Top-aligned at y; the baseline is one em (12 points) lower.
    const Line lines[] = {
        {"left", gdi::TA_LEFT | gdi::TA_TOP, {2880, 1440}},
        {"centre", gdi::TA_CENTER | gdi::TA_TOP, {5760, 2880}},
        {"right", gdi::TA_RIGHT | gdi::TA_TOP, {10080, 4320}},
    };
    std::vector<std::pair<gdi::UINT, QPoint>> texts;
    for (const Line &l : lines)
        texts.emplace_back(l.align, l.twips);
    const QString underlined = temp.filePath(QStringLiteral("underline.emf"));
    const QString struck = temp.filePath(QStringLiteral("strike.emf"));
    recordDecoratedTexts(underlined, false, texts, "UNDERLINED  TEXT");
    recordDecoratedTexts(struck, true, texts, "STRUCK  OUT");

    const QImage under = playedPage(underlined);
    const QImage strike = playedPage(struck);
    // The rows of a text box inked across (nearly) its whole width: only a stroke under or through
    // the text does that, letters and the double space between the words leave gaps.
    const auto strokeRows = [](const QImage &image, const QRect &box) {
        std::vector<int> rows;
        for (int y = box.top(); y <= box.bottom(); ++y) {
            int inked = 0;
            for (int x = box.left(); x <= box.right(); ++x)
                inked += dark(image.pixel(x, y)) ? 1 : 0;
            if (inked >= box.width() * 95 / 100)
                rows.push_back(y);
        }
        return rows;
    };
    for (const Line &l : lines) {
        SCOPED_TRACE(l.name);
        const int anchor = l.twips.x() / 20;
        const QRect band(0, l.twips.y() / 20 - 2, under.width(), 18);
        for (const auto &[image, name] : {std::pair{&under, "underline"}, std::pair{&strike, "strike-out"}}) {
            SCOPED_TRACE(name);
            // The ink, stroke included, starts and ends where the text does.
            const QRect ink = inkBox(*image, band);
            ASSERT_TRUE(ink.isValid());
            if ((l.align & gdi::TA_CENTER) == gdi::TA_CENTER)
                EXPECT_NEAR(ink.center().x(), anchor, 3);
            else if (l.align & gdi::TA_RIGHT)
                EXPECT_NEAR(ink.right(), anchor, 3);
            else
                EXPECT_NEAR(ink.left(), anchor, 3);
            EXPECT_GT(ink.width(), 60);
            const std::vector<int> rows = strokeRows(*image, ink);
            ASSERT_FALSE(rows.empty()) << "no stroke across the text";
            EXPECT_LE(rows.size(), 2u);
            // Under the letters for an underline, through their middle for a strike-out.
            const double at = double(rows.front() - ink.top()) / ink.height();
            if (image == &under)
                EXPECT_GT(at, 0.8);
            else
                EXPECT_TRUE(at > 0.3 && at < 0.7) << at;
        }
    }
}

TEST(EmfPlayer, controlCharactersShowNoMissingGlyphBox)
{
    QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("page.emf"));
    EmfPageBackend backend;
    PageCanvas &page = backend.beginPage(path, backend.referenceDevice(0));
    const FontSpec arial{QByteArrayLiteral("Arial"), -240, 400, false, false};
    page.text(arial, QPoint(1440, 1440), TextAlignLeftTop, QStringLiteral("\r\n\r\t\n"), 0);
    page.text(arial, QPoint(1440, 2880), TextAlignLeftTop, QStringLiteral("A\r\nB"), 0);
    savePage(path, backend.endPage());

    const QImage image = playedPage(path);
    EXPECT_FALSE(inkBox(image, QRect(60, 60, 200, 40)).isValid()); // nothing at all
    // "A" and "B" only: no box between them (each letter is about 8 points wide).
    const QRect letters = inkBox(image, QRect(60, 132, 300, 40));
    ASSERT_TRUE(letters.isValid());
    int inkedColumns = 0;
    for (int x = letters.left(); x <= letters.right(); ++x)
        inkedColumns += inkBox(image, QRect(x, letters.top(), 1, letters.height())).isValid() ? 1 : 0;
    EXPECT_LE(inkedColumns, 18);
}

TEST(EmfPlayer, refusesAFileThatIsNoMetafile)
{
    QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("bad.emf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(200, 'x'));
    file.close();
    EmfPlayer player(path);
    EXPECT_FALSE(player.isValid());
    QImage image(10, 10, QImage::Format_RGB32);
    QPainter painter(&image);
    EXPECT_FALSE(player.play(painter, QRectF(0, 0, 10, 10)));
}

} // namespace
