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

} // namespace PdfText
