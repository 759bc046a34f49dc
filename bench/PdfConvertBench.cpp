// Converts the pages of a 100-page report into one PDF file through libpelreppdf's flat functions,
// as the report engine's PDF export does. The pages are recorded beforehand through the GDI
// stand-in the way the engine draws an invoice: header fields in bordered boxes, 30 detail rows of
// left- and right-aligned texts with ruled lines, totals, a logo picture. Reports pages per second.
#include "tests/pdf_converter/ReportPageRecorder.h"

#include "pdf_converter/DravikApi.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int Pages = 100;
constexpr int Rows = 30;

gdi::HENHMETAFILE invoicePage(int number)
{
    pdfconv::test::ReportPageRecorder r;
    r.picture(gdi::RGB(200, 30, 30), 32, 32, 720, 720, 1680, 1680);
    r.text("Facture / Invoice", 5760, 720, gdi::TA_CENTER, -320);
    for (int box = 0; box < 3; ++box) {
        r.rectangle(gdi::PS_SOLID, 20, 0xFFFFFF, 7200, 720 + box * 360, 10800, 1020 + box * 360);
        r.text("Client \xC3\xA9l\xC3\xA8ve 12345", 10780, 740 + box * 360, gdi::TA_RIGHT);
    }
    for (int row = 0; row < Rows; ++row) {
        const int y = 2880 + row * 330;
        const std::string n = std::to_string(number * Rows + row);
        r.text(("00" + n).c_str(), 720, y, gdi::TA_LEFT);
        r.text("Cr\xC3\xA8me pour les mains, fa\xC3\xA7on \xC3\xA9t\xC3\xA9", 1800, y, gdi::TA_LEFT);
        r.text("2", 7200, y, gdi::TA_CENTER);
        r.text(("12,50 $ " + n).c_str(), 10800, y, gdi::TA_RIGHT);
        r.line(gdi::PS_SOLID, 10, 720, y + 300, 10800, y + 300);
    }
    r.line(gdi::PS_DASH, 20, 720, 13000, 10800, 13000);
    r.rectangle(gdi::PS_SOLID, 20, -1, 7200, 13200, 10800, 14000);
    r.text("Total : 1 234,56 \xE2\x82\xAC", 10780, 13300, gdi::TA_RIGHT);
    r.text(("Page " + std::to_string(number + 1)).c_str(), 5760, 14400, gdi::TA_CENTER);
    return r.finish();
}

void convertReport(benchmark::State &state)
{
    std::vector<gdi::HENHMETAFILE> pages;
    for (int i = 0; i < Pages; ++i)
        pages.push_back(invoicePage(i));
    const std::string path
        = (std::filesystem::temp_directory_path() / ("bench-pdf-convert-" + std::to_string(getpid()) + ".pdf")).string();
    for (auto _ : state) {
        std::int32_t handle = -1;
        if (DRAVIKCREATE(&handle) != 0 || DRAVIKOPEN(handle, path.c_str()) != 0) {
            state.SkipWithError("cannot open the output file");
            break;
        }
        for (gdi::HENHMETAFILE page : pages)
            DRAVIKCONVERTTOPDF(handle, page, 0);
        if (DRAVIKCLOSE(handle) != 0)
            state.SkipWithError("the document was not finished");
        DRAVIKDELETE(handle);
    }
    state.counters["pages_per_second"]
        = benchmark::Counter(static_cast<double>(state.iterations()) * Pages, benchmark::Counter::kIsRate);
    state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size(path));
    std::filesystem::remove(path);
    for (gdi::HENHMETAFILE page : pages)
        gdi::DeleteEnhMetaFile(page);
}

} // namespace

BENCHMARK(convertReport)->Unit(benchmark::kMillisecond);
