/*
 * Support shared by the report screens' print runs. It sets static labels per section and language
 * and tests for a section. PageEvents prints the page header on page breaks unless held, and a
 * footer whose page number it raises each time. runWithRetry repeats an attempt through the print
 * error box until the attempt succeeds or the user declines Retry. PageEvents is the report's
 * listener from construction to destruction.
 */
#include "app/reports/ReportRunSupport.h"

#include "platform/basic/RuntimeError.h"
#include "platform/basic/UiService.h"
#include "platform/db/DbError.h"
#include "platform/ui/BusyPointer.h"
#include "report_engine/Report.h"
#include "report_engine/ReportError.h"

namespace reports {

namespace {

constexpr char ErrorLocation[] = "prjReport.frmReport.cmdSelect_Click";

} // namespace

void setLabels(pelrep::Report &report, std::span<const ReportLabel> labels, const char *section,
               basic::Language language)
{
    for (const ReportLabel &label : labels) {
        if (qstrcmp(label.section, section) != 0)
            continue;
        report.Section(QLatin1String(section))
            ->Field(QLatin1String(label.field))
            ->setValue(QString::fromUtf8(language == basic::Language::French ? label.french : label.english));
    }
}

bool hasSection(pelrep::Report &report, const char *lowerName)
{
    for (int i = 1; i <= report.Count(); ++i) {
        if (report.Section(i)->Name().toLower() == QLatin1String(lowerName))
            return true;
    }
    return false;
}

PageEvents::PageEvents(pelrep::Report &report) : m_report(report)
{
    m_report.setListener(this);
}

PageEvents::~PageEvents()
{
    m_report.setListener(nullptr);
}

void PageEvents::NewPage(pelrep::Report &report)
{
    // While the header is held, page breaks print no header. Later pages get one again only after
    // setHeaderHeld(false).
    if (!m_headerHeld && hasSection(report, "pageheader"))
        report.PrintSection(QStringLiteral("PageHeader"));
}

void PageEvents::PrintFooter(pelrep::Report &report)
{
    if (!hasSection(report, "pagefooter"))
        return;
    auto number = report.Section(QStringLiteral("PageFooter"))->Field(QStringLiteral("PageNumber"));
    // The field keeps its own count: starting at 0, the first footer shows 1, the second 2.
    number->setValue(number->Value().toInt() + 1);
    report.PrintSection(QStringLiteral("PageFooter"));
}

bool runWithRetry(const std::function<void()> &attempt)
{
    // Each failure shows the error box, and Retry calls attempt again from the start, so attempt
    // must be able to run more than once.
    for (;;) {
        qint64 number = 0;
        QString description;
        // Only these three error types are caught. Anything else, RunCancelled included, leaves
        // runWithRetry without showing the box.
        try {
            attempt();
            return true;
        } catch (const pelrep::ReportError &e) {
            // The engine's numbers are 32-bit automation codes: shown with their sign.
            number = static_cast<qint64>(e.number());
            description = e.description();
        } catch (const basic::RuntimeError &e) {
            number = e.number();
            description = e.description();
        } catch (const db::DbError &e) {
            number = e.code();
            description = e.description();
        }
        // The busy pointer is reset before the box, so the user answers with a normal pointer.
        ui::setDefaultPointer();
        if (basic::uiService().errorBox(QLatin1String(ErrorLocation), number, description) != basic::ErrorBoxAnswer::Retry)
            return false;
    }
}

} // namespace reports
