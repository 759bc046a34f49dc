/*
 * flush writes the desired colour only when it differs from the last written value, with RG for a
 * stroke colour and rg for any other operator, None included.
 */
#include "pdf_converter/LazyColor.h"

#include "pdf_converter/SimplePDFWriter.h"

namespace pdfconv {

bool LazyColor::flush(SimplePDFWriter &writer)
{
    if (m_desired == m_written)
        return true;
    const auto r = static_cast<float>(m_desired.r);
    const auto g = static_cast<float>(m_desired.g);
    const auto b = static_cast<float>(m_desired.b);
    const bool ok = m_operator == Operator::Stroke ? writer.addRG(r, g, b) : writer.addrg(r, g, b);
    if (ok)
        m_written = m_desired;
    return ok;
}

} // namespace pdfconv
