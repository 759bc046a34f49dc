#include "pdf_converter/ReferenceContext.h"

namespace pdfconv {

ReferenceContext::~ReferenceContext()
{
    end();
}

bool ReferenceContext::begin()
{
    end();
    // A memory context of the screen, as a metafile context without a reference device would be:
    // the same state and metrics, without recording anything nobody reads.
    m_dc = gdi::CreateCompatibleDC(nullptr);
    if (!m_dc)
        return false;
    m_originalFont = gdi::GetCurrentObject(m_dc, gdi::OBJ_FONT);
    return true;
}

bool ReferenceContext::end()
{
    if (!m_dc)
        return false;
    // A font still selected here could not be deleted by the metafile's delete records.
    if (m_originalFont)
        gdi::SelectObject(m_dc, m_originalFont);
    gdi::DeleteDC(m_dc);
    m_dc = nullptr;
    m_originalFont = nullptr;
    return true;
}

bool ReferenceContext::selectFont(gdi::HGDIOBJ font)
{
    return m_dc && gdi::SelectObject(m_dc, font) != nullptr;
}

} // namespace pdfconv
