// A line stored by something else (an older database, a restored backup, a hand repair) in any of
// the shapes of StoredShapes: the item screen's boxes show what the order is billed, so Modify item
// and OK with nothing typed leave every amount of the order as it was.

#include "OrderScreenTest.h"

#include "tests/support/StoredShapes.h"

#include <string_view>

namespace {

class StoredLineShapes : public OrderScreenTest {};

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
    for (const char *refused : {"1,234", "12.5", "1e3", "1 234,50"}) {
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

} // namespace
