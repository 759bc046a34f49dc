// The campaign reports from the database to a PDF file over 50,000 order lines (5,000 orders of 10
// lines, each order of its own customer). Goals: the delivery-tracking report <= 0.7 s and
// <= 60 MB at its peak; the purchase order <= 0.6 s. The peak is the process's resident memory
// at its highest during the run ("peak_MB"), counted from the run's start.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include "bench/OffscreenApplication.h"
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

QApplication &application()
{
    return offscreenApplication("bench_report_builders");
}

class BenchDatabase {
public:
    BenchDatabase()
    {
        application();
        prepareDatabase();
        OrderFixture::addManyOrders(Campaign, 1, 5000, 10, 200);
        OrderFixture::exec("UPDATE system_information SET campaign_id = ?", {Campaign});
        shell::GetSystemInfo(gPreference());
    }

    QString pdf() const { return m_output.filePath(QStringLiteral("report.pdf")); }

private:
    DataFolder m_folder;
    QTemporaryDir m_output;
};

BenchDatabase &database()
{
    static BenchDatabase instance;
    return instance;
}

// The kernel's count of the process's highest resident memory, set back to the present one.
void resetPeakMemory()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

double peakMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

template <class Print>
void printToPdf(benchmark::State &state, Print print)
{
    const BenchDatabase &db = database();
    basic::ScriptedUiService ui;
    basic::ScopedUiService scope(ui);
    double peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(db.pdf());
        resetPeakMemory();
        state.ResumeTiming();
        if (print(db.pdf()) != reports::InvoiceRunResult::Printed)
            state.SkipWithError("the report was not printed");
        peak = std::max(peak, peakMegabytes());
    }
    state.counters["peak_MB"] = peak;
}

void BM_DeliveryTrackingReportOf50000Lines(benchmark::State &state)
{
    printToPdf(state, [](const QString &pdf) {
        ReportObject header;
        header.Create();
        header.Campaign_ID = Campaign;
        return reports::PrintDeliveryReport(header, {.output = reports::InvoiceOutput::Pdf, .pdfFile = pdf});
    });
}
BENCHMARK(BM_DeliveryTrackingReportOf50000Lines)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

void BM_PurchaseOrderOf50000Lines(benchmark::State &state)
{
    printToPdf(state, [](const QString &pdf) {
        return reports::PurchaseOrderPrintRun({.output = reports::InvoiceOutput::Pdf, .pdfFile = pdf, .definitionFile = QString(), .cancelRequest = {}})
            .print(Campaign);
    });
}
BENCHMARK(BM_PurchaseOrderOf50000Lines)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

} // namespace
