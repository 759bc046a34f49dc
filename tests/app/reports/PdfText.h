#pragma once

#include <QString>
#include <QStringList>

// The PDF tools the report tests read their output back with.
namespace PdfText {

struct Tool {
    int exitCode = -1;
    QString output;
};

/// Runs a tool to its end (at most a minute) and returns its exit code and standard output.
Tool runTool(const QString &program, const QStringList &arguments);

/// True when `qpdf --check` finds the file sound; `output` gets what it said.
bool passesQpdfCheck(const QString &path, QString *output = nullptr);

/// The pages of a PDF as pdftotext gives them (layout kept, so a row stays on one line).
QStringList pages(const QString &path);

/// Where a word of a page stands, in points from the page's top left corner, as pdftotext -bbox
/// gives it; all -1 when the page does not hold the word.
struct WordBox {
    double left = -1;
    double top = -1;
};

/// The first `word` of page `page` (from 1).
WordBox wordBox(const QString &path, int page, const QString &word);

} // namespace PdfText
