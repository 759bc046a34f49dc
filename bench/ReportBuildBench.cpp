// The campaign reports from the database to a PDF file over 50,000 order lines (5,000 orders of 10
// lines, each order of its own customer). Goals: the delivery-tracking report <= 0.5 s and
// <= 60 MB at its peak, and <= 60 MB at 10,000 and 200,000 lines as well (a database of that
// many lines each); the purchase order <= 0.6 s, and <= 60 MB at each of those sizes. The peak is
// the process's resident memory at its highest during the run ("peak_MB"), counted from the
// run's start. Each case's label is the MD5 of the last PDF it wrote, to compare the printed
// pages of two builds.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>

#include <malloc.h>

#include <cstdint>
#include <map>
#include <utility>
#include <memory>

#include "bench/PeakMemory.h"
#include "app/data/DatabaseFunctions.h"
#include "app/data/PreferenceObject.h"
#include "app/data/ReportObject.h"
#include "app/reports/PurchaseOrderPrintRun.h"
#include "app/reports/ReportingFunctions.h"
#include "app/shell/GlobalFunctions.h"
#include "platform/basic/ScriptedUiService.h"
#include "tests/app/data/DataFolder.h"
#include "tests/app/data/OrderFixture.h"

namespace {

const QString Campaign = QStringLiteral("2005-01");

constexpr int LinesPerOrder = 10;

/// How the decimal cells of the lines are stored.
enum class DecimalForm : std::uint8_t {
    Own,    // as the program stores them: "." decimal, no discount
    Other,  // as an older database or a restored backup may hold them: "," decimal, every kind of discount
};

// A data folder of its own with `lines` order lines in the campaign.
class BenchDatabase {
public:
    explicit BenchDatabase(int lines, DecimalForm form)
    {
        prepareDatabase();
        OrderFixture::addManyOrders(Campaign, 1, lines / LinesPerOrder, LinesPerOrder, 200);
        OrderFixture::exec("UPDATE system_information SET campaign_id = ?", {Campaign});
        if (form == DecimalForm::Other)
            OrderFixture::exec("UPDATE order_item SET item_price = '9,99', tax2_rate = '7,5', "
                               "discount_type_id = rowid % 4, item_discount_amt = '12,5'");
    }

    QString pdf() const { return m_output.filePath(QStringLiteral("report.pdf")); }

    /// Makes this database the program's, opened and keyed as a start does.
    void use() const
    {
        qputenv("DORVANTA_HOME", m_folder.path().toLocal8Bit());
        reloadDatabaseSettings();
        shell::GetSystemInfo(gPreference());
        DatabaseLease keyed;
    }

private:
    DataFolder m_folder;
    QTemporaryDir m_output;
};

const BenchDatabase &database(int lines = 50000, DecimalForm form = DecimalForm::Own)
{
    // The program's database slot is made before the map, so that it is still there when the
    // databases go at the end (each closes the program's database as its folder goes). They go
    // with the application, before the exit handlers: the engine's encryption library cleans up in
    // one of those, and a connection closed after it broke the heap.
    [[maybe_unused]] static const bool slotFirst = !hasDatabase();
    static std::map<std::pair<int, DecimalForm>, std::unique_ptr<BenchDatabase>> databases;
    [[maybe_unused]] static const bool goWithTheApplication = [] {
        qAddPostRoutine([] { databases.clear(); });
        return true;
    }();
    std::unique_ptr<BenchDatabase> &db = databases[{lines, form}];
    if (!db)
        db = std::make_unique<BenchDatabase>(lines, form);
    db->use();
    return *db;
}

template <class Print>
void printToPdf(benchmark::State &state, const BenchDatabase &db, Print print)
{
    basic::ScriptedUiService ui;
    basic::ScopedUiService scope(ui);
    double peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(db.pdf());
        malloc_trim(0);  // the heap the database's making left free is given back first
        resetPeakMemory();
        state.ResumeTiming();
        if (print(db.pdf()) != reports::InvoiceRunResult::Printed)
            state.SkipWithError("the report was not printed");
        peak = std::max(peak, peakMegabytes());
    }
    state.counters["peak_MB"] = peak;
    QFile written(db.pdf());
    QCryptographicHash md5(QCryptographicHash::Md5);
    if (written.open(QIODevice::ReadOnly) && md5.addData(&written))
        state.SetLabel("pdf_md5=" + md5.result().toHex().toStdString());
}

reports::InvoiceRunResult printDeliveryReport(const QString &pdf)
{
    ReportObject header;
    header.Create();
    header.Campaign_ID = Campaign;
    return reports::PrintDeliveryReport(header, {.output = reports::InvoiceOutput::Pdf, .pdfFile = pdf});
}

reports::InvoiceRunResult printPurchaseOrder(const QString &pdf)
{
    return reports::PurchaseOrderPrintRun({.output = reports::InvoiceOutput::Pdf, .pdfFile = pdf, .definitionFile = QString(), .cancelRequest = {}})
        .print(Campaign);
}

void BM_DeliveryTrackingReport(benchmark::State &state)
{
    printToPdf(state, database(int(state.range(0))), printDeliveryReport);
}
BENCHMARK(BM_DeliveryTrackingReport)
    ->ArgName("lines")
    ->Arg(10000)
    ->Arg(50000)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5);

void BM_PurchaseOrder(benchmark::State &state)
{
    printToPdf(state, database(int(state.range(0))), printPurchaseOrder);
}
BENCHMARK(BM_PurchaseOrder)
    ->ArgName("lines")
    ->Arg(10000)
    ->Arg(50000)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5);

// Both reports over 50,000 lines whose prices, rates and discount amounts are stored with a
// decimal comma ("9,99", "12,5"), each kind of discount in turn.
void BM_DeliveryTrackingReportOtherDecimalForm(benchmark::State &state)
{
    printToPdf(state, database(50000, DecimalForm::Other), printDeliveryReport);
}
BENCHMARK(BM_DeliveryTrackingReportOtherDecimalForm)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

void BM_PurchaseOrderOtherDecimalForm(benchmark::State &state)
{
    printToPdf(state, database(50000, DecimalForm::Other), printPurchaseOrder);
}
BENCHMARK(BM_PurchaseOrderOtherDecimalForm)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

} // namespace
