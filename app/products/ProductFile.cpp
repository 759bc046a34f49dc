#include "app/products/ProductFile.h"

#include <QFile>

#include <algorithm>
#include <limits>

#include "app/data/CampaignId.h"
#include "app/products/ProductFileText.h"
#include "app/products/ProductNumber.h"
#include "app/shell/NumberRules.h"

namespace products {

namespace {

constexpr int NewLayoutTabs = 13;
constexpr qint64 FirstLineLimit = 64 * 1024;  // far longer than any product line
constexpr QChar Tab = u'\t';

bool isBlank(QStringView line)
{
    return line.trimmed().isEmpty();
}

/// VB's Trim: blanks only; a TAB at either end stays.
QString trimBlanks(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin) == u' ')
        ++begin;
    while (end > begin && text.at(end - 1) == u' ')
        --end;
    return text.sliced(begin, end - begin).toString();
}

/// `line` cut at its first `cuts` TABs: cuts + 1 fields, the last one the rest of the line.
/// Nothing when the line has fewer TABs.
std::optional<std::vector<QStringView>> cutFields(QStringView line, int cuts)
{
    std::vector<QStringView> fields;
    fields.reserve(cuts + 1);
    qsizetype start = 0;
    for (int i = 0; i < cuts; ++i) {
        const qsizetype tab = line.indexOf(Tab, start);
        if (tab < 0)
            return std::nullopt;
        fields.push_back(line.sliced(start, tab - start));
        start = tab + 1;
    }
    fields.push_back(line.sliced(start));
    return fields;
}

/// A text file's line holds no control character but TAB (a UTF-16 file read as bytes is full of NULs).
bool isTextLine(QStringView line)
{
    return std::none_of(line.begin(), line.end(), [](QChar c) { return c.unicode() < 0x20 && c != Tab; });
}

/// The price in canonical form; nothing when the product screen's price box would refuse it in
/// either decimal convention (no amount, negative, more than two decimals, too large).
std::optional<QString> canonicalPrice(QStringView text)
{
    if (text.trimmed().isEmpty())
        return QString();
    std::optional<basic::Money> amount = shell::readFieldNumber(text, shell::NumberKind::Money, basic::Language::English);
    if (!amount)
        amount = shell::readFieldNumber(text, shell::NumberKind::Money, basic::Language::French);
    return amount ? std::optional<QString>(amount->toString()) : std::nullopt;
}

ProductObject productOf(const std::vector<QStringView> &f, ProductFileLayout layout)
{
    ProductObject p;
    p.Create();
    p.CampaignNumber = f[0].toString();
    p.Key = QStringLiteral("New");
    p.Id = f[1].toString();
    p.Language = QStringLiteral("1");
    p.Desc_E = f[2].toString();
    p.Price = f[3].toString();
    p.Page = f[4].toString();
    p.Source = f[5].toString();
    p.GST = QStringLiteral("Y");
    p.PST = QStringLiteral("Y");
    p.Size = f[6].toString();
    p.Colour = f[7].toString();
    p.Desc_F = f[8].toString();
    p.Colour_F = f[9].toString();
    p.Size_F = f[10].toString();
    p.Source_French = f[11].toString();
    p.Page_French = f[12].toString();
    if (layout == ProductFileLayout::New)
        p.Units = trimBlanks(f[13]);
    return p;
}

/// One line into `content`: its product, or the problem. False on a problem.
bool readLine(QStringView line, int lineNumber, ProductFileContent &content)
{
    const int cuts = content.neededFields() - 1;
    content.line = lineNumber;
    if (!isTextLine(line)) {
        content.error = ProductFileError::NotText;
        return false;
    }
    const std::optional<std::vector<QStringView>> fields = cutFields(line, cuts);
    if (!fields) {
        content.error = ProductFileError::TooFewFields;
        content.fields = int(line.count(Tab)) + 1;
        return false;
    }
    ProductObject product = productOf(*fields, content.layout);
    // Stored as campaigns are, so a product of " 2005-7 " is listed with campaign 2005-07's.
    const std::optional<QString> campaign = CampaignId::standardForm(product.CampaignNumber);
    if (!campaign) {
        content.error = ProductFileError::BadCampaign;
        content.value = product.CampaignNumber;
        return false;
    }
    product.CampaignNumber = *campaign;
    if (!isProductNumber(product.Id)) {
        content.error = ProductFileError::BadNumber;
        content.value = product.Id;
        return false;
    }
    const std::optional<QString> price = canonicalPrice(product.Price);
    if (!price) {
        content.error = ProductFileError::BadPrice;
        content.value = product.Price;
        return false;
    }
    product.Price = *price;
    content.products.push_back(std::move(product));
    return true;
}

/// Reads lines until the end, or until `limit` products were read.
ProductFileContent readLines(const QByteArray &bytes, std::size_t limit)
{
    ProductFileContent content;
    const QString text = decodeProductFileText(bytes);
    const QList<QStringView> lines = productFileLines(text);
    for (qsizetype i = 0; i < lines.size() && content.products.size() < limit; ++i) {
        if (isBlank(lines[i]))
            continue;
        if (content.layout == ProductFileLayout::None) {
            content.layout = productFileLayout(lines[i]);
            content.products.reserve(std::min<std::size_t>(limit, std::size_t(lines.size() - i)));
        }
        if (!readLine(lines[i], int(i + 1), content)) {
            content.products.clear();
            return content;
        }
    }
    content.line = 0;
    if (content.layout == ProductFileLayout::None)
        content.error = ProductFileError::Empty;
    return content;
}

std::optional<QByteArray> fileBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

} // namespace

ProductFileLayout productFileLayout(QStringView firstLine)
{
    return firstLine.count(Tab) == NewLayoutTabs ? ProductFileLayout::New : ProductFileLayout::Old;
}

ProductFileContent readProductFile(const QByteArray &bytes)
{
    return readLines(bytes, std::numeric_limits<std::size_t>::max());
}

ProductFileContent readProductFile(const QString &path)
{
    const std::optional<QByteArray> bytes = fileBytes(path);
    if (!bytes) {
        ProductFileContent content;
        content.error = ProductFileError::Unreadable;
        return content;
    }
    return readProductFile(*bytes);
}

std::optional<ProductObject> firstProductOf(const QByteArray &bytes)
{
    ProductFileContent content = readLines(bytes, 1);
    if (!content.ok())
        return std::nullopt;
    return std::move(content.products.front());
}

QByteArray firstLinesOf(QIODevice &file)
{
    QByteArray head;
    while (head.size() < FirstLineLimit && !file.atEnd()) {
        const QByteArray line = file.readLine(FirstLineLimit - head.size() + 1);
        if (line.isEmpty())
            break;
        head += line;
        // Blank as the reader reads it: a byte-order mark or a no-break space is no character
        // of a product line.
        if (!isBlank(decodeProductFileText(line)))
            break;
    }
    return head;
}

std::optional<QString> firstCampaignOf(const QString &path)
{
    const std::optional<QByteArray> bytes = fileBytes(path);
    if (!bytes)
        return std::nullopt;
    const QString text = decodeProductFileText(*bytes);
    for (QStringView line : productFileLines(text)) {
        if (isBlank(line))
            continue;
        const qsizetype tab = line.indexOf(Tab);
        if (tab < 0)
            return std::nullopt;
        const QStringView campaign = line.first(tab);
        return CampaignId::standardForm(campaign).value_or(campaign.toString());
    }
    return std::nullopt;
}

} // namespace products
