#pragma once

// A device context: Win32 state, logical-to-device mapping, and for a recording context its
// metafile recorder.

#include "platform/gdi/Objects_p.h"

#include <memory>

namespace gdi::detail {

class MetafileRecorder;

enum class DcKind : std::uint8_t { Device, Memory, Recording };

struct DcState {
    int mapMode = MM_TEXT;
    SIZE windowExt{1, 1}; // meaningful under MM_ISOTROPIC / MM_ANISOTROPIC only
    SIZE viewportExt{1, 1};
    POINT position{0, 0};
    UINT textAlign = TA_LEFT | TA_TOP;
    int bkMode = OPAQUE;
    COLORREF bkColor = RGB(255, 255, 255);
    COLORREF textColor = RGB(0, 0, 0);
    HGDIOBJ pen = nullptr;
    HGDIOBJ brush = nullptr;
    HGDIOBJ font = nullptr;
    HGDIOBJ bitmap = nullptr; // memory contexts
    bool inPath = false;
};

class DeviceContext : public Object {
public:
    DeviceContext(DcKind kind, const DeviceGeometry &geometry);
    ~DeviceContext() override;

    DcKind kind() const { return m_kind; }
    const DeviceGeometry &geometry() const { return m_geometry; }
    DcState &state() { return m_state; }
    const DcState &state() const { return m_state; }
    MetafileRecorder *recorder() const { return m_recorder.get(); }
    void setRecorder(std::unique_ptr<MetafileRecorder> recorder);
    std::unique_ptr<MetafileRecorder> takeRecorder();

    // The extents in force: the stored ones under MM_ISOTROPIC/MM_ANISOTROPIC, else the fixed
    // mode's (metric and English modes on the device's logical inch, y upwards).
    SIZE windowExt() const;
    SIZE viewportExt() const;
    double deviceXPerLogical() const;
    double deviceYPerLogical() const;
    POINT toDevice(int x, int y) const;
    RECT toDevice(const RECT &r) const; // normalised: left <= right, top <= bottom

private:
    DcKind m_kind;
    DeviceGeometry m_geometry;
    DcState m_state;
    std::unique_ptr<MetafileRecorder> m_recorder;
};

// The device context behind a handle, or null when the handle names none.
inline DeviceContext *dcFor(HDC hdc) { return ObjectTable::instance().findDc(hdc); }

// Whether a mapping mode scales by the window and viewport extents.
inline bool isScalable(int mapMode) { return mapMode == MM_ISOTROPIC || mapMode == MM_ANISOTROPIC; }

// Selects the stock defaults (black pen, white brush, system font) into a new context.
void selectDefaults(DeviceContext &dc);
// Undoes the selection counts of everything selected into dc, before it goes.
void releaseSelections(DeviceContext &dc);

} // namespace gdi::detail
