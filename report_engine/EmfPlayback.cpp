/*
 * Replays a recorded page metafile onto a QPainter. run enumerates the records, and the static
 * callback hands each one to dispatch, which picks a handler by record type. Handlers either
 * update a shared drawing state (map mode, extents and origins, pen, brush, font, colours, text
 * alignment, current position) or draw with it, recomputing the logical-to-target transform before
 * each drawing. Created pens, brushes and fonts stay in an object table keyed by handle index
 * until they are selected or deleted. SAVEDC and RESTOREDC push and pop copies of the state, and
 * the constructor fixes the device-to-target scale and base transform that all drawing builds on.
 */
#include "report_engine/EmfPlayback_p.h"

#include "report_engine/DibImage_p.h"

#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>

#include <cmath>
#include <cstring>

namespace pelrep {

namespace {

// A callback may read a record as the structure of its type only when the record holds it: the
// reader checks the fixed part of the records it knows, this guards the rest.
template <typename T>
const T *as(const gdi::ENHMETARECORD &record)
{
    // A record shorter than T gives null, and each caller in this file then skips the record.
    return record.nSize >= sizeof(T) ? reinterpret_cast<const T *>(&record) : nullptr;
}

QColor colour(gdi::COLORREF c)
{
    // COLORREF keeps red in its low byte, so the channels are taken apart one by one instead of
    // being read as a QRgb.
    return QColor(gdi::GetRValue(c), gdi::GetGValue(c), gdi::GetBValue(c));
}

// The same substitutes the GDI stand-in measures with, so the preview shows the widths the layout
// was made with.
QString family(const QString &face)
{
    static const std::map<QString, QString> substitutes{
        {QStringLiteral("arial"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("arial narrow"), QStringLiteral("Liberation Sans Narrow")},
        {QStringLiteral("times new roman"), QStringLiteral("Liberation Serif")},
        {QStringLiteral("courier new"), QStringLiteral("Liberation Mono")},
    };
    // The lookup is case-insensitive through lower-casing. An empty face falls back to Liberation
    // Sans, and any other unknown face is passed on unchanged.
    const auto it = substitutes.find(face.toLower());
    if (it != substitutes.end())
        return it->second;
    return face.isEmpty() ? QStringLiteral("Liberation Sans") : face;
}

QRawFont rawFont(const gdi::LOGFONTW &lf)
{
    const auto *face = reinterpret_cast<const char16_t *>(lf.lfFaceName);
    // Fonts taken from records have their last face unit forced to zero in createObject, which
    // bounds this length scan.
    QFont font(family(QString::fromUtf16(face, static_cast<qsizetype>(std::char_traits<char16_t>::length(face)))));
    font.setWeight(lf.lfWeight >= 600 ? QFont::Bold : QFont::Normal);
    font.setItalic(lf.lfItalic != 0);
    // The font is loaded at a fixed 100 pixels. extTextOut resizes it later, and that is why it
    // scales a positive lfHeight by 100 over ascent + descent.
    font.setPixelSize(100);
    return QRawFont::fromFont(font);
}

// Where the strike-out stroke sits above the baseline and how thick it is, in the font's pixels:
// the face's own OS/2 values, which the GDI stand-in reports to the PDF converter too.
struct StrikeOut {
    double position;
    double thickness;
};

StrikeOut strikeOutOf(const QRawFont &font)
{
    const QByteArray os2 = font.fontTable("OS/2");
    // Converts font units to pixels: at pixel size 100 and 2048 units per em, one unit is about
    // 0.049 pixel.
    const double perUnit = font.pixelSize() / std::max(1.0, static_cast<double>(font.unitsPerEm()));
    // Without an OS/2 table long enough to hold the strike-out fields, half the x-height and the
    // line thickness are used instead.
    if (os2.size() < 30)
        return {font.xHeight() / 2, font.lineThickness()};
    const auto int16At = [&](int offset) {
        return static_cast<std::int16_t>((static_cast<std::uint8_t>(os2.at(offset)) << 8) | static_cast<std::uint8_t>(os2.at(offset + 1)));
    };
    // The OS/2 table is big-endian; bytes 26 and 28 hold the strike-out size and position in font
    // units.
    return {int16At(28) * perUnit, int16At(26) * perUnit};
}

bool usesSource(gdi::DWORD rop)
{
    // A ternary raster operation uses the source when its result changes with S ([MS-WMF] 2.1.1.31).
    const gdi::DWORD code = (rop >> 16) & 0xFF;
    // Bit P*4 + S*2 + D of the code is the result for that input. Shifting by 2 lines up each S=1
    // entry with its S=0 partner, so the masked values differ exactly when S matters. SRCCOPY
    // (0xCC) gives 0x33 against 0x00 and uses the source; PATCOPY (0xF0) gives 0x30 against 0x30
    // and does not.
    return ((code >> 2) & 0x33) != (code & 0x33);
}

} // namespace

// m_base keeps the painter's transform from construction, so every drawing is composed onto it
// rather than onto a transform left by an earlier record.
EmfPlayback::EmfPlayback(QPainter &painter, const gdi::ENHMETAHEADER &header, const QRectF &target)
    : m_painter(painter)
    , m_base(painter.transform())
{
    // Reference-device pixels to 0.01 mm, then the frame onto the target ([MS-EMF] 2.3.4.2).
    const bool micrometres = header.nSize >= sizeof(gdi::ENHMETAHEADER) && header.szlMicrometers.cx > 0
        && header.szlMicrometers.cy > 0;
    // A zero device size counts as one pixel, which keeps the divisions below finite.
    const double devW = std::max<double>(1, header.szlDevice.cx);
    const double devH = std::max<double>(1, header.szlDevice.cy);
    // In the millimetre branch, a reference 216 mm wide at 2550 pixels gives 21600 / 2550 ≈ 8.47
    // hundredths of a millimetre per pixel.
    const double hmmPerPixelX = micrometres ? header.szlMicrometers.cx / 10.0 / devW : header.szlMillimeters.cx * 100.0 / devW;
    const double hmmPerPixelY = micrometres ? header.szlMicrometers.cy / 10.0 / devH : header.szlMillimeters.cy * 100.0 / devH;
    const gdi::RECTL &f = header.rclFrame;
    const double frameW = std::max<double>(1, f.right - f.left);
    const double frameH = std::max<double>(1, f.bottom - f.top);
    // With a frame 21600 wide and a target 816 wide, sx ≈ 8.47 * 816 / 21600 ≈ 0.32 target units
    // per device pixel.
    const double sx = hmmPerPixelX * target.width() / frameW;
    const double sy = hmmPerPixelY * target.height() / frameH;
    // The translation places the frame's left-top corner on the target's left-top corner.
    m_deviceToTarget = QTransform(sx, 0, 0, sy, target.left() - f.left * target.width() / frameW,
                                  target.top() - f.top * target.height() / frameH);
    // Playback starts from a white solid brush and a 16-unit character height until the metafile
    // selects its own.
    m_state.brush = Brush{gdi::BS_SOLID, 0xFFFFFF, 0};
    m_state.font.lfHeight = -16;
    m_painter.setRenderHint(QPainter::Antialiasing, false);
    m_painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // Drawing that falls outside the frame stays off the rest of the painter's surface.
    m_painter.setClipRect(target, Qt::IntersectClip);
}

bool EmfPlayback::run(gdi::HENHMETAFILE metafile)
{
    // The callback returns 1 for every record, so enumeration is never cut short by playback
    // itself.
    return gdi::EnumEnhMetaFile(nullptr, metafile, &EmfPlayback::callback, this, nullptr) != 0;
}

int EmfPlayback::callback(gdi::HDC, gdi::HANDLETABLE *, const gdi::ENHMETARECORD *record, int, gdi::LPARAM data)
{
    // data is the EmfPlayback that run passed in.
    reinterpret_cast<EmfPlayback *>(data)->dispatch(*record);
    return 1;
}

void EmfPlayback::dispatch(const gdi::ENHMETARECORD &record)
{
    switch (record.iType) {
    case gdi::EMR_SETMAPMODE: setMapMode(record); break;
    case gdi::EMR_SETWINDOWEXTEX:
    case gdi::EMR_SETVIEWPORTEXTEX:
    case gdi::EMR_SETWINDOWORGEX:
    case gdi::EMR_SETVIEWPORTORGEX: setExtentOrOrigin(record); break;
    case gdi::EMR_SETBKMODE:
    case gdi::EMR_SETTEXTALIGN: setMode(record); break;
    case gdi::EMR_SETTEXTCOLOR:
    case gdi::EMR_SETBKCOLOR: setColour(record); break;
    case gdi::EMR_MOVETOEX: moveTo(record); break;
    case gdi::EMR_LINETO: lineTo(record); break;
    case gdi::EMR_RECTANGLE: rectangle(record); break;
    case gdi::EMR_CREATEPEN:
    case gdi::EMR_CREATEBRUSHINDIRECT:
    case gdi::EMR_EXTCREATEFONTINDIRECTW: createObject(record); break;
    case gdi::EMR_SELECTOBJECT: selectObject(record); break;
    case gdi::EMR_DELETEOBJECT: deleteObject(record); break;
    case gdi::EMR_BITBLT:
    case gdi::EMR_STRETCHBLT: bitBlt(record); break;
    case gdi::EMR_STRETCHDIBITS: stretchDiBits(record); break;
    case gdi::EMR_EXTTEXTOUTW:
    case gdi::EMR_EXTTEXTOUTA: extTextOut(record); break;
    // The copy covers the whole state, including the current position and the selected pen, brush
    // and font, but not the object table.
    case gdi::EMR_SAVEDC: m_saved.push_back(m_state); break;
    case gdi::EMR_RESTOREDC:
        // The record's level is not read: each RESTOREDC pops one saved state, and one without a
        // matching save changes nothing.
        if (!m_saved.empty()) {
            m_state = m_saved.back();
            m_saved.pop_back();
        }
        break;
    default:
        break; // header, EOF, paths, palettes and the rest change nothing a page shows
    }
}

void EmfPlayback::setMapMode(const gdi::ENHMETARECORD &record)
{
    if (const auto *r = as<gdi::EMRSETMAPMODE>(record))
        m_state.mapMode = static_cast<int>(r->iMode);
}

void EmfPlayback::setExtentOrOrigin(const gdi::ENHMETARECORD &record)
{
    // All four records hold a type, a size and one pair of 32-bit values, the EMRLINETO layout, so
    // one size check covers them.
    const auto *r = as<gdi::EMRLINETO>(record); // one pair of 32-bit values in all four records
    if (!r)
        return;
    const double x = r->ptl.x;
    const double y = r->ptl.y;
    switch (record.iType) {
    case gdi::EMR_SETWINDOWEXTEX:
        // Zero extents are ignored because logicalToTarget divides by the window extent.
        if (x != 0 && y != 0)
            m_state.windowExt = QSizeF(x, y);
        break;
    case gdi::EMR_SETVIEWPORTEXTEX:
        if (x != 0 && y != 0)
            m_state.viewportExt = QSizeF(x, y);
        break;
    case gdi::EMR_SETWINDOWORGEX: m_state.windowOrg = QPointF(x, y); break;
    // Only EMR_SETVIEWPORTORGEX reaches this branch, since dispatch routes no other type here.
    default: m_state.viewportOrg = QPointF(x, y); break;
    }
}

void EmfPlayback::setMode(const gdi::ENHMETARECORD &record)
{
    // Both records carry a single DWORD after the header, the layout of EMRSETMAPMODE.
    const auto *r = as<gdi::EMRSETMAPMODE>(record);
    if (!r)
        return;
    if (record.iType == gdi::EMR_SETBKMODE)
        m_state.bkMode = static_cast<int>(r->iMode);
    else
        m_state.textAlign = r->iMode;
}

void EmfPlayback::setColour(const gdi::ENHMETARECORD &record)
{
    const auto *r = as<gdi::EMRSETTEXTCOLOR>(record);
    if (!r)
        return;
    (record.iType == gdi::EMR_SETTEXTCOLOR ? m_state.textColour : m_state.bkColour) = r->crColor;
}

QTransform EmfPlayback::logicalToTarget() const
{
    // Logical to reference-device pixels ([MS-EMF] 2.1.21 MapMode); the fixed metric modes count
    // y upwards and use the reference device's resolution, which the frame scale already holds.
    double sx = 1;
    double sy = 1;
    switch (m_state.mapMode) {
    // MM_ISOTROPIC is treated like MM_ANISOTROPIC: the extents are used as recorded, and equal
    // scales are not enforced.
    case gdi::MM_ISOTROPIC:
    case gdi::MM_ANISOTROPIC:
        // With the page's window extent of 1440 and a viewport extent of 300, sx = 300 / 1440 ≈
        // 0.208, so one twip is about 0.2 device pixel.
        sx = m_state.viewportExt.width() / m_state.windowExt.width();
        sy = m_state.viewportExt.height() / m_state.windowExt.height();
        break;
    default:
        break;
    }
    // A logical point p goes to viewportOrg + (p - windowOrg) * scale, then through the
    // device-to-target transform.
    const QTransform logical(sx, 0, 0, sy, m_state.viewportOrg.x() - m_state.windowOrg.x() * sx,
                             m_state.viewportOrg.y() - m_state.windowOrg.y() * sy);
    return logical * m_deviceToTarget;
}

QPen EmfPlayback::qPen() const
{
    const Pen &p = m_state.pen;
    if (p.style == gdi::PS_NULL)
        return QPen(Qt::NoPen);
    QPen pen(colour(p.colour));
    // GDI draws a pen thinner than one device pixel one pixel wide.
    const double width = p.width * std::abs(logicalToTarget().m11() * m_base.m11());
    pen.setWidthF(width < 1 ? 0 : p.width);
    pen.setCosmetic(width < 1);
    static const Qt::PenStyle styles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine,
                                          Qt::DashDotDotLine, Qt::NoPen, Qt::SolidLine};
    // Style values 0 to 6 go through the table; index 5 is PS_NULL, already handled above. Larger
    // values draw solid.
    pen.setStyle(p.style < 7 ? styles[p.style] : Qt::SolidLine);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

QBrush EmfPlayback::qBrush() const
{
    const Brush &b = m_state.brush;
    if (b.style == gdi::BS_NULL)
        return QBrush(Qt::NoBrush);
    if (b.style == gdi::BS_HATCHED) {
        static const Qt::BrushStyle hatches[] = {Qt::HorPattern, Qt::VerPattern, Qt::FDiagPattern,
                                                 Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
        // Hatch indices 0 to 5 run from horizontal to diagonal cross; any other index fills solid.
        return QBrush(colour(b.colour), b.hatch < 6 ? hatches[b.hatch] : Qt::SolidPattern);
    }
    return QBrush(colour(b.colour));
}

void EmfPlayback::moveTo(const gdi::ENHMETARECORD &record)
{
    if (const auto *r = as<gdi::EMRMOVETOEX>(record))
        m_state.position = QPointF(r->ptl.x, r->ptl.y);
}

void EmfPlayback::lineTo(const gdi::ENHMETARECORD &record)
{
    const auto *r = as<gdi::EMRLINETO>(record);
    if (!r)
        return;
    const QPointF to(r->ptl.x, r->ptl.y);
    // The transform is rebuilt for each drawing because the map mode, extents or origins may have
    // changed since the previous record.
    m_painter.setTransform(logicalToTarget() * m_base);
    m_painter.setPen(qPen());
    // The line starts at the current position and then moves it to its end, so one MOVETOEX before
    // a chain of LINETOs sets only the first point.
    m_painter.drawLine(m_state.position, to);
    m_state.position = to;
}

void EmfPlayback::rectangle(const gdi::ENHMETARECORD &record)
{
    const auto *r = as<gdi::EMRRECTANGLE>(record);
    if (!r)
        return;
    const gdi::RECTL &b = r->rclBox;
    m_painter.setTransform(logicalToTarget() * m_base);
    m_painter.setPen(qPen());
    m_painter.setBrush(qBrush());
    // Hatch gaps take the background colour only under an opaque background mode. The mode is
    // reset to transparent afterwards so later fills are not affected.
    if (m_state.brush.style == gdi::BS_HATCHED && m_state.bkMode == gdi::OPAQUE)
        m_painter.setBackground(colour(m_state.bkColour));
    m_painter.setBackgroundMode(m_state.bkMode == gdi::OPAQUE ? Qt::OpaqueMode : Qt::TransparentMode);
    // normalized() accepts boxes whose corners were recorded in either order.
    m_painter.drawRect(QRectF(QPointF(b.left, b.top), QPointF(b.right, b.bottom)).normalized());
    m_painter.setBackgroundMode(Qt::TransparentMode);
}

void EmfPlayback::createObject(const gdi::ENHMETARECORD &record)
{
    Object object;
    gdi::DWORD index = 0;
    // Each branch checks the record type before its size, so a record is never read as another
    // kind. A short record falls through to the final return and leaves the table unchanged.
    if (const auto *pen = record.iType == gdi::EMR_CREATEPEN ? as<gdi::EMRCREATEPEN>(record) : nullptr) {
        index = pen->ihPen;
        object.kind = Object::Kind::Pen;
        // Only the low four bits of lopnStyle, the line style, are kept; end-cap and join flags
        // are dropped.
        object.pen = Pen{pen->lopn.lopnStyle & 0xF, pen->lopn.lopnWidth.x, pen->lopn.lopnColor};
    } else if (const auto *brush = record.iType == gdi::EMR_CREATEBRUSHINDIRECT ? as<gdi::EMRCREATEBRUSHINDIRECT>(record)
                                                                                 : nullptr) {
        index = brush->ihBrush;
        object.kind = Object::Kind::Brush;
        object.brush = Brush{brush->lb.lbStyle, brush->lb.lbColor, brush->lb.lbHatch};
    } else if (const auto *font = record.iType == gdi::EMR_EXTCREATEFONTINDIRECTW
                   ? as<gdi::EMREXTCREATEFONTINDIRECTW>(record) : nullptr) {
        index = font->ihFont;
        object.kind = Object::Kind::Font;
        object.font = font->elfw;
        // Forcing the last face unit to zero keeps rawFont's length scan inside the array.
        object.font.lfFaceName[gdi::LF_FACESIZE - 1] = 0;
    } else {
        return;
    }
    // A handle index already in use is overwritten by the new object.
    m_objects[index] = object;
}

void EmfPlayback::selectObject(const gdi::ENHMETARECORD &record)
{
    const auto *r = as<gdi::EMRSELECTOBJECT>(record);
    if (!r)
        return;
    // Stock objects carry the high flag bit and never enter the table.
    if (r->ihObject & gdi::ENHMETA_STOCK_OBJECT) {
        selectStock(r->ihObject & ~gdi::ENHMETA_STOCK_OBJECT);
        return;
    }
    // Selecting an unknown or deleted index leaves the state as it was.
    const auto it = m_objects.find(r->ihObject);
    if (it == m_objects.end())
        return;
    switch (it->second.kind) {
    case Object::Kind::Pen: m_state.pen = it->second.pen; break;
    case Object::Kind::Brush: m_state.brush = it->second.brush; break;
    case Object::Kind::Font: m_state.font = it->second.font; break;
    default: break;
    }
}

void EmfPlayback::selectStock(gdi::DWORD stock)
{
    switch (static_cast<int>(stock)) {
    case gdi::WHITE_BRUSH: m_state.brush = Brush{gdi::BS_SOLID, 0xFFFFFF, 0}; break;
    case gdi::LTGRAY_BRUSH: m_state.brush = Brush{gdi::BS_SOLID, 0xC0C0C0, 0}; break;
    case gdi::GRAY_BRUSH: m_state.brush = Brush{gdi::BS_SOLID, 0x808080, 0}; break;
    case gdi::DKGRAY_BRUSH: m_state.brush = Brush{gdi::BS_SOLID, 0x404040, 0}; break;
    case gdi::BLACK_BRUSH: m_state.brush = Brush{gdi::BS_SOLID, 0, 0}; break;
    case gdi::NULL_BRUSH: m_state.brush = Brush{gdi::BS_NULL, 0, 0}; break;
    case gdi::WHITE_PEN: m_state.pen = Pen{gdi::PS_SOLID, 0, 0xFFFFFF}; break;
    case gdi::BLACK_PEN: m_state.pen = Pen{gdi::PS_SOLID, 0, 0}; break;
    case gdi::NULL_PEN: m_state.pen = Pen{gdi::PS_NULL, 0, 0}; break;
    default: break; // stock fonts and the palette: the page keeps its font
    }
}

void EmfPlayback::deleteObject(const gdi::ENHMETARECORD &record)
{
    // Deleting removes only the table entry; a pen, brush or font already copied into the state
    // stays in use.
    if (const auto *r = as<gdi::EMRDELETEOBJECT>(record))
        m_objects.erase(r->ihObject);
}

void EmfPlayback::bitBlt(const gdi::ENHMETARECORD &record)
{
    if (record.iType == gdi::EMR_STRETCHBLT) {
        const auto *r = as<gdi::EMRSTRETCHBLT>(record);
        if (r)
            blit(QRectF(r->xDest, r->yDest, r->cxDest, r->cyDest), r->dwRop, record, r->offBmiSrc, r->cbBmiSrc,
                 r->offBitsSrc, r->cbBitsSrc, QRect(r->xSrc, r->ySrc, r->cxSrc, r->cySrc), false);
        return;
    }
    const auto *r = as<gdi::EMRBITBLT>(record);
    if (r)
        blit(QRectF(r->xDest, r->yDest, r->cxDest, r->cyDest), r->dwRop, record, r->offBmiSrc, r->cbBmiSrc,
             r->offBitsSrc, r->cbBitsSrc, QRect(r->xSrc, r->ySrc, r->cxDest, r->cyDest), false);
}

void EmfPlayback::stretchDiBits(const gdi::ENHMETARECORD &record)
{
    const auto *r = as<gdi::EMRSTRETCHDIBITS>(record);
    if (r)
        blit(QRectF(r->xDest, r->yDest, r->cxDest, r->cyDest), r->dwRop, record, r->offBmiSrc, r->cbBmiSrc,
             r->offBitsSrc, r->cbBitsSrc, QRect(r->xSrc, r->ySrc, r->cxSrc, r->cySrc), true);
}

void EmfPlayback::blit(const QRectF &dest, gdi::DWORD rop, const gdi::ENHMETARECORD &record, gdi::DWORD offBmi,
                       gdi::DWORD cbBmi, gdi::DWORD offBits, gdi::DWORD cbBits, const QRect &source,
                       bool bottomUpSource)
{
    m_painter.setTransform(logicalToTarget() * m_base);
    const QRectF box = dest.normalized();
    // BLACKNESS and WHITENESS fill with their fixed colour whatever brush is selected.
    if (rop == gdi::BLACKNESS || rop == gdi::WHITENESS) {
        m_painter.fillRect(box, rop == gdi::BLACKNESS ? Qt::black : Qt::white);
        return;
    }
    // A record carrying no bitmap (cbBmi 0) is also filled with the current brush.
    if (!usesSource(rop) || cbBmi == 0) {
        // PATCOPY and its relatives: the rectangle takes the current brush (FillRect is recorded so).
        m_painter.fillRect(box, qBrush());
        return;
    }
    const DibImage dib = dibImage(reinterpret_cast<const unsigned char *>(&record), record.nSize, offBmi, cbBmi,
                                  offBits, cbBits);
    const QImage &image = dib.image;
    // A bitmap that dibImage cannot read draws nothing.
    if (image.isNull())
        return;
    QRect from = source.normalized();
    // StretchDIBits counts its source rows from the bottom of a bottom-up bitmap.
    if (bottomUpSource && dib.bottomUp)
        from.moveTop(image.height() - from.top() - from.height());
    from = from.intersected(image.rect());
    // A source wholly outside the bitmap, or an empty one, falls back to the whole bitmap.
    if (from.isEmpty())
        from = image.rect();
    m_painter.drawImage(box, image, from);
}

void EmfPlayback::extTextOut(const gdi::ENHMETARECORD &record)
{
    const auto *r = as<gdi::EMREXTTEXTOUTW>(record);
    if (!r || r->emrtext.nChars == 0)
        return;
    const gdi::EMRTEXT &t = r->emrtext;
    const auto *bytes = reinterpret_cast<const unsigned char *>(&record);
    const bool wide = record.iType == gdi::EMR_EXTTEXTOUTW;
    QString text;
    if (wide) {
        std::vector<char16_t> units(t.nChars);
        std::memcpy(units.data(), bytes + t.offString, t.nChars * 2);
        text = QString::fromUtf16(units.data(), static_cast<qsizetype>(units.size()));
    } else {
        text = QString::fromLatin1(reinterpret_cast<const char *>(bytes + t.offString), t.nChars);
    }
    std::vector<double> dx;
    if (t.offDx != 0) {
        // With ETO_PDY each entry is an x/y pair, so only every second 32-bit value, the x
        // advance, is read.
        const int step = (t.fOptions & gdi::ETO_PDY) ? 2 : 1;
        for (gdi::DWORD i = 0; i < t.nChars; ++i) {
            std::int32_t v = 0;
            std::memcpy(&v, bytes + t.offDx + i * step * 4, 4);
            dx.push_back(v);
        }
    }

    const QTransform toTarget = logicalToTarget();
    const gdi::LOGFONTW &lf = m_state.font;
    QRawFont font = rawFont(lf);
    if (!font.isValid())
        return;
    // The em height in logical units: a negative lfHeight is the character height, a positive one
    // the cell height (ascent + descent).
    double em = std::abs(static_cast<double>(lf.lfHeight));
    // At the font's loaded size of 100 pixels, a cell height of 1200 and ascent + descent of 115
    // give an em of 1200 * 100 / 115 ≈ 1043.
    if (lf.lfHeight > 0)
        em = lf.lfHeight * 100.0 / std::max(1.0, font.ascent() + font.descent());
    if (lf.lfHeight == 0)
        em = 16;
    const double scaleY = std::abs(toTarget.m22());
    // The font is sized to the em in target pixels; ascent and descent are then turned back into
    // logical units.
    font.setPixelSize(std::max(0.01, em * scaleY));
    const double ascent = font.ascent() / scaleY;
    const double descent = font.descent() / scaleY;

    const QList<quint32> glyphs = font.glyphIndexesForString(text);
    // Recorded advances are kept only when there is one per glyph. Otherwise the font's own
    // advances, converted from target pixels into logical units, replace them all.
    if (dx.empty() || dx.size() < static_cast<std::size_t>(glyphs.size())) {
        dx.clear();
        const QList<QPointF> advances = font.advancesForGlyphIndexes(glyphs);
        for (const QPointF &a : advances)
            dx.push_back(a.x() / std::abs(toTarget.m11()));
    }
    double total = 0;
    for (qsizetype i = 0; i < glyphs.size(); ++i)
        total += dx[static_cast<std::size_t>(i)];

    const bool updateCp = (m_state.textAlign & gdi::TA_UPDATECP) != 0;
    // With TA_UPDATECP the text starts at the current position and then advances it by the total
    // width, leftwards for right-aligned text. Otherwise the record's reference point is used.
    QPointF origin = updateCp ? m_state.position : QPointF(t.ptlReference.x, t.ptlReference.y);
    // Mask 6 isolates left, right or centre alignment, and mask 24 isolates top, bottom or
    // baseline alignment.
    const gdi::UINT horizontal = m_state.textAlign & 6;
    const gdi::UINT vertical = m_state.textAlign & 24;
    double left = origin.x();
    if (horizontal == gdi::TA_CENTER)
        left -= total / 2;
    else if (horizontal == gdi::TA_RIGHT)
        left -= total;
    // ySign is negative when logical y grows upwards on the target, so vertical offsets flip with
    // the map mode.
    const double ySign = toTarget.m22() < 0 ? -1 : 1;
    double baseline = origin.y();
    // Top-aligned text sits one em above its baseline, as the PDF converter places it (GDI itself
    // would use the ascent, about 0.9 em for Arial), so screen, paper and PDF agree.
    if (vertical == gdi::TA_TOP)
        baseline += ySign * em;
    else if (vertical == gdi::TA_BOTTOM)
        baseline -= ySign * descent;
    if (updateCp)
        m_state.position.rx() += horizontal == gdi::TA_RIGHT ? -total : total;

    // Glyphs are placed in target coordinates at their real size, under the painter's own transform.
    m_painter.save();
    // Glyph positions are mapped by hand, so the painter returns to the base transform alone;
    // restore() later brings back the transform and any clip.
    m_painter.setTransform(m_base);
    const QRectF rcl = toTarget.mapRect(QRectF(QPointF(t.rcl.left, t.rcl.top), QPointF(t.rcl.right, t.rcl.bottom)))
                           .normalized();
    if (t.fOptions & gdi::ETO_OPAQUE)
        m_painter.fillRect(rcl, colour(m_state.bkColour));
    if (t.fOptions & gdi::ETO_CLIPPED)
        m_painter.setClipRect(rcl, Qt::IntersectClip);
    if (m_state.bkMode == gdi::OPAQUE) {
        // The opaque background spans the total advance, from the ascent above the baseline to the
        // descent below it.
        const QRectF cell(QPointF(left, baseline - ySign * ascent), QPointF(left + total, baseline + ySign * descent));
        m_painter.fillRect(toTarget.mapRect(cell.normalized()), colour(m_state.bkColour));
    }
    // A control character (CR, LF, tab...) keeps its advance but shows nothing: the font has no
    // glyph for it, and its missing-glyph box must not reach the page.
    const bool oneGlyphPerChar = glyphs.size() == text.size();
    QList<quint32> shown;
    QList<QPointF> positions;
    double x = left;
    for (qsizetype i = 0; i < glyphs.size(); ++i) {
        if (!oneGlyphPerChar || text.at(i).unicode() >= 0x20) {
            shown.append(glyphs.at(i));
            positions.append(toTarget.map(QPointF(x, baseline)));
        }
        x += dx[static_cast<std::size_t>(i)];
    }
    const QColor ink = colour(m_state.textColour);
    QGlyphRun run;
    run.setRawFont(font);
    run.setGlyphIndexes(shown);
    run.setPositions(positions);
    m_painter.setPen(ink);
    // The positions are already absolute, so the run is drawn at the origin.
    m_painter.drawGlyphRun(QPointF(0, 0), run);
    // Underline and strike-out run under the text itself, from its first to its last advance,
    // as the PDF converter draws them, whatever the alignment.
    if (lf.lfUnderline || lf.lfStrikeOut) {
        const QPointF from = toTarget.map(QPointF(left, baseline));
        const QPointF to = toTarget.map(QPointF(left + total, baseline));
        const auto band = [&](double belowBaseline, double thickness) {
            // Each band is at least one target pixel thick and centred on its offset.
            // underlinePosition lies below the baseline and the strike-out position above it,
            // hence the negation.
            const double t = std::max(1.0, thickness);
            m_painter.fillRect(QRectF(std::min(from.x(), to.x()), from.y() + belowBaseline - t / 2,
                                      std::abs(to.x() - from.x()), t),
                               ink);
        };
        if (lf.lfUnderline)
            band(font.underlinePosition(), font.lineThickness());
        if (lf.lfStrikeOut) {
            const StrikeOut strike = strikeOutOf(font);
            band(-strike.position, strike.thickness);
        }
    }
    m_painter.restore();
}

} // namespace pelrep
