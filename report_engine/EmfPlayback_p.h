#pragma once

#include "platform/gdi/Gdi.h"

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QTransform>

#include <map>
#include <vector>

class QPainter;

namespace pelrep {

/// One replay of a metafile onto a painter: the device-context state of [MS-EMF] 3.1 (mapping,
/// colours, modes, position, selected objects) and one handler per record type. The objects are
/// kept as their logical descriptions, copied from the create records, so a selection survives
/// the deletion of its object exactly as in GDI.
class EmfPlayback {
public:
    EmfPlayback(QPainter &painter, const gdi::ENHMETAHEADER &header, const QRectF &target);
    /// Enumerates the metafile; false when the enumeration stopped early.
    bool run(gdi::HENHMETAFILE metafile);

private:
    struct Pen {
        gdi::UINT style = gdi::PS_SOLID;
        int width = 0;
        gdi::COLORREF colour = 0;
    };
    struct Brush {
        gdi::UINT style = gdi::BS_SOLID;
        gdi::COLORREF colour = 0xFFFFFF;
        gdi::ULONG hatch = 0;
    };
    struct Object {
        enum class Kind : std::uint8_t { None = 0, Pen, Brush, Font } kind = Kind::None;
        Pen pen;
        Brush brush;
        gdi::LOGFONTW font{};
    };
    struct State {
        int mapMode = gdi::MM_TEXT;
        QSizeF windowExt{1, 1};
        QSizeF viewportExt{1, 1};
        QPointF windowOrg;
        QPointF viewportOrg;
        gdi::UINT textAlign = 0;
        int bkMode = gdi::OPAQUE;
        gdi::COLORREF bkColour = 0xFFFFFF;
        gdi::COLORREF textColour = 0;
        QPointF position;
        Pen pen{gdi::PS_SOLID, 0, 0};
        Brush brush;
        gdi::LOGFONTW font{};
    };

    static int callback(gdi::HDC, gdi::HANDLETABLE *, const gdi::ENHMETARECORD *record, int, gdi::LPARAM data);
    void dispatch(const gdi::ENHMETARECORD &record);

    void setMapMode(const gdi::ENHMETARECORD &record);
    void setExtentOrOrigin(const gdi::ENHMETARECORD &record);
    void setMode(const gdi::ENHMETARECORD &record);
    void setColour(const gdi::ENHMETARECORD &record);
    void moveTo(const gdi::ENHMETARECORD &record);
    void lineTo(const gdi::ENHMETARECORD &record);
    void rectangle(const gdi::ENHMETARECORD &record);
    void createObject(const gdi::ENHMETARECORD &record);
    void selectObject(const gdi::ENHMETARECORD &record);
    void deleteObject(const gdi::ENHMETARECORD &record);
    void bitBlt(const gdi::ENHMETARECORD &record);
    void stretchDiBits(const gdi::ENHMETARECORD &record);
    void extTextOut(const gdi::ENHMETARECORD &record);

    void selectStock(gdi::DWORD stock);
    void blit(const QRectF &dest, gdi::DWORD rop, const gdi::ENHMETARECORD &record, gdi::DWORD offBmi,
              gdi::DWORD cbBmi, gdi::DWORD offBits, gdi::DWORD cbBits, const QRect &source, bool bottomUpSource);
    /// Logical units of the current state to the painter's coordinates.
    QTransform logicalToTarget() const;
    QPen qPen() const;
    QBrush qBrush() const;

    QPainter &m_painter;
    QTransform m_base;             // the painter's own transform when the replay began
    QTransform m_deviceToTarget;   // reference-device pixels to the target rectangle
    State m_state;
    std::vector<State> m_saved;    // SaveDC stack
    std::map<gdi::DWORD, Object> m_objects;
};

} // namespace pelrep
