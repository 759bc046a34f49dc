#pragma once

#include <QString>

#include <span>

#include "platform/basic/Language.h"
#include "report_engine/ReportListener.h"

namespace pelrep {
class Report;
}

namespace reports {

/// One static text of a report definition file in the two working languages; the file holds the
/// English text as the field's default.
struct ReportLabel {
    const char *section;
    const char *field;
    const char *english;
    const char *french;
};

/// Sets every label of `labels` that belongs to `section` to its text in `language`.
void setReportLabels(pelrep::Report &report, std::span<const ReportLabel> labels, const char *section,
                     basic::Language language);

/// True when the report has a section whose name, lower-cased, is `lowerName`.
bool hasReportSection(pelrep::Report &report, const char *lowerName);

/// The page events of a print run: every page begun by a page break gets the "PageHeader"
/// section, and every page that ends gets the "PageFooter" section with its "PageNumber" field
/// counted up by one (the first page prints 1). A report without those sections simply lets the
/// events pass. Registers itself as the report's listener for its lifetime.
class ReportPageEvents : public pelrep::ReportListener {
public:
    explicit ReportPageEvents(pelrep::Report &report);
    ~ReportPageEvents() override;
    ReportPageEvents(const ReportPageEvents &) = delete;
    ReportPageEvents &operator=(const ReportPageEvents &) = delete;

    void NewPage(pelrep::Report &report) override;
    void PrintFooter(pelrep::Report &report) override;

protected:
    pelrep::Report &m_report;
};

/// The number and description of a failed print run, as its error box shows them.
struct RunError {
    qint64 number = 0;
    QString description;
};

/// Inside a catch block: the error being handled when it is one of the engine, the run time or
/// the database; any other exception is thrown on.
RunError currentRunError();

/// The standard error box of a report screen's Print at `location`, led by the error's own sentence
/// (the module line with the number follows it); true when the user asked to run again (Retry).
bool retryAfterRunError(const QString &location, const RunError &error);

} // namespace reports
