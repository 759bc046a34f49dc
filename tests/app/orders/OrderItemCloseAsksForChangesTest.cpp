// Closing the order item screen asks the save question only when what OK would store differs from
// the line as it was shown: a list entry chosen again, an option clicked back or a value typed back
// is no change.

#include <QPointer>

#include "OrderScreenTest.h"
#include "app/orders/OrderItemDetail.h"

namespace {

class OrderItemCloseAsksForChangesTest : public OrderScreenTest {
protected:
    /// Runs `steps` on the item screen: order 10's first line (product 101, two at 10.00) in update
    /// mode, or a new line of order 11 with product 101 retrieved.
    void onItemScreen(bool update, const std::function<void(QDialog &)> &steps)
    {
        orders::OrderDetail &screen = showOrder(update ? 10 : 11);
        if (update)
            grid(screen, "gridItems").setRow(1);
        thenOnModal(
            [&](QDialog &item) {
                if (!update) {
                    box(item, "txtProductId").setText(QStringLiteral("101"));
                    button(item, "cmdProduct").click();
                }
                steps(item);
            },
            QStringLiteral("OrderItemDetail"));
        button(screen, update ? "cmdEditProduct" : "cmdAddProduct").click();
        flush();
    }

    static void type(QLineEdit &box, const QString &text)
    {
        box.setFocus(Qt::TabFocusReason);
        box.selectAll();
        QTest::keyClicks(&box, text);
    }

    /// Closes with Close or Esc; true when the screen went.
    static bool closes(QDialog &item, bool escape)
    {
        QWidget *focused = QApplication::focusWidget();
        if (escape)
            QTest::keyClick(focused ? focused : &item, Qt::Key_Escape);
        else
            QTest::mouseClick(&button(item, "cmdCancel"), Qt::LeftButton);
        return !item.isVisible();
    }
};

TEST_F(OrderItemCloseAsksForChangesTest, aListChosenAgainAnOptionOrAValueBackIsNoChange)
{
    struct Case {
        const char *name;
        std::function<void(QDialog &)> touch;
    };
    const Case cases[] = {
        {"the discount type chosen and chosen back",
         [](QDialog &item) {
             QComboBox &type = list(item, "cboDiscountType");
             type.setFocus(Qt::TabFocusReason);
             QTest::keyClick(&type, Qt::Key_Up);
             QTest::keyClick(&type, Qt::Key_Down);
         }},
        {"the campaign chosen again as the focus leaves the list",
         [](QDialog &item) {
             QComboBox &campaign = list(item, "cboCampaignNumber");
             emit campaign.activated(campaign.currentIndex());
         }},
        {"Credit chosen, then Add again",
         [](QDialog &item) {
             option(item, "optCredit").click();
             option(item, "optAdd").click();
         }},
        {"the quantity typed back",
         [](QDialog &item) {
             QLineEdit &qty = box(item, "txtQty");
             const QString shown = qty.text();
             type(qty, QStringLiteral("5"));
             type(qty, shown);
         }},
    };
    for (const bool update : {true, false}) {
        for (const Case &c : cases) {
            for (const bool escape : {false, true}) {
                SCOPED_TRACE(testing::Message() << c.name << (update ? ", modified line" : ", new line")
                                                << (escape ? ", Esc" : ", Close"));
                ui.clear();
                bool closed = false;
                onItemScreen(update, [&](QDialog &item) {
                    c.touch(item);
                    closed = closes(item, escape);
                });
                EXPECT_TRUE(closed);
                EXPECT_TRUE(questions().isEmpty());
            }
        }
    }
    EXPECT_EQ(OrderFixture::linesOf(10), u"101x2 102x1");
    EXPECT_EQ(OrderFixture::linesOf(11), u"");
}

TEST_F(OrderItemCloseAsksForChangesTest, aRealChangeStillAsksAndOneUndoneDoesNot)
{
    for (const char *language : {"english", "french"}) {
        SCOPED_TRACE(language);
        setLanguage(language);
        const QString question = QLatin1String(language) == u"english"
                                     ? QStringLiteral("Do you want to save your changes?")
                                     : QStringLiteral("Voulez-vous enregistrer vos modifications?");
        ui.clear();
        onItemScreen(true, [&](QDialog &item) {
            // A credit is stored as one, though nothing was typed.
            option(item, "optCredit").click();
            ui.queueQuestionAnswer(basic::QuestionAnswer::Cancel);
            EXPECT_FALSE(closes(item, false));
            EXPECT_EQ(questions(), QStringList{question});

            option(item, "optAdd").click();
            type(box(item, "txtQty"), QStringLiteral("5"));
            ui.clear();
            ui.queueQuestionAnswer(basic::QuestionAnswer::Cancel);
            EXPECT_FALSE(closes(item, true));
            EXPECT_EQ(questions(), QStringList{question});

            type(box(item, "txtQty"), QStringLiteral("2"));
            ui.clear();
            EXPECT_TRUE(closes(item, true));
            EXPECT_TRUE(questions().isEmpty());
        });
    }
    EXPECT_EQ(OrderFixture::linesOf(10), u"101x2 102x1");
}

} // namespace
