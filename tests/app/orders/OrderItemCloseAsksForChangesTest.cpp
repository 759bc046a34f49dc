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
        button(screen, update ? "cmdEditProduct" : "cmdAddProduct").click();
        onOpenedModal(
            [&](QDialog &item) {
                if (!update) {
                    box(item, "txtProductId").setText(QStringLiteral("101"));
                    button(item, "cmdProduct").click();
                }
                steps(item);
            },
            QStringLiteral("OrderItemDetail"));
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
        // Stored as the same number: 10.00 is stored 10, a rate of 5 as 5.
        {"the price typed without its cents", [](QDialog &item) { type(box(item, "txtPrice"), QStringLiteral("10")); }},
        {"the rates typed with decimals",
         [](QDialog &item) {
             type(box(item, "txtGST"), QStringLiteral("5.00"));
             type(box(item, "txtPST"), QStringLiteral("7.50"));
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

TEST_F(OrderItemCloseAsksForChangesTest, yesOnANewLineWithATypedNumberTakesOksRoad)
{
    // Nothing retrieved yet: the second and third steps are disabled. A number typed, then Close
    // (or Esc) and Yes: the product of the number is fetched and shown, to be stored by OK; a
    // number in no product of the campaign gets OK's question, and No to it ends as OK would,
    // here by closing. Nothing is stored, and no box the line has not reached is refused.
    for (const char *language : {"english", "french"}) {
        for (const bool known : {false, true}) {
            SCOPED_TRACE(testing::Message() << language << (known ? ", a number of the campaign" : ", an unknown number"));
            setLanguage(language);
            const bool english = QLatin1String(language) == u"english";
            const QString saveQuestion = english ? QStringLiteral("Do you want to save your changes?")
                                                 : QStringLiteral("Voulez-vous enregistrer vos modifications?");
            const QString invalidProduct =
                english ? QStringLiteral("Would you like to search the product screen to find the correct product?")
                        : QStringLiteral("Voulez-vous trouvez un produit?");
            ui.clear();
            orders::OrderDetail &screen = showOrder(11);
            button(screen, "cmdAddProduct").click();
            onOpenedModal(
                [&](QDialog &item) {
                    const auto lookOfTheLine = [&item] {
                        // Disabled boxes look disabled; none is marked refused.
                        QStringList looks;
                        for (const char *name : {"txtPrice", "txtQty", "txtGST", "txtPST", "txtPage", "txtDiscount"}) {
                            const QLineEdit &b = box(item, name);
                            const QPalette standard = QApplication::palette(&b);
                            if (b.palette().color(QPalette::Disabled, QPalette::Base)
                                    != standard.color(QPalette::Disabled, QPalette::Base)
                                || shell::isMarkedInvalid(b))
                                looks << QString::fromLatin1(name);
                        }
                        return looks;
                    };
                    type(box(item, "txtProductId"), known ? QStringLiteral("102") : QStringLiteral("999"));
                    ui.queueQuestionAnswer(basic::QuestionAnswer::Yes);
                    if (!known) {
                        ui.queueConfirmAnswer(false);  // no product screen
                        EXPECT_TRUE(closes(item, false));
                        EXPECT_EQ(questions(), (QStringList{saveQuestion, invalidProduct}));
                        EXPECT_EQ(messages(), QStringList());
                        return;
                    }
                    EXPECT_FALSE(closes(item, true));
                    EXPECT_EQ(questions(), QStringList{saveQuestion});
                    EXPECT_EQ(messages(), QStringList());
                    EXPECT_EQ(box(item, "txtProduct").text(), english ? u"Lotion" : u"Lotion douce");
                    EXPECT_EQ(box(item, "txtPrice").text(), english ? u"20.00" : u"20,00");
                    EXPECT_TRUE(box(item, "txtPrice").isEnabled());
                    EXPECT_EQ(lookOfTheLine(), QStringList());
                    EXPECT_EQ(OrderFixture::linesOf(11), u"");
                    button(item, "cmdOK").click();  // what the screen shows
                    EXPECT_EQ(OrderFixture::linesOf(11), u"102x1");
                    EXPECT_EQ(lookOfTheLine(), QStringList());
                    ui.clear();
                    EXPECT_TRUE(closes(item, false));  // the cleared screen holds nothing to lose
                    EXPECT_EQ(questions(), QStringList());
                },
                QStringLiteral("OrderItemDetail"));
            flush();
            EXPECT_EQ(OrderFixture::linesOf(11), known ? u"102x1" : u"");
            OrderFixture::exec("DELETE FROM order_item WHERE order_no = 11");
        }
    }
}

TEST_F(OrderItemCloseAsksForChangesTest, aNewLineThatNamesNoProductYetHasNothingToLose)
{
    // Another campaign chosen, a description typed to search by: OK could store nothing yet.
    orders::OrderDetail &screen = showOrder(11);
    bool closed = false;
    button(screen, "cmdAddProduct").click();
    onOpenedModal(
        [&](QDialog &item) {
            QComboBox &campaign = list(item, "cboCampaignNumber");
            campaign.setFocus(Qt::TabFocusReason);
            QTest::keyClick(&campaign, Qt::Key_Down);
            type(box(item, "txtDesc"), QStringLiteral("Soap"));
            closed = closes(item, false);
        },
        QStringLiteral("OrderItemDetail"));
    flush();
    EXPECT_TRUE(closed);
    EXPECT_EQ(questions(), QStringList());
    EXPECT_EQ(messages(), QStringList());
}

} // namespace

TEST_F(OrderItemCloseAsksForChangesTest, aLineFetchedOnTheWayToBeingStoredIsStillSomethingToLose)
{
    // A number typed on a new line and Close -> Yes, or a number typed over the product retrieved
    // and OK: the product of the number is fetched and shown, and nothing is stored yet. Closing
    // then asks again: Yes stores the line shown, No drops it.
    enum class First : std::uint8_t { Ok = 0, CloseYes };
    for (const char *language : {"english", "french"}) {
        for (const First first : {First::Ok, First::CloseYes}) {
            for (const basic::QuestionAnswer second : {basic::QuestionAnswer::Yes, basic::QuestionAnswer::No}) {
                SCOPED_TRACE(testing::Message() << language << (first == First::Ok ? ", OK" : ", Close -> Yes")
                                                << (second == basic::QuestionAnswer::Yes ? ", then Yes" : ", then No"));
                setLanguage(language);
                const QString saveQuestion = QLatin1String(language) == u"english"
                                                 ? QStringLiteral("Do you want to save your changes?")
                                                 : QStringLiteral("Voulez-vous enregistrer vos modifications?");
                ui.clear();
                QString fetched;
                bool closed = false;
                orders::OrderDetail &screen = showOrder(11);
                button(screen, "cmdAddProduct").click();
                onOpenedModal(
                    [&](QDialog &item) {
                        if (first == First::Ok) {
                            type(box(item, "txtProductId"), QStringLiteral("101"));
                            button(item, "cmdProduct").click();
                        }
                        type(box(item, "txtProductId"), QStringLiteral("102"));
                        if (first == First::Ok) {
                            button(item, "cmdOK").click();
                        } else {
                            ui.queueQuestionAnswer(basic::QuestionAnswer::Yes);
                            EXPECT_FALSE(closes(item, false));
                        }
                        fetched = box(item, "txtProduct").text();
                        EXPECT_EQ(OrderFixture::linesOf(11), u"");
                        ui.clear();
                        ui.queueQuestionAnswer(second);
                        closed = closes(item, false);
                    },
                    QStringLiteral("OrderItemDetail"));
                flush();
                EXPECT_EQ(fetched, QLatin1String(language) == u"english" ? u"Lotion" : u"Lotion douce");
                EXPECT_EQ(questions(), QStringList{saveQuestion});
                EXPECT_TRUE(closed);
                EXPECT_EQ(OrderFixture::linesOf(11), second == basic::QuestionAnswer::Yes ? u"102x1" : u"");
                OrderFixture::exec("DELETE FROM order_item WHERE order_no = 11");
            }
        }
    }
}
