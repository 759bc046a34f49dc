/*
 * Turns one enhanced metafile into one PDF page: ConvertToPDF checks the handle and header, resets
 * the per-conversion state, lets EnumEnhMetaFile call EnhMetaFileEnumProc for each record, and
 * settles the result in endConversion. The header record opens the page on the drawing context
 * with the stored margins, the end-of-file record closes it, and the page counts as made only when
 * both happened and the enumeration succeeded.
 */
#include "pdf_converter/DravikImpl.h"

#include "pdf_converter/Diagnostics.h"
#include "pdf_converter/RecordView.h"

#include <exception>
#include <string>

namespace pdfconv {

namespace {

int EnhMetaFileEnumProc(gdi::HDC, gdi::HANDLETABLE *table, const gdi::ENHMETARECORD *record, int handleCount,
    gdi::LPARAM data)
{
    TraceCall("::EnhMetaFileEnumProc");
    // The LPARAM carries the DravikImpl that ConvertToPDF passed as this.
    return reinterpret_cast<DravikImpl *>(data)->ProcessRecord(table, record, handleCount);
}

// One millimetre in inches (1/25.4): a width of 210 mm gives about 8.27 inches.
constexpr float InchesPerMillimetre = 0.03937008f;

} // namespace

DravikImpl::DravikImpl()
{
    TraceCall("DravikImpl::DravikImpl");
}

DravikImpl::~DravikImpl()
{
    TraceCall("DravikImpl::~DravikImpl");
}

int DravikImpl::Open(const char *path)
{
    TraceCall("DravikImpl::Open");
    if (!open(path))
        return 0;
    // Every Open resets the margins to zero, so margins set before Open do not carry over to the
    // new file.
    return SetMarginsInches(0, 0, 0, 0);
}

int DravikImpl::Close()
{
    TraceCall("DravikImpl::Close");
    return close() ? 1 : 0;
}

int DravikImpl::SetMarginsInches(float left, float right, float top, float bottom)
{
    TraceCall("DravikImpl::SetMarginsInches");
    m_left = left;
    m_right = right;
    m_top = top;
    m_bottom = bottom;
    return 1;
}

int DravikImpl::GetSizeInches(gdi::HENHMETAFILE metafile, float *width, float *height)
{
    TraceCall("DravikImpl::GetSizeInches");
    if (!metafile) {
        EmitError("Invalid metafile handle");
        return 0;
    }
    gdi::ENHMETAHEADER header{};
    // A header shorter than the minimum size has no szlMillimeters, so no size can be given.
    if (gdi::GetEnhMetaFileHeader(metafile, gdi::ENHMETAHEADER_MIN_SIZE, &header) < gdi::ENHMETAHEADER_MIN_SIZE) {
        EmitError("Metafile header does not contain size information");
        return 0;
    }
    if (width)
        *width = static_cast<float>(header.szlMillimeters.cx) * InchesPerMillimetre;
    if (height)
        *height = static_cast<float>(header.szlMillimeters.cy) * InchesPerMillimetre;
    return 1;
}

int DravikImpl::ConvertToPDF(gdi::HENHMETAFILE metafile)
{
    TraceCall("DravikImpl::ConvertToPDF");
    if (!metafile) {
        EmitError("Invalid metafile handle");
        return 0;
    }
    // Called with null outputs, GetSizeInches only checks that the metafile has a usable header.
    if (!GetSizeInches(metafile, nullptr, nullptr) || !isOpen())
        return 0;
    beginConversion();
    const bool enumerated = gdi::EnumEnhMetaFile(nullptr, metafile, EnhMetaFileEnumProc, this, nullptr) != 0;
    return endConversion(enumerated);
}

void DravikImpl::beginConversion()
{
    m_pageOpened = false;
    m_pageClosed = false;
    m_recordsSeen = 0;
    m_recordsInHeader = 0;
}

int DravikImpl::endConversion(bool enumerated)
{
    if (m_dc.hasPage()) {
        // The records ended without EMR_EOF: close what was drawn so the file stays consistent.
        EmitError("Metafile ends without an EOF record");
        // Deleting the context closes the partly drawn page; m_pageClosed is then forced false so
        // the conversion still reports 0.
        m_dc.Delete();
        m_pageClosed = false;
    }
    // Objects made here and still alive (a metafile need not delete what it creates).
    for (gdi::HGDIOBJ object : m_created)
        gdi::DeleteObject(object);
    m_created.clear();
    if (!m_pageOpened)
        EmitError("Metafile has no usable header record");
    else if (m_pageClosed && m_recordsInHeader != m_recordsSeen)
        EmitWarning("Metafile header counts " + std::to_string(m_recordsInHeader) + " records, "
            + std::to_string(m_recordsSeen) + " were found"); // the records up to EOF are what counts
    // Example: a page opened by the header and closed by EOF gives 1 even when the header counts
    // 20 records and 18 were seen, since that mismatch only warns.
    return enumerated && m_pageOpened && m_pageClosed ? 1 : 0;
}

int DravikImpl::ProcessRecord(gdi::HANDLETABLE *table, const gdi::ENHMETARECORD *record, int handleCount)
{
    TraceCall("DravikImpl::ProcessRecord");
    // Such calls are neither counted nor replayed, yet return 1 so the enumeration continues.
    if (!table || !record || handleCount < 1)
        return 1;
    ++m_recordsSeen;
    try {
        const RecordView view(record);
        dispatch(view, table, handleCount);
    } catch (const std::exception &) {
        // Out of memory while replaying one record: that record is lost, the page goes on.
        EmitError("Failed to allocate memory");
    }
    return 1;
}

void DravikImpl::header(const RecordView &record)
{
    const gdi::RECTL frame = record.read<gdi::RECTL>(24);
    const gdi::SIZEL device = record.read<gdi::SIZEL>(72);
    const gdi::SIZEL millimetres = record.read<gdi::SIZEL>(80);
    const std::uint32_t records = record.u32(52);
    // All four fields are read before ok() is consulted, so one check covers them all.
    if (!record.ok()) {
        EmitError("EMR_HEADER is too short");
        return;
    }
    // Only the first header opens a page; any later one is reported and skipped.
    if (m_pageOpened) {
        EmitError("A second EMR_HEADER is ignored");
        return;
    }
    m_recordsInHeader = records;
    m_pageOpened = m_dc.Create(&frame, &millimetres, &device, this, m_left, m_right, m_top, m_bottom) != 0;
}

void DravikImpl::endOfFile()
{
    if (!m_dc.hasPage())
        return; // no page was opened, or it was closed already
    // A failed close leaves m_pageClosed false, and the conversion then returns 0.
    m_pageClosed = m_dc.Delete() != 0;
}

} // namespace pdfconv
