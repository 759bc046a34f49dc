#include "app/reports/ReportPageEvents.h"

#include "report_engine/Report.h"

namespace reports {

void setReportLabels(pelrep::Report &report, std::span<const ReportLabel> labels, const char *section,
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

bool hasReportSection(pelrep::Report &report, const char *lowerName)
{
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
    number->setValue(number->Value().toInt() + 1);
    report.PrintSection(QStringLiteral("PageFooter"));
}

} // namespace reports
