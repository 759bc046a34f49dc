#include "app/products/ProductFileReader.h"

#include <algorithm>
#include <array>
#include <optional>

#include "app/data/CampaignId.h"
#include "app/data/ProductObject.h"
#include "app/products/ProductNumber.h"
#include "app/shell/NumberRules.h"

namespace products {

namespace {

constexpr int MostFields = 14;

using Fields = std::array<QStringView, MostFields>;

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

/// `line` cut at its first `cuts` TABs into `fields`: cuts + 1 fields, the last one the rest of
/// the line. False when the line has fewer TABs.
bool cutFields(QStringView line, int cuts, Fields &fields)
{
    qsizetype start = 0;
    for (int i = 0; i < cuts; ++i) {
        const qsizetype tab = line.indexOf(FieldTab, start);
        if (tab < 0)
            return false;
        fields[std::size_t(i)] = line.sliced(start, tab - start);
        start = tab + 1;
    }
    fields[std::size_t(cuts)] = line.sliced(start);
    return true;
}

/// A text file's line holds no control character but TAB (a UTF-16 file read as bytes is full of NULs).
bool isTextLine(QStringView line)
{
    return std::none_of(line.begin(), line.end(), [](QChar c) { return c.unicode() < 0x20 && c != FieldTab; });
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

void fillProduct(const Fields &f, ProductFileLayout layout, ProductObject &p)
{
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
}

} // namespace

bool isBlankProductLine(QStringView line)
{
    return line.trimmed().isEmpty();
}

ProductFileReader::ProductFileReader(QIODevice &device) : m_lines(device)
{
    rewind();
}

void ProductFileReader::rewind()
{
    m_lines.rewind();
    m_status = ProductFileStatus();
    if (!m_lines.isReadable())
        m_status.error = ProductFileError::Unreadable;
}

bool ProductFileReader::fail(ProductFileError error)
{
    m_status.error = error;
    m_status.line = m_lines.lineNumber();
    return false;
}

bool ProductFileReader::next(ProductObject &product)
{
    if (!m_status.ok())
        return false;
    while (m_lines.next(m_line)) {
        if (isBlankProductLine(m_line))
            continue;
        if (m_status.layout == ProductFileLayout::None)
            m_status.layout = productFileLayout(m_line);
        return readLine(m_line, product);
    }
    if (!m_lines.isReadable()) {
        m_status.error = ProductFileError::Unreadable;
        return false;
    }
    if (m_status.layout == ProductFileLayout::None)
        m_status.error = ProductFileError::Empty;
    return false;
}

bool ProductFileReader::readLine(QStringView line, ProductObject &product)
{
    if (!isTextLine(line))
        return fail(ProductFileError::NotText);
    Fields fields;
    if (!cutFields(line, m_status.neededFields() - 1, fields)) {
        m_status.fields = int(line.count(FieldTab)) + 1;
        return fail(ProductFileError::TooFewFields);
    }
    fillProduct(fields, m_status.layout, product);
    // Stored as campaigns are, so a product of " 2005-7 " is listed with campaign 2005-07's.
    const std::optional<QString> campaign = CampaignId::standardForm(product.CampaignNumber);
    if (!campaign) {
        m_status.value = product.CampaignNumber;
        return fail(ProductFileError::BadCampaign);
    }
    product.CampaignNumber = *campaign;
    if (!isProductNumber(product.Id)) {
        m_status.value = product.Id;
        return fail(ProductFileError::BadNumber);
    }
    const std::optional<QString> price = canonicalPrice(product.Price);
    if (!price) {
        m_status.value = product.Price;
        return fail(ProductFileError::BadPrice);
    }
    product.Price = *price;
    return true;
}

} // namespace products
