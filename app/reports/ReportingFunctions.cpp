#include "app/reports/ReportingFunctions.h"

#include <QCoreApplication>
#include <QDir>

#include "app/data/DataAccessLayer.h"
#include "app/data/DatabaseFunctions.h"
#include "app/data/PreferenceObject.h"
#include "app/data/ReportObject.h"
#include "app/reports/PrintRunSupport.h"
#include "app/reports/ReportPageEvents.h"
#include "app/shell/CampaignActuals.h"
#include "app/shell/GlobalFunctions.h"
#include "app/shell/GlobalObjects.h"
#include "platform/basic/Dates.h"
#include "platform/basic/Format.h"
#include "platform/basic/Money.h"
#include "platform/basic/Numbers.h"
#include "platform/db/Statement.h"
#include "platform/ui/BusyPointer.h"
#include "report_engine/Report.h"

namespace reports {

namespace {

using basic::Money;

// Every line of every order but the reserved order 0, the lines of one order together and in the
// order the builder wrote them. All rows of one order carry the same customer, so sorting the
// lines sorts the orders; orders of the same name or territory come by number.
constexpr char SelectDeliveryLines[] =
    "select order_no, customer_file_by, Territory, address_street, address_city, address_prov_state, "
    "address_postal_zip, customer_phone, product_price, item_quantity, discount_type_id, item_discount_amt, "
    "tax1_rate, tax2_rate, order_processing_charge, OrderTax1Enabled, OrderTax2Enabled "
    "from invoice where order_no <> 0 ";
constexpr char ByFileAs[] = "order by customer_file_by, order_no, rowid";
constexpr char ByTerritory[] = "order by Territory, order_no, rowid";

enum Column : int {
    OrderNo = 0, FileBy, Territory, Street, City, Province, PostalCode, Phone, Price, Quantity, DiscountType,
    DiscountAmount, Tax1Rate, Tax2Rate, ProcessingCharge, Tax1Enabled, Tax2Enabled,
};

// The static texts of the delivery report; the definition file holds the English ones as defaults.
constexpr ReportLabel Labels[] = {
    {"ReportHeader", "lblTitle", "DELIVERY TRACKING", "SUIVI DES LIVRAISONS"},
    {"PageHeader", "lblName", "Customer", "Client"},
    {"PageHeader", "lblAddress", "Address", "Adresse"},
    {"PageHeader", "lblTerritory", "Territory", "Territoire"},
    {"PageHeader", "lblPhone", "Telephone", "Téléphone"},
    {"PageHeader", "lblTotal", "Amount", "Montant"},
    {"ReportFooter", "lblCampaignTotal", "Campaign total:", "Total de la campagne :"},
    {"PageFooter", "lblPageNumber", "Page", "Page"},
};

/// A rate as the builder writes it ("7", "7.5", "0" when blank) as a fraction of 1 with four
/// decimals, so only two decimals of the percentage count.
Money fractionOf(const QVariant &rate, basic::Language language)
{
    const QString percent = cellText(rate).trimmed();
    if (percent.isEmpty())
        return {};
    return Money::fromInteger(1).percent(basic::CCur(percent, language));
}

bool flagIs(const QString &flag, QLatin1String value)
{
    return flag.toLower() == value;
}

/// The texts of one order's detail line: each is set from the order's lines where they hold one.
struct OrderTexts {
    QString name;
    QString street;
    QString city;
    QString province;
    QString postalCode;
    QString territory;
    QString phone;

    void addLine(const db::Statement &q)
    {
        for (auto [column, into] : {std::pair{FileBy, &name}, {Street, &street}, {City, &city},
                                    {Province, &province}, {PostalCode, &postalCode}, {Territory, &territory},
                                    {Phone, &phone}}) {
            if (const QVariant value = q.value(column); value.isValid())
                *into = value.toString();
        }
    }

    QString address() const { return QStringList{street, city, province, postalCode}.join(u' '); }
};

/// The amount of one order from its lines in the work table: the lines less their discounts, the
/// processing charge, and the taxes at the rates of the order's first line. A tax whose flag is
/// "y" applies to the lines (on the gross, before the discount); the processing charge is taxed
/// unless the flag is "n". Each order's own flags count.
class OrderAmount {
public:
    explicit OrderAmount(basic::Language language) : m_language(language) {}

    void addLine(const db::Statement &q)
    {
        if (m_first) {
            m_first = false;
            m_charge = basic::CCur(requiredCell(q.value(ProcessingCharge)), m_language);
            m_rate1 = fractionOf(q.value(Tax1Rate), m_language);
            m_rate2 = fractionOf(q.value(Tax2Rate), m_language);
            m_flag1 = cellText(q.value(Tax1Enabled));
            m_flag2 = cellText(q.value(Tax2Enabled));
        }
        const shell::ActualsLine line{0, requiredCell(q.value(Price)), q.value(Quantity), q.value(DiscountType),
                                      cellText(q.value(DiscountAmount))};
        const Money gross = shell::lineGrossAmount(line, m_language);
        m_subtotal += shell::lineNetAmount(line, m_language);
        m_tax1 = flagIs(m_flag1, QLatin1String("y")) ? m_tax1 + cents(gross.times(m_rate1)) : Money();
        m_tax2 = flagIs(m_flag2, QLatin1String("y")) ? m_tax2 + cents(gross.times(m_rate2)) : Money();
    }

    Money amount() const
    {
        const Money rate1 = flagIs(m_flag1, QLatin1String("n")) ? Money() : m_rate1;
        const Money rate2 = flagIs(m_flag2, QLatin1String("n")) ? Money() : m_rate2;
        return cents(m_charge + m_subtotal + m_tax1 + m_charge.times(rate1) + m_tax2 + m_charge.times(rate2));
    }

private:
    basic::Language m_language;
    bool m_first = true;
    Money m_charge;
    Money m_rate1;
    Money m_rate2;
    QString m_flag1;
    QString m_flag2;
    Money m_subtotal;
    Money m_tax1;
    Money m_tax2;
};

/// Drives one Report through the delivery lines and answers its page events.
class DeliveryDocument : public ReportPageEvents {
public:
    DeliveryDocument(pelrep::Report &report, basic::Language language, const std::function<bool()> &cancelRequest)
        : ReportPageEvents(report), m_language(language), m_cancelRequest(cancelRequest)
    {
    }

    void print(const ReportObject &header, bool byFileAs);

private:
    void field(const char *section, const char *name, const QVariant &value) const
    {
        m_report.Section(QLatin1String(section))->Field(QLatin1String(name))->setValue(value);
    }

    QString money(const Money &amount) const { return basic::Format(cents(amount), u"$##,##0.00", m_language); }

    void checkCancelled() const
    {
        if ((m_cancelRequest && m_cancelRequest()) || m_report.CancelProcessing())
            throw RunCancelled{};
    }

    void printHeader(const ReportObject &header);
    Money printOrders(bool byFileAs);
    void printOrder(const OrderTexts &texts, const Money &amount);

    basic::Language m_language;
    const std::function<bool()> &m_cancelRequest;
};

void DeliveryDocument::print(const ReportObject &header, bool byFileAs)
{
    for (const char *section : {"PageHeader", "PageFooter"})
        setReportLabels(m_report, Labels, section, m_language);
    m_report.SetPageFooter(QStringLiteral("PageFooter"));
    printHeader(header);
    const Money campaignTotal = printOrders(byFileAs);
    m_report.Section(QStringLiteral("ReportFooter"))->Clear();
    setReportLabels(m_report, Labels, "ReportFooter", m_language);
    field("ReportFooter", "CampaignTotal", money(campaignTotal));
    m_report.PrintSection(QStringLiteral("ReportFooter"));
}

void DeliveryDocument::printHeader(const ReportObject &header)
{
    m_report.Section(QStringLiteral("ReportHeader"))->Clear();
    setReportLabels(m_report, Labels, "ReportHeader", m_language);
    field("ReportHeader", "PrintedDate", basic::formatDate(basic::today(), u"dddd, mmm d yyyy", m_language));
    field("ReportHeader", "DealerName", header.Rep_Name);
    field("ReportHeader", "DealerAddress",
          QStringList{header.Rep_Street, header.Rep_City, header.Rep_Province, header.Rep_Postal_Code}.join(u' '));
    field("ReportHeader", "DealerPhone", header.Rep_Telephone);
    field("ReportHeader", "DealerEmail", header.repEmail);
    m_report.PrintSection(QStringLiteral("ReportHeader"));
    m_report.PrintSection(QStringLiteral("PageHeader"));
}

/// One detail line per order, in the chosen order; returns the campaign total.
Money DeliveryDocument::printOrders(bool byFileAs)
{
    DatabaseLease lease;
    db::Statement q(lease.connection(), std::string(SelectDeliveryLines) + (byFileAs ? ByFileAs : ByTerritory));
    Money campaignTotal;
    std::optional<qint64> current;
    OrderTexts texts;
    std::optional<OrderAmount> amount;
    const auto finishOrder = [&] {
        campaignTotal += amount->amount();
        printOrder(texts, amount->amount());
    };
    while (q.step()) {
        const qint64 orderNo = q.value(OrderNo).toLongLong();
        if (current != orderNo) {
            if (current)
                finishOrder();
            current = orderNo;
            texts = OrderTexts();
            amount.emplace(m_language);
        }
        texts.addLine(q);
        amount->addLine(q);
    }
    if (current)
        finishOrder();
    return campaignTotal;
}

void DeliveryDocument::printOrder(const OrderTexts &texts, const Money &amount)
{
    checkCancelled();
    m_report.Section(QStringLiteral("Detail"))->Clear();
    field("Detail", "Name", texts.name);
    field("Detail", "Address", texts.address());
    field("Detail", "Territory", texts.territory);
    field("Detail", "Phone", texts.phone);
    field("Detail", "Total", money(amount));
    m_report.PrintSection(QStringLiteral("Detail"));
}

} // namespace

ReportObject &gTrackReportHeader()
{
    return shell::gTrackReportHeader();
}

QString deliveryDefinitionFile()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("dvreport3.pgd"));
}

InvoiceRunResult PrintDeliveryReport(ReportObject &header, const DeliveryReportOptions &options)
{
    if (shell::gDataAccess().dbLoadTrackReport(header) == AccessStatus::Cancelled) {
        // The builder showed its own error box; the work table is not this campaign's.
        ui::setDefaultPointer();
        return InvoiceRunResult::Cancelled;
    }
    const basic::Language language = printLanguage();
    const QString definition = options.definitionFile.isEmpty() ? deliveryDefinitionFile() : options.definitionFile;
    return printReport({options.output, options.pdfFile, definition}, [&](pelrep::Report &report) {
        DeliveryDocument document(report, language, options.cancelRequest);
        return deliverReport(report, [&] { document.print(header, options.byFileAs); });
    });
}

} // namespace reports
