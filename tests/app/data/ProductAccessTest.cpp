/*
 * Tests the product access of DataAccessLayer: saving and loading by key, lookups by number and
 * campaign or by the start of the description, deletes that order lines block, full lists and
 * campaign exports, streamed search with retry, imports and yes-or-no checks. Products come either
 * from newProduct, written through the layer, or from OrderFixture::addProduct, written straight
 * into the table. The database starts with a reserved product 1, so keys handed out by the layer
 * begin at 2 and every row count includes it.
 */
#include "app/data/DataAccessLayer.h"

#include "OrderTestBase.h"
#include "app/data/ProductObject.h"

using namespace OrderFixture;

namespace {

class ProductAccess : public OrderDatabaseTest {
protected:
    // The English description holds an apostrophe and double quotes, and the round trip shows they
    // are stored as given. The price carries blanks and is stored trimmed as 12.5.
    static ProductObject newProduct(const QString &number, const QString &campaign)
    {
        ProductObject p;
        p.Create();
        p.Id = number;
        p.CampaignNumber = campaign;
        p.Language = QStringLiteral("1");
        p.Desc_E = QStringLiteral("L'Oréal \"Rouge\"");
        p.Desc_F = QStringLiteral("Rouge");
        p.Price = QStringLiteral(" 12.50 ");
        p.GST = QStringLiteral("Y");
        p.PST = QStringLiteral("Y");
        p.Colour = QStringLiteral("red");
        p.Units = QStringLiteral("2");
        return p;
    }

    // Desc_E is set beforehand so a test can see that the load overwrites or clears it. Done is
    // expected even when no product has the key.
    ProductObject byKey(const QString &key)
    {
        ProductObject p;
        p.Key = key;
        p.Desc_E = QStringLiteral("left over");
        EXPECT_EQ(dal.dbLoadProduct(p), AccessStatus::Done);
        return p;
    }

    DataAccessLayer dal;
};

} // namespace

TEST_F(ProductAccess, saveAndLoadRoundTrip)
{
    ProductObject p = newProduct(QStringLiteral("1234"), QStringLiteral("2005-07"));
    ASSERT_EQ(dal.dbSaveProduct(p), AccessStatus::Done);
    EXPECT_EQ(p.Key, QStringLiteral(" 2"));  // after the reserved product 1, sign-padded

    // The loaded price shows the French comma (12,5), and the key comes back without the padding
    // the save gave it.
    setLanguage(QStringLiteral("french"));
    ProductObject loaded = byKey(p.Key);
    EXPECT_EQ(loaded.Key, QStringLiteral("2"));
    EXPECT_EQ(loaded.Id, QStringLiteral("1234"));
    EXPECT_EQ(loaded.Desc_E, QStringLiteral("L'Oréal \"Rouge\""));
    EXPECT_EQ(loaded.Price, QStringLiteral("12,5"));
    EXPECT_EQ(loaded.GST, QStringLiteral("Y"));
    EXPECT_EQ(loaded.CampaignNumber, QStringLiteral("2005-07"));
    EXPECT_EQ(loaded.Units, QStringLiteral("2"));
    EXPECT_EQ(loaded.Size, QString());  // Null: as Clear left it

    // The key "2" is set, so this save updates the row instead of inserting one. The French-form
    // price is accepted while French is the working language and reads back as 13.75 under
    // English. The count of 2 confirms no second row was added.
    loaded.Price = QStringLiteral("13,75");
    loaded.Desc_E = QStringLiteral("Lipstick");
    ASSERT_EQ(dal.dbSaveProduct(loaded), AccessStatus::Done);
    setLanguage(QStringLiteral("english"));
    const ProductObject updated = byKey(QStringLiteral("2"));
    EXPECT_EQ(updated.Price, QStringLiteral("13.75"));
    EXPECT_EQ(updated.Desc_E, QStringLiteral("Lipstick"));
    EXPECT_EQ(number("SELECT count(*) AS n FROM product"), 2);
    EXPECT_EQ(errorBoxes(), 0);
}

// dbLoadProductItem looks up by number and campaign after trimming both. A miss sets Key to "na",
// the price to 0.00 and empties the campaign, all with Done and no error box.
TEST_F(ProductAccess, notFoundCasesClearTheRecordWithoutAnErrorBox)
{
    addProduct({.key = 50, .number = 1234, .campaign = QStringLiteral("2005-07"),
                .description = QStringLiteral("Lipstick")});
    struct Case {
        const char *name;
        const char *number;
        const char *campaign;
        const char *key;  // expected Key afterwards
    };
    const Case cases[] = {
        {"number and campaign found", " 1234 ", " 2005-07", "50"},
        {"number only in another campaign", "1234", "2005-08", "na"},
        {"number that is not a number", "12a4", "2005-07", "na"},
        {"empty number", "", "2005-07", "na"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ProductObject p;
        p.Id = QString::fromLatin1(c.number);
        p.CampaignNumber = QString::fromLatin1(c.campaign);
        ASSERT_EQ(dal.dbLoadProductItem(p), AccessStatus::Done);
        EXPECT_EQ(p.Key, QString::fromLatin1(c.key));
        if (p.Key == u"na") {
            EXPECT_EQ(p.Price, QStringLiteral("0.00"));
            EXPECT_EQ(p.CampaignNumber, QString());
        } else {
            EXPECT_EQ(p.Desc_E, QStringLiteral("Lipstick"));
        }
    }
    // A miss by key, whether an unknown number, a non-number or empty, leaves Key and the
    // description empty and the price at 0.00.
    for (const char *key : {"4711", "abc", ""}) {
        SCOPED_TRACE(key);
        const ProductObject p = byKey(QString::fromLatin1(key));
        EXPECT_EQ(p.Key, QString());
        EXPECT_EQ(p.Desc_E, QString());
        EXPECT_EQ(p.Price, QStringLiteral("0.00"));
    }
    EXPECT_EQ(errorBoxes(), 0);
}

TEST_F(ProductAccess, deleteIsRefusedWhileAnOrderLineUsesTheProduct)
{
    addProduct({.key = 50, .number = 1, .campaign = QStringLiteral("2005-07")});
    addProduct({.key = 60, .number = 2, .campaign = QStringLiteral("2005-07")});
    addProduct({.key = 70, .number = 3, .campaign = QStringLiteral("2005-07")});
    // Product 50 is held by a credit line, which blocks the delete as well.
    addLine({.order = 5, .product = 50, .credit = QStringLiteral("y")});  // a credit line counts too
    struct Case {
        const char *name;
        const char *key;
        const char *deleteProduct;
        const char *deleteAll;
    };
    // dbDeleteProduct answers "cancel" for every refusal, while dbDeleteAllProduct tells a product
    // in use ("NA") from an unknown key ("ERROR").
    const Case cases[] = {
        {"used by a credit line", "50", "cancel", "NA"},
        {"no such key", "4711", "cancel", "ERROR"},
        {"not a key at all", "x", "cancel", "ERROR"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(dal.dbDeleteProduct(QString::fromLatin1(c.key)), QString::fromLatin1(c.deleteProduct));
        EXPECT_EQ(dal.dbDeleteAllProduct(QString::fromLatin1(c.key)), QString::fromLatin1(c.deleteAll));
    }
    // The key with a leading blank is trimmed and product 60 goes.
    EXPECT_EQ(dal.dbDeleteProduct(QStringLiteral(" 60")), QStringLiteral("OK"));
    EXPECT_EQ(dal.dbDeleteAllProduct(QStringLiteral("70")), QStringLiteral("OK"));
    // Only product 50, the one an order line holds, remains.
    EXPECT_EQ(number("SELECT count(*) AS n FROM product WHERE product_key IN (50, 60, 70)"), 1);
    EXPECT_EQ(errorBoxes(), 0);
}

TEST_F(ProductAccess, listsHaveEveryProductInAFixedOrderWithoutCaps)
{
    addProduct({.key = 50, .number = 42, .campaign = QStringLiteral("2005-08"), .description = QStringLiteral("Blush")});
    addProduct({.key = 40, .number = 43, .campaign = QStringLiteral("2005-07"), .description = QStringLiteral("Blush")});
    addProduct({.key = 30, .number = 44, .campaign = QStringLiteral("2005-07"), .description = QStringLiteral("Blush")});
    addProduct({.key = 20, .number = 45, .campaign = QStringLiteral("2005-07"), .description = QStringLiteral("Aloe")});
    // A Null description tests how each list form represents a missing value.
    exec("UPDATE product SET product_desc = NULL WHERE product_key = 50");

    const AccessResult<ProductList> all = dal.dbLoadProductID();
    ASSERT_TRUE(all.ok());
    ASSERT_EQ(all.value.size(), 4u);  // not the reserved product 1
    QStringList keys;
    for (const ProductListRow &r : all.value)
        keys << r.key.toText();
    // In 2005-07, Aloe (20) sorts before the two Blush products, which are then split by key (30,
    // 40). Product 50 sorts last because its campaign, 2005-08, is later.
    EXPECT_EQ(keys.join(u' '), QStringLiteral("20 30 40 50"));  // campaign, description, key
    // The full list gives the product number as stored ("45"), while the search formats it to six
    // digits ("000042").
    EXPECT_EQ(all.value[0].productNumber, basic::Variant(QStringLiteral("45")));
    EXPECT_TRUE(all.value[3].description.isNull());

    const AccessResult<ProductSearchList> found = dal.dbFindProduct(productsOfCampaign(QStringLiteral("2005-08")));
    ASSERT_EQ(found.value.size(), 1u);
    EXPECT_EQ(found.value[0].productNumber, QStringLiteral("000042"));
    EXPECT_TRUE(found.value[0].description.isEmpty());  // a Null column leaves the cell Empty
    EXPECT_EQ(found.value[0].key, basic::Variant(qint64(50)));
    EXPECT_TRUE(dal.dbFindProduct(productsOfCampaign(QStringLiteral("2004"))).value.empty());

    // A campaign of 3000 products copies whole (the old list stopped at 1500 without a word).
    addManyOrders(QStringLiteral("2006-01"), 100, 0, 0, 3000);
    // The campaign is trimmed, so the blanks around it still match 2006-01.
    const AccessResult<ProductList> catalogue = dal.dbExportProductID(QStringLiteral(" 2006-01 "));
    ASSERT_EQ(catalogue.value.size(), 3000u);
    EXPECT_EQ(catalogue.value[0].description, basic::Variant(QStringLiteral("Product 0")));
    EXPECT_EQ(catalogue.value[0].pageFrench, basic::Variant(QStringLiteral("12F")));
    // The four products added above plus the 3000 of the export campaign.
    EXPECT_EQ(dal.dbLoadProductID().value.size(), 3004u);
    EXPECT_EQ(errorBoxes(), 0);
}

TEST_F(ProductAccess, searchHandsRowsOverAsReadAgainFromTheFirstOnRetryAndNothingAfterCancel)
{
    for (const qint64 key : {20, 30, 40, 50})
        addProduct({.key = key, .number = key + 1, .campaign = QStringLiteral("2005-07"),
                    .description = QStringLiteral("Blush")});
    // The keys handed over since the last restart.
    struct Keys : ProductSearchSink {
        void restart() override
        {
            ++restarts;
            keys.clear();
        }
        void add(const ProductSearchRow &row) override { keys << row.key.toText(); }
        int restarts = 0;
        QStringList keys;
    };

    Keys all;
    EXPECT_EQ(dal.dbFindProduct(productsOfCampaign(QStringLiteral("2005-07")), all), AccessStatus::Done);
    EXPECT_EQ(all.keys.join(u' '), QStringLiteral("20 30 40 50"));
    // A search that succeeds calls restart once, before its only pass.
    EXPECT_EQ(all.restarts, 1);

    // The engine fails on the third row (read in key order), after two were handed over: Retry
    // reads again from the first, Cancel ends the search, and the list form then holds nothing.
    SearchQuery failing;
    // NOT INDEXED makes the scan run in key order, and abs of the lowest 64-bit integer overflows
    // in SQLite, so the row with key 40 fails after 20 and 30 have been handed over.
    failing.add("SELECT product_key, product_id, campaign_id, product_desc, product_desc_french, product_price, "
                "product_colour, product_size, product_colour_french, product_size_french FROM product NOT INDEXED "
                "WHERE campaign_id = ? AND abs(CASE product_key WHEN 40 THEN -9223372036854775807 - 1 ELSE 1 END) "
                "ORDER BY product_key",
                QStringLiteral("2005-07"));
    Keys some;
    // The first box is answered Retry; the second gets the service's default Cancel, which gives
    // two boxes and two restarts.
    ui.queueErrorBoxAnswer(basic::ErrorBoxAnswer::Retry);
    EXPECT_EQ(dal.dbFindProduct(failing, some), AccessStatus::Cancelled);
    EXPECT_EQ(errorBoxes(), 2);
    EXPECT_EQ(some.restarts, 2);
    EXPECT_EQ(some.keys.join(u' '), QStringLiteral("20 30"));
    // The list form of the same failing search returns not-ok with no rows at all.
    const AccessResult<ProductSearchList> list = dal.dbFindProduct(failing);
    EXPECT_FALSE(list.ok());
    EXPECT_TRUE(list.value.empty());
}

// dbFindProductDescription takes the start of the description from Key. On a match it writes the
// key and number back with a leading blank; on a miss it sets Key to "NA" and leaves Id untouched.
TEST_F(ProductAccess, findByDescriptionTakesTheFirstByDescriptionThenKey)
{
    addProduct({.key = 50, .number = 7, .campaign = QStringLiteral("2005-08"), .description = QStringLiteral("blush b")});
    addProduct({.key = 40, .number = 8, .campaign = QStringLiteral("2005-07"), .description = QStringLiteral("Blush A")});
    addProduct({.key = 30, .number = 9, .campaign = QStringLiteral("2005-07"), .description = QStringLiteral("50% off")});
    struct Case {
        const char *name;
        const char *start;
        const char *key;
        const char *number;
    };
    // Ignoring case, "Blush A" (key 40) sorts before "blush b" (key 50), so 40 is taken. "5_%"
    // finds nothing because the underscore is not treated as a wildcard.
    const Case cases[] = {
        {"case ignored, first by description", "BLUSH", " 40", " 8"},
        {"percent sign is literal", "50%", " 30", " 9"},
        {"underscore is literal", "5_%", "NA", "unchanged"},
        {"nothing begins so", "Z", "NA", "unchanged"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ProductObject p;
        p.Key = QString::fromLatin1(c.start);
        p.Id = QStringLiteral("unchanged");
        ASSERT_EQ(dal.dbFindProductDescription(p), AccessStatus::Done);
        EXPECT_EQ(p.Key, QString::fromLatin1(c.key));
        EXPECT_EQ(p.Id, QString::fromLatin1(c.number));
    }
}

TEST_F(ProductAccess, importWritesOneRowUnderANewKeyOrNothing)
{
    ProductObject p = newProduct(QStringLiteral("42"), QStringLiteral("2005-07"));
    // The import ignores the given key and takes the next free one.
    p.Key = QStringLiteral("ignored");
    ASSERT_EQ(dal.dbImportProduct(p), AccessStatus::Done);
    EXPECT_EQ(p.Key, QStringLiteral(" 2"));
    EXPECT_EQ(text("SELECT product_desc AS t FROM product WHERE product_key = 2"), QStringLiteral("L'Oréal \"Rouge\""));
    EXPECT_EQ(text("SELECT product_price AS t FROM product WHERE product_key = 2"), QStringLiteral("12.5"));

    ProductObject bad = newProduct(QString(), QStringLiteral("2005-07"));
    bad.Key = QStringLiteral("before");
    // A failed import leaves the object's key as it was and writes no row.
    EXPECT_EQ(dal.dbImportProduct(bad), AccessStatus::Cancelled);  // an empty number, error 13
    EXPECT_EQ(bad.Key, QStringLiteral("before"));
    EXPECT_EQ(number("SELECT count(*) AS n FROM product"), 2);
    EXPECT_EQ(lastBoxLocation(), QStringLiteral("prjAccess.DataAccessLayer.dbImportProduct"));
}

TEST_F(ProductAccess, importProductsStoresAllUnderNewKeysOrNone)
{
    std::vector<ProductObject> batch = {newProduct(QStringLiteral("42"), QStringLiteral("2005-07")),
                                        newProduct(QStringLiteral("43"), QStringLiteral("2005-07"))};
    std::vector<int> counts;
    // The callback gets the running count after each product, so two products give 1 then 2.
    ASSERT_EQ(dal.dbImportProducts(batch, [&](int n) { counts.push_back(n); }), AccessStatus::Done);
    EXPECT_EQ(counts, (std::vector<int>{1, 2}));
    EXPECT_EQ(batch[0].Key, QStringLiteral(" 2"));
    EXPECT_EQ(batch[1].Key, QStringLiteral(" 3"));
    EXPECT_EQ(text("SELECT product_id AS t FROM product WHERE product_key = 3"), QStringLiteral("43"));

    // The two earlier products are imported again ahead of the bad third one, and even they are
    // not stored.
    batch.push_back(newProduct(QString(), QStringLiteral("2005-07")));  // error 13 on the third
    batch[0].Key = QStringLiteral("before");
    EXPECT_EQ(dal.dbImportProducts(batch), AccessStatus::Cancelled);
    EXPECT_EQ(batch[0].Key, QStringLiteral("before"));
    EXPECT_EQ(number("SELECT count(*) AS n FROM product"), 3);  // product 1 and the first batch only
    EXPECT_EQ(lastBoxLocation(), QStringLiteral("prjAccess.DataAccessLayer.dbImportProducts"));
}

TEST_F(ProductAccess, checksAnswerYesOrNo)
{
    // dbCheckProduct answers a search with the text "yes" or "no"; before any product is added,
    // campaign 2005-07 has none.
    EXPECT_EQ(dal.dbCheckProduct(productsOfCampaign(QStringLiteral("2005-07"))), QStringLiteral("no"));
    EXPECT_FALSE(dal.dbCampaignHasProducts(QStringLiteral("1999-01")).value);  // only the reserved product 1
    addProduct({.key = 50, .number = 1, .campaign = QStringLiteral("2005-07")});
    // The search matches by campaign prefix, so "2005" finds 2005-07.
    EXPECT_EQ(dal.dbCheckProduct(productsOfCampaign(QStringLiteral("2005"))), QStringLiteral("yes"));
    const AccessResult<bool> has = dal.dbCampaignHasProducts(QStringLiteral(" 2005-07 "));
    EXPECT_TRUE(has.ok());
    EXPECT_TRUE(has.value);
    // dbCampaignHasProducts matches the whole trimmed campaign, so the prefix "2005-0" finds
    // nothing.
    EXPECT_FALSE(dal.dbCampaignHasProducts(QStringLiteral("2005-0")).value);
}
