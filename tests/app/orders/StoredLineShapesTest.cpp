// A line stored by something else (an older database, a restored backup, a hand repair) in any of
// the shapes of StoredShapes: the item screen's boxes show what the order is billed, so Modify item
// and OK with nothing typed leave every amount of the order as it was.

#include "OrderScreenTest.h"

#include "app/common/StoredCell.h"
#include "app/common/TextFunctions.h"
#include "platform/basic/Rate.h"
#include "tests/support/StoredShapes.h"

#include <QComboBox>

#include <string_view>

namespace {

class StoredLineShapes : public OrderScreenTest {
protected:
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

enum class Cell { Quantity, Amount, PerItem };

// The line's quantity, discount kind and discount amount for a case: the shape in the cell tried.
db::Params lineCells(Cell cell, const QString &stored)
{
    switch (cell) {
    case Cell::Quantity:
        return {stored, 3, QString()};
    case Cell::Amount:
        return {200, 0, stored};  // 200 x 10.00: every shape's amount fits the line
    case Cell::PerItem:
        break;
    }
    return {2, 2, stored};  // 2 x 10.00
}

// Per item on 2 x 10.00, these shapes show an amount OK refuses: finer than cents (shown so, since
// it is billed so) or more than the line. Refused, nothing changes either.
bool refusedPerItem(const char *shape)
{
    for (const char *refused : {"1,234", "12.5", "1e3", "1 234,50", "1 234.50", "1\u00a0234", "12.345", "0.125",
                                "12.505"}) {
        if (std::string_view(refused) == shape)
            return true;
    }
    return false;
}

TEST_F(StoredLineShapes, modifyItemAndOkWithNothingTypedChangesNoAmount)
{
    for (const char *language : {"english", "french"}) {
        setLanguage(language);
        for (const StoredShape &shape : StoredShapes) {
            for (const Cell cell : {Cell::Quantity, Cell::Amount, Cell::PerItem}) {
                const bool quantity = cell == Cell::Quantity;
                const char *cellName[] = {"quantity", "discount amount", "discount per item"};
                SCOPED_TRACE(std::string(cellName[int(cell)]) + " \"" + shape.stored + "\" in " + language);
                const QString stored = QString::fromUtf8(shape.stored);
                const bool refused = cell == Cell::PerItem && refusedPerItem(shape.stored);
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
                thenOnModal(
                    [&](QDialog &item) {
                        shownQuantity = box(item, "txtQty").text();
                        button(item, "cmdOK").click();
                        EXPECT_EQ(item.isVisible(), refused) << "the line as shown is taken";
                        if (item.isVisible())
                            button(item, "cmdCancel").click();
                    },
                    QStringLiteral("OrderItemDetail"));
                button(screen, "cmdEditProduct").click();
                flush();
                EXPECT_EQ(messages().isEmpty(), !refused) << messages().join(u'\n').toStdString();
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
// amount. Modify item and OK with nothing typed change no amount of the order (a box OK cannot
// take, as a price finer than cents or a rate above 100, is refused with its own message, and
// nothing changes either).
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
                thenOnModal(
                    [&](QDialog &item) {
                        shown = box(item, boxes[cell]).text();
                        button(item, "cmdOK").click();
                        refused = item.isVisible();
                        if (refused)
                            button(item, "cmdCancel").click();
                    },
                    QStringLiteral("OrderItemDetail"));
                button(screen, "cmdEditProduct").click();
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
            thenOnModal(
                [&](QDialog &item) {
                    EXPECT_EQ(box(item, "txtQty").text(), QLatin1String(c.shownQuantity));
                    EXPECT_EQ(child<QComboBox>(item, QStringLiteral("cboDiscountType")).currentIndex(), c.shownKind);
                    button(item, "cmdOK").click();
                    EXPECT_EQ(item.isVisible(), c.refused);
                    if (item.isVisible())
                        button(item, "cmdCancel").click();
                },
                QStringLiteral("OrderItemDetail"));
            button(screen, "cmdEditProduct").click();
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
            thenOnModal(
                [&](QDialog &item) {
                    openedAsCredit = option(item, "optCredit").isChecked() && !option(item, "optAdd").isChecked();
                    box(item, "txtPrice").setText(QStringLiteral("15"));
                    button(item, "cmdOK").click();
                    EXPECT_FALSE(item.isVisible()) << "OK stored the line";
                },
                QStringLiteral("OrderItemDetail"));
            button(screen, "cmdEditProduct").click();
            flush();
            EXPECT_TRUE(openedAsCredit);
            EXPECT_EQ(messages(), QStringList());
            EXPECT_EQ(OrderFixture::text("SELECT item_credit_flag || ' ' || printf('%g', item_price) AS t "
                                         "FROM order_item WHERE order_no = 10 AND product_key = 102"),
                      QStringLiteral("y 15"));
        }
    }
}

} // namespace
