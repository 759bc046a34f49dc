// The catalogue import: a 3,000-product campaign product file read, checked and stored, and a
// 3,000-product campaign copied into the next campaign. Goal: <= 0.3 s each. A 40,000-product file:
// goal <= 0.5 s. Memory: a 200,000-product file (25 MB) <= 120 MB at the process's resident peak
// ("peak_MB", from the run's start), and a 49 MB catalogue of 400,000 products <= 150 MB.

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include "app/data/DatabaseFunctions.h"
#include "app/products/ImportFunctions.h"
#include "bench/PeakMemory.h"
#include "platform/basic/ScriptedUiService.h"
#include "tests/app/data/DataFolder.h"
#include "tests/app/data/OrderFixture.h"
#include "tests/app/products/ProductLines.h"

namespace {

constexpr int Products = 3000;
constexpr int ManyProducts = 40000;
constexpr int LargeCatalogue = 200000;
constexpr int LargestCatalogue = 400000;

/// A catalogue line of about 125 bytes, as a full catalogue's descriptions make them: 400,000 of
/// them are a 49 MB file.
QByteArray catalogueLine(int number)
{
    const QByteArray n = QByteArray::number(number);
    return "2005-09\t" + n + "\tLong-lasting lipstick, satin finish " + n + "\t12.99\t14\tBrochure\tSmall\tRed\t"
           "Rouge à lèvres longue tenue, fini satiné " + n + "\tRouge\tPetit\tBrochure F\t15\t2\r\n";
}

/// Writes a catalogue of `count` products into `path` a block at a time.
void writeCatalogue(const QString &path, int count)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    QByteArray block;
    for (int n = 1; n <= count; ++n) {
        block += catalogueLine(n);
        if (n % 10000 == 0 || n == count) {
            file.write(block);
            block.clear();
        }
    }
}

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

    /// The catalogue of `count` products, written on first use.
    QString catalogue(int count)
    {
        const QString path = dir.filePath(QStringLiteral("catalogue-%1.dvp").arg(count));
        if (!QFile::exists(path))
            writeCatalogue(path, count);
        return path;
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

/// Counts nothing: a progress that kept every status would itself grow with the file.
class QuietProgress : public products::ImportProgress {
public:
    void showStatus(const QString &) override {}
};

void importFile(benchmark::State &state, const QString &file, int products, const char *campaign)
{
    basic::ScriptedUiService ui;
    basic::ScopedUiService scope(ui);
    QuietProgress progress;
    double peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        resetPeakMemory();
        state.ResumeTiming();
        const products::ImportResult result = products::ImportFile(file, progress);
        state.PauseTiming();
        peak = std::max(peak, peakMegabytes());
        if (result.count != products)
            state.SkipWithError("not every product was imported");
        removeCampaign(campaign);
        ui.clear();
        state.ResumeTiming();
    }
    state.counters["peak_MB"] = peak;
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

void BM_ImportCatalogueOf200000Products(benchmark::State &state)
{
    importFile(state, database().catalogue(LargeCatalogue), LargeCatalogue, "2005-09");
}
BENCHMARK(BM_ImportCatalogueOf200000Products)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

void BM_ImportCatalogueOf400000Products(benchmark::State &state)
{
    importFile(state, database().catalogue(LargestCatalogue), LargestCatalogue, "2005-09");
}
BENCHMARK(BM_ImportCatalogueOf400000Products)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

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
