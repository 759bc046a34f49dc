#include "app/reports/ReportingFunctions.h"

#include <QCoreApplication>
#include <QDir>
#include <QLoggingCategory>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "app/common/StoredCell.h"
#include "app/data/DataAccessLayer.h"
#include "app/data/DatabaseFunctions.h"
#include "app/data/InvoiceWorkTable.h"
#include "app/data/PreferenceObject.h"
#include "app/data/ReportObject.h"
#include "app/reports/PrintRunSupport.h"
#include "app/reports/ReportPageEvents.h"
#include "app/reports/WorkTableLine.h"
#include "app/services/OrderAmounts.h"
#include "app/shell/GlobalFunctions.h"
#include "app/shell/GlobalObjects.h"
#include "platform/basic/Dates.h"
#include "platform/basic/Format.h"
#include "platform/basic/Money.h"
#include "platform/basic/MoneySum.h"
#include "platform/basic/Numbers.h"
#include "platform/basic/RuntimeError.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/NameOrder.h"
#include "platform/db/Statement.h"
#include "platform/ui/BusyPointer.h"
#include "report_engine/Report.h"

namespace {
Q_LOGGING_CATEGORY(lcDeliveryReport, "dorvanta.reports.delivery", QtWarningMsg)
} // namespace

namespace reports {

namespace {

using basic::Money;

// Every line of every order but the reserved order 0, in the order the builder wrote them: it
// writes the rows of one order together, the lines in their order, so the rows are read without a
// sort (a sort holds every line in memory). The orders are put in the chosen order afterwards, one
// entry per order.
constexpr char SelectDeliveryLines[] =
    "select order_no, customer_file_by, Territory, address_street, address_city, address_prov_state, "
    "address_postal_zip, customer_phone, product_price, item_quantity, discount_type_id, item_discount_amt, "
    "tax1_rate, tax2_rate, order_processing_charge, order_tax1, order_tax2, OrderTax1Enabled, OrderTax2Enabled, "
    "OrderTaxCompound from invoice where order_no <> 0 order by rowid";

enum Column : int {
    OrderNo = 0, FileBy, Territory, Street, City, Province, PostalCode, Phone, Price, Quantity, DiscountType,
    DiscountAmount, Tax1Rate, Tax2Rate, ProcessingCharge, OrderTax1, OrderTax2, Tax1Enabled, Tax2Enabled,
    TaxCompound,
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

/// The stored processing charge in the working language's form: canonical, or as an older
/// version stored it; blank counts as 0, and so does text that is no number, as on every paper.
QString chargeText(const QVariant &cell, basic::Language language)
{
    const QString stored = cellText(cell).trimmed();
    if (stored.isEmpty())
        return {};
    return StoredCell::numberAsMoney(stored).value_or(Money()).toText(language);
}

/// The cell as cellText gives it, read without a QVariant when it is text (every cell of a
/// report, for every line of a campaign).
QString textOf(const db::Statement &q, Column column)
{
    switch (q.cellType(column)) {
    case db::Statement::CellType::Null:
        return QString();
    case db::Statement::CellType::Text:
        return q.text(column);
    default:
        return q.value(column).toString();
    }
}

/// The order number of the row `q` stands on.
qint64 orderNumber(const db::Statement &q)
{
    const db::Statement::Cell cell = q.cell(OrderNo);
    return cell.type() == db::Statement::CellType::Integer ? cell.integer() : q.value(OrderNo).toLongLong();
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
        int i = 0;
        for (auto [column, into] : {std::pair{FileBy, &name}, {Street, &street}, {City, &city},
                                    {Province, &province}, {PostalCode, &postalCode}, {Territory, &territory},
                                    {Phone, &phone}}) {
            QByteArray &seen = m_seen[i++];
            const db::Statement::Cell cell = q.cell(column);
            switch (cell.type()) {
            case db::Statement::CellType::Null:
                break;
            case db::Statement::CellType::Text:
                // Every line of an order holds the same customer: the text is made once.
                if (const QByteArrayView bytes = cell.textBytes(); seen.isNull() || bytes != seen) {
                    seen = bytes.toByteArray();
                    *into = QString::fromUtf8(seen);
                }
                break;
            default:
                seen = QByteArray();
                *into = q.value(column).toString();
            }
        }
    }

    QString address() const { return QStringList{street, city, province, unbrokenPostalCode(postalCode)}.join(u' '); }

private:
    QByteArray m_seen[7];  // the text last read into each field, as stored
};

/// One line cell of the work table in the form the order amounts read, made once while the
/// cell repeats from row to row (a campaign's rates, quantities and discount kinds do): a text
/// equal to the previous row's byte for byte, or the same whole number, gives the previous
/// row's form again, shared.
class RepeatedCell {
public:
    using Form = QString (*)(const QString &cell, basic::Language language);

    RepeatedCell(Column column, Form form) : m_column(column), m_form(form) {}

    const QString &read(const db::Statement &q, basic::Language language)
    {
        const db::Statement::Cell cell = q.cell(m_column);
        const db::Statement::CellType type = cell.type();
        if (type == db::Statement::CellType::Text) {
            const QByteArrayView bytes = cell.textBytes();
            if (m_lastType != type || bytes != QByteArrayView(m_lastBytes)) {
                m_lastBytes = bytes.toByteArray();
                m_value = m_form(QString::fromUtf8(bytes), language);
            }
        } else if (type == db::Statement::CellType::Integer) {
            const qint64 number = cell.integer();
            if (m_lastType != type || number != m_lastNumber) {
                m_lastNumber = number;
                m_value = m_form(QString::number(number), language);
            }
        } else {
            m_value = m_form(textOf(q, m_column), language);
        }
        m_lastType = type;
        return m_value;
    }

private:
    Column m_column;
    Form m_form;
    std::optional<db::Statement::CellType> m_lastType;
    QByteArray m_lastBytes;
    qint64 m_lastNumber = 0;
    QString m_value;
};

QString asText(const QString &cell, basic::Language)
{
    return cell;
}

QString asDotNumber(const QString &cell, basic::Language language)
{
    return dotNumber(cell, language);
}

/// One order's rows of the work table, gathered for the order amounts: the order's own cells
/// from its first row, and every row that holds a line (a charge-only order's row holds none).
class OrderRows {
public:
    explicit OrderRows(basic::Language language) : m_language(language) {}

    /// Starts the next order; the lines' cells are still compared with the previous order's.
    void startOrder()
    {
        m_first = true;
        m_lines.clear();
    }

    void addRow(const db::Statement &q)
    {
        if (m_first) {
            m_first = false;
            m_header = {chargeText(q.value(ProcessingCharge), m_language), dotNumber(q.value(OrderTax1), m_language),
                        dotNumber(q.value(OrderTax2), m_language), cellText(q.value(Tax1Enabled)),
                        cellText(q.value(Tax2Enabled)), cellText(q.value(TaxCompound))};
            m_order = QString::number(orderNumber(q));
        }
        if (q.cell(Price).type() == db::Statement::CellType::Null)
            return;
        m_lines.push_back(workTableLine({m_price.read(q, m_language), m_quantity.read(q, m_language),
                                         m_discountType.read(q, m_language), m_discountAmount.read(q, m_language),
                                         m_tax1Rate.read(q, m_language), m_tax2Rate.read(q, m_language)}));
    }

    /// What the customer pays, as the order screen and the invoice show it.
    Money amount() const
    {
        return OrderAmounts::computeOrderAmounts(m_header, m_lines, m_language, m_order).totals.grandAdj;
    }

private:
    basic::Language m_language;
    bool m_first = true;
    OrderAmounts::Header m_header;
    QString m_order;
    OrderItemList m_lines;
    RepeatedCell m_price{Price, asText};
    RepeatedCell m_quantity{Quantity, asDotNumber};
    RepeatedCell m_discountType{DiscountType, asText};
    RepeatedCell m_discountAmount{DiscountAmount, asText};
    RepeatedCell m_tax1Rate{Tax1Rate, asDotNumber};
    RepeatedCell m_tax2Rate{Tax2Rate, asDotNumber};
};

/// What one order's detail line shows.
struct OrderLine {
    QString name;
    QString address;
    QString territory;
    QString phone;
    Money amount;
};

/// Empties the work table once the report is printed (the table's rows serve the print alone),
/// while the pages the print read are still in the cache: the next build's clear would read and
/// decrypt every one of them again. A failure leaves the rows to that clear.
void releaseWorkTable()
{
    try {
        DatabaseLease lease;
        InvoiceWorkTable::clear(lease.connection());
    } catch (const db::DbError &) {
        // The next build empties the table first, as it always does.
    }
}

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

    /// The detail line's section and fields, looked up once for all the orders.
    struct DetailLine {
        explicit DetailLine(const pelrep::Report &report);
        pelrep::ObjectRef<pelrep::Section> section;
        pelrep::ObjectRef<pelrep::Field> name, address, territory, phone, total;
    };

    void printHeader(const ReportObject &header);
    std::optional<Money> printOrders(bool byFileAs);
    void printOrder(const DetailLine &detail, const OrderLine &order);

    basic::Language m_language;
    const std::function<bool()> &m_cancelRequest;
};

void DeliveryDocument::print(const ReportObject &header, bool byFileAs)
{
    for (const char *section : {"PageHeader", "PageFooter"})
        setReportLabels(m_report, Labels, section, m_language);
    m_report.SetPageFooter(QStringLiteral("PageFooter"));
    printHeader(header);
    const std::optional<Money> campaignTotal = printOrders(byFileAs);
    m_report.Section(QStringLiteral("ReportFooter"))->Clear();
    setReportLabels(m_report, Labels, "ReportFooter", m_language);
    field("ReportFooter", "CampaignTotal", campaignTotal ? money(*campaignTotal) : QString());
    m_report.PrintSection(QStringLiteral("ReportFooter"));
}

void DeliveryDocument::printHeader(const ReportObject &header)
{
    m_report.Section(QStringLiteral("ReportHeader"))->Clear();
    setReportLabels(m_report, Labels, "ReportHeader", m_language);
    field("ReportHeader", "PrintedDate", basic::formatDate(basic::today(), u"dddd, mmm d yyyy", m_language));
    field("ReportHeader", "DealerName", header.Rep_Name);
    field("ReportHeader", "DealerAddress",
          QStringList{header.Rep_Street, header.Rep_City, header.Rep_Province, unbrokenPostalCode(header.Rep_Postal_Code)}
              .join(u' '));
    field("ReportHeader", "DealerPhone", header.Rep_Telephone);
    field("ReportHeader", "DealerEmail", header.repEmail);
    m_report.PrintSection(QStringLiteral("ReportHeader"));
    m_report.PrintSection(QStringLiteral("PageHeader"));
}

DeliveryDocument::DetailLine::DetailLine(const pelrep::Report &report)
    : section(report.Section(QStringLiteral("Detail"))), name(section->Field(QStringLiteral("Name"))),
      address(section->Field(QStringLiteral("Address"))), territory(section->Field(QStringLiteral("Territory"))),
      phone(section->Field(QStringLiteral("Phone"))), total(section->Field(QStringLiteral("Total")))
{
}

/// One detail line per order, in the chosen order; returns the campaign total. All rows of one
/// order carry the same customer, so the orders sort by their name or territory as every list of
/// names does (NAMES: "Élise" with the E's, not after "Zoe"), orders without one first; orders of
/// the same name or territory come by number. A campaign total beyond what money holds is no
/// amount (noted in the log); the orders still print, each with its own.
std::optional<Money> DeliveryDocument::printOrders(bool byFileAs)
{
    const Column key = byFileAs ? FileBy : Territory;
    std::vector<OrderLine> orders;
    std::vector<QString> keys;
    std::vector<qint64> numbers;
    std::vector<bool> withoutKey;
    {
        DatabaseLease lease;
        db::Statement q(lease.connection(), SelectDeliveryLines);
        std::optional<qint64> current;
        OrderTexts texts;
        OrderRows order(m_language);
        bool keyless = true;
        const auto finishOrder = [&] {
            orders.push_back({texts.name, texts.address(), texts.territory, texts.phone, order.amount()});
            keys.push_back(byFileAs ? texts.name : texts.territory);
            numbers.push_back(*current);
            withoutKey.push_back(keyless);
        };
        while (q.step()) {
            const qint64 orderNo = orderNumber(q);
            if (current != orderNo) {
                if (current)
                    finishOrder();
                current = orderNo;
                texts = OrderTexts();
                order.startOrder();
                keyless = true;
            }
            texts.addLine(q);
            order.addRow(q);
            keyless = keyless && q.cell(key).type() == db::Statement::CellType::Null;
        }
        if (current)
            finishOrder();
    }
    std::vector<std::size_t> sequence = db::nameOrder(keys, numbers);
    std::stable_partition(sequence.begin(), sequence.end(), [&](std::size_t i) { return withoutKey[i]; });
    const DetailLine detail(m_report);
    basic::MoneySum total;  // whatever the order the orders print in
    for (const std::size_t i : sequence) {
        total += orders[i].amount;
        printOrder(detail, orders[i]);
    }
    const std::optional<Money> campaignTotal = total.value();
    if (!campaignTotal)
        qCWarning(lcDeliveryReport).noquote() << QStringLiteral("The campaign's total is beyond what money holds; printed as none.");
    return campaignTotal;
}

void DeliveryDocument::printOrder(const DetailLine &detail, const OrderLine &order)
{
    checkCancelled();
    detail.section->Clear();
    detail.name->setValue(order.name);
    detail.address->setValue(order.address);
    detail.territory->setValue(order.territory);
    detail.phone->setValue(printedPhone(order.phone));
    detail.total->setValue(money(order.amount));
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
    const BoundedPageCache boundedCache;
    if (shell::gDataAccess().dbLoadTrackReport(header) == AccessStatus::Cancelled) {
        // The builder showed its own error box; the work table is not this campaign's.
        ui::setDefaultPointer();
        return InvoiceRunResult::Cancelled;
    }
    const basic::Language language = printLanguage();
    const QString definition = options.definitionFile.isEmpty() ? deliveryDefinitionFile() : options.definitionFile;
    const InvoiceRunResult result = printReport({options.output, options.pdfFile, definition}, [&](pelrep::Report &report) {
        DeliveryDocument document(report, language, options.cancelRequest);
        return deliverReport(report, [&] { document.print(header, options.byFileAs); });
    });
    releaseWorkTable();
    return result;
}

} // namespace reports
