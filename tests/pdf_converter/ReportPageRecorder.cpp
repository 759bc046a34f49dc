/*
 * Records drawing calls into an enhanced metafile whose logical unit is one twip on the virtual
 * Letter printer, then turns the result into bytes. The constructor builds the metafile DC against
 * that printer and selects a page pen. Each drawing method creates its own pen, brush, font or
 * bitmap, selects it for one GDI call, then restores the previous object and deletes its own.
 * finish() must come last: it puts the original pen back and closes the DC into a metafile handle
 * that the caller owns. pointsPerTwip and pageHeight turn the same device geometry into PDF
 * points.
 */
#include "ReportPageRecorder.h"

#include <cmath>
#include <cstring>
#include <stdexcept>

namespace pdfconv::test {

namespace {

// UTF-8 to UTF-16, for the wide text calls (tests write their texts in UTF-8).
std::u16string utf16(const char *utf8)
{
    // Decodes byte by byte. A lead byte of 0xC0 or more says how many continuation bytes follow
    // (1, 2 or 3), the mask keeps only its payload bits, and each continuation byte adds six bits.
    // For 0xC3 0xA9: extra is 1, 0xC3 & 0x1F is 0x03, then (0x03 << 6) | 0x29 gives 0xE9. Bytes
    // below 0xC0 are copied unchanged, and a sequence cut short by the terminator stops early.
    std::u16string out;
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(utf8); *p;) {
        char32_t c = *p++;
        if (c >= 0xC0) {
            const int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
            c &= 0x3F >> extra;
            for (int i = 0; i < extra && *p; ++i)
                c = (c << 6) | (*p++ & 0x3F);
        }
        out.push_back(static_cast<char16_t>(c));
    }
    return out;
}

} // namespace

ReportPageRecorder::ReportPageRecorder()
    : m_device(gdi::virtualLetterPrinter())
{
    gdi::HDC reference = gdi::CreateDeviceDC(m_device);
    // The frame is in hundredths of a millimetre, so the size in mm times 100 covers the whole
    // printer page; the reference DC is needed only while the metafile is created.
    const gdi::RECT frame{0, 0, m_device.horzSizeMm * 100, m_device.vertSizeMm * 100};
    m_dc = gdi::CreateEnhMetaFileA(reference, nullptr, &frame, "Pelagrid MetaFile\0test\0");
    gdi::DeleteDC(reference);
    if (!m_dc)
        throw std::runtime_error("CreateEnhMetaFileA failed");
    // Pixels per inch of the printer, rounded; with the window extent at 1440, one logical unit
    // becomes a twip.
    m_viewport = static_cast<int>(std::nearbyint(m_device.horzRes * 25.4 / m_device.horzSizeMm));
    gdi::SetMapMode(m_dc, gdi::MM_ANISOTROPIC);
    gdi::SetWindowExtEx(m_dc, 1440, 1440, nullptr);
    gdi::SetViewportExtEx(m_dc, m_viewport, m_viewport, nullptr);
    m_pagePen = gdi::CreatePen(gdi::PS_SOLID, 1, 0);
    // The old pen is kept so that finish() can reselect it before closing.
    m_previousPen = gdi::SelectObject(m_dc, m_pagePen);
}

ReportPageRecorder::~ReportPageRecorder()
{
    // m_dc is null after finish(), so a finished recording is never deleted twice.
    if (m_dc)
        gdi::DeleteDC(m_dc);
    gdi::DeleteObject(m_pagePen);
}

double ReportPageRecorder::pointsPerTwip() const
{
    // For example, a 600-pixel-per-inch viewport gives 600/1440 pixels per twip and 72/600 points
    // per pixel, exactly 0.05; only the rounding of m_viewport moves the result off 1/20.
    const double pointsPerPixel = double(m_device.horzSizeMm) / m_device.horzRes * 72 / 25.4;
    return double(m_viewport) / 1440 * pointsPerPixel;
}

double ReportPageRecorder::pageHeight() const
{
    return m_device.vertSizeMm * 72 / 25.4;
}

void ReportPageRecorder::rectangle(int style, int width, std::int64_t brush, int left, int top, int right, int bottom)
{
    gdi::HPEN pen = gdi::CreatePen(style, width, 0);
    gdi::HGDIOBJ oldPen = gdi::SelectObject(m_dc, pen);
    // A negative brush selects none, so the rectangle is filled with whatever brush the DC already
    // holds; std::int64_t lets -1 sit beside every COLORREF value.
    gdi::HBRUSH solid = brush >= 0 ? gdi::CreateSolidBrush(static_cast<gdi::COLORREF>(brush)) : nullptr;
    gdi::HGDIOBJ oldBrush = solid ? gdi::SelectObject(m_dc, solid) : nullptr;
    gdi::Rectangle(m_dc, left, top, right, bottom);
    if (solid) {
        gdi::SelectObject(m_dc, oldBrush);
        gdi::DeleteObject(solid);
    }
    // Each object is reselected out before it is deleted, so no deleted handle stays selected in
    // the DC.
    gdi::SelectObject(m_dc, oldPen);
    gdi::DeleteObject(pen);
}

void ReportPageRecorder::fillRect(int left, int top, int right, int bottom, gdi::COLORREF colour)
{
    gdi::HBRUSH brush = gdi::CreateSolidBrush(colour);
    const gdi::RECT r{left, top, right, bottom};
    gdi::FillRect(m_dc, &r, brush);
    gdi::DeleteObject(brush);
}

void ReportPageRecorder::line(int style, int width, int x1, int y1, int x2, int y2)
{
    gdi::HPEN pen = gdi::CreatePen(style, width, 0);
    gdi::HGDIOBJ old = gdi::SelectObject(m_dc, pen);
    gdi::MoveToEx(m_dc, x1, y1, nullptr);
    gdi::LineTo(m_dc, x2, y2);
    gdi::SelectObject(m_dc, old);
    gdi::DeleteObject(pen);
}

void ReportPageRecorder::text(const char *utf8, int x, int y, gdi::UINT align, int height, bool underline,
    gdi::COLORREF colour)
{
    gdi::LOGFONTA lf{};
    lf.lfHeight = height;
    lf.lfWeight = gdi::FW_NORMAL;
    lf.lfUnderline = underline ? 1 : 0;
    lf.lfOutPrecision = gdi::OUT_TT_ONLY_PRECIS;
    std::strcpy(lf.lfFaceName, "Arial");
    gdi::HFONT font = gdi::CreateFontIndirectA(&lf);
    gdi::HGDIOBJ oldFont = gdi::SelectObject(m_dc, font);
    // Alignment, background mode and colour are each saved here and restored in reverse order,
    // leaving the DC as it was for the next call.
    const gdi::UINT oldAlign = gdi::SetTextAlign(m_dc, align);
    const int oldMode = gdi::SetBkMode(m_dc, gdi::TRANSPARENT);
    const gdi::COLORREF oldColour = gdi::SetTextColor(m_dc, colour);
    const std::u16string wide = utf16(utf8);
    gdi::TextOutW(m_dc, x, y, wide.c_str(), static_cast<int>(wide.size()));
    gdi::SetTextColor(m_dc, oldColour);
    gdi::SetBkMode(m_dc, oldMode);
    gdi::SetTextAlign(m_dc, oldAlign);
    gdi::SelectObject(m_dc, oldFont);
    gdi::DeleteObject(font);
}

void ReportPageRecorder::picture(gdi::COLORREF colour, int width, int height, int left, int top, int right,
    int bottom)
{
    gdi::BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(gdi::BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = gdi::BI_RGB;
    void *bits = nullptr;
    gdi::HBITMAP bitmap = gdi::CreateDIBSection(nullptr, &info, gdi::DIB_RGB_COLORS, &bits, nullptr, 0);
    // Rows of a 24-bit DIB are padded to four bytes: width 4 gives 12 bytes, while width 5 gives
    // 15, rounded up to 16.
    const int stride = (width * 3 + 3) / 4 * 4;
    auto *pixels = static_cast<std::uint8_t *>(bits);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t *p = pixels + y * stride + x * 3; // blue, green, red
            p[0] = gdi::GetBValue(colour);
            p[1] = gdi::GetGValue(colour);
            p[2] = gdi::GetRValue(colour);
        }
    }
    gdi::HDC memory = gdi::CreateCompatibleDC(m_dc);
    gdi::HGDIOBJ old = gdi::SelectObject(memory, bitmap);
    // Stretches the whole width x height bitmap into the box; because every pixel has the same
    // colour, the bottom-up row order of a positive height does not matter.
    gdi::StretchBlt(m_dc, left, top, right - left, bottom - top, memory, 0, 0, width, height, gdi::SRCCOPY);
    gdi::SelectObject(memory, old);
    gdi::DeleteDC(memory);
    gdi::DeleteObject(bitmap);
}

gdi::HENHMETAFILE ReportPageRecorder::finish()
{
    // Restores the pen the DC had before the constructor. m_dc is nulled even when closing fails,
    // so the destructor never touches it again.
    gdi::SelectObject(m_dc, m_previousPen);
    gdi::HENHMETAFILE metafile = gdi::CloseEnhMetaFile(m_dc);
    m_dc = nullptr;
    if (!metafile)
        throw std::runtime_error("CloseEnhMetaFile failed");
    return metafile;
}

std::vector<std::uint8_t> metafileBytes(gdi::HENHMETAFILE metafile)
{
    // The first call, with no buffer, returns the size; the second copies the bytes into the sized
    // vector.
    std::vector<std::uint8_t> bytes(gdi::GetEnhMetaFileBits(metafile, 0, nullptr));
    gdi::GetEnhMetaFileBits(metafile, static_cast<gdi::UINT>(bytes.size()), bytes.data());
    return bytes;
}

} // namespace pdfconv::test
