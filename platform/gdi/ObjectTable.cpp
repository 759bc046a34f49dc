/*
 * Holds the process-wide map from handle values to owned GDI objects, and the lock every GDI call
 * takes. Construction creates the stock brushes, pens, fonts and palette at 0x100 plus four per
 * index, and the default bitmap at 0x200. Objects added later get values from 0x1000 up, so the
 * three ranges never meet. remove hands ownership back to the caller and refuses stock objects,
 * which therefore live as long as the table.
 */
#include "platform/gdi/Objects_p.h"

#include "platform/gdi/DeviceContext_p.h"
#include "platform/gdi/Text_p.h"

#include <algorithm>
#include <cstring>

namespace gdi::detail {

namespace {

std::unique_ptr<Object> makeStockBrush(COLORREF color, UINT style)
{
    auto b = std::make_unique<BrushObject>();
    b->brush = {style, color, 0};
    return b;
}

std::unique_ptr<Object> makeStockPen(COLORREF color, UINT style)
{
    auto p = std::make_unique<PenObject>();
    p->pen = {style, {1, 0}, color};
    return p;
}

// A negative height is a character height. The object is zero-initialised, so copying at most
// LF_FACESIZE - 1 characters leaves the name NUL-terminated. The wide form is derived from the
// narrow one.
std::unique_ptr<Object> makeStockFont(const char *face, LONG height)
{
    auto f = std::make_unique<FontObject>();
    f->a.lfHeight = height;
    f->a.lfWeight = FW_NORMAL;
    std::strncpy(f->a.lfFaceName, face, LF_FACESIZE - 1);
    f->w = wideLogFont(f->a);
    return f;
}

// Indexes with no case here give no object, and their stock slot stays null.
std::unique_ptr<Object> makeStockObject(int index)
{
    switch (index) {
    case WHITE_BRUSH: return makeStockBrush(RGB(255, 255, 255), BS_SOLID);
    case LTGRAY_BRUSH: return makeStockBrush(RGB(192, 192, 192), BS_SOLID);
    case GRAY_BRUSH: return makeStockBrush(RGB(128, 128, 128), BS_SOLID);
    case DKGRAY_BRUSH: return makeStockBrush(RGB(64, 64, 64), BS_SOLID);
    case BLACK_BRUSH: return makeStockBrush(RGB(0, 0, 0), BS_SOLID);
    case NULL_BRUSH: return makeStockBrush(0, BS_NULL);
    case WHITE_PEN: return makeStockPen(RGB(255, 255, 255), PS_SOLID);
    case BLACK_PEN: return makeStockPen(RGB(0, 0, 0), PS_SOLID);
    case NULL_PEN: return makeStockPen(0, PS_NULL);
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case SYSTEM_FIXED_FONT: return makeStockFont("Courier New", -13);
    case ANSI_VAR_FONT:
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT:
    case DEFAULT_GUI_FONT: return makeStockFont("Arial", -13);
    case DEFAULT_PALETTE: {
        auto p = std::make_unique<PaletteObject>();
        p->entries = {{0, 0, 0, 0}, {255, 255, 255, 0}};
        return p;
    }
    default: return nullptr;
    }
}

} // namespace

// The lock and the object space live until the process ends, never destroyed: a static object of
// another library may still release its GDI objects while static destructors run.
std::recursive_mutex &gdiMutex()
{
    static auto *mutex = new std::recursive_mutex;
    return *mutex;
}

ObjectTable &ObjectTable::instance()
{
    static auto *table = new ObjectTable;
    return *table;
}

ObjectTable::ObjectTable()
{
    // Stock objects get the small handle values below the first created object.
    for (int i = 0; i < int(std::size(m_stock)); ++i) {
        std::unique_ptr<Object> o = makeStockObject(i);
        if (!o)
            continue;
        o->stock = true;
        // With 18 slots, the highest stock value is 0x144, below the default bitmap at 0x200.
        const std::uintptr_t value = 0x100 + std::uintptr_t(i) * 4;
        m_stock[i] = reinterpret_cast<HGDIOBJ>(value);
        m_objects.emplace(value, std::move(o));
    }
    auto bitmap = std::make_unique<BitmapObject>();
    bitmap->stock = true;
    // A 1 x 1, one-bit bitmap with a two-entry black and white table. Its single row pads to a
    // 4-byte stride, hence 4 bytes of bits.
    bitmap->dib.header = {40, 1, 1, 1, 1, BI_RGB, 4, 0, 0, 2, 0};
    bitmap->dib.colors = {{0, 0, 0, 0}, {255, 255, 255, 0}};
    bitmap->dib.bits.assign(4, 0xFF);
    m_defaultBitmap = reinterpret_cast<HGDIOBJ>(std::uintptr_t(0x200));
    m_objects.emplace(0x200, std::move(bitmap));
}

// Values only grow, by 4 each time, so a deleted object's handle is not handed out again while
// they grow, and a lookup with it finds nothing.
HGDIOBJ ObjectTable::add(std::unique_ptr<Object> object)
{
    const std::uintptr_t value = m_next;
    m_next += 4;
    m_objects.emplace(value, std::move(object));
    return reinterpret_cast<HGDIOBJ>(value);
}

Object *ObjectTable::find(const void *handle) const
{
    const auto it = m_objects.find(handleValue(handle));
    return it == m_objects.end() ? nullptr : it->second.get();
}

DeviceContext *ObjectTable::findDc(const void *handle) const
{
    Object *o = find(handle);
    if (!o || (o->type != OBJ_DC && o->type != OBJ_MEMDC && o->type != OBJ_ENHMETADC))
        return nullptr;
    return static_cast<DeviceContext *>(o);
}

// Unknown and stock handles give nullptr and stay in the table. Any other object is unlinked and
// returned, and is destroyed when the caller drops it.
std::unique_ptr<Object> ObjectTable::remove(const void *handle)
{
    const auto it = m_objects.find(handleValue(handle));
    if (it == m_objects.end() || it->second->stock)
        return nullptr;
    std::unique_ptr<Object> o = std::move(it->second);
    m_objects.erase(it);
    return o;
}

HGDIOBJ ObjectTable::stock(int index) const
{
    return index >= 0 && index < int(std::size(m_stock)) ? m_stock[index] : nullptr;
}

void ObjectTable::removeRecorder(DeviceContext *dc)
{
    // Drops every entry for dc, so a context registered twice is removed fully.
    m_recorders.erase(std::remove(m_recorders.begin(), m_recorders.end(), dc), m_recorders.end());
}

} // namespace gdi::detail
