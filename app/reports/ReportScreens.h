#pragma once

// The report screens and their entry points.
namespace reports {

class CustomerInvoiceDetail;

/// Registers what the dashboard's link linkPrepareInvoice opens: the customer invoice screen,
/// modeless. Call once at start-up, before the dashboard loads.
void registerReportScreens();

/// The one customer invoice screen, created and loaded on first use.
CustomerInvoiceDetail &customerInvoiceDetail();

} // namespace reports
