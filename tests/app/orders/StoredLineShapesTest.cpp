// A line stored by something else (an older database, a restored backup, a hand repair) in any of
// the shapes of StoredShapes: the item screen's boxes show what the order is billed, so Modify item
// and OK with nothing typed leave every amount of the order as it was.

#include "OrderScreenTest.h"

#include "app/common/StoredCell.h"
#include "app/common/TextFunctions.h"
#include "app/data/DataAccessLayer.h"
#include "platform/basic/Rate.h"
#include "tests/support/StoredShapes.h"

#include <QComboBox>

#include <string_view>

namespace {

class StoredLineShapes : public OrderScreenTest {
protected:
    /// Order 10's line of product `number` opened with Modify item; `steps` run on the item screen,
    /// which is cancelled when they leave it open.
    void onItemScreen(QStringView number, const std::function<void(QDialog &)> &steps)
    {
        orders::OrderDetail &screen = showOrder(10);
        grid(screen, "gridItems").setRow(rowOf(screen, number));
        button(screen, "cmdEditProduct").click();
        onOpenedModal(
            [&](QDialog &item) {
                steps(item);
                if (item.isVisible())
                    button(item, "cmdCancel").click();
            },
            QStringLiteral("OrderItemDetail"));
        flush();
    }
    /// Every order and line, to compare before and after a move that must write nothing.
    static QString snapshot()
    {
        return OrderFixture::texts("SELECT order_no || ':' || campaign_id || ':' || ifnull(order_invoice_message, '') "
                                   "AS t FROM orders ORDER BY order_no") +
               u'|' +
               OrderFixture::texts("SELECT order_no || '/' || product_key || 'x' || item_quantity || '@' || "
                                   "item_price || item_inventory_flag AS t FROM order_item ORDER BY order_no, "
                                   "product_key");
    }

    /// The grid's row of product `number` (six digits).
    static int rowOf(const orders::OrderDetail &screen, QStringView number)
    {
        const ui::FlexGrid &lines = grid(screen, "gridItems");
        for (int row = 1; row < lines.rows(); ++row) {
            if (lines.textMatrix(row, 3) == number)
                return row;
        }
        return 0;
    }
};

enum class Cell { Quantity, Amount, PerItem, Percentage };

// The line's quantity, discount kind and discount amount for a case: the shape in the cell tried.
db::Params lineCells(Cell cell, const QString &stored)
{
    switch (cell) {
    case Cell::Quantity:
        return {stored, 3, QString()};
    case Cell::Amount:
        return {200, 0, stored};  // 200 x 10.00: every shape's amount fits the line
    case Cell::Percentage:
        return {2, 1, stored};  // 2 x 10.00, any percentage, beyond 0 to 100 included
    case Cell::PerItem:
        break;
    }
    return {2, 2, stored};  // 2 x 10.00
}

TEST_F(StoredLineShapes, modifyItemAndOkWithNothingTypedChangesNoAmount)
{
    for (const char *language : {"english", "french"}) {
        setLanguage(language);
        for (const StoredShape &shape : StoredShapes) {
            for (const Cell cell : {Cell::Quantity, Cell::Amount, Cell::PerItem, Cell::Percentage}) {
                const bool quantity = cell == Cell::Quantity;
                const char *cellName[] = {"quantity", "discount amount", "discount per item", "discount percentage"};
                SCOPED_TRACE(std::string(cellName[int(cell)]) + " \"" + shape.stored + "\" in " + language);
                const QString stored = QString::fromUtf8(shape.stored);
                db::Params values = lineCells(cell, stored);
                CustomerFixture::exec("UPDATE order_item SET item_quantity = ?, discount_type_id = ?, "
                                      "item_discount_amt = ? WHERE order_no = 10 AND product_key = 101",
                                      values);
                ui.clear();
                orders::OrderDetail &screen = showOrder(10);
                const QStringList totals{box(screen, "txtTotalPrice").text(), box(screen, "txtAdjPrice").text(),
                                         box(screen, "txtGrandAdj").text()};
                grid(screen, "gridItems").setRow(1);  // product 101
                QString shownQuantity;
                button(screen, "cmdEditProduct").click();
                onOpenedModal(
                    [&](QDialog &item) {
                        shownQuantity = box(item, "txtQty").text();
                        button(item, "cmdOK").click();
                        EXPECT_FALSE(item.isVisible()) << "the line as shown is taken";
                    },
                    QStringLiteral("OrderItemDetail"));
                flush();
                EXPECT_EQ(messages(), QStringList());
                // An untouched discount is taken as stored, whatever its shape: it reads as before.
                EXPECT_EQ(StoredCell::discountAmount(OrderFixture::text(
                              "SELECT item_discount_amt AS t FROM order_item WHERE order_no = 10 AND product_key = 101")),
                          StoredCell::discountAmount(quantity ? QString() : stored));
                if (quantity) {
                    EXPECT_EQ(shownQuantity, QString::number(shape.units));
                    EXPECT_EQ(OrderFixture::text("SELECT item_quantity AS t FROM order_item WHERE order_no = 10 "
                                                 "AND product_key = 101"),
                              QString::number(shape.units));
                }
                const QStringList after{box(screen, "txtTotalPrice").text(), box(screen, "txtAdjPrice").text(),
                                        box(screen, "txtGrandAdj").text()};
                EXPECT_EQ(after, totals);
                orders::OrderDetail &reloaded = showOrder(10);
                EXPECT_EQ(box(reloaded, "txtGrandAdj").text(), totals.at(2)) << "as stored";
            }
        }
    }
}

// The line's price or one of its rates stored in any shape: the item screen's box (and the grid's
// price) shows the number billed, with every decimal, as the working language writes it; a cell
// that is no number (or beyond what money holds, which bills nothing) shows as stored, never as an
// amount. Modify item and OK with nothing typed change no amount of the order: a price that is a
// number is taken as the line holds it, every decimal kept (1.00004 included, where a typed price
// keeps to cents); a rate OK cannot take, as one above 100, is refused with its own message, and
// nothing changes either.
TEST_F(StoredLineShapes, aPriceOrRateInAnyShapeShowsWhatIsBilledAndOkChangesNoAmount)
{
    const char *const cells[] = {"item_price", "tax1_rate", "tax2_rate"};
    const char *const boxes[] = {"txtPrice", "txtGST", "txtPST"};
    for (const char *language : {"english", "french"}) {
        setLanguage(language);
        const basic::Language working =
            std::string_view(language) == "english" ? basic::Language::English : basic::Language::French;
        for (const StoredShape &shape : StoredShapes) {
            for (int cell = 0; cell < 3; ++cell) {
                SCOPED_TRACE(std::string(cells[cell]) + " \"" + shape.stored + "\" in " + language);
                CustomerFixture::exec("UPDATE order_item SET item_price = '10.00', tax1_rate = '5', tax2_rate = '7.5' "
                                      "WHERE order_no = 10 AND product_key = 101");
                CustomerFixture::exec(std::string("UPDATE order_item SET ") + cells[cell] +
                                          " = ? WHERE order_no = 10 AND product_key = 101",
                                      {QString::fromUtf8(shape.stored)});
                ui.clear();
                orders::OrderDetail &screen = showOrder(10);
                const QStringList totals{box(screen, "txtTotalPrice").text(), box(screen, "txtAdjPrice").text(),
                                         box(screen, "txtTax1Total").text(), box(screen, "txtTax2Total").text(),
                                         box(screen, "txtGrandAdj").text()};
                grid(screen, "gridItems").setRow(1);  // product 101
                const QString gridPrice = grid(screen, "gridItems").textMatrix(1, 6);
                QString shown;
                bool refused = false;
                button(screen, "cmdEditProduct").click();
                onOpenedModal(
                    [&](QDialog &item) {
                        shown = box(item, boxes[cell]).text();
                        button(item, "cmdOK").click();
                        refused = item.isVisible();
                        if (refused)
                            button(item, "cmdCancel").click();
                    },
                    QStringLiteral("OrderItemDetail"));
                flush();
                if (shape.number) {
                    // Read by the working language's own rules, as a box is typed: "1,5" is no such
                    // number in English, nor "1 234,50", and a box never holds an exponent.
                    EXPECT_EQ(basic::Rate::tryRead(shown, working),
                              StoredCell::number(QString::fromLatin1(shape.number)))
                        << shown.toStdString();
                    EXPECT_FALSE(shown.contains(u'e', Qt::CaseInsensitive)) << shown.toStdString();
                } else {
                    EXPECT_EQ(shown.trimmed(), LocalizeDecimalSeparator(QString::fromUtf8(shape.stored).trimmed(),
                                                                        QString::fromLatin1(language)));
                }
                if (cell == 0) {
                    EXPECT_EQ(gridPrice.trimmed(), shown.trimmed()) << "the grid's price";
                }
                if (cell == 0 && shape.number) {
                    EXPECT_FALSE(refused) << "the line's own price is taken";
                    EXPECT_EQ(StoredCell::number(OrderFixture::text("SELECT item_price AS t FROM order_item "
                                                                    "WHERE order_no = 10 AND product_key = 101")),
                              StoredCell::number(QString::fromLatin1(shape.number)));
                }
                // A refusal is the box's own message, never a technical error box.
                EXPECT_EQ(messages().size(), refused ? 1 : 0) << messages().join(u'\n').toStdString();
                const QStringList after{box(screen, "txtTotalPrice").text(), box(screen, "txtAdjPrice").text(),
                                        box(screen, "txtTax1Total").text(), box(screen, "txtTax2Total").text(),
                                        box(screen, "txtGrandAdj").text()};
                EXPECT_EQ(after, totals);
                orders::OrderDetail &reloaded = showOrder(10);
                EXPECT_EQ(box(reloaded, "txtGrandAdj").text(), totals.at(4)) << "as stored";
            }
        }
    }
}

// A quantity or discount kind stored beyond what the item screen takes (a 16-bit count) opens
// showing what is billed, OK refuses the quantity with its own message, and Delete item removes the
// line; no technical error box on the way.
TEST_F(StoredLineShapes, aLineBeyondTheLargestQuantityOpensIsRefusedAndDeleted)
{
    struct Case {
        const char *quantity;
        const char *kind;
        const char *shownQuantity;
        int shownKind;  // the kind list's row: 3 is none
        bool refused;
    };
    const Case cases[] = {
        {"40000", "3", "40000", 3, true},
        {"1e5", "3", "100000", 3, true},
        {"2", "40000", "2", 3, false},  // no such kind: no discount, as billed
        {"2", "1e5", "2", 3, false},
        {"2", "-1", "2", 3, false},
    };
    for (const char *language : {"english", "french"}) {
        setLanguage(language);
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.quantity) + " of kind " + c.kind + " in " + language);
            CustomerFixture::exec("DELETE FROM order_item WHERE order_no = 10 AND product_key = 101");
            OrderFixture::addLine({10, 101, 2, QStringLiteral("10.00")});
            CustomerFixture::exec("UPDATE order_item SET item_quantity = ?, discount_type_id = ?, item_discount_amt = '1' "
                                  "WHERE order_no = 10 AND product_key = 101",
                                  {QLatin1String(c.quantity), QLatin1String(c.kind)});
            ui.clear();
            orders::OrderDetail &screen = showOrder(10);
            const QString total = box(screen, "txtGrandAdj").text();
            grid(screen, "gridItems").setRow(rowOf(screen, u"000101"));
            button(screen, "cmdEditProduct").click();
            onOpenedModal(
                [&](QDialog &item) {
                    EXPECT_EQ(box(item, "txtQty").text(), QLatin1String(c.shownQuantity));
                    EXPECT_EQ(child<QComboBox>(item, QStringLiteral("cboDiscountType")).currentIndex(), c.shownKind);
                    button(item, "cmdOK").click();
                    EXPECT_EQ(item.isVisible(), c.refused);
                    if (item.isVisible())
                        button(item, "cmdCancel").click();
                },
                QStringLiteral("OrderItemDetail"));
            flush();
            const QString quantityMessage = QString::fromUtf8(std::string_view(language) == "english"
                                                                  ? "Please enter a valid quantity."
                                                                  : "Veuillez entrer une quantité valide.");
            EXPECT_EQ(messages(), c.refused ? QStringList{quantityMessage} : QStringList());
            EXPECT_EQ(box(screen, "txtGrandAdj").text(), total);
            // Delete item removes the line.
            ui.clear();
            ui.queueConfirmAnswer(true);
            grid(screen, "gridItems").setRow(rowOf(screen, u"000101"));
            button(screen, "cmdDeleteProduct").click();
            flush();
            EXPECT_EQ(OrderFixture::linesOf(10), QStringLiteral("102x1"));
        }
    }
}

// A credit line whose price is stored in any shape, no number at all included, opens as a credit,
// and OK with the price corrected stores a credit: a line's kind is its stored flag, never the sign
// of the price the grid shows.
TEST_F(StoredLineShapes, aCreditLineOpensAsACreditWhateverItsStoredPriceAndOkKeepsItOne)
{
    for (const char *language : {"english", "french"}) {
        setLanguage(language);
        for (const StoredShape &shape : StoredShapes) {
            SCOPED_TRACE(std::string("price \"") + shape.stored + "\" in " + language);
            // Lotion (102) is order 10's credit line.
            CustomerFixture::exec("UPDATE order_item SET item_price = ?, item_credit_flag = 'y' "
                                  "WHERE order_no = 10 AND product_key = 102",
                                  {QString::fromUtf8(shape.stored)});
            ui.clear();
            orders::OrderDetail &screen = showOrder(10);
            grid(screen, "gridItems").setRow(rowOf(screen, u"000102"));
            bool openedAsCredit = false;
            button(screen, "cmdEditProduct").click();
            onOpenedModal(
                [&](QDialog &item) {
                    openedAsCredit = option(item, "optCredit").isChecked() && !option(item, "optAdd").isChecked();
                    box(item, "txtPrice").setText(QStringLiteral("15"));
                    button(item, "cmdOK").click();
                    EXPECT_FALSE(item.isVisible()) << "OK stored the line";
                },
                QStringLiteral("OrderItemDetail"));
            flush();
            EXPECT_TRUE(openedAsCredit);
            EXPECT_EQ(messages(), QStringList());
            EXPECT_EQ(OrderFixture::text("SELECT item_credit_flag || ' ' || printf('%g', item_price) AS t "
                                         "FROM order_item WHERE order_no = 10 AND product_key = 102"),
                      QStringLiteral("y 15"));
        }
    }
}

// OK with the price box as the line showed it takes the line's own price: a sale stored negative
// stays a sale billed negative, a price finer than money's four decimals keeps its fifth, and a
// credit is stored with its price's magnitude, every decimal kept. The order bills what it billed.
TEST_F(StoredLineShapes, okWithThePriceAsShownKeepsTheLinesPriceAndItsBill)
{
    struct Case {
        const char *price;  // as stored on order 10's line of 125 x product 101
        bool credit;
        const char *shown;   // in English; French writes its decimal comma
        const char *stored;  // afterwards
    };
    const Case cases[] = {
        {"-33.71", false, "-33.71", "-33.71"},
        {"1.00004", false, "1.00004", "1.00004"},
        {"1.00004", true, "-1.00004", "1.00004"},
        {"-1.00004", true, "-1.00004", "1.00004"},
    };
    for (const char *language : {"english", "french"}) {
        setLanguage(language);
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.price) + (c.credit ? " credited" : " sold") + " in " + language);
            CustomerFixture::exec("UPDATE order_item SET item_price = ?, item_quantity = 125, item_credit_flag = ?, "
                                  "discount_type_id = 3 WHERE order_no = 10 AND product_key = 101",
                                  {QLatin1String(c.price), QLatin1String(c.credit ? "y" : "n")});
            ui.clear();
            orders::OrderDetail &screen = showOrder(10);
            const QStringList totals{box(screen, "txtTotalPrice").text(), box(screen, "txtAdjPrice").text(),
                                     box(screen, "txtGrandAdj").text()};
            bool taken = false;
            onItemScreen(u"000101", [&](QDialog &item) {
                EXPECT_EQ(box(item, "txtPrice").text(),
                          LocalizeDecimalSeparator(QLatin1String(c.shown), QString::fromLatin1(language)));
                button(item, "cmdOK").click();
                taken = !item.isVisible();
            });
            EXPECT_TRUE(taken);
            EXPECT_EQ(messages(), QStringList());
            EXPECT_EQ(OrderFixture::text("SELECT item_price || item_credit_flag AS t FROM order_item "
                                         "WHERE order_no = 10 AND product_key = 101"),
                      QLatin1String(c.stored) + QLatin1String(c.credit ? "y" : "n"));
            orders::OrderDetail &reloaded = showOrder(10);
            EXPECT_EQ((QStringList{box(reloaded, "txtTotalPrice").text(), box(reloaded, "txtAdjPrice").text(),
                                   box(reloaded, "txtGrandAdj").text()}),
                      totals);
        }
    }
}

// A sale line moved to the next campaign by either road, the item screen's back order (OK with the
// line as shown) and the short-products run, lands there as stored and bills there what it billed
// here; a merge takes it only at the price it bills, else the move is refused on its terms, with
// the message in the working language, and nothing is written.
TEST_F(StoredLineShapes, aLineMovesAsStoredByEveryRoadAndBillsTheSameThere)
{
    enum class Road { ItemScreen, ShortProducts };
    const auto receivingOrder = [] {
        return OrderFixture::number("SELECT ifnull(max(order_no), 0) AS n FROM orders WHERE campaign_id = '2005-02'");
    };
    for (const char *language : {"english", "french"}) {
        setLanguage(language);
        const bool french = std::string_view(language) == "french";
        for (const MovedLine &l : MovedLines) {
            for (const Road road : {Road::ItemScreen, Road::ShortProducts}) {
                SCOPED_TRACE(std::string(l.name) + (road == Road::ItemScreen ? " by the item screen" : " by the run") +
                             " in " + language);
                CustomerFixture::exec("DELETE FROM order_item WHERE order_no IN (SELECT order_no FROM orders "
                                      "WHERE campaign_id = '2005-02')");
                CustomerFixture::exec("DELETE FROM orders WHERE campaign_id = '2005-02'");
                // The run takes the line off order 10: it is put back as the row stores it.
                CustomerFixture::exec("DELETE FROM order_item WHERE order_no = 10 AND product_key = 101");
                OrderFixture::addLine({.order = 10, .product = 101, .quantity = l.quantity,
                                       .price = QLatin1String(l.price)});
                if (l.heldPrice) {
                    // The same terms as the moved line but the price.
                    OrderFixture::addOrder({.number = 20, .customer = 2, .campaign = QStringLiteral("2005-02")});
                    CustomerFixture::exec("UPDATE orders SET order_processing_charge = '0' WHERE order_no = 20");
                    CustomerFixture::exec(
                        "INSERT INTO order_item (product_key, order_no, discount_type_id, item_discount_amt, tax1_rate, "
                        "tax2_rate, item_quantity, item_price, item_credit_flag, item_inventory_flag, item_page, "
                        "item_tax_compound) SELECT product_key, 20, discount_type_id, item_discount_amt, tax1_rate, "
                        "tax2_rate, 3, ?, 'n', 'n', item_page, item_tax_compound FROM order_item "
                        "WHERE order_no = 10 AND product_key = 101",
                        {QLatin1String(l.heldPrice)});
                }
                ui.clear();
                const QString before = snapshot();
                if (road == Road::ItemScreen) {
                    onItemScreen(u"000101", [&](QDialog &item) {
                        option(item, "optShort").setChecked(true);
                        button(item, "cmdOK").click();
                    });
                    EXPECT_EQ(messages().size(), 1) << messages().join(u'\n').toStdString();
                    if (!l.after && !messages().isEmpty()) {
                        const char *refusal = french ? "La commande 20 du client dans la campagne 2005-02 contient "
                                                       "déjà ce produit à d'autres conditions (prix)"
                                                     : "The customer's order 20 of campaign 2005-02 already holds "
                                                       "this product on other terms (price)";
                        EXPECT_TRUE(messages().at(0).startsWith(QString::fromUtf8(refusal)))
                            << messages().at(0).toStdString();
                    }
                } else {
                    const AccessResult<ShortProductRun> run = moveSoapToTheNextCampaign();
                    ASSERT_EQ(run.status, AccessStatus::Done);
                    EXPECT_EQ(run.value.moved, l.after ? 1 : 0);
                    if (!l.after) {
                        ASSERT_EQ(run.value.kept.size(), 1U);
                        EXPECT_EQ(run.value.kept[0].reason, ShortLineKeptReason::OtherTerms);
                        EXPECT_EQ(run.value.kept[0].differs, TermDifferences{.price = true});
                    }
                }
                EXPECT_EQ(ui.count(Kind::ErrorBox), 0);
                const qint64 receiving = receivingOrder();
                EXPECT_NE(receiving, 0);
                if (receiving == 0)
                    continue;
                if (l.after) {
                    EXPECT_EQ(OrderFixture::text("SELECT item_quantity || 'x' || item_price AS t FROM order_item "
                                                 "WHERE order_no = ? AND product_key = 101",
                                                 {receiving}),
                              QLatin1String(l.after));
                } else {
                    EXPECT_EQ(snapshot(), before);  // nothing written
                }
                orders::OrderDetail &there = showOrder(receiving);
                EXPECT_EQ(box(there, "txtAdjPrice").text(),
                          LocalizeDecimalSeparator(QLatin1String(l.net), QString::fromLatin1(language)));
            }
        }
    }
}

} // namespace
