// Imported products: one at a time, or a whole catalogue in one transaction.

#include "app/data/DataAccessLayer.h"

#include <optional>

#include "app/data/ProductObject.h"
#include "app/data/RecordColumns.h"
#include "app/data/StoredAmount.h"
#include "platform/db/Statement.h"

namespace {

constexpr char InsertImported[] =
    "INSERT INTO product (product_id, campaign_id, language_id, product_price, product_catalog_page, product_gst, "
    "product_pst, product_catalog_source, product_colour_french, product_size_french, product_desc_french, "
    "product_desc, product_size, product_colour, product_catalog_source_french, product_key, product_page_french, "
    "product_qty) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";

/// The values InsertImported stores for `p` under `key`. `Id` and `Language` must be numbers
/// (error 13), the price an amount.
db::Params importedRow(AccessFrame &f, const ProductObject &p, qint64 key)
{
    const qint64 number = f.step([&] { return RecordColumns::requireNumber(p.Id); });
    const qint64 language = f.step([&] { return RecordColumns::requireNumber(p.Language); });
    const QString price = f.step([&] { return storedAmount(p.Price); });
    return {number, p.CampaignNumber, language, price, p.Page, p.GST, p.PST, p.Source, p.Colour_F,
            p.Size_F, p.Desc_F, p.Desc_E, p.Size, p.Colour, p.Source_French, key, p.Page_French, p.Units};
}

} // namespace

AccessStatus DataAccessLayer::dbImportProduct(ProductObject &objProduct)
{
    QString key;
    const AccessStatus status = runDataAccess(u"dbImportProduct", [&](AccessFrame &f) {
        const qint64 newKey = f.newKey(KeyedTable::Product);
        f.execute(InsertImported, importedRow(f, objProduct, newKey));
        key = RecordColumns::signPadded(newKey);
    });
    if (status == AccessStatus::Done)
        objProduct.Key = key;
    return status;
}

namespace {

/// The products of a list, in order.
class ListSource : public ProductSource {
public:
    explicit ListSource(const std::vector<ProductObject> &products) : m_products(products) {}
    void rewind() override { m_next = 0; }
    bool next(ProductObject &product) override
    {
        if (m_next == m_products.size())
            return false;
        product = m_products[m_next++];
        return true;
    }
    bool complete() const override { return true; }

private:
    const std::vector<ProductObject> &m_products;
    std::size_t m_next = 0;
};

/// Leaves the import's transaction, rolled back, when its source ends incomplete.
struct SourceRefused {};

} // namespace

AccessStatus DataAccessLayer::dbImportProducts(std::vector<ProductObject> &products,
                                               const std::function<void(int)> &stored)
{
    ListSource source(products);
    ProductObject product;
    const AccessStatus status = dbImportProducts(source, product, stored);
    if (status == AccessStatus::Done && !products.empty()) {
        const qint64 lastKey = RecordColumns::requireNumber(product.Key);
        const qint64 firstKey = lastKey - qint64(products.size()) + 1;
        for (std::size_t i = 0; i < products.size(); ++i)
            products[i].Key = RecordColumns::signPadded(firstKey + qint64(i));
    }
    return status;
}

AccessStatus DataAccessLayer::dbImportProducts(ProductSource &source, ProductObject &product,
                                               const std::function<void(int)> &stored)
{
    qint64 lastKey = 0;
    try {
        const AccessStatus status = runDataAccess(u"dbImportProducts", [&](AccessFrame &f) {
            source.rewind();  // Retry of the whole method starts the catalogue again
            lastKey = 0;
            // The transaction holds the table: the keys after max + 1 stay free for this run.
            qint64 key = f.newKey(KeyedTable::Product);
            // Compiled once for the whole catalogue: compiling it again for each row cost a third
            // of a large import.
            std::optional<db::Statement> insert;
            f.step([&] { insert.emplace(f.db(), InsertImported); });
            int count = 0;
            while (source.next(product)) {
                const db::Params row = importedRow(f, product, key);
                f.step([&] {
                    insert->reset();
                    insert->bindAll(row);
                    insert->step();
                });
                lastKey = key++;
                if (stored)
                    stored(++count);
            }
            if (!source.complete())
                throw SourceRefused();  // rolls back what this run stored
        });
        if (status == AccessStatus::Done && lastKey > 0)
            product.Key = RecordColumns::signPadded(lastKey);
        return status;
    } catch (const SourceRefused &) {
        return AccessStatus::Cancelled;
    }
}
