// The catalogue import: a 3,000-product campaign product file read, checked and stored, and a
// 3,000-product campaign copied into the next campaign. Goal: <= 0.3 s each. A 40,000-product file:
// goal <= 0.5 s.

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include "app/data/DatabaseFunctions.h"
#include "app/products/ImportFunctions.h"
#include "platform/basic/ScriptedUiService.h"
#include "tests/app/data/DataFolder.h"
#include "tests/app/data/OrderFixture.h"
#include "tests/app/products/ProductLines.h"

namespace {

constexpr int Products = 3000;
constexpr int ManyProducts = 40000;

class BenchDatabase {
public:
    BenchDatabase()
    {
        prepareDatabase();
        file = dir.filePath(QStringLiteral("catalogue.dvp"));
        ProductLines::write(file, ProductLines::lines(Products, "2005-06"));
        bigFile = dir.filePath(QStringLiteral("big.dvp"));
        ProductLines::write(bigFile, ProductLines::lines(ManyProducts, "2005-08"));
    }

    QString file;
    QString bigFile;

private:
    DataFolder m_folder;
    QTemporaryDir dir;
};

BenchDatabase &database()
{
    static BenchDatabase instance;
    return instance;
}

void removeCampaign(const char *campaign)
{
    OrderFixture::exec("DELETE FROM product WHERE campaign_id = ?", {QString::fromLatin1(campaign)});
}

void importFile(benchmark::State &state, const QString &file, int products, const char *campaign)
{
    basic::ScriptedUiService ui;
    basic::ScopedUiService scope(ui);
    ProductLines::RecordingProgress progress;
    for (auto _ : state) {
        const products::ImportResult result = products::ImportFile(file, progress);
        state.PauseTiming();
        if (result.count != products)
            state.SkipWithError("not every product was imported");
        removeCampaign(campaign);
        ui.clear();
        progress.statuses.clear();
        state.ResumeTiming();
    }
}

void BM_ImportThreeThousandProductFile(benchmark::State &state)
{
    importFile(state, database().file, Products, "2005-06");
}
BENCHMARK(BM_ImportThreeThousandProductFile)->Unit(benchmark::kMillisecond);

void BM_ImportFortyThousandProductFile(benchmark::State &state)
{
    importFile(state, database().bigFile, ManyProducts, "2005-08");
}
BENCHMARK(BM_ImportFortyThousandProductFile)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

void BM_CopyThreeThousandProducts(benchmark::State &state)
{
    BenchDatabase &db = database();
    basic::ScriptedUiService ui;
    basic::ScopedUiService scope(ui);
    ProductLines::RecordingProgress progress;
    products::ImportFile(db.file, progress);
    for (auto _ : state) {
        const products::ImportResult result =
            products::copyCampaignProducts(QStringLiteral("2005-06"), QStringLiteral("2005-07"), progress);
        state.PauseTiming();
        if (result.count != Products)
            state.SkipWithError("not every product was copied");
        removeCampaign("2005-07");
        progress.statuses.clear();
        state.ResumeTiming();
    }
    removeCampaign("2005-06");
}
BENCHMARK(BM_CopyThreeThousandProducts)->Unit(benchmark::kMillisecond);

} // namespace
