// Writes a 100-page invoice-like document (40 text lines and 41 ruled lines a page, a shaded
// header band) through the converter's writer and, for comparison, through Qt's QPdfWriter with the
// same drawing. Reports pages per second and the file size of each.
#include "pdf_converter/SimplePDFWriter.h"
#include "pdf_converter/WinAnsi.h"

#include <QFont>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// Both writers draw the same page: a grey band, forty rows each with a rule 4 points under its
// baseline, and a closing rule at the band's lower edge. The converter's y grows up from the page
// bottom, so the Qt drawing flips each y as PageHeight minus y. benchWrite runs one writer per
// iteration into a process-named file in the temporary directory, then records its size and
// deletes it.
constexpr int Pages = 100;
constexpr int Rows = 40;
constexpr double PageWidth = 595.28;
constexpr double PageHeight = 841.89;
constexpr double RowHeight = 18;
constexpr double Top = 780;

std::string outputPath(const char *name)
{
    // The process id keeps concurrent runs apart; every iteration of one case overwrites the same
    // file.
    return (std::filesystem::temp_directory_path() / (std::string(name) + "-" + std::to_string(getpid()) + ".pdf"))
        .string();
}

std::string rowText(int page, int row)
{
    return "Page " + std::to_string(page) + ", ligne " + std::to_string(row)
        + " : crème brûlée, façade, fenêtre, élève à côté    12,50 $";
}

pdfconv::FontMetrics arialMetrics()
{
    pdfconv::FontMetrics m;
    m.hasOutline = true;
    m.tmHeight = 1150;
    m.tmInternalLeading = 150;
    m.tmPitchAndFamily = 0x07;
    return m;
}

void writeWithConverter(const std::string &path)
{
    using namespace pdfconv;
    SimplePDFWriter w;
    w.open(path.c_str());
    CharWidths widths;
    widths.fill(500);
    const FontMetrics metrics = arialMetrics();
    for (int page = 1; page <= Pages; ++page) {
        w.openPage(0, 0, static_cast<float>(PageWidth), static_cast<float>(PageHeight));
        PDFGraphicState &g = w.graphicState();
        PDFTextState &t = w.textState();
        g.setFillColor({0.85, 0.85, 0.85});
        g.fillRect(w, 40, 820, PageWidth - 40, Top + 8);
        g.setStrokeColor({0, 0, 0});
        g.setLineWidth(w, 0.5);
        t.setTextColor({0, 0, 0});
        for (int row = 0; row < Rows; ++row) {
            // Rows step down from Top: row 39's baseline is 780 - 39 * 18 = 78 points, its rule at
            // 74.
            const double y = Top - row * RowHeight;
            g.strokeLine(w, 40, y - 4, PageWidth - 40, y - 4);
            t.setFont(w, FontSelection{-10, "Arial"}, metrics, widths, 500, 80, 10);
            t.setTextPosition(w, 44, y);
            // rowText is UTF-8, so its accented letters are converted for the converter's text,
            // while the Qt path decodes the same bytes with fromStdString.
            t.showText(w, utf8ToWinAnsi(rowText(page, row)));
        }
        g.strokeLine(w, 40, Top + 8, PageWidth - 40, Top + 8);
        w.closePage();
    }
    w.close();
}

QGuiApplication &guiApplication()
{
    // Statics keep argc and argv alive for the application's whole life, and the application is
    // built only on the first call, after the offscreen platform is set so that no display is
    // needed.
    static int argc = 1;
    static char name[] = "bench_pdf_writer";
    static char *argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(argc, argv);
    return app;
}

void writeWithQt(const std::string &path)
{
    guiApplication();
    QPdfWriter writer(QString::fromStdString(path));
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(72); // one unit a point, as in the converter's drawing
    QPainter painter(&writer);
    painter.setFont(QFont("Arial", 10));
    painter.setPen(QPen(Qt::black, 0.5));
    for (int page = 1; page <= Pages; ++page) {
        // The painter already stands on the first page once it begins on the writer, so only later
        // pages need newPage.
        if (page > 1)
            writer.newPage();
        // Flipped band: its top is 841.89 - 820 = 21.89 points down, its height 820 - 788 = 32,
        // its width 595.28 - 80, matching the converter's band from 788 to 820.
        painter.fillRect(QRectF(40, PageHeight - 820, PageWidth - 80, 820 - Top - 8), QColor(217, 217, 217));
        for (int row = 0; row < Rows; ++row) {
            const double y = PageHeight - (Top - row * RowHeight);
            painter.drawLine(QPointF(40, y + 4), QPointF(PageWidth - 40, y + 4));
            painter.drawText(QPointF(44, y), QString::fromStdString(rowText(page, row)));
        }
        painter.drawLine(QPointF(40, PageHeight - Top - 8), QPointF(PageWidth - 40, PageHeight - Top - 8));
    }
    painter.end();
}

// The writer is a template argument, so both cases share the timing loop and counters; the rate
// counter divides iterations times Pages by the elapsed time.
template <void (*Write)(const std::string &)>
void benchWrite(benchmark::State &state, const char *name)
{
    const std::string path = outputPath(name);
    for (auto _ : state)
        Write(path);
    state.counters["pages_per_second"]
        = benchmark::Counter(static_cast<double>(state.iterations()) * Pages, benchmark::Counter::kIsRate);
    // The error_code overloads keep a missing file from throwing out of the benchmark.
    std::error_code error;
    state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size(path, error));
    std::filesystem::remove(path, error);
}

void BM_ConverterWriter100Pages(benchmark::State &state)
{
    benchWrite<writeWithConverter>(state, "bench-converter");
}

void BM_QPdfWriter100Pages(benchmark::State &state)
{
    benchWrite<writeWithQt>(state, "bench-qpdfwriter");
}

} // namespace

BENCHMARK(BM_ConverterWriter100Pages)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QPdfWriter100Pages)->Unit(benchmark::kMillisecond);
