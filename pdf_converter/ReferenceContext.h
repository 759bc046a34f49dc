#pragma once

#include "platform/gdi/Gdi.h"

namespace pdfconv {

/// The page's reference context: a state-only device context of the GDI stand-in that keeps the
/// platform's own view of mapping mode, extents, current position, text alignment, colours and
/// the selected font, and measures text in the metafile's logical units. It draws nothing. A fresh
/// context is made for each page (begin) and discarded at the page's end (end), after the objects
/// it was given have been deselected so that the metafile's own delete records can free them.
/// Not thread-safe.
class ReferenceContext {
public:
    ReferenceContext() = default;
    ~ReferenceContext();
    ReferenceContext(const ReferenceContext &) = delete;
    ReferenceContext &operator=(const ReferenceContext &) = delete;

    /// False when the stand-in cannot make a context (a page already begun is ended first).
    bool begin();
    /// False when there was no context to end.
    bool end();
    bool isActive() const { return m_dc != nullptr; }
    gdi::HDC hdc() const { return m_dc; }

    /// Selects a font; false when the stand-in refuses it.
    bool selectFont(gdi::HGDIOBJ font);

private:
    gdi::HDC m_dc = nullptr;
    gdi::HGDIOBJ m_originalFont = nullptr;
};

} // namespace pdfconv
