// An order line's kind is the action the user chooses on the item screen, and every box the user
// leaves untouched is taken as stored: a line stored in any of the shapes of ActionLines, opened
// with Modify item and OK'd with nothing typed (its own action, or another one chosen), or moved to
// the next campaign by either road, ends stored, billed (order screen and invoice), ordered from
// the supplier and back-ordered as the kind chosen bills the magnitudes shown.

#include "OrderScreenTest.h"

#include "app/common/StoredCell.h"
#include "app/data/DataAccessLayer.h"
#include "app/data/ReportObject.h"
#include "app/reports/WorkTableLine.h"
#include "app/services/OrderAmounts.h"
#include "platform/basic/Money.h"
#include "platform/basic/Rate.h"
#include "tests/support/StoredShapes.h"

#include <QRandomGenerator>

#include <map>
#include <string>
#include <string_view>

namespace {

using basic::Money;

} // namespace

namespace basic {
// Amounts in a failure's message as the program writes them.
void PrintTo(const Money &amount, std::ostream *os)
{
    *os << amount.toString().toStdString();
}
} // namespace basic

namespace {

enum class Action { OkAsShown, Sale, Credit, BackOrderOnItemScreen, ShortProductsRun };

const char *actionName(Action action)
{
    switch (action) {
    case Action::OkAsShown:
        return "OK as shown";
    case Action::Sale:
        return "Update chosen";
    case Action::Credit:
        return "Credit chosen";
    case Action::BackOrderOnItemScreen:
        return "back order on the item screen";
    case Action::ShortProductsRun:
        break;
    }
    return "short-products run";
}

/// A number's magnitude signed negative (`negative`) or not, in the program's own form.
QString signedMagnitude(const std::optional<basic::Rate> &number, bool negative)
{
    if (!number)
        return QStringLiteral("no number");
    QString digits = number->toString();
    if (digits.startsWith(u'-'))
        digits.remove(0, 1);
    return negative && digits != u"0" ? u'-' + digits : digits;
}

class LineKindByAction : public OrderScreenTest {
protected:
    void SetUp() override
    {
        OrderScreenTest::SetUp();
        // Order 10 holds the one line each case stores.
        OrderFixture::exec("DELETE FROM order_item WHERE order_no = 10");
    }

    /// Order 10's line of product 101 stored with these cells (rates 5 and 7.5, page 12).
    static void storeLine(const QString &price, qint64 quantity, const QString &kind, const QString &discount,
                          bool credit)
    {
        OrderFixture::exec("DELETE FROM order_item WHERE product_key = 101");
        OrderFixture::exec("DELETE FROM orders WHERE campaign_id = '2005-02'");
        OrderFixture::addLine({.order = 10, .product = 101, .quantity = quantity, .price = price,
                               .credit = QLatin1String(credit ? "y" : "n")});
        OrderFixture::exec("UPDATE order_item SET discount_type_id = ?, item_discount_amt = ? "
                           "WHERE order_no = 10 AND product_key = 101",
                           {kind, discount});
    }

    /// The line of product 101 in `order` as every reader bills it: the kind, the price and the
    /// discount signed as the kind bills them (a credit's price and amounts negative, its
    /// percentage positive; a sale's as stored), the whole units, the rates and the page; empty when
    /// the order holds no such line.
    static QStringList billedCells(qint64 order)
    {
        const QString row = OrderFixture::text(
            "SELECT ifnull(item_credit_flag, '') || '|' || ifnull(discount_type_id, '') || '|' || "
            "ifnull(item_discount_amt, '') || '|' || ifnull(item_price, '') || '|' || ifnull(item_quantity, '') || "
            "'|' || ifnull(tax1_rate, '') || '|' || ifnull(tax2_rate, '') || '|' || ifnull(item_page, '') AS t "
            "FROM order_item WHERE order_no = ? AND product_key = 101",
            {order});
        if (row.isEmpty())
            return {};
        const QStringList cells = row.split(u'|');
        const bool credit = cells[0].trimmed().compare(u"y", Qt::CaseInsensitive) == 0;
        const std::optional<qint64> kind = StoredCell::discountKind(cells[1]);
        const qint64 billedKind = kind && *kind >= 0 && *kind <= 2 ? *kind : 3;
        QString discount = StoredCell::discountAmount(cells[2]).toString();
        if (credit)
            discount = signedMagnitude(StoredCell::discountAmount(cells[2]), billedKind != 1);
        const std::optional<basic::Rate> price = StoredCell::number(cells[3]);
        return {credit ? QStringLiteral("credit") : QStringLiteral("sale"),
                QString::number(billedKind),
                discount,
                credit ? signedMagnitude(price, true) : (price ? price->toString() : QStringLiteral("no number")),
                QString::number(StoredCell::quantity(cells[4])),
                signedMagnitude(StoredCell::number(cells[5]), false),
                signedMagnitude(StoredCell::number(cells[6]), false),
                cells[7].trimmed()};
    }

    /// The cells as stored, to see a sign or a magnitude the bill does not show.
    static QString storedCell(const char *column, qint64 order = 10)
    {
        return OrderFixture::text(std::string("SELECT ") + column + " AS t FROM order_item WHERE order_no = ? "
                                  "AND product_key = 101",
                                  {order});
    }

    /// What order `order`'s lines bill after discounts, before taxes and charge, as the order
    /// screen loads them.
    static Money screenNet(qint64 order)
    {
        showOrder(order);
        Money net;
        for (const OrderItemRow &line : orders::gOrderItems())
            net += StoredCell::money(line.netAmount).value_or(Money::fromInteger(999999));
        return net;
    }

    /// The same as the invoice of `order` bills it: its build's work table read as the print reads it.
    static Money invoiceNet(qint64 order)
    {
        ReportObject header;
        header.Order_NO = QString::number(order);
        EXPECT_EQ(DataAccessLayer().dbLoadInvoiceReport(header, QString()), AccessStatus::Done);
        const basic::Language language = workingLanguage();
        OrderItemList lines;
        const qint64 rows = OrderFixture::number("SELECT count(*) AS n FROM invoice WHERE order_no = ? "
                                                 "AND product_price IS NOT NULL",
                                                 {order});
        for (qint64 row = 0; row < rows; ++row) {
            const auto cell = [&](const char *column) {
                return OrderFixture::text(std::string("SELECT ") + column + " AS t FROM invoice WHERE order_no = ? "
                                          "AND product_price IS NOT NULL ORDER BY rowid LIMIT 1 OFFSET ?",
                                          {order, row});
            };
            lines.push_back(reports::workTableLine(
                {cell("product_price"), reports::dotNumber(cell("item_quantity"), language), cell("discount_type_id"),
                 reports::dotNumber(cell("item_discount_amt"), language),
                 reports::dotNumber(cell("tax1_rate"), language), reports::dotNumber(cell("tax2_rate"), language)}));
        }
        const OrderAmounts::Amounts amounts = OrderAmounts::computeOrderAmounts(
            {header.OrderProcessingCharge, header.OrderTax1, header.OrderTax2, header.OrderTax1Enabled,
             header.OrderTax2Enabled, header.OrderTaxCompound},
            lines, language, header.Order_NO);
        return amounts.totals.adjPrice - amounts.totals.charge;
    }

    /// The units of campaign `campaign`'s purchase order.
    static qint64 orderedUnits(const char *campaign)
    {
        ReportObject header;
        header.Campaign_ID = QLatin1String(campaign);
        EXPECT_EQ(DataAccessLayer().dbLoadPOReport(header), AccessStatus::Done);
        return OrderFixture::number("SELECT ifnull(sum(item_quantity), 0) AS n FROM invoice");
    }

    static qint64 receivingOrder()
    {
        return OrderFixture::number("SELECT ifnull(max(order_no), 0) AS n FROM orders WHERE campaign_id = '2005-02'");
    }

    static basic::Language workingLanguage()
    {
        return basic::languageFromText(gPreference().Language);
    }

    /// Every order and line, to see that nothing was written.
    static QString snapshot()
    {
        return OrderFixture::texts("SELECT order_no || ':' || campaign_id || ':' || ifnull(order_invoice_message, '') "
                                   "AS t FROM orders ORDER BY order_no") +
               u'|' +
               OrderFixture::texts("SELECT order_no || '/' || product_key || 'x' || item_quantity || '@' || "
                                   "item_price || item_credit_flag || item_inventory_flag || ':' || discount_type_id || "
                                   "':' || ifnull(item_discount_amt, '') AS t FROM order_item ORDER BY order_no, "
                                   "product_key");
    }

    /// Order 10's line opened with Modify item; `action` chosen (none for OK as shown) and OK
    /// pressed with nothing typed. True when the item screen closed.
    bool okOnItemScreen(Action action)
    {
        orders::OrderDetail &screen = showOrder(10);
        grid(screen, "gridItems").setRow(1);
        bool closed = false;
        button(screen, "cmdEditProduct").click();
        onOpenedModal(
            [&](QDialog &item) {
                if (action == Action::Sale)
                    option(item, "optAdd").setChecked(true);
                else if (action == Action::Credit)
                    option(item, "optCredit").setChecked(true);
                else if (action == Action::BackOrderOnItemScreen)
                    option(item, "optShort").setChecked(true);
                button(item, "cmdOK").click();
                closed = !item.isVisible();
                if (!closed) {
                    ui.queueQuestionAnswer(basic::QuestionAnswer::No);
                    button(item, "cmdCancel").click();
                }
            },
            QStringLiteral("OrderItemDetail"));
        flush();
        return closed;
    }

    static bool moveByRun()
    {
        const AccessResult<ShortProductRun> run = moveSoapToTheNextCampaign();
        EXPECT_EQ(run.status, AccessStatus::Done);
        return run.value.moved == 1;
    }
};

TEST_F(LineKindByAction, theActionDecidesTheKindAndWhatIsLeftUntouchedIsTakenAsStored)
{
    const QString creditRefusal[] = {
        QStringLiteral("A credit line cannot go to the next campaign: only a billed product is moved. Nothing was "
                       "changed."),
        QString::fromUtf8("Une ligne de crédit ne peut pas aller à la campagne suivante : seul un produit facturé "
                          "est déplacé. Rien n'a été modifié.")};
    for (const char *language : {"english", "french"}) {
        setLanguage(language);
        const bool french = std::string_view(language) == "french";
        for (const ActionLine &l : ActionLines) {
            // The moved line and its bill by the first road, for the second to match.
            QStringList movedByItemScreen;
            for (const Action action : {Action::OkAsShown, Action::Sale, Action::Credit, Action::BackOrderOnItemScreen,
                                        Action::ShortProductsRun}) {
                SCOPED_TRACE(std::string(l.name) + ", " + actionName(action) + " in " + language);
                storeLine(QLatin1String(l.price), l.quantity, QString::number(l.discountKind),
                          QString::fromUtf8(l.discount), l.credit);
                ui.clear();
                const QStringList before = billedCells(10);
                const QString database = snapshot();
                const Money own = *Money::parse(QString::fromLatin1(l.ownNet));
                const Money other = *Money::parse(QString::fromLatin1(l.otherNet));
                ASSERT_EQ(screenNet(10), own) << "the fixture's own bill";

                const bool backOrder = action == Action::BackOrderOnItemScreen || action == Action::ShortProductsRun;
                if (backOrder) {
                    const bool moved = action == Action::ShortProductsRun ? moveByRun()
                                                                          : okOnItemScreen(action);
                    if (l.credit) {
                        // A credit is never billed on the next order: refused, nothing written.
                        EXPECT_EQ(snapshot(), database);
                        EXPECT_EQ(messages(), action == Action::ShortProductsRun
                                                  ? QStringList()
                                                  : QStringList{creditRefusal[french ? 1 : 0]});
                        continue;
                    }
                    EXPECT_TRUE(moved);
                    EXPECT_EQ(messages().size(), action == Action::ShortProductsRun ? 0 : 1)
                        << messages().join(u'\n').toStdString();
                    const qint64 receiving = receivingOrder();
                    EXPECT_NE(receiving, 0);
                    if (receiving == 0)
                        continue;
                    const QStringList there = billedCells(receiving);
                    EXPECT_EQ(there, before) << "moved as stored, every decimal and its sign";
                    EXPECT_EQ(screenNet(receiving), own) << "billed there what it billed here";
                    EXPECT_EQ(invoiceNet(receiving), own);
                    EXPECT_EQ(orderedUnits("2005-02"), l.quantity);
                    EXPECT_EQ(orderedUnits("2005-01"), 0);
                    EXPECT_EQ(screenNet(10), Money());
                    if (action == Action::BackOrderOnItemScreen)
                        movedByItemScreen = there;
                    else
                        EXPECT_EQ(there, movedByItemScreen) << "both roads store the same moved line";
                    continue;
                }

                EXPECT_TRUE(okOnItemScreen(action)) << messages().join(u'\n').toStdString();
                EXPECT_EQ(messages(), QStringList());
                const bool endsCredit = action == Action::Credit || (action == Action::OkAsShown && l.credit);
                const QStringList after = billedCells(10);
                ASSERT_EQ(after.size(), before.size());
                EXPECT_EQ(after[0], QLatin1String(endsCredit ? "credit" : "sale"));
                // Neither kind is stored with a negative price, but a sale found so and left so.
                const bool storedNegativeSale = !l.credit && QLatin1String(l.price).startsWith(u'-');
                if (!storedNegativeSale || endsCredit) {
                    EXPECT_FALSE(storedCell("item_price").trimmed().startsWith(u'-'))
                        << storedCell("item_price").toStdString();
                }
                if (endsCredit == l.credit) {
                    EXPECT_EQ(after, before) << "every cell as stored, as billed";
                    EXPECT_EQ(screenNet(10), own);
                    EXPECT_EQ(invoiceNet(10), own);
                } else {
                    // The other kind at the magnitudes shown: price, discount, kind and the rest kept.
                    for (const int cell : {1, 4, 5, 6, 7})
                        EXPECT_EQ(after[cell], before[cell]) << cell;
                    for (const int cell : {2, 3}) {
                        EXPECT_EQ(signedMagnitude(StoredCell::number(after[cell]), false),
                                  signedMagnitude(StoredCell::number(before[cell]), false))
                            << cell;
                    }
                    EXPECT_EQ(screenNet(10), other);
                    EXPECT_EQ(invoiceNet(10), other);
                }
                EXPECT_EQ(orderedUnits("2005-01"), endsCredit ? 0 : l.quantity);
            }
        }
    }
}

// A few hundred stored lines drawn at random (a fixed seed): a sale or a credit, a price with up
// to five decimals and either sign, a quantity, a discount of any kind with up to four decimals and
// either sign, beyond the line or beyond 100 % included. Modify item and OK with nothing typed
// changes no cell as it bills and no amount of the order.
TEST_F(LineKindByAction, okWithNothingTypedChangesNoStoredCellAndNoBill)
{
    QRandomGenerator random(97);
    const auto decimals = [&](int whole, int places) {
        const qint64 scale = qint64(std::pow(10, places));
        const qint64 units = random.bounded(qint64(whole) * scale + 1);
        QString text = QString::number(units / scale);
        if (places > 0)
            text += u'.' + QString::number(units % scale).rightJustified(places, u'0');
        return random.bounded(5) == 0 ? u'-' + text : text;
    };
    for (int i = 0; i < 300; ++i) {
        const bool french = i % 2 == 1;
        setLanguage(french ? "french" : "english");
        const bool credit = random.bounded(3) == 0;
        QString price = decimals(200, int(random.bounded(6)));
        if (!credit && random.bounded(4) != 0 && price.startsWith(u'-'))
            price.remove(0, 1);
        const qint64 quantity = 1 + random.bounded(400);
        const int kind = int(random.bounded(4));
        QString discount = kind == 3 ? QString() : decimals(kind == 1 ? 150 : 60, int(random.bounded(5)));
        if (random.bounded(4) == 0)
            discount.replace(u'.', u',');  // the other decimal form
        SCOPED_TRACE(QStringLiteral("%1 x %2 %3, kind %4 \"%5\" in %6")
                         .arg(quantity)
                         .arg(price, credit ? QStringLiteral("credited") : QStringLiteral("sold"))
                         .arg(kind)
                         .arg(discount, french ? QStringLiteral("French") : QStringLiteral("English"))
                         .toStdString());
        storeLine(price, quantity, QString::number(kind), discount, credit);
        ui.clear();
        const QStringList before = billedCells(10);
        const Money net = screenNet(10);
        EXPECT_TRUE(okOnItemScreen(Action::OkAsShown));
        EXPECT_EQ(messages(), QStringList());
        EXPECT_EQ(billedCells(10), before);
        EXPECT_EQ(screenNet(10), net);
        if (HasFailure())
            break;  // one line's trace says enough
    }
}

// A new quantity typed on a line whose discount the screens would not write (0.0002 off each):
// the discount left untouched is taken as stored, not refused, and bills the new quantity.
TEST_F(LineKindByAction, aQuantityTypedKeepsTheStoredDiscountLeftUntouched)
{
    for (const char *language : {"english", "french"}) {
        SCOPED_TRACE(language);
        setLanguage(language);
        storeLine(QStringLiteral("1.00004"), 125, QStringLiteral("2"), QStringLiteral("0.0002"), false);
        ui.clear();
        orders::OrderDetail &screen = showOrder(10);
        grid(screen, "gridItems").setRow(1);
        button(screen, "cmdEditProduct").click();
        onOpenedModal(
            [&](QDialog &item) {
                box(item, "txtQty").setText(QStringLiteral("100"));
                button(item, "cmdOK").click();
                EXPECT_FALSE(item.isVisible());
            },
            QStringLiteral("OrderItemDetail"));
        flush();
        EXPECT_EQ(messages(), QStringList());
        EXPECT_EQ(billedCells(10), (QStringList{"sale", "2", "0.0002", "1.00004", "100", "5", "7.5", "12"}));
        EXPECT_EQ(screenNet(10), *Money::parse(u"99.98"));  // 100.004 less 0.02
        EXPECT_EQ(invoiceNet(10), *Money::parse(u"99.98"));
    }
}

// After OK on the item screen the order's grid keeps the line just written current, whatever the
// sort: Down then Modify item goes on to the next line.
TEST_F(LineKindByAction, theLineJustWrittenStaysCurrentOnTheOrdersGrid)
{
    OrderFixture::addProduct({103, 103, QStringLiteral("2005-01"), QStringLiteral("Brush"), QStringLiteral("5.00"),
                              QStringLiteral("Brosse")});
    for (const qint64 key : {101, 102, 103})
        OrderFixture::addLine({.order = 10, .product = key, .quantity = 1, .price = QStringLiteral("10.00")});
    orders::OrderDetail &screen = showOrder(10);
    list(screen, "cboSort").setCurrentIndex(3);  // by product number
    const ui::FlexGrid &lines = grid(screen, "gridItems");
    ASSERT_EQ(lines.rows(), 4);
    for (int row = 1; row <= 3; ++row) {
        SCOPED_TRACE(row);
        grid(screen, "gridItems").setRow(row);
        const QString number = lines.textMatrix(row, 3);
        button(screen, "cmdEditProduct").click();
        onOpenedModal(
            [&](QDialog &item) {
                box(item, "txtQty").setText(QString::number(row + 4));
                button(item, "cmdOK").click();
            },
            QStringLiteral("OrderItemDetail"));
        flush();
        EXPECT_EQ(lines.textMatrix(lines.row(), 3), number);
    }
    // A line added through Add item is the current one, sorted first by its number.
    OrderFixture::addProduct({104, 100, QStringLiteral("2005-01"), QStringLiteral("Comb"), QStringLiteral("3.00"),
                              QStringLiteral("Peigne")});
    grid(screen, "gridItems").setRow(3);
    button(screen, "cmdAddProduct").click();
    onOpenedModal(
        [&](QDialog &item) {
            box(item, "txtProductId").setText(QStringLiteral("100"));
            button(item, "cmdProduct").click();
            button(item, "cmdOK").click();
            EXPECT_EQ(lines.textMatrix(lines.row(), 3), QStringLiteral("000100"));
        },
        QStringLiteral("OrderItemDetail"));
    flush();
    EXPECT_EQ(OrderFixture::linesOf(10), QStringLiteral("101x5 102x6 103x7 104x1"));
    EXPECT_EQ(lines.textMatrix(lines.row(), 3), QStringLiteral("000100"));
}

} // namespace
