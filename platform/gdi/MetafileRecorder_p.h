#pragma once

// Appends EMF records for a recording device context and assembles the file at the end.
// Only the record types that our PDF converter replays are ever written (see README.md).

#include "platform/gdi/ByteWriter_p.h"
#include "platform/gdi/Objects_p.h"

#include <map>
#include <string>
#include <vector>

namespace gdi::detail {

struct BlitRecord {
    RECT bounds{};     // device units
    RECT dest{};       // x, y, cx, cy in logical units (left, top, right = cx, bottom = cy)
    DWORD rop = 0;
    POINT src{};       // source origin in the recorded bitmap
    SIZE srcSize{};    // EMR_STRETCHBLT / EMR_STRETCHDIBITS only
    COLORREF bkColorSrc = 0;
    const Dib *bitmap = nullptr; // 24-bit bottom-up, or none for raster operations without a source
};

struct TextRecord {
    RECT bounds{};
    float exScale = 0;
    float eyScale = 0;
    POINT reference{};
    UINT options = 0;
    RECT rect{};
    std::u16string text;
    std::vector<int> dx;
};

class MetafileRecorder {
public:
    MetafileRecorder(const DeviceGeometry &reference, std::string fileName, const RECT *frame,
                     std::u16string description);

    const DeviceGeometry &reference() const { return m_reference; }
    const std::string &fileName() const { return m_fileName; }

    void recordValue(DWORD type, DWORD value); // EMR_SETMAPMODE, SETBKMODE, SETTEXTALIGN, SET*COLOR
    void recordSize(DWORD type, SIZE size);    // EMR_SETWINDOWEXTEX, EMR_SETVIEWPORTEXTEX
    void recordPoint(DWORD type, POINT point); // EMR_MOVETOEX, EMR_LINETO
    void recordRectangle(const RECT &box);
    void recordBare(DWORD type);                          // EMR_BEGINPATH, EMR_ENDPATH
    void recordWithBounds(DWORD type, const RECT &bounds); // EMR_FILLPATH and the other path fills

    // The object's index in this metafile's handle table, recording its creation when it has none.
    DWORD indexFor(HGDIOBJ handle, const Object &object);
    void recordSelect(DWORD index);
    void forget(HGDIOBJ handle); // records EMR_DELETEOBJECT when the object has an index here

    void recordBitBlt(const BlitRecord &r);
    void recordStretchBlt(const BlitRecord &r);
    void recordStretchDIBits(const BlitRecord &r);
    void recordText(const TextRecord &r);

    void addBounds(const RECT &deviceRect);
    // EMR_EOF, then the header in front: the complete metafile.
    std::vector<std::uint8_t> finish();

private:
    std::size_t begin(DWORD type);
    void end(std::size_t start);
    void writeBlitHead(const BlitRecord &r);
    void writeBitmap(std::size_t start, std::size_t bmiFieldOffset, const Dib *bitmap);
    void writeCreateRecord(DWORD index, const Object &object);

    DeviceGeometry m_reference;
    std::string m_fileName;
    bool m_hasFrame = false;
    RECT m_frame{};
    std::u16string m_description;
    ByteWriter m_body;
    DWORD m_records = 0;
    std::map<std::uintptr_t, DWORD> m_indexOf;
    std::vector<bool> m_used{true}; // entry 0 is the metafile itself
    bool m_hasBounds = false;
    RECT m_bounds{0, 0, -1, -1};
};

} // namespace gdi::detail
