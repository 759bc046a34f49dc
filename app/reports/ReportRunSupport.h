#pragma once

#include <QString>

#include <functional>
#include <span>

#include "platform/basic/Language.h"
#include "report_engine/ReportListener.h"

namespace pelrep {
class Report;
}

// What the print runs of the report screens share: their static labels in the working language,
// the page header and numbered page footer they print on every page, and the error box that
// offers to run them again. User-interface thread only.
namespace reports {

/// A static text of a report definition file, in English and in French (UTF-8).
struct ReportLabel {
    const char *section;
    const char *field;
    const char *english;
    const char *french;
};

/// Sets the labels of `section` among `labels` to their text in `language`.
void setLabels(pelrep::Report &report, std::span<const ReportLabel> labels, const char *section,
               basic::Language language);

/// True when the report has a section whose name, lower-cased, is `lowerName`.
bool hasSection(pelrep::Report &report, const char *lowerName);

/// Answers a report's page events: a page begun by a page break gets the section "PageHeader",
/// and a page that ends gets "PageFooter" with its field "PageNumber" raised by 1 first. A
/// definition file without such a section gets neither. Listens from construction to destruction.
class PageEvents : public pelrep::ReportListener {
public:
    explicit PageEvents(pelrep::Report &report);
    ~PageEvents() override;
    PageEvents(const PageEvents &) = delete;
    PageEvents &operator=(const PageEvents &) = delete;

    void NewPage(pelrep::Report &report) override;
    void PrintFooter(pelrep::Report &report) override;

    /// While true, NewPage prints nothing (the caller prints its own header first).
    void setHeaderHeld(bool held) { m_headerHeld = held; }

private:
    pelrep::Report &m_report;
    bool m_headerHeld = false;
};

/// Thrown inside a print run to leave it when the user cancelled it.
struct RunCancelled {};

/// Runs `attempt` and, when it throws an engine, run-time or database error, shows the print
/// error box (location "prjReport.frmReport.cmdSelect_Click"); Retry runs `attempt` again.
/// Returns false when the user cancelled the box, true once an attempt ends normally.
bool runWithRetry(const std::function<void()> &attempt);

} // namespace reports
