// A line stored by something else (an older database, a restored backup, a hand repair) in any of
// the shapes of StoredShapes: the item screen's boxes show what the order is billed, so Modify item
// and OK with nothing typed leave every amount of the order as it was.

#include "OrderScreenTest.h"

#include "tests/support/StoredShapes.h"

namespace {

class StoredLineShapes : public OrderScreenTest {};

TEST_F(StoredLineShapes, modifyItemAndOkWithNothingTypedChangesNoAmount)
{
    for (const char *language : {"english", "french"}) {
        setLanguage(language);
        for (const StoredShape &shape : StoredShapes) {
            for (const bool quantity : {true, false}) {
                SCOPED_TRACE(std::string(quantity ? "quantity \"" : "discount amount \"") + shape.stored + "\" in "
                             + language);
                const QString stored = QString::fromUtf8(shape.stored);
                if (quantity)
                    CustomerFixture::exec("UPDATE order_item SET item_quantity = ?, discount_type_id = 3, "
                                          "item_discount_amt = '' WHERE order_no = 10 AND product_key = 101",
                                          {stored});
                else  // 200 x 10.00 with an amount discount (no more than the line)
                    CustomerFixture::exec("UPDATE order_item SET item_quantity = 200, discount_type_id = 0, "
                                          "item_discount_amt = ? WHERE order_no = 10 AND product_key = 101",
                                          {stored});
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
                        EXPECT_FALSE(item.isVisible()) << "the line as shown is taken";
                        if (item.isVisible())
                            button(item, "cmdCancel").click();
                    },
                    QStringLiteral("OrderItemDetail"));
                button(screen, "cmdEditProduct").click();
                flush();
                EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();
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
