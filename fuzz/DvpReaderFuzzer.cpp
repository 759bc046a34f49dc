// Feeds arbitrary bytes to the campaign product file (.dvp) reader, the way the import reads a
// chosen or downloaded file. What the reader accepts must give one product per line that is not
// blank; a refusal must name a line inside the file; and the ways of reading agree: the bytes and
// the same bytes from a file give the same answer, and the first product and first campaign that
// the import's checks read before the whole file are those of the whole read. A difference, a
// crash or undefined behaviour is a finding.

#include "app/products/ProductFile.h"
#include "app/products/ProductFileText.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>

using namespace products;

namespace {

// The import reads files of a few megabytes; longer inputs only repeat what short ones exercise.
constexpr std::size_t MaxInput = 64 * 1024;

void finding()
{
    std::abort();
}

void require(bool condition)
{
    if (!condition)
        finding();
}

struct LineCount {
    int all = 0;
    int filled = 0;  // not blank
};

LineCount countLines(const QByteArray &bytes)
{
    const QString text = decodeProductFileText(bytes);
    LineCount count;
    for (QStringView line : productFileLines(text)) {
        ++count.all;
        if (!line.trimmed().isEmpty())
            ++count.filled;
    }
    return count;
}

/// The file the path readers see, written once per input into a private folder.
const QString &scratchFile()
{
    static const std::unique_ptr<QTemporaryDir> folder = std::make_unique<QTemporaryDir>();
    static const QString path = folder->filePath(QStringLiteral("fuzzed.dvp"));
    return path;
}

bool writeScratch(const QByteArray &bytes)
{
    QFile file(scratchFile());
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

bool sameProduct(const ProductObject &a, const ProductObject &b)
{
    return a.CampaignNumber == b.CampaignNumber && a.Id == b.Id && a.Desc_E == b.Desc_E && a.Price == b.Price &&
           a.Page == b.Page && a.Units == b.Units;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size > MaxInput)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const LineCount lines = countLines(bytes);
    const ProductFileContent content = readProductFile(bytes);

    if (content.ok()) {
        require(static_cast<int>(content.products.size()) == lines.filled);
        require(lines.filled > 0);
        require(content.layout != ProductFileLayout::None);
    } else {
        require(content.error != ProductFileError::Unreadable);  // bytes in memory are always readable
        if (content.error == ProductFileError::Empty)
            require(lines.filled == 0);
        else
            require(content.line >= 1 && content.line <= lines.all);
        require(content.products.empty());  // nothing is half read
    }

    const std::optional<ProductObject> first = firstProductOf(bytes);
    if (content.ok())
        require(first.has_value() && sameProduct(*first, content.products.front()));
    if (content.error == ProductFileError::Empty)
        require(!first.has_value());

    if (!writeScratch(bytes))
        return 0;
    const ProductFileContent fromFile = readProductFile(scratchFile());
    require(fromFile.error == content.error && fromFile.line == content.line &&
            fromFile.products.size() == content.products.size() && fromFile.layout == content.layout);
    const std::optional<QString> campaign = firstCampaignOf(scratchFile());
    if (content.ok())
        require(campaign.has_value() && *campaign == content.products.front().CampaignNumber);
    if (content.error == ProductFileError::Empty)
        require(!campaign.has_value());
    return 0;
}
