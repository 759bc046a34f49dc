// One catalogue product: load by key or by number and campaign, save, delete.

#include "app/data/DataAccessLayer.h"

#include <optional>

#include "app/data/ProductObject.h"
#include "app/data/RecordColumns.h"
#include "app/data/StoredAmount.h"

namespace {

// One product by key, with every column readProduct reads.
constexpr char SelectProduct[] =
    "SELECT product_key, product_id, product_desc, product_colour, product_size, product_price, "
    "product_catalog_source, product_catalog_page, language_id, campaign_id, product_gst, product_pst, "
    "product_desc_french, product_colour_french, product_size_french, product_catalog_source_french, "
    "product_page_french, product_qty FROM product WHERE product_key = ?";
// A campaign holding the number twice is a data fault; the lowest key wins every time.
constexpr char SelectProductKey[] =
    "SELECT product_key FROM product WHERE product_id = ? AND campaign_id = ? ORDER BY product_key LIMIT 1";
// product_key comes first and the rest follow in productValues' order, so InsertProduct takes the
// key followed by productValues.
constexpr char InsertProduct[] =
    "INSERT INTO product (product_key, product_id, campaign_id, language_id, product_price, product_catalog_page, "
    "product_gst, product_pst, product_catalog_source, product_colour_french, product_size_french, "
    "product_desc_french, product_catalog_source_french, product_colour, product_size, product_desc, "
    "product_page_french, product_qty) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
// The same column order as productValues, with the key bound last for the WHERE.
constexpr char UpdateProduct[] =
    "UPDATE product SET product_id = ?, campaign_id = ?, language_id = ?, product_price = ?, "
    "product_catalog_page = ?, product_gst = ?, product_pst = ?, product_catalog_source = ?, "
    "product_colour_french = ?, product_size_french = ?, product_desc_french = ?, "
    "product_catalog_source_french = ?, product_colour = ?, product_size = ?, product_desc = ?, "
    "product_page_french = ?, product_qty = ? WHERE product_key = ?";
// Any order line that refers to the product makes it in use.
constexpr char SelectProductUse[] = "SELECT 1 AS used FROM order_item WHERE product_key = ? LIMIT 1";
constexpr char DeleteProductRow[] = "DELETE FROM product WHERE product_key = ?";

// The text is trimmed first; empty text or text with anything but an optional sign and digits
// gives no value, so " 42 " gives 42 and "4a" gives none.
std::optional<qint64> wholeNumber(const QString &text)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// The price and both tax columns are read with readLocalized; every other column is read as text.
void readProduct(const db::ResultSet &rs, ProductObject &p)
{
    using namespace RecordColumns;
    readText(rs, QStringLiteral("product_key"), p.Key);
    readText(rs, QStringLiteral("product_id"), p.Id);
    readText(rs, QStringLiteral("product_desc"), p.Desc_E);
    readText(rs, QStringLiteral("product_colour"), p.Colour);
    readText(rs, QStringLiteral("product_size"), p.Size);
    readLocalized(rs, QStringLiteral("product_price"), p.Price);
    readText(rs, QStringLiteral("product_catalog_source"), p.Source);
    readText(rs, QStringLiteral("product_catalog_page"), p.Page);
    readText(rs, QStringLiteral("language_id"), p.Language);
    readText(rs, QStringLiteral("campaign_id"), p.CampaignNumber);
    readLocalized(rs, QStringLiteral("product_gst"), p.GST);
    readLocalized(rs, QStringLiteral("product_pst"), p.PST);
    readText(rs, QStringLiteral("product_desc_french"), p.Desc_F);
    readText(rs, QStringLiteral("product_colour_french"), p.Colour_F);
    readText(rs, QStringLiteral("product_size_french"), p.Size_F);
    readText(rs, QStringLiteral("product_catalog_source_french"), p.Source_French);
    readText(rs, QStringLiteral("product_page_french"), p.Page_French);
    readText(rs, QStringLiteral("product_qty"), p.Units);
}

/// Clear, then the columns of the product `key`: the record stays cleared when there is none.
void loadByKey(AccessFrame &f, qint64 key, ProductObject &p)
{
    // The query runs before Clear, so a query that throws leaves the record as it was.
    const db::ResultSet rs = f.query(SelectProduct, {key});
    p.Clear();
    if (!rs.eof())
        readProduct(rs, p);
}

/// The values after product_key in the column order of InsertProduct (UpdateProduct's order).
db::Params productValues(AccessFrame &f, const ProductObject &p)
{
    // Each conversion runs in its own step: Id and Language must read as numbers and the price
    // must be an amount before any value list is made.
    const qint64 number = f.step([&] { return RecordColumns::requireNumber(p.Id); });
    const qint64 language = f.step([&] { return RecordColumns::requireNumber(p.Language); });
    const QString price = f.step([&] { return storedAmount(p.Price); });
    return {number, p.CampaignNumber, language, price, p.Page, p.GST, p.PST, p.Source, p.Colour_F, p.Size_F,
            p.Desc_F, p.Source_French, p.Colour, p.Size, p.Desc_E, p.Page_French, p.Units};
}

/// The delete shared by both delete methods: "in use", "deleted" or "no such key".
enum class ProductDelete : std::uint8_t { Cancelled = 0, InUse, Deleted, NotFound };

// A key that is not a whole number counts as NotFound without a query; a product with order lines
// is InUse and is not deleted; otherwise the delete's row count gives Deleted or NotFound. Every
// outcome becomes Cancelled unless the access finished.
ProductDelete deleteUnused(QStringView method, const QString &keyText)
{
    ProductDelete outcome = ProductDelete::Cancelled;
    const std::optional<qint64> key = wholeNumber(keyText);
    const AccessStatus status = runDataAccess(method, [&](AccessFrame &f) {
        if (!key) {
            outcome = ProductDelete::NotFound;
            return;
        }
        if (!f.query(SelectProductUse, {*key}).eof()) {
            outcome = ProductDelete::InUse;
            return;
        }
        outcome = f.execute(DeleteProductRow, {*key}) > 0 ? ProductDelete::Deleted : ProductDelete::NotFound;
    });
    return status == AccessStatus::Done ? outcome : ProductDelete::Cancelled;
}

} // namespace

// Clear runs when the key cannot be a number, so the record never keeps the fields of a different
// product.
AccessStatus DataAccessLayer::dbLoadProduct(ProductObject &objProduct)
{
    refreshLanguage();
    return runDataAccess(u"dbLoadProduct", [&](AccessFrame &f) {
        const std::optional<qint64> key = wholeNumber(objProduct.Key);
        if (!key) {
            objProduct.Clear();  // no product can have this key
            return;
        }
        loadByKey(f, *key, objProduct);
    });
}

// The number must be a whole number and the campaign is trimmed; when either gives no row, the
// record is cleared and Key becomes "na".
AccessStatus DataAccessLayer::dbLoadProductItem(ProductObject &objProduct)
{
    refreshLanguage();
    return runDataAccess(u"dbLoadProductItem", [&](AccessFrame &f) {
        std::optional<qint64> key;
        if (const std::optional<qint64> number = wholeNumber(objProduct.Id)) {
            const db::ResultSet rs = f.query(SelectProductKey, {*number, objProduct.CampaignNumber.trimmed()});
            if (!rs.eof())
                key = rs.value(QStringLiteral("product_key")).toLongLong();
        }
        if (!key) {
            objProduct.Clear();
            objProduct.Key = QStringLiteral("na");  // the order screens tell the user the number is not in the campaign
            return;
        }
        loadByKey(f, *key, objProduct);
    });
}

// key is reset from the record at the start of each try, so a retry starts again from the caller's
// key and not from one a failed try may have assigned.
AccessStatus DataAccessLayer::dbSaveProduct(ProductObject &objProduct)
{
    QString key = objProduct.Key;
    const AccessStatus status = runDataAccess(u"dbSaveProduct", [&](AccessFrame &f) {
        key = objProduct.Key;
        f.saveRow(
            KeyedTable::Product, key, KeyText::SignPadded,
            [&](qint64 newKey) { f.execute(InsertProduct, db::Params{newKey} + productValues(f, objProduct)); },
            [&](qint64 oldKey) { f.execute(UpdateProduct, productValues(f, objProduct) + db::Params{oldKey}); });
    });
    if (status == AccessStatus::Done)
        objProduct.Key = key;  // the new key only once the row is stored
    return status;
}

// An in-use product and a missing product both give "cancel"; an access that did not finish gives
// the empty text.
QString DataAccessLayer::dbDeleteProduct(const QString &strProductID)
{
    switch (deleteUnused(u"dbDeleteProduct", strProductID)) {
    case ProductDelete::Deleted:
        return QStringLiteral("OK");
    case ProductDelete::InUse:
    case ProductDelete::NotFound:
        return QStringLiteral("cancel");
    case ProductDelete::Cancelled:
        break;
    }
    return {};
}

// The text is passed to deleteUnused as a product key; in use gives "NA", no such row gives
// "ERROR", and an access that did not finish gives the empty text.
QString DataAccessLayer::dbDeleteAllProduct(const QString &strCampaignID)
{
    switch (deleteUnused(u"dbDeleteAllProduct", strCampaignID)) {
    case ProductDelete::Deleted:
        return QStringLiteral("OK");
    case ProductDelete::InUse:
        return QStringLiteral("NA");
    case ProductDelete::NotFound:
        return QStringLiteral("ERROR");
    case ProductDelete::Cancelled:
        break;
    }
    return {};
}
