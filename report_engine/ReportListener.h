#pragma once

#include "report_engine/report_engine_export.h"

namespace pelrep {

class Report;

/// Receives the report's two events. They are raised synchronously from inside PrintSection,
/// PrintNewPage and EndReport, and a handler may call PrintSection on the same report (a host
/// prints its page header from NewPage and its page footer from PrintFooter). The report does
/// not own the listener; a host that goes away first must clear it (Report::setListener).
class REPORT_ENGINE_EXPORT ReportListener {
public:
    virtual ~ReportListener();
    /// A new page has begun through a page break (never for the first page).
    virtual void NewPage(Report &report);
    /// The current page is about to end and a page footer is set.
    virtual void PrintFooter(Report &report);
};

} // namespace pelrep
