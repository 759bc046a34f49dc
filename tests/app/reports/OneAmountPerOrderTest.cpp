// One amount per order: the invoice, the delivery-tracking report and the order screen show the
// same figures for orders of every shape, and every printed invoice adds up.

#include <QLineEdit>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

#include "app/common/StoredCell.h"
#include "app/data/OrderObject.h"
#include "app/data/PreferenceObject.h"
#include "app/data/ReportObject.h"
#include "app/orders/OrderDetail.h"
#include "app/orders/OrderItemDetail.h"
#include "app/orders/OrderFunctions.h"
#include "app/orders/OrderScreens.h"
#include "app/reports/InvoicePrintRun.h"
#include "app/reports/PurchaseOrderPrintRun.h"
#include "app/reports/ReportingFunctions.h"
#include "app/services/OrderAmounts.h"
#include "app/shell/CampaignActuals.h"
#include "app/shell/GlobalFunctions.h"
#include "app/shell/GlobalObjects.h"
#include "app/shell/ScreenTranslator.h"
#include "platform/basic/Format.h"
#include "platform/basic/Money.h"
#include "platform/ui/FlexGrid.h"
#include "tests/app/reports/PdfText.h"
#include "tests/app/services/ServiceFixture.h"
#include "tests/support/LogNotes.h"
#include "tests/support/StoredShapes.h"

namespace basic {
// Amounts in failure messages as their canonical text.
static void PrintTo(const Money &amount, std::ostream *out)
{
    *out << amount.toString().toStdString();
}
} // namespace basic

namespace {

using namespace ServiceFixture;
using basic::Money;
using reports::InvoiceOutput;
using reports::InvoiceRunResult;

struct StoredLine {
    qint64 product;
    qint64 quantity;
    const char *price;  // as stored: positive, a credit line says so by its flag
    const char *discountType;
    const char *discount;
    const char *tax1;
    const char *tax2;
    const char *credit = "n";
};

struct Shape {
    qint64 order;
    const char *name;
    const char *charge;
    const char *tax1;
    const char *tax2;  // as the order stores it, compounded where it says so
    const char *flags[2];
    const char *compound;
    std::vector<StoredLine> lines;
    const char *total;  // worked out by hand
};

// Every order is its own customer's ("Shape<n>, Ann"), so each has its own line on the report.
const Shape Shapes[] = {
    {51, "lines at different stored rates", "2.00", "5", "9.975", {"y", "y"}, "n",
     {{1001, 1, "10.00", "3", "", "5", "7.5"}, {1002, 1, "20.00", "3", "", "5", "9.975"}},
     "36.54"},  // 32.00 + (0.50 + 1.00 + 0.10) + (0.75 + 1.995 + 0.1995)
    {52, "three 1.10 at 7 %", "0", "7", "0", {"y", "n"}, "n",
     {{1001, 1, "1.10", "3", "", "7", "0"}, {1002, 1, "1.10", "3", "", "7", "0"}, {1003, 1, "1.10", "3", "", "7", "0"}},
     "3.53"},  // 3.30 + 0.231
    {53, "compound 5 and 7.5 on 1,000.00", "0", "5", "7.875", {"y", "y"}, "y",
     {{1001, 1, "1000.00", "3", "", "5", "7.875"}}, "1128.75"},
    {54, "9.975 % on a line and on the charge", "2.00", "5", "9.975", {"y", "y"}, "n",
     {{1001, 1, "237.50", "3", "", "5", "9.975"}}, "275.37"},  // 239.50 + 11.975 + 23.890125
    {55, "a charge and no lines", "3.00", "5", "9.975", {"y", "y"}, "n", {}, "3.45"},
    {56, "credits with each discount kind", "0", "5", "0", {"y", "y"}, "n",
     {{1001, 1, "30.00", "3", "", "5", "0"},
      {1002, 2, "10.00", "0", "-1", "5", "0", "y"},
      {1003, 2, "10.00", "1", "10", "5", "0", "y"},
      {1004, 2, "10.00", "2", "-0.5", "5", "0", "y"}},
     "-27.50"},  // 30.00 - 19.00 - 18.00 - 19.00, tax 1.50 - 3.00
    {57, "half-cent ties", "0", "7", "0", {"y", "n"}, "n",
     {{1001, 1, "0.50", "3", "", "7", "0"}, {1002, 1, "0.25", "1", "10", "0", "0"}},
     "0.76"},  // 0.50 + 0.22 + 0.035
    {60, "a credit's half-cent ties", "0", "7", "0", {"y", "n"}, "n",
     {{1001, 1, "0.50", "3", "", "7", "0", "y"}, {1002, 1, "0.25", "1", "10", "0", "0", "y"}},
     "-0.76"},  // -0.50 - 0.22 - 0.035
    {58, "a tax the order does not charge", "2.00", "5", "7.5", {"y", "n"}, "n",
     {{1001, 1, "10.00", "3", "", "5", "7.5"}}, "12.60"},
    {61, "a compounding order charging only tax 2: tax 1 compounds nothing", "2.50", "5", "7.875", {"n", "y"}, "y",
     {{1001, 1, "10.00", "3", "", "0", "7.5"}}, "13.44"},  // 12.50 + 0.1875 + 0.75, not 0.196875 on the charge
    {62, "the same with the charge alone", "2.50", "5", "7.875", {"n", "y"}, "y", {}, "2.69"},  // 2.50 + 0.1875
};

/// An amount as printed or shown ("$1,128.75", "-$27.50", "$1 128,75") read back.
std::optional<Money> printedAmount(QString text, bool french)
{
    text.remove(QLatin1Char('$'));
    text.remove(QRegularExpression(QStringLiteral("[\\s\\x{00a0}\\x{202f}]")));
    if (french)
        text.replace(QLatin1Char(','), QLatin1Char('.'));
    else
        text.remove(QLatin1Char(','));
    return Money::parse(text);
}

const QRegularExpression &moneyPattern()
{
    static const QRegularExpression pattern(QStringLiteral("-?\\$[-\\d\\x{00a0}\\x{202f} ,.]*\\d"));
    return pattern;
}

/// The amount printed after `label` on the page, if any.
std::optional<Money> amountAfter(const QString &page, const QString &label, bool french)
{
    const QRegularExpression pattern(QRegularExpression::escape(label) + QStringLiteral("\\s+(-?\\$[-\\d\\x{00a0}\\x{202f} ,.]*\\d)"));
    const QRegularExpressionMatch m = pattern.match(page);
    return m.hasMatch() ? printedAmount(m.captured(1), french) : std::nullopt;
}

/// The last amount on the report line that names `customer`.
std::optional<Money> reportAmount(const QString &report, const QString &customer, bool french)
{
    for (const QString &line : report.split(QLatin1Char('\n'))) {
        if (!line.contains(customer))
            continue;
        QString last;
        for (const QRegularExpressionMatch &m : moneyPattern().globalMatch(line))
            last = m.captured(0);
        return printedAmount(last, french);
    }
    return std::nullopt;
}

class OneAmountPerOrder : public ServiceDatabaseTest {
protected:
    OneAmountPerOrder()
    {
        exec("update system_information set tax1_name = 'GST', tax2_name = 'PST', campaign_id = '2005-01'");
        shell::ScreenTranslator::setLanguageSource([] {
            shell::GetSystemInfo(gPreference());
            return gPreference().Language;
        });
        for (qint64 key = 1001; key <= 1004; ++key)
            addProduct({.key = key, .number = key, .description = QStringLiteral("Product %1").arg(key)});
        for (const Shape &s : Shapes) {
            addCustomer({.id = s.order, .fileBy = customer(s), .last = QStringLiteral("Shape%1").arg(s.order)});
            addOrder({.number = s.order, .customer = s.order});
            exec("update orders set order_processing_charge = ?, order_tax1 = ?, order_tax2 = ?, "
                 "order_tax1_enabled = ?, order_tax2_enabled = ?, order_tax_compound = ? where order_no = ?",
                 {QLatin1String(s.charge), QLatin1String(s.tax1), QLatin1String(s.tax2), QLatin1String(s.flags[0]),
                  QLatin1String(s.flags[1]), QLatin1String(s.compound), s.order});
            for (const StoredLine &l : s.lines)
                addLine({.order = s.order, .product = l.product, .quantity = l.quantity, .price = QLatin1String(l.price),
                         .discountType = QLatin1String(l.discountType), .discountAmount = QLatin1String(l.discount),
                         .tax1 = QLatin1String(l.tax1), .tax2 = QLatin1String(l.tax2), .credit = QLatin1String(l.credit)});
        }
    }

    // An order without lines or charge.
    void SetUp() override
    {
        addCustomer({.id = 59, .fileBy = QStringLiteral("Nothing, Ned"), .last = QStringLiteral("Nothing")});
        addOrder({.number = 59, .customer = 59});
        exec("update orders set order_processing_charge = '0.00' where order_no = 59");
    }

    ~OneAmountPerOrder() override
    {
        if (orders::isOrderDetailLoaded())
            orders::orderDetail().unloadAfterDelete();
        shell::ScreenTranslator::setLanguageSource({});
        gPreference() = PreferenceObject();
        shell::gOrder() = OrderObject();
    }

    static QString customer(const Shape &s) { return QStringLiteral("Shape%1, Ann").arg(s.order); }

    /// The order's invoice printed alone to a PDF, as pdftotext reads it.
    QString invoice(qint64 order)
    {
        const QString file = dir.filePath(QStringLiteral("invoice-%1.pdf").arg(order));
        EXPECT_EQ(reports::InvoicePrintRun(InvoiceOutput::Pdf, file).print({QString::number(order)}),
                  InvoiceRunResult::Printed);
        return PdfText::pages(file).join(QLatin1Char('\n'));
    }

    QString deliveryReport()
    {
        const QString file = dir.filePath(QStringLiteral("delivery.pdf"));
        ReportObject &header = reports::gTrackReportHeader();
        header = ReportObject();
        header.Campaign_ID = QStringLiteral("2005-01");
        EXPECT_EQ(reports::PrintDeliveryReport(header, {.output = InvoiceOutput::Pdf, .pdfFile = file}),
                  InvoiceRunResult::Printed);
        return PdfText::pages(file).join(QLatin1Char('\n'));
    }

    /// The order screen's totals box `name` with the order loaded.
    static std::optional<Money> screenTotal(qint64 order, const char *name, bool french)
    {
        shell::gOrder() = OrderObject();
        shell::gOrder().Id = QString::number(order);
        orders::mOrder_Load(shell::gOrder());
        const auto *box = orders::orderDetail().findChild<QLineEdit *>(QLatin1String(name));
        return box ? printedAmount(box->text(), french) : std::nullopt;
    }

    QTemporaryDir dir;
};

TEST_F(OneAmountPerOrder, invoiceReportAndScreenAgreeAndEveryInvoiceAddsUp)
{
    for (const bool french : {false, true}) {
        setLanguage(french ? QStringLiteral("french") : QStringLiteral("english"));
        const QString report = deliveryReport();
        std::optional<Money> campaignTotal = Money();
        for (const Shape &s : Shapes) {
            SCOPED_TRACE(std::string(s.name) + (french ? " (French)" : ""));
            const QString page = invoice(s.order);
            const auto label = [french](const char *english, const char *frenchLabel) {
                return QString::fromUtf8(french ? frenchLabel : english);
            };
            const std::optional<Money> charge = amountAfter(page, label("Processing charge:", "Frais de traitement :"), french);
            const std::optional<Money> subTotal = amountAfter(page, label("Sub total:", "Sous-total :"), french);
            const std::optional<Money> tax1 = amountAfter(page, label("GST:", "GST :"), french);
            const std::optional<Money> tax2 = amountAfter(page, label("PST:", "PST :"), french);
            const std::optional<Money> total = amountAfter(page, label("Total:", "Total :"), french);
            ASSERT_TRUE(charge && subTotal && total) << page.toStdString();
            EXPECT_EQ(*charge, *Money::parse(QString::fromLatin1(s.charge)));
            EXPECT_EQ(*total, *Money::parse(QString::fromLatin1(s.total))) << page.toStdString();
            // The printed invoice adds up; a tax the order does not charge is not printed.
            EXPECT_EQ(tax2.has_value(), QLatin1String(s.flags[1]) == u"y") << page.toStdString();
            EXPECT_EQ(*subTotal + tax1.value_or(Money()) + tax2.value_or(Money()), *total) << page.toStdString();
            // The delivery report's amount and the order screen's totals are the invoice's.
            EXPECT_EQ(reportAmount(report, customer(s), french), total) << report.toStdString();
            EXPECT_EQ(screenTotal(s.order, "txtGrandAdj", french), total);
            EXPECT_EQ(screenTotal(s.order, "txtAdjPrice", french), subTotal);
            EXPECT_EQ(screenTotal(s.order, "txtTax1Total", french), tax1.value_or(Money()));
            EXPECT_EQ(screenTotal(s.order, "txtTax2Total", french), tax2.value_or(Money()));
            *campaignTotal += *total;
        }
        EXPECT_FALSE(report.contains(QStringLiteral("Nothing, Ned"))) << "an order of nothing is not delivered";
        EXPECT_EQ(amountAfter(report, french ? QStringLiteral("Total de la campagne :") : QStringLiteral("Campaign total:"),
                              french),
                  campaignTotal)
            << report.toStdString();
    }
    EXPECT_EQ(errorBoxes(), 0);
}

} // namespace

namespace {

// A rate or price stored as text that is no number (an older version's, an import's) reads as 0 on
// every paper: the order screen, the invoice and the delivery report show the same amount, and none
// stops on it with an error box.
TEST_F(OneAmountPerOrder, aRateOrPriceThatIsNoNumberReadsAsZeroOnEveryPaper)
{
    struct Case {
        const char *name;
        const char *price;
        const char *tax1;
        const char *tax2;
        const char *total;  // order 58 charges 2.00, tax 1 at 5 % only
        const char *discount = "";  // an amount discount
    };
    const Case cases[] = {
        {"a first rate that is no number", "10.00", "abc", "7.5", "12.10"},  // 12.00 + 0.10 on the charge
        {"a blank first rate", "10.00", " ", "7.5", "12.10"},
        {"a price that is no number", "ten", "5", "7.5", "2.10"},
        {"a decimal comma reads as a number", "10,00", "5", "7,5", "12.60"},
        {"a discount that is no number", "10.00", "5", "7.5", "12.60", "two"},
        {"an amount discount", "10.00", "5", "7.5", "10.60", "2"},
    };
    for (const bool french : {false, true}) {
        setLanguage(french ? QStringLiteral("french") : QStringLiteral("english"));
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (french ? " (French)" : ""));
            exec("update order_item set item_price = ?, tax1_rate = ?, tax2_rate = ?, discount_type_id = ?, "
                 "item_discount_amt = ? where order_no = 58",
                 {QLatin1String(c.price), QLatin1String(c.tax1), QLatin1String(c.tax2), *c.discount ? 0 : 3,
                  QLatin1String(c.discount)});
            const std::optional<Money> expected = Money::parse(QString::fromLatin1(c.total));
            const QString page = invoice(58);
            EXPECT_EQ(amountAfter(page, QString::fromUtf8(french ? "Total :" : "Total:"), french), expected)
                << page.toStdString();
            const QString report = deliveryReport();
            EXPECT_EQ(reportAmount(report, QStringLiteral("Shape58, Ann"), french), expected)
                << report.toStdString();
            EXPECT_EQ(screenTotal(58, "txtGrandAdj", french), expected);
            EXPECT_EQ(errorBoxes(), 0);
        }
    }
}

} // namespace

namespace {

// A line's quantity, discount kind or discount amount stored as text that is no number (an older
// database's, a restore's) is read as the order screen reads it, on every paper and on the
// dashboard: none stops, and the log says which order and line hold it.
TEST_F(OneAmountPerOrder, aLineCellThatIsNoNumberStopsNoPaperAndIsNoted)
{
    struct Case {
        const char *name;
        const char *quantity;
        const char *discountType;
        const char *discount;
        const char *clean[3];  // the same line as the screen reads it: quantity, kind, amount
        const char *total;     // order 58 charges 2.00, tax 1 at 5 % only
    };
    const Case cases[] = {
        {"a discount kind that is no number", "1", "x", "2", {"1", "3", "2"}, "12.60"},
        {"a discount amount that is no number", "1", "0", "two", {"1", "0", "0"}, "12.60"},
        {"a quantity that is no number", "many", "3", "", {"0", "3", ""}, "2.10"},
    };
    const auto setLine = [](const char *quantity, const char *type, const char *discount) {
        exec("update order_item set item_quantity = ?, discount_type_id = ?, item_discount_amt = ? where order_no = 58",
             {QLatin1String(quantity), QLatin1String(type), QLatin1String(discount)});
    };
    for (const bool french : {false, true}) {
        setLanguage(french ? QStringLiteral("french") : QStringLiteral("english"));
        const basic::Language language = french ? basic::Language::French : basic::Language::English;
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (french ? " (French)" : ""));
            setLine(c.clean[0], c.clean[1], c.clean[2]);
            const shell::CampaignActuals clean = shell::CalculateCampaignActuals(QStringLiteral("2005-01"), language);
            setLine(c.quantity, c.discountType, c.discount);
            const LogNotes log;
            const std::optional<Money> expected = Money::parse(QString::fromLatin1(c.total));
            const QString page = invoice(58);
            EXPECT_EQ(amountAfter(page, QString::fromUtf8(french ? "Total :" : "Total:"), french), expected)
                << page.toStdString();
            const QString report = deliveryReport();
            EXPECT_EQ(reportAmount(report, QStringLiteral("Shape58, Ann"), french), expected) << report.toStdString();
            const QString po = dir.filePath(QStringLiteral("po.pdf"));
            EXPECT_EQ(reports::PurchaseOrderPrintRun({InvoiceOutput::Pdf, po, {}, {}}).print(QStringLiteral("2005-01")),
                      InvoiceRunResult::Printed);
            EXPECT_EQ(screenTotal(58, "txtGrandAdj", french), expected);
            EXPECT_EQ(shell::CalculateCampaignActuals(QStringLiteral("2005-01"), language).total, clean.total);
            EXPECT_EQ(errorBoxes(), 0);
            // Each paper's build notes the line once: the invoice, the delivery report, the purchase order.
            const QStringList notes = LogNotes::notes().filter(QStringLiteral("Order 58, line of product 001001"));
            EXPECT_GE(notes.size(), 3) << LogNotes::notes().join(u'\n').toStdString();
        }
    }
}

} // namespace

namespace {

/// What the order screen and its item screen show of order 58's first line (product 1001).
struct ScreenLine {
    QString gridQuantity;  // the order screen's Qty column
    QString itemQuantity;  // the item screen's boxes, filled from the line as Modify item fills them
    QString itemDiscount;
    QString itemPrice;
    QString itemTax1;
    QString itemTax2;
    QString charge;        // the order screen's processing charge
    QString orderTax1;     // the order screen's rates
    QString orderTax2;
};

ScreenLine screenLine()
{
    shell::gOrder() = OrderObject();
    shell::gOrder().Id = QStringLiteral("58");
    orders::mOrder_Load(shell::gOrder());
    orders::OrderDetail &order = orders::orderDetail();
    ScreenLine shown;
    if (const auto *grid = order.findChild<ui::FlexGrid *>(QStringLiteral("gridItems")))
        shown.gridQuantity = grid->textMatrix(1, 5);
    order.GridToItem(1);
    orders::OrderItemDetail &item = orders::orderItemDetail();
    item.Item_ObjectToScreen();
    if (const auto *box = item.findChild<QLineEdit *>(QStringLiteral("txtQty")))
        shown.itemQuantity = box->text();
    if (const auto *box = item.findChild<QLineEdit *>(QStringLiteral("txtDiscount")))
        shown.itemDiscount = box->text();
    const std::pair<const char *, QString *> boxes[] = {
        {"txtPrice", &shown.itemPrice}, {"txtGST", &shown.itemTax1}, {"txtPST", &shown.itemTax2}};
    for (const auto &[name, text] : boxes) {
        if (const auto *box = item.findChild<QLineEdit *>(QLatin1String(name)))
            *text = box->text();
    }
    const std::pair<const char *, QString *> orderBoxes[] = {
        {"txtProcessingCharge", &shown.charge}, {"txtTax1", &shown.orderTax1}, {"txtTax2", &shown.orderTax2}};
    for (const auto &[name, text] : orderBoxes) {
        if (const auto *box = order.findChild<QLineEdit *>(QLatin1String(name)))
            *text = box->text();
    }
    return shown;
}

/// The quantity printed on an invoice's line of product 1001 (the word after its description).
QString invoiceQuantity(const QString &page)
{
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Product 1001 +(\\S*)")).match(page);
    return m.hasMatch() ? m.captured(1) : QStringLiteral("(no line)");
}

/// The amounts printed on an invoice's line of product 1001: each, total, adjusted.
std::vector<std::optional<Money>> invoiceLineAmounts(const QString &page, bool french)
{
    std::vector<std::optional<Money>> amounts;
    for (const QString &line : page.split(QLatin1Char('\n'))) {
        if (!line.contains(QStringLiteral("Product 1001")))
            continue;
        for (const QRegularExpressionMatch &m : moneyPattern().globalMatch(line))
            amounts.push_back(printedAmount(m.captured(0), french));
    }
    return amounts;
}

/// The quantity the purchase order left in the work table lists for product 001001.
QString purchaseOrderQuantity()
{
    for (const std::vector<QString> &line : reports::purchaseOrderLines()) {
        if (line.at(3) == u"001001")
            return line.at(4);
    }
    return QStringLiteral("(no line)");
}

// One table: each shape a line's quantity or discount amount may be stored in by something else,
// read where it is read. The invoice, the delivery report, the purchase order, the dashboard, the
// order screen's totals and Qty column, the item screen's boxes and the merge of moved lines read
// it alike, in English and in French; a quantity counts whole units, and one that is no number
// reads 0 and is noted with its order and product.
TEST_F(OneAmountPerOrder, everyStoredShapeReadsTheSameOnEveryPaperAndScreen)
{
    const auto setLine = [](const QString &quantity, const char *price, int kind, const QString &discount) {
        exec("update order_item set item_quantity = ?, item_price = ?, discount_type_id = ?, item_discount_amt = ?, "
             "tax1_rate = '5', tax2_rate = '7.5' where order_no = 58",
             {quantity, QLatin1String(price), kind, discount});
    };
    for (const bool french : {false, true}) {
        setLanguage(french ? QStringLiteral("french") : QStringLiteral("english"));
        const basic::Language language = french ? basic::Language::French : basic::Language::English;
        const QString totalLabel = QString::fromUtf8(french ? "Total :" : "Total:");
        const QString campaign = QStringLiteral("2005-01");
        // The purchase order's count of product 1001 without order 58's line.
        setLine(QStringLiteral("0"), "10.00", 3, QString());
        const QString po = dir.filePath(QStringLiteral("po.pdf"));
        ASSERT_EQ(reports::PurchaseOrderPrintRun({InvoiceOutput::Pdf, po, {}, {}}).print(campaign),
                  InvoiceRunResult::Printed);
        const qint64 othersOrdered = purchaseOrderQuantity().toLongLong();
        for (const StoredShape &shape : StoredShapes) {
            const QString stored = QString::fromUtf8(shape.stored);
            const QString number = shape.number ? QString::fromLatin1(shape.number) : QStringLiteral("0");
            const QString units = QString::number(shape.units);
            {
                SCOPED_TRACE(std::string("quantity \"") + shape.stored + (french ? "\" (French)" : "\""));
                setLine(units, "10.00", 3, QString());
                const Money cleanActuals = shell::CalculateCampaignActuals(campaign, language).total;
                setLine(stored, "10.00", 3, QString());
                const LogNotes log;
                // 2.00 charge + 0.10 its tax, 10.50 a unit with its tax 1 (tax 2 is not charged).
                const std::optional<Money> expected = *Money::parse(u"10.50") * shape.units + *Money::parse(u"2.10");
                const QString page = invoice(58);
                EXPECT_EQ(amountAfter(page, totalLabel, french), expected) << page.toStdString();
                EXPECT_EQ(invoiceQuantity(page), units) << page.toStdString();
                EXPECT_EQ(reportAmount(deliveryReport(), QStringLiteral("Shape58, Ann"), french), expected);
                EXPECT_EQ(reports::PurchaseOrderPrintRun({InvoiceOutput::Pdf, po, {}, {}}).print(campaign),
                          InvoiceRunResult::Printed);
                EXPECT_EQ(purchaseOrderQuantity(), QString::number(othersOrdered + shape.units));
                EXPECT_EQ(shell::CalculateCampaignActuals(campaign, language).total, cleanActuals);
                EXPECT_EQ(screenTotal(58, "txtGrandAdj", french), expected);
                const ScreenLine shown = screenLine();
                EXPECT_EQ(shown.gridQuantity, units);
                EXPECT_EQ(shown.itemQuantity, units);
                LineTerms held{QStringLiteral("10.00"), stored, QStringLiteral("3"), {}, QStringLiteral("5"),
                               QStringLiteral("7.5"), QStringLiteral("n")};
                LineTerms moved = held;
                moved.quantity = QStringLiteral("1");
                EXPECT_EQ(OrderAmounts::mergeDifferences(held, moved).quantity, shape.noted);
                const qsizetype notes = LogNotes::notes().filter(QStringLiteral("Order 58, line of product 001001")).size();
                EXPECT_EQ(notes > 0, shape.noted) << LogNotes::notes().join(u'\n').toStdString();
                EXPECT_EQ(errorBoxes(), 0);
            }
            for (const int kind : {0, 2}) {  // an amount, an amount per item (of one unit)
                SCOPED_TRACE(std::string("discount \"") + shape.stored + "\" of kind " + std::to_string(kind)
                             + (french ? " (French)" : ""));
                setLine(QStringLiteral("1"), "2000.00", kind, number);
                const Money cleanActuals = shell::CalculateCampaignActuals(campaign, language).total;
                setLine(QStringLiteral("1"), "2000.00", kind, stored);
                // 2000.00 + 100.00 its tax 1 + 2.10 the charge with its tax, less the discount to cents.
                const Money discount = basic::tryCentsAsFormatted(number, basic::Language::English).value();
                const std::optional<Money> expected = *Money::parse(u"2102.10") - discount;
                const QString page = invoice(58);
                EXPECT_EQ(amountAfter(page, totalLabel, french), expected) << page.toStdString();
                EXPECT_EQ(reportAmount(deliveryReport(), QStringLiteral("Shape58, Ann"), french), expected);
                EXPECT_EQ(shell::CalculateCampaignActuals(campaign, language).total, cleanActuals);
                EXPECT_EQ(screenTotal(58, "txtGrandAdj", french), expected);
                // The item screen's box: an amount to cents, as billed; per item every decimal, as billed.
                EXPECT_EQ(printedAmount(screenLine().itemDiscount, french), kind == 2 ? Money::parse(number) : discount);
                const LineTerms held{QStringLiteral("2000.00"), QStringLiteral("1"), QString::number(kind), stored,
                                     QStringLiteral("5"), QStringLiteral("7.5"), QStringLiteral("n")};
                LineTerms moved = held;
                moved.discountAmount = number;
                // A number in either form is the same discount; one that is no number merges with nothing.
                EXPECT_EQ(OrderAmounts::mergeDifferences(held, moved).discount, shape.number == nullptr && *shape.stored)
                    << "kind " << kind;
                EXPECT_EQ(errorBoxes(), 0);
            }
        }
    }
}

} // namespace

namespace {

// The same table over a line's price and rates and the order's processing charge and rates: the
// invoice, the delivery report, the dashboard, the order screen's totals and boxes, the item
// screen's boxes and the merge of moved lines read each shape as the number it is, in English and
// in French; a cell that is no number, or whose amount money cannot hold, reads 0 everywhere.
TEST_F(OneAmountPerOrder, everyStoredShapeOfAPriceRateOrChargeReadsTheSameEverywhere)
{
    enum Cell { Price, Tax1, Tax2, Charge, OrderTax1, OrderTax2 };
    const char *const names[] = {"price", "tax 1 rate", "tax 2 rate", "processing charge", "order's tax 1 rate",
                                 "order's tax 2 rate"};
    exec("update orders set order_tax2_enabled = 'y' where order_no = 58");  // both rates count
    const auto setCells = [](Cell cell, const QString &value) {
        exec("update order_item set item_quantity = '3', item_price = '10.00', discount_type_id = 3, "
             "item_discount_amt = '', tax1_rate = '5', tax2_rate = '7.5' where order_no = 58");
        exec("update orders set order_processing_charge = '2.00', order_tax1 = '5', order_tax2 = '7.5' "
             "where order_no = 58");
        const char *const statements[] = {
            "update order_item set item_price = ? where order_no = 58",
            "update order_item set tax1_rate = ? where order_no = 58",
            "update order_item set tax2_rate = ? where order_no = 58",
            "update orders set order_processing_charge = ? where order_no = 58",
            "update orders set order_tax1 = ? where order_no = 58",
            "update orders set order_tax2 = ? where order_no = 58",
        };
        exec(statements[cell], {value});
    };
    const QString campaign = QStringLiteral("2005-01");
    const QString po = dir.filePath(QStringLiteral("po.pdf"));
    for (const bool french : {false, true}) {
        if (orders::isOrderDetailLoaded())
            orders::orderDetail().unloadAfterDelete();  // its boxes were shown in the other language
        setLanguage(french ? QStringLiteral("french") : QStringLiteral("english"));
        const basic::Language language = french ? basic::Language::French : basic::Language::English;
        const QString totalLabel = QString::fromUtf8(french ? "Total :" : "Total:");
        // The purchase order's count of product 1001 without order 58's 3 units.
        setCells(Price, QStringLiteral("10.00"));
        ASSERT_EQ(reports::PurchaseOrderPrintRun({InvoiceOutput::Pdf, po, {}, {}}).print(campaign),
                  InvoiceRunResult::Printed);
        const qint64 othersOrdered = purchaseOrderQuantity().toLongLong() - 3;
        for (const StoredShape &shape : StoredShapes) {
            const QString stored = QString::fromUtf8(shape.stored);
            const QString number = shape.number ? QString::fromLatin1(shape.number) : QStringLiteral("0");
            for (const Cell cell : {Price, Tax1, Tax2, Charge, OrderTax1, OrderTax2}) {
                SCOPED_TRACE(std::string(names[cell]) + " \"" + shape.stored + (french ? "\" (French)" : "\""));
                setCells(cell, number);
                const std::optional<Money> expected = screenTotal(58, "txtGrandAdj", french);
                const Money cleanActuals = shell::CalculateCampaignActuals(campaign, language).total;
                // Order 55 has a charge and no line: the delivery report lists it only when its charge
                // reads as an amount.
                std::optional<Money> chargeOnly = Money::parse(u"3.45");  // as the fixture holds it
                if (cell == Charge) {
                    exec("update orders set order_processing_charge = ? where order_no = 55", {number});
                    chargeOnly = screenTotal(55, "txtGrandAdj", french);
                    exec("update orders set order_processing_charge = ? where order_no = 55", {stored});
                }
                setCells(cell, stored);
                const QString page = invoice(58);
                EXPECT_EQ(amountAfter(page, totalLabel, french), expected) << page.toStdString();
                // The invoice prints the price and the charge it bills, and adds up: the line's price
                // times its 3 units is its total, the sub total and the taxes the total.
                const auto label = [french](const char *english, const char *frenchLabel) {
                    return QString::fromUtf8(french ? frenchLabel : english);
                };
                const std::vector<std::optional<Money>> line = invoiceLineAmounts(page, french);
                ASSERT_EQ(line.size(), 3U) << page.toStdString();
                EXPECT_EQ((line[0].value() * 3).roundedToCents(basic::Rounding::HalfAwayFromZero), line[1])
                    << page.toStdString();
                const std::optional<Money> subTotal =
                    amountAfter(page, label("Sub total:", "Sous-total :"), french);
                const std::optional<Money> tax1 = amountAfter(page, label("GST:", "GST :"), french);
                const std::optional<Money> tax2 = amountAfter(page, label("PST:", "PST :"), french);
                ASSERT_TRUE(subTotal && tax1 && tax2) << page.toStdString();
                EXPECT_EQ(*subTotal + *tax1 + *tax2, expected) << page.toStdString();
                const QString report = deliveryReport();
                EXPECT_EQ(reportAmount(report, QStringLiteral("Shape58, Ann"), french), expected);
                EXPECT_EQ(reportAmount(report, QStringLiteral("Shape55, Ann"), french),
                          chargeOnly && !chargeOnly->isZero() ? chargeOnly : std::nullopt)
                    << report.toStdString();
                exec("update orders set order_processing_charge = '3.00' where order_no = 55");
                EXPECT_EQ(shell::CalculateCampaignActuals(campaign, language).total, cleanActuals);
                EXPECT_EQ(screenTotal(58, "txtGrandAdj", french), expected);
                const ScreenLine shown = screenLine();
                EXPECT_EQ(amountAfter(page, label("Processing charge:", "Frais de traitement :"), french),
                          StoredCell::money(shown.charge).value_or(Money()));
                EXPECT_EQ(line[0], StoredCell::money(shown.itemPrice).value_or(Money()));
                const QString box[] = {shown.itemPrice, shown.itemTax1, shown.itemTax2, shown.charge,
                                       shown.orderTax1, shown.orderTax2};
                if (shape.number) {
                    EXPECT_EQ(StoredCell::number(box[cell]), StoredCell::number(number)) << box[cell].toStdString();
                }
                if (cell == Price) {
                    // On a credit line: the supplier is asked for no credited unit, and for the units
                    // of a credit whose price reads as none.
                    exec("update order_item set item_credit_flag = 'y' where order_no = 58");
                    EXPECT_EQ(reports::PurchaseOrderPrintRun({InvoiceOutput::Pdf, po, {}, {}}).print(campaign),
                              InvoiceRunResult::Printed);
                    const bool credited = *Money::parse(number) > Money();
                    EXPECT_EQ(purchaseOrderQuantity(), QString::number(othersOrdered + (credited ? 0 : 3)));
                    exec("update order_item set item_credit_flag = 'n' where order_no = 58");
                }
                if (cell == Price || cell == Tax1 || cell == Tax2) {
                    LineTerms held{QStringLiteral("10.00"), QStringLiteral("3"), QStringLiteral("3"), {},
                                   QStringLiteral("5"), QStringLiteral("7.5"), QStringLiteral("n")};
                    QString LineTerms::*const term[] = {&LineTerms::price, &LineTerms::tax1Rate, &LineTerms::tax2Rate};
                    LineTerms moved = held;
                    held.*term[cell] = stored;
                    moved.*term[cell] = number;
                    const TermDifferences differs = OrderAmounts::mergeDifferences(held, moved);
                    // A number in either form is the same term; one that is no number merges with nothing.
                    EXPECT_EQ(cell == Price ? differs.price : differs.taxRate, shape.number == nullptr && *shape.stored);
                }
                EXPECT_EQ(errorBoxes(), 0);
            }
        }
    }
}

} // namespace

namespace {

/// The last amount of the pages: the delivery report's campaign total, when it prints one.
std::optional<Money> lastAmount(const QString &pages, bool french)
{
    const qsizetype footer = pages.lastIndexOf(french ? QStringLiteral("campagne") : QStringLiteral("Campaign total"));
    std::optional<Money> last;
    for (const QRegularExpressionMatch &m : moneyPattern().globalMatch(pages.mid(std::max<qsizetype>(footer, 0) - 40)))
        last = printedAmount(m.captured(0), french);
    return last;
}

/// The amounts of each invoice's footer on the pages, invoice by invoice: the processing charge,
/// the sub total, each tax charged and the total. Read in the order printed, whatever the width of
/// an amount does to its label.
std::vector<std::vector<Money>> invoiceFooters(const QString &pages, bool french)
{
    std::vector<std::vector<Money>> footers;
    for (const QString &invoice : pages.split(french ? QStringLiteral("FACTURE") : QStringLiteral("INVOICE"))) {
        const qsizetype notes = invoice.indexOf(QStringLiteral("Notes"));
        if (notes < 0)
            continue;
        std::vector<Money> footer;
        for (const QRegularExpressionMatch &m : moneyPattern().globalMatch(invoice.mid(notes)))
            footer.push_back(printedAmount(m.captured(0), french).value());
        footers.push_back(footer);
    }
    return footers;
}

// Orders at or near the edge of what money holds: the order screen, the invoice, an invoice run
// with an ordinary order, the delivery report and the dashboard bill each alike, to the cent, and
// none shows a box; one whose amounts money cannot hold reads as no amount everywhere, and the
// ordinary orders of the campaign print with their own amounts.
TEST_F(OneAmountPerOrder, anOrderAtTheEdgeOfWhatMoneyHoldsBillsAlikeEverywhereAndStopsNoOther)
{
    const QString campaign = QStringLiteral("2005-01");
    for (const bool french : {false, true}) {
        if (orders::isOrderDetailLoaded())
            orders::orderDetail().unloadAfterDelete();
        setLanguage(french ? QStringLiteral("french") : QStringLiteral("english"));
        const basic::Language language = french ? basic::Language::French : basic::Language::English;
        // The campaign without order 58's lines and charge: the others' figures.
        exec("delete from order_item where order_no = 58");
        exec("update orders set order_processing_charge = '0', order_tax1_enabled = 'n', order_tax2_enabled = 'n' "
             "where order_no = 58");
        const Money othersNets = shell::CalculateCampaignActuals(campaign, language).total;
        const std::optional<Money> othersTotal = lastAmount(deliveryReport(), french);
        ASSERT_TRUE(othersTotal);
        for (const NearLimitOrder &shape : NearLimitOrders) {
            SCOPED_TRACE(std::string(shape.name) + (french ? " (French)" : ""));
            exec("delete from order_item where order_no = 58");
            const bool taxed = *shape.tax1 != 0;
            const bool taxed2 = *shape.tax2 != 0;
            exec("update orders set order_processing_charge = ?, order_tax1 = ?, order_tax1_enabled = ?, "
                 "order_tax2 = ?, order_tax2_enabled = ?, order_tax_compound = 'n' where order_no = 58",
                 {QLatin1String(shape.charge), QLatin1String(taxed ? shape.tax1 : "0"), QLatin1String(taxed ? "y" : "n"),
                  QLatin1String(taxed2 ? shape.tax2 : "0"), QLatin1String(taxed2 ? "y" : "n")});
            for (int i = 0; i < shape.lineCount; ++i) {
                const NearLimitLine &l = shape.lines[i];
                addLine({.order = 58, .product = 1001 + i, .price = QLatin1String(l.price),
                         .discountType = QString::number(l.discountKind), .discountAmount = QLatin1String(l.discount),
                         .tax1 = QLatin1String(taxed ? shape.tax1 : "0"), .tax2 = QLatin1String(taxed2 ? shape.tax2 : "0"),
                         .credit = QLatin1String(l.credit ? "y" : "n")});
                exec("update order_item set item_quantity = ? where order_no = 58 and product_key = ?",
                     {QLatin1String(l.quantity), 1001 + i});
            }
            const Money expected = shape.total ? *Money::parse(QString::fromLatin1(shape.total)) : Money();
            // The order screen; an order that reads as no amount is noted in the log.
            const LogNotes log;
            EXPECT_EQ(screenTotal(58, "txtGrandAdj", french), expected);
            EXPECT_EQ(shell::gOrder().Qty, QLatin1String(shape.units));
            EXPECT_EQ(LogNotes::notes()
                          .filter(QStringLiteral("Order 58: its amounts are beyond what money holds; read as no amount."))
                          .isEmpty(),
                      shape.total != nullptr)
                << LogNotes::notes().join(u'\n').toStdString();
            // The dashboard: the lines' nets, none beyond what money holds.
            const shell::CampaignActuals actuals = shell::CalculateCampaignActuals(campaign, language);
            const std::optional<Money> nets =
                othersNets.tryPlus(shape.nets ? *Money::parse(QString::fromLatin1(shape.nets)) : Money());
            EXPECT_EQ(actuals.held, nets.has_value());
            EXPECT_EQ(actuals.total, nets.value_or(Money()));
            // Its invoice alone, adding up (read in English: pdftotext breaks an amount grouped with
            // blanks that is wider than its field).
            if (french) {
                EXPECT_EQ(errorBoxes(), 0);
                continue;
            }
            const QString page = invoice(58);
            const std::vector<std::vector<Money>> footer = invoiceFooters(page, french);
            ASSERT_EQ(footer.size(), 1U) << page.toStdString();
            // The charge, the sub total, each tax charged and the total.
            ASSERT_EQ(footer[0].size(), 3U + (taxed ? 1U : 0U) + (taxed2 ? 1U : 0U)) << page.toStdString();
            EXPECT_EQ(footer[0].back(), expected) << page.toStdString();
            Money added = footer[0][1];
            for (std::size_t tax = 2; tax + 1 < footer[0].size(); ++tax)
                added += footer[0][tax];
            EXPECT_EQ(added, expected) << page.toStdString();
            // What each line prints as its price, times its units, is what it bills; no amount prints
            // as nothing billed. A line's each, total and adjusted amounts, taken together (an amount
            // wider than its column may print before its neighbour).
            const qsizetype body = page.indexOf(QStringLiteral("Adjusted"));
            std::vector<Money> printed;
            for (const QRegularExpressionMatch &m :
                 moneyPattern().globalMatch(page.mid(body, page.indexOf(u"Notes") - body)))
                printed.push_back(printedAmount(m.captured(0), french).value());
            std::vector<Money> billed;
            for (int i = 0; i < shape.lineCount; ++i) {
                const NearLimitLine &l = shape.lines[i];
                const Money price = *Money::parse(QString::fromLatin1(l.price));
                const Money each = shape.total ? (l.credit ? -price : price) : Money();
                const Money gross =
                    each.tryCentsOfProduct(*basic::Rate::tryRead(QString::fromLatin1(l.quantity), basic::Language::English),
                                           basic::Rounding::HalfAwayFromZero)
                        .value();
                const Money discount = shape.total && l.discountKind == 0
                                           ? Money::parse(QString::fromLatin1(l.discount))->roundedToCents(
                                                 basic::Rounding::HalfAwayFromZero)
                                           : Money();
                billed.insert(billed.end(), {each, gross, gross - discount});
            }
            std::sort(printed.begin(), printed.end());
            std::sort(billed.begin(), billed.end());
            EXPECT_EQ(printed, billed) << page.toStdString();
            // An invoice run of it and an ordinary order: both print, the ordinary one as ever.
            const QString run = dir.filePath(QStringLiteral("run.pdf"));
            EXPECT_EQ(reports::InvoicePrintRun(InvoiceOutput::Pdf, run).print({QStringLiteral("58"), QStringLiteral("51")}),
                      InvoiceRunResult::Printed);
            const std::vector<std::vector<Money>> footers =
                invoiceFooters(PdfText::pages(run).join(QLatin1Char('\n')), french);
            ASSERT_EQ(footers.size(), 2U);
            EXPECT_EQ(footers[0].back(), expected);
            EXPECT_EQ(footers[1].back(), *Money::parse(u"36.54"));
            // The delivery report: the order as on its screen, the ordinary one with its own amount,
            // and the campaign's total where money holds it.
            const QString report = deliveryReport();
            EXPECT_EQ(reportAmount(report, QStringLiteral("Shape58, Ann"), french).value_or(Money()), expected)
                << report.toStdString();
            EXPECT_EQ(reportAmount(report, QStringLiteral("Shape51, Ann"), french), Money::parse(u"36.54"));
            EXPECT_EQ(lastAmount(report, french), othersTotal->tryPlus(expected)) << report.toStdString();
            EXPECT_EQ(errorBoxes(), 0);
        }
    }
}

// A product entered in French alone (one click from "Invalid Product ID" while working in French)
// has no English description: the invoice and the purchase order print its French one rather
// than a blank line.
TEST_F(OneAmountPerOrder, aProductWithOnlyItsFrenchDescriptionPrintsThatOne)
{
    exec("update product set product_desc = '', product_desc_french = 'Rouge à lèvres' where product_key = 1001");
    exec("update product set product_desc = null, product_desc_french = 'Crème' where product_key = 1002");
    for (const bool french : {false, true}) {
        setLanguage(french ? QStringLiteral("french") : QStringLiteral("english"));
        SCOPED_TRACE(french ? "French" : "English");
        const QString page = invoice(51);
        EXPECT_TRUE(page.contains(QString::fromUtf8("Rouge à lèvres"))) << page.toStdString();
        EXPECT_TRUE(page.contains(QString::fromUtf8("Crème"))) << page.toStdString();
        const QString po = dir.filePath(QStringLiteral("po.pdf"));
        ASSERT_EQ(reports::PurchaseOrderPrintRun({InvoiceOutput::Pdf, po, {}, {}}).print(QStringLiteral("2005-01")),
                  InvoiceRunResult::Printed);
        QStringList descriptions;
        for (const std::vector<QString> &line : reports::purchaseOrderLines()) {
            if (line.at(3) == u"001001" || line.at(3) == u"001002")
                descriptions << line.at(5);
        }
        descriptions.sort();
        EXPECT_EQ(descriptions, QStringList({QString::fromUtf8("Crème"), QString::fromUtf8("Rouge à lèvres")}));
        EXPECT_EQ(errorBoxes(), 0);
    }
}

} // namespace

namespace {

// Each line bills its exact amount, rounded once, and a credit bills the negative of its price's
// magnitude whatever its stored cell holds: the order screen, the invoice, the delivery report and
// the dashboard show the same figures to the cent, in English and in French, and the purchase order
// asks the supplier for no credited unit.
TEST_F(OneAmountPerOrder, everyLineBillsItsExactAmountRoundedOnceAndACreditIsACredit)
{
    const QString campaign = QStringLiteral("2005-01");
    const QString po = dir.filePath(QStringLiteral("po.pdf"));
    for (const bool french : {false, true}) {
        if (orders::isOrderDetailLoaded())
            orders::orderDetail().unloadAfterDelete();
        setLanguage(french ? QStringLiteral("french") : QStringLiteral("english"));
        const basic::Language language = french ? basic::Language::French : basic::Language::English;
        const auto label = [french](const char *english, const char *frenchLabel) {
            return QString::fromUtf8(french ? frenchLabel : english);
        };
        // Order 58 without its lines and charge, tax 1 at 5 % charged: the others' figures.
        exec("delete from order_item where order_no = 58");
        exec("update orders set order_processing_charge = '0', order_tax1 = '5', order_tax1_enabled = 'y', "
             "order_tax2_enabled = 'n' where order_no = 58");
        const Money othersNets = shell::CalculateCampaignActuals(campaign, language).total;
        ASSERT_EQ(reports::PurchaseOrderPrintRun({InvoiceOutput::Pdf, po, {}, {}}).print(campaign),
                  InvoiceRunResult::Printed);
        const qint64 othersOrdered = purchaseOrderQuantity().toLongLong();
        for (const BilledLine &l : BilledLines) {
            SCOPED_TRACE(std::string(l.name) + (french ? " (French)" : ""));
            exec("delete from order_item where order_no = 58");
            addLine({.order = 58, .product = 1001, .quantity = l.quantity, .price = QLatin1String(l.price),
                     .discountType = QString::number(l.discountKind), .discountAmount = QLatin1String(l.discount),
                     .tax1 = QStringLiteral("5"), .credit = QLatin1String(l.credit ? "y" : "n")});
            const Money gross = *Money::parse(QString::fromLatin1(l.gross));
            const Money net = *Money::parse(QString::fromLatin1(l.net));
            const Money total = *Money::parse(QString::fromLatin1(l.total));
            EXPECT_EQ(screenTotal(58, "txtTotalPrice", french), gross);
            EXPECT_EQ(screenTotal(58, "txtAdjPrice", french), net);
            EXPECT_EQ(screenTotal(58, "txtGrandAdj", french), total);
            const QString page = invoice(58);
            // The invoice, read in the order printed (an amount wider than its field may print beside
            // its label, or, in French, with the label's colon inside it): the line's each, total
            // and adjusted amounts, taken together, and the footer's charge, sub total, tax and total.
            QString printed = page;
            printed.remove(u':');
            const Money price = *Money::parse(QString::fromLatin1(l.price));
            std::vector<Money> body;
            const qsizetype start = printed.indexOf(label("Adjusted", "Ajusté"));
            for (const QRegularExpressionMatch &m :
                 moneyPattern().globalMatch(printed.mid(start, printed.indexOf(u"Notes") - start)))
                body.push_back(printedAmount(m.captured(0), french).value());
            std::vector<Money> billed{l.credit && price > Money() ? -price : price, gross, net};
            std::sort(body.begin(), body.end());
            std::sort(billed.begin(), billed.end());
            EXPECT_EQ(body, billed) << page.toStdString();
            const std::vector<std::vector<Money>> footers = invoiceFooters(printed, french);
            ASSERT_EQ(footers.size(), 1U) << page.toStdString();
            EXPECT_EQ(footers[0], std::vector<Money>({Money(), net, total - net, total})) << page.toStdString();
            const QString report = deliveryReport();
            EXPECT_EQ(reportAmount(report, QStringLiteral("Shape58, Ann"), french), total) << report.toStdString();
            EXPECT_EQ(shell::CalculateCampaignActuals(campaign, language).total, othersNets + net);
            ASSERT_EQ(reports::PurchaseOrderPrintRun({InvoiceOutput::Pdf, po, {}, {}}).print(campaign),
                      InvoiceRunResult::Printed);
            EXPECT_EQ(purchaseOrderQuantity(), QString::number(othersOrdered + (l.credit ? 0 : l.quantity)));
            EXPECT_EQ(errorBoxes(), 0);
        }
    }
}

} // namespace
