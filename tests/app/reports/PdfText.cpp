#include "PdfText.h"

#include <QProcess>

namespace PdfText {

Tool runTool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(60000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput())};
}

bool passesQpdfCheck(const QString &path, QString *output)
{
    const Tool check = runTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), path});
    if (output)
        *output = check.output;
    return check.exitCode == 0;
}

QStringList pages(const QString &path)
{
    const Tool text = runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    QStringList pages = text.output.split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

} // namespace PdfText
