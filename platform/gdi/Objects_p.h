#pragma once

// The process-wide object space: every GDI object behind a handle, and the lock all calls take.

#include "platform/gdi/Gdi.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace gdi::detail {

struct Object {
    explicit Object(DWORD t) : type(t) {}
    virtual ~Object() = default;
    DWORD type;
    bool stock = false;
    int selections = 0; // device contexts it is selected into; such an object cannot be deleted
};

struct PenObject : Object {
    PenObject() : Object(OBJ_PEN) {}
    LOGPEN pen{};
};

struct BrushObject : Object {
    BrushObject() : Object(OBJ_BRUSH) {}
    LOGBRUSH brush{};
};

struct FontObject : Object {
    FontObject() : Object(OBJ_FONT) {}
    LOGFONTA a{}; // as given, or narrowed from the wide form
    LOGFONTW w{}; // the face name in UTF-16, as metafiles carry it
};

struct PaletteObject : Object {
    PaletteObject() : Object(OBJ_PAL) {}
    std::vector<PALETTEENTRY> entries;
};

// A device-independent bitmap kept as Windows keeps a DIB section: header, colour table or masks,
// and rows padded to 4 bytes, bottom-up unless the height is negative.
struct Dib {
    BITMAPINFOHEADER header{};
    std::vector<RGBQUAD> colors;
    DWORD masks[3] = {0, 0, 0};
    std::vector<std::uint8_t> bits;

    int width() const { return header.biWidth; }
    int height() const { return header.biHeight < 0 ? -header.biHeight : header.biHeight; }
    std::size_t stride() const { return ((std::size_t(header.biWidth) * header.biBitCount + 31) / 32) * 4; }
};

struct BitmapObject : Object {
    BitmapObject() : Object(OBJ_BITMAP) {}
    Dib dib;
};

// Metafile bytes, kept in 32-bit words so that records handed to callbacks are aligned.
struct MetafileObject : Object {
    MetafileObject() : Object(OBJ_ENHMETAFILE) {}
    std::vector<std::uint32_t> words;
    std::size_t size = 0; // nBytes
    const std::uint8_t *bytes() const { return reinterpret_cast<const std::uint8_t *>(words.data()); }
};

class DeviceContext;

// Owns every object. Lookups check the handle and the type; a stale handle finds nothing.
class ObjectTable {
public:
    static ObjectTable &instance();

    HGDIOBJ add(std::unique_ptr<Object> object);
    Object *find(const void *handle) const;
    template <class T> T *findAs(const void *handle, DWORD type) const
    {
        Object *o = find(handle);
        return o && o->type == type ? static_cast<T *>(o) : nullptr;
    }
    DeviceContext *findDc(const void *handle) const;
    std::unique_ptr<Object> remove(const void *handle);
    HGDIOBJ stock(int index) const; // nullptr for a number that names no stock object
    HGDIOBJ defaultBitmap() const { return m_defaultBitmap; } // 1 x 1 monochrome, in new memory contexts

    // Recording contexts, told when an object they may have recorded is deleted.
    const std::vector<DeviceContext *> &recorders() const { return m_recorders; }
    void addRecorder(DeviceContext *dc) { m_recorders.push_back(dc); }
    void removeRecorder(DeviceContext *dc);

private:
    ObjectTable();
    // Looked up on every call that names a handle: hashed, never walked in order.
    std::unordered_map<std::uintptr_t, std::unique_ptr<Object>> m_objects;
    std::uintptr_t m_next = 0x1000;
    HGDIOBJ m_stock[18] = {};
    HGDIOBJ m_defaultBitmap = nullptr;
    std::vector<DeviceContext *> m_recorders;
};

std::recursive_mutex &gdiMutex();
using GdiLock = std::lock_guard<std::recursive_mutex>;

inline std::uintptr_t handleValue(const void *h) { return reinterpret_cast<std::uintptr_t>(h); }

} // namespace gdi::detail
