// The order's tax settings changed on an order that has lines: the question, both answers, and
// the item screen showing each line's own rates.

#include "OrderScreenTest.h"
#include "tests/support/AnswersLater.h"

namespace {

class OrderTaxQuestionTest : public OrderScreenTest {
protected:
    static QString lineRate(const char *column, qint64 product)
    {
        return OrderFixture::text(std::string("SELECT ") + column + " AS t FROM order_item WHERE order_no = 10 "
                                  "AND product_key = ?", {product});
    }

    qsizetype taxQuestions() const
    {
        return questions().filter(QStringLiteral("apply them to the items already entered")).size();
    }
};

TEST_F(OrderTaxQuestionTest, tickingCompoundTaxAsksWhetherTheLinesTakeIt)
{
    // Order 10: GST 5 and PST 7.5 on the order and on both its lines.
    for (const bool yes : {true, false}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        OrderFixture::exec("UPDATE orders SET order_tax_compound = 'n', order_tax2 = '7.5' WHERE order_no = 10");
        OrderFixture::exec("UPDATE order_item SET tax2_rate = '7.5', item_tax_compound = 'n' WHERE order_no = 10");
        const qsizetype asked = taxQuestions();
        orders::OrderDetail &screen = showOrder(10);
        ui.queueConfirmAnswer(yes);
        child<QCheckBox>(screen, QStringLiteral("chkCompound")).click();
        EXPECT_EQ(taxQuestions(), asked + 1);
        // Yes: the order is stored and every line takes its compounded rate; No: they keep theirs.
        const char *lines = yes ? "7.875" : "7.5";
        EXPECT_EQ(lineRate("tax2_rate", 101), QLatin1String(lines));
        EXPECT_EQ(lineRate("tax2_rate", 102), QLatin1String(lines));
        EXPECT_EQ(lineRate("tax1_rate", 101), u"5");
        EXPECT_EQ(child<QLineEdit>(screen, QStringLiteral("txtTax2")).text(), u"7.5");  // as typed
        EXPECT_EQ(grid(screen, "gridItems").textMatrix(1, 11), QLatin1String(yes ? "1.58" : "1.50"));

        // The item screen shows the line's own rates as typed, and OK keeps them.
        grid(screen, "gridItems").setRow(1);
        QString shown;
        button(screen, "cmdEditProduct").click();
        onOpenedModal(
            [&](QDialog &item) {
                shown = box(item, "txtPST").text();
                button(item, "cmdOK").click();
            },
            QStringLiteral("OrderItemDetail"));
        flush();
        EXPECT_EQ(shown, u"7.5");
        EXPECT_EQ(lineRate("tax2_rate", 101), QLatin1String(lines));
        EXPECT_EQ(stored("order_tax2", 10), u"7.875");
        EXPECT_EQ(taxQuestions(), asked + 1) << "storing the order asks nothing more";
        orders::orderDetail().unloadAfterDelete();
        flush();
    }
}

TEST_F(OrderTaxQuestionTest, aChangedRateAsksAndAnUnchangedOneDoesNot)
{
    orders::OrderDetail &screen = showOrder(10);
    screen.txtTax1_LostFocus();  // left as it was
    EXPECT_EQ(taxQuestions(), 0);
    ui.queueConfirmAnswer(true);
    child<QLineEdit>(screen, QStringLiteral("txtTax1")).setText(QStringLiteral("6"));
    screen.txtTax1_LostFocus();
    EXPECT_EQ(taxQuestions(), 1);
    EXPECT_EQ(lineRate("tax1_rate", 101), u"6");
    EXPECT_EQ(lineRate("tax1_rate", 102), u"6");
    EXPECT_EQ(stored("order_tax1", 10), u"6");

    // An order without lines has nothing to ask about.
    orders::OrderDetail &empty = showOrder(11);
    child<QLineEdit>(empty, QStringLiteral("txtTax1")).setText(QStringLiteral("7"));
    empty.txtTax1_LostFocus();
    EXPECT_EQ(taxQuestions(), 1);
}

TEST_F(OrderTaxQuestionTest, aRateLeftByTheUserAsksWithoutWaitingAndYesAppliesItInsideItsAnswer)
{
    // The box left (not inside a command): the question is up when the check returns, the lines
    // untouched; Yes stores the order and gives the lines the rate before its handling returns.
    for (const bool yes : {true, false}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        OrderFixture::exec("UPDATE orders SET order_tax1 = '5' WHERE order_no = 10");
        OrderFixture::exec("UPDATE order_item SET tax1_rate = '5' WHERE order_no = 10");
        testsupport::AnswersLater later;
        const basic::ScopedUiService service(later);
        orders::OrderDetail &screen = showOrder(10);
        child<QLineEdit>(screen, QStringLiteral("txtTax1")).setText(QStringLiteral("6"));
        EXPECT_TRUE(screen.txtTax1_LostFocus());
        ASSERT_TRUE(later.asking());
        EXPECT_EQ(lineRate("tax1_rate", 101), u"5");
        EXPECT_EQ(stored("order_tax1", 10), u"5");
        later.answer(yes ? basic::QuestionAnswer::Yes : basic::QuestionAnswer::No);
        EXPECT_FALSE(later.asking());
        EXPECT_EQ(lineRate("tax1_rate", 101), yes ? u"6" : u"5");
        EXPECT_EQ(lineRate("tax1_rate", 102), yes ? u"6" : u"5");
        EXPECT_EQ(stored("order_tax1", 10), yes ? u"6" : u"5");
        orders::orderDetail().unloadAfterDelete();
        flush();
    }
}

TEST_F(OrderTaxQuestionTest, aRateTypedAndSavedWithoutLeavingItsBoxAsksToo)
{
    for (const bool yes : {true, false}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        OrderFixture::exec("UPDATE orders SET order_tax1 = '5' WHERE order_no = 10");
        OrderFixture::exec("UPDATE order_item SET tax1_rate = '5' WHERE order_no = 10");
        const qsizetype asked = taxQuestions();
        orders::OrderDetail &screen = showOrder(10);
        child<QLineEdit>(screen, QStringLiteral("txtTax1")).setText(QStringLiteral("6"));
        ui.queueConfirmAnswer(yes);
        element(screen, "cmdMenu", 8).click();
        EXPECT_EQ(taxQuestions(), asked + 1);
        EXPECT_EQ(stored("order_tax1", 10), u"6");
        EXPECT_EQ(lineRate("tax1_rate", 101), yes ? u"6" : u"5");
        EXPECT_EQ(lineRate("tax1_rate", 102), yes ? u"6" : u"5");
        element(screen, "cmdMenu", 8).click();
        EXPECT_EQ(taxQuestions(), asked + 1) << "saving again asks nothing more";
        orders::orderDetail().unloadAfterDelete();
        flush();
    }
}

} // namespace
