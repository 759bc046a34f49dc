#pragma once

#include "platform/gdi/Gdi.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace gdi::test {

// A fresh directory under the system temporary folder, removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;
    std::filesystem::path file(const std::string &name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};

std::vector<std::uint8_t> readFile(const std::filesystem::path &path);
std::vector<std::uint8_t> metafileBytes(HENHMETAFILE metafile);

std::uint32_t u32At(const std::vector<std::uint8_t> &b, std::size_t at);
void putU32(std::vector<std::uint8_t> &b, std::size_t at, std::uint32_t v);

struct RecordAt {
    std::uint32_t type;
    std::uint32_t size;
    std::size_t offset;
};
// Walks the records by their sizes, independently of the library's reader.
std::vector<RecordAt> walkRecords(const std::vector<std::uint8_t> &b);
std::size_t offsetOf(const std::vector<std::uint8_t> &b, std::uint32_t type, int occurrence = 0);

// A device context mapped as the report pages are: 1440 logical units per inch.
HDC twipsContext(const DeviceGeometry &geometry);
LOGFONTA logFont(const char *face, int heightTwips, bool bold = false, bool italic = false);

} // namespace gdi::test
