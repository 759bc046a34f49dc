// Feeds arbitrary bytes to the metafile reader, then walks every accepted record the way the PDF
// converter does (strings, spacing arrays, bitmap headers, palettes and pixel rows through the
// record's own offsets), so that anything the check lets through out of bounds trips AddressSanitizer.

#include "platform/gdi/Gdi.h"
#include "platform/gdi/MetafileCheck.h"

#include <cstdint>
#include <cstring>

namespace {

// Volatile, so the sums are stored and the reads that feed them cannot be dropped.
volatile std::uint32_t g_sink;

void touch(const std::uint8_t *p, std::size_t n)
{
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < n; ++i)
        sum += p[i];
    g_sink = g_sink + sum;
}

void touchBitmap(const std::uint8_t *record, std::uint32_t offBmi, std::uint32_t cbBmi, std::uint32_t offBits)
{
    if (cbBmi < sizeof(gdi::BITMAPINFOHEADER))
        return;
    gdi::BITMAPINFOHEADER h;
    std::memcpy(&h, record + offBmi, sizeof h);
    touch(record + offBmi, cbBmi);
    if (h.biCompression != gdi::BI_RGB && h.biCompression != gdi::BI_BITFIELDS)
        return;
    // Rows are padded to whole 4-byte words, so a 10-pixel, 24-bit row takes (240 + 31) / 32 = 8
    // words, or 32 bytes.
    const std::uint64_t stride = ((std::uint64_t(h.biWidth) * h.biBitCount + 31) / 32) * 4;
    // A negative height marks a top-down bitmap; negating it in 64 bits keeps the most negative
    // height from overflowing.
    const std::uint64_t rows = h.biHeight < 0 ? std::uint64_t(-std::int64_t(h.biHeight)) : std::uint64_t(h.biHeight);
    touch(record + offBits, std::size_t(stride * rows));
    if (h.biBitCount <= 8) {
        // A zero biClrUsed means a full palette: 8 bits give 256 entries of 4 bytes, 1024 bytes
        // read after the 40-byte header.
        const std::uint32_t colors = h.biClrUsed ? h.biClrUsed : (1u << h.biBitCount);
        touch(record + offBmi + 40, std::size_t(colors) * 4);
    }
}

int visit(gdi::HDC, gdi::HANDLETABLE *table, const gdi::ENHMETARECORD *record, int handles, gdi::LPARAM)
{
    const auto *bytes = reinterpret_cast<const std::uint8_t *>(record);
    touch(bytes, record->nSize);
    switch (record->iType) {
    case gdi::EMR_EXTTEXTOUTW:
    case gdi::EMR_EXTTEXTOUTA: {
        const auto *t = reinterpret_cast<const gdi::EMREXTTEXTOUTW *>(record);
        // Wide strings take 2 bytes per character and ANSI strings 1.
        const std::size_t unit = record->iType == gdi::EMR_EXTTEXTOUTW ? 2 : 1;
        touch(bytes + t->emrtext.offString, t->emrtext.nChars * unit);
        // A zero offDx means the record has no spacing array; otherwise it holds one 4-byte value
        // per character.
        if (t->emrtext.offDx)
            touch(bytes + t->emrtext.offDx, t->emrtext.nChars * 4);
        break;
    }
    case gdi::EMR_BITBLT:
    case gdi::EMR_STRETCHBLT: {
        const auto *b = reinterpret_cast<const gdi::EMRBITBLT *>(record);
        touchBitmap(bytes, b->offBmiSrc, b->cbBmiSrc, b->offBitsSrc);
        break;
    }
    case gdi::EMR_STRETCHDIBITS: {
        const auto *b = reinterpret_cast<const gdi::EMRSTRETCHDIBITS *>(record);
        touchBitmap(bytes, b->offBmiSrc, b->cbBmiSrc, b->offBitsSrc);
        break;
    }
    case gdi::EMR_SELECTOBJECT: {
        // With the stock flag set, the low byte picks a stock object; without it, the value
        // indexes the handle table.
        const std::uint32_t index = record->dParm[0];
        gdi::HGDIOBJ o = (index & gdi::ENHMETA_STOCK_OBJECT) ? gdi::GetStockObject(int(index & 0xFF))
                                                             : table->objectHandle[index];
        (void)handles;
        char buffer[128];
        gdi::GetObjectA(o, sizeof buffer, buffer);
        break;
    }
    default: break;
    }
    // Returning nonzero lets the enumeration go on to the next record.
    return 1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    (void)gdi::dumpEnhMetaFile(data, size);
    gdi::HENHMETAFILE mf = gdi::SetEnhMetaFileBits(gdi::UINT(size), data);
    if (!mf)
        return 0;
    gdi::ENHMETAHEADER header;
    gdi::GetEnhMetaFileHeader(mf, sizeof header, &header);
    gdi::EnumEnhMetaFile(nullptr, mf, visit, nullptr, nullptr);
    gdi::DeleteEnhMetaFile(mf);
    return 0;
}
