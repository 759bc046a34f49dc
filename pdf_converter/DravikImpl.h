#pragma once

#include "pdf_converter/PDFDC.h"
#include "pdf_converter/SimplePDFWriter.h"

#include "platform/gdi/Gdi.h"

#include <vector>

namespace pdfconv {

class RecordView;

/// The converter behind the exported class Dravik: a PDF file writer that turns one enhanced
/// metafile into one page. The GDI stand-in enumerates the metafile's records in file order (its
/// reader has checked every size, offset and count before the metafile got a handle) and each
/// record is replayed on the drawing context; the header record opens the page, the end-of-file
/// record closes it. A record that cannot be replayed loses only its own output.
///
/// Methods return 1 for success and 0 for failure, reported through EmitError. Owns its drawing
/// context and the four page margins (inches). Not thread-safe.
class DravikImpl : public SimplePDFWriter {
public:
    DravikImpl();
    ~DravikImpl();

    /// Opens the output file; then the margins are 0.
    int Open(const char *path);
    /// Finishes the document. A document without pages is refused (0) and its file left open.
    int Close();
    /// Appends one page. 0 when the handle is not a metafile, the writer is not open, or the
    /// metafile made no complete page (no header, or no end-of-file record: the page is then closed
    /// as far as it was drawn, so the document stays consistent).
    int ConvertToPDF(gdi::HENHMETAFILE metafile);
    /// The reference device's size (szlMillimeters) in inches; null outputs are skipped.
    int GetSizeInches(gdi::HENHMETAFILE metafile, float *width, float *height);
    int SetMarginsInches(float left, float right, float top, float bottom);

    /// Replays one record; always 1, so the enumeration goes on with the next.
    int ProcessRecord(gdi::HANDLETABLE *table, const gdi::ENHMETARECORD *record, int handleCount);
    /// The two ends of one conversion around the records (ConvertToPDF calls them; tests feed
    /// records of their own in between). endConversion closes a page left open, frees the objects
    /// made for it and gives ConvertToPDF's result.
    void beginConversion();
    int endConversion(bool enumerated);

    PDFDC &dc() { return m_dc; }

private:
    void dispatch(const RecordView &record, gdi::HANDLETABLE *table, int handleCount);
    void header(const RecordView &record);
    void endOfFile();
    void selectObject(const RecordView &record, gdi::HANDLETABLE *table, int handleCount);
    void createObject(const RecordView &record, gdi::HANDLETABLE *table, int handleCount);
    gdi::HGDIOBJ extendedPen(const RecordView &record);
    void deleteObject(const RecordView &record, gdi::HANDLETABLE *table, int handleCount);
    void blit(const RecordView &record, bool stretch);
    void text(const RecordView &record, bool wide);
    void simpleRecord(const RecordView &record);
    /// Stores an object this conversion made at a table index; false for an index outside it.
    bool store(gdi::HANDLETABLE *table, int handleCount, std::uint32_t index, gdi::HGDIOBJ object);

    PDFDC m_dc;
    float m_left = 0;
    float m_right = 0;
    float m_top = 0;
    float m_bottom = 0;
    // One conversion: whether the page was opened and closed, and the objects made for it.
    bool m_pageOpened = false;
    bool m_pageClosed = false;
    std::uint32_t m_recordsSeen = 0;
    std::uint32_t m_recordsInHeader = 0;
    std::vector<gdi::HGDIOBJ> m_created;
};

} // namespace pdfconv
