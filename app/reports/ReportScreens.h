#pragma once

// The report screens and their entry points.
namespace reports {

class CustomerInvoiceDetail;
class ReportingDetail;

/// Registers what the dashboard's links open, both modeless: linkPrepareInvoice the customer
/// invoice screen, linkGenerateReport the reports screen. Call once at start-up, before the dashboard loads.
void registerReportScreens();

/// The one customer invoice screen, created and loaded on first use.
CustomerInvoiceDetail &customerInvoiceDetail();

/// The one reports screen, created and loaded on first use.
ReportingDetail &reportingDetail();

} // namespace reports
