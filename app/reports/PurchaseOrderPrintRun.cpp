#include "app/reports/PurchaseOrderPrintRun.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QStringList>

#include <vector>

#include "app/data/DatabaseFunctions.h"
#include "app/data/PreferenceObject.h"
#include "app/data/ReportObject.h"
#include "app/reports/PrintRunSupport.h"
#include "app/reports/ReportPageEvents.h"
#include "app/services/BusinessServicesLayer.h"
#include "app/shell/GlobalFunctions.h"
#include "platform/basic/Dates.h"
#include "platform/db/Statement.h"
#include "platform/ui/BusyPointer.h"
#include "report_engine/Report.h"

namespace reports {

namespace {

// One line per product, description, catalogue source, page and campaign with the quantity to
// order; in a fixed order so that two runs print alike.
constexpr char SelectProductCounts[] =
    "select product_catalog_source, product_catalog_page, campaign_id, product_id, "
    "sum(item_quantity) as product_count, product_desc "
    "from invoice "
    "group by product_id, product_desc, product_catalog_source, product_catalog_page, campaign_id "
    "order by product_id, product_desc, product_catalog_source, product_catalog_page, campaign_id";

// The Detail fields, in the query's column order.
constexpr const char *DetailFields[] = {"Book", "Page", "Campaign", "ProductNumber", "Quantity", "Description"};

// The static texts of the purchase order; the definition file holds the English ones as defaults.
constexpr ReportLabel Labels[] = {
    {"ReportHeader", "lblTitle", "PURCHASE ORDER", "BON DE COMMANDE"},
    {"PageHeader", "lblBook", "Book", "Catalogue"},
    {"PageHeader", "lblPage", "Page", "Page"},
    {"PageHeader", "lblCampaign", "Campaign", "Campagne"},
    {"PageHeader", "lblProductNumber", "Product #", "No produit"},
    {"PageHeader", "lblQuantity", "Quantity", "Quantité"},
    {"PageHeader", "lblDescription", "Description", "Description"},
    {"PageFooter", "lblPageNumber", "Page", "Page"},
};

using Line = std::vector<QString>;

/// The purchase-order lines of the work table, read before printing so the database is free
/// while the preview is open.
std::vector<Line> productCounts()
{
    std::vector<Line> lines;
    DatabaseLease lease;
    db::Statement q(lease.connection(), SelectProductCounts);
    while (q.step()) {
        Line line;
        for (int column = 0; column < static_cast<int>(std::size(DetailFields)); ++column)
            line.push_back(q.value(column).isValid() ? q.value(column).toString() : QString());
        lines.push_back(std::move(line));
    }
    return lines;
}

void field(pelrep::Report &report, const char *section, const char *name, const QVariant &value)
{
    report.Section(QLatin1String(section))->Field(QLatin1String(name))->setValue(value);
}

void printHeader(pelrep::Report &report, const ReportObject &header, basic::Language language)
{
    report.Section(QStringLiteral("ReportHeader"))->Clear();
    setReportLabels(report, Labels, "ReportHeader", language);
    field(report, "ReportHeader", "PrintedDate", basic::formatDate(QDate::currentDate(), u"dddd, mmm d yyyy", language));
    field(report, "ReportHeader", "DealerName", header.Rep_Name);
    field(report, "ReportHeader", "DealerAddress",
          QStringList{header.Rep_Street, header.Rep_City, header.Rep_Province, unbrokenPostalCode(header.Rep_Postal_Code)}
              .join(u' '));
    field(report, "ReportHeader", "DealerPhone", header.Rep_Telephone);
    report.PrintSection(QStringLiteral("ReportHeader"));
    report.PrintSection(QStringLiteral("PageHeader"));
}

void printLine(pelrep::Report &report, const Line &line)
{
    report.Section(QStringLiteral("Detail"))->Clear();
    for (std::size_t i = 0; i < line.size(); ++i)
        field(report, "Detail", DetailFields[i], line[i]);
    report.PrintSection(QStringLiteral("Detail"));
}

} // namespace

QString purchaseOrderDefinitionFile()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("dvreport2.pgd"));
}

PurchaseOrderPrintRun::PurchaseOrderPrintRun(PurchaseOrderOptions options) : m_options(std::move(options))
{
    if (m_options.definitionFile.isEmpty())
        m_options.definitionFile = purchaseOrderDefinitionFile();
}

InvoiceRunResult PurchaseOrderPrintRun::print(const QString &campaign)
{
    const BoundedPageCache boundedCache;
    ReportObject &header = gReportHeader();
    header = ReportObject();
    header.Create();
    header.Campaign_ID = campaign.trimmed();
    // A build the user cancelled leaves the work table incomplete: nothing of it is printed.
    if (gBusiness().busPOReport(header) == AccessStatus::Cancelled) {
        ui::setDefaultPointer();
        return InvoiceRunResult::Cancelled;
    }
    const basic::Language language = printLanguage();
    return printReport({m_options.output, m_options.pdfFile, m_options.definitionFile}, [&](pelrep::Report &report) {
        const std::vector<Line> lines = productCounts();
        ReportPageEvents pageEvents(report);
        return deliverReport(report, [&] {
            report.SetPageFooter(QStringLiteral("PageFooter"));
            setReportLabels(report, Labels, "PageHeader", language);
            setReportLabels(report, Labels, "PageFooter", language);
            printHeader(report, gReportHeader(), language);
            for (const Line &line : lines) {
                if ((m_options.cancelRequest && m_options.cancelRequest()) || report.CancelProcessing())
                    throw RunCancelled{};
                printLine(report, line);
            }
        });
    });
}

} // namespace reports
