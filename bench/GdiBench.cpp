// Speed of the GDI stand-in on report-sized pages: recording a page of text lines, measuring text,
// and opening + enumerating the result.

#include "platform/gdi/Gdi.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

using namespace gdi;

namespace {

LOGFONTA arial(int twips)
{
    LOGFONTA f{};
    f.lfHeight = -twips;
    f.lfWeight = FW_NORMAL;
    std::strcpy(f.lfFaceName, "Arial");
    return f;
}

std::vector<BYTE> recordTextPage(int lines)
{
    HDC dc = CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr);
    // Logical units are twips: 1440 of them map to 96 device units, so 720 twips, the left margin
    // and first baseline, land at 48 pixels.
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, 1440, 1440, nullptr);
    SetViewportExtEx(dc, 96, 96, nullptr);
    // A negative height asks for the character height rather than the cell height; 200 twips is a
    // 10-point font under this mapping.
    const LOGFONTA lf = arial(200);
    HFONT font = CreateFontIndirectA(&lf);
    HGDIOBJ old = SelectObject(dc, font);
    for (int i = 0; i < lines; ++i)
        TextOutA(dc, 720, 720 + i * 240, "Order 1042  Widget, blue, large  12 x 4,50 $", 45);
    SelectObject(dc, old);
    DeleteObject(font);
    HENHMETAFILE mf = CloseEnhMetaFile(dc);
    // The first call, with no buffer, only returns the size; the second fills the buffer.
    std::vector<BYTE> bytes(GetEnhMetaFileBits(mf, 0, nullptr));
    GetEnhMetaFileBits(mf, UINT(bytes.size()), bytes.data());
    DeleteEnhMetaFile(mf);
    return bytes;
}

void recordPage(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(recordTextPage(60));
}
BENCHMARK(recordPage);

void measureText(benchmark::State &state)
{
    HDC dc = CreateDeviceDC(virtualLetterPrinter());
    const LOGFONTA lf = arial(200);
    HFONT font = CreateFontIndirectA(&lf);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE size{};
    for (auto _ : state)
        benchmark::DoNotOptimize(GetTextExtentPoint32A(dc, "Widget, blue, large", 19, &size));
    SelectObject(dc, old);
    DeleteObject(font);
    DeleteDC(dc);
}
BENCHMARK(measureText);

int countRecord(HDC, HANDLETABLE *, const ENHMETARECORD *, int, LPARAM data)
{
    // `data` carries the address of the caller's counter; returning nonzero keeps the enumeration
    // going.
    ++*reinterpret_cast<int *>(data);
    return 1;
}

void openAndEnumerate(benchmark::State &state)
{
    // The page is recorded once, outside the loop, so only opening and enumerating are timed.
    const std::vector<BYTE> page = recordTextPage(60);
    for (auto _ : state) {
        HENHMETAFILE mf = SetEnhMetaFileBits(UINT(page.size()), page.data());
        int records = 0;
        EnumEnhMetaFile(nullptr, mf, countRecord, &records, nullptr);
        DeleteEnhMetaFile(mf);
        benchmark::DoNotOptimize(records);
    }
}
BENCHMARK(openAndEnumerate);

} // namespace
