// The product table as a whole: search, navigation and campaign lists, checks.

#include "app/data/DataAccessLayer.h"

#include "app/data/ProductObject.h"
#include "app/data/RecordColumns.h"
#include "platform/basic/Format.h"
#include "platform/db/TextCompare.h"

namespace {

constexpr char SelectNavigationList[] =
    "SELECT product_key, product_id, campaign_id, language_id, product_desc, product_price, product_catalog_page, "
    "product_catalog_source, product_gst, product_pst, product_size, product_colour, product_desc_french, "
    "product_colour_french, product_size_french, product_catalog_source_french FROM product "
    "WHERE product_key <> 1 ORDER BY campaign_id, product_desc COLLATE NAMES, product_key";
constexpr char SelectCampaignList[] =
    "SELECT product_key, product_id, campaign_id, language_id, product_desc, product_price, product_catalog_page, "
    "product_catalog_source, product_gst, product_pst, product_size, product_colour, product_desc_french, "
    "product_colour_french, product_size_french, product_catalog_source_french, product_page_french "
    "FROM product WHERE campaign_id = ? ORDER BY product_desc COLLATE NAMES, product_key";
constexpr char SelectByDescription[] =
    "SELECT product_id, campaign_id, product_key FROM product WHERE search_key(product_desc) LIKE ? ESCAPE '\\' "
    "ORDER BY product_desc COLLATE NAMES, product_key LIMIT 1";
constexpr char SelectCampaignProduct[] =
    "SELECT 1 AS found FROM product WHERE campaign_id = ? AND product_key <> 1 LIMIT 1";

basic::Variant cell(const db::ResultSet &rs, const char *column)
{
    return RecordColumns::cell(rs, QString::fromLatin1(column));
}

/// A search cell: a Null column leaves the cell Empty.
basic::Variant searchCell(const db::ResultSet &rs, const char *column)
{
    basic::Variant value = cell(rs, column);
    return value.isNull() ? basic::Variant() : value;
}

ProductSearchRow readSearchRow(const db::ResultSet &rs)
{
    ProductSearchRow r;
    const basic::Variant number = cell(rs, "product_id");
    if (!number.isNull())
        r.productNumber = basic::sixDigitProductNumber(number.toText());
    r.campaign = searchCell(rs, "campaign_id");
    r.description = searchCell(rs, "product_desc");
    r.price = searchCell(rs, "product_price");
    r.descriptionFrench = searchCell(rs, "product_desc_french");
    r.key = searchCell(rs, "product_key");
    r.colour = searchCell(rs, "product_colour");
    r.size = searchCell(rs, "product_size");
    r.colourFrench = searchCell(rs, "product_colour_french");
    r.sizeFrench = searchCell(rs, "product_size_french");
    return r;
}

ProductListRow readListRow(const db::ResultSet &rs, bool withFrenchPage)
{
    ProductListRow r;
    r.campaign = cell(rs, "campaign_id");
    const basic::Variant number = cell(rs, "product_id");
    r.productNumber = number.isNull() ? number : basic::Variant(number.toText().trimmed());
    r.language = cell(rs, "language_id");
    r.description = cell(rs, "product_desc");
    r.price = cell(rs, "product_price");
    r.page = cell(rs, "product_catalog_page");
    r.source = cell(rs, "product_catalog_source");
    r.gst = cell(rs, "product_gst");
    r.pst = cell(rs, "product_pst");
    r.size = cell(rs, "product_size");
    r.colour = cell(rs, "product_colour");
    r.descriptionFrench = cell(rs, "product_desc_french");
    r.sizeFrench = cell(rs, "product_size_french");
    r.colourFrench = cell(rs, "product_colour_french");
    r.sourceFrench = cell(rs, "product_catalog_source_french");
    r.key = cell(rs, "product_key");
    if (withFrenchPage)
        r.pageFrench = cell(rs, "product_page_french");
    return r;
}

ProductList readList(db::ResultSet &rs, bool withFrenchPage)
{
    ProductList list;
    list.reserve(rs.rowCount());
    for (; !rs.eof(); rs.moveNext())
        list.push_back(readListRow(rs, withFrenchPage));
    return list;
}

} // namespace

AccessResult<ProductSearchList> DataAccessLayer::dbFindProduct(const SearchQuery &query)
{
    AccessResult<ProductSearchList> result;
    result.status = runDataAccess(u"dbFindProduct", [&](AccessFrame &f) {
        db::ResultSet rs = f.query(query.sql(), query.params());
        ProductSearchList list;
        list.reserve(rs.rowCount());
        for (; !rs.eof(); rs.moveNext())
            list.push_back(f.step([&] { return readSearchRow(rs); }));
        result.value = std::move(list);
    });
    return result;
}

AccessResult<ProductList> DataAccessLayer::dbLoadProductID()
{
    AccessResult<ProductList> result;
    result.status = runDataAccess(u"dbLoadProductID", [&](AccessFrame &f) {
        db::ResultSet rs = f.query(SelectNavigationList);
        result.value = readList(rs, false);
    });
    return result;
}

AccessStatus DataAccessLayer::dbFindProductDescription(ProductObject &aProduct)
{
    return runDataAccess(u"dbFindProductDescription", [&](AccessFrame &f) {
        const db::ResultSet rs = f.query(SelectByDescription, {db::typedPrefixPattern(aProduct.Key)});
        if (rs.eof()) {
            aProduct.Key = QStringLiteral("NA");
            return;
        }
        aProduct.Key = RecordColumns::signPadded(rs.value(QStringLiteral("product_key")).toLongLong());
        RecordColumns::readSignPadded(rs, QStringLiteral("product_id"), aProduct.Id);
        RecordColumns::readText(rs, QStringLiteral("campaign_id"), aProduct.CampaignNumber);
    });
}

AccessResult<ProductList> DataAccessLayer::dbExportProductID(const QString &Campaign_ID)
{
    AccessResult<ProductList> result;
    result.status = runDataAccess(u"dbExportProductID", [&](AccessFrame &f) {
        db::ResultSet rs = f.query(SelectCampaignList, {Campaign_ID.trimmed()});
        result.value = readList(rs, true);
    });
    return result;
}

QString DataAccessLayer::dbCheckProduct(const SearchQuery &query)
{
    QString answer;
    runDataAccess(u"dbCheckProduct", [&](AccessFrame &f) {
        answer = f.query(query.sql(), query.params()).eof() ? QStringLiteral("no") : QStringLiteral("yes");
    });
    return answer;
}

AccessResult<bool> DataAccessLayer::dbCampaignHasProducts(const QString &strCampaignID)
{
    AccessResult<bool> result;
    result.status = runDataAccess(u"dbCampaignHasProducts", [&](AccessFrame &f) {
        result.value = !f.query(SelectCampaignProduct, {strCampaignID.trimmed()}).eof();
    });
    return result;
}
