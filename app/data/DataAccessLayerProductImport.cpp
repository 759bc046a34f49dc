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

AccessStatus DataAccessLayer::dbImportProducts(std::vector<ProductObject> &products,
                                               const std::function<void(int)> &stored)
{
    qint64 firstKey = 0;
    const AccessStatus status = runDataAccess(u"dbImportProducts", [&](AccessFrame &f) {
        // The transaction holds the table: the keys after max + 1 stay free for this run.
        firstKey = f.newKey(KeyedTable::Product);
        // Compiled once for the whole catalogue: compiling it again for each row cost a third
        // of a large import.
        std::optional<db::Statement> insert;
        f.step([&] { insert.emplace(f.db(), InsertImported); });
        for (std::size_t i = 0; i < products.size(); ++i) {
            const db::Params row = importedRow(f, products[i], firstKey + qint64(i));
            f.step([&] {
                insert->reset();
                insert->bindAll(row);
                insert->step();
            });
            if (stored)
                stored(int(i + 1));
        }
    });
    if (status == AccessStatus::Done) {
        for (std::size_t i = 0; i < products.size(); ++i)
            products[i].Key = RecordColumns::signPadded(firstKey + qint64(i));
    }
    return status;
}
