/*
 * Drives the order detail screen end to end through the OrderScreenTest helpers. A test opens a
 * new order with cOrder_Load("New") or a stored one with showOrder or open, works its widgets
 * inside an onOpenedModal handler, and then checks the boxes, the grid, the database rows and the
 * questions and messages the scripted ui service recorded. Answers to confirmations are queued on
 * ui before the action that asks, and they are taken in the order queued.
 * testsupport::AnswersLater instead keeps a question pending, so a test can inspect the screen
 * before it answers. The cmdMenu buttons are reached by index: in these tests 0 is Find, 1 New, 7
 * Delete and 8 Save.
 */
#include "OrderScreenTest.h"
#include "app/shell/DashboardLinks.h"
#include "tests/support/AnswersLater.h"

using orders::cOrder_Load;

namespace {

using OrderDetailTest = OrderScreenTest;

} // namespace

TEST_F(OrderDetailTest, newOrderChosenCustomerSavedReloadedAndDeleted)
{
    // The count is taken before the screen opens, so the rise by one shows the screen's own insert
    // on opening and the return to this count shows its delete.
    const qint64 before = orderCount();
    QString number;
    // Set only as the handler's last step, so a modal that never opened, or an ASSERT that left
    // the handler early, fails the check after it.
    bool reached = false;
    cOrder_Load(QStringLiteral("New"));
    onOpenedModal([&](QDialog &s) {
        // Stored at once for the placeholder customer, which the screen does not show.
        number = box(s, "txtOrderCode").text();
        EXPECT_EQ(orderCount(), before + 1);
        EXPECT_EQ(stored("customer_id", number.toLongLong()), u"1");
        EXPECT_TRUE(list(s, "cboCustomer").currentText().isEmpty());
        // Find, New and Delete start disabled on a fresh order; Delete is expected enabled once a
        // chosen customer has been saved.
        EXPECT_FALSE(element(s, "cmdMenu", 0).isEnabled());
        EXPECT_FALSE(element(s, "cmdMenu", 1).isEnabled());
        EXPECT_FALSE(element(s, "cmdMenu", 7).isEnabled());
        EXPECT_EQ(box(s, "txtProcessingCharge").text(), u"2.50");
        EXPECT_EQ(box(s, "txtTotalPrice").text(), u"$2.50");
        // 2.50 at the 5 % first rate is 0.125, shown rounded as $0.13.
        EXPECT_EQ(box(s, "txtTax1Total").text(), u"$0.13");  // the charge taxed at the order's rates

        chooseCustomer(s, "bro");
        EXPECT_EQ(list(s, "cboCustomer").currentText(), u"Brown, Bea");
        // Save: the stored row's customer_id moves from the placeholder 1 to Brown's 4.
        element(s, "cmdMenu", 8).click();
        EXPECT_EQ(stored("customer_id", number.toLongLong()), u"4");
        EXPECT_TRUE(element(s, "cmdMenu", 7).isEnabled());
        EXPECT_EQ(list(s, "cboCustomer").currentText(), u"Brown, Bea");  // shown again from the database
        EXPECT_EQ(box(s, "txtOrderCode").text(), number);

        // Queued before the click because the delete confirmation is asked during it and takes the
        // next queued answer.
        ui.queueConfirmAnswer(true);
        element(s, "cmdMenu", 7).click();
        reached = true;
        // Yes has already deleted the order and hidden the dialog by the time the click returns.
        EXPECT_FALSE(s.isVisible());
    });
    EXPECT_TRUE(reached);
    EXPECT_EQ(orderCount(), before);
    EXPECT_EQ(questions(), QStringList{QStringLiteral("Are you sure you want to delete this order?")});
    EXPECT_TRUE(shell::gOrder().Id.isEmpty());  // renewed when the screen closed
}

TEST_F(OrderDetailTest, saveChecksCustomerThenDateThenCharge)
{
    // One row per save attempt; the fields set the three boxes that save checks, in the order it
    // checks them.
    struct Case {
        const char *name;
        const char *customer;  // typed into the customer box; "" leaves the placeholder
        const char *date;
        const char *charge;
        const char *message;   // nullptr: saved
        // "zz" is refused once when the customer box is left and once more by save, hence 2.
        int shown = 1;         // a name that is no customer is refused on leaving the box too
    };
    const Case cases[] = {
        {"all three wrong: only the customer", "", "31/02/2005", "abc", "Please select a valid customer from the list"},
        {"no such customer", "zz", "01/03/2005", "1.00", "Please select a valid customer from the list", 2},
        {"date and charge wrong", "ad", "31/02/2005", "abc", "Invalid Order Date"},
        {"a date is required", "ad", "", "1.00", "Invalid Order Date"},
        {"charge not a number", "ad", "01/03/2005", "abc", "Please enter a valid processing charge."},
        {"an empty charge is none", "ad", "01/03/2005", "", nullptr},
        {"grouped charge passes", "ad", "01/03/2005", "1,234.50", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ui.clear();
        QString number;
        cOrder_Load(QStringLiteral("New"));
        onOpenedModal([&](QDialog &s) {
            number = box(s, "txtOrderCode").text();
            // An empty string skips the choice, so the order keeps the placeholder customer 1.
            if (*c.customer)
                chooseCustomer(s, c.customer);
            box(s, "txtOrderDate").setText(QLatin1String(c.date));
            box(s, "txtProcessingCharge").setText(QLatin1String(c.charge));
            // mOrder_Save reports refusal as "error" and success as an empty string.
            EXPECT_EQ(orders::mOrder_Save(), c.message ? u"error" : u"");
            // The customer list is marked red only for a customer refusal; date and charge
            // refusals leave it unmarked.
            EXPECT_EQ(shell::isMarkedInvalid(list(s, "cboCustomer")),
                      c.message && QLatin1String(c.message).contains(u"customer"));
            detail(s).unloadAfterDelete();
        });
        flush();
        QStringList expected;
        // Adds the message `shown` times; a case that saves expects no message at all.
        for (int i = 0; c.message && i < c.shown; ++i)
            expected << QLatin1String(c.message);
        EXPECT_EQ(messages(), expected);
        if (!c.message) {
            // Every saving case typed "ad", which selects customer 2.
            EXPECT_EQ(stored("customer_id", number.toLongLong()), u"2");
            // Stored in canonical form; a blank charge box means no charge.
            EXPECT_EQ(stored("order_processing_charge", number.toLongLong()), *c.charge ? u"1234.5" : u"0");
        }
    }
}

TEST_F(OrderDetailTest, anOrderWhoseCustomerWasNeverChosenIsErasedOnCloseWithoutAQuestion)
{
    const qint64 before = orderCount();
    // Each lambda is one way of dismissing the dialog: the Close button, Escape, and the window's
    // close box.
    for (const auto &leave : std::vector<std::function<void(QDialog &)>>{
             [](QDialog &s) { button(s, "cmdClose").click(); },
             [](QDialog &s) { QTest::keyClick(&s, Qt::Key_Escape); },
             [](QDialog &s) { s.close(); },  // the close box
         }) {
        cOrder_Load(QStringLiteral("New"));
        onOpenedModal([&](QDialog &s) {
            EXPECT_EQ(orderCount(), before + 1);
            leave(s);
        });
        // The count is checked only after flush(), once the dismissal has been handled.
        flush();
        EXPECT_EQ(orderCount(), before);
    }
    // None of the three ways asks anything, because no customer was ever chosen.
    EXPECT_TRUE(questions().isEmpty());
}

TEST_F(OrderDetailTest, closingAnOrderWithoutLinesOffersToEraseIt)
{
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "yes" : "no");
        ui.clear();
        // The single queued answer is the one the erase question takes.
        ui.queueConfirmAnswer(yes);
        // Opened directly rather than as a modal, so Close is driven by calling cmdClose_Click.
        orders::OrderDetail &screen = showOrder(11);  // Brown's order, no lines
        screen.cmdClose_Click();
        flush();
        EXPECT_EQ(questions(), QStringList{QStringLiteral(
                                   "There are no items entered on this Order. Would you like to erase this order?")});
        // Yes removes order 11's row (count 0); No leaves it (count 1).
        EXPECT_EQ(OrderFixture::number("SELECT count(*) AS n FROM orders WHERE order_no = 11"), yes ? 0 : 1);
    }
}

TEST_F(OrderDetailTest, theDeleteAndEraseQuestionsAreUpWhenTheCommandReturnsAndTheirAnswerEndsIt)
{
    // Delete of an order, and Close of an order without lines: the question is up, the screen
    // open and the order stored when the command returns; the answer deletes (Yes) and closes
    // the screen before its own handling returns. No to Delete keeps both; No to the erase
    // question keeps the order and closes the screen.
    struct Case {
        const char *name;
        qint64 order;
        bool erase;  // Close of order 11 (no lines), else Delete of order 10
        bool yes;
        bool closes;
    };
    const Case cases[] = {
        {"delete, no", 10, false, false, false},
        {"delete, yes", 10, false, true, true},
        {"erase, no", 11, true, false, true},
        {"erase, yes", 11, true, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // For this iteration's scope, AnswersLater takes the place of the scripted answers, so the
        // question stays pending until answer() is called.
        testsupport::AnswersLater later;
        const basic::ScopedUiService service(later);
        orders::OrderDetail &screen = open(c.order);
        const QString count = QStringLiteral("SELECT count(*) AS n FROM orders WHERE order_no = %1").arg(c.order);
        if (c.erase)
            button(screen, "cmdClose").click();
        else
            element(screen, "cmdMenu", 7).click();
        // The command has returned with its question still up, and nothing has been deleted or
        // closed yet.
        ASSERT_TRUE(later.asking());
        EXPECT_TRUE(screen.isVisible());
        EXPECT_EQ(OrderFixture::number(count.toStdString()), 1);
        later.answer(c.yes ? basic::QuestionAnswer::Yes : basic::QuestionAnswer::No);
        // The answer must finish the command; a second question would mean the screen asked again.
        EXPECT_FALSE(later.asking()) << "asked again";
        EXPECT_EQ(OrderFixture::number(count.toStdString()), c.yes ? 0 : 1);
        // Only No to Delete leaves the screen visible; No to the erase question still closes it.
        EXPECT_EQ(screen.isVisible(), !c.closes);
        screen.unloadAfterDelete();
        flush();
        // A Yes deleted the order, so it is rebuilt for the following cases and tests: order 11
        // for customer 4 with no lines, order 10 for customer 2 with its two lines.
        if (c.yes) {
            OrderFixture::addOrder({c.order, c.erase ? 4 : 2, QStringLiteral("2005-01")});
            if (!c.erase) {
                OrderFixture::addLine({10, 101, 2, QStringLiteral("10.00")});
                OrderFixture::addLine({10, 102, 1, QStringLiteral("20.00"), QStringLiteral("y")});
            }
        }
    }
}

TEST_F(OrderDetailTest, leavingTheCustomerBoxOffersExemptionsAndTheCustomersCharge)
{
    cOrder_Load(QStringLiteral("New"));
    onOpenedModal([&](QDialog &s) {
        // The two answers are taken in this order: the exemption question comes first, then the
        // charge question.
        ui.queueConfirmAnswer(true);  // exempt from both: rates to 0
        ui.queueConfirmAnswer(true);  // the customer's own charge
        chooseCustomer(s, "bak");
        EXPECT_EQ(box(s, "txtCustomerID").text(), u"3");
        EXPECT_EQ(box(s, "txtTax1").text(), u"0");
        EXPECT_EQ(box(s, "txtTax2").text(), u"0");
        EXPECT_EQ(box(s, "txtProcessingCharge").text(), u"4.00");
        // Taking the customer's charge also sets the shared order record, not only the box.
        EXPECT_EQ(shell::gOrder().ProcessingCharge, u"4.00");  // copied into the order

        // Choosing a customer with no exemptions and no charge of her own puts back the default
        // rates and charge that Baker's answers replaced.
        chooseCustomer(s, "ada");  // both flags "n": the default rates come back, the default charge too
        EXPECT_EQ(box(s, "txtTax1").text(), u"5");
        EXPECT_EQ(box(s, "txtTax2").text(), u"7.5");
        EXPECT_EQ(box(s, "txtProcessingCharge").text(), u"2.50");
        detail(s).unloadAfterDelete();
    });
    EXPECT_EQ(questions(),
              (QStringList{QStringLiteral("This customer is exempt from: GST/HST PST. Would you like to change the "
                                          "default tax amount to 0% ?"),
                           QStringLiteral("This customer has a unique processing charge. Would you like to use it ?")}));
}

TEST_F(OrderDetailTest, findCustomerPutsTheChosenCustomerOnTheOrderAndCancelChangesNothing)
{
    cOrder_Load(QStringLiteral("New"));
    onOpenedModal([&](QDialog &s) {
        findCustomer(s, "Carter, Cy");
        EXPECT_EQ(box(s, "txtCustomerID").text(), u"5");
        EXPECT_EQ(list(s, "cboCustomer").currentText(), u"Carter, Cy");

        button(s, "cmdFindCustomer").click();
        // Cancel on the search closes it and leaves the order's customer unchanged.
        onOpenedModal([](QDialog &search) { button(search, "cmdCancel").click(); });
        EXPECT_EQ(box(s, "txtCustomerID").text(), u"5");
        // The shared current customer stays the placeholder 1 even though Carter was put on the
        // order.
        EXPECT_EQ(shell::gCustomer().Id.trimmed(), u"1");  // the discount defaults of new lines
        detail(s).unloadAfterDelete();
    });
}

TEST_F(OrderDetailTest, aKeyTypedWithFindCustomersSelectLandsInTheCustomerItChose)
{
    // Select on the customer search and a key at once: the key reaches the customer box once
    // Find customer has put the chosen customer there, as it would typed a moment later; read
    // before it, the name shown after it took its place.
    cOrder_Load(QStringLiteral("New"));
    onOpenedModal([&](QDialog &s) {
        list(s, "cboCustomer").setFocus();
        // Clicks Find customer, selects Carter on the search and types "x" at once; the key
        // arrives only after the name is in the box, so it is appended to it.
        findCustomerThenType([&] { button(s, "cmdFindCustomer").click(); }, "Carter, Cy", QStringLiteral("x"));
        EXPECT_EQ(box(s, "txtCustomerID").text().trimmed(), u"5");
        EXPECT_EQ(list(s, "cboCustomer").currentText(), u"Carter, Cyx");
        detail(s).unloadAfterDelete();
    });
}

TEST_F(OrderDetailTest, aFoundCustomersQuestionsWaitForNoAnswerAndEachAnswerGoesOnInsideItsHandling)
{
    // Find customer for Baker (exempt from both taxes, a charge of her own of 4.00): once the
    // search has closed her exemption question is up and the command has returned; Yes sets the
    // rates to 0 and brings her charge's question, whose Yes takes it, the totals following, each
    // before the handling of its answer returns: a key typed right after finds the order so.
    testsupport::AnswersLater later;
    cOrder_Load(QStringLiteral("New"));
    onOpenedModal([&](QDialog &s) {
        // Installed inside the handler, so only the questions asked from the order screen onward
        // are held open.
        const basic::ScopedUiService service(later);
        findCustomer(s, "Baker, Bob");
        // The search has closed and findCustomer has returned while the exemption question is
        // still pending.
        ASSERT_TRUE(later.asking());
        // Until the exemption is answered, the first rate stays at its default of 5.
        EXPECT_EQ(box(s, "txtTax1").text(), u"5");
        later.answer(basic::QuestionAnswer::Yes);
        EXPECT_EQ(box(s, "txtTax1").text(), u"0");
        EXPECT_EQ(box(s, "txtTax2").text(), u"0");
        // The charge question is raised inside the exemption answer's handling, and is pending
        // when answer() returns.
        ASSERT_TRUE(later.asking());
        EXPECT_EQ(box(s, "txtProcessingCharge").text(), u"2.50");
        later.answer(basic::QuestionAnswer::Yes);
        EXPECT_FALSE(later.asking());
        EXPECT_EQ(box(s, "txtProcessingCharge").text(), u"4.00");
        // With both rates at 0 the grand total is just Baker's 4.00 charge.
        EXPECT_EQ(box(s, "txtTax1Total").text(), u"$0.00");
        EXPECT_EQ(box(s, "txtGrandTotal").text(), u"$4.00");
        detail(s).unloadAfterDelete();
    });
}

TEST_F(OrderDetailTest, theRedOfARefusedCustomerGoesWhenACustomerIsChosenByAnyPath)
{
    struct Path {
        const char *name;
        std::function<void(QDialog &)> choose;
        // Also means the red mark should be gone and the customer ID should differ from the
        // placeholder 1.
        bool chosen;  // the box then names a real customer
    };
    const Path paths[] = {
        {"typed and left", [](QDialog &s) { chooseCustomer(s, "car"); }, true},
        {"typed, matching nobody", [](QDialog &s) { chooseCustomer(s, "zz"); }, false},
        {"Find customer, Select",
         [this](QDialog &s) { findCustomer(s, "Carter, Cy"); },
         true},
        {"Find customer, cancelled",
         [](QDialog &s) {
             button(s, "cmdFindCustomer").click();
             onOpenedModal([](QDialog &search) { button(search, "cmdCancel").click(); });
         },
         false},
        {"New customer, saved",
         [](QDialog &s) {
             button(s, "cmdCustomer").click();
             onOpenedModal([](QDialog &customer) {
                 box(customer, "txtFileAs").setText(QStringLiteral("Dion, Lea"));
                 element(customer, "cmdMenu", 0).click();
                 button(customer, "cmdSelect").click();
             });
         },
         true},
    };
    for (const Path &path : paths) {
        SCOPED_TRACE(path.name);
        cOrder_Load(QStringLiteral("New"));
        onOpenedModal([&](QDialog &s) {
            QComboBox &customer = list(s, "cboCustomer");
            // A save attempt with the placeholder customer is refused, and that refusal marks the
            // customer list red.
            EXPECT_EQ(orders::mOrder_Save(), u"error");  // no customer yet
            ASSERT_TRUE(shell::isMarkedInvalid(customer));
            path.choose(s);
            // The mark is cleared only by a path that ends on a real customer; a name matching
            // nobody or a cancelled search leaves it.
            EXPECT_EQ(shell::isMarkedInvalid(customer), !path.chosen);
            EXPECT_EQ(box(s, "txtCustomerID").text().trimmed() != u"1", path.chosen);
            detail(s).unloadAfterDelete();
        });
        flush();
    }
}

TEST_F(OrderDetailTest, aCustomerChosenThroughTheSearchIsAChangeClosingAsksAbout)
{
    cOrder_Load(QStringLiteral("New"));
    onOpenedModal([&](QDialog &s) {
        findCustomer(s, "Carter, Cy");
        ASSERT_NE(box(s, "txtCustomerID").text().trimmed(), u"1");
        ui.clear();
        // Cancel to the unsaved-changes question on Close keeps the screen open.
        ui.queueQuestionAnswer(basic::QuestionAnswer::Cancel);
        button(s, "cmdClose").click();
        EXPECT_TRUE(s.isVisible());
        // Exactly one confirmation was asked, which shows the customer found through the search
        // counted as a change.
        EXPECT_EQ(ui.count(basic::ScriptedUiService::Kind::Confirm), 1);
        detail(s).unloadAfterDelete();
    });
    flush();
}

TEST_F(OrderDetailTest, anOrderShownAfterARefusedSaveStartsWithoutTheRed)
{
    cOrder_Load(QStringLiteral("New"));
    onOpenedModal([&](QDialog &s) {
        EXPECT_EQ(orders::mOrder_Save(), u"error");
        ASSERT_TRUE(shell::isMarkedInvalid(list(s, "cboCustomer")));
        // Reloading the same unchosen order clears the red mark left by the refused save.
        orders::mOrder_Load(shell::gOrder());  // the same unchosen order shown afresh
        EXPECT_FALSE(shell::isMarkedInvalid(list(s, "cboCustomer")));
        detail(s).unloadAfterDelete();
    });
}

TEST_F(OrderDetailTest, compoundTaxIsStoredCompoundedAndShownAsTyped)
{
    cOrder_Load(QStringLiteral("New"));
    onOpenedModal([&](QDialog &s) {
        const QString number = box(s, "txtOrderCode").text();
        chooseCustomer(s, "ada");
        child<QCheckBox>(s, QStringLiteral("chkCompound")).setChecked(true);
        element(s, "cmdMenu", 8).click();
        // Compound GST/PST is stored applied on top of the first rate: 7.5 × 1.05 = 7.875.
        EXPECT_EQ(stored("order_tax2", number.toLongLong()), u"7.875");
        // The box still shows the rate as typed, not the compounded value.
        EXPECT_EQ(box(s, "txtTax2").text(), u"7.5");
        EXPECT_TRUE(child<QCheckBox>(s, QStringLiteral("chkCompound")).isChecked());
        // 2.50 × 7.875 % = 0.196875, shown rounded as $0.20.
        EXPECT_EQ(box(s, "txtTax2Total").text(), u"$0.20");  // 2.50 x 7.875 %
        detail(s).unloadAfterDelete();
    });
}

TEST_F(OrderDetailTest, hiddenTaxControlsComeBackForAnOrderThatUsesTheTaxes)
{
    // Both 'N' and lower-case 'n' turn a tax off.
    OrderFixture::exec("UPDATE orders SET order_tax1_enabled = 'N', order_tax2_enabled = 'n' WHERE order_no = 11");
    orders::OrderDetail &screen = showOrder(11);
    for (const char *name : {"txtTax1", "txtTax2", "txtTax1Total", "txtTax2Total"})
        EXPECT_TRUE(box(screen, name).isHidden()) << name;
    EXPECT_TRUE(child<QWidget>(screen, QStringLiteral("frmTaxes")).isHidden());
    // The checks that follow read the same `screen` again, now showing order 10, whose taxes are
    // on.
    showOrder(10);
    for (const char *name : {"txtTax1", "txtTax2", "txtTax1Total", "txtTax2Total"})
        EXPECT_FALSE(box(screen, name).isHidden()) << name;
    EXPECT_FALSE(child<QWidget>(screen, QStringLiteral("chkCompound")).isHidden());
}

TEST_F(OrderDetailTest, linesGridForEachTaxFlagCombinationInBothLanguages)
{
    struct Case {
        const char *tax1;
        const char *tax2;
        const char *language;
        const char *headings;  // joined by "|"
        const char *firstLine;
    };
    // The trailing "|" in each expected string stands for a last column whose cells are empty.
    // Each GST or PST column is present only when its flag is "Y".
    const Case cases[] = {
        {"Y", "Y", "english",
         "#|Campaign|Page|Product #|Description|Qty|Each|Total|Discount|Your Price|GST|PST|Size|Colour|",
         "1|2005-01|12|000101|Soap|2|10.00|20.00||20.00|1.00|1.50|medium|red|"},
        {"N", "Y", "english", "#|Campaign|Page|Product #|Description|Qty|Each|Total|Discount|Your Price|PST|Size|Colour|",
         "1|2005-01|12|000101|Soap|2|10.00|20.00||20.00|1.50|medium|red|"},
        {"Y", "N", "english", "#|Campaign|Page|Product #|Description|Qty|Each|Total|Discount|Your Price|GST|Size|Colour|",
         "1|2005-01|12|000101|Soap|2|10.00|20.00||20.00|1.00|medium|red|"},
        {"n", "n", "english", "#|Campaign|Page|Product #|Description|Qty|Each|Total|Discount|Your Price|Size|Colour|",
         "1|2005-01|12|000101|Soap|2|10.00|20.00||20.00|medium|red|"},
        {"Y", "Y", "french",
         "#|Camp.|Page|Produit|Description|Qté|Chacun|Total|Escompte|Votre Coût|GST|PST|Size|Colour|",
         "1|2005-01|12|000101|Savon|2|10,00|20,00||20,00|1,00|1,50|moyen|rouge|"},
        {"N", "N", "french", "#|Camp.|Page|Produit|Description|Qté|Chacun|Total|Escompte|Votre Coût|Size|Colour|",
         "1|2005-01|12|000101|Savon|2|10,00|20,00||20,00|moyen|rouge|"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.tax1) + c.tax2 + c.language);
        setLanguage(c.language);
        // The flags are bound as parameters, so each case's letters are stored exactly as written,
        // lower case included.
        OrderFixture::exec("UPDATE orders SET order_tax1_enabled = ?, order_tax2_enabled = ? WHERE order_no = 10",
                           {QLatin1String(c.tax1), QLatin1String(c.tax2)});
        orders::OrderDetail &screen = showOrder(10);
        // Row 0 holds the headings, row 1 the order's first line and row 2 its credit line.
        const ui::FlexGrid &g = grid(screen, "gridItems");
        QStringList headings;
        QStringList first;
        for (int col = 0; col < g.cols(); ++col) {
            headings << g.textMatrix(0, col);
            first << g.textMatrix(1, col);
        }
        EXPECT_EQ(headings.join(u'|'), QString::fromUtf8(c.headings));
        EXPECT_EQ(first.join(u'|'), QString::fromUtf8(c.firstLine));
        EXPECT_EQ(g.rows(), 3);
        // Column 6 is "Each"; the credit line's amount is negative and uses the language's decimal
        // separator.
        EXPECT_EQ(g.textMatrix(2, 6), QString::fromUtf8(c.language[0] == 'f' ? "-20,00" : "-20.00"));  // the credit
        EXPECT_EQ(g.cellBackground(1, 7), QColor(192, 192, 255));
        // The window title also follows the language.
        EXPECT_EQ(screen.windowTitle(), c.language[0] == 'f' ? u"Information Sur la Commande" : u"Dorvanta 2006");
        screen.unloadAfterDelete();
        flush();
    }
}

TEST_F(OrderDetailTest, totalsOfALoadedOrderAndTheirRecomputingWhenAFieldIsLeft)
{
    orders::OrderDetail &screen = showOrder(10);  // 2 x 10.00, a 20.00 credit, charge 2.50
    EXPECT_EQ(box(screen, "txtTotalPrice").text(), u"$2.50");
    // 2.50 × 5 % = 0.125, shown as $0.13; 2.50 × 7.5 % = 0.1875, shown as $0.19; 2.50 + 0.13 +
    // 0.19 = $2.82.
    EXPECT_EQ(box(screen, "txtTax1Total").text(), u"$0.13");
    EXPECT_EQ(box(screen, "txtTax2Total").text(), u"$0.19");
    EXPECT_EQ(box(screen, "txtGrandTotal").text(), u"$2.82");
    // The order quantity adds the quantities of the two lines, 2 and 1.
    EXPECT_EQ(shell::gOrder().Qty, u"3");

    box(screen, "txtProcessingCharge").setText(QStringLiteral("12.50"));
    // Leaving a box that holds a valid value returns true and recomputes the totals at once.
    EXPECT_TRUE(screen.txtProcessingCharge_LostFocus());
    EXPECT_EQ(box(screen, "txtTotalPrice").text(), u"$12.50");
    box(screen, "txtTax1").setText(QString());
    // An empty rate is accepted, written back as "0", and taxes nothing.
    EXPECT_TRUE(screen.txtTax1_LostFocus());
    EXPECT_EQ(box(screen, "txtTax1").text(), u"0");
    EXPECT_EQ(box(screen, "txtTax1Total").text(), u"$0.00");

    box(screen, "txtTax2").setText(QStringLiteral("x"));
    // Text that is not a number is refused with false, the box is marked red, and the message for
    // that tax is shown.
    EXPECT_FALSE(screen.txtTax2_LostFocus());
    EXPECT_TRUE(shell::isMarkedInvalid(box(screen, "txtTax2")));
    box(screen, "txtOrderDate").setText(QString());
    EXPECT_FALSE(screen.txtOrderDate_LostFocus());
    // The two refusals are reported in the order the boxes were left.
    EXPECT_EQ(messages(), (QStringList{QStringLiteral("Please enter a valid PST amount"),
                                       QStringLiteral("Please enter a valid order date (dd/mm/yyyy)")}));
}

TEST_F(OrderDetailTest, printInvoiceStoresTheShownOrderThenPrintsItsInvoice)
{
    QStringList printed;
    // The printer hook records each order number; the stored-charge check inside it proves the
    // save happened before printing.
    orders::setInvoicePrinter([&](const QString &orderNo) {
        printed << orderNo;
        EXPECT_EQ(stored("order_processing_charge", 10), u"3.25");  // stored before printing
    });
    orders::OrderDetail &screen = showOrder(10);
    box(screen, "txtProcessingCharge").setText(QStringLiteral("3.25"));
    menuItem(screen, "mnuFilePrintInvoice").trigger();
    EXPECT_EQ(printed, QStringList{QStringLiteral("10")});

    // A refused save prints nothing and says why.
    box(screen, "txtProcessingCharge").setText(QStringLiteral("x"));
    menuItem(screen, "mnuFilePrintInvoice").trigger();
    // The refused save leaves the printed count at one and adds one message.
    EXPECT_EQ(printed.size(), 1);
    EXPECT_EQ(messages().size(), 1);
    // Cleared so later tests do not call this test's hook.
    orders::setInvoicePrinter({});
}

TEST_F(OrderDetailTest, aStoredValueLongerThanABoxsTypingLimitIsShownWhole)
{
    OrderFixture::exec("UPDATE orders SET order_processing_charge = '123456789012.50' WHERE order_no = 10");
    orders::OrderDetail &screen = showOrder(10);
    QLineEdit &charge = box(screen, "txtProcessingCharge");
    // The stored value is shown whole and grouped, even though it is longer than typing allows.
    EXPECT_EQ(charge.text(), u"123,456,789,012.50");
    charge.clear();
    charge.setFocus();
    QTest::keyClicks(&charge, QStringLiteral("1234567890123456"));
    // Typing stops at 14 characters, the length of "$99,999,999.99".
    EXPECT_EQ(charge.text(), u"12345678901234");  // typing stops at the longest amount ("$99,999,999.99")
}

TEST_F(OrderDetailTest, menuItemsRunTheCommandsOfTheirButtons)
{
    const qint64 before = orderCount();
    cOrder_Load(QStringLiteral("New"));
    onOpenedModal([&](QDialog &s) {
        chooseCustomer(s, "ada");
        const QString number = box(s, "txtOrderCode").text();
        menuItem(s, "mnuFileSave").trigger();
        EXPECT_EQ(stored("customer_id", number.toLongLong()), u"2");
        // The help item named mnuHelpQZV raises one About.
        menuItem(s, "mnuHelpQZV").trigger();
        EXPECT_EQ(ui.count(Kind::About), 1);
        // No to the delete question keeps the order and the screen.
        ui.queueConfirmAnswer(false);
        menuItem(s, "mnuFileDelete").trigger();
        EXPECT_EQ(questions().size(), 1);
        EXPECT_TRUE(s.isVisible());  // No keeps the order and the screen
        menuItem(s, "mnuFileNew").trigger();
        // New gives the screen a new order number; the saved order stays stored.
        EXPECT_NE(box(s, "txtOrderCode").text(), number);
        menuItem(s, "mnuFileClose").trigger();
        EXPECT_FALSE(s.isVisible());
    });
    // The second, unchosen order was erased on Close, so only the saved one adds to the count.
    EXPECT_EQ(orderCount(), before + 1);  // the saved one stays; the unchosen second one went on Close
}

TEST_F(OrderDetailTest, theDashboardsOrderLinksOpenTheOrderScreenAndTheOrderSearch)
{
    // Registers the openers that the dashboard links look up by name.
    orders::registerOrderScreens();
    QStringList shown;
    const auto record = [&](QDialog &s) {
        shown << s.objectName();
        // Only the order screen needs unloading here; the search is just recorded.
        if (s.objectName() == u"OrderDetail")
            detail(s).unloadAfterDelete();
    };
    shell::screenOpener(QStringLiteral("linkAddOrder"))();
    onOpenedModal(record);
    shell::screenOpener(QStringLiteral("linkChangeOrder"))();
    onOpenedModal(record);
    EXPECT_EQ(shown, (QStringList{QStringLiteral("OrderDetail"), QStringLiteral("OrderSearch")}));
    // Empty openers are set back so later tests find no link registered.
    shell::setScreenOpener(QStringLiteral("linkAddOrder"), {});
    shell::setScreenOpener(QStringLiteral("linkChangeOrder"), {});
}

TEST_F(OrderDetailTest, anOrderWithoutAChosenProvinceIsStoredWithTheSettingsProvince)
{
    CustomerFixture::exec("UPDATE system_information SET location_id = 9");
    cOrder_Load(QStringLiteral("New"));
    onOpenedModal([&](QDialog &s) {
        const QString number = box(s, "txtOrderCode").text();
        chooseCustomer(s, "ada");
        // Index -1 leaves the province list with no selection.
        list(s, "cboProvinceState").setCurrentIndex(-1);
        element(s, "cmdMenu", 8).click();
        // Without a chosen province the order is saved with location 9 from system_information.
        EXPECT_EQ(stored("location_id", number.toLongLong()), u"9");  // never -1
        detail(s).unloadAfterDelete();
    });
}

TEST_F(OrderDetailTest, anExemptionAcceptedOnLeavingTheCustomerBoxShowsTheNewTaxesAtOnce)
{
    cOrder_Load(QStringLiteral("New"));
    onOpenedModal([&](QDialog &s) {
        // The default charge at 5 % before any customer is chosen.
        EXPECT_EQ(box(s, "txtTax1Total").text(), u"$0.13");  // the charge of 2.50 taxed at 5 %
        ui.queueConfirmAnswer(true);   // exempt from both: rates to 0
        ui.queueConfirmAnswer(false);  // keep the default charge
        chooseCustomer(s, "bak");
        EXPECT_EQ(box(s, "txtProcessingCharge").text(), u"2.50");
        EXPECT_EQ(box(s, "txtTax1Total").text(), u"$0.00");
        EXPECT_EQ(box(s, "txtTax2Total").text(), u"$0.00");
        // With both rates at 0 and the default charge kept, the grand total is just 2.50.
        EXPECT_EQ(box(s, "txtGrandTotal").text(), u"$2.50");
        detail(s).unloadAfterDelete();
    });
}

TEST_F(OrderDetailTest, anExemptionAcceptedForAFoundOrNewCustomerShowsTheNewTaxesAtOnce)
{
    struct Path {
        const char *name;
        const char *button;
        // Receives the search or the customer screen that the button opened, and chooses or makes
        // an exempt customer there.
        std::function<void(QDialog &)> choose;  // on the customer screen the button opens
    };
    const Path paths[] = {
        {"Find customer", "cmdFindCustomer",
         [](QDialog &search) {
             box(search, "txtLast").setText(QString());
             list(search, "cboCustomer").setEditText(QStringLiteral("Baker, Bob"));
             // The search screen names its menu "cmdmenu", in lower case.
             element(search, "cmdmenu", 0).click();
             button(search, "cmdSelect").click();
         }},
        {"New customer", "cmdCustomer",
         [](QDialog &customer) {
             box(customer, "txtFileAs").setText(QStringLiteral("Dion, Lea"));
             // Ticking both boxes makes the new customer exempt from both taxes, like Baker.
             child<QCheckBox>(customer, QStringLiteral("chkGST")).setChecked(true);
             child<QCheckBox>(customer, QStringLiteral("chkPST")).setChecked(true);
             element(customer, "cmdMenu", 0).click();
             button(customer, "cmdSelect").click();
         }},
    };
    for (const Path &path : paths) {
        SCOPED_TRACE(path.name);
        ui.clear();
        cOrder_Load(QStringLiteral("New"));
        onOpenedModal([&](QDialog &s) {
            EXPECT_EQ(box(s, "txtTax1Total").text(), u"$0.13");  // the charge of 2.50 taxed at 5 %
            ui.queueConfirmAnswer(true);   // exempt from both: rates to 0
            ui.queueConfirmAnswer(false);  // keep the default charge
            button(s, path.button).click();
            onOpenedModal(path.choose);
            EXPECT_EQ(box(s, "txtTax1").text(), u"0");
            EXPECT_EQ(box(s, "txtProcessingCharge").text(), u"2.50");
            EXPECT_EQ(box(s, "txtTax1Total").text(), u"$0.00");
            EXPECT_EQ(box(s, "txtTax2Total").text(), u"$0.00");
            EXPECT_EQ(box(s, "txtGrandTotal").text(), u"$2.50");
            detail(s).unloadAfterDelete();
        });
        flush();
        // Both paths raise the exemption question in this wording, which names no tax.
        EXPECT_TRUE(questions().contains(QStringLiteral(
            "This customer is exempt from taxes. Would you like to change the default tax amount to 0% ?")));
    }
}

TEST_F(OrderDetailTest, aNewCustomerDeletedBeforeReturningPutsNoCustomerOnTheOrder)
{
    // The customer screen hands back the reserved customer 1 after Delete: the order keeps the
    // customer it had (none, or Brown), never the first customer of the list.
    for (const char *typed : {"", "bro"}) {
        // Run once with no customer chosen and once with Brown chosen first.
        SCOPED_TRACE(*typed ? "Brown chosen first" : "no customer yet");
        ui.clear();
        QString number;
        cOrder_Load(QStringLiteral("New"));
        onOpenedModal([&](QDialog &s) {
            number = box(s, "txtOrderCode").text();
            if (*typed)
                chooseCustomer(s, typed);
            button(s, "cmdCustomer").click();
            onOpenedModal([&](QDialog &customer) {
                box(customer, "txtFileAs").setText(QStringLiteral("Dion, Lea"));
                element(customer, "cmdMenu", 0).click();
                // Yes to the customer screen's delete question removes the customer just saved.
                ui.queueConfirmAnswer(true);  // delete it
                element(customer, "cmdMenu", 7).click();
            });
            // After the delete, the customer handed back is the reserved 1.
            EXPECT_EQ(shell::gCustomer().Id.trimmed(), u"1");
            EXPECT_EQ(list(s, "cboCustomer").currentText(), *typed ? u"Brown, Bea" : u"");
            EXPECT_EQ(box(s, "txtCustomerID").text().trimmed(), *typed ? u"4" : u"1");
            // Saving with Brown succeeds; with no customer it is refused, which the message check
            // below expects.
            element(s, "cmdMenu", 8).click();
            detail(s).unloadAfterDelete();
        });
        flush();
        // The customer made and deleted here would have been number 6; no row remains.
        EXPECT_EQ(CustomerFixture::number("SELECT count(*) AS n FROM customer WHERE customer_id = 6"), 0);
        EXPECT_EQ(messages(), *typed ? QStringList() : QStringList{QStringLiteral(
                                                          "Please select a valid customer from the list")});
        if (*typed) {
            EXPECT_EQ(stored("customer_id", number.toLongLong()), u"4");
        }
    }
}

TEST_F(OrderDetailTest, anExemptionAcceptedOnAnOrderWithoutChargeReachesItsLinesAndTotals)
{
    // No processing charge: the customer's charge is not offered, but the rates still count.
    OrderFixture::addLine({11, 101, 3, QStringLiteral("10.00")});
    OrderFixture::exec("UPDATE orders SET order_processing_charge = '0' WHERE order_no = 11");
    orders::OrderDetail &screen = showOrder(11);
    EXPECT_EQ(box(screen, "txtTax1Total").text(), u"$1.50");
    ui.queueConfirmAnswer(true);  // exempt from both: rates to 0
    // The second Yes applies the new rates to the existing lines as well.
    ui.queueConfirmAnswer(true);  // the lines take the new rates
    chooseCustomer(screen, "bak");
    EXPECT_EQ(box(screen, "txtTax1Total").text(), u"$0.00");
    EXPECT_EQ(box(screen, "txtTax2Total").text(), u"$0.00");
    // Rates at 0 and no charge leave the lines' 30.00 as the grand total.
    EXPECT_EQ(box(screen, "txtGrandTotal").text(), u"$30.00");
    // The line's stored rate is rewritten, not only the totals on screen.
    EXPECT_EQ(OrderFixture::text("SELECT tax1_rate AS t FROM order_item WHERE order_no = 11"), u"0");
    // A charge of 0 means the customer's own charge is not offered.
    EXPECT_EQ(questions().size(), 2);  // the exemption, then the lines' rates; no charge question
}

TEST_F(OrderDetailTest, theOrderChosenInFindIsShownWhenTheSearchsSelectReturns)
{
    // Find on an order screen opened for a new order opens the search; the order chosen there is
    // on the screen once Select's own handling returns, before any key typed after it (which would
    // otherwise go into the screen's box and be overwritten by the order loaded after it).
    QString shownWhenSelectReturned;
    cOrder_Load(QStringLiteral("New"));
    onOpenedModal([&](QDialog &s) {
        chooseCustomer(s, "car");
        // Save stores the order with Carter; Find is pressed only after that.
        element(s, "cmdMenu", 8).click();  // stored: Find is offered
        // thenOnModal is given the search's handler before Find opens it, and that handler reads
        // the order screen right after cmdView returns.
        thenOnModal(
            [&](QDialog &search) {
                box(search, "txtOrderCode").setText(QStringLiteral("10"));
                element(search, "cmdMenu", 0).click();
                button(search, "cmdView").click();
                // Read inside the search handler, so it captures what the order screen showed as
                // soon as cmdView's handling returned.
                shownWhenSelectReturned = box(s, "txtOrderCode").text();
            },
            QStringLiteral("OrderSearch"));
        element(s, "cmdMenu", 0).click();
        flush();
        // After flush the screen still shows order 10.
        EXPECT_EQ(box(s, "txtOrderCode").text(), u"10");
    });
    EXPECT_EQ(shownWhenSelectReturned.toStdString(), "10");
}

TEST_F(OrderDetailTest, aNewOrderLeftThroughFindAfterARefusedSaveIsErased)
{
    const qint64 before = orderCount();
    // Opened for a new order: Find searches for another one. Closing the search keeps the new
    // order on the screen; choosing another order erases it.
    for (const bool choose : {false, true}) {
        SCOPED_TRACE(choose ? "another order chosen" : "search closed");
        ui.clear();
        QString number;
        cOrder_Load(QStringLiteral("New"));
        onOpenedModal([&](QDialog &s) {
            number = box(s, "txtOrderCode").text();
            // The refused save adds the customer message that the message check after the loop
            // expects first.
            element(s, "cmdMenu", 8).click();  // refused: no customer; Find is offered now
            element(s, "cmdMenu", 0).click();
            onOpenedModal(
                [&](QDialog &search) {
                    box(search, "txtOrderCode").setText(QStringLiteral("10"));
                    element(search, "cmdMenu", 0).click();
                    // cmdView chooses order 10; cmdClose leaves the search without choosing.
                    button(search, choose ? "cmdView" : "cmdClose").click();
                },
                QStringLiteral("OrderSearch"));
            // The order chosen is loaded, and the new one erased, when the search's button returns.
            EXPECT_EQ(box(s, "txtOrderCode").text(), choose ? QStringLiteral("10") : number);
            // Choosing another order erases the unchosen new one at once; closing the search keeps
            // it stored.
            EXPECT_EQ(orderCount(), choose ? before : before + 1);
            // Close also erases the kept new order, since its customer was never chosen.
            button(s, "cmdClose").click();
        });
        flush();
        EXPECT_EQ(orderCount(), before);
        EXPECT_EQ(messages().value(0), u"Please select a valid customer from the list");
    }

    // Opened from the order search: Find goes back to it, and the new order does not stay.
    ui.clear();
    // Opened through the order search, so Find on the detail screen returns to that search.
    cOrder_Load(QStringLiteral("Find"));
    onOpenedModal([&](QDialog &search) {
        box(search, "txtOrderCode").setText(QStringLiteral("10"));
        element(search, "cmdMenu", 0).click();
        button(search, "cmdView").click();
        onOpenedModal(
            [&](QDialog &s) {
                // New adds a fresh unchosen order while the search is still open.
                element(s, "cmdMenu", 1).click();  // New
                EXPECT_EQ(orderCount(), before + 1);
                element(s, "cmdMenu", 8).click();  // refused
                element(s, "cmdMenu", 0).click();  // Find
                // Find hides the detail screen instead of opening a second search.
                EXPECT_FALSE(s.isVisible());
            },
            QStringLiteral("OrderDetail"));
        // The unchosen order made by New was erased on the way back.
        EXPECT_EQ(orderCount(), before);
        button(search, "cmdClose").click();
    });
    EXPECT_EQ(orderCount(), before);
}

namespace {

/// New customer on the order screen: a customer is typed, saved and deleted on the customer
/// screen, which then hands back the reserved customer "1".
class OrderNewCustomerTest : public OrderScreenTest {
protected:
    /// Runs New customer on `s`, saving then deleting "Dion, Lea"; no customer is left stored.
    void addThenDelete(QDialog &s)
    {
        // The count before New customer, so that the rise after the save and the fall after the
        // delete can both be checked.
        const qint64 customers = customerCount();
        button(s, "cmdCustomer").click();
        onOpenedModal(
            [&](QDialog &customer) {
                box(customer, "txtFileAs").setText(QStringLiteral("Dion, Lea"));
                // Both a file-as name and a last name are filled in before the save.
                box(customer, "txtLast").setText(QStringLiteral("Dion"));
                element(customer, "cmdMenu", 0).click();
                EXPECT_EQ(customerCount(), customers + 1);
                ui.queueConfirmAnswer(true);
                element(customer, "cmdMenu", 7).click();
                // The delete closes the customer screen before the click returns, which hands
                // control back to the order screen.
                EXPECT_FALSE(customer.isVisible()) << "deleted: the customer screen closes";
            },
            QStringLiteral("CustomerDetail"));
        // Back on the order screen, the customer count has returned to its starting value.
        EXPECT_EQ(customerCount(), customers);
    }

    // Counts every customer row, including the reserved placeholder.
    static qint64 customerCount() { return OrderFixture::number("SELECT count(*) AS n FROM customer"); }
};

} // namespace

TEST_F(OrderNewCustomerTest, aCustomerSavedThenDeletedPutsNoCustomerOnANewOrder)
{
    cOrder_Load(QStringLiteral("New"));
    onOpenedModal([&](QDialog &s) {
        addThenDelete(s);
        // The customer handed back is the placeholder, so the order keeps its 1 and shows an empty
        // name.
        EXPECT_EQ(box(s, "txtCustomerID").text().trimmed(), u"1");  // the placeholder, shown as no name
        EXPECT_EQ(list(s, "cboCustomer").currentText(), QString());
        EXPECT_EQ(shell::gOrder().Customer_ID.trimmed(), u"1");  // the placeholder, as before
        // The order is still refused at save, as it was before a customer was made.
        EXPECT_EQ(orders::mOrder_Save(), u"error");             // still no customer to save it for
        detail(s).unloadAfterDelete();
    });
    flush();
    // The refused save is the only message raised.
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Please select a valid customer from the list")});
}

TEST_F(OrderNewCustomerTest, anOrdersCustomerStaysAfterACustomerIsSavedThenDeleted)
{
    // Order 11 is stored for Brown, customer 4.
    orders::OrderDetail &brown = showOrder(11);
    addThenDelete(brown);
    // The handed-back placeholder does not replace the customer the order already had.
    EXPECT_EQ(box(brown, "txtCustomerID").text().trimmed(), u"4");
    EXPECT_EQ(list(brown, "cboCustomer").currentText(), u"Brown, Bea");
    EXPECT_EQ(shell::gOrder().Customer_ID.trimmed(), u"4");
    // Leaving the box with Brown in it must not bring back the deleted customer or the
    // placeholder.
    brown.cboCustomer_LostFocus();  // the user tabs through the customer box
    EXPECT_EQ(orders::mOrder_Save(), u"");
    // The save keeps Brown on the stored row.
    EXPECT_EQ(stored("customer_id", 11), u"4");
}
