/*
 * Runs the qpdf and pdftotext command-line tools on a PDF and parses what they print. runTool is
 * the shared path: it starts a program, waits, and returns its exit code and standard output.
 * passesQpdfCheck uses the exit code, pages splits the layout text at form feeds, and wordBox
 * searches the -bbox output for a word's first position.
 */
#include "PdfText.h"

#include <QProcess>
#include <QRegularExpression>

#include "tests/support/SafetyLimit.h"

namespace PdfText {

Tool runTool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(testsupport::SafetyLimitMs);
    // A crashed or killed program reports -1, the same value as a default Tool, so a caller
    // testing for 0 counts it as a failure.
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
    // When the text ends in a form feed, the split leaves a blank last piece; dropping it keeps
    // the list's size equal to the page count.
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

WordBox wordBox(const QString &path, int page, const QString &word)
{
    const QString number = QString::number(page);
    const Tool boxes = runTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"), number,
                                                             QStringLiteral("-l"), number, path, QStringLiteral("-")});
    // <word xMin="18.000000" yMin="20.500000" xMax="..." yMax="...">text</word>, the text escaped
    // as HTML.
    const QString escaped = word.toHtmlEscaped();
    // The word is HTML-escaped to match the tool's markup, then regex-escaped so characters such
    // as '.' match literally; match returns only the first occurrence.
    const QRegularExpression line(QStringLiteral(R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)"[^>]*>%1</word>)re")
                                      .arg(QRegularExpression::escape(escaped)));
    const QRegularExpressionMatch found = line.match(boxes.output);
    if (!found.hasMatch())
        return {};
    return {found.captured(1).toDouble(), found.captured(2).toDouble()};
}

} // namespace PdfText
