#include "report_engine/FieldDrawing.h"

#include "report_engine/Cp1252.h"
#include "report_engine/ReportError.h"
#include "report_engine/Twips.h"

#include <QImage>
#include <QPixmap>

#include <cmath>
#include <limits>

namespace pelrep::FieldDrawing {

namespace {

// Pictures are measured as the screen of a plain desktop shows them: 96 pixels per inch.
constexpr std::int32_t TwipsPerPicturePixel = 15;
constexpr int MaxFaceBytes = 31;

std::int32_t penWidth(const Field &field)
{
    const std::int32_t width = field.LineWidth() * 20;
    if (width > std::numeric_limits<std::int16_t>::max() || width < std::numeric_limits<std::int16_t>::min())
        throw ReportError(ErrorNumber::Overflow, QStringLiteral("Overflow"));
    return width;
}

struct TextCursor {
    PageCanvas *canvas;
    Field &field;
    const FontSpec &font;
    QPoint start;
    TextAlign align;
    std::int32_t offset = 0;
};

// Applies the line rule to line i; returns false when cutting must stop (the rest of the text
// waits for the next page).
bool placeLine(TextCursor &cur, std::int32_t i, const QString &line)
{
    FieldLayoutState &state = cur.field.layout();
    const std::int32_t limit = state.pageHeight;
    bool more = true;
    if (limit > 0) {
        if (Wide(cur.start.y()) + cur.offset < limit) {
            if (state.numLinePrinted == i) {
                if (cur.canvas)
                    cur.canvas->text(cur.font, {cur.start.x(), toTwips(Wide(cur.start.y()) + cur.offset)}, cur.align,
                                     line, cur.field.ForeColor());
                ++state.numLinePrinted;
                cur.offset = toTwips(Wide(cur.offset) + cur.field.Height());
            }
        } else if (!state.calcTotalLineCount) {
            more = false;
        }
    } else {
        if (cur.canvas)
            cur.canvas->text(cur.font, {cur.start.x(), toTwips(Wide(cur.start.y()) + cur.offset)}, cur.align, line,
                             cur.field.ForeColor());
        ++state.numLinePrinted;
        cur.offset = toTwips(Wide(cur.offset) + cur.field.Height());
    }
    if (state.calcTotalLineCount)
        ++state.totalLineCount;
    return more;
}

// Where the first line break (CR LF, LF or CR) starts in s, -1 when there is none.
qsizetype firstBreak(const QString &s)
{
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s.at(i) == QLatin1Char('\r') || s.at(i) == QLatin1Char('\n'))
            return i;
    }
    return -1;
}

// Where a full window may end its line: after its last space, else after its last hyphen that
// joins two parts of a word ("Côte-de-|Beaupré"; never a leading minus), else nowhere (-1).
qsizetype lastBreakOpportunity(const QString &window)
{
    const qsizetype space = window.lastIndexOf(QLatin1Char(' '));
    if (space >= 0)
        return space;
    for (qsizetype i = window.size() - 1; i > 0; --i) {
        if (window.at(i) == QLatin1Char('-') && window.at(i - 1).isLetterOrNumber())
            return i;
    }
    return -1;
}

// Cuts the value into lines of at most n characters: at a line break, else after the last space
// of a full window, else after a hyphen inside a word, else hard at the window's end. CR LF, a lone LF (what the program's own text
// boxes give) and a lone CR each end a line and are not written.
void wrapText(TextCursor &cur, const QString &value, std::int32_t n)
{
    const std::int32_t len = static_cast<std::int32_t>(value.size());
    std::int32_t start = 1;
    std::int32_t window = n;
    std::int32_t i = 0;
    while (start <= len) {
        const QString s = value.mid(start - 1, window);
        QString line;
        std::int32_t advance = window;
        const qsizetype lineBreak = firstBreak(s);
        if (lineBreak >= 0) {
            line = s.left(lineBreak);
            // A CR LF counts as one break even when the window ends between its two characters.
            const qsizetype at = start - 1 + lineBreak;
            const bool crlf = value.at(at) == QLatin1Char('\r') && at + 1 < value.size()
                && value.at(at + 1) == QLatin1Char('\n');
            advance = static_cast<std::int32_t>(lineBreak) + (crlf ? 2 : 1);
        } else if (window == n && n != len) {
            const qsizetype cut = lastBreakOpportunity(s);
            line = cut >= 0 ? s.left(cut + 1) : s;
            advance = cut >= 0 ? static_cast<std::int32_t>(cut) + 1 : window;
        } else {
            line = s;
        }
        if (!placeLine(cur, i, line))
            return;
        ++i;
        start += advance;
        window = std::min(window, len - start + 1);
    }
}

void drawBackground(PageCanvas *canvas, const Field &field, std::int32_t x, std::int32_t y)
{
    const QRect box = twipsBox(x, y, field.Width(), field.Height()); // x() + width() is the right edge
    if (field.Border()) {
        const PenSpec pen = penFor(field);
        if (canvas)
            canvas->rectangle(pen, field.BackColor(), box);
    } else if (field.BackStyle() == cFSSolid && field.Width() > 0 && field.Height() > 0) {
        if (canvas)
            canvas->fillRect(box, field.BackColor());
    }
}

QImage loadPicture(const Field &field)
{
    if (field.valueIsObject()) {
        const QVariant object = field.Value();
        if (object.metaType().id() == QMetaType::QImage)
            return object.value<QImage>();
        if (object.metaType().id() == QMetaType::QPixmap)
            return object.value<QPixmap>().toImage();
        const bool nothing = object.metaType().id() == QMetaType::QObjectStar && !object.value<QObject *>();
        const QString typeName = nothing ? QStringLiteral("Nothing") : QString::fromLatin1(object.metaType().name());
        throw ReportError(ErrorNumber::InvalidPictureType, QStringLiteral("Invalid picture type - ") + typeName);
    }
    if (field.valueIsBytes())
        return QImage::fromData(field.Value().toByteArray());
    // A file that cannot be read leaves the picture empty, without an error.
    const QString path = field.text().isEmpty() ? field.DefaultValue() : field.text();
    return path.isEmpty() ? QImage() : QImage(path);
}

} // namespace

FontSpec fontFor(const Field &field)
{
    FontSpec font;
    font.faceBytes = toCp1252(field.Font()).left(MaxFaceBytes);
    font.height = roundToTwips(-static_cast<double>(field.FontSize()) * 20.0);
    font.weight = field.Bold() ? 700 : 400;
    font.italic = field.Italic();
    font.underline = field.Underline();
    return font;
}

PenSpec penFor(const Field &field)
{
    return PenSpec{field.BorderStyle(), penWidth(field), field.ForeColor()};
}

std::int32_t widthInChars(const Field &field, const FontMeasures &measures, std::int32_t textLength)
{
    const double perChar = std::max(1, measures.averageCharWidth);
    std::int32_t n = roundToTwips(field.Width() / perChar - 0.5);
    if (n > textLength)
        n = textLength;
    // A field narrower than one character still shows one per line instead of failing.
    return std::max(n, 1);
}

void drawText(PageCanvas *canvas, PageBackend &measurer, Field &field, std::int32_t x, std::int32_t y)
{
    drawBackground(canvas, field, x, y);
    const FontSpec font = fontFor(field);
    const std::int32_t inset = field.Border() ? penWidth(field) : 0;
    QPoint start(toTwips(Wide(x) + inset), toTwips(Wide(y) + inset));
    TextAlign align = TextAlignLeftTop;
    if (field.Justification() == cJustificationRight) {
        start.setX(toTwips(Wide(x) + field.Width() - inset));
        align = TextAlignRightTop;
    } else if (field.Justification() == cJustificationCenter) {
        start.setX(toTwips(Wide(x) + roundToTwips(field.Width() / 2.0)));
        align = TextAlignCenterTop;
    }
    const QString value = field.text();
    if (!field.WordWrap() && !field.LimitSize()) {
        if (canvas)
            canvas->text(font, start, align, value, field.ForeColor());
        return;
    }
    if (value.isEmpty())
        return;
    const FontMeasures measures = measurer.measure(font);
    const std::int32_t n = widthInChars(field, measures, static_cast<std::int32_t>(value.size()));
    if (!field.WordWrap()) {
        if (canvas)
            canvas->text(font, start, align, value.left(n), field.ForeColor());
        return;
    }
    TextCursor cursor{canvas, field, font, start, align};
    wrapText(cursor, value, n);
}

void drawRectangle(PageCanvas *canvas, const Field &field, std::int32_t x, std::int32_t y)
{
    const PenSpec pen = penFor(field);
    if (canvas)
        canvas->rectangle(pen, std::nullopt, twipsBox(x, y, field.Width(), field.Height()));
}

void drawLine(PageCanvas *canvas, const Field &field, QPoint from, QPoint to)
{
    const PenSpec pen = penFor(field);
    if (canvas)
        canvas->line(pen, from, to);
}

std::int32_t drawPicture(PageCanvas *canvas, const Field &field, std::int32_t x, std::int32_t y)
{
    const QImage picture = loadPicture(field);
    if (picture.isNull())
        return 0;
    const std::int32_t width = toTwips(Wide(picture.width()) * TwipsPerPicturePixel);
    const std::int32_t height = toTwips(Wide(picture.height()) * TwipsPerPicturePixel);
    const QSize size = field.AutoSizeImage() ? QSize(width, height) : QSize(field.Width(), field.Height());
    if (canvas)
        canvas->image(picture, twipsBox(x, y, size.width(), size.height()));
    return height;
}

} // namespace pelrep::FieldDrawing
