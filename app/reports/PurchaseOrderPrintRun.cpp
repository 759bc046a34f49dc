#include "app/reports/PurchaseOrderPrintRun.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/data/DatabaseFunctions.h"
#include "app/data/PreferenceObject.h"
#include "app/data/ReportObject.h"
#include "app/reports/PrintRunSupport.h"
#include "app/reports/ReportPageEvents.h"
#include "app/services/BusinessServicesLayer.h"
#include "app/shell/GlobalFunctions.h"
#include "platform/basic/Dates.h"
#include "platform/basic/RuntimeError.h"
#include "platform/db/TextCompare.h"
#include "platform/db/Statement.h"
#include "platform/ui/BusyPointer.h"
#include "report_engine/Report.h"

namespace reports {

namespace {

// Every row of the work table, in the order the builder wrote them (by rowid, without a sort):
// the product number, description, catalogue source, page and campaign that make a line of the
// purchase order, and the quantity. A product entered in French alone has only its French
// description: the line shows that one rather than none.
constexpr char SelectWorkTableRows[] =
    "select product_id, case when trim(coalesce(product_desc, '')) = '' then product_desc_french "
    "else product_desc end, product_catalog_source, product_catalog_page, campaign_id, item_quantity "
    "from invoice order by rowid";

// The Detail fields, in the order of a line.
constexpr const char *DetailFields[] = {"Book", "Page", "Campaign", "ProductNumber", "Quantity", "Description"};

// The static texts of the purchase order; the definition file holds the English ones as defaults.
constexpr ReportLabel PurchaseOrderLabels[] = {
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

using CellType = db::Statement::CellType;

/// A cell of a line's key as read from the work table: its type, its number, its bytes.
struct KeyCell {
    CellType type = CellType::Null;
    qint64 integer = 0;
    double real = 0;
    QByteArrayView bytes;
};

/// <0, 0, >0 as the engine orders two cells of a FOLD column, as GROUP BY and ORDER BY do: Null
/// first, then numbers by value, then text by FOLD, then blobs by their bytes.
int compareCells(const KeyCell &a, const KeyCell &b)
{
    const auto rank = [](CellType type) {
        switch (type) {
        case CellType::Null:
            return 0;
        case CellType::Integer:
        case CellType::Real:
            return 1;
        case CellType::Text:
            return 2;
        default:
            return 3;
        }
    };
    if (rank(a.type) != rank(b.type))
        return rank(a.type) < rank(b.type) ? -1 : 1;
    switch (rank(a.type)) {
    case 0:
        return 0;
    case 1:
        if (a.type == CellType::Integer && b.type == CellType::Integer)
            return a.integer < b.integer ? -1 : (a.integer > b.integer ? 1 : 0);
        return a.real < b.real ? -1 : (a.real > b.real ? 1 : 0);
    case 2:
        return db::compareFoldedUtf8(a.bytes, b.bytes);
    default:
        if (const qsizetype common = std::min(a.bytes.size(), b.bytes.size()); common > 0) {
            if (const int bytes = std::memcmp(a.bytes.data(), b.bytes.data(), std::size_t(common)))
                return bytes;
        }
        return a.bytes.size() < b.bytes.size() ? -1 : (a.bytes.size() > b.bytes.size() ? 1 : 0);
    }
}

/// The cell `column` of the current row of `q`.
KeyCell keyCell(const db::Statement &q, int column)
{
    KeyCell cell;
    cell.type = q.cellType(column);
    if (cell.type == CellType::Integer) {
        cell.integer = q.integer(column);
        cell.real = double(cell.integer);
    } else if (cell.type == CellType::Real)
        cell.real = q.value(column).toDouble();
    else if (cell.type != CellType::Null)
        cell.bytes = q.textBytes(column);
    return cell;
}

/// The text a cell prints as; Null gives the empty text.
QString printed(const db::Statement &q, int column)
{
    return q.value(column).isValid() ? q.value(column).toString() : QString();
}

/// Appends `cell` to `key` so that two rows give the same key exactly when their cells are the
/// same, type and bytes.
void appendExactly(std::string &key, const KeyCell &cell)
{
    key += char(cell.type);
    if (cell.type == CellType::Integer || cell.type == CellType::Real) {
        const double real = cell.real;
        const qint64 integer = cell.integer;
        key.append(reinterpret_cast<const char *>(&integer), sizeof integer);
        key.append(reinterpret_cast<const char *>(&real), sizeof real);
    } else {
        const qsizetype size = cell.bytes.size();
        key.append(reinterpret_cast<const char *>(&size), sizeof size);
        if (size > 0)
            key.append(cell.bytes.data(), std::size_t(size));
    }
}

constexpr int KeyColumns = 5;  // product number, description, source, page, campaign
constexpr int QuantityColumn = KeyColumns;

/// One line of the purchase order: the rows of the work table whose five key cells compare equal
/// (as the columns' collation FOLD compares them), their quantities summed.
struct ProductLine {
    std::array<QByteArray, KeyColumns> keyBytes;  // the line's first row's cells: what it sorts by
    std::array<KeyCell, KeyColumns> key;          // those cells, `bytes` viewing keyBytes
    std::array<QByteArray, KeyColumns> lastBytes; // the cells of its last row so far
    std::array<QString, KeyColumns> shown;        // ... and the texts they print as
    // The sum of the quantities as the engine's sum() makes it: whole numbers stay whole (an
    // overflow is an error), a number with a fraction makes the sum a real one; no quantity
    // at all is Null.
    qint64 count = 0;
    qint64 integerSum = 0;
    double realSum = 0;
    bool approximate = false;
    bool overflow = false;

    void addQuantity(const db::Statement &q)
    {
        switch (q.cellType(QuantityColumn)) {
        case CellType::Null:
            return;
        case CellType::Integer: {
            const qint64 quantity = q.integer(QuantityColumn);
            realSum += double(quantity);
            if (!approximate && !overflow && __builtin_add_overflow(integerSum, quantity, &integerSum))
                overflow = true;
            break;
        }
        default:  // the builder writes numbers here; other cells count as the engine reads them
            realSum += q.value(QuantityColumn).toDouble();
            approximate = true;
        }
        ++count;
    }

    QString quantity() const
    {
        if (count == 0)
            return {};
        if (overflow)
            throw basic::RuntimeError(6, QStringLiteral("Overflow"));
        return approximate ? QVariant(realSum).toString() : QString::number(integerSum);
    }
};

/// Orders two lines' keys cell by cell, as compareCells orders the cells.
struct KeyLess {
    bool operator()(const std::array<KeyCell, KeyColumns> &a, const std::array<KeyCell, KeyColumns> &b) const
    {
        for (int i = 0; i < KeyColumns; ++i) {
            if (const int order = compareCells(a[i], b[i]))
                return order < 0;
        }
        return false;
    }
};

/// The lines of the purchase order, gathered row by row from the work table: each row goes to the
/// line of its five key cells, which keeps the sum of their quantities. Only the lines are held,
/// never the rows, so a campaign of any size takes the memory of its products.
class ProductLines {
public:
    /// Adds the current row of `q` (a row of SelectWorkTableRows) to its line.
    void add(const db::Statement &q)
    {
        ProductLine &line = lineOf(q);
        refreshShown(line, q);
        line.addQuantity(q);
    }

    /// Book, page, campaign, product number, quantity, description of each line, in the order of
    /// their keys.
    std::vector<Line> printedLines() const
    {
        std::vector<Line> out;
        out.reserve(m_lines.size());
        for (const auto &[key, line] : m_lines)
            out.push_back({line->shown[2], line->shown[3], line->shown[4], line->shown[0], line->quantity(),
                           line->shown[1]});
        return out;
    }

private:
    /// The line of the row's key cells, made when it is the first row of its line. Most rows
    /// repeat a line's cells byte for byte and are found by them, without a comparison by FOLD.
    ProductLine &lineOf(const db::Statement &q)
    {
        m_exact.clear();
        for (int i = 0; i < KeyColumns; ++i) {
            m_row[i] = keyCell(q, i);
            appendExactly(m_exact, m_row[i]);
        }
        if (const auto known = m_exactly.find(m_exact); known != m_exactly.end())
            return *known->second;
        ProductLine &line = lineByFold();
        m_exactly.emplace(m_exact, &line);
        return line;
    }

    /// The line whose key compares equal to the row's by FOLD, or a new one keyed by the row.
    ProductLine &lineByFold()
    {
        auto inOrder = m_lines.find(m_row);
        if (inOrder == m_lines.end()) {
            auto line = std::make_unique<ProductLine>();
            for (int i = 0; i < KeyColumns; ++i) {
                line->keyBytes[i] = m_row[i].bytes.toByteArray();
                line->key[i] = m_row[i];
                line->key[i].bytes = line->keyBytes[i];  // the map's key views the line's own bytes
            }
            inOrder = m_lines.emplace(line->key, std::move(line)).first;
        }
        return *inOrder->second;
    }

    /// The line prints the texts of its last row; most rows repeat them, and they are not made again.
    void refreshShown(ProductLine &line, const db::Statement &q) const
    {
        for (int i = 0; i < KeyColumns; ++i) {
            if (line.shown[i].isNull() || m_row[i].bytes != line.lastBytes[i] || m_row[i].type != CellType::Text) {
                line.lastBytes[i] = m_row[i].bytes.toByteArray();
                line.shown[i] = printed(q, i);
            }
        }
    }

    std::map<std::array<KeyCell, KeyColumns>, std::unique_ptr<ProductLine>, KeyLess> m_lines;
    std::unordered_map<std::string, ProductLine *> m_exactly;  // by the exact cells of rows seen
    std::array<KeyCell, KeyColumns> m_row;  // the current row's key cells, viewing the statement's
    std::string m_exact;                    // ... and their exact bytes
};

/// What purchaseOrderLines() gives.
std::vector<Line> productCounts()
{
    ProductLines lines;
    {
        DatabaseLease lease;
        db::Statement q(lease.connection(), SelectWorkTableRows);
        while (q.step())
            lines.add(q);
    }
    return lines.printedLines();
}

void field(pelrep::Report &report, const char *section, const char *name, const QVariant &value)
{
    report.Section(QLatin1String(section))->Field(QLatin1String(name))->setValue(value);
}

void printHeader(pelrep::Report &report, const ReportObject &header, basic::Language language)
{
    report.Section(QStringLiteral("ReportHeader"))->Clear();
    setReportLabels(report, PurchaseOrderLabels, "ReportHeader", language);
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

std::vector<std::vector<QString>> purchaseOrderLines()
{
    return productCounts();
}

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
        const std::vector<Line> lines = purchaseOrderLines();
        ReportPageEvents pageEvents(report);
        return deliverReport(report, [&] {
            report.SetPageFooter(QStringLiteral("PageFooter"));
            setReportLabels(report, PurchaseOrderLabels, "PageHeader", language);
            setReportLabels(report, PurchaseOrderLabels, "PageFooter", language);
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
