// A detail report of 50 pages laid out from the shipped invoice definition and recorded as EMF
// pages in the page store: the speed of the run, in pages per second of wall-clock time (each page
// is written to and read back from files, time the CPU clock does not see).

#include "report_engine/Report.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int Pages = 50;

class NumberedFooter : public pelrep::ReportListener {
public:
    void NewPage(pelrep::Report &report) override { report.PrintSection(QStringLiteral("PageHeader")); }
    void PrintFooter(pelrep::Report &report) override
    {
        const auto number = report.Section(QStringLiteral("PageFooter"))->Field(QStringLiteral("PageNumber"));
        number->setValue(number->Value().toInt() + 1);
        report.PrintSection(QStringLiteral("PageFooter"));
    }
};

void runDetailReport()
{
    NumberedFooter host;
    pelrep::Report report;
    report.setListener(&host);
    report.LoadReport(QStringLiteral(DORVANTA_PROGRAM_DIR "/dvreport1.pgd"));
    report.setOutputTo(pelrep::cOutputToScreen);
    report.SetPageFooter(QStringLiteral("PageFooter"));
    report.PrintSection(QStringLiteral("ReportHeader"));
    report.PrintSection(QStringLiteral("PageHeader"));
    const auto detail = report.Section(QStringLiteral("Detail"));
    for (int row = 1; report.PageCount() < Pages || report.CurY() + 2 * detail->Height() < 14000; ++row) {
        detail->Field(QStringLiteral("Description"))->setValue(QStringLiteral("Catalogue item number %1").arg(row));
        detail->Field(QStringLiteral("Quantity"))->setValue(row % 7 + 1);
        detail->Field(QStringLiteral("Each"))->setValue(QStringLiteral("$12.50"));
        detail->Field(QStringLiteral("Total"))->setValue(12.5 * (row % 7 + 1));
        report.PrintSection(QStringLiteral("Detail"));
    }
    report.EndReport();
    benchmark::DoNotOptimize(report.storedPageCount());
}

void BM_DetailReportToEmfPages(benchmark::State &state)
{
    for (auto _ : state)
        runDetailReport();
    state.counters["pages_per_second"] = benchmark::Counter(double(Pages) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DetailReportToEmfPages)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
