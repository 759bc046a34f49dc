// emfdump FILE: prints one line per record of an enhanced metafile and, for a malformed one, why it
// is refused. Exit code 0 for a well-formed file, 1 for a malformed one, 2 for a usage or read error.

#include "platform/gdi/MetafileCheck.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: emfdump FILE\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "emfdump: cannot read %s\n", argv[1]);
        return 2;
    }
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::fputs(gdi::dumpEnhMetaFile(bytes.data(), bytes.size()).c_str(), stdout);
    return gdi::checkEnhMetaFile(bytes.data(), bytes.size()).ok() ? 0 : 1;
}
