#pragma once

#include "pdf_converter/GdiFontMetrics.h"
#include "pdf_converter/LazyColor.h"
#include "pdf_converter/PDFGraphicState.h"
#include "pdf_converter/PageTransform.h"
#include "pdf_converter/ReferenceContext.h"

#include "platform/gdi/Gdi.h"

#include <array>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>

namespace pdfconv {

class SimplePDFWriter;

/// The work behind PDFDC: replays drawing calls named after the platform's on the page the writer
/// has open, through the writer's graphic and text state. Three things do it: the page's reference
/// context (state and text metrics in logical units), the transform to points, and the writer,
/// which is held only between create() and destroy().
///
/// Every failure is reported through EmitError (EmitWarning for the two warnings) in fixed words
/// and gives false; the caller goes on with its next record. Calls made while no page is open fail
/// without writing. Not thread-safe.
class PDFDCImpl {
public:
    PDFDCImpl() = default;
    ~PDFDCImpl();
    PDFDCImpl(const PDFDCImpl &) = delete;
    PDFDCImpl &operator=(const PDFDCImpl &) = delete;

    // The page. frame: 0.01 mm; millimetres and device: the reference device; margins: inches.
    bool create(const gdi::RECTL *frame, const gdi::SIZEL *millimetres, const gdi::SIZEL *device,
        SimplePDFWriter *writer, float left, float right, float top, float bottom);
    bool destroy();
    bool hasPage() const { return m_writer != nullptr; }

    // Objects of the platform; selecting one sets the page's pen, brush or font.
    gdi::HFONT createFontIndirect(const gdi::LOGFONTA *font);
    gdi::HBRUSH createBrushIndirect(const gdi::LOGBRUSH *brush);
    gdi::HPEN createPen(int style, int width, gdi::COLORREF color);
    bool deleteObject(gdi::HGDIOBJ object);
    bool selectObject(gdi::HGDIOBJ object);

    // State, kept on the reference context and mirrored into the PDF states.
    bool setMapMode(int mode);
    bool setWindowExtEx(int cx, int cy);
    bool setViewportExtEx(int cx, int cy);
    bool setTextAlign(std::uint32_t flags);
    bool setBkMode(int mode);
    bool setBkColor(gdi::COLORREF color);
    bool setTextColor(gdi::COLORREF color);

    // Drawing, in logical units.
    bool extTextOut(int x, int y, std::uint32_t options, const gdi::RECTL *rect, std::string_view text,
        std::span<const std::int32_t> spacing = {});
    bool beginPath();
    bool endPath();
    bool fillPath();
    bool strokeAndFillPath();
    bool strokePath();
    bool abortPath();
    void pathRecordNotImplemented();
    bool moveToEx(int x, int y);
    bool lineTo(int x, int y);
    bool rectangle(int left, int top, int right, int bottom);
    bool patBlt(int x, int y, int width, int height, std::uint32_t rop);
    bool bitBlt(int x, int y, int width, int height, std::uint32_t rop);
    /// The whole bitmap fills the destination; source rectangle, transform and usage are not read.
    bool stretchBlt(int x, int y, int width, int height, std::span<const std::uint8_t> bitmapInfo,
        std::span<const std::uint8_t> bits);

    const PageTransform &transform() const { return m_transform; }
    gdi::HDC referenceContext() const { return m_reference.hdc(); }

private:
    bool selectPen(gdi::HGDIOBJ pen);
    bool selectBrush(gdi::HGDIOBJ brush);
    bool selectFont(gdi::HGDIOBJ requested);
    /// A stock font as a font of its screen size in the page's logical units (made once per
    /// size and kept until the page ends), `lf` changed to match; any other font as it is.
    gdi::HGDIOBJ pageSizedStockFont(gdi::HGDIOBJ font, gdi::LOGFONTA &lf);
    void deletePageSizedFonts();
    const MeasuredFont *measure(gdi::HGDIOBJ font, const gdi::LOGFONTA &logFont);
    bool setExtent(int cx, int cy, bool window);
    struct TextRun;
    /// The run's width and advances (points along the baseline) and its baseline origin.
    bool layoutText(double px, double py, std::string_view text, std::span<const std::int32_t> spacing, TextRun &run);
    bool paintTextBackground(const TextRun &run);
    /// Saves the graphics state and clips to `rect` (logical units) for the text that follows.
    bool beginTextClip(const gdi::RECTL &rect);
    /// A line along the baseline `offset` font units above it (underline, strike-out).
    bool textLine(const TextRun &run, double thickness, double offset);
    bool changePosition(int x, int y, double &fromX, double &fromY);
    bool paintPath(bool fill, bool stroke, bool closeFigures);

    SimplePDFWriter *m_writer = nullptr;
    ReferenceContext m_reference;
    PageTransform m_transform;
    // The path being collected (points), from BEGINPATH to its painting record.
    bool m_inPath = false;
    bool m_pathIncomplete = false; // it met a record that is not implemented
    PdfPath m_path;
    // Of the selected font: escapement (tenths of a degree) and strike-out line (logical units).
    std::int32_t m_escapement = 0;
    double m_strikeoutSize = 0;
    double m_strikeoutPosition = 0;
    // The bytes of a LOGFONT, and of a LOGFONT followed by the map mode and the four extents:
    // keys of a fixed size, looked up on every selection without making a string.
    using LogFontKey = std::array<unsigned char, sizeof(gdi::LOGFONTA)>;
    using MeasuredKey = std::array<unsigned char, sizeof(gdi::LOGFONTA) + 5 * sizeof(std::int32_t)>;
    // Measurements by font and scale: a report selects the same few fonts over and over.
    std::map<MeasuredKey, MeasuredFont> m_measured;
    // Stock fonts made to their screen size, by their LOGFONT; deleted when the page ends.
    std::map<LogFontKey, gdi::HFONT> m_pageSizedFonts;
};

/// A COLORREF (red in the low byte) as a PDF colour: each byte times 1/255.
PdfColor colorFromRef(gdi::COLORREF color);

} // namespace pdfconv
