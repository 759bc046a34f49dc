// The product table as a whole: search, navigation and campaign lists, checks.

#include "app/data/DataAccessLayer.h"

#include "app/data/ProductObject.h"
#include "app/data/RecordColumns.h"
#include "app/data/RepeatedText.h"
#include "platform/basic/Format.h"
#include "platform/db/Statement.h"
#include "platform/db/TextCompare.h"

#include <algorithm>

namespace {

// Every product except the row keyed 1, ordered by campaign, then by description under the NAMES
// collation, with the key last so equal descriptions always come back in one order;
// product_page_french is not selected, so readList is called with withFrenchPage false.
constexpr char SelectNavigationList[] =
    "SELECT product_key, product_id, campaign_id, language_id, product_desc, product_price, product_catalog_page, "
    "product_catalog_source, product_gst, product_pst, product_size, product_colour, product_desc_french, "
    "product_colour_french, product_size_french, product_catalog_source_french FROM product "
    "WHERE product_key <> 1 ORDER BY campaign_id, product_desc COLLATE NAMES, product_key";
// One campaign's products, with product_page_french (read with withFrenchPage true), sorted by
// description and then key; unlike SelectNavigationList it does not leave out the row keyed 1.
constexpr char SelectCampaignList[] =
    "SELECT product_key, product_id, campaign_id, language_id, product_desc, product_price, product_catalog_page, "
    "product_catalog_source, product_gst, product_pst, product_size, product_colour, product_desc_french, "
    "product_colour_french, product_size_french, product_catalog_source_french, product_page_french "
    "FROM product WHERE campaign_id = ? ORDER BY product_desc COLLATE NAMES, product_key";
// The first product, by description and then key, whose search_key of its description matches the
// bound LIKE pattern; backslash is the escape, so a literal % or _ in the pattern must be escaped.
constexpr char SelectByDescription[] =
    "SELECT product_id, campaign_id, product_key FROM product WHERE search_key(product_desc) LIKE ? ESCAPE '\\' "
    "ORDER BY product_desc COLLATE NAMES, product_key LIMIT 1";
// Only whether one row exists: LIMIT 1 lets the engine stop at the first match, and the row keyed
// 1 never counts.
constexpr char SelectCampaignProduct[] =
    "SELECT 1 AS found FROM product WHERE campaign_id = ? AND product_key <> 1 LIMIT 1";

// Finds the column by name on every call; readListRow uses it for each of its cells.
basic::Variant cell(const db::ResultSet &rs, const char *column)
{
    return RecordColumns::cell(rs, QString::fromLatin1(column));
}

// The product search reads straight from the statement, its columns found by name once: listing
// a whole campaign reads tens of thousands of products, and finding each cell's column by name
// took as long as the rest of the reading. The texts that repeat from product to product (the
// campaign, prices, colours and sizes) are made once and shared while they repeat.
class ProductSearchReader {
public:
    // Column positions are looked up once here and are valid only for `st`, so a reader must be
    // built after the statement is compiled and used only with that statement.
    explicit ProductSearchReader(const db::Statement &st)
        : m_number(st.columnIndex(u"product_id")), m_campaign(st, u"campaign_id"), m_description(st.columnIndex(u"product_desc")),
          m_price(st, u"product_price"), m_descriptionFrench(st.columnIndex(u"product_desc_french")),
          m_key(st.columnIndex(u"product_key")), m_colour(st, u"product_colour"), m_size(st, u"product_size"),
          m_colourFrench(st, u"product_colour_french"), m_sizeFrench(st, u"product_size_french")
    {
    }

    ProductSearchRow read(const db::Statement &st)
    {
        ProductSearchRow r;
        // An integer cell is formatted directly; any other cell goes through RecordColumns::cell,
        // and a Null number leaves productNumber as it was default-built.
        if (st.cellType(m_number) == db::Statement::CellType::Integer) {
            r.productNumber = basic::sixDigitProductNumber(st.integer(m_number));
        } else {
            const basic::Variant number = RecordColumns::cell(st.value(m_number));
            if (!number.isNull())
                r.productNumber = basic::sixDigitProductNumber(number.toText());
        }
        r.campaign = repeatedCell(m_campaign, st);
        r.description = searchCell(st, m_description);
        r.price = repeatedCell(m_price, st);
        r.descriptionFrench = searchCell(st, m_descriptionFrench);
        // An integer key stays an integer; any other key is taken as its cell, and a Null key
        // becomes an empty cell.
        r.key = st.cellType(m_key) == db::Statement::CellType::Integer ? basic::Variant(st.integer(m_key))
                                                                         : searchCell(st, m_key);
        r.colour = repeatedCell(m_colour, st);
        r.size = repeatedCell(m_size, st);
        r.colourFrench = repeatedCell(m_colourFrench, st);
        r.sizeFrench = repeatedCell(m_sizeFrench, st);
        return r;
    }

private:
    /// A search cell: a Null column leaves the cell Empty.
    static basic::Variant searchCell(basic::Variant value) { return value.isNull() ? basic::Variant() : value; }
    // Reads the cell at a known column position, so no name lookup is made per row.
    static basic::Variant searchCell(const db::Statement &st, int column)
    {
        return searchCell(RecordColumns::cell(st, column));
    }

    /// A cell of a column whose texts repeat, made once while it repeats; a Null column leaves
    /// the cell Empty.
    static basic::Variant repeatedCell(RepeatedText &column, const db::Statement &st)
    {
        // The RepeatedText keeps what it read from earlier rows, so rows must be read in step
        // order through this one reader.
        return searchCell(column.read(st));
    }

    // The int members are column positions; the RepeatedText members carry state from row to row.
    int m_number;
    RepeatedText m_campaign;
    int m_description;
    RepeatedText m_price;
    int m_descriptionFrench;
    int m_key;
    RepeatedText m_colour;
    RepeatedText m_size;
    RepeatedText m_colourFrench;
    RepeatedText m_sizeFrench;
};

// withFrenchPage must be true only for a query that selects product_page_french; otherwise
// pageFrench stays default. A non-Null product number is kept as trimmed text.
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

// Reads from the current row to the end, leaving `rs` at eof; the reserve uses the result set's
// row count.
ProductList readList(db::ResultSet &rs, bool withFrenchPage)
{
    ProductList list;
    list.reserve(rs.rowCount());
    for (; !rs.eof(); rs.moveNext())
        list.push_back(readListRow(rs, withFrenchPage));
    return list;
}

} // namespace

// restart() clears the list, so a retried attempt does not keep the rows of a failed one.
AccessResult<ProductSearchList> DataAccessLayer::dbFindProduct(const SearchQuery &query)
{
    class ListSink : public ProductSearchSink {
    public:
        void restart() override { list.clear(); }
        void add(const ProductSearchRow &row) override { list.push_back(row); }
        ProductSearchList list;
    };
    ListSink rows;
    AccessResult<ProductSearchList> result;
    result.status = dbFindProduct(query, rows);
    if (result.ok())  // the list is handed back only after its last row
        result.value = std::move(rows.list);
    return result;
}

// The sink is restarted inside the step, so each retry hands it the whole result again from the
// first row; rows reach the sink as they are stepped, not after the query ends.
AccessStatus DataAccessLayer::dbFindProduct(const SearchQuery &query, ProductSearchSink &found)
{
    return runDataAccess(u"dbFindProduct", [&](AccessFrame &f) {
        f.step([&] {
            found.restart();
            db::Statement st(f.db(), query.sql());
            st.bindAll(query.params());
            ProductSearchReader reader(st);
            while (st.step())
                found.add(reader.read(st));
        });
    });
}

// Each retry builds result.value again from a fresh query.
AccessResult<ProductList> DataAccessLayer::dbLoadProductID()
{
    AccessResult<ProductList> result;
    result.status = runDataAccess(u"dbLoadProductID", [&](AccessFrame &f) {
        db::ResultSet rs = f.query(SelectNavigationList);
        result.value = readList(rs, false);
    });
    return result;
}

// aProduct.Key is the search input: it becomes the prefix pattern and is then overwritten, with
// "NA" when nothing matches or the found key in sign-padded form, with Id and CampaignNumber read
// from the same row.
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

// The campaign text is trimmed before it is bound.
AccessResult<ProductList> DataAccessLayer::dbExportProductID(const QString &Campaign_ID)
{
    AccessResult<ProductList> result;
    result.status = runDataAccess(u"dbExportProductID", [&](AccessFrame &f) {
        db::ResultSet rs = f.query(SelectCampaignList, {Campaign_ID.trimmed()});
        result.value = readList(rs, true);
    });
    return result;
}

// answer stays empty when the access does not finish, so a caller can tell "yes", "no" and no
// answer apart; the status itself is not returned.
QString DataAccessLayer::dbCheckProduct(const SearchQuery &query)
{
    QString answer;
    runDataAccess(u"dbCheckProduct", [&](AccessFrame &f) {
        answer = f.query(query.sql(), query.params()).eof() ? QStringLiteral("no") : QStringLiteral("yes");
    });
    return answer;
}

// value is true when the campaign has at least one product other than the row keyed 1.
AccessResult<bool> DataAccessLayer::dbCampaignHasProducts(const QString &strCampaignID)
{
    AccessResult<bool> result;
    result.status = runDataAccess(u"dbCampaignHasProducts", [&](AccessFrame &f) {
        result.value = !f.query(SelectCampaignProduct, {strCampaignID.trimmed()}).eof();
    });
    return result;
}
