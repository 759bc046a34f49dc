/*
 * Drives the order item screen and checks what it shows, refuses, asks and stores, in English and
 * French. Most tests work as the user does: they go through the order screen's add and modify
 * commands, run their steps inside onOpenedModal, and then flush. Other tests call the screen's
 * transfers and LostFocus checks directly on a screen that is loaded but not shown. Results come
 * from two places: the calls the scripted UI records, and OrderFixture queries on the database. A
 * queued answer is taken by the next question or confirmation. Tests that store lines on order 11
 * delete them again, so each case starts with no lines there.
 */
#include "OrderScreenTest.h"

#include <QAbstractItemView>
#include <QWheelEvent>

#include <cstdint>

#include "app/data/OrderItemObject.h"
#include "app/data/ProductObject.h"
#include "app/orders/OrderItemDetail.h"
#include "platform/ui/ScreenHost.h"
#include "tests/support/AnswersLater.h"

namespace {

/// The order item screen over the fixture: its pricing transfers run on the loaded screen, its
/// commands through the order screen's add and modify commands, as the user meets them.
class OrderItemDetailTest : public OrderScreenTest {
protected:
    /// The item screen loaded for a line of order 11, not shown; the order's flags as given, and a
    /// line entered on the order as it is (compounding when the order does).
    static orders::OrderItemDetail &loadedItemScreen(const char *compound = "n", const char *tax1 = "Y")
    {
        // Showing order 11 makes it the current order. Its compound and first-tax flags are then
        // set on the current order object, so the transfers read the flags each case asks for.
        showOrder(11);
        OrderObject &order = shell::gOrder();
        order.Tax_Compound = QLatin1String(compound);
        order.Tax1Enabled = QLatin1String(tax1);
        shell::gOrderItem().Clear();
        // The line carries the same compound flag as the order, as a line entered on that order
        // would. Product_To_Item and Item_ObjectToScreen read this flag to compound or un-compound
        // the second rate.
        shell::gOrderItem().Unit_Tax_compound = QLatin1String(compound);
        // The product is cleared so that no key or description from an earlier case reaches the
        // line. Tests that need a product key set it themselves after this call.
        shell::gProduct().Clear();
        // The screen comes back loaded but not shown. Every caller ends its case with
        // unloadAfterDelete and flush, so the next call loads the screen afresh.
        return orders::orderItemDetail();
    }
    /// Opens the item screen for a new line of order `order` and runs `steps` on it.
    void onNewLine(qint64 order, const std::function<void(QDialog &)> &steps)
    {
        // The order screen must be showing before its add command can open the item screen for one
        // of its lines.
        orders::OrderDetail &screen = showOrder(order);
        button(screen, "cmdAddProduct").click();
        // The steps run while the modal item screen is open. The flush afterwards lets queued
        // events finish before the test reads the database.
        onOpenedModal(steps, QStringLiteral("OrderItemDetail"));
        flush();
    }
    // Retrieval goes through the Retrieve button, as the user's click does, so the screen's own
    // lookup, search fallback and notices all run.
    static void retrieve(QDialog &item, const char *number)
    {
        // The number is set as plain text. Tests pass unknown numbers such as 998 or 999 on
        // purpose, to reach the search or the product-screen question.
        box(item, "txtProductId").setText(QLatin1String(number));
        button(item, "cmdProduct").click();
    }
    // Counts only the recorded message calls whose text starts with "Not"; refusals and other
    // messages are ignored. The count grows until ui.clear(), so a test that never clears sees a
    // running total.
    int notices() const
    {
        int n = 0;
        for (const basic::ScriptedUiService::Call &call : ui.calls())
            n += call.kind == Kind::Message && call.text.startsWith(u"Not") ? 1 : 0;  // "Notice:", "Note:"
        return n;
    }
};

} // namespace

TEST_F(OrderItemDetailTest, theScreenIntoTheLineFollowsTheCreditSignAndCompoundRules)
{
    struct Case {
        const char *name;
        const char *language;
        bool credit;
        int type;               // the discount type list: 0 amount, 1 percentage, 2 per item, 3 none
        const char *discount;   // typed
        const char *price;
        const char *qty;
        const char *compound;   // the order's flag
        const char *pst;        // typed nominal; GST is 7
        const char *lineDiscount;
        const char *lineTax2;
        const char *lineTotal;
    };
    // Worked through: a credit amount of 5 stores -5, and a billed amount of -5 stores 5. So for
    // amount and per-item types the sign follows the option, while a percentage and "none" keep
    // what was typed. The compounded second rate 7.5 on a GST of 7 is 7.5 × 1.07 = 8.025. The unit
    // total is price times quantity: 10.00 × 3 = 30, and 1234.50 × 2 = 2469.
    const Case cases[] = {
        {"credit amount: negative", "english", true, 0, "5", "10.00", "1", "n", "7.5", "-5", "7.5", "10"},
        {"credit percentage: as typed", "english", true, 1, "10", "10.00", "1", "n", "7.5", "10", "7.5", "10"},
        {"credit percentage keeps a minus", "english", true, 1, "-10", "10.00", "1", "n", "7.5", "-10", "7.5", "10"},
        {"credit per item: negative", "english", true, 2, "2", "10.00", "3", "n", "7.5", "-2", "7.5", "30"},
        {"credit without discount keeps its sign", "english", true, 3, "-3", "10.00", "1", "n", "7.5", "-3", "7.5",
         "10"},
        {"billed amount: positive", "english", false, 0, "-5", "10.00", "1", "n", "7.5", "5", "7.5", "10"},
        {"billed per item: positive", "english", false, 2, "-2", "10.00", "1", "n", "7.5", "2", "7.5", "10"},
        {"compounded second rate", "english", false, 3, "0", "10.00", "1", "y", "7.5", "0", "8.025", "10"},
        {"grouped price and discount", "english", false, 0, "1,234.50", "1,234.50", "2", "n", "7.5", "1234.5", "7.5",
         "2469"},
        {"french: grouped price, comma decimals", "french", false, 0, "1 234,50", "1 234,50", "2", "n", "7,5",
         "1234,5", "7,5", "2469"},
        {"french: compounded second rate", "french", true, 0, "2,5", "10,00", "1", "y", "7,5", "-2,5", "8,025", "10"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setLanguage(c.language);
        // Only the compound flag varies here. The first tax stays enabled, as loadedItemScreen
        // defaults it, so GST 7 always enters the compounding.
        orders::OrderItemDetail &item = loadedItemScreen(c.compound);
        // The product key is set on the current product object, not typed. Product_To_Item copies
        // it into the line's Product_Key, which the check on "101" below confirms.
        shell::gProduct().Key = QStringLiteral("101");
        option(item, c.credit ? "optCredit" : "optAdd").setChecked(true);
        list(item, "cboDiscountType").setCurrentIndex(c.type);
        box(item, "txtDiscount").setText(QLatin1String(c.discount));
        box(item, "txtPrice").setText(QString::fromUtf8(c.price));
        box(item, "txtQty").setText(QLatin1String(c.qty));
        box(item, "txtGST").setText(QStringLiteral("7"));
        box(item, "txtPST").setText(QLatin1String(c.pst));
        // The number is typed with its leading zeros. The line keeps "000101" as its Product_ID,
        // apart from the "101" key.
        box(item, "txtProductId").setText(QStringLiteral("000101"));
        // The argument is the order ID the line is given. ASSERT stops the case at once if the
        // transfer refuses, since the field checks after it would then mean nothing.
        ASSERT_TRUE(item.Product_To_Item(QStringLiteral("11")));
        const OrderItemObject &line = shell::gOrderItem();
        EXPECT_EQ(line.Discount_Amt, QString::fromUtf8(c.lineDiscount));
        EXPECT_EQ(line.Discount_Type, QString::number(c.type));
        EXPECT_EQ(line.Unit_Tax2, QLatin1String(c.lineTax2));
        EXPECT_EQ(line.Unit_Total, QLatin1String(c.lineTotal));
        // The price is stored as the box held it, grouping and decimal comma included. For example
        // "1 234,50" in French stays "1 234,50", while the unit total is computed from the parsed
        // value.
        EXPECT_EQ(line.Price, QString::fromUtf8(c.price));  // the price as shown
        EXPECT_EQ(line.Product_ID, u"000101");
        EXPECT_EQ(line.Product_Key, u"101");
        EXPECT_EQ(line.Order_ID, u"11");
        EXPECT_EQ(line.Units, u"1");  // a product without a special counts one
        // Releasing the screen after each case keeps the next case's loadedItemScreen from reusing
        // this case's boxes.
        orders::orderDetail().unloadAfterDelete();
        flush();
    }
}

TEST_F(OrderItemDetailTest, theLineOntoTheScreenShowsItsDiscountByKind)
{
    struct Case {
        const char *name;
        const char *language;
        const char *type;
        const char *amount;
        const char *price;
        const char *customerDefault;
        int shownType;
        const char *shown;  // "keep": the box keeps what it held
    };
    // Worked through: an amount of 5 shows as 5.00, and a French 1234,5 shows grouped as 1 234,50.
    // A percentage shows as stored, 12.5. A customer default that is neither empty nor 0 turns the
    // type into a percentage (index 1) and shows the default. A default of 0 leaves the line's own
    // amount. A percentage on a line priced 0 does not write the box.
    const Case cases[] = {
        {"amount", "english", "0", "5", "10", "", 0, "5.00"},
        {"amount in french", "french", "0", "1234,5", "10", "", 0, "1 234,50"},
        {"percentage as stored", "english", "1", "12.5", "10", "", 1, "12.5"},
        {"percentage on a line without price", "english", "1", "12.5", "0", "", 1, "keep"},
        {"per item", "english", "2", "1.5", "10", "", 2, "1.50"},
        {"none", "french", "3", "", "10", "", 3, "0"},
        {"the customer's default, offered as a percentage", "english", "0", "5", "10", "10", 1, "10"},
        {"a default of 0 is none", "english", "0", "5", "10", "0", 0, "5.00"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setLanguage(c.language);
        orders::OrderItemDetail &item = loadedItemScreen();
        OrderItemObject &line = shell::gOrderItem();
        line.CampaignNumber = QStringLiteral("2005-01");
        line.Discount_Type = QLatin1String(c.type);
        line.Discount_Amt = QLatin1String(c.amount);
        line.Price = QLatin1String(c.price);
        line.strDiscountDefault = QLatin1String(c.customerDefault);
        line.Unit_Tax1 = QStringLiteral("5");
        line.Unit_Tax2 = QStringLiteral("7.5");
        // The box is given a sentinel first. Item_ObjectToScreen either overwrites it, or the
        // "keep" rows show that it left the box alone.
        box(item, "txtDiscount").setText(QStringLiteral("keep"));
        // This is the transfer under test, and it runs without the screen being shown. The list,
        // box and campaign it fills are read straight back.
        item.Item_ObjectToScreen();
        EXPECT_EQ(list(item, "cboDiscountType").currentIndex(), c.shownType);
        EXPECT_EQ(box(item, "txtDiscount").text(), QString::fromUtf8(c.shown));
        // The campaign list is expected to show the line's campaign, whatever the discount case.
        EXPECT_EQ(list(item, "cboCampaignNumber").currentText(), u"2005-01");
        orders::orderDetail().unloadAfterDelete();
        flush();
    }
}

TEST_F(OrderItemDetailTest, theLineOntoTheScreenShowsNumberTaxesAndQuantitySpecial)
{
    struct Case {
        const char *name;
        const char *language;
        const char *compound;
        const char *tax1Enabled;
        const char *number;
        const char *units;
        const char *shownNumber;
        const char *shownGst;   // "" when hidden
        const char *shownPst;
        const char *shownUnits;
        const char *shownPage;
        int notices;
    };
    // Worked through: a number shorter than six digits is padded with leading zeros ("123" becomes
    // "000123"), and a longer one keeps its last six ("1234567" becomes "234567"). A hidden first
    // rate leaves "0" in its box. The units " 3 " are trimmed to "3 for 1" or "3 pour 1". A French
    // screen shows Page_F ("12F") in place of Page.
    const Case cases[] = {
        {"plain", "english", "n", "Y", "123", "", "000123", "7", "7.5", "None", "12", 0},
        {"last six digits", "english", "n", "Y", "1234567", "1", "234567", "7", "7.5", "None", "12", 0},
        {"compounded rate shown nominal", "english", "y", "Y", "5", "0", "000005", "7", "7.5", "None", "12", 0},
        {"first tax off", "english", "n", "n", "5", "", "000005", "", "7.5", "None", "12", 0},
        {"quantity special: its notice", "english", "n", "Y", "5", "3", "000005", "7", "7.5", "3 for 1", "12", 1},
        {"french special and page", "french", "y", "Y", "5", " 3 ", "000005", "7", "7,5", "3 pour 1", "12F", 1},
        {"french without special", "french", "n", "Y", "5", "", "000005", "7", "7,5", "Aucun", "12F", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setLanguage(c.language);
        ui.clear();
        orders::OrderItemDetail &item = loadedItemScreen(c.compound, c.tax1Enabled);
        OrderItemObject &line = shell::gOrderItem();
        line.Product_ID = QLatin1String(c.number);
        line.Units = QLatin1String(c.units);
        line.Page = QStringLiteral("12");
        line.Page_F = QStringLiteral("12F");
        line.Unit_Tax1 = QStringLiteral("7");
        // Compounding rows store the compounded rate in the working language's decimals. Rows
        // without compounding store exactly the nominal rate the box should show.
        const bool french = c.language[0] == 'f';
        // For the compounding rows the stored 8.025 must come back as 8.025 / 1.07 = 7.5, so the
        // screen reverses the compounding with the first rate of 7.
        line.Unit_Tax2 = *c.compound == 'y' ? (french ? QStringLiteral("8,025") : QStringLiteral("8.025"))
                                            : QString::fromLatin1(c.shownPst);
        item.Item_ObjectToScreen();
        EXPECT_EQ(box(item, "txtProductId").text(), QLatin1String(c.shownNumber));
        // A disabled first tax hides the GST box rather than emptying it; the next line expects
        // "0" in the hidden box.
        EXPECT_EQ(box(item, "txtGST").isHidden(), !*c.shownGst);
        EXPECT_EQ(box(item, "txtGST").text(), QLatin1String(*c.shownGst ? c.shownGst : "0"));
        EXPECT_EQ(box(item, "txtPST").text(), QLatin1String(c.shownPst));
        EXPECT_EQ(box(item, "txtUnits").text(), QLatin1String(c.shownUnits));
        EXPECT_EQ(box(item, "txtPage").text(), QLatin1String(c.shownPage));
        // Each case starts from ui.clear(), so this counts only the notice this display raised:
        // one for a quantity special, none without.
        EXPECT_EQ(notices(), c.notices);
        orders::orderDetail().unloadAfterDelete();
        flush();
    }
}

TEST_F(OrderItemDetailTest, fieldChecksFillRefuseAndColourInTheWorkingLanguage)
{
    using Check = bool (orders::OrderItemDetail::*)();
    struct Case {
        const char *name;
        const char *box;
        Check check;
        const char *typed;
        const char *after;
        const char *english;  // nullptr: valid
        const char *french;
    };
    // Worked through: empty discount and page boxes are filled with "0" and pass. Empty rates,
    // quantity and price are left as they are and still pass here; OK refuses them later (see
    // okWithABoxTheLineNeedsEmpty). Letters, "5%" and "p3" are refused with the language's
    // message, and so is 40000 as a quantity.
    const Case cases[] = {
        {"empty discount", "txtDiscount", &orders::OrderItemDetail::txtDiscount_LostFocus, "", "0", nullptr, nullptr},
        {"empty first rate stays", "txtGST", &orders::OrderItemDetail::txtGST_LostFocus, " ", " ", nullptr, nullptr},
        {"empty page", "txtPage", &orders::OrderItemDetail::txtPage_LostFocus, "", "0", nullptr, nullptr},
        {"empty second rate stays", "txtPST", &orders::OrderItemDetail::txtPST_LostFocus, "", "", nullptr, nullptr},
        {"empty quantity stays", "txtQty", &orders::OrderItemDetail::txtQty_LostFocus, "", "", nullptr, nullptr},
        {"empty price stays", "txtPrice", &orders::OrderItemDetail::txtPrice_LostFocus, "", "", nullptr, nullptr},
        {"price in letters", "txtPrice", &orders::OrderItemDetail::txtPrice_LostFocus, "abc", "abc",
         "Please enter a valid price.", "S'il vous plaît entrer un prix valide."},
        {"quantity in letters", "txtQty", &orders::OrderItemDetail::txtQty_LostFocus, "x", "x",
         "Please enter a valid quantity.", "Veuillez entrer une quantité valide."},
        {"a quantity no line can hold", "txtQty", &orders::OrderItemDetail::txtQty_LostFocus, "40000", "40000",
         "Please enter a valid quantity.", "Veuillez entrer une quantité valide."},
        {"discount in letters", "txtDiscount", &orders::OrderItemDetail::txtDiscount_LostFocus, "5%", "5%",
         "Please enter a valid discount amount.", "S'il vous plaît entrer un rabais valide."},
        {"first rate", "txtGST", &orders::OrderItemDetail::txtGST_LostFocus, "x", "x",
         "Please enter a valid GST/HST amount", "S'il vous plaît entrer un montant valide de TPS/TVH."},
        {"second rate", "txtPST", &orders::OrderItemDetail::txtPST_LostFocus, "x", "x",
         "Please enter a valid PST amount", "S'il vous plaît entrer un montant valide de TVQ."},
        {"page", "txtPage", &orders::OrderItemDetail::txtPage_LostFocus, "p3", "p3",
         "Please enter a valid page number.", "S'il vous plaît entrer un numéro de page valide."},
    };
    for (const char *language : {"english", "french"}) {
        setLanguage(language);
        // One screen per language serves every case. ui.clear() before each case keeps messages()
        // down to the one check that just ran.
        orders::OrderItemDetail &item = loadedItemScreen();
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(language) + ": " + c.name);
            ui.clear();
            QLineEdit &field = box(item, c.box);
            field.setText(QLatin1String(c.typed));
            // The return value is the verdict: true exactly for the rows with no message.
            EXPECT_EQ((item.*c.check)(), c.english == nullptr);
            // A refused box keeps what was typed, so the user can correct it. A filled box shows
            // its filled-in "0".
            EXPECT_EQ(field.text(), QLatin1String(c.after));
            // The invalid mark is expected on exactly the refused rows, so a box that passes
            // carries no mark from an earlier case in the same loop.
            EXPECT_EQ(shell::isMarkedInvalid(field), c.english != nullptr);
            const char *message = language[0] == 'e' ? c.english : c.french;
            EXPECT_EQ(messages(), message ? QStringList{QString::fromUtf8(message)} : QStringList());
        }
        orders::orderDetail().unloadAfterDelete();
        flush();
    }
}

TEST_F(OrderItemDetailTest, retrievalByNumberFallsBackToTheProductSearchWhichKeepsItsChoice)
{
    // Order 11's add command opens the screen for a new line. Each retrieval below replaces what
    // the line held.
    onNewLine(11, [&](QDialog &item) {
        retrieve(item, "101");  // in the campaign: no search, no message
        EXPECT_EQ(box(item, "txtProduct").text(), u"Soap");
        EXPECT_TRUE(button(item, "cmdOK").isEnabled());
        EXPECT_TRUE(messages().isEmpty());

        QString preset;
        // A number found in no campaign opens the product search with the typed number already in
        // its code box, as the preset check shows.
        retrieve(item, "999");  // in no campaign: the search opens for it
        onOpenedModal(
            [&](QDialog &search) {
                preset = box(search, "txtProductCode").text();
                box(search, "txtProductCode").setText(QStringLiteral("102"));
                element(search, "cmdmenu", 0).click();
                button(search, "cmdSelect").click();
            },
            QStringLiteral("ProductSearch"));
        EXPECT_EQ(preset, u"999");
        activate();  // the item screen is active again once the search has closed
        EXPECT_EQ(box(item, "txtProduct").text(), u"Lotion");
        // The chosen product's number comes back padded to six digits ("102" becomes "000102").
        EXPECT_EQ(box(item, "txtProductId").text(), u"000102");
        EXPECT_TRUE(button(item, "cmdOK").isEnabled());
        // This OK stores Lotion, the only line the test expects on order 11. Soap, retrieved
        // first, never reached OK.
        button(item, "cmdOK").click();

        retrieve(item, "998");
        // Cancelling the search chooses nothing. The screen then empties the line and disables OK,
        // so nothing can be stored by accident.
        onOpenedModal([](QDialog &search) { button(search, "cmdCancel").click(); }, QStringLiteral("ProductSearch"));
        activate();
        EXPECT_TRUE(box(item, "txtProduct").text().isEmpty());  // nothing chosen: the line is emptied
        EXPECT_FALSE(button(item, "cmdOK").isEnabled());
    });
    // The messages() check also covers both searches: neither the fallback nor the cancel raised a
    // message.
    EXPECT_EQ(OrderFixture::linesOf(11), u"102x1");
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(OrderItemDetailTest, retrievalByDescriptionSearchesAndTellsWhenAProductWasFound)
{
    setLanguage("french");
    // The screen opens in French, so the description box is searched by its French text.
    onNewLine(11, [&](QDialog &item) {
        QString preset;
        // The number box is empty, so Retrieve searches by the typed description and the search
        // opens with it as its description preset.
        box(item, "txtDesc").setText(QStringLiteral("Lotion d"));
        button(item, "cmdProduct").click();
        onOpenedModal(
            [&](QDialog &search) {
                preset = box(search, "txtProductDescription").text();
                element(search, "cmdmenu", 0).click();
                button(search, "cmdSelect").click();
            },
            QStringLiteral("ProductSearch"));
        EXPECT_EQ(preset, u"Lotion d");  // the French description, searched in French
        EXPECT_EQ(box(item, "txtProduct").text(), u"Lotion douce");
        EXPECT_TRUE(button(item, "cmdOK").isEnabled());
    });
    // The message is read after the screen has closed. The expected text is the one recorded when
    // the search returned a product.
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Product Found.")});
}

TEST_F(OrderItemDetailTest, aProductNumberMustBeDigitsAndEmptyBoxesRetrieveNothing)
{
    onNewLine(11, [&](QDialog &item) {
        // With both the number and description boxes empty, Retrieve does nothing: no search opens
        // and no message is raised.
        button(item, "cmdProduct").click();  // both boxes empty: nothing happens
        EXPECT_TRUE(messages().isEmpty());
        // "12A" holds a letter, so it is refused with the digits-only message before any lookup.
        retrieve(item, "12A");
        EXPECT_EQ(messages(), QStringList{QStringLiteral("Please enter a valid product number (digits only).")});

        retrieve(item, "101");
        // The number is changed after a successful retrieval, so OK checks the box again rather
        // than trusting the product it already fetched.
        box(item, "txtProductId").setText(QStringLiteral("10l"));  // changed after the retrieval
        button(item, "cmdOK").click();
        // The messages are not cleared in between, so the two are the "12A" refusal and the one OK
        // raised for "10l".
        EXPECT_EQ(messages().size(), 2);
        // OK stays enabled and the screen stays open, so the user can correct the number.
        EXPECT_TRUE(button(item, "cmdOK").isEnabled());  // kept on the screen to be corrected
    });
    EXPECT_EQ(OrderFixture::linesOf(11), u"");
}

TEST_F(OrderItemDetailTest, aNumberNotInTheCampaignAtOKOffersTheProductScreenAndStoresNothing)
{
    for (const char *language : {"english", "french"}) {
        SCOPED_TRACE(language);
        setLanguage(language);
        ui.clear();
        onNewLine(11, [&](QDialog &item) {
            retrieve(item, "101");
            box(item, "txtProductId").setText(QStringLiteral("999"));
            // No confirm answer is queued, and the test then expects nothing stored and OK
            // disabled, as after No to the product-screen question.
            button(item, "cmdOK").click();  // the question is answered no
            EXPECT_FALSE(button(item, "cmdOK").isEnabled());
        });
        // Exactly one confirmation was asked. It is also the last recorded call, which the title
        // check reads.
        ASSERT_EQ(ui.count(Kind::Confirm), 1);
        const basic::ConfirmRequest &question = ui.calls().back().confirm;
        EXPECT_EQ(question.title, language[0] == 'e' ? u"Invalid Product ID" : u"Numéro du produit invalide");
        EXPECT_EQ(OrderFixture::linesOf(11), u"");
    }
    {
        // Asked without waiting: OK returns with the question up, and No ends OK as above, inside
        // the handling of the answer.
        testsupport::AnswersLater later;
        // For the lifetime of this block the UI service answers later instead of at once. OK's
        // question is therefore still pending when click() returns.
        const basic::ScopedUiService service(later);
        onNewLine(11, [&](QDialog &item) {
            retrieve(item, "101");
            box(item, "txtProductId").setText(QStringLiteral("999"));
            button(item, "cmdOK").click();
            // The question must be open here, or the answer given below would reach nothing.
            ASSERT_TRUE(later.asking());
            // The No is delivered from inside the answer's handling. OK must then finish as the
            // waiting path did: nothing stored and OK disabled.
            later.answer(basic::QuestionAnswer::No);
            EXPECT_FALSE(button(item, "cmdOK").isEnabled());
        });
        EXPECT_EQ(OrderFixture::linesOf(11), u"");
    }

    // Yes: the product screen opens on a new product with the number typed, in the line's
    // campaign; the product saved there is shown on the line, which the next OK stores.
    setLanguage("english");
    ui.clear();
    QString opened;
    onNewLine(11, [&](QDialog &item) {
        retrieve(item, "101");
        box(item, "txtProductId").setText(QStringLiteral("999"));
        // A true answer is queued before OK, so OK's question is answered Yes and the product
        // screen opens.
        ui.queueConfirmAnswer(true);
        button(item, "cmdOK").click();
        onOpenedModal(
            [&](QDialog &product) {
                // The product screen's number, campaign and description are joined into one
                // string, so the expectation below checks all three together.
                opened = box(product, "txtProductNumber").text() + u' ' + list(product, "cboCampaign").currentText()
                         + QStringLiteral(" '") + box(product, "txtProductDesc").text() + u'\'';
                box(product, "txtPrice").setText(QStringLiteral("3.5"));
                box(product, "txtProductDesc").setText(QStringLiteral("Bath salts"));
                element(product, "cmdMenu", 8).click();
            },
            QStringLiteral("ProductDetail"));
        activate();
        // Saving on the product screen stores the product but not the line. The line is stored
        // only by the OK that follows.
        EXPECT_EQ(OrderFixture::linesOf(11), u"");
        EXPECT_EQ(box(item, "txtProduct").text(), u"Bath salts");
        EXPECT_EQ(box(item, "txtProductId").text(), u"000999");
        EXPECT_EQ(box(item, "txtPrice").text(), u"3.50");
        EXPECT_TRUE(button(item, "cmdOK").isEnabled());
        button(item, "cmdOK").click();
    });
    // The new product opens with the typed 999 padded to "000999", the line's campaign 2005-01,
    // and an empty description.
    EXPECT_EQ(opened, u"000999 2005-01 ''");
    // Exactly one line of order 11 points at a product numbered 999 in campaign 2005-01: the
    // product saved from the product screen.
    EXPECT_EQ(OrderFixture::number("SELECT count(*) AS n FROM order_item JOIN product USING (product_key) "
                                   "WHERE order_no = 11 AND product_id = 999 AND campaign_id = '2005-01'"),
              1);
}

TEST_F(OrderItemDetailTest, newProductOpensTheProductScreenAndTakesTheSavedProduct)
{
    onNewLine(11, [&](QDialog &item) {
        button(item, "cmdNewProduct").click();
        onOpenedModal(
            [](QDialog &product) {
                // The number is typed unpadded. The line shows it as "000077", and the price "3.5"
                // comes back as "3.50".
                box(product, "txtProductNumber").setText(QStringLiteral("77"));
                box(product, "txtPrice").setText(QStringLiteral("3.5"));
                box(product, "txtProductDesc").setText(QStringLiteral("Bath salts"));
                element(product, "cmdMenu", 8).click();
            },
            QStringLiteral("ProductDetail"));
        activate();
        EXPECT_EQ(box(item, "txtProduct").text(), u"Bath salts");
        EXPECT_EQ(box(item, "txtProductId").text(), u"000077");
        EXPECT_EQ(box(item, "txtPrice").text(), u"3.50");
        EXPECT_TRUE(button(item, "cmdOK").isEnabled());
        button(item, "cmdOK").click();
    });
    // The count is made through the product join, so it proves the stored line points at the newly
    // saved product 77.
    EXPECT_EQ(OrderFixture::number("SELECT count(*) AS n FROM order_item JOIN product USING (product_key) "
                                   "WHERE order_no = 11 AND product_id = 77"),
              1);
}

TEST_F(OrderItemDetailTest, theQuantityNoticeIsShownOncePerDisplay)
{
    // Giving product 101 a quantity of 3 makes its display raise the quantity notice. Order 10's
    // first line and the new line's retrieval both use 101.
    OrderFixture::exec("UPDATE product SET product_qty = '3' WHERE product_key = 101");
    orders::OrderDetail &screen = showOrder(10);
    grid(screen, "gridItems").setRow(1);
    button(screen, "cmdEditProduct").click();
    onOpenedModal(
        [&](QDialog &item) {
            EXPECT_EQ(notices(), 1);  // opening the line shows it once
            EXPECT_EQ(box(item, "txtUnits").text(), u"3 for 1");
            // Activating the already open screen is not a new display, so the count stays at one.
            activate();
            EXPECT_EQ(notices(), 1);
        },
        QStringLiteral("OrderItemDetail"));
    flush();
    onNewLine(11, [&](QDialog &item) {
        retrieve(item, "101");
        // The recorded calls were not cleared after the first screen closed, so this is a running
        // total: one from the modified line plus one from this retrieval.
        EXPECT_EQ(notices(), 2);  // one more for the retrieval
    });
}

TEST_F(OrderItemDetailTest, closeEscAndTheCloseBoxStoreNothingAndDropTheLine)
{
    // The three ways out are the Close button, Esc on the dialog, and closing the window itself.
    // Each is expected to end the same way.
    for (const auto &leave : std::vector<std::function<void(QDialog &)>>{
             [](QDialog &item) { button(item, "cmdCancel").click(); },
             [](QDialog &item) { QTest::keyClick(&item, Qt::Key_Escape); },
             [](QDialog &item) { item.close(); },  // the close box
         }) {
        onNewLine(11, [&](QDialog &item) {
            retrieve(item, "101");
            // With only a product retrieved and nothing edited, none of these exits is expected to
            // raise the save question; the check below needs the screen gone.
            leave(item);
            EXPECT_FALSE(item.isVisible());
        });
        EXPECT_EQ(OrderFixture::linesOf(11), u"");
        // Besides storing nothing, leaving empties the global line's product key, so a dropped
        // line cannot reach the next screen.
        EXPECT_TRUE(shell::gOrderItem().Product_Key.isEmpty());
    }
}

TEST_F(OrderItemDetailTest, enterRetrievesAndAShortedProductMayGoStraightToTheNextCampaign)
{
    // A description carrying "(shorted)" is what enables the short action once the product is
    // retrieved. Before any retrieval the option is disabled.
    OrderFixture::exec("UPDATE product SET product_desc = 'Soap (shorted)' WHERE product_key = 101");
    onNewLine(11, [&](QDialog &item) {
        EXPECT_FALSE(option(item, "optShort").isEnabled());
        QLineEdit &number = box(item, "txtProductId");
        number.setText(QStringLiteral("101"));
        // Return in the number box retrieves as the Retrieve button does; the description check
        // below proves it.
        QTest::keyClick(&number, Qt::Key_Return);
        EXPECT_EQ(box(item, "txtProduct").text(), u"Soap (shorted)");
        EXPECT_TRUE(option(item, "optShort").isEnabled());  // any letter case, add mode too
        button(item, "cmdHelp").click();
    });
    // Help is expected to open the order topic, and nothing is stored, since OK was never pressed.
    ASSERT_EQ(ui.count(Kind::Help), 1);
    EXPECT_EQ(ui.calls().back().help.topic, u"Order.html");
}

TEST_F(OrderItemDetailTest, theShortActionMovesTheEditedLineToTheNextCampaignsOrder)
{
    orders::OrderDetail &screen = showOrder(10);
    grid(screen, "gridItems").setRow(1);  // product 101, two at 10.00
    button(screen, "cmdEditProduct").click();
    onOpenedModal(
        [&](QDialog &item) {
            ASSERT_TRUE(option(item, "optShort").isEnabled());
            option(item, "optShort").setChecked(true);
            // With the short action chosen, OK moves the line instead of storing it on order 10.
            button(item, "cmdOK").click();
            EXPECT_FALSE(item.isVisible());  // the short action always closes the screen
        },
        QStringLiteral("OrderItemDetail"));
    flush();
    // The receiving order is taken as the highest order number, since the short action created a
    // new order.
    const qint64 receiving = OrderFixture::number("SELECT max(order_no) AS n FROM orders");
    // The new order belongs to the next campaign, 2005-02, and to customer 2, and it carries the
    // line's product and quantity of two.
    EXPECT_EQ(stored("campaign_id || '/' || customer_id", receiving), u"2005-02/2");
    EXPECT_EQ(OrderFixture::linesOf(receiving), u"101x2");
    // The line left on order 10 keeps its product but has its price set to 0.
    EXPECT_EQ(OrderFixture::text("SELECT item_price AS t FROM order_item WHERE order_no = 10 AND product_key = 101"),
              u"0");
    // The message names the new campaign and the receiving order's number, filled in from the
    // query above.
    EXPECT_EQ(messages(), QStringList{QStringLiteral("New order was created for campaign: 2005-02. Order number is: %1.")
                                          .arg(receiving)});
    // The order screen reloads from the database, so its grid's row 1 shows the zeroed price as
    // 0.00.
    EXPECT_EQ(grid(screen, "gridItems").textMatrix(1, 6), u"0.00");  // the open order shown again
}

TEST_F(OrderItemDetailTest, theLockedBoxesOfUpdateModeLookLocked)
{
    for (const bool update : {false, true}) {
        SCOPED_TRACE(update ? "update mode" : "new line");
        orders::OrderDetail &order = showOrder(10);
        // Row 1 of the grid is copied into the current line directly, without the edit command, so
        // both modes start from the same line.
        order.GridToItem(1);
        orders::OrderItemDetail &item = orders::orderItemDetail();
        // Only the mode differs between the two passes: prepareUpdate locks the product's boxes,
        // prepareNewLine leaves them open.
        update ? item.prepareUpdate() : item.prepareNewLine();
        ui::ScreenHost::instance().show(item);
        activate();
        for (const char *name : {"txtProductId", "txtDesc"}) {
            const QLineEdit &shown = box(item, name);
            EXPECT_EQ(shown.isReadOnly(), update) << name;
            const QColor locked = QApplication::palette(&shown).color(QPalette::Window);
            // A locked box is painted with the standard palette's window colour as its base. The
            // colour matches exactly when the mode is update.
            EXPECT_EQ(shown.palette().color(QPalette::Base) == locked, update) << name;
        }
        item.close();
        flush();
    }
}

TEST_F(OrderItemDetailTest, aLongDescriptionShowsFromItsStart)
{
    const QString description = QStringLiteral("Crème hydratante de nuit à l'extrait de rose sauvage, format voyage");
    // The description is bound as a parameter, so the accented text reaches the database as given.
    OrderFixture::exec("UPDATE product SET product_desc = ? WHERE product_key = 101", {description});
    orders::OrderDetail &screen = showOrder(10);
    grid(screen, "gridItems").setRow(1);  // product 101
    button(screen, "cmdEditProduct").click();
    onOpenedModal(
        [&](QDialog &item) {
            const QLineEdit &shown = box(item, "txtProduct");
            EXPECT_EQ(shown.text(), description);
            // A description wider than the box must show its beginning, so the cursor is expected
            // at position 0, not at the end of the text.
            EXPECT_EQ(shown.cursorPosition(), 0) << "the start shows, not the end";
            button(item, "cmdCancel").click();
        },
        QStringLiteral("OrderItemDetail"));
    flush();
}

TEST_F(OrderItemDetailTest, modifyLandsInTheQuantityAndTabPassesTheLockedBoxes)
{
    orders::OrderDetail &screen = showOrder(10);
    grid(screen, "gridItems").setRow(1);  // product 101, two at 10.00
    QStringList reached;
    button(screen, "cmdEditProduct").click();
    onOpenedModal(
        [&](QDialog &item) {
            QLineEdit &qty = box(item, "txtQty");
            ASSERT_EQ(QApplication::focusWidget(), &qty);
            // The whole quantity is selected on arrival, so the first digit typed replaces it.
            EXPECT_EQ(qty.selectedText(), qty.text());  // typing replaces the quantity
            for (int step = 0; step < 11; ++step) {
                QWidget *focused = QApplication::focusWidget();
                ASSERT_TRUE(focused);
                reached << focused->objectName();
                QTest::keyClick(focused, Qt::Key_Tab);
            }
            reached << QApplication::focusWidget()->objectName();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
            reached << QApplication::focusWidget()->objectName();
            button(item, "cmdCancel").click();
        },
        QStringLiteral("OrderItemDetail"));
    flush();
    // The screen's steps as a line is entered: quantity, price, discount, page, rates; the action;
    // OK and the other buttons, and round again. The product's boxes, locked on a modified line,
    // and the read-only ones are never a stop; nor is the discount box, locked while the line has
    // no discount.
    EXPECT_EQ(reached, (QStringList{"txtQty", "txtPrice", "cboDiscountType", "txtPage", "txtGST", "txtPST", "optAdd",
                                    "cmdOK", "cmdHelp", "cmdCancel", "txtQty", "txtPrice", "txtQty"}));
    // Tabbing out of each box ran its check, and none raised a message for the stored line's
    // values.
    EXPECT_TRUE(messages().isEmpty());  // every box left passed its check
}

TEST_F(OrderItemDetailTest, enterAfterAProductNumberGoesToTheQuantityAndTabOnToOk)
{
    QStringList reached;
    onNewLine(11, [&](QDialog &item) {
        QLineEdit &number = box(item, "txtProductId");
        // A new line opens with the focus in the product number box, ready for typing.
        ASSERT_EQ(QApplication::focusWidget(), &number);
        QTest::keyClicks(&number, QStringLiteral("101"));
        // Return retrieves product 101 and moves the focus on to the quantity, where the recorded
        // path starts.
        QTest::keyClick(&number, Qt::Key_Return);
        // Eight Tab presses record the stops from the quantity up to OK. The discount box is
        // skipped because the line has no discount.
        for (int step = 0; step < 8; ++step) {
            QWidget *focused = QApplication::focusWidget();
            ASSERT_TRUE(focused);
            reached << focused->objectName();
            QTest::keyClick(focused, Qt::Key_Tab);
        }
        button(item, "cmdCancel").click();
    });
    // No discount yet: its locked box is no stop.
    EXPECT_EQ(reached, (QStringList{"txtQty", "txtPrice", "cboDiscountType", "txtPage", "txtGST", "txtPST", "optAdd",
                                    "cmdOK"}));
}

TEST_F(OrderItemDetailTest, aCreditLinesDiscountIsHeldToItsAmountInAddAndUpdateMode)
{
    struct Case {
        const char *name;
        const char *language;
        bool update;           // order 10's credit line of 1 x 20.00, else a new credit of 1 x 10.00 on order 11
        int type;              // 0 amount, 2 per item
        const char *discount;
        const char *refusal;   // nullptr: stored
    };
    const char *english = "The discount cannot be larger than the amount of the line.";
    const char *french = "Le rabais ne peut pas dépasser le montant de la ligne.";
    // Worked through: the modified credit is 1 × 20.00, so an amount of 50 and a per-item discount
    // of 25 × 1 = 25 both exceed 20 and are refused. An amount of 5 is stored as -5 ("0|-5|20|y").
    // The new credit is 1 × 10.00, so per item 2 is within it and stored as "2|-2|10|y".
    const Case cases[] = {
        {"update, an amount larger than the credit", "english", true, 0, "50", english},
        {"update, per item larger than the credit", "english", true, 2, "25", english},
        {"update, in french", "french", true, 0, "50,00", french},
        {"update, within the credit", "english", true, 0, "5", nullptr},
        {"add, an amount larger than the credit", "english", false, 0, "50", english},
        {"add, per item larger than the credit", "french", false, 2, "25", french},
        {"add, within the credit", "english", false, 2, "2", nullptr},
    };
    // The line is read as type, amount, price and credit flag joined by "|", so a single
    // comparison covers all four.
    const auto storedLine = [](qint64 order, qint64 product) {
        return OrderFixture::text("SELECT discount_type_id || '|' || item_discount_amt || '|' || item_price || '|' || "
                                  "item_credit_flag AS t FROM order_item WHERE order_no = ? AND product_key = ?",
                                  {order, product});
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setLanguage(c.language);
        ui.clear();
        const qint64 order = c.update ? 10 : 11;
        const qint64 product = c.update ? 102 : 101;
        // The row is read before the screen opens, so a refusal can be shown to leave it exactly
        // as stored.
        const QString before = storedLine(order, product);
        const auto enterDiscount = [&](QDialog &item) {
            option(item, "optCredit").setChecked(true);
            list(item, "cboDiscountType").setCurrentIndex(c.type);
            box(item, "txtDiscount").setText(QString::fromUtf8(c.discount));
            button(item, "cmdOK").click();
            // A modified line's screen closes once OK stores. A new line's screen stays open for
            // the next product, even after storing.
            EXPECT_EQ(item.isVisible(), c.refusal != nullptr || !c.update);  // a refusal keeps the screen
        };
        if (c.update) {
            orders::OrderDetail &screen = showOrder(10);
            grid(screen, "gridItems").setRow(2);  // product 102, the credit
            button(screen, "cmdEditProduct").click();
            onOpenedModal(enterDiscount, QStringLiteral("OrderItemDetail"));
            flush();
        } else {
            onNewLine(11, [&](QDialog &item) {
                retrieve(item, "101");
                enterDiscount(item);
            });
        }
        if (c.refusal) {
            EXPECT_EQ(messages(), QStringList{QString::fromUtf8(c.refusal)});
            EXPECT_EQ(storedLine(order, product), before);
        } else {
            EXPECT_TRUE(messages().isEmpty());
            EXPECT_EQ(storedLine(order, product), c.update ? u"0|-5|20|y" : u"2|-2|10|y");
        }
        // Order 11 is emptied after every case, so the next add case stores on an order with no
        // lines.
        CustomerFixture::exec("DELETE FROM order_item WHERE order_no = 11");
    }
}

// A credit line shows its amount discounts with the credit's minus sign: opened with Modify item
// and confirmed with OK unchanged, it saves as it stood.
TEST_F(OrderItemDetailTest, aCreditLineWithAnAmountDiscountSavesUnchanged)
{
    struct Case {
        const char *name;
        const char *language;
        int type;  // 0 amount, 2 per item
        const char *stored;
    };
    const Case cases[] = {
        {"amount", "english", 0, "-5"},
        {"per item", "english", 2, "-2"},
        {"amount in French", "french", 0, "-5.5"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setLanguage(c.language);
        // Order 10's credit line (product 102) is given the case's discount in the database before
        // the screen opens it.
        CustomerFixture::exec("UPDATE order_item SET discount_type_id = ?, item_discount_amt = ? WHERE order_no = 10 "
                              "AND product_key = 102",
                              {c.type, QLatin1String(c.stored)});
        // The price is formatted to two decimals so the snapshot compares the stored number, not
        // the way the database writes it.
        const QString before = OrderFixture::text(
            "SELECT discount_type_id || '|' || item_discount_amt || '|' || printf('%.2f', item_price) || '|' || "
            "item_quantity || '|' || item_credit_flag AS t FROM order_item WHERE order_no = 10 AND product_key = 102");
        ui.clear();
        orders::OrderDetail &screen = showOrder(10);
        grid(screen, "gridItems").setRow(2);  // product 102, the credit
        button(screen, "cmdEditProduct").click();
        onOpenedModal(
            [&](QDialog &item) {
                // The credit's minus sign shows in the discount box. OK must accept it as shown,
                // without turning it into a refused or flipped amount.
                EXPECT_TRUE(box(item, "txtDiscount").text().startsWith(u'-'));
                button(item, "cmdOK").click();
                EXPECT_FALSE(item.isVisible()) << "the unchanged line is saved and the screen closes";
                // If OK left the screen open, Close ends the modal, so the failure is reported
                // without stalling the loop.
                if (item.isVisible())
                    button(item, "cmdCancel").click();
            },
            QStringLiteral("OrderItemDetail"));
        flush();
        // Any refusal message is printed with the failure, so a failing case shows what the screen
        // objected to.
        EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();
        EXPECT_EQ(OrderFixture::text("SELECT discount_type_id || '|' || item_discount_amt || '|' || "
                                     "printf('%.2f', item_price) || '|' || item_quantity || '|' || item_credit_flag "
                                     "AS t FROM order_item WHERE order_no = 10 AND product_key = 102"),
                  before);
    }
}

TEST_F(OrderItemDetailTest, theDiscountBoxTakesNoAmountWhileNoDiscountIsChosen)
{
    for (const char *language : {"english", "french"}) {
        SCOPED_TRACE(language);
        setLanguage(language);
        onNewLine(11, [&](QDialog &item) {
            retrieve(item, "101");
            QComboBox &type = list(item, "cboDiscountType");
            QLineEdit &discount = box(item, "txtDiscount");
            // Index 0 is an amount, so the box takes typing.
            type.setCurrentIndex(0);
            EXPECT_FALSE(discount.isReadOnly());
            type.setCurrentIndex(3);  // "None" / "Pas d'escompte"
            // Choosing "None" locks the box and resets it to "0", so no amount left over from
            // another type can be stored with it.
            EXPECT_TRUE(discount.isReadOnly());
            EXPECT_EQ(discount.text(), u"0");
            discount.setFocus();
            QTest::keyClicks(&discount, QStringLiteral("5"));
            // Keys typed into the locked box are ignored, so the text stays "0".
            EXPECT_EQ(discount.text(), u"0");  // typing reaches nothing that would be dropped
            type.setCurrentIndex(0);
            EXPECT_FALSE(discount.isReadOnly());
            // Selecting all first makes the typed 5 replace the "0", so the stored line reads type
            // 0 with amount 5.
            discount.selectAll();
            QTest::keyClicks(&discount, QStringLiteral("5"));
            button(item, "cmdOK").click();
        });
        EXPECT_EQ(OrderFixture::text("SELECT discount_type_id || '|' || item_discount_amt AS t FROM order_item "
                                     "WHERE order_no = 11 AND product_key = 101"),
                  u"0|5");
        CustomerFixture::exec("DELETE FROM order_item WHERE order_no = 11");
    }
}

TEST_F(OrderItemDetailTest, aLineOfACompoundingOrderCompoundsWhateverItsFirstRate)
{
    const auto storedRates = [](qint64 order, qint64 product) {
        return OrderFixture::text("SELECT tax1_rate || '/' || tax2_rate AS t FROM order_item WHERE order_no = ? "
                                  "AND product_key = ?",
                                  {order, product});
    };
    for (const char *language : {"english", "french"}) {
        SCOPED_TRACE(language);
        setLanguage(language);
        // The expected nominal rate uses the working language's decimal separator: "7.5" in
        // English, "7,5" in French.
        const QString typed = QLatin1String(*language == 'e' ? "7.5" : "7,5");
        // Order 10 compounds GST 5 and QST 7.5; its line of product 101 was entered so (5 / 7.875).
        OrderFixture::exec("UPDATE orders SET order_tax_compound = 'y', order_tax1 = '5', order_tax2 = '7.875' "
                           "WHERE order_no = 10");
        // The stored rates are compounded: 7.5 × 1.05 = 7.875. The screen is expected to show the
        // nominal 7.5.
        OrderFixture::exec("UPDATE order_item SET tax1_rate = '5', tax2_rate = '7.875', item_tax_compound = 'y' "
                           "WHERE order_no = 10");
        struct Step {
            const char *gst;      // typed on the item screen
            const char16_t *rates;  // stored afterwards
        };
        // The steps run in order on the same line. A GST of 0 stores 0/7.5 (7.5 × 1.00). The
        // second step then starts from that row, and a GST of 5 stores 5/7.875 again.
        for (const Step &step : {Step{"0", u"0/7.5"}, Step{"5", u"5/7.875"}}) {
            const char *gst = step.gst;
            const QStringView rates(step.rates);
            SCOPED_TRACE(gst);
            orders::OrderDetail &screen = showOrder(10);
            grid(screen, "gridItems").setRow(1);  // product 101
            QString shown;
            button(screen, "cmdEditProduct").click();
            onOpenedModal(
                [&](QDialog &item) {
                    // The nominal rate is read before the GST is changed. It is 7.875 / 1.05 in
                    // the first step and 7.5 / 1.00 in the second, so 7.5 both times.
                    shown = box(item, "txtPST").text();
                    box(item, "txtGST").setText(QLatin1String(gst));
                    button(item, "cmdOK").click();
                },
                QStringLiteral("OrderItemDetail"));
            flush();
            EXPECT_EQ(shown, typed);  // the QST as typed, whatever the line's GST
            EXPECT_EQ(storedRates(10, 101), rates);
            // The order screen is released after each step, so the next showOrder(10) rereads the
            // rates stored by this one.
            orders::orderDetail().unloadAfterDelete();
            flush();
        }

        // Order 11 compounds a QST of 7.5 on a GST of 0: a new line given a GST of 5 compounds it.
        OrderFixture::exec("UPDATE orders SET order_tax_compound = 'y', order_tax1 = '0', order_tax2 = '7.5' "
                           "WHERE order_no = 11");
        onNewLine(11, [&](QDialog &item) {
            retrieve(item, "101");
            EXPECT_EQ(box(item, "txtPST").text(), typed);
            box(item, "txtGST").setText(QStringLiteral("5"));
            button(item, "cmdOK").click();
        });
        // With GST 5 typed on the line, the order's compounding applies and stores 7.5 × 1.05 =
        // 7.875, not the order's own 7.5.
        EXPECT_EQ(storedRates(11, 101), u"5/7.875");
        EXPECT_EQ(OrderFixture::text("SELECT item_tax_compound AS t FROM order_item WHERE order_no = 11"), u"y");
        orders::orderDetail().unloadAfterDelete();
        flush();
        // Order 11's line is deleted so the French pass adds its line to an empty order again.
        CustomerFixture::exec("DELETE FROM order_item WHERE order_no = 11");
    }
}

TEST_F(OrderItemDetailTest, theLockedDiscountBoxLooksLockedWhateverChecksIt)
{
    // "None" locks the discount box. OK checks every box before it adds the line, and leaving a
    // box checks it: a check the locked box passes leaves it looking locked, for the next product
    // too.
    onNewLine(11, [&](QDialog &item) {
        QLineEdit &discount = box(item, "txtDiscount");
        const auto looksLocked = [&](const char *when) {
            SCOPED_TRACE(when);
            // The customer of order 11 starts new lines with index 3, "None", and each check
            // expects the type still to be that.
            EXPECT_EQ(list(item, "cboDiscountType").currentIndex(), 3);
            EXPECT_TRUE(discount.isReadOnly());
            // The locked look is the standard palette's window colour used as the base. It must
            // hold after each of the four steps below.
            EXPECT_EQ(discount.palette().color(QPalette::Base), QApplication::palette(&discount).color(QPalette::Window));
        };
        retrieve(item, "101");
        looksLocked("first product fetched");
        // Focus can still enter the read-only box. Moving it away at once runs the box's LostFocus
        // check on the locked box.
        discount.setFocus();  // a click still reaches the box, to copy its text
        box(item, "txtQty").setFocus(Qt::TabFocusReason);
        looksLocked("left");
        // OK checks every box, the locked one included, adds the line, and leaves the screen
        // cleared for the next product.
        button(item, "cmdOK").click();
        looksLocked("line added");
        retrieve(item, "102");
        looksLocked("next product fetched");
        // A box that takes typing is white again once its type takes an amount.
        list(item, "cboDiscountType").setCurrentIndex(0);
        // Choosing an amount unlocks the box, and its base returns to the standard base colour.
        EXPECT_EQ(discount.palette().color(QPalette::Base), QApplication::palette(&discount).color(QPalette::Base));
    });
    // Only Soap was stored. Lotion, retrieved after it, never reached OK.
    EXPECT_EQ(OrderFixture::linesOf(11), u"101x1");
}

TEST_F(OrderItemDetailTest, okWithABoxTheLineNeedsEmptySaysWhichAndKeepsTheScreen)
{
    // Imported with its English texts only: in French it has no description to show.
    OrderFixture::addProduct(
        {103, 103, QStringLiteral("2005-01"), QStringLiteral("Bath oil"), QStringLiteral("8.00")});
    // Order 11 gets a line of two of product 103, to be modified; new lines go to order 12, added
    // next.
    OrderFixture::addLine({11, 103, 2, QStringLiteral("8.00")});
    OrderFixture::addOrder({12, 5, QStringLiteral("2005-01")});  // new lines go here
    const QString noFrenchDescription = QString::fromUtf8(
        "Ce produit n'a pas de description en français. Entrez-en une d'abord dans l'écran des produits.");
    const QString noQuantity = QStringLiteral("Please enter a valid quantity.");
    const QString noQuantityFrench = QString::fromUtf8("Veuillez entrer une quantité valide.");
    const QString noPrice = QStringLiteral("Please enter a valid price.");
    const QString noGst = QStringLiteral("Please enter a valid GST/HST amount");
    const QString noGstFrench = QString::fromUtf8("S'il vous plaît entrer un montant valide de TPS/TVH.");
    const QString noPst = QStringLiteral("Please enter a valid PST amount");
    const QString noPstFrench = QString::fromUtf8("S'il vous plaît entrer un montant valide de TVQ.");
    struct Case {
        const char *name;
        const char *language;
        bool update;          // order 11's line of product 103 (two), else a new line on order 12
        const char *product;  // retrieved on a new line
        const char *action;   // the action chosen before OK
        const char *blanked;  // a box emptied before OK
        const char *refusedBox;
        QString message;
    };
    const Case cases[] = {
        {"French, new line", "french", false, "103", "optAdd", nullptr, "txtProduct", noFrenchDescription},
        {"French, modified line", "french", true, nullptr, "optAdd", nullptr, "txtProduct", noFrenchDescription},
        {"no price", "english", false, "101", "optAdd", "txtPrice", "txtPrice", noPrice},
        {"no product number", "french", false, "101", "optAdd", "txtProductId", "txtProductId",
         QString::fromUtf8("S'il vous plaît entrer un numéro de produit valide (chiffres seulement).")},
        {"no quantity, new line", "english", false, "101", "optAdd", "txtQty", "txtQty", noQuantity},
        {"no quantity, modified line", "french", true, nullptr, "optAdd", "txtQty", "txtQty", noQuantityFrench},
        {"credit without a quantity", "english", false, "101", "optCredit", "txtQty", "txtQty", noQuantity},
        {"credit without a price", "french", true, nullptr, "optCredit", "txtPrice", "txtPrice",
         QString::fromUtf8("S'il vous plaît entrer un prix valide.")},
        {"back order without a price", "english", true, nullptr, "optShort", "txtPrice", "txtPrice", noPrice},
        {"back order without a quantity", "french", true, nullptr, "optShort", "txtQty", "txtQty", noQuantityFrench},
        {"back order without a description", "french", true, nullptr, "optShort", nullptr, "txtProduct",
         noFrenchDescription},
        // An emptied rate is no rate: an untaxed line is typed 0.
        {"no first rate, new line", "english", false, "101", "optAdd", "txtGST", "txtGST", noGst},
        {"no second rate, credit", "french", false, "101", "optCredit", "txtPST", "txtPST", noPstFrench},
        {"no second rate, modified line", "english", true, nullptr, "optAdd", "txtPST", "txtPST", noPst},
        {"no first rate, back order", "french", true, nullptr, "optShort", "txtGST", "txtGST", noGstFrench},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setLanguage(c.language);
        ui.clear();
        // The snapshot joins orders 11 and 12's lines with each order's invoice message. A stored
        // line, a new order or a changed message from any refused OK would alter it.
        const auto database = [] {
            return OrderFixture::linesOf(11) + u'/' + OrderFixture::linesOf(12) + u'/' +
                   OrderFixture::texts("SELECT order_no || ':' || ifnull(order_invoice_message, '') AS t "
                                       "FROM orders ORDER BY order_no");
        };
        const QString linesBefore = database();
        bool checked = false;
        const auto steps = [&](QDialog &item) {
            if (c.product)
                retrieve(item, c.product);
            QLineEdit &qty = box(item, "txtQty");
            // The quantity is set to 2 first, so the check at 1193 can show that a refusal of
            // another box keeps it.
            qty.setText(QStringLiteral("2"));
            option(item, c.action).setChecked(true);
            if (c.blanked) {
                // Emptied and left, as the user does: the box keeps what was typed, nothing.
                QLineEdit &blanked = box(item, c.blanked);
                // Focus enters the box, the box is emptied, and focus leaves it, as the user does.
                // The box's LostFocus check runs on empty text, and for these boxes it lets the
                // emptiness stand until OK.
                blanked.setFocus(Qt::OtherFocusReason);
                blanked.clear();
                button(item, "cmdHelp").setFocus(Qt::TabFocusReason);
                EXPECT_TRUE(blanked.text().isEmpty());
            }
            ui.clear();
            button(item, "cmdOK").click();
            // Exactly one message is expected, naming the one box that is missing, and it is shown
            // with the critical icon.
            ASSERT_EQ(messages(), QStringList{c.message});
            EXPECT_EQ(ui.calls().back().message.icon, basic::MessageIcon::Critical);
            // Nothing greyed out, nothing lost: the box is named, focused and marked.
            EXPECT_TRUE(item.isVisible());
            EXPECT_TRUE(button(item, "cmdOK").isEnabled());
            EXPECT_EQ(QApplication::focusWidget(), &box(item, c.refusedBox));
            EXPECT_TRUE(shell::isMarkedInvalid(box(item, c.refusedBox)));
            // The quantity is empty only when it was the box that was emptied; otherwise it still
            // holds the 2.
            EXPECT_EQ(qty.text(), &box(item, c.refusedBox) == &qty ? u"" : u"2");
            EXPECT_TRUE(option(item, c.action).isChecked());
            checked = true;
            if (c.product) {
                // Retrieving another product is expected to clear the refused box's mark.
                retrieve(item, "102");  // another product: its line starts unmarked
                EXPECT_FALSE(shell::isMarkedInvalid(box(item, c.refusedBox)));
            }
            // Close raises the save question and the queued No drops the line, so the database
            // snapshot below can stay the same.
            ui.queueQuestionAnswer(basic::QuestionAnswer::No);
            button(item, "cmdCancel").click();
        };
        if (c.update) {
            orders::OrderDetail &screen = showOrder(11);
            grid(screen, "gridItems").setRow(1);
            button(screen, "cmdEditProduct").click();
            onOpenedModal(steps, QStringLiteral("OrderItemDetail"));
            flush();
        } else {
            onNewLine(12, steps);
        }
        EXPECT_TRUE(checked);
        EXPECT_EQ(database(), linesBefore);
    }

    // In English the same product has its description: its line is added.
    setLanguage("english");
    ui.clear();
    onNewLine(12, [&](QDialog &item) {
        // In English, product 103 has a description, so OK adds it with the default quantity of
        // one.
        retrieve(item, "103");
        button(item, "cmdOK").click();
        EXPECT_TRUE(messages().isEmpty());
    });
    EXPECT_EQ(OrderFixture::linesOf(12), u"103x1");
}

TEST_F(OrderItemDetailTest, aProductNumberRetypedAfterARetrievalIsFetchedBeforeAnyActionStores)
{
    OrderFixture::exec("UPDATE product SET product_catalog_page = '29' WHERE product_key = 102");
    OrderFixture::exec("UPDATE product SET product_desc = 'Soap (shorted)' WHERE product_key = 101");
    // The same number in the next campaign: another product, at another price and page.
    OrderFixture::addProduct({201, 101, QStringLiteral("2005-02"), QStringLiteral("Soap II"), QStringLiteral("11.00"),
                              QStringLiteral("Savon II")});
    // Product 201 shares number 101 but is in campaign 2005-02, at 11.00 and page 13. Choosing the
    // next campaign therefore retrieves it for the same number.
    OrderFixture::exec("UPDATE product SET product_catalog_page = '13' WHERE product_key = 201");
    const auto storedLines = [] {
        // The %g format drops trailing zeros, so prices compare as "20" and "11" rather than
        // "20.0" or "11.00".
        return OrderFixture::texts("SELECT order_no || ':' || product_key || '@' || printf('%g', item_price) AS t "
                                   "FROM order_item WHERE order_no >= 11 ORDER BY order_no");
    };
    // What changes after Soap (101 of 2005-01, 10.00, page 12) was retrieved.
    enum class Change : std::uint8_t { Number, CampaignFromTheList, CampaignByKey, CampaignByTheWheel };
    struct Case {
        const char *action;
        Change change;
        const char *shown;   // description, price and page after the first OK
        const char *stored;  // product key and price the second OK stores
    };
    const Case cases[] = {
        {"optAdd", Change::Number, "Lotion 20.00 29", "102@20"},
        {"optCredit", Change::Number, "Lotion 20.00 29", "102@20"},
        {"optShort", Change::Number, "Lotion 20.00 29", "102@20"},
        {"optAdd", Change::CampaignFromTheList, "Soap II 11.00 13", "201@11"},
        {"optCredit", Change::CampaignByKey, "Soap II 11.00 13", "201@11"},
        {"optShort", Change::CampaignFromTheList, "Soap II 11.00 13", "201@11"},
        {"optAdd", Change::CampaignByTheWheel, "Soap II 11.00 13", "201@11"},
        {"optCredit", Change::CampaignByTheWheel, "Soap II 11.00 13", "201@11"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.action << ", change " << int(c.change));
        ui.clear();
        QString second;  // what the second OK stored
        onNewLine(11, [&](QDialog &item) {
            retrieve(item, "101");
            option(item, c.action).setChecked(true);
            QComboBox &campaign = list(item, "cboCampaignNumber");
            switch (c.change) {
            case Change::Number:
                box(item, "txtProductId").setText(QStringLiteral("102"));
                break;
            case Change::CampaignFromTheList: {
                // The popup is opened and driven from its view: Down then Return chooses the next
                // campaign, as a mouse user would.
                campaign.showPopup();
                QTest::keyClick(campaign.view(), Qt::Key_Down);
                QTest::keyClick(campaign.view(), Qt::Key_Return);
                break;
            }
            case Change::CampaignByKey:
                campaign.setFocus(Qt::TabFocusReason);
                // With the focus on the list, the Down key moves straight to the next campaign
                // without opening it.
                QTest::keyClick(&campaign, Qt::Key_Down);
                break;
            case Change::CampaignByTheWheel: {
                // One notch towards the user over the list, which never had the focus.
                const QPointF middle = QRectF(campaign.rect()).center();
                // The wheel event is sent to the list without giving it the focus. Its angle delta
                // of (0, -120) is one notch towards the user.
                QWheelEvent notch(middle, campaign.mapToGlobal(middle), QPoint(), QPoint(0, -120), Qt::NoButton,
                                  Qt::NoModifier, Qt::NoScrollPhase, false);
                QApplication::sendEvent(&campaign, &notch);
                break;
            }
            }
            EXPECT_EQ(campaign.currentText(), c.change == Change::Number ? u"2005-01" : u"2005-02");
            // The campaign or number changed after Soap was retrieved, so this first OK is
            // expected to fetch the product the boxes now name, and to store nothing.
            button(item, "cmdOK").click();
            EXPECT_EQ(storedLines(), u"");
            // Description, price and page are joined and compared with the case's shown value.
            // This proves the fetched product replaced all three of Soap's values.
            EXPECT_EQ(box(item, "txtProduct").text() + u' ' + box(item, "txtPrice").text() + u' '
                          + box(item, "txtPage").text(),
                      QString::fromUtf8(c.shown));
            EXPECT_TRUE(item.isVisible());
            EXPECT_TRUE(button(item, "cmdOK").isEnabled());
            EXPECT_TRUE(option(item, c.action).isChecked());
            // The second OK finds the shown product matching the boxes and stores it with the
            // chosen action.
            button(item, "cmdOK").click();  // what the screen shows
            second = storedLines();
        });
        // The short action puts the line on a newly created order whose number is not fixed, so
        // only the key and price at the end are checked.
        if (std::string(c.action) == "optShort")
            EXPECT_TRUE(second.endsWith(u':' + QString::fromLatin1(c.stored))) << second.toStdString();
        else
            EXPECT_EQ(second, QStringLiteral("11:") + QString::fromLatin1(c.stored));
        OrderFixture::exec("DELETE FROM order_item WHERE order_no >= 11");
        // Orders created by the short action are deleted, so each case starts with orders up to 11
        // only.
        OrderFixture::exec("DELETE FROM orders WHERE order_no > 11");
    }
}

TEST_F(OrderItemDetailTest, aProductShownAfreshCarriesNoMarkOfTheLineBefore)
{
    // A refusal of the line before left the price red (as a refused commit marks a box the focus
    // may not reach); the next product shown brings its own price, unmarked.
    onNewLine(11, [&](QDialog &item) {
        retrieve(item, "101");
        QLineEdit &price = box(item, "txtPrice");
        // The price box is marked as a refusal would mark it, before another product is fetched.
        shell::markField(price, false);
        box(item, "txtProductId").setText(QStringLiteral("102"));
        // The number changed after the retrieval, so this OK fetches Lotion instead of storing
        // Soap.
        button(item, "cmdOK").click();  // Lotion is fetched and shown at its own price
        EXPECT_EQ(price.text(), u"20.00");
        EXPECT_FALSE(shell::isMarkedInvalid(price));
    });
    EXPECT_EQ(OrderFixture::linesOf(11), u"");
}

TEST_F(OrderItemDetailTest, afterALineIsAddedTheClearedScreenLooksAsOnItsFirstOpening)
{
    struct Case {
        const char *name;
        const char *language;
        const char *type;    // Brown's (4) discount, the customer of order 11
        const char *amount;
        const char *action;
    };
    const Case cases[] = {
        {"a percentage, a sale", "english", "1", "5", "optAdd"},
        {"an amount, a credit", "french", "0", "4", "optCredit"},
        {"no discount, a sale", "french", "1", "", "optAdd"},
    };
    // Builds one string from each box's state and colour, the options, the texts, the discount
    // type and lock, OK's state, and the focused widget. Two states compare equal only when all of
    // these match.
    const auto shown = [](QDialog &item) {
        QStringList state;
        for (const char *name : {"txtPage", "txtPrice", "txtQty", "txtGST", "txtPST", "txtDiscount"})
            state << QString::fromLatin1(name) + (box(item, name).isEnabled() ? u'+' : u'-')
                         + box(item, name).palette().color(QPalette::Base).name();
        for (const char *name : {"optAdd", "optCredit", "optShort"})
            state << QString::fromLatin1(name) + (option(item, name).isEnabled() ? u'+' : u'-')
                         + (option(item, name).isChecked() ? QStringLiteral("*") : QString());
        // How many, and the quantity discount the first opening names.
        for (const char *name : {"txtQty", "txtUnits", "txtPrice", "txtPage", "txtProduct", "txtProductId"})
            state << QStringLiteral("%1 '%2'").arg(QLatin1String(name), box(item, name).text());
        const QComboBox &type = list(item, "cboDiscountType");
        state << QStringLiteral("type %1%2").arg(type.currentIndex()).arg(type.isEnabled() ? u"+" : u"-")
              << QStringLiteral("discount '%1'%2")
                     .arg(box(item, "txtDiscount").text())
                     .arg(box(item, "txtDiscount").isReadOnly() ? u"locked" : u"")
              << QStringLiteral("OK%1").arg(button(item, "cmdOK").isEnabled() ? u"+" : u"-");
        const QWidget *focused = QApplication::focusWidget();
        state << (focused ? focused->objectName() : QString());
        return state.join(u' ');
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setLanguage(c.language);
        // Customer 4's discount is set per case. The first opening then offers that discount, and
        // the screen cleared after OK must offer it again.
        CustomerFixture::exec("UPDATE customer SET discount_type_id = ?, customer_discount_amt = ? WHERE customer_id = 4",
                              {QLatin1String(c.type), QLatin1String(c.amount)});
        onNewLine(11, [&](QDialog &item) {
            // The fingerprint is taken before any retrieval, as the screen stands on its first
            // opening.
            const QString firstOpening = shown(item);
            retrieve(item, "101");
            option(item, c.action).setChecked(true);
            button(item, "cmdOK").click();
            EXPECT_EQ(OrderFixture::linesOf(11), u"101x1");
            // After the line is stored, the cleared screen must match the first opening in every
            // respect, focus included.
            EXPECT_EQ(shown(item), firstOpening);
        });
        CustomerFixture::exec("DELETE FROM order_item WHERE order_no = 11");
    }
}

TEST_F(OrderItemDetailTest, aCancelledProductSearchLeavesTheClearedScreenAsOnItsFirstOpening)
{
    // Lotion (102) has a special price for three; Soap (101) none. The search is opened for a
    // number in no campaign or for a description, and cancelled.
    OrderFixture::exec("UPDATE product SET product_qty = '3' WHERE product_key = 102");
    struct Case {
        const char *name;
        const char *language;
        const char *retrievedFirst;  // the product on the line before the search; nullptr: none
        bool byNumber;
    };
    const Case cases[] = {
        {"a number, nothing retrieved", "english", nullptr, true},
        {"a description, nothing retrieved", "french", nullptr, false},
        {"a number, after a product with a special", "french", "102", true},
        {"a description, after a product", "english", "101", false},
    };
    // Joins the quantity box and the units box. A fresh line reads "1 None", or "1 Aucun" in
    // French.
    const auto quantity = [](QDialog &item) {
        return box(item, "txtQty").text() + u' ' + box(item, "txtUnits").text();
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setLanguage(c.language);
        const QString firstOpening = c.language[0] == 'f' ? QStringLiteral("1 Aucun") : QStringLiteral("1 None");
        onNewLine(11, [&](QDialog &item) {
            EXPECT_EQ(quantity(item), firstOpening);
            if (c.retrievedFirst)
                retrieve(item, c.retrievedFirst);
            if (c.byNumber) {
                retrieve(item, "998");
            } else {
                // The number box is emptied, so Retrieve searches by the description instead.
                box(item, "txtProductId").clear();
                box(item, "txtDesc").setText(QStringLiteral("Lo"));
                button(item, "cmdProduct").click();
            }
            onOpenedModal([](QDialog &search) { button(search, "cmdCancel").click(); }, QStringLiteral("ProductSearch"));
            activate();
            EXPECT_TRUE(box(item, "txtProduct").text().isEmpty());  // nothing chosen: the line is emptied
            // A cancelled search empties the line. Even after Lotion's special, the quantity and
            // units return to the first opening's.
            EXPECT_EQ(quantity(item), firstOpening);
        });
    }
    // No case ever reached OK, so order 11 is left without lines.
    EXPECT_EQ(OrderFixture::linesOf(11), u"");
}
