/*
 * Tests here share these helpers. TempDir gives each test its own folder and removes it when the
 * object goes out of scope. readFile and metafileBytes turn a file or a metafile handle into a
 * byte vector. u32At, putU32, walkRecords and offsetOf then find a record by its type and read or
 * overwrite its little-endian fields directly, without going through the library's reader.
 * twipsContext and logFont set up a device context and a font measured in twips, as the report
 * pages are.
 */
#include "GdiTestSupport.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <random>

namespace gdi::test {

TempDir::TempDir()
{
    std::random_device rd;
    // Two random numbers in the folder name make it unlikely that tests running at the same time
    // share a folder.
    m_path = std::filesystem::temp_directory_path() / ("gdi-test-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(m_path);
}

TempDir::~TempDir()
{
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec); // a leftover temp folder is harmless
}

std::vector<std::uint8_t> readFile(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::uint8_t> metafileBytes(HENHMETAFILE metafile)
{
    // Called first with a null buffer to get the size and then again to fill the vector. An empty
    // metafile gives an empty vector.
    std::vector<std::uint8_t> bytes(GetEnhMetaFileBits(metafile, 0, nullptr));
    GetEnhMetaFileBits(metafile, UINT(bytes.size()), bytes.data());
    return bytes;
}

std::uint32_t u32At(const std::vector<std::uint8_t> &b, std::size_t at)
{
    // The byte at `at` is the lowest. at() throws std::out_of_range if any of the four bytes lies
    // past the end, for example when at is size - 2.
    return std::uint32_t(b.at(at)) | std::uint32_t(b.at(at + 1)) << 8 | std::uint32_t(b.at(at + 2)) << 16
        | std::uint32_t(b.at(at + 3)) << 24;
}

void putU32(std::vector<std::uint8_t> &b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.at(at + i) = std::uint8_t(v >> (8 * i));
}

std::vector<RecordAt> walkRecords(const std::vector<std::uint8_t> &b)
{
    std::vector<RecordAt> out;
    std::size_t at = 0;
    // The walk stops once fewer than 8 bytes remain, since each record starts with a type and a
    // size of 4 bytes each.
    while (at + 8 <= b.size()) {
        const std::uint32_t size = u32At(b, at + 4);
        out.push_back({u32At(b, at), size, at});
        // A record whose size is below 8 is still listed, so tests can see it, and then the walk
        // ends. A size of 0 would otherwise leave `at` unchanged and loop forever.
        if (size < 8)
            break;
        at += size;
    }
    return out;
}

std::size_t offsetOf(const std::vector<std::uint8_t> &b, std::uint32_t type, int occurrence)
{
    for (const RecordAt &r : walkRecords(b)) {
        // `occurrence` counts down only on matching types, so with occurrence 2 the third record
        // of that type is returned.
        if (r.type == type && occurrence-- == 0)
            return r.offset;
    }
    // When nothing matches, the result is larger than any real offset, which is why callers check
    // it with ASSERT_LT against the size.
    return std::size_t(-1);
}

HDC twipsContext(const DeviceGeometry &geometry)
{
    HDC dc = CreateDeviceDC(geometry);
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, 1440, 1440, nullptr);
    // Maps 1440 window units onto the device's pixels per inch, so one logical unit is one twip.
    // At 600 pixels per inch, 1440 twips become 600 pixels.
    SetViewportExtEx(dc, geometry.logPixelsX, geometry.logPixelsY, nullptr);
    return dc;
}

LOGFONTA logFont(const char *face, int heightTwips, bool bold, bool italic)
{
    LOGFONTA f{};
    // A negative height asks for the character height rather than the cell height, in logical
    // units, which here are twips.
    f.lfHeight = -heightTwips;
    f.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    f.lfItalic = italic ? 1 : 0;
    f.lfOutPrecision = OUT_TT_ONLY_PRECIS;
    // Because f was zero-initialised and at most LF_FACESIZE - 1 characters are copied, a longer
    // face name is cut short but still ends in a zero.
    std::strncpy(f.lfFaceName, face, LF_FACESIZE - 1);
    return f;
}

} // namespace gdi::test
