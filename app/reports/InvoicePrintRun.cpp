#include "app/reports/InvoicePrintRun.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>

#include <map>
#include <vector>

#include "app/common/StoredCell.h"
#include "app/data/DatabaseFunctions.h"
#include "app/data/OrderRows.h"
#include "app/data/PreferenceObject.h"
#include "app/data/ReportObject.h"
#include "app/reports/PrintRunSupport.h"
#include "app/reports/ReportPageEvents.h"
#include "app/reports/WorkTableLine.h"
#include "app/services/BusinessServicesLayer.h"
#include "app/services/OrderAmounts.h"
#include "app/shell/GlobalFunctions.h"
#include "platform/basic/Dates.h"
#include "platform/basic/Format.h"
#include "platform/basic/Money.h"
#include "platform/basic/Rate.h"
#include "platform/basic/RuntimeError.h"
#include "platform/basic/UiService.h"
#include "platform/db/Statement.h"
#include "platform/ui/BusyPointer.h"
#include "report_engine/Report.h"

namespace reports {

namespace {

using basic::Money;

// "$##,##0.00" with as many more decimals as a stored number keeps.
constexpr QStringView BilledAmount = u"$##,##0.00################";

// The order's own rows only, in the order the builder wrote them, so rows another report left
// behind can never reach an invoice. A product entered in French alone has only its French
// description: the line prints that one rather than none.
constexpr char SelectInvoiceLines[] =
    "select product_catalog_page, campaign_id, "
    "case when trim(coalesce(product_desc, '')) = '' then product_desc_french else product_desc end, "
    "item_quantity, product_price, discount_type_id, item_discount_amt, tax1_rate, tax2_rate, "
    "order_processing_charge, InvMessage "
    "from invoice where order_no = ? order by rowid";

enum Column : int {
    Page = 0, Campaign, Description, Quantity, Price, DiscountType, DiscountAmount, Tax1Rate, Tax2Rate,
    ProcessingCharge, Message,
};

// The static texts of the invoice; the definition file holds the English ones as defaults.
constexpr ReportLabel Labels[] = {
    {"ReportHeader", "lblTitle", "INVOICE", "FACTURE"},
    {"ReportHeader", "lblOrderNumber", "Order #:", "Commande no :"},
    {"ReportHeader", "lblOrderDate", "Date:", "Date :"},
    {"ReportHeader", "lblCampaign", "Campaign:", "Campagne :"},
    {"ReportHeader", "lblBillTo", "Bill To:", "Facturer à :"},
    {"ContinuedHeader", "lblOrderNumber", "Order #:", "Commande no :"},
    {"ContinuedHeader", "lblContinued", "(continued)", "(suite)"},
    {"PageHeader", "lblPage", "Page", "Page"},
    {"PageHeader", "lblCampaign", "Campaign", "Campagne"},
    {"PageHeader", "lblDescription", "Description", "Description"},
    {"PageHeader", "lblQuantity", "Qty", "Qté"},
    {"PageHeader", "lblEach", "Each", "Prix"},
    {"PageHeader", "lblTotal", "Total", "Total"},
    {"PageHeader", "lblAdjustment", "Adjusted", "Ajusté"},
    {"ReportFooter", "lblProcessingCharge", "Processing charge:", "Frais de traitement :"},
    {"ReportFooter", "lblSubTotal", "Sub total:", "Sous-total :"},
    {"ReportFooter", "lblTotal", "Total:", "Total :"},
    {"ReportFooter", "lblNotes", "Notes:", "Notes :"},
    {"PageFooter", "lblPageNumber", "Page", "Page"},
};

/// The header's month-first order date with day and month names of the working language.
QString orderDate(const QString &stored, basic::Language language)
{
    const QDate date = QDate::fromString(stored.trimmed(), QStringLiteral("MM/dd/yyyy"));
    if (!date.isValid())
        return stored;
    return basic::formatDate(date, u"dddd, mmm d yyyy", language);
}

QString joined(std::initializer_list<QString> parts)
{
    QStringList kept;
    for (const QString &part : parts) {
        if (!part.trimmed().isEmpty())
            kept << part.trimmed();
    }
    return kept.join(QLatin1Char(' '));
}

/// Drives one Report through the invoices and answers its page events.
class InvoiceDocument : public ReportPageEvents {
public:
    InvoiceDocument(pelrep::Report &report, basic::Language language, const InvoicePrintRun::CancelRequest &cancelRequest)
        : ReportPageEvents(report), m_language(language), m_cancelRequest(cancelRequest)
    {
    }

    void printInvoice(const QString &orderNo, bool first);

    void NewPage(pelrep::Report &report) override
    {
        // A page begun for the next invoice gets its page header after the report header.
        if (m_startingInvoice)
            return;
        // A later page of an invoice names its order; the column headings go only above lines,
        // not above the totals alone.
        if (m_continuedHeader)
            report.PrintSection(QStringLiteral("ContinuedHeader"));
        if (m_printingLines)
            ReportPageEvents::NewPage(report);
    }

    void setLabels(const char *section) const { setReportLabels(m_report, Labels, section, m_language); }

private:

    void field(const char *section, const char *name, const QVariant &value) const
    {
        m_report.Section(QLatin1String(section))->Field(QLatin1String(name))->setValue(value);
    }

    QString money(const Money &amount) const { return basic::Format(cents(amount), u"$##,##0.00", m_language); }

    /// An amount as billed, with every decimal it has: to cents, or finer where the price or the
    /// charge is stored so ("$12.505"), so that a line's price times its quantity is its total.
    QString billed(const QString &amount) const { return basic::Format(amount, BilledAmount, m_language); }

    void checkCancelled(bool betweenInvoices) const
    {
        if ((betweenInvoices && m_cancelRequest && m_cancelRequest()) || m_report.CancelProcessing())
            throw RunCancelled{};
    }

    /// The footer label of a tax: its name with the colon of the other labels.
    QString taxLabel(const QString &name) const
    {
        QString label = name.trimmed();
        while (label.endsWith(u':'))
            label = label.chopped(1).trimmed();
        return label + (m_language == basic::Language::French ? QStringLiteral(" :") : QStringLiteral(":"));
    }

    basic::Language m_language;
    const InvoicePrintRun::CancelRequest &m_cancelRequest;
    bool m_startingInvoice = false;
    bool m_printingLines = false;
    // A definition file of an earlier version has no section to name the order on later pages.
    const bool m_continuedHeader = hasReportSection(m_report, "continuedheader");
};

void InvoiceDocument::printInvoice(const QString &orderNo, bool first)
{
    checkCancelled(true);
    ReportObject &header = gReportHeader();
    header = ReportObject();
    header.Create();
    header.Order_NO = orderNo.trimmed();
    if (gBusiness().busInvoiceReport(header, QString()) == AccessStatus::Cancelled)
        throw RunCancelled{};

    if (!first) {
        // The previous invoice's last page ends with its footer; this one starts on a new page
        // numbered from 1.
        m_startingInvoice = true;
        m_report.PrintNewPage();
        m_startingInvoice = false;
        auto number = m_report.Section(QStringLiteral("PageFooter"))->Field(QStringLiteral("PageNumber"));
        number->setValue(number->DefaultValue());
    }
    m_report.SetPageFooter(QStringLiteral("PageFooter"));

    m_report.Section(QStringLiteral("ReportHeader"))->Clear();
    setLabels("ReportHeader");
    field("ReportHeader", "OrderNumber", header.Order_NO);
    field("ReportHeader", "OrderDate", orderDate(header.Order_Date, m_language));
    field("ReportHeader", "Campaign", header.Campaign_ID);
    field("ReportHeader", "CustomerName", header.Customer_File_By);
    field("ReportHeader", "CustomerAddress",
          joined({header.Customer_Street, header.Customer_City, header.Customer_Province,
                  unbrokenPostalCode(header.Customer_Postal_Code)}));
    field("ReportHeader", "CustomerPhone", printedPhone(header.Customer_Phone));
    field("ReportHeader", "DealerName", header.Rep_Name);
    field("ReportHeader", "DealerAddress",
          joined({header.Rep_Street, header.Rep_City, header.Rep_Province, unbrokenPostalCode(header.Rep_Postal_Code)}));
    field("ReportHeader", "DealerPhone", header.Rep_Telephone);
    field("ReportHeader", "DealerEmail", header.repEmail);
    m_report.PrintSection(QStringLiteral("ReportHeader"));
    m_report.PrintSection(QStringLiteral("PageHeader"));
    if (m_continuedHeader) {
        field("ContinuedHeader", "OrderNumber", header.Order_NO);
        field("ContinuedHeader", "CustomerName", header.Customer_File_By);
    }

    // The lines first, then their amounts: every figure of the invoice comes from the one order
    // calculation the order screen shows, so the footer adds up and matches the screen.
    struct PrintedLine {
        QString page;
        QString campaign;
        QString description;
        QString quantity;
    };
    std::vector<PrintedLine> printed;
    OrderItemList lines;
    QString notes = header.Order_Message;
    {
        DatabaseLease lease;
        db::Statement q(lease.connection(), SelectInvoiceLines);
        q.bind(1, header.Order_NO.toLongLong());
        bool firstRow = true;
        while (q.step()) {
            if (firstRow) {
                notes = cellText(q.value(Message));
                firstRow = false;
            }
            printed.push_back({cellText(q.value(Page)), cellText(q.value(Campaign)), cellText(q.value(Description)),
                               cellText(q.value(Quantity))});
            lines.push_back(workTableLine({requiredCell(q.value(Price)), dotNumber(q.value(Quantity), m_language),
                                           cellText(q.value(DiscountType)),
                                           dotNumber(q.value(DiscountAmount), m_language),
                                           dotNumber(q.value(Tax1Rate), m_language),
                                           dotNumber(q.value(Tax2Rate), m_language)}));
        }
    }
    const OrderAmounts::Header order{header.OrderProcessingCharge, header.OrderTax1, header.OrderTax2,
                                     header.OrderTax1Enabled, header.OrderTax2Enabled, header.OrderTaxCompound};
    const OrderAmounts::Amounts amounts = OrderAmounts::computeOrderAmounts(order, lines, m_language, header.Order_NO);
    m_printingLines = true;
    for (std::size_t i = 0; i < printed.size(); ++i) {
        const OrderAmounts::LineAmounts &line = amounts.lines[i];
        m_report.Section(QStringLiteral("Detail"))->Clear();
        field("Detail", "Page", printed[i].page);
        field("Detail", "Campaign", printed[i].campaign);
        field("Detail", "Description", printed[i].description);
        field("Detail", "Quantity", printed[i].quantity);
        // The price as the line is billed (StoredCell, as the order amounts read it): 0 where it is
        // no number, or where the order reads as no amount.
        const std::optional<basic::Rate> price =
            line.held ? StoredCell::number(lines[i].price) : std::optional<basic::Rate>();
        field("Detail", "Each", billed(price.value_or(basic::Rate()).toText(m_language)));
        field("Detail", "Total", money(line.gross));
        field("Detail", "Adjustment", money(line.net));
        m_report.PrintSection(QStringLiteral("Detail"));
        checkCancelled(false);
    }
    m_printingLines = false;

    const OrderAmounts::Totals &totals = amounts.totals;
    const bool tax1 = OrderAmounts::charges(header.OrderTax1Enabled);
    const bool tax2 = OrderAmounts::charges(header.OrderTax2Enabled);
    const PreferenceObject &settings = gPreference();
    m_report.Section(QStringLiteral("ReportFooter"))->Clear();
    setLabels("ReportFooter");
    field("ReportFooter", "ProcessingCharge", billed(totals.charge.toText(m_language)));
    field("ReportFooter", "SubTotal", money(totals.adjPrice));
    field("ReportFooter", "Tax1", tax1 ? money(totals.tax1Total) : QString());
    field("ReportFooter", "lblTax1", tax1 ? taxLabel(settings.Tax1_Name) : QString());
    field("ReportFooter", "Tax2", tax2 ? money(totals.tax2Total) : QString());
    field("ReportFooter", "lblTax2", tax2 ? taxLabel(settings.Tax2_Name) : QString());
    field("ReportFooter", "Total", money(totals.grandAdj));
    field("ReportFooter", "Notes", notes);
    m_report.PrintSection(QStringLiteral("ReportFooter"));
}

} // namespace

ReportObject &gReportHeader()
{
    static ReportObject header;
    return header;
}

QString invoiceDefinitionFile()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("dvreport1.pgd"));
}

InvoicePrintRun::InvoicePrintRun(InvoiceOutput output, QString pdfFile) : m_output(output), m_pdfFile(std::move(pdfFile))
{
}

InvoiceRunResult InvoicePrintRun::print(const QStringList &orderNumbers)
{
    const basic::Language language = printLanguage();
    if (orderNumbers.isEmpty()) {
        ui::setDefaultPointer();
        basic::uiService().message(language == basic::Language::English
                                       ? QStringLiteral("Please select an order to print")
                                       : QStringLiteral("SVP selectioner une commande pour imprimer"));
        return InvoiceRunResult::NoOrders;
    }
    return printReport({m_output, m_pdfFile, invoiceDefinitionFile()}, [&](pelrep::Report &report) {
        InvoiceDocument document(report, language, m_cancelRequest);
        document.setLabels("PageHeader");
        document.setLabels("PageFooter");
        if (hasReportSection(report, "continuedheader"))
            document.setLabels("ContinuedHeader");
        return deliverReport(report, [&] {
            for (int i = 0; i < orderNumbers.size(); ++i)
                document.printInvoice(orderNumbers.at(i), i == 0);
        });
    });
}

InvoiceRunResult printInvoiceForOrder(const QString &orderNo)
{
    return InvoicePrintRun(InvoiceOutput::Screen, QString()).print({orderNo});
}

} // namespace reports
