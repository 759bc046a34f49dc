/*
 * Checks that the order screens' amount and rate boxes, in English and in French, take each typed
 * text as the amount it says or refuse it with the box's message, and leave the text as typed
 * either way. Each case types or sets a box, calls the box's LostFocus check or runs a command,
 * and compares acceptance, messages and the stored or carried value with a table where an empty
 * entry means refused. Every case first clears the scripted UI's recorded calls and ends by
 * unloading the order screen and flushing, so the next case starts on a fresh screen and counts
 * only its own messages.
 */
#include "OrderScreenTest.h"

#include "app/data/OrderItemObject.h"
#include "app/data/ProductObject.h"
#include "app/orders/OrderItemDetail.h"
#include "platform/basic/Numbers.h"

using orders::cOrder_Load;

namespace {

/// What the user types into the amount boxes of the order screens, in both languages: each text
/// is taken as the amount it says, or refused with the box's message; never cut, never read as
/// another amount.
class TypedAmountTest : public OrderScreenTest {
protected:
    // Shared by the first two tests, whose Expected tables follow this order. For example, "1
    // 234,5" is expected to read as 1234.5 only in French and "1,234.5" only in English.
    static constexpr const char *Typed[] = {"1e5", "-5", "1 234,5", "1,234.5", "12,50", "150", "100.001"};
    /// Per typed text above, the amount it means in canonical form; "" where it is refused.
    struct Expected {
        // One entry per Typed text at the same index; the tests read entry i for Typed[i] in the
        // current language.
        const char *english[std::size(Typed)];
        const char *french[std::size(Typed)];
    };

    /// Types `text` into `box` key by key, as the user does.
    static void type(QLineEdit &box, const char *text)
    {
        // Cleared first so the key clicks make up the whole text rather than adding to what the
        // box held.
        box.clear();
        QTest::keyClicks(&box, QString::fromUtf8(text));
        // Being a fatal assertion in a helper, a failure here returns from type() only; the
        // calling test goes on and reports its own checks too.
        ASSERT_EQ(box.text(), QString::fromUtf8(text));  // a typing limit never stops an amount short
    }

    /// The item screen on a line of order 11 at 2,000.00 x 1 without discount, the discount type chosen.
    static orders::OrderItemDetail &itemScreen(int discountType)
    {
        showOrder(11);
        shell::gOrderItem().Clear();
        shell::gProduct().Clear();
        shell::gProduct().Key = QStringLiteral("101");
        orders::OrderItemDetail &item = orders::orderItemDetail();
        box(item, "txtProductId").setText(QStringLiteral("000101"));
        box(item, "txtPrice").setText(QStringLiteral("2000"));
        box(item, "txtQty").setText(QStringLiteral("1"));
        box(item, "txtGST").setText(QStringLiteral("5"));
        box(item, "txtPST").setText(QStringLiteral("7"));
        box(item, "txtDiscount").setText(QStringLiteral("0"));
        // Set after the boxes are filled; the index decides how txtDiscount is read: 0 an amount,
        // 1 a percentage, 2 an amount per item, as the tests' own comments give them.
        list(item, "cboDiscountType").setCurrentIndex(discountType);
        return item;
    }

    // Parses the shown text in `language` and returns the Money's own text, so a discount shown as
    // "12,50" in French compares with the table's "12.5". Text that does not parse comes back
    // prefixed with "unreadable: ", which matches no table entry and so fails the comparison
    // visibly.
    static QString canonical(const QString &shown, basic::Language language)
    {
        const std::optional<basic::Money> value = basic::tryCCur(shown, language);
        return value ? value->toString() : QStringLiteral("unreadable: ") + shown;
    }
};

// Only the first letter is looked at: "english" gives English and any other name gives French.
constexpr basic::Language languageOf(const char *name)
{
    return name[0] == 'e' ? basic::Language::English : basic::Language::French;
}

} // namespace

TEST_F(TypedAmountTest, theProcessingChargeIsStoredAsTypedOrRefusedWithItsMessage)
{
    // English accepts only "1,234.5" and "150"; French accepts "1 234,5", "12,50" and "150".
    // "1e5", "-5" and "100.001" are refused in both languages.
    const Expected money = {{"", "", "", "1234.5", "", "150", ""}, {"", "", "1234.5", "", "12.5", "150", ""}};
    for (const char *language : {"english", "french"}) {
        setLanguage(language);
        const bool english = language[0] == 'e';
        for (std::size_t i = 0; i < std::size(Typed); ++i) {
            SCOPED_TRACE(std::string(language) + ": " + Typed[i]);
            ui.clear();
            // The stored charge is reset to 2.5 before each case, so a refused entry can be shown
            // to leave exactly "2.5" in the database.
            OrderFixture::exec("UPDATE orders SET order_processing_charge = '2.5' WHERE order_no = 11");
            orders::OrderDetail &screen = showOrder(11);
            QLineEdit &charge = box(screen, "txtProcessingCharge");
            type(charge, Typed[i]);
            const QString meant = QLatin1String(english ? money.english[i] : money.french[i]);
            // The check returns true exactly when the text is accepted, i.e. when the table has an
            // amount for it.
            EXPECT_EQ(screen.txtProcessingCharge_LostFocus(), !meant.isEmpty());
            EXPECT_EQ(charge.text(), QString::fromUtf8(Typed[i]));  // left as typed either way
            // mOrder_Save returns "error" when it refuses and "" when it stores.
            const QString saved = orders::mOrder_Save();
            if (meant.isEmpty()) {
                EXPECT_EQ(saved, u"error");
                // One message, with its icon, on leaving the box and again at Save.
                const QString message = english ? QStringLiteral("Please enter a valid processing charge.")
                                                : QStringLiteral("S'il vous plaît entrer des frais de traitement "
                                                                 "valides.");
                // Two identical messages: one from the LostFocus check, one from Save checking the
                // same box again.
                EXPECT_EQ(messages(), (QStringList{message, message}));
                for (const basic::ScriptedUiService::Call &call : ui.calls())
                    EXPECT_EQ(call.message.icon, basic::MessageIcon::Critical);
                EXPECT_EQ(stored("order_processing_charge", 11), u"2.5");
            } else {
                EXPECT_EQ(saved, u"");
                EXPECT_TRUE(messages().isEmpty());
                EXPECT_EQ(stored("order_processing_charge", 11), meant);
            }
            // Unloading and flushing here keeps the next case's showOrder from reusing this case's
            // screen.
            orders::orderDetail().unloadAfterDelete();
            flush();
        }
    }
}

TEST_F(TypedAmountTest, theLinesQuantityAndDiscountsAreTakenAsTypedOrRefusedWithTheirMessage)
{
    using Check = bool (orders::OrderItemDetail::*)();
    struct Box {
        const char *name;
        const char *box;
        int discountType;  // 0 amount, 1 percentage
        Check check;
        Expected meant;
        const char *english;
        const char *french;
    };
    // Quantity accepts only "150"; the percentage discount accepts only French "12,50", since
    // "150" and "100.001" exceed 100; the amount discount accepts what the processing charge
    // accepts.
    const Box boxes[] = {
        {"quantity", "txtQty", 0, &orders::OrderItemDetail::txtQty_LostFocus,
         {{"", "", "", "", "", "150", ""}, {"", "", "", "", "", "150", ""}}, "Please enter a valid quantity.",
         "Veuillez entrer une quantité valide."},
        {"percentage discount", "txtDiscount", 1, &orders::OrderItemDetail::txtDiscount_LostFocus,
         {{"", "", "", "", "", "", ""}, {"", "", "", "", "12.5", "", ""}},
         "Please enter a discount percentage from 0 to 100.",
         "S'il vous plaît entrer un pourcentage de rabais de 0 à 100."},
        {"amount discount", "txtDiscount", 0, &orders::OrderItemDetail::txtDiscount_LostFocus,
         {{"", "", "", "1234.5", "", "150", ""}, {"", "", "1234.5", "", "12.5", "150", ""}},
         "Please enter a valid discount amount.", "S'il vous plaît entrer un rabais valide."},
    };
    for (const char *language : {"english", "french"}) {
        setLanguage(language);
        const bool english = language[0] == 'e';
        for (const Box &b : boxes) {
            for (std::size_t i = 0; i < std::size(Typed); ++i) {
                SCOPED_TRACE(std::string(language) + ": " + b.name + " " + Typed[i]);
                ui.clear();
                orders::OrderItemDetail &item = itemScreen(b.discountType);
                QLineEdit &field = box(item, b.box);
                type(field, Typed[i]);
                const QString meant = QLatin1String(english ? b.meant.english[i] : b.meant.french[i]);
                // Calls the box's own check through the member pointer, on the screen built for
                // this case.
                EXPECT_EQ((item.*b.check)(), !meant.isEmpty());
                EXPECT_EQ(field.text(), QString::fromUtf8(Typed[i]));
                if (meant.isEmpty()) {
                    EXPECT_EQ(messages(), QStringList{QString::fromUtf8(english ? b.english : b.french)});
                } else {
                    EXPECT_TRUE(messages().isEmpty());
                    // Product_To_Item copies the screen into gOrderItem for order 11; the test
                    // stops here if it refuses, since the line below would then be meaningless.
                    ASSERT_TRUE(item.Product_To_Item(QStringLiteral("11")));
                    const OrderItemObject &line = shell::gOrderItem();
                    // Quantity is compared as a plain number; the discount amount is text in the
                    // screen's language, so it goes through canonical first.
                    if (field.objectName() == u"txtQty")
                        EXPECT_EQ(QString::number(line.Qty), meant);
                    else
                        EXPECT_EQ(canonical(line.Discount_Amt, languageOf(language)), meant);
                }
                orders::orderDetail().unloadAfterDelete();
                flush();
            }
        }
    }
}

TEST_F(TypedAmountTest, anAmountDiscountTakesAtMostTheLinesGross)
{
    struct Case {
        int type;  // 0 amount, 2 amount per item
        const char *discount;
        const char *qty;
        bool accepted;
    };
    // The line is 2,000.00 each. With type 0 the cap is price x quantity: 2000.01 on one item is
    // refused, while 3000 on two items (4000) is taken. With type 2 the cap is one item's price,
    // so 2001 is refused even on three items.
    const Case cases[] = {
        {0, "2000", "1", true},       // the whole line
        {0, "2000.01", "1", false},
        {0, "3000", "2", true},       // 2 x 2,000.00
        {2, "2000", "3", true},       // per item: at most each item's price
        {2, "2001", "3", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.discount) + " x " + c.qty);
        ui.clear();
        orders::OrderItemDetail &item = itemScreen(c.type);
        // Set directly rather than typed, overriding itemScreen's quantity of 1 and discount of 0.
        box(item, "txtQty").setText(QLatin1String(c.qty));
        box(item, "txtDiscount").setText(QLatin1String(c.discount));
        EXPECT_EQ(item.txtDiscount_LostFocus(), c.accepted);
        EXPECT_EQ(messages(), c.accepted ? QStringList()
                                         : QStringList{QStringLiteral(
                                               "The discount cannot be larger than the amount of the line.")});
        orders::orderDetail().unloadAfterDelete();
        flush();
    }
}

// The setting 2.5 must show with two decimals in the new order's settings dialog, and only rates
// from 0 to 100 are taken there.
TEST_F(TypedAmountTest, theOrdersRatesAreFrom0To100AndTheSettingsChargeShowsTwoDecimals)
{
    CustomerFixture::exec("UPDATE system_information SET processing_charge = '2.5'");
    for (const char *language : {"english", "french"}) {
        setLanguage(language);
        // Opening a new order brings up the settings as a modal dialog; its checks run inside the
        // onOpenedModal callback while it is up.
        cOrder_Load(QStringLiteral("New"));
        onOpenedModal([&](QDialog &s) {
            EXPECT_EQ(box(s, "txtProcessingCharge").text(), language[0] == 'e' ? u"2.50" : u"2,50");
            for (const char *rate : {"1e5", "-5", "100.001", "150", "9.975", "0"}) {
                SCOPED_TRACE(std::string(language) + " '" + rate + "'");
                // Of the texts above, only "9.975" and "0" are expected to pass, picked by their
                // first character; "150" and "100.001" exceed 100.
                const bool accepted = rate[0] == '9' || rate[0] == '0';
                box(s, "txtTax1").setText(QLatin1String(rate));
                EXPECT_EQ(detail(s).txtTax1_LostFocus(), accepted);
                EXPECT_EQ(box(s, "txtTax1").text(), QLatin1String(rate));
            }
            // The dialog's detail is unloaded inside the callback, so the modal ends before the
            // next language begins.
            detail(s).unloadAfterDelete();
        });
        flush();
    }
}

TEST_F(TypedAmountTest, aRateTypedButNeverLeftIsCheckedAgainByEveryCommandThatSavesTheOrder)
{
    QStringList printed;
    // Print invoice calls this hook instead of printing, so the test can see whether a refused
    // save still printed; it is reset at the end.
    orders::setInvoicePrinter([&](const QString &orderNo) { printed << orderNo; });
    struct Command {
        const char *name;
        const char *button;  // a button of the screen, or a menu item ("mnu...")
        bool asks;           // asks its question (answered yes) before saving
    };
    const Command commands[] = {{"Save", "cmdMenu(8)", false},
                                {"Save and New", "mnuFileSaveNew", false},
                                {"Add item", "cmdAddProduct", false},
                                {"Modify item", "cmdEditProduct", false},
                                {"Delete item", "cmdDeleteProduct", true},
                                {"Print invoice", "mnuFilePrintInvoice", false}};
    struct Rate {
        const char *box;
        const char *english;
        const char *french;
    };
    const Rate rates[] = {
        {"txtTax1", "Please enter a valid GST/HST amount", "S'il vous plaît entrer un montant valide de TPS/TVH."},
        {"txtTax2", "Please enter a valid PST amount", "S'il vous plaît entrer un montant valide de TVQ."}};
    struct Typed {
        const char *language;
        const char *text;
        const char *stored;  // "" where the rate is refused
    };
    // Only 9.975, typed as "9,975" in French, is a valid rate; it is stored as "9.975" in both
    // languages.
    const Typed typed[] = {{"english", "1e5", ""},   {"english", "-5", ""},     {"english", "150", ""},
                           {"english", "100.001", ""}, {"english", "9.975", "9.975"}, {"french", "1e5", ""},
                           {"french", "-5", ""},     {"french", "150", ""},     {"french", "100.001", ""},
                           {"french", "9,975", "9.975"}};
    for (const Typed &t : typed) {
        setLanguage(t.language);
        const bool english = t.language[0] == 'e';
        for (const Rate &rate : rates) {
            // txtTax1 is stored in order_tax1 and txtTax2 in order_tax2.
            const char *column = rate.box == std::string_view("txtTax1") ? "order_tax1" : "order_tax2";
            for (const Command &command : commands) {
                // A rate it accepts is stored by Save; the other commands then open their own screens.
                if (*t.stored && command.button != std::string_view("cmdMenu(8)"))
                    continue;
                SCOPED_TRACE(std::string(t.language) + " " + rate.box + " '" + t.text + "' " + command.name);
                ui.clear();
                printed.clear();
                bool opened = false;
                // Flags any screen a command opens; after a refused save none may open.
                thenOnModal([&](QDialog &) { opened = true; });
                orders::OrderDetail &screen = showOrder(10);
                const QString before = stored(column, 10);
                // A grid row is selected so the item commands have a line to act on.
                grid(screen, "gridItems").setRow(1);
                QLineEdit &field = box(screen, rate.box);
                field.clear();
                // Typed key by key without leaving the box, so its LostFocus check never runs and
                // the command itself must check the rate.
                QTest::keyClicks(&field, QLatin1String(t.text));
                if (command.asks)
                    ui.queueConfirmAnswer(true);
                if (std::string_view(command.button).starts_with("mnu"))
                    menuItem(screen, command.button).trigger();
                else
                    child<QPushButton>(screen, QLatin1String(command.button)).click();
                if (*t.stored) {
                    EXPECT_TRUE(messages().isEmpty());
                    EXPECT_EQ(stored(column, 10), QLatin1String(t.stored));
                } else {
                    EXPECT_EQ(messages(), QStringList{QString::fromUtf8(english ? rate.english : rate.french)});
                    EXPECT_EQ(stored(column, 10), before);
                    EXPECT_TRUE(shell::isMarkedInvalid(field));
                    EXPECT_EQ(field.text(), QLatin1String(t.text));
                    // Order 10 keeps its two lines, so even an answered Delete item removed
                    // nothing.
                    EXPECT_EQ(OrderFixture::number("SELECT count(*) AS n FROM order_item WHERE order_no = 10"), 2);
                    EXPECT_EQ(orderCount(), 2) << "no new order follows a refused save";
                    EXPECT_TRUE(printed.isEmpty());
                    EXPECT_FALSE(opened) << "no item screen follows a refused save";
                }
                orders::orderDetail().unloadAfterDelete();
                flush();
                // Ends the thenOnModal wait if no screen opened, so it cannot catch the next
                // case's dialog.
                testsupport::endUnusedModalAnswers();  // the guard above ends with its case
            }
        }
    }
    // Clears the printer hook so later tests do not record into this test's local list.
    orders::setInvoicePrinter({});
}
