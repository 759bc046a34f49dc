#pragma once

// Shared pieces of the output tests: a three-page report recorded through the real GDI stand-in,
// a temporary folder for the run's files, and the command-line PDF tools.

#include "report_engine/Report.h"
#include "report_engine/ReportTypes.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

#include "tests/support/SafetyLimit.h"

inline QString liberationOnlyFontConfig();

/// The run's temporary files go to a folder of their own for the life of the object. The folder
/// is made the temporary folder (TMPDIR) meanwhile, and the one before it is given back after.
class RunFolder {
public:
    RunFolder()
        : m_previous(qgetenv("TMPDIR"))
        , m_hadPrevious(qEnvironmentVariableIsSet("TMPDIR"))
    {
        // The tools' font configuration lives as long as the program, so it is made in the real
        // temporary folder first: made in this one, it would go with the first test's folder and
        // the later tests' renderers would fall back to the machine's own fonts.
        liberationOnlyFontConfig();
        qputenv("TMPDIR", m_dir.path().toLocal8Bit());
    }
    ~RunFolder()
    {
        if (m_hadPrevious)
            qputenv("TMPDIR", m_previous);
        else
            qunsetenv("TMPDIR");
    }
    RunFolder(const RunFolder &) = delete;
    RunFolder &operator=(const RunFolder &) = delete;
    QString path() const { return m_dir.path(); }
    QString file(const QString &name) const { return m_dir.filePath(name); }

private:
    QByteArray m_previous;
    bool m_hadPrevious;
    QTemporaryDir m_dir;
};

/// A dynamic report of one page for each of `texts`, each page's only text.
inline void printPages(pelrep::Report &report, std::int32_t target, const QStringList &texts)
{
    auto section = report.AddSection(QStringLiteral("Detail"));
    auto field = section->AddField(QStringLiteral("Row"));
    field->setFieldType(pelrep::cFieldText);
    field->setLeft(1440);
    field->setTop(1440);
    field->setWidth(5000);
    field->setHeight(400);
    field->setFont(QStringLiteral("Arial"));
    field->setFontSize(16);
    report.LoadReport(QStringLiteral("<Dynamic>"));
    report.setOutputTo(target);
    report.setShowProcessingDialog(false);
    for (qsizetype i = 0; i < texts.size(); ++i) {
        if (i > 0)
            report.PrintNewPage();
        field->setValue(texts[i]);
        report.PrintSection(QStringLiteral("Detail"));
    }
}

/// A dynamic report of three pages whose only texts are "Page one", "Page two", "Page three".
inline void printThreePages(pelrep::Report &report, std::int32_t target)
{
    printPages(report, target,
               {QStringLiteral("Page one"), QStringLiteral("Page two"), QStringLiteral("Page three")});
}

/// Runs a tool; its standard output, or an empty text with ok false when it failed.
struct ToolRun {
    bool ok = false;
    QString output;
};
/// The renderers substitute the standard PDF fonts (Helvetica, Times) through fontconfig. Which
/// face they get depends on what the machine has installed (URW's Nimbus faces win over Liberation
/// when present), and those differ from the widths the layout was measured with. The tools therefore
/// run with a font configuration that sees only the metric-compatible Liberation faces, as on a
/// stock machine.
inline QString liberationOnlyFontConfig()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString file = dir.filePath(QStringLiteral("fonts.conf"));
        QFile out(file);
        if (out.open(QIODevice::WriteOnly)) {
            out.write("<?xml version=\"1.0\"?>\n<fontconfig>\n"
                      "  <dir>/usr/share/fonts/truetype/liberation</dir>\n"
                      "  <dir>/usr/share/fonts/truetype/liberation2</dir>\n"
                      "  <include ignore_missing=\"yes\">/etc/fonts/conf.d/30-metric-aliases.conf</include>\n"
                      "  <cachedir>");
            out.write(dir.filePath(QStringLiteral("cache")).toUtf8());
            out.write("</cachedir>\n</fontconfig>\n");
        }
        return file;
    }();
    return path;
}

inline ToolRun runTool(const QString &tool, const QStringList &arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("FONTCONFIG_FILE"), liberationOnlyFontConfig());
    process.setProcessEnvironment(environment);
    process.start(tool, arguments);
    if (!process.waitForFinished(testsupport::SafetyLimitMs))
        return {};
    return {process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0,
            QString::fromUtf8(process.readAllStandardOutput())};
}
inline bool hasTool(const QString &tool)
{
    return !QStandardPaths::findExecutable(tool).isEmpty();
}
inline int pdfPageCount(const QString &pdf)
{
    const ToolRun run = runTool(QStringLiteral("qpdf"), {QStringLiteral("--show-npages"), pdf});
    return run.ok ? run.output.trimmed().toInt() : -1;
}
inline QString pdfText(const QString &pdf)
{
    return runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}).output;
}
