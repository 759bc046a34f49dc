// A program that exports a long report to a PDF file and dies in the middle of the export, as a
// program killed by the user or by a power cut does. It records the report's pages first, then
// lets the PDF file grow to LIMIT bytes at most (RLIMIT_FSIZE): the write that would take the file
// past it makes the system end the program (SIGXFSZ), halfway through the file. Without a
// QApplication its pages stay in the engine's page store, and it exports them itself.
//
// With a LIMIT of 0 the file may grow as the disk lets it; an export that fails prints the engine's
// error on a line and ends with 4. With "french" after LIMIT the engine speaks French.
//
// usage: report_engine_pdf_export_child PDF LIMIT [french]

#include "OutputTestSupport.h"
#include "report_engine/ReportError.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <sys/resource.h>

namespace {

// Pages enough for a file far larger than any limit the tests give.
constexpr int Pages = 200;

/// The report's pages, recorded into the engine's page store.
void printLongReport(pelrep::Report &report)
{
    QStringList texts;
    for (int page = 1; page <= Pages; ++page)
        texts << QStringLiteral("Page %1").arg(page);
    printPages(report, pelrep::cOutputToScreen, texts);
    report.EndReport();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: %s PDF LIMIT [french]\n", argv[0]);
        return 2;
    }
    QCoreApplication application(argc, argv);
    pelrep::Report report;
    printLongReport(report);
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);  // a crash, but no core file left in the test's folder
    const auto limit = static_cast<rlim_t>(std::strtoull(argv[2], nullptr, 10));
    const rlimit fileSize{limit, limit};
    if (limit > 0 && ::setrlimit(RLIMIT_FSIZE, &fileSize) != 0)
        return 3;
    if (argc == 4 && std::string_view(argv[3]) == "french")
        report.setPreviewerLanguage(pelrep::cLanguageFrench);
    report.setOutputFilename(QString::fromLocal8Bit(argv[1]));
    try {
        report.ExportPagesToPdf(1, report.storedPageCount());
    } catch (const pelrep::ReportError &error) {
        std::printf("%s\n", error.description().toUtf8().constData());
        return 4;
    }
    return 0;  // the whole file fitted under the limit
}
