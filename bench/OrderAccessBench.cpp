// Order access over 50,000 order lines (500 orders of 100 lines). Goals: loading a 100-line order
// (header and lines) <= 5 ms median; the short-product run of a product held by all 500 orders
// <= 1 s. The import of a 3000-product campaign is measured for information (one commit per row).


#include <benchmark/benchmark.h>

#include "app/data/DataAccessLayer.h"
#include "app/data/DatabaseFunctions.h"
#include "tests/app/data/DataFolder.h"
#include "app/data/OrderObject.h"
#include "app/data/ProductObject.h"
#include "app/services/OrderAmounts.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include "tests/app/data/OrderFixture.h"

namespace {

constexpr int Orders = 500;
constexpr int LinesPerOrder = 100;
constexpr qint64 FirstOrder = 1;
constexpr qint64 ShortKey = 900;  // on every order, as its last line
const QString Campaign = QStringLiteral("2005-07");

class BenchDatabase {
public:
    BenchDatabase()
    {
        prepareDatabase();
        OrderFixture::addManyOrders(Campaign, FirstOrder, Orders, LinesPerOrder - 1, 200);
        OrderFixture::addProduct({.key = ShortKey, .number = 4242, .campaign = Campaign,
                                  .description = QStringLiteral("Short"), .price = QStringLiteral("3.5"),
                                  .descriptionFrench = QStringLiteral("Court")});
        DatabaseLease lease;
        db::Transaction tx(lease.connection());
        for (qint64 order = FirstOrder; order < FirstOrder + Orders; ++order)
            lease.connection().execute("INSERT INTO order_item (product_key, order_no, discount_type_id, "
                                       "item_discount_amt, tax1_rate, tax2_rate, item_quantity, item_price, "
                                       "item_credit_flag, item_inventory_flag, item_page) "
                                       "VALUES (?, ?, 3, '', '5', '7.5', 1, '3.5', 'n', 'n', '1')",
                                       {ShortKey, order});
        tx.commit();
    }

private:
    DataFolder m_folder;
};

BenchDatabase &database()
{
    static BenchDatabase instance;
    return instance;
}

void BM_LoadHundredLineOrder(benchmark::State &state)
{
    database();
    DataAccessLayer dal;
    qint64 number = FirstOrder;
    for (auto _ : state) {
        OrderObject order;
        order.Id = QString::number(number);
        dal.dbLoadOrder(order);
        const AccessResult<OrderItemList> lines = dal.dbLoadOrderItems(order);
        benchmark::DoNotOptimize(lines.value.size());
        number = FirstOrder + (number + 1) % Orders;
    }
}
BENCHMARK(BM_LoadHundredLineOrder)->Unit(benchmark::kMillisecond);

void BM_ShortProductRunOverFiveHundredOrders(benchmark::State &state)
{
    database();
    DataAccessLayer dal;
    ProductObject product;
    product.Key = QString::number(ShortKey);
    product.Id = QStringLiteral("4242");
    product.CampaignNumber = Campaign;
    product.Desc_E = QStringLiteral("Short");
    product.Desc_F = QStringLiteral("Court");
    for (auto _ : state) {
        // The run nests as a savepoint in this outer transaction, which puts the database back
        // for the next iteration.
        DatabaseLease lease;
        db::Transaction outer(lease.connection());
        const AccessResult<ShortProductRun> moved =
            dal.dbMoveShortProduct(product, QStringLiteral("Thank you."), OrderAmounts::mergeDifferences);
        if (moved.value.moved != Orders)
            state.SkipWithError("the run did not move every line");
        state.PauseTiming();
        outer.rollback();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ShortProductRunOverFiveHundredOrders)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ImportCampaignOfThreeThousandProducts(benchmark::State &state)
{
    database();
    DataAccessLayer dal;
    ProductObject product;
    product.Id = QStringLiteral("1");
    product.CampaignNumber = QStringLiteral("2006-01");
    product.Language = QStringLiteral("1");
    product.Price = QStringLiteral("4.25");
    product.Desc_E = QStringLiteral("Imported");
    for (auto _ : state) {
        dal.OpenDB();  // as the product-file import does: one stored row per call, one commit at CloseDB
        for (int i = 0; i < 3000; ++i)
            dal.dbImportProduct(product);
        dal.CloseDB();
        state.PauseTiming();
        OrderFixture::exec("DELETE FROM product WHERE campaign_id = '2006-01'");
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ImportCampaignOfThreeThousandProducts)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
