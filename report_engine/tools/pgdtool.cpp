// pgdtool: compiles a readable report definition into a .pgd file with the engine's own writer,
// and dumps a .pgd file back to that text.
//   pgdtool compile <description.txt> <out.pgd>
//   pgdtool dump <file.pgd>

#include "report_engine/Report.h"
#include "report_engine/ReportError.h"
#include "report_engine/tools/DefinitionText.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

namespace {

// The tool only reads and writes definitions: it never draws a page, so it needs no GDI.
class NoPagesBackend final : public pelrep::PageBackend {
public:
    pelrep::FontMeasures measure(const pelrep::FontSpec &) override { return {1, 1}; }
    pelrep::DeviceGeometry referenceDevice(std::int32_t) override { return {}; }
    pelrep::PageCanvas &beginPage(const QString &, const pelrep::DeviceGeometry &) override
    {
        throw pelrep::ReportError(pelrep::ErrorNumber::InvalidArgument, QStringLiteral("pgdtool draws no pages"));
    }
    QByteArray endPage() override { return QByteArray(); }
};

int usage()
{
    QTextStream(stderr) << "usage: pgdtool compile <description.txt> <out.pgd>\n       pgdtool dump <file.pgd>\n";
    return 2;
}

int compile(const QString &source, const QString &target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        QTextStream(stderr) << source << ": cannot read\n";
        return 1;
    }
    pelrep::Report report(std::make_unique<NoPagesBackend>());
    const auto result = pelrep::compileDefinitionText(QString::fromUtf8(in.readAll()), report);
    if (!result.ok) {
        QTextStream(stderr) << source << ":" << result.line << ": " << result.message << "\n";
        return 1;
    }
    // Saved to a fresh file: the writer keeps the tail of a longer old file otherwise.
    QFile::remove(target);
    report.SaveReport(target);
    return 0;
}

int dump(const QString &path)
{
    pelrep::Report report(std::make_unique<NoPagesBackend>());
    report.LoadReport(path);
    QTextStream(stdout) << pelrep::dumpDefinitionText(report);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    try {
        if (args.size() == 4 && args[1] == QLatin1String("compile"))
            return compile(args[2], args[3]);
        if (args.size() == 3 && args[1] == QLatin1String("dump"))
            return dump(args[2]);
    } catch (const pelrep::ReportError &e) {
        QTextStream(stderr) << e.number() << ": " << e.description() << "\n";
        return 1;
    }
    return usage();
}
