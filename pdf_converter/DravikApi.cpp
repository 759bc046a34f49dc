#include "pdf_converter/DravikApi.h"

#include "pdf_converter/Diagnostics.h"
#include "pdf_converter/Dravik.h"

#include <limits>
#include <map>
#include <new>

using pdfconv::EmitError;
using pdfconv::TraceCall;

namespace {

// An entry of the handle table. A type of this file, so the table's code stays inside the library.
struct Registered {
    Dravik *converter;
};

// The process-wide handle table. Released at unload; converters still registered then are not
// destroyed (their callers never deleted them). No lock: callers use the library from one thread.
std::map<std::int32_t, Registered> &handleTable()
{
    static std::map<std::int32_t, Registered> s_table;
    return s_table;
}

DravikFaultCallback s_faultCallback = nullptr;

/// The next handle: 0 for an empty table, else the largest plus 1 (negative once it overflows).
std::int64_t AllocateHandle()
{
    const auto &table = handleTable();
    return table.empty() ? 0 : static_cast<std::int64_t>(table.rbegin()->first) + 1;
}

Dravik *LookupHandle(std::int32_t handle)
{
    if (handle < 0)
        return nullptr;
    const auto it = handleTable().find(handle);
    return it == handleTable().end() ? nullptr : it->second.converter;
}

DravikFaultCallback SetFaultCallbackPointer(DravikFaultCallback callback)
{
    const DravikFaultCallback previous = s_faultCallback;
    if (callback)
        s_faultCallback = callback;
    return previous;
}

std::int32_t methodResult(int ok)
{
    return ok ? DRAVIK_OK : DRAVIK_FAILED;
}

} // namespace

extern "C" {

std::int32_t DravikCreate(std::int32_t *handle)
{
    TraceCall("::DravikCreate");
    if (!handle)
        return DRAVIK_NULL_OUTPUT; // nowhere to put the handle: nothing is made
    try {
        const std::int64_t next = AllocateHandle();
        if (next > std::numeric_limits<std::int32_t>::max())
            return DRAVIK_NO_HANDLE_LEFT;
        Dravik *converter = new (std::nothrow) Dravik;
        if (!converter) {
            EmitError("Failed to create Dravik instance");
            return DRAVIK_CANNOT_ALLOCATE;
        }
        // A converter without its implementation is registered too; every call on it gives 6.
        handleTable().emplace(static_cast<std::int32_t>(next), Registered{converter});
        *handle = static_cast<std::int32_t>(next);
        return DRAVIK_OK;
    } catch (...) {
        return DRAVIK_CANNOT_ALLOCATE; // the table could not grow
    }
}

std::int32_t DravikDelete(std::int32_t handle)
{
    TraceCall("::DravikDelete");
    Dravik *converter = LookupHandle(handle);
    if (!converter)
        return DRAVIK_UNKNOWN_HANDLE;
    if (handleTable().erase(handle) == 0)
        return DRAVIK_NOT_REMOVED;
    delete converter;
    return DRAVIK_OK;
}

std::int32_t DravikOpen(std::int32_t handle, const char *path)
{
    TraceCall("::DravikOpen");
    if (!path || !*path)
        return DRAVIK_NO_PATH;
    Dravik *converter = LookupHandle(handle);
    if (!converter)
        return DRAVIK_UNKNOWN_HANDLE;
    return methodResult(converter->Open(path));
}

std::int32_t DravikConvertToPDF(std::int32_t handle, gdi::HENHMETAFILE metafile, std::int32_t value)
{
    TraceCall("::DravikConvertToPDF");
    Dravik *converter = LookupHandle(handle);
    if (!converter)
        return DRAVIK_UNKNOWN_HANDLE;
    return methodResult(converter->ConvertToPDF(metafile, value));
}

std::int32_t DravikClose(std::int32_t handle)
{
    TraceCall("::DravikClose");
    Dravik *converter = LookupHandle(handle);
    if (!converter)
        return DRAVIK_UNKNOWN_HANDLE;
    return methodResult(converter->Close());
}

std::int32_t DravikGetSizeInches(std::int32_t handle, gdi::HENHMETAFILE metafile, double *width, double *height)
{
    TraceCall("::DravikGetSizeInches");
    if (!width || !height)
        return DRAVIK_NULL_OUTPUT;
    Dravik *converter = LookupHandle(handle);
    if (!converter)
        return DRAVIK_UNKNOWN_HANDLE;
    float w = 0;
    float h = 0;
    if (!converter->GetSizeInches(metafile, &w, &h))
        return DRAVIK_FAILED;
    *width = w;
    *height = h;
    return DRAVIK_OK;
}

std::int32_t DravikSetMarginsInches(std::int32_t handle, double left, double right, double top, double bottom)
{
    TraceCall("::DravikSetMarginsInches");
    Dravik *converter = LookupHandle(handle);
    if (!converter)
        return DRAVIK_UNKNOWN_HANDLE;
    return methodResult(converter->SetMarginsInches(static_cast<float>(left), static_cast<float>(right),
        static_cast<float>(top), static_cast<float>(bottom)));
}

std::int32_t DravikSetFaultCallback(DravikFaultCallback callback)
{
    TraceCall("::DravikSetFaultCallback");
    SetFaultCallbackPointer(callback);
    return DRAVIK_OK;
}

// The capitalised export names: aliases of the same entry points (ELF symbol aliases).
std::int32_t DRAVIKCREATE(std::int32_t *handle) __attribute__((alias("DravikCreate")));
std::int32_t DRAVIKDELETE(std::int32_t handle) __attribute__((alias("DravikDelete")));
std::int32_t DRAVIKOPEN(std::int32_t handle, const char *path) __attribute__((alias("DravikOpen")));
std::int32_t DRAVIKCONVERTTOPDF(std::int32_t handle, gdi::HENHMETAFILE metafile, std::int32_t value)
    __attribute__((alias("DravikConvertToPDF")));
std::int32_t DRAVIKCLOSE(std::int32_t handle) __attribute__((alias("DravikClose")));
std::int32_t DRAVIKGETSIZEINCHES(std::int32_t handle, gdi::HENHMETAFILE metafile, double *width, double *height)
    __attribute__((alias("DravikGetSizeInches")));
std::int32_t DRAVIKSETMARGINSINCHES(std::int32_t handle, double left, double right, double top, double bottom)
    __attribute__((alias("DravikSetMarginsInches")));
std::int32_t DRAVIKSETFAULTCALLBACK(DravikFaultCallback callback) __attribute__((alias("DravikSetFaultCallback")));

} // extern "C"
