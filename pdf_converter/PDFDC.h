#pragma once

#include "platform/gdi/Gdi.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

namespace pdfconv {

class PDFDCImpl;
class SimplePDFWriter;

/// A drawing context whose methods are named after the platform's drawing functions: the record
/// dispatch replays each metafile record on it, and it draws the page the writer has open
/// (PDFDCImpl does the work). Coordinates are the metafile's logical units; the page is in points.
///
/// Every method passes its name to TraceCall and returns 1 when the work succeeded, else 0; the
/// creating methods return the handle or nullptr. Failures are reported through EmitError only.
/// Methods marked "not implemented" report "PDFDCImpl::<name> is not implemented" and return 0.
/// One page at a time: Create opens it, Delete closes it; the window and viewport extents carry
/// over from page to page. Not thread-safe.
class PDFDC {
public:
    PDFDC();
    ~PDFDC();
    PDFDC(const PDFDC &) = delete;
    PDFDC &operator=(const PDFDC &) = delete;

    /// frame: 0.01 mm; millimetres, device: the reference device; margins: inches.
    int Create(const gdi::RECTL *frame, const gdi::SIZEL *millimetres, const gdi::SIZEL *device,
        SimplePDFWriter *writer, float left, float right, float top, float bottom);
    int Delete();
    bool hasPage() const;

    gdi::HFONT CreateFontIndirect(const gdi::LOGFONTA *font);
    gdi::HBRUSH CreateBrushIndirect(const gdi::LOGBRUSH *brush);
    gdi::HPEN CreatePen(int style, int width, gdi::COLORREF color);
    gdi::HPALETTE CreatePalette(); // not implemented
    int DeleteObject(gdi::HGDIOBJ object);
    int SelectObject(gdi::HGDIOBJ object);
    int SelectPalette(gdi::HGDIOBJ palette, bool forceBackground); // not implemented
    int RealizePalette();                                          // not implemented

    int SetMapMode(int mode);
    int SetWindowExtEx(int cx, int cy);
    int SetViewportExtEx(int cx, int cy);
    int SetTextAlign(std::uint32_t flags);
    int SetBkMode(int mode);
    int SetBkColor(gdi::COLORREF color);
    int SetTextColor(gdi::COLORREF color);

    /// `text` is WinAnsi (Windows-1252) bytes; `spacing`, when not empty, the advance of each
    /// character in logical units (the record's Dx array).
    int ExtTextOut(int x, int y, std::uint32_t options, const gdi::RECTL *rect, std::string_view text,
        std::span<const std::int32_t> spacing = {});
    /// A path bracket collects moves, lines and rectangles; the painting call draws it whole and
    /// ends it. A path that met a drawing record the converter does not implement is dropped
    /// whole when painted (reported), never drawn half.
    int BeginPath();
    int EndPath();
    int StrokeAndFillPath();
    int FillPath();
    int StrokePath();
    /// Drops the path (ABORTPATH, and SELECTCLIPPATH, which uses it up as a clip not replayed).
    int AbortPath();
    /// A drawing record that is not implemented came inside a path bracket.
    void PathRecordNotImplemented();
    int MoveToEx(int x, int y);
    int LineTo(int x, int y);
    int AngleArc(); // not implemented
    int Arc();      // not implemented
    int Pie();      // not implemented
    int Ellipse0(); // not implemented
    int Rectangle0(const gdi::RECTL &box);
    /// Pattern blits (PATCOPY, BLACKNESS, WHITENESS) fill the destination; source operations
    /// other than SRCCOPY are reported as not supported.
    int BitBlt0(int x, int y, int width, int height, std::uint32_t rop);
    /// Draws the bitmap as an image filling the destination rectangle.
    int StretchBlt0(int x, int y, int width, int height, std::span<const std::uint8_t> bitmapInfo,
        std::span<const std::uint8_t> bits);
    int StretchDIBits(); // not implemented

    PDFDCImpl *impl() const { return m_impl.get(); }

private:
    std::unique_ptr<PDFDCImpl> m_impl;
};

} // namespace pdfconv
