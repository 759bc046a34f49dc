#include "app/reports/PrintRunSupport.h"

#include "platform/basic/RuntimeError.h"
#include "platform/basic/UiService.h"
#include "platform/db/DbError.h"
#include "platform/ui/BusyPointer.h"
#include "report_engine/Report.h"
#include "report_engine/ReportError.h"

namespace reports {

basic::Money cents(const basic::Money &amount)
{
    return amount.roundedToCents(basic::Rounding::HalfEven);
}

QString cellText(const QVariant &value)
{
    return value.isValid() ? value.toString() : QString();
}

QString requiredCell(const QVariant &value)
{
    if (!value.isValid())
        throw basic::RuntimeError(94, QStringLiteral("Invalid use of Null"));
    return value.toString();
}

void setReportOutput(pelrep::Report &report, InvoiceOutput output, const QString &pdfFile)
{
    report.setOutputTo(static_cast<std::int32_t>(output));
    if (output == InvoiceOutput::Screen)
        report.setWindowState(pelrep::cMaximized);
    else if (output == InvoiceOutput::Printer)
        report.setPrinterName(QString());
    else
        report.setOutputFilename(pdfFile);
}

InvoiceRunResult deliverReport(pelrep::Report &report, const std::function<void()> &layout)
{
    try {
        layout();
    } catch (const RunCancelled &) {
        report.CancelReport();
        ui::setDefaultPointer();
        return InvoiceRunResult::Cancelled;
    }
    ui::setDefaultPointer();
    report.EndReport();
    return InvoiceRunResult::Printed;
}

InvoiceRunResult runWithRetry(const QString &location, const std::function<InvoiceRunResult()> &attempt)
{
    for (;;) {
        qint64 number = 0;
        QString description;
        try {
            return attempt();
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
        ui::setDefaultPointer();
        if (basic::uiService().errorBox(location, number, description) != basic::ErrorBoxAnswer::Retry)
            return InvoiceRunResult::Cancelled;
    }
}

} // namespace reports
