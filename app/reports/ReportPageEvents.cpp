/*
 * Shared helpers for report print runs. They set a section's static labels in the working language
 * and test whether a section exists. A listener prints the page header and a numbered footer. A
 * caught engine, run-time or database error becomes a number and description for the retry box.
 * ReportPageEvents registers itself on the report when constructed and clears the listener when
 * destroyed, so it must not outlive the report.
 */
#include "app/reports/ReportPageEvents.h"

#include "platform/basic/RuntimeError.h"
#include "platform/basic/UiService.h"
#include "platform/db/DbError.h"
#include "report_engine/Report.h"
#include "report_engine/ReportError.h"

namespace reports {

void setReportLabels(pelrep::Report &report, std::span<const ReportLabel> labels, const char *section,
                     basic::Language language)
{
    for (const ReportLabel &label : labels) {
        // Labels of other sections are skipped, so one table can hold the labels of every section.
        if (qstrcmp(label.section, section) != 0)
            continue;
        report.Section(QLatin1String(section))
            ->Field(QLatin1String(label.field))
            ->setValue(QString::fromUtf8(language == basic::Language::French ? label.french : label.english));
    }
}

bool hasReportSection(pelrep::Report &report, const char *lowerName)
{
    // Sections are numbered from 1 through Count() inclusive. Only the section's name is
    // lower-cased, so lowerName must already be lower case to match.
    for (int i = 1; i <= report.Count(); ++i) {
        if (report.Section(i)->Name().toLower() == QLatin1String(lowerName))
            return true;
    }
    return false;
}

ReportPageEvents::ReportPageEvents(pelrep::Report &report) : m_report(report)
{
    m_report.setListener(this);
}

ReportPageEvents::~ReportPageEvents()
{
    m_report.setListener(nullptr);
}

void ReportPageEvents::NewPage(pelrep::Report &report)
{
    if (hasReportSection(report, "pageheader"))
        report.PrintSection(QStringLiteral("PageHeader"));
}

void ReportPageEvents::PrintFooter(pelrep::Report &report)
{
    if (!hasReportSection(report, "pagefooter"))
        return;
    auto number = report.Section(QStringLiteral("PageFooter"))->Field(QStringLiteral("PageNumber"));
    // The count is kept in the field itself: a field that starts at 0 prints 1 on the first footer
    // and 2 on the next.
    number->setValue(number->Value().toInt() + 1);
    report.PrintSection(QStringLiteral("PageFooter"));
}

RunError currentRunError()
{
    try {
        // Rethrows the exception being handled, so this works only inside a catch block. An
        // exception of any other type escapes to the caller.
        throw;
    } catch (const pelrep::ReportError &e) {
        // The engine's numbers are 32-bit automation codes: shown with their sign.
        return {static_cast<qint64>(e.number()), e.description()};
    } catch (const basic::RuntimeError &e) {
        return {e.number(), e.description()};
    } catch (const db::DbError &e) {
        return {e.code(), e.description()};
    }
}

bool retryAfterRunError(const QString &location, const RunError &error)
{
    // The plain sentence first, for the user; the module line after it keeps the number for support.
    basic::ErrorBoxRequest request;
    request.location = location;
    request.number = error.number;
    request.description = error.description;
    request.prefix = error.description + QStringLiteral("\r\n\r\n");
    return basic::uiService().errorBox(request) == basic::ErrorBoxAnswer::Retry;
}

} // namespace reports
