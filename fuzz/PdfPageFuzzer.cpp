// Feeds arbitrary bytes as one page through the converter's flat functions, as the report engine
// hands its pages over: the bytes become a metafile of the GDI stand-in (or, when its reader
// refuses them, no metafile at all), then create, open, convert, close and delete a converter.
// The output goes to /dev/null; only crashes, leaks and undefined behaviour count.

#include "pdf_converter/DravikApi.h"

#include "platform/gdi/Gdi.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    gdi::HENHMETAFILE metafile = gdi::SetEnhMetaFileBits(static_cast<gdi::UINT>(size), data);
    std::int32_t handle = -1;
    if (DRAVIKCREATE(&handle) != 0)
        std::abort();
    DRAVIKOPEN(handle, "/dev/null");
    double width = 0;
    double height = 0;
    DRAVIKGETSIZEINCHES(handle, metafile, &width, &height);
    DRAVIKSETMARGINSINCHES(handle, 0.5, 0.25, 0.5, 0.25);
    DRAVIKCONVERTTOPDF(handle, metafile, 0);
    // A second page from the same metafile: state carried over from the first page.
    DRAVIKCONVERTTOPDF(handle, metafile, 0);
    DRAVIKCLOSE(handle);
    if (DRAVIKDELETE(handle) != 0)
        std::abort();
    if (metafile)
        gdi::DeleteEnhMetaFile(metafile);
    return 0;
}
