/*
 * Tests FieldDrawing's text, box, line and picture drawing against a FakeCanvas that logs each
 * call as a line of text, with every font measured at 100 twips a character. The Drawing fixture
 * has its backend and canvas share one DrawLog. Before each draw it resets the field's layout
 * state, so each case can compare the exact "text ... @x,y" lines it gets back. Table-driven cases
 * cover word wrapping, justification and border insets, the per-page line limit, font mapping,
 * picture sources, and error 6 when twip arithmetic would pass 16 or 32 bits.
 */
#include "FakePageBackend.h"

#include "report_engine/FieldDrawing.h"
#include "report_engine/ReportError.h"

#include <QBuffer>
#include <QImage>

#include <functional>
#include <limits>

#include <gtest/gtest.h>

using namespace pelrep;

namespace {

// Fonts measure 100 twips a character (FakePageBackend): a field 1000 wide holds 10.
struct Drawing {
    std::shared_ptr<DrawLog> log = std::make_shared<DrawLog>();
    // Declared after log, so both backend and canvas are built from the already-made shared log
    // and write into the same list.
    FakePageBackend backend{log};
    FakeCanvas canvas{*log};
    Field field;

    Drawing()
    {
        field.setFieldType(cFieldText);
        field.setWidth(1000);
        field.setHeight(200);
        field.setBackStyle(cFSTransparent);
    }

    QStringList draw(const QString &value, std::int32_t x = 0, std::int32_t y = 0)
    {
        field.setValue(value);
        // A fresh layout state each call, so line counters from an earlier draw of the same field
        // do not carry over into this one.
        field.layout() = FieldLayoutState{};
        field.layout().calcTotalLineCount = true;
        FieldDrawing::drawText(&canvas, backend, field, x, y);
        // The whole log is returned, so repeated calls on one Drawing accumulate; the table tests
        // use a new Drawing per case for that reason.
        return log->lines;
    }
};

// Builds the expected line in the same format FakeCanvas::text writes.
QString at(const QString &text, int x, int y)
{
    return QStringLiteral("text %1 @%2,%3").arg(text).arg(x).arg(y);
}

TEST(FieldDrawing, wordWrapCutsAfterSpacesAtLineBreaksAndHard)
{
    struct Case {
        const char *name;
        QString value;
        std::int32_t width;
        QStringList lines;
    };
    // At width 1000 a line holds 10 characters: "hello world" is 11, so the cut falls after the
    // space, giving "hello ", "world ", "again".
    const Case cases[] = {
        {"three words ten characters wide", QStringLiteral("hello world again"), 1000,
         {QStringLiteral("hello "), QStringLiteral("world "), QStringLiteral("again")}},
        {"CR LF ends a line and is not written", QStringLiteral("ab\r\ncd"), 1000, {QStringLiteral("ab"), QStringLiteral("cd")}},
        {"a lone LF ends a line too", QStringLiteral("Ligne deux\nLigne trois"), 2000,
         {QStringLiteral("Ligne deux"), QStringLiteral("Ligne trois")}},
        {"and a lone CR", QStringLiteral("ab\rcd"), 1000, {QStringLiteral("ab"), QStringLiteral("cd")}},
        {"LF CR is two breaks, an empty line between", QStringLiteral("ab\n\rcd"), 1000,
         {QStringLiteral("ab"), QString(), QStringLiteral("cd")}},
        {"breaks in a long text", QStringLiteral("one two\nthree four five\r\nsix"), 1000,
         {QStringLiteral("one two"), QStringLiteral("three "), QStringLiteral("four five"), QStringLiteral("six")}},
        {"a CR LF split by the window's end is one break", QStringLiteral("abcdefghi\r\njk"), 1000,
         {QStringLiteral("abcdefghi"), QStringLiteral("jk")}},
        {"a value that fits one window", QStringLiteral("fits here"), 1000, {QStringLiteral("fits here")}},
        {"one character", QStringLiteral("x"), 1000, {QStringLiteral("x")}},
        {"no space: cut hard", QStringLiteral("abcdefghijklmno"), 1000, {QStringLiteral("abcdefghij"), QStringLiteral("klmno")}},
        {"no space: after a hyphen inside a word", QStringLiteral("Côte-de-Beaupré Nord"), 1000,
         {QStringLiteral("Côte-de-"), QStringLiteral("Beaupré "), QStringLiteral("Nord")}},
        {"a space comes before a hyphen", QStringLiteral("Rive-Sud est"), 1000,
         {QStringLiteral("Rive-Sud "), QStringLiteral("est")}},
        {"a leading minus is no place to cut", QStringLiteral("-abcdefghijkl"), 1000,
         {QStringLiteral("-abcdefghi"), QStringLiteral("jkl")}},
        {"narrower than one character: one a line", QStringLiteral("abc"), 10,
         {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Drawing d;
        d.field.setWordWrap(true);
        d.field.setWidth(c.width);
        QStringList expected;
        for (int i = 0; i < c.lines.size(); ++i)
            expected << at(c.lines[i], 0, i * 200);
        EXPECT_EQ(d.draw(c.value), expected);
        // With the default page height of 10000 every wrapped line fits, so the counted total and
        // the printed count are equal.
        EXPECT_EQ(d.field.TotalLineCount(), c.lines.size());
        EXPECT_EQ(d.field.NumLinePrinted(), c.lines.size());
    }
}

// Without word wrap no lines are counted even though draw() asks for the total; limitSize cuts the
// value to 1000 / 100 = 10 characters, and a plain field writes it whole past its width.
TEST(FieldDrawing, limitSizeCutsToTheFieldWidthAndPlainTextIsWholeAndUncounted)
{
    Drawing limited;
    limited.field.setLimitSize(true);
    EXPECT_EQ(limited.draw(QStringLiteral("abcdefghijklmnop")), QStringList{at(QStringLiteral("abcdefghij"), 0, 0)});
    EXPECT_EQ(limited.field.TotalLineCount(), 0);

    Drawing plain;
    EXPECT_EQ(plain.draw(QStringLiteral("abcdefghijklmnop")), QStringList{at(QStringLiteral("abcdefghijklmnop"), 0, 0)});
    EXPECT_EQ(plain.field.TotalLineCount(), 0);
}

TEST(FieldDrawing, justificationAndBorderInsetPlaceTheStartPoint)
{
    struct Case {
        const char *name;
        std::int32_t justification;
        bool border;
        QString expected;
    };
    // The field is 1000 wide at x 500. Right gives 500 + 1000 = 1500 and centre gives 500 + 500 =
    // 1000. A 2-point border is 2 * 20 = 40 twips, moving left to 540 and right to 1460, and y
    // from 700 to 740.
    const Case cases[] = {
        {"left", cJustificationLeft, false, at(QStringLiteral("T"), 500, 700)},
        {"right", cJustificationRight, false, at(QStringLiteral("T"), 1500, 700)},
        {"center", cJustificationCenter, false, at(QStringLiteral("T"), 1000, 700)},
        {"left with a 2-point border: inset 40", cJustificationLeft, true, at(QStringLiteral("T"), 540, 740)},
        {"right with a 2-point border", cJustificationRight, true, at(QStringLiteral("T"), 1460, 740)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Drawing d;
        d.field.setJustification(c.justification);
        d.field.setBorder(c.border);
        d.field.setLineWidth(2);
        const QStringList lines = d.draw(QStringLiteral("T"), 500, 700);
        EXPECT_EQ(lines.last(), c.expected);
        // The border rectangle is logged before the text, so the first line shows whether a border
        // was drawn.
        EXPECT_EQ(lines.first().startsWith(QLatin1String("rect")), c.border); // the border box comes first
    }
}

TEST(FieldDrawing, lineLimitStopsPrintingAndSkipsLinesPrintedBefore)
{
    Drawing d;
    d.field.setWordWrap(true);
    // "aaaa bbbb cccc dddd" wraps to four lines, "aaaa ", "bbbb ", "cccc ", "dddd".
    d.field.setWidth(600); // 6 characters: one word and its space a line
    d.field.setValue(QStringLiteral("aaaa bbbb cccc dddd"));
    // With 400 twips of page and 200 per line, two lines print on this pass while all four are
    // still counted.
    d.field.layout().pageHeight = 400; // two lines of 200 fit above it
    d.field.layout().calcTotalLineCount = true;
    FieldDrawing::drawText(&d.canvas, d.backend, d.field, 0, 0);
    EXPECT_EQ(d.field.NumLinePrinted(), 2);
    EXPECT_EQ(d.field.TotalLineCount(), 4);

    d.log->lines.clear();
    // The second pass neither recounts nor redraws the two lines already printed; the remaining
    // lines start again at y 0.
    d.field.layout().calcTotalLineCount = false;
    d.field.layout().pageHeight = 10000;
    FieldDrawing::drawText(&d.canvas, d.backend, d.field, 0, 0);
    // The first two lines take no room: the rest starts at the field's own Y.
    EXPECT_EQ(d.log->lines, (QStringList{at(QStringLiteral("cccc "), 0, 0), at(QStringLiteral("dddd"), 0, 200)}));
}

TEST(FieldDrawing, fontMapsToLogfontAndClampsLongFaces)
{
    Field field;
    field.setFont(QStringLiteral("A face name far longer than thirty-two characters"));
    field.setFontSize(10.5f);
    field.setBold(true);
    field.setItalic(true);
    // 10.5 points is 210 twips, given as a negative height; bold maps to weight 700. The long face
    // name is cut to 31 bytes.
    const FontSpec font = FieldDrawing::fontFor(field);
    EXPECT_EQ(font.faceBytes.size(), 31); // room for the terminating NUL of the 32-byte face
    EXPECT_EQ(font.height, -210);
    EXPECT_EQ(font.weight, 700);
    EXPECT_TRUE(font.italic);
    EXPECT_FALSE(font.underline);
}

TEST(FieldDrawing, penWidthBeyondSixteenBitsOverflows)
{
    Drawing d;
    d.field.setBorder(true);
    // 1639 points * 20 = 32780 twips, one past what a signed 16-bit pen width holds (32767), which
    // raises error 6.
    d.field.setLineWidth(1639); // x 20 = 32780
    try {
        d.draw(QStringLiteral("x"));
        FAIL() << "no error";
    } catch (const ReportError &e) {
        EXPECT_EQ(e.number(), 6);
    }
}

TEST(FieldDrawing, positionsAndSizesBeyond32BitsOverflowInsteadOfWrapping)
{
    constexpr std::int32_t Max = std::numeric_limits<std::int32_t>::max();
    struct Case {
        const char *name;
        std::function<void(Drawing &)> setUp;
        std::int32_t x;
        std::int32_t y;
    };
    // Each case pushes one coordinate or size past the 32-bit range. Max - 10 plus the 1000-wide
    // field is one example. Another is the wrapped second line at Max - 150 + 200. The rest are
    // font sizes that are NaN, too large or negative. Every one must raise error 6 rather than
    // wrap around.
    const Case cases[] = {
        {"a right-justified field past the page's end", [](Drawing &d) { d.field.setJustification(cJustificationRight); }, Max - 10, 0},
        {"a centred field past the page's end", [](Drawing &d) { d.field.setJustification(cJustificationCenter); }, Max - 10, 0},
        {"a box past the page's end", [](Drawing &d) { d.field.setBackStyle(cFSSolid); }, Max - 10, 0},
        {"a bordered field at the last twip", [](Drawing &d) { d.field.setBorder(true); d.field.setLineWidth(1); }, 0, Max - 5},
        {"the second line of a wrapped text", [](Drawing &d) { d.field.setWordWrap(true); d.field.setValue(QStringLiteral("ab\ncd")); }, 0, Max - 150},
        {"a font size of no number", [](Drawing &d) { d.field.setFontSize(std::numeric_limits<float>::quiet_NaN()); }, 0, 0},
        {"a font size past 32 bits of twips", [](Drawing &d) { d.field.setFontSize(1e30f); }, 0, 0},
        {"a negative one", [](Drawing &d) { d.field.setFontSize(-1e9f); }, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Drawing d;
        // The two-line value is set before setUp, so the word-wrap case has a second line to
        // place.
        d.field.setValue(QStringLiteral("ab\ncd"));
        c.setUp(d);
        d.field.layout() = FieldLayoutState{};
        try {
            FieldDrawing::drawText(&d.canvas, d.backend, d.field, c.x, c.y);
            ADD_FAILURE() << "no error; drew " << d.log->lines.join(QLatin1Char('|')).toStdString();
        } catch (const ReportError &e) {
            EXPECT_EQ(e.number(), 6);
        }
    }
}

TEST(FieldDrawing, squaresFillWithTheSurfaceBrushAndLinesUseThePen)
{
    Drawing d;
    d.field.setFieldType(cFieldSquare);
    // A square is logged as a rectangle at the given origin, and a line is logged at its start
    // point.
    FieldDrawing::drawRectangle(&d.canvas, d.field, 10, 20);
    FieldDrawing::drawLine(&d.canvas, d.field, {30, 40}, {50, 40});
    EXPECT_EQ(d.log->lines, (QStringList{QStringLiteral("rect @10,20"), QStringLiteral("line @30,40")}));
}

TEST(FieldDrawing, pictureBytesMayBePngJpegOrBmp)
{
    QImage image(10, 20, QImage::Format_RGB32);
    image.fill(Qt::green);
    for (const char *format : {"PNG", "JPEG", "BMP"}) {
        SCOPED_TRACE(format);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(image.save(&buffer, format));
        Drawing d;
        d.field.setFieldType(cFieldPicture);
        d.field.setValue(bytes);
        // A null canvas still gets the picture's height back: 20 pixels at 15 twips each is 300,
        // for each of the three encodings.
        EXPECT_EQ(FieldDrawing::drawPicture(nullptr, d.field, 0, 0), 300); // 20 px, 15 twips each
    }
}

TEST(FieldDrawing, picturesComeFromBytesFilesOrImagesAtTheirNaturalSize)
{
    QImage image(10, 20, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");

    Drawing d;
    d.field.setFieldType(cFieldPicture);
    d.field.setWidth(3000);
    d.field.setHeight(4000);
    d.field.setValue(png);
    // The return value is the picture's natural height, 300, even though it is drawn stretched to
    // the field's 3000 x 4000.
    EXPECT_EQ(FieldDrawing::drawPicture(&d.canvas, d.field, 0, 0), 300); // 20 px at 96 dpi
    d.field.setAutoSizeImage(true);
    // With autoSizeImage set, an in-memory QImage is drawn at its natural size, 10 * 15 = 150 by
    // 20 * 15 = 300.
    d.field.setValue(image);
    FieldDrawing::drawPicture(&d.canvas, d.field, 0, 0);
    EXPECT_EQ(d.log->lines, (QStringList{QStringLiteral("image 3000x4000 @0,0"), QStringLiteral("image 150x300 @0,0")}));

    d.field.setValue(QStringLiteral("/no/such/picture.png"));
    // A string value is taken as a file path; one that cannot be read draws nothing, returns 0 and
    // raises nothing.
    EXPECT_EQ(FieldDrawing::drawPicture(&d.canvas, d.field, 0, 0), 0); // unreadable: nothing, no error

    // A null QObject value is the one case here that raises, as error vbObjectError + 5 with the
    // "Nothing" description.
    d.field.setValue(QVariant::fromValue<QObject *>(nullptr));
    try {
        FieldDrawing::drawPicture(&d.canvas, d.field, 0, 0);
        FAIL() << "no error";
    } catch (const ReportError &e) {
        EXPECT_EQ(e.number(), vbObjectError + 5);
        EXPECT_EQ(e.description(), QStringLiteral("Invalid picture type - Nothing"));
    }
}

} // namespace
