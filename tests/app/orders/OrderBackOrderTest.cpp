#include <algorithm>

#include "OrderScreenTest.h"
#include "app/data/DataAccessLayer.h"
#include "app/data/OrderItemObject.h"
#include "app/data/ReportObject.h"
#include "app/orders/OrderBackOrder.h"
#include "app/orders/OrderItemDetail.h"
#include "platform/basic/Dates.h"

namespace {

/// Back orders from a loaded order screen. Order 10 (Adams, 2005-01) holds two of product 101;
/// order 11 (Brown, 2005-01) has no lines.
class OrderBackOrderTest : public OrderScreenTest {
protected:
    void SetUp() override
    {
        OrderScreenTest::SetUp();
        basic::setDateClock([] { return QDate(2005, 4, 2); });
        CustomerFixture::exec("UPDATE system_information SET message = ' Thanks. '");
    }
    void TearDown() override
    {
        basic::setDateClock({});
        orders::gNextCampaignOrder() = OrderObject();
        OrderScreenTest::TearDown();
    }

    /// The line of product 101 as the order item screen fills it for the open order.
    static OrderItemObject soapLine(qint64 quantity = 2)
    {
        OrderItemObject line;
        line.Order_ID = shell::gOrder().Id;
        line.Product_Key = QStringLiteral("101");
        line.Product_ID = QStringLiteral("101");
        line.CampaignNumber = QStringLiteral("2005-01");
        line.Qty = qint16(quantity);
        line.Price = QStringLiteral("10.00");
        line.Discount_Type = QStringLiteral("3");
        line.Unit_Tax1 = QStringLiteral("7");
        line.Unit_Tax2 = QStringLiteral("8.56");
        line.Page = QStringLiteral("4");
        line.strCredit_flag = QStringLiteral("n");
        return line;
    }

    static QString lineOf(qint64 order, qint64 product = 101)
    {
        return OrderFixture::text("SELECT item_quantity || 'x' || item_price || item_inventory_flag AS t "
                                  "FROM order_item WHERE order_no = ? AND product_key = ?",
                                  {order, product});
    }
    static QString snapshot()
    {
        return OrderFixture::texts("SELECT order_no || ':' || ifnull(order_invoice_message, '') AS t FROM orders "
                                   "ORDER BY order_no") +
               u'|' +
               OrderFixture::texts("SELECT order_no || '/' || product_key || 'x' || item_quantity || '@' || "
                                   "item_price AS t FROM order_item ORDER BY order_no, product_key");
    }
    /// The lines of the customer's orders of campaign 2005-02, "order:key x quantity @ price flag".
    static QString receivingLines()
    {
        return OrderFixture::texts(
            "SELECT orders.order_no || ':' || product_key || 'x' || item_quantity || '@' || item_price || "
            "item_inventory_flag || item_credit_flag AS t FROM order_item JOIN orders "
            "ON orders.order_no = order_item.order_no WHERE campaign_id = '2005-02' AND customer_id = 2 "
            "ORDER BY orders.order_no, product_key");
    }
    static int count(const QString &text, const char *part) { return int(text.count(QLatin1String(part))); }
    /// Order 10's line of product `number` opened on the item screen, moved with the short action
    /// and OK; `before` receives the database as it stood when OK was pressed.
    void moveThroughItemScreen(const char *number, QString &before)
    {
        orders::OrderDetail &screen = showOrder(10);
        ui::FlexGrid &lines = grid(screen, "gridItems");
        for (int row = 1; row < lines.rows(); ++row) {
            if (lines.textMatrix(row, 3) == QLatin1String(number))
                lines.setRow(row);
        }
        button(screen, "cmdEditProduct").click();
        onOpenedModal(
            [&](QDialog &item) {
                option(item, "optShort").setChecked(true);
                before = snapshot();
                button(item, "cmdOK").click();
            },
            QStringLiteral("OrderItemDetail"));
        flush();
    }

    static QPlainTextEdit &message(const QWidget &s)
    {
        return child<QPlainTextEdit>(s, QStringLiteral("txtInvoiceMessage"));
    }
};

} // namespace

TEST_F(OrderBackOrderTest, newOrderOfTheNextCampaignTakesTheShownTaxesAndTheOpenLineStaysAtZero)
{
    orders::OrderDetail &screen = showOrder(10);
    box(screen, "txtTax1").setText(QStringLiteral("7"));
    box(screen, "txtTax2").setText(QStringLiteral("8"));
    child<QCheckBox>(screen, QStringLiteral("chkCompound")).setChecked(true);
    message(screen).setPlainText(QStringLiteral("  Hello  "));

    orders::mShortProduct(soapLine());

    EXPECT_EQ(messages(),
              QStringList{QStringLiteral("New order was created for campaign: 2005-02. Order number is: 12.")});
    EXPECT_EQ(stored("campaign_id || '|' || customer_id || '|' || order_date || '|' || order_tax1 || '|' || "
                     "order_tax2 || '|' || order_tax_compound || '|' || order_processing_charge || '|' || "
                     "order_tax1_enabled || order_tax2_enabled",
                     12),
              QStringLiteral("2005-02|2|02/04/2005|7|8.56|y|0|YY"));
    EXPECT_EQ(stored("order_invoice_message", 12),
              QStringLiteral("Thanks. This order includes items that were previously on backorder."));
    EXPECT_EQ(lineOf(12), QStringLiteral("2x10y"));
    EXPECT_EQ(lineOf(10), QStringLiteral("2x0m"));
    EXPECT_EQ(stored("order_invoice_message", 10), QStringLiteral("Hello Product# 000101 is on backorder."));

    // The open order is shown again as stored; the receiving order is remembered.
    EXPECT_EQ(message(screen).toPlainText(), QStringLiteral("Hello Product# 000101 is on backorder."));
    EXPECT_EQ(orders::gOrderItems().at(0).price, QStringLiteral("0.00"));
    EXPECT_EQ(orders::gNextCampaignOrder().Id.trimmed(), QStringLiteral("12"));
    EXPECT_EQ(orders::gNextCampaignOrder().Campaign, QStringLiteral("2005-02"));
}

TEST_F(OrderBackOrderTest, existingOrderTakesTheProductInTheCustomersLanguageAndKeepsItsHeader)
{
    // Brown speaks French, the working language is French; the line is back-ordered while adding.
    CustomerFixture::exec("UPDATE customer SET language_id = 1 WHERE customer_id = 4");
    OrderFixture::addOrder({.number = 20, .customer = 4, .campaign = QStringLiteral("2005-02"),
                            .message = QStringLiteral("Salut")});
    const char *header = "order_date || order_desc || order_processing_charge || order_tax1 || order_tax2";
    const QString before = stored(header, 20);
    setLanguage("french");
    orders::OrderDetail &screen = showOrder(11);

    orders::mShortProduct(soapLine(3));

    EXPECT_EQ(messages(),
              QStringList{QStringLiteral("La Produit été ajouter a une commande dans la campaigne: 2005-02. "
                                         "Numéro de commande: 20.")});
    EXPECT_EQ(stored("order_invoice_message", 20),
              QStringLiteral("Salut Cette commande comprend des articles qui etaient mise en attente."));
    EXPECT_EQ(stored(header, 20), before);
    EXPECT_EQ(lineOf(20), QStringLiteral("3x10y"));
    EXPECT_EQ(lineOf(11), QString());  // nothing to keep at 0
    EXPECT_EQ(message(screen).toPlainText(), QStringLiteral(" Produit# 000101 est sur la commande en attente."));
    EXPECT_EQ(orders::gNextCampaignOrder().Id.trimmed(), QStringLiteral("20"));

    // The English customer of an English program gets English notices on the same kind of move.
    ui.clear();
    setLanguage("english");
    OrderFixture::addOrder({.number = 21, .customer = 2, .campaign = QStringLiteral("2005-02")});
    showOrder(10);
    orders::mShortProduct(soapLine());
    EXPECT_EQ(messages(),
              QStringList{QStringLiteral("The Product was added to an order in campaign: 2005-02. "
                                         "Order number is: 21.")});
    EXPECT_EQ(stored("order_invoice_message", 21),
              QStringLiteral("This order includes items that were previously on backorder."));
}

TEST_F(OrderBackOrderTest, refusedOrFailedBackOrderChangesNothing)
{
    OrderFixture::addOrder({.number = 20, .customer = 2, .campaign = QStringLiteral("2005-02")});
    OrderFixture::addLine({.order = 20, .product = 101, .quantity = 1, .credit = QStringLiteral("y")});
    const QString before = snapshot();
    orders::OrderDetail &screen = showOrder(10);

    orders::mShortProduct(soapLine());
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].startsWith(QStringLiteral("The customer's order 20 of campaign 2005-02 holds this "
                                                        "product as a credit")));
    EXPECT_EQ(snapshot(), before);

    // A first rate that is no number while compounding: the error box, then Cancel.
    ui.clear();
    box(screen, "txtTax1").setText(QStringLiteral("abc"));
    child<QCheckBox>(screen, QStringLiteral("chkCompound")).setChecked(true);
    ui.queueErrorBoxAnswer(basic::ErrorBoxAnswer::Cancel);
    orders::mShortProduct(soapLine());
    ASSERT_EQ(ui.count(Kind::ErrorBox), 1);
    EXPECT_EQ(ui.calls()[0].errorBox.location, QStringLiteral("prjOrder.modOrder.mShortProduct"));
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(snapshot(), before);
    ui.clear();
}

TEST_F(OrderBackOrderTest, aMovedLineChangedOnTheItemScreenStaysMarkedAsMoved)
{
    QString before;
    moveThroughItemScreen("000101", before);
    ASSERT_EQ(lineOf(10), QStringLiteral("2x0m"));
    orders::OrderDetail &screen = showOrder(10);
    grid(screen, "gridItems").setRow(1);
    button(screen, "cmdEditProduct").click();
    onOpenedModal(
        [&](QDialog &item) {
            box(item, "txtPage").setText(QStringLiteral("9"));
            button(item, "cmdOK").click();  // Update
        },
        QStringLiteral("OrderItemDetail"));
    flush();
    EXPECT_EQ(OrderFixture::text("SELECT item_page || '/' || item_inventory_flag AS t FROM order_item "
                                 "WHERE order_no = 10 AND product_key = 101"),
              QStringLiteral("9/m"));
}

// A price finer than cents moves with every decimal it has, in either language's form: the new
// order of the next campaign bills 125 x 1.00004 as 125.01, as the open order billed it.
TEST_F(OrderBackOrderTest, aPriceFinerThanCentsMovesWithEveryDecimalAndIsBilledSo)
{
    for (const char *language : {"english", "french"}) {
        SCOPED_TRACE(language);
        setLanguage(language);
        const bool french = *language == 'f';
        OrderFixture::exec("DELETE FROM order_item WHERE order_no IN (SELECT order_no FROM orders "
                           "WHERE campaign_id = '2005-02')");
        OrderFixture::exec("DELETE FROM orders WHERE campaign_id = '2005-02'");
        OrderFixture::exec("UPDATE order_item SET item_quantity = 125, item_price = '1.00004', "
                           "item_inventory_flag = 'n' WHERE order_no = 10 AND product_key = 101");
        showOrder(10);
        ASSERT_EQ(orders::gOrderItems().at(0).grossAmount, QLatin1String(french ? "125,01" : "125.01"));
        OrderItemObject line = soapLine(125);
        line.Price = QLatin1String(french ? "1,00004" : "1.00004");

        EXPECT_EQ(orders::mShortProduct(line).outcome, BackOrderOutcome::Created);

        const qint64 next = orders::gNextCampaignOrder().Id.trimmed().toLongLong();
        EXPECT_EQ(lineOf(next), QStringLiteral("125x1.00004y"));
        EXPECT_EQ(lineOf(10), QStringLiteral("125x0m"));
        showOrder(next);
        ASSERT_EQ(orders::gOrderItems().size(), 1U);
        EXPECT_EQ(orders::gOrderItems().at(0).grossAmount, QLatin1String(french ? "125,01" : "125.01"));
    }
}

TEST_F(OrderBackOrderTest, aMovedLineIsGivenNoPriceWhileTheNextCampaignBillsIt)
{
    QString before;
    moveThroughItemScreen("000101", before);
    ASSERT_EQ(lineOf(10), QStringLiteral("2x0m"));
    const auto purchaseOrder = [] {
        ReportObject header;
        header.Campaign_ID = QStringLiteral("2005-01");
        EXPECT_EQ(DataAccessLayer().dbLoadPOReport(header), AccessStatus::Done);
        return OrderFixture::texts("SELECT order_no || '/' || product_id || 'x' || item_quantity AS t FROM invoice "
                                   "ORDER BY order_no, product_id");
    };
    EXPECT_EQ(purchaseOrder(), QString());  // the moved line is ordered in the next campaign
    const auto priceAgain = [&] {
        orders::OrderDetail &screen = showOrder(10);
        grid(screen, "gridItems").setRow(1);
        button(screen, "cmdEditProduct").click();
        onOpenedModal(
            [&](QDialog &item) {
                box(item, "txtQty").setText(QStringLiteral("1"));
                box(item, "txtPrice").setText(QStringLiteral("10.00"));
                button(item, "cmdOK").click();  // Update
                if (item.isVisible()) {
                    ui.queueQuestionAnswer(basic::QuestionAnswer::No);  // the refused price is dropped
                    button(item, "cmdCancel").click();
                }
            },
            QStringLiteral("OrderItemDetail"));
        flush();
    };
    // Order 12 of 2005-02 bills the unit: priced here too, both invoices would bill it.
    for (const char *language : {"english", "french"}) {
        SCOPED_TRACE(language);
        setLanguage(language);
        ui.clear();
        priceAgain();
        ASSERT_EQ(messages().size(), 1);
        EXPECT_EQ(messages()[0],
                  QString::fromUtf8(*language == 'e'
                                        ? "This product was moved to order 12 of campaign 2005-02, which bills it. "
                                          "Remove it from that order first, then give it a price here."
                                        : "Ce produit a été déplacé vers la commande 12 de la campagne 2005-02, qui le "
                                          "facture. Retirez-le d'abord de cette commande, puis donnez-lui un prix "
                                          "ici."));
        const auto refusal = std::find_if(ui.calls().begin(), ui.calls().end(),
                                          [](const auto &call) { return call.kind == Kind::Message; });
        EXPECT_EQ(refusal->message.icon, basic::MessageIcon::Warning);
        EXPECT_EQ(lineOf(10), QStringLiteral("2x0m"));
        EXPECT_EQ(receivingLines(), QStringLiteral("12:101x2@10yn"));
        EXPECT_EQ(purchaseOrder(), QString());
    }
    setLanguage("english");

    // Removed there, the line is an ordinary one again: billed, so ordered.
    OrderFixture::exec("DELETE FROM order_item WHERE order_no = 12");
    ui.clear();
    priceAgain();
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(lineOf(10), QStringLiteral("1x10n"));
    EXPECT_EQ(purchaseOrder(), QStringLiteral("10/000101x1"));

    ui.clear();
    moveThroughItemScreen("000101", before);  // and it moves like any other line
    EXPECT_EQ(lineOf(10), QStringLiteral("1x0m"));
    EXPECT_EQ(receivingLines(), QStringLiteral("12:101x1@10yn"));
    EXPECT_EQ(purchaseOrder(), QString());
}

namespace {

/// One back order through the item screen: order 10's line opened, the short action, OK.
struct ItemScreenMove {
    const char *name;
    const char *language;
    void (*setup)();
    const char *product;    // the line of order 10 that is opened
    int moves;              // the same line moved once or twice
    const char *told;       // the beginning of the last message
    const char *openLine;   // order 10's line afterwards: quantity x price, inventory flag
    const char *receiving;  // the customer's lines in 2005-02: order:key x quantity @ price, flags
    int notices;            // back-order notices on each of the two orders
    bool refused;           // the last OK wrote nothing
};

void PrintTo(const ItemScreenMove &c, std::ostream *out)
{
    *out << c.name;
}

class OrderBackOrderItemScreenTest : public OrderBackOrderTest, public ::testing::WithParamInterface<ItemScreenMove> {
};

const ItemScreenMove ItemScreenMoves[] = {
    {"billedLine", "english", nullptr, "000101", 1,
     "New order was created for campaign: 2005-02. Order number is: 12.", "2x0m", "12:101x2@10yn", 1, false},
    {"creditLine", "english", nullptr, "000102", 1, "A credit line cannot go to the next campaign", "1x20.00n", "",
     0, true},
    {"creditLineInFrench", "french", nullptr, "000102", 1, "Une ligne de crédit ne peut pas aller", "1x20.00n", "",
     0, true},
    {"sameLineTwice", "english", nullptr, "000101", 2,
     "This product was already moved to the customer's order of the next campaign", "2x0m", "12:101x2@10yn", 1,
     true},
    {"creditHeldOnTheReceivingOrder", "english",
     [] {
         OrderFixture::addOrder({.number = 20, .customer = 2, .campaign = QStringLiteral("2005-02")});
         OrderFixture::addLine({.order = 20, .product = 101, .quantity = 1, .credit = QStringLiteral("y")});
     },
     "000101", 1, "The customer's order 20 of campaign 2005-02 holds this product as a credit", "2x10.00n",
     "20:101x1@12.50ny", 0, true},
    {"movedOnByTheReceivingOrder", "english",
     [] {
         OrderFixture::addOrder({.number = 20, .customer = 2, .campaign = QStringLiteral("2005-02")});
         OrderFixture::addLine({.order = 20, .product = 101, .quantity = 1, .price = QStringLiteral("0")});
         OrderFixture::exec("UPDATE order_item SET item_inventory_flag = 'm' WHERE order_no = 20");
     },
     "000101", 1, "The customer's order 20 of campaign 2005-02 moved this product on to the next campaign already",
     "2x10.00n", "20:101x1@0mn", 0, true},
    {"sameTermsOnTheReceivingOrder", "english",
     [] {
         OrderFixture::addOrder({.number = 20, .customer = 2, .campaign = QStringLiteral("2005-02")});
         OrderFixture::addLine({.order = 20, .product = 101, .quantity = 3, .price = QStringLiteral("10")});
         OrderFixture::exec("UPDATE order_item SET tax1_rate = '5', tax2_rate = '7.5' WHERE order_no = 20");
     },
     "000101", 1, "The Product was added to an order in campaign: 2005-02. Order number is: 20.", "2x0m",
     "20:101x5@10nn", 1, false},
    {"otherTermsOnTheReceivingOrder", "english",
     [] {
         OrderFixture::addOrder({.number = 20, .customer = 2, .campaign = QStringLiteral("2005-02")});
         OrderFixture::addLine({.order = 20, .product = 101, .quantity = 3, .price = QStringLiteral("15")});
         OrderFixture::exec("UPDATE order_item SET tax1_rate = '5', tax2_rate = '7.5' WHERE order_no = 20");
     },
     "000101", 1, "The customer's order 20 of campaign 2005-02 already holds this product on other terms (price), so", "2x10.00n",
     "20:101x3@15nn", 0, true},
    {"otherTermsInFrench", "french",
     [] {
         OrderFixture::addOrder({.number = 20, .customer = 2, .campaign = QStringLiteral("2005-02")});
         OrderFixture::addLine({.order = 20, .product = 101, .quantity = 3, .price = QStringLiteral("15")});
     },
     "000101", 1, "La commande 20 du client dans la campagne 2005-02 contient déjà ce produit à d'autres conditions "
     "(prix) ;",
     "2x10.00n", "20:101x3@15nn", 0, true},
};

} // namespace

TEST_P(OrderBackOrderItemScreenTest, movesABilledLineOnceAndNeverACredit)
{
    const ItemScreenMove &c = GetParam();
    setLanguage(c.language);
    if (c.setup)
        c.setup();
    QString before;
    for (int move = 0; move < c.moves; ++move) {
        ui.clear();
        moveThroughItemScreen(c.product, before);
    }
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].startsWith(QString::fromUtf8(c.told))) << messages()[0].toStdString();
    // A refusal warns; the move itself is a notice.
    for (const auto &call : ui.calls()) {
        if (call.kind == basic::ScriptedUiService::Kind::Message) {
            EXPECT_EQ(call.message.icon, c.refused ? basic::MessageIcon::Warning : basic::MessageIcon::Information);
        }
    }
    if (c.refused) {
        EXPECT_EQ(snapshot(), before);
    }
    EXPECT_EQ(lineOf(10, QString::fromLatin1(c.product).toLongLong()), QLatin1String(c.openLine));
    EXPECT_EQ(receivingLines(), QLatin1String(c.receiving));
    EXPECT_EQ(count(stored("order_invoice_message", 10), "is on backorder."), c.notices);
    EXPECT_EQ(count(OrderFixture::texts("SELECT order_invoice_message AS t FROM orders WHERE campaign_id = '2005-02'"),
                    "previously on backorder."),
              c.notices);
}

INSTANTIATE_TEST_SUITE_P(Cases, OrderBackOrderItemScreenTest, ::testing::ValuesIn(ItemScreenMoves),
                         [](const ::testing::TestParamInfo<ItemScreenMove> &info) { return info.param.name; });

TEST_F(OrderBackOrderTest, aBackOrderMovesTheLinesWholeQuantityOrNothing)
{
    // Order 10's line of product 101 holds two: one or three typed would leave a unit on neither
    // order, or move one the order never had.
    struct Case {
        const char *language;
        const char *typed;
        const char *message;
    };
    const Case cases[] = {
        {"english", "1",
         "A back order moves the whole line, that is its quantity of 2, not 1. Move the line with its quantity of 2, "
         "or first change the line's quantity with the Update action. Nothing was changed."},
        {"french", "3",
         "Une mise en attente déplace toute la ligne, soit sa quantité de 2, et non 3. Déplacez la ligne avec sa "
         "quantité de 2, ou modifiez d'abord la quantité de la ligne avec l'action Mettre à jour. Rien n'a été "
         "modifié."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.language);
        setLanguage(c.language);
        ui.clear();
        orders::OrderDetail &screen = showOrder(10);
        grid(screen, "gridItems").setRow(1);  // product 101
        const QString before = snapshot();
        bool refused = false;
        button(screen, "cmdEditProduct").click();
        onOpenedModal(
            [&](QDialog &item) {
                QLineEdit &qty = box(item, "txtQty");
                qty.setText(QLatin1String(c.typed));
                option(item, "optShort").setChecked(true);
                button(item, "cmdOK").click();
                ASSERT_EQ(messages(), QStringList{QString::fromUtf8(c.message)});
                EXPECT_EQ(ui.calls().back().message.icon, basic::MessageIcon::Warning);
                EXPECT_EQ(snapshot(), before);
                // The screen stays as typed, on the quantity.
                EXPECT_TRUE(item.isVisible());
                EXPECT_EQ(QApplication::focusWidget(), &qty);
                EXPECT_EQ(qty.text(), QLatin1String(c.typed));
                EXPECT_TRUE(option(item, "optShort").isChecked());
                refused = true;
                // The whole line then moves.
                ui.clear();
                qty.setText(QStringLiteral("2"));
                button(item, "cmdOK").click();
                EXPECT_FALSE(item.isVisible());
            },
            QStringLiteral("OrderItemDetail"));
        flush();
        EXPECT_TRUE(refused);
        EXPECT_EQ(messages().size(), 1);  // which order took it
        EXPECT_EQ(lineOf(10), QStringLiteral("2x0m"));
        EXPECT_EQ(receivingLines(), QStringLiteral("12:101x2@10yn"));
        // Back to the line of two at 10.00 for the next language.
        OrderFixture::exec("DELETE FROM order_item WHERE order_no = 12");
        OrderFixture::exec("DELETE FROM orders WHERE order_no = 12");
        OrderFixture::exec("UPDATE order_item SET item_price = '10.00', item_inventory_flag = 'n' "
                           "WHERE order_no = 10 AND product_key = 101");
        OrderFixture::exec("UPDATE orders SET order_invoice_message = NULL WHERE order_no = 10");
    }
}

TEST_F(OrderBackOrderTest, aLineOfNoUnitIsNotMoved)
{
    // Stored by something else, order 10's line of product 101 reads 0 units: a back order would
    // put a line of nothing on the next campaign's order. So it says, whatever quantity is typed:
    // moving the line with its quantity of 0 would be refused in turn.
    struct Case {
        const char *language;
        const char *stored;
        const char *typed;  // nullptr: the quantity shown
        const char *message;
    };
    const char *const english =
        "A back order moves a quantity of at least 1; this line holds 0. Change the line's quantity with the "
        "Update action first. Nothing was changed.";
    const char *const french =
        "Une mise en attente déplace une quantité d'au moins 1 ; cette ligne en contient 0. Modifiez d'abord la "
        "quantité de la ligne avec l'action Mettre à jour. Rien n'a été modifié.";
    const Case cases[] = {
        {"english", "7x", nullptr, english},
        {"french", "-0", nullptr, french},
        {"english", "0", "3", english},
        {"french", "7x", "2", french},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.stored
                     + (c.typed ? std::string(" typed ") + c.typed : std::string()));
        setLanguage(c.language);
        ui.clear();
        OrderFixture::exec("UPDATE order_item SET item_quantity = ? WHERE order_no = 10 AND product_key = 101",
                           {QLatin1String(c.stored)});
        orders::OrderDetail &screen = showOrder(10);
        grid(screen, "gridItems").setRow(1);  // product 101
        const QString before = snapshot();
        bool refused = false;
        button(screen, "cmdEditProduct").click();
        onOpenedModal(
            [&](QDialog &item) {
                QLineEdit &qty = box(item, "txtQty");
                if (c.typed)
                    qty.setText(QLatin1String(c.typed));
                option(item, "optShort").setChecked(true);
                button(item, "cmdOK").click();
                ASSERT_EQ(messages(), QStringList{QString::fromUtf8(c.message)});
                EXPECT_EQ(snapshot(), before);
                EXPECT_TRUE(item.isVisible());
                EXPECT_EQ(QApplication::focusWidget(), &qty);
                refused = true;
                button(item, "cmdCancel").click();
            },
            QStringLiteral("OrderItemDetail"));
        flush();
        EXPECT_TRUE(refused);
        EXPECT_EQ(snapshot(), before);
    }
}

TEST_F(OrderBackOrderTest, aLineBeyondTheLargestQuantityIsNotMoved)
{
    // Stored by something else, order 10's line of product 101 holds more units than a line may: a
    // back order would make a line on the next campaign's order that the item screen never saves.
    struct Case {
        const char *language;
        qint64 asked;
        const char *message;
    };
    const Case cases[] = {
        {"english", 40000,
         "A back order moves a line of at most 32,767 units; this line holds 40000. Change the line's quantity "
         "with the Update action first. Nothing was changed."},
        {"french", 32767,
         "Une mise en attente déplace une ligne d'au plus 32 767 unités ; cette ligne en contient 40000. Modifiez "
         "d'abord la quantité de la ligne avec l'action Mettre à jour. Rien n'a été modifié."},
    };
    OrderFixture::exec("UPDATE order_item SET item_quantity = 40000 WHERE order_no = 10 AND product_key = 101");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.language);
        setLanguage(c.language);
        ui.clear();
        showOrder(10);
        const QString before = snapshot();
        OrderItemObject line = soapLine();
        line.Qty = c.asked;
        EXPECT_EQ(orders::mShortProduct(line).outcome, BackOrderOutcome::BeyondLargestQuantity);
        EXPECT_EQ(messages(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(snapshot(), before);
    }
}

TEST_F(OrderBackOrderTest, aMergeBeyondOneLineAndACancelKeepTheItemScreenOpen)
{
    // The customer's order of the next campaign holds 32,767 of product 101 at the same terms: with
    // order 10's two the line would pass what one line holds. The refusal says so, and the item
    // screen stays on the quantity, as for the other refusals of the quantity. A Cancel in the
    // back order's error box leaves the screen as it was too.
    struct Case {
        const char *language;
        const char *message;  // nullptr: the error box, answered Cancel
    };
    const Case cases[] = {
        {"english",
         "The customer's order 20 of campaign 2005-02 already holds this product: together the quantities would "
         "pass 32,767, more than one line holds, so the product was not moved. Nothing was changed."},
        {"french",
         "La commande 20 du client dans la campagne 2005-02 contient déjà ce produit : ensemble, les quantités "
         "dépasseraient 32 767, plus qu'une ligne ne peut contenir ; le produit n'a pas été déplacé. Rien n'a été "
         "modifié."},
        {"english", nullptr},
        {"french", nullptr},
    };
    OrderFixture::addOrder({.number = 20, .customer = 2, .campaign = QStringLiteral("2005-02")});
    OrderFixture::addLine({.order = 20, .product = 101, .quantity = 32767, .price = QStringLiteral("10")});
    OrderFixture::exec("UPDATE order_item SET tax1_rate = '5', tax2_rate = '7.5' WHERE order_no = 20");
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.language << (c.message ? ", merge refused" : ", cancelled"));
        setLanguage(c.language);
        ui.clear();
        orders::OrderDetail &screen = showOrder(10);
        grid(screen, "gridItems").setRow(1);  // product 101
        const QString before = snapshot();
        bool kept = false;
        button(screen, "cmdEditProduct").click();
        onOpenedModal(
            [&](QDialog &item) {
                if (!c.message) {
                    // A first rate that is no number while compounding fails the back order's
                    // first step (typed once the item screen is up: the header is stored before).
                    box(screen, "txtTax1").setText(QStringLiteral("abc"));
                    child<QCheckBox>(screen, QStringLiteral("chkCompound")).setChecked(true);
                    ui.queueErrorBoxAnswer(basic::ErrorBoxAnswer::Cancel);
                }
                QLineEdit &qty = box(item, "txtQty");
                option(item, "optShort").setChecked(true);
                button(item, "cmdOK").click();
                kept = item.isVisible() && option(item, "optShort").isChecked() && qty.text() == u"2";
                if (c.message) {
                    EXPECT_EQ(QApplication::focusWidget(), &qty);
                }
            },
            QStringLiteral("OrderItemDetail"));
        flush();
        EXPECT_TRUE(kept);
        EXPECT_EQ(snapshot(), before);
        if (c.message) {
            EXPECT_EQ(messages(), QStringList{QString::fromUtf8(c.message)});
            EXPECT_EQ(ui.count(Kind::ErrorBox), 0);
        } else {
            EXPECT_EQ(messages(), QStringList());
            EXPECT_EQ(ui.count(Kind::ErrorBox), 1);
        }
        ui.clear();
        screen.unloadAfterDelete();
        flush();
    }
}

namespace {

// The customer's order of the next campaign holds the product with an amount discount money can
// hold only alone (a damaged cell at the limit): with the moved line's it would be beyond, so the
// two lines are on other terms. The back order says so in its own message, shows no error box and
// writes nothing.
TEST_F(OrderBackOrderTest, aMergeIntoALineWhoseAmountDiscountMoneyCannotAddToIsRefusedOnItsTerms)
{
    struct Case {
        const char *language;
        const char *message;
    };
    const Case cases[] = {
        {"english",
         "The customer's order 20 of campaign 2005-02 already holds this product on other terms (discount), so the "
         "product was not moved: one line cannot bill both. Nothing was changed."},
        {"french",
         "La commande 20 du client dans la campagne 2005-02 contient déjà ce produit à d'autres conditions "
         "(escompte) ; le produit n'a pas été déplacé, car une seule ligne ne peut pas facturer les deux. Rien n'a "
         "été modifié."},
    };
    OrderFixture::addOrder({.number = 20, .customer = 2, .campaign = QStringLiteral("2005-02")});
    OrderFixture::addLine({.order = 20, .product = 101, .quantity = 1, .price = QStringLiteral("10")});
    OrderFixture::exec("UPDATE order_item SET tax1_rate = '5', tax2_rate = '7.5', discount_type_id = 0, "
                       "item_discount_amt = '922337203685477.5807' WHERE order_no = 20");
    OrderFixture::exec("UPDATE order_item SET discount_type_id = 0, item_discount_amt = '1' "
                       "WHERE order_no = 10 AND product_key = 101");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.language);
        setLanguage(c.language);
        ui.clear();
        QString before;
        moveThroughItemScreen("000101", before);
        EXPECT_EQ(snapshot(), before);
        EXPECT_EQ(OrderFixture::text("SELECT item_discount_amt AS t FROM order_item WHERE order_no = 20"),
                  QStringLiteral("922337203685477.5807"));
        EXPECT_EQ(messages(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(ui.count(Kind::ErrorBox), 0);
        showOrder(10).unloadAfterDelete();
        flush();
    }
}

} // namespace
