#pragma once

#include "pdf_converter/LazyColor.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace pdfconv {

class PDFImage;
class SimplePDFWriter;

/// One step of a path in points: a move starts a subpath, a line extends it, a close ends it with
/// a line back to its start.
struct PathSegment {
    enum class Kind : unsigned char { Move, Line, Close };
    Kind kind = Kind::Move;
    double x = 0;
    double y = 0;
};
using PdfPath = std::vector<PathSegment>;

/// Line, colour and image state of the page being written. It writes an operator only when the
/// page does not already have its value: colours when they differ from the last written ones, line
/// width and dash when they change. Owns the document's images (II0, II1, ... in the order added)
/// until the writer's cleanup. Every drawing operation leaves text mode first. Operations stop at
/// the first failed write and return false. Not thread-safe.
class PDFGraphicState {
public:
    PDFGraphicState();
    ~PDFGraphicState();
    PDFGraphicState(const PDFGraphicState &) = delete;
    PDFGraphicState &operator=(const PDFGraphicState &) = delete;

    /// Start of a page: the values of a fresh PDF graphics state (ISO 32000-1 8.4.1: line width
    /// 1, solid line, black), no colour written yet, transparent background. Writes nothing and
    /// keeps the images.
    void reset();
    /// A text object begins: its "rg" changes the fill colour, so the written colours are
    /// forgotten. Line width and dash are not touched by text and stay known.
    void textModeEntered();

    bool setLineWidth(SimplePDFWriter &writer, double width);
    bool setDash(SimplePDFWriter &writer, const std::vector<std::int32_t> &array, std::int32_t phase);
    bool setStrokeColor(const PdfColor &color);
    bool setFillColor(const PdfColor &color);
    bool setBackgroundColor(const PdfColor &color);
    PdfColor getFillColor() const { return m_fill.desired(); }
    /// 1 (transparent) or 2 (opaque); anything else is refused.
    bool setBackgroundMode(std::int32_t mode);

    /// A hollow brush (BS_NULL) fills nothing: rectangles and paths are only stroked.
    void setFillEnabled(bool enabled) { m_fillEnabled = enabled; }
    bool fillEnabled() const { return m_fillEnabled; }
    /// A null pen (PS_NULL) strokes nothing: rectangles and paths are only filled.
    void setStrokeEnabled(bool enabled) { m_strokeEnabled = enabled; }
    bool strokeEnabled() const { return m_strokeEnabled; }

    /// One stroked line in the pen colour: the colour first, then "m", "l", "S", so no colour
    /// operator stands inside the path object (ISO 32000-1 8.2).
    bool strokeLine(SimplePDFWriter &writer, double x0, double y0, double x1, double y1);
    /// A solid line from (x0, y0) to (x1, y1) with the given width in `color` (the text colour),
    /// whatever the pen: the pen's width, dash and colour apply again to the next line.
    bool drawTextLine(SimplePDFWriter &writer, double width, double x0, double y0, double x1, double y1,
        const PdfColor &color);
    /// Rectangles take the top-left (x0, y0) and bottom-right (x1, y1) corners in points.
    bool fillRect(SimplePDFWriter &writer, double x0, double y0, double x1, double y1);
    /// Filled with the brush and stroked with the pen, each left out when it is hollow or null.
    bool fillStrokeRect(SimplePDFWriter &writer, double x0, double y0, double x1, double y1);
    /// Fills with the background colour; the fill colour is put back afterwards in any case.
    bool fillBackgroundRect(SimplePDFWriter &writer, double x0, double y0, double x1, double y1);
    /// As fillBackgroundRect for any closed outline (a rotated text cell).
    bool fillBackgroundPath(SimplePDFWriter &writer, const PdfPath &path);
    /// Paints a whole path: colours, then the segments, then one painting operator ("f*", "S" or
    /// "B*": GDI's default ALTERNATE fill is the even-odd rule). `closeFigures` closes every
    /// subpath first, as GDI's StrokeAndFillPath does. With nothing to paint nothing is written.
    bool paintPath(SimplePDFWriter &writer, const PdfPath &path, bool fill, bool stroke, bool closeFigures);

    /// Converts a device-independent bitmap (BITMAPINFO bytes and pixel bytes) into an image XObject.
    /// A picture drawn again (same size, colour space and pixels) reuses the image made the first
    /// time, so a logo on every page is stored once per document. A bitmap that can't be converted
    /// is reported and dropped (false). lastImageName() names the image to draw.
    bool addImage(SimplePDFWriter &writer, std::span<const std::uint8_t> bitmapInfo,
        std::span<const std::uint8_t> bits);
    std::string lastImageName() const;
    std::size_t imageCount() const { return m_images.size(); }
    void clearImages();
    /// Writes every image's objects and returns the "/XObject << ... >>" entry naming them.
    std::string writeXObjectResources(SimplePDFWriter &writer);

    double lineWidth() const { return m_lineWidth; }
    const std::vector<std::int32_t> &dashArray() const { return m_dashArray; }

private:
    bool writeRect(SimplePDFWriter &writer, double x0, double y0, double x1, double y1);
    bool writePath(SimplePDFWriter &writer, const PdfPath &path, bool closeFigures);
    bool strokeSegment(SimplePDFWriter &writer, double x0, double y0, double x1, double y1);
    /// Runs `draw` with the background colour as fill colour and puts the fill colour back.
    template <typename Draw> bool withBackgroundFill(SimplePDFWriter &writer, Draw draw);

    double m_lineWidth = 1.0;
    std::vector<std::int32_t> m_dashArray;
    std::int32_t m_dashPhase = 0;
    LazyColor m_stroke{LazyColor::Operator::Stroke};
    LazyColor m_fill{LazyColor::Operator::Fill};
    PdfColor m_background{1, 1, 1};
    std::int32_t m_backgroundMode = 1;
    std::vector<std::unique_ptr<PDFImage>> m_images;
    // Images by a hash of their size, colour space and samples: indexes into m_images.
    std::unordered_multimap<std::size_t, std::size_t> m_imagesByContent;
    std::string m_lastImageName;
    bool m_fillEnabled = true;
    bool m_strokeEnabled = true;
};

} // namespace pdfconv
