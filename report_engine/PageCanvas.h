#pragma once

#include "report_engine/report_engine_export.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

namespace pelrep {

/// The font of a field in LOGFONT terms: height is lfHeight (negative: character height in
/// twips), weight 400 or 700. faceBytes is the face in Windows-1252, at most 31 bytes so the
/// terminating NUL of the 32-byte LOGFONT face always fits.
struct FontSpec {
    QByteArray faceBytes;
    std::int32_t height = 0;
    std::int32_t weight = 400;
    bool italic = false;
    bool underline = false;
};

/// A GDI pen: Windows pen style (PS_SOLID 0 .. PS_INSIDEFRAME 6), width in twips, COLORREF.
struct PenSpec {
    std::int32_t style = 0;
    std::int32_t width = 0;
    std::int32_t colour = 0;
};

/// What the text routine needs of a font (GetFontMetrics): average character width plus
/// external leading, and character height without internal leading, both in twips.
struct FontMeasures {
    std::int32_t averageCharWidth = 0;
    std::int32_t height = 0;
};

/// Text alignment flags as GDI defines them.
enum TextAlign : std::int32_t { TextAlignLeftTop = 0, TextAlignRightTop = 2, TextAlignCenterTop = 6 };

/// The printable geometry of the reference device that pages are laid out against.
struct DeviceGeometry {
    std::int32_t printableWidth = 11520;  // twips
    std::int32_t printableHeight = 15120; // twips
    std::int32_t leftBorder = 0;          // unprintable border on each side, twips
    std::int32_t topBorder = 0;
    std::int32_t rightBorder = 0;
    std::int32_t bottomBorder = 0;
    std::int32_t widthMm = 203;           // HORZSIZE / VERTSIZE of the reference device
    std::int32_t heightMm = 266;
    bool isPrinter = false;               // false: the fixed virtual Letter device
};

/// One page surface mapped so that one logical unit is one twip. Calls draw in page order;
/// the surface keeps no state between calls (each call selects and restores its own objects).
class REPORT_ENGINE_EXPORT PageCanvas {
public:
    virtual ~PageCanvas();
    /// Windows Rectangle: outline with the pen, inside with brushColour or, when empty, with the
    /// surface's default brush (white).
    virtual void rectangle(const PenSpec &pen, std::optional<std::int32_t> brushColour, const QRect &box) = 0;
    virtual void fillRect(const QRect &box, std::int32_t colour) = 0;
    virtual void line(const PenSpec &pen, QPoint from, QPoint to) = 0;
    /// Transparent text at (x, y) with the given alignment, in the field's font.
    virtual void text(const FontSpec &font, QPoint at, TextAlign align, const QString &text, std::int32_t colour) = 0;
    virtual void image(const QImage &image, const QRect &target) = 0;
    /// The device context handle of the surface, for hosts that read Report::hdc.
    virtual std::intptr_t handle() const = 0;
};

/// Where pages are recorded and how text is measured. The engine's default records one EMF per
/// page through the GDI stand-in; tests put a recording fake in its place.
class REPORT_ENGINE_EXPORT PageBackend {
public:
    virtual ~PageBackend();
    virtual FontMeasures measure(const FontSpec &font) = 0;
    /// The reference device for the given orientation (cPortrait / cLandscape).
    virtual DeviceGeometry referenceDevice(std::int32_t orientation) = 0;
    /// Starts recording a page. pagePath is the page file the page is copied out to for playing
    /// (PageStore); a backend may name it in the page, but writes nothing there.
    virtual PageCanvas &beginPage(const QString &pagePath, const DeviceGeometry &device) = 0;
    /// Finishes the page begun last and returns its complete bytes, for the page store; empty when
    /// no page is open.
    virtual QByteArray endPage() = 0;
};

/// The engine's default backend: EMF pages through the GDI stand-in, metrics from it too.
REPORT_ENGINE_EXPORT std::unique_ptr<PageBackend> makeDefaultPageBackend();

} // namespace pelrep
