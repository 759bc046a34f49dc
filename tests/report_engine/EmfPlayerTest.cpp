#include "report_engine/EmfPageBackend.h"
#include "report_engine/EmfPlayer.h"

#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace pelrep;

namespace {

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
    backend.endPage();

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
