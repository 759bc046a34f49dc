#pragma once

#include "pdf_converter/LazyColor.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace pdfconv {

class PDFImage;
class SimplePDFWriter;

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

    bool moveTo(SimplePDFWriter &writer, double x, double y);
    /// "l"; outside a path the line is stroked at once with the pen colour.
    bool lineTo(SimplePDFWriter &writer, double x, double y);
    /// A horizontal line of `length` points from (x, y) with the given width, in the pen colour.
    bool drawLine(SimplePDFWriter &writer, double width, double x, double y, double length);
    /// As drawLine, but solid and in `color` (the text colour); the pen's width, dash and colour
    /// apply again to the next line.
    bool drawUnderline(SimplePDFWriter &writer, double width, double x, double y, double length,
        const PdfColor &color);
    /// Rectangles take the top-left (x0, y0) and bottom-right (x1, y1) corners in points.
    bool fillRect(SimplePDFWriter &writer, double x0, double y0, double x1, double y1);
    bool fillStrokeRect(SimplePDFWriter &writer, double x0, double y0, double x1, double y1);
    /// Fills with the background colour; the fill colour is put back afterwards in any case.
    bool fillBackgroundRect(SimplePDFWriter &writer, double x0, double y0, double x1, double y1);
    bool beginPath(SimplePDFWriter &writer);
    bool endPath(SimplePDFWriter &writer);
    bool fillPath(SimplePDFWriter &writer);
    bool strokeAndFillPath(SimplePDFWriter &writer);

    /// Converts a device-independent bitmap (BITMAPINFO bytes and pixel bytes) into the next image
    /// XObject. A bitmap that can't be converted is reported and dropped (false).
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

    double m_lineWidth = 1.0;
    std::vector<std::int32_t> m_dashArray;
    std::int32_t m_dashPhase = 0;
    LazyColor m_stroke{LazyColor::Operator::Stroke};
    LazyColor m_fill{LazyColor::Operator::Fill};
    PdfColor m_background{1, 1, 1};
    std::int32_t m_backgroundMode = 1;
    std::vector<std::unique_ptr<PDFImage>> m_images;
    bool m_inPath = false;
};

} // namespace pdfconv
