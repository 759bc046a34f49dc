// The product search listing a whole campaign of 40,000 products (search by campaign alone, the
// grid filled and sorted by number). Goal: <= 100 ms median.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>

#include "app/data/DatabaseFunctions.h"
#include "app/data/PreferenceObject.h"
#include "app/products/ProductScreenInstances.h"
#include "app/products/ProductSearch.h"
#include "app/shell/GlobalFunctions.h"
#include "platform/basic/ScriptedUiService.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "tests/app/data/DataFolder.h"

namespace {

const QString Campaign = QStringLiteral("2005-03");
constexpr int Products = 40000;

// 40,000 products of one campaign, with English and French descriptions, colours and sizes, and
// a few hundred of another campaign that the search leaves out.
void writeProducts(db::Connection &c)
{
    c.execute("INSERT OR IGNORE INTO campaign (campaign_id) VALUES (?)", {Campaign});
    c.execute("INSERT OR IGNORE INTO campaign (campaign_id) VALUES ('2005-02')");
    db::Statement insert(c, "INSERT INTO product (product_key, product_id, campaign_id, language_id, product_price, "
                            "product_desc, product_desc_french, product_colour, product_size, product_colour_french, "
                            "product_size_french) VALUES (?, ?, ?, 1, ?, ?, ?, 'red', 'medium', 'rouge', 'moyen')");
    for (int p = 0; p < Products + 500; ++p) {
        insert.reset();
        insert.bindAll({qint64(10 + p), qint64(100000 + (p * 7919) % 900000),
                        p < Products ? Campaign : QStringLiteral("2005-02"),
                        QStringLiteral("%1.%2").arg(1 + p % 250).arg(p % 100, 2, 10, QLatin1Char('0')),
                        QStringLiteral("Product %1 of the catalogue").arg(p), QStringLiteral("Produit %1 du catalogue").arg(p)});
        insert.step();
    }
}

class BenchDatabase {
public:
    BenchDatabase()
    {
        prepareDatabase();
        DatabaseLease lease;
        db::Transaction tx(lease.connection());
        writeProducts(lease.connection());
        tx.commit();
        shell::GetSystemInfo(gPreference());
    }

private:
    DataFolder m_folder;
};

BenchDatabase &database()
{
    static BenchDatabase instance;
    return instance;
}

void BM_ProductSearchListing40000ProductCampaign(benchmark::State &state)
{
    database();
    basic::ScriptedUiService ui;
    basic::ScopedUiService scope(ui);
    products::ProductSearch &search = products::productSearch();
    auto *campaign = search.findChild<QComboBox *>(QStringLiteral("cboCampaign"));
    campaign->setCurrentIndex(campaign->findText(Campaign));
    search.Product_Search();  // the grid's rows exist from the second search on, as in use
    for (auto _ : state)
        search.Product_Search();
    auto *rows = search.findChild<QLabel *>(QStringLiteral("lblRows"));
    if (!rows || rows->text() != QString::number(Products))
        state.SkipWithError("the campaign's products were not all listed");
}
BENCHMARK(BM_ProductSearchListing40000ProductCampaign)->Unit(benchmark::kMillisecond)->Repetitions(5);

} // namespace
