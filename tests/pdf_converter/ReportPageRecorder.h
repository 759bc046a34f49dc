#pragma once

#include "platform/gdi/Gdi.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pdfconv::test {

/// Records a page through the GDI stand-in the way the report engine draws its fields: the
/// virtual Letter printer as reference device, one logical unit a twip (MM_ANISOTROPIC, window
/// 1440, viewport the printer's pixels per inch), every object selected for one call and then
/// restored and deleted, pictures through a memory context and StretchBlt.
class ReportPageRecorder {
public:
    ReportPageRecorder();
    ~ReportPageRecorder();
    ReportPageRecorder(const ReportPageRecorder &) = delete;
    ReportPageRecorder &operator=(const ReportPageRecorder &) = delete;

    gdi::HDC dc() const { return m_dc; }
    /// Windows Rectangle with a pen (style, width in twips, colour) and, when brush >= 0, a solid brush.
    void rectangle(int style, int width, std::int64_t brush, int left, int top, int right, int bottom);
    void fillRect(int left, int top, int right, int bottom, gdi::COLORREF colour);
    void line(int style, int width, int x1, int y1, int x2, int y2);
    /// Transparent text in Arial (height in twips, negative: character height), UTF-8 text.
    void text(const char *utf8, int x, int y, gdi::UINT align, int height = -200, bool underline = false,
        gdi::COLORREF colour = 0);
    /// A picture of one colour, width x height pixels, stretched into the box.
    void picture(gdi::COLORREF colour, int width, int height, int left, int top, int right, int bottom);
    /// Ends recording; the caller deletes the metafile.
    gdi::HENHMETAFILE finish();

    /// Points per twip of the page (about 1/20): logical units to device pixels to points.
    double pointsPerTwip() const;
    /// Page height in points (the frame; no margins).
    double pageHeight() const;

private:
    gdi::HDC m_dc = nullptr;
    gdi::HPEN m_pagePen = nullptr;
    gdi::HGDIOBJ m_previousPen = nullptr;
    int m_viewport = 0;
    gdi::DeviceGeometry m_device;
};

/// The whole metafile's bytes.
std::vector<std::uint8_t> metafileBytes(gdi::HENHMETAFILE metafile);

} // namespace pdfconv::test
