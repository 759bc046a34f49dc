/*
 * Reads campaign product files through ProductFileReader, from bytes wrapped in a read-only
 * QBuffer or from a file at a path. readProducts takes products until the end or a count limit,
 * copies the reader's status onto the result and empties the list when a problem was found.
 * firstProductOf sets that limit to 1. firstLinesOf and firstCampaignOf look only at the first
 * line that is not blank.
 */
#include "app/products/ProductFile.h"

#include <QBuffer>
#include <QFile>

#include <limits>

#include "app/data/CampaignId.h"
#include "app/products/ProductFileLineReader.h"
#include "app/products/ProductFileReader.h"
#include "app/products/ProductFileText.h"

namespace products {

namespace {

// A first line with exactly 13 TABs selects the 14-field new layout; any other count selects the
// old one.
constexpr int NewLayoutTabs = 13;
constexpr qint64 FirstLineLimit = 64 * 1024;  // far longer than any product line

/// Reads products from `device` until the end, or until `limit` products were read.
ProductFileContent readProducts(QIODevice &device, std::size_t limit)
{
    ProductFileReader reader(device);
    ProductFileContent content;
    ProductObject product;
    while (content.products.size() < limit && reader.next(product))
        content.products.push_back(product);
    // Overwrites only the ProductFileStatus base (error, line, fields, value, layout); the
    // products already read stay.
    static_cast<ProductFileStatus &>(content) = reader.status();
    if (!content.ok())
        content.products.clear();  // nothing is half read
    return content;
}

ProductFileContent readBytes(const QByteArray &bytes, std::size_t limit)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return readProducts(buffer, limit);
}

} // namespace

ProductFileLayout productFileLayout(QStringView firstLine)
{
    return firstLine.count(FieldTab) == NewLayoutTabs ? ProductFileLayout::New : ProductFileLayout::Old;
}

ProductFileContent readProductFile(const QByteArray &bytes)
{
    return readBytes(bytes, std::numeric_limits<std::size_t>::max());
}

ProductFileContent readProductFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ProductFileContent content;
        content.error = ProductFileError::Unreadable;
        return content;
    }
    // The file is read piece by piece by the reader; a failure there comes back as Unreadable in
    // the status.
    return readProducts(file, std::numeric_limits<std::size_t>::max());
}

std::optional<ProductObject> firstProductOf(const QByteArray &bytes)
{
    // With a limit of 1, lines after the first product are never checked, so a bad later line does
    // not stop it.
    ProductFileContent content = readBytes(bytes, 1);
    if (!content.ok() || content.products.empty())
        return std::nullopt;
    return std::move(content.products.front());
}

QByteArray firstLinesOf(QIODevice &file)
{
    QByteArray head;
    while (head.size() < FirstLineLimit && !file.atEnd()) {
        // Each request shrinks with the room left in head, keeping the result within about
        // FirstLineLimit.
        const QByteArray line = file.readLine(FirstLineLimit - head.size() + 1);
        if (line.isEmpty())
            break;
        head += line;
        // Blank as the reader reads it: a byte-order mark or a no-break space is no character
        // of a product line.
        if (!isBlankProductLine(decodeProductFileText(line)))
            break;
    }
    return head;
}

std::optional<QString> firstCampaignOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    ProductFileLineReader lines(file);
    QString line;
    while (lines.next(line)) {
        if (isBlankProductLine(line))
            continue;
        const qsizetype tab = line.indexOf(FieldTab);
        if (tab < 0)
            return std::nullopt;
        const QStringView campaign = QStringView(line).first(tab);
        // The campaign's standard form when CampaignId gives one, else the field as written.
        return CampaignId::standardForm(campaign).value_or(campaign.toString());
    }
    return std::nullopt;
}

} // namespace products
