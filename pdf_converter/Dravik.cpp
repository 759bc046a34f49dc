/*
 * Forwards each method of the exported class to its implementation through guarded, which turns a
 * missing implementation or any exception into 0 and a true result into 1. The constructor
 * allocates without throwing, so a failed allocation leaves m_impl null and every later call
 * returns 0 instead of crashing.
 */
#include "pdf_converter/Dravik.h"

#include "pdf_converter/Diagnostics.h"
#include "pdf_converter/DravikImpl.h"

#include <new>

using pdfconv::EmitError;
using pdfconv::TraceCall;

namespace {

/// Runs a method of the implementation; 0 without one, and 0 for anything thrown below.
template <typename Call> int guarded(pdfconv::DravikImpl *impl, Call call) noexcept
{
    if (!impl)
        return 0;
    try {
        // Catching everything here keeps the noexcept promise, so no exception leaves a method of
        // the class.
        return call(*impl) ? 1 : 0;
    } catch (...) {
        return 0; // out of memory deep in the writer: the call failed, the object stays usable
    }
}

} // namespace

Dravik::Dravik()
    : m_impl(new (std::nothrow) pdfconv::DravikImpl)
{
    TraceCall("Dravik::Dravik");
    // The object is still made; from now on each of its methods reports failure.
    if (!m_impl)
        EmitError("Failed to create DravikImpl instance");
}

Dravik::~Dravik()
{
    TraceCall("Dravik::~Dravik");
    // m_impl may be null here, which delete accepts.
    delete m_impl;
}

int Dravik::Open(const char *path)
{
    TraceCall("Dravik::Open");
    return guarded(m_impl, [&](pdfconv::DravikImpl &impl) { return impl.Open(path); });
}

int Dravik::Close()
{
    TraceCall("Dravik::Close");
    return guarded(m_impl, [](pdfconv::DravikImpl &impl) { return impl.Close(); });
}

int Dravik::ConvertToPDF(gdi::HENHMETAFILE metafile, int)
{
    TraceCall("Dravik::ConvertToPDF");
    // The int argument stops here; only the metafile reaches the implementation.
    return guarded(m_impl, [&](pdfconv::DravikImpl &impl) { return impl.ConvertToPDF(metafile); });
}

int Dravik::GetSizeInches(gdi::HENHMETAFILE metafile, float *width, float *height)
{
    TraceCall("Dravik::GetSizeInches");
    return guarded(m_impl, [&](pdfconv::DravikImpl &impl) { return impl.GetSizeInches(metafile, width, height); });
}

int Dravik::SetMarginsInches(float left, float right, float top, float bottom)
{
    TraceCall("Dravik::SetMarginsInches");
    return guarded(m_impl, [&](pdfconv::DravikImpl &impl) { return impl.SetMarginsInches(left, right, top, bottom); });
}
