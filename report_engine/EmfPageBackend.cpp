#include "report_engine/EmfPageBackend.h"

#include "report_engine/Cp1252.h"
#include "report_engine/Report.h"
#include "report_engine/ReportError.h"

#include "platform/gdi/Gdi.h"

#include <QFile>
#include <QImage>

#include <cmath>
#include <cstring>
#include <map>
#include <tuple>

namespace pelrep {

namespace {

constexpr int TwipsPerInch = 1440;

[[noreturn]] void gdiFailure(const char *call)
{
    throw ReportError(ErrorNumber::InvalidArgument, QStringLiteral("The page surface failed in %1").arg(QLatin1String(call)));
}

gdi::DeviceGeometry referenceGeometry(std::int32_t orientation)
{
    gdi::DeviceGeometry g = gdi::virtualLetterPrinter();
    if (orientation == cLandscape) {
        std::swap(g.horzRes, g.vertRes);
        std::swap(g.horzSizeMm, g.vertSizeMm);
        std::swap(g.logPixelsX, g.logPixelsY);
        std::swap(g.physicalWidth, g.physicalHeight);
        std::swap(g.physicalOffsetX, g.physicalOffsetY);
    }
    return g;
}

gdi::LOGFONTA logFont(const FontSpec &font)
{
    gdi::LOGFONTA lf{};
    lf.lfHeight = font.height;
    lf.lfWeight = font.weight;
    lf.lfItalic = font.italic ? 1 : 0;
    lf.lfUnderline = font.underline ? 1 : 0;
    lf.lfCharSet = 0;                               // ANSI_CHARSET
    lf.lfOutPrecision = gdi::OUT_TT_ONLY_PRECIS;
    // The face is at most 31 bytes (FontSpec), so the terminating NUL always fits.
    std::memcpy(lf.lfFaceName, font.faceBytes.constData(),
                std::min<std::size_t>(font.faceBytes.size(), gdi::LF_FACESIZE - 1));
    return lf;
}

// Selects an object into a context for the lifetime of the guard, then restores and deletes it.
class Selected {
public:
    Selected(gdi::HDC dc, gdi::HGDIOBJ object) : m_dc(dc), m_object(object)
    {
        if (!m_object)
            gdiFailure("object creation");
        m_previous = gdi::SelectObject(m_dc, m_object);
    }
    ~Selected()
    {
        gdi::SelectObject(m_dc, m_previous);
        gdi::DeleteObject(m_object);
    }
    Selected(const Selected &) = delete;
    Selected &operator=(const Selected &) = delete;

private:
    gdi::HDC m_dc;
    gdi::HGDIOBJ m_object;
    gdi::HGDIOBJ m_previous = nullptr;
};

// The header of an uncompressed 24-bit bitmap stored bottom row first, as the stand-in records it.
gdi::BITMAPINFO bottomUpRgb24(QSize size)
{
    gdi::BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(gdi::BITMAPINFOHEADER);
    info.bmiHeader.biWidth = size.width();
    info.bmiHeader.biHeight = size.height();
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = gdi::BI_RGB;
    return info;
}

// Writes the picture into the rows of a bottom-up 24-bit bitmap (blue, green, red; rows padded to
// four bytes). Transparent pixels show white, as on paper.
void copyOnWhite(const QImage &picture, unsigned char *bits)
{
    const QImage source = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const qsizetype stride = (qsizetype(source.width()) * 3 + 3) / 4 * 4;
    for (int y = 0; y < source.height(); ++y) {
        const auto *in = reinterpret_cast<const QRgb *>(source.constScanLine(y));
        unsigned char *out = bits + (source.height() - 1 - y) * stride;
        for (int x = 0; x < source.width(); ++x) {
            const int paper = 255 - qAlpha(in[x]);
            out[3 * x] = static_cast<unsigned char>(qBlue(in[x]) + paper);
            out[3 * x + 1] = static_cast<unsigned char>(qGreen(in[x]) + paper);
            out[3 * x + 2] = static_cast<unsigned char>(qRed(in[x]) + paper);
        }
    }
}

// A memory context compatible with a page, holding a bitmap; both are deleted with the guard.
class MemoryContext {
public:
    MemoryContext(gdi::HDC page, gdi::HBITMAP bitmap) : m_bitmap(bitmap), m_dc(gdi::CreateCompatibleDC(page))
    {
        m_previous = m_dc ? gdi::SelectObject(m_dc, m_bitmap) : nullptr;
        if (!m_previous) {
            gdi::DeleteDC(m_dc);
            gdi::DeleteObject(m_bitmap);
            gdiFailure("CreateCompatibleDC");
        }
    }
    ~MemoryContext()
    {
        gdi::SelectObject(m_dc, m_previous);
        gdi::DeleteDC(m_dc);
        gdi::DeleteObject(m_bitmap);
    }
    MemoryContext(const MemoryContext &) = delete;
    MemoryContext &operator=(const MemoryContext &) = delete;

    gdi::HDC dc() const { return m_dc; }

private:
    gdi::HBITMAP m_bitmap;
    gdi::HDC m_dc;
    gdi::HGDIOBJ m_previous = nullptr;
};

} // namespace

/// One page metafile being recorded, mapped to twips.
class EmfCanvas final : public PageCanvas {
public:
    EmfCanvas(const QString &path, const DeviceGeometry &device)
    {
        const gdi::DeviceGeometry geometry = referenceGeometry(device.widthMm > device.heightMm ? cLandscape : cPortrait);
        gdi::HDC reference = gdi::CreateDeviceDC(geometry);
        if (!reference)
            gdiFailure("CreateDeviceDC");
        const int horzRes = gdi::GetDeviceCaps(reference, gdi::HORZRES);
        const int vertRes = gdi::GetDeviceCaps(reference, gdi::VERTRES);
        const int horzSize = gdi::GetDeviceCaps(reference, gdi::HORZSIZE);
        const int vertSize = gdi::GetDeviceCaps(reference, gdi::VERTSIZE);
        const gdi::RECT frame{0, 0, horzSize * 100, vertSize * 100};
        // The standard EMF description: application name, NUL, picture name, NUL, NUL.
        const QByteArray description = QByteArrayLiteral("Pelagrid MetaFile") + '\0'
            + QByteArrayLiteral("File Name:") + QFile::encodeName(path) + '\0' + '\0';
        // Recorded in memory: finish() hands the bytes over, the store keeps them.
        m_dc = gdi::CreateEnhMetaFileA(reference, nullptr, &frame, description.constData());
        gdi::DeleteDC(reference);
        if (!m_dc)
            gdiFailure("CreateEnhMetaFileA");
        gdi::SetMapMode(m_dc, gdi::MM_ANISOTROPIC);
        gdi::SetWindowExtEx(m_dc, TwipsPerInch, TwipsPerInch, nullptr);
        gdi::SetViewportExtEx(m_dc, static_cast<int>(std::nearbyint(horzRes * 25.4 / horzSize)),
                              static_cast<int>(std::nearbyint(vertRes * 25.4 / vertSize)), nullptr);
        m_pagePen = gdi::CreatePen(gdi::PS_SOLID, 1, 0);
        m_previous = gdi::SelectObject(m_dc, m_pagePen);
    }

    ~EmfCanvas() override
    {
        if (m_dc)
            gdi::DeleteDC(m_dc); // an unfinished page is discarded
        gdi::DeleteObject(m_pagePen);
    }

    EmfCanvas(const EmfCanvas &) = delete;
    EmfCanvas &operator=(const EmfCanvas &) = delete;

    QByteArray finish()
    {
        gdi::SelectObject(m_dc, m_previous);
        gdi::HENHMETAFILE metafile = gdi::CloseEnhMetaFile(m_dc);
        m_dc = nullptr;
        if (!metafile)
            gdiFailure("CloseEnhMetaFile");
        QByteArray bytes(static_cast<qsizetype>(gdi::GetEnhMetaFileBits(metafile, 0, nullptr)), Qt::Uninitialized);
        const gdi::UINT copied = gdi::GetEnhMetaFileBits(metafile, static_cast<gdi::UINT>(bytes.size()),
                                                         reinterpret_cast<gdi::BYTE *>(bytes.data()));
        // The page lives on as its bytes; the handle is not needed any more.
        gdi::DeleteEnhMetaFile(metafile);
        if (bytes.isEmpty() || copied != static_cast<gdi::UINT>(bytes.size()))
            gdiFailure("GetEnhMetaFileBits");
        return bytes;
    }

    void rectangle(const PenSpec &pen, std::optional<std::int32_t> brushColour, const QRect &box) override
    {
        Selected p(m_dc, gdi::CreatePen(static_cast<int>(pen.style), pen.width, static_cast<gdi::COLORREF>(pen.colour)));
        if (brushColour) {
            Selected b(m_dc, gdi::CreateSolidBrush(static_cast<gdi::COLORREF>(*brushColour)));
            gdi::Rectangle(m_dc, box.x(), box.y(), box.x() + box.width(), box.y() + box.height());
        } else {
            gdi::Rectangle(m_dc, box.x(), box.y(), box.x() + box.width(), box.y() + box.height());
        }
    }

    void fillRect(const QRect &box, std::int32_t colour) override
    {
        gdi::HBRUSH brush = gdi::CreateSolidBrush(static_cast<gdi::COLORREF>(colour));
        const gdi::RECT r{box.x(), box.y(), box.x() + box.width(), box.y() + box.height()};
        gdi::FillRect(m_dc, &r, brush);
        gdi::DeleteObject(brush);
    }

    void line(const PenSpec &pen, QPoint from, QPoint to) override
    {
        Selected p(m_dc, gdi::CreatePen(static_cast<int>(pen.style), pen.width, static_cast<gdi::COLORREF>(pen.colour)));
        gdi::MoveToEx(m_dc, from.x(), from.y(), nullptr);
        gdi::LineTo(m_dc, to.x(), to.y());
    }

    void text(const FontSpec &font, QPoint at, TextAlign align, const QString &text, std::int32_t colour) override
    {
        if (text.isEmpty())
            return; // an empty field leaves no record behind
        const gdi::LOGFONTA lf = logFont(font);
        Selected f(m_dc, gdi::CreateFontIndirectA(&lf));
        const gdi::UINT oldAlign = gdi::SetTextAlign(m_dc, static_cast<gdi::UINT>(align));
        const int oldMode = gdi::SetBkMode(m_dc, gdi::TRANSPARENT);
        const gdi::COLORREF oldColour = gdi::SetTextColor(m_dc, static_cast<gdi::COLORREF>(colour));
        const QByteArray bytes = toCp1252(text);
        gdi::TextOutA(m_dc, at.x(), at.y(), bytes.constData(), static_cast<int>(bytes.size()));
        gdi::SetTextColor(m_dc, oldColour);
        gdi::SetBkMode(m_dc, oldMode);
        gdi::SetTextAlign(m_dc, oldAlign);
    }

    void image(const QImage &picture, const QRect &target) override
    {
        // A picture reaches the page as a bitmap copied out of a memory context (EMR_STRETCHBLT):
        // the form the PDF converter and every metafile player turn into an image.
        void *bits = nullptr;
        const gdi::BITMAPINFO info = bottomUpRgb24(picture.size());
        gdi::HBITMAP bitmap = gdi::CreateDIBSection(nullptr, &info, gdi::DIB_RGB_COLORS, &bits, nullptr, 0);
        if (!bitmap || !bits) {
            gdi::DeleteObject(bitmap);
            gdiFailure("CreateDIBSection");
        }
        copyOnWhite(picture, static_cast<unsigned char *>(bits));
        MemoryContext memory(m_dc, bitmap);
        gdi::StretchBlt(m_dc, target.x(), target.y(), target.width(), target.height(), memory.dc(), 0, 0,
                        picture.width(), picture.height(), gdi::SRCCOPY);
    }

    std::intptr_t handle() const override { return reinterpret_cast<std::intptr_t>(m_dc); }

private:
    gdi::HDC m_dc = nullptr;
    gdi::HPEN m_pagePen = nullptr;
    gdi::HGDIOBJ m_previous = nullptr;
};

EmfPageBackend::EmfPageBackend() = default;
EmfPageBackend::~EmfPageBackend() = default;

FontMeasures EmfPageBackend::measure(const FontSpec &font)
{
    // Fonts repeat endlessly in a report: measure each one once.
    static thread_local std::map<std::tuple<QByteArray, int, int, bool, bool>, FontMeasures> cache;
    const auto key = std::make_tuple(font.faceBytes, font.height, font.weight, font.italic, font.underline);
    if (const auto it = cache.find(key); it != cache.end())
        return it->second;
    gdi::HDC screen = gdi::GetDC(nullptr);
    const int oldMode = gdi::SetMapMode(screen, gdi::MM_TWIPS);
    const gdi::LOGFONTA lf = logFont(font);
    gdi::TEXTMETRICA tm{};
    {
        Selected f(screen, gdi::CreateFontIndirectA(&lf));
        gdi::GetTextMetricsA(screen, &tm);
    }
    gdi::SetMapMode(screen, oldMode);
    gdi::ReleaseDC(nullptr, screen);
    const FontMeasures measures{tm.tmAveCharWidth + tm.tmExternalLeading, tm.tmHeight - tm.tmInternalLeading};
    // A report uses a handful of fonts; a stream of definitions with ever new ones must not grow
    // the cache without end.
    if (cache.size() >= 256)
        cache.clear();
    cache.emplace(key, measures);
    return measures;
}

DeviceGeometry EmfPageBackend::referenceDevice(std::int32_t orientation)
{
    // No printer is looked up yet: the fixed Letter device gives size and scale.
    // TODO: use the default or named printer's geometry once printers are supported.
    DeviceGeometry device;
    if (orientation == cLandscape) {
        std::swap(device.printableWidth, device.printableHeight);
        std::swap(device.widthMm, device.heightMm);
    }
    return device;
}

PageCanvas &EmfPageBackend::beginPage(const QString &pagePath, const DeviceGeometry &device)
{
    m_page.reset();
    m_page = std::make_unique<EmfCanvas>(pagePath, device);
    return *m_page;
}

QByteArray EmfPageBackend::endPage()
{
    if (!m_page)
        return QByteArray();
    std::unique_ptr<EmfCanvas> page = std::move(m_page);
    return page->finish();
}

std::unique_ptr<PageBackend> makeDefaultPageBackend()
{
    return std::make_unique<EmfPageBackend>();
}

// Here rather than in Report.cpp: only hosts that want real pages pull in the GDI stand-in.
Report::Report() : Report(makeDefaultPageBackend()) {}

} // namespace pelrep
