/*
 * Exercises the product detail dialog through the ProductScreenTest fixture. open() shows the
 * screen for a product key, or for "New", runs the given lambda while it is up, and returns the
 * product the screen hands back. flush() is called between cases before the database and the
 * recorded UI calls are checked. The cmdMenu entries are reached by index: the tests use 8 as
 * Save, 1 as New, 0 as Find and 7 as Delete, alongside the cmdShort button. Answers are queued on
 * the scripted UI service before the action that asks, except where an AnswersLater service is
 * installed to answer after the command has returned. The helpers read stored columns straight
 * from the product table, so each check compares the screen with what was really saved.
 */
#include <QAction>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTest>

#include "ProductScreenTest.h"
#include "app/products/ProductDetail.h"
#include "app/shell/FieldMark.h"
#include "tests/support/AnswersLater.h"

using products::ProductDetail;
namespace fx {
using namespace OrderFixture;
}

namespace {

class ProductDetailTest : public ProductScreenTest {
protected:
    // Relies on the dialog that open() passes being a ProductDetail. static_cast does not check
    // this.
    static ProductDetail &detail(QDialog &d) { return static_cast<ProductDetail &>(d); }
    static void leave(QLineEdit &field)
    {
        // What leaving the box runs, without moving the real focus.
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(&field, &out);
    }
    // The column name is spliced into the query with arg(), and the key is bound as a parameter.
    // Returns that column's text for the product.
    static QString stored(const char *column, qint64 key)
    {
        return fx::text(QStringLiteral("SELECT %1 AS t FROM product WHERE product_key = ?")
                            .arg(QLatin1String(column))
                            .toStdString(),
                        {key});
    }
    // The fixture starts with one such line, which the short-product tests move or keep.
    static qint64 linesOfProduct20InOrder10()
    {
        return fx::number("SELECT count(*) AS n FROM order_item WHERE order_no = 10 AND product_key = 20");
    }
};

} // namespace

TEST_F(ProductDetailTest, numberAndPriceShowInTheWorkingLanguage)
{
    struct Case {
        const char *language;
        const char *id;
        const char *price;     // as the record holds it (loads give the working language's form)
        const char *number;    // txtProductNumber
        const char *shown;     // txtPrice
    };
    const Case cases[] = {
        {"english", "42", "5", "000042", "5.00"},
        {"english", "", "", "", ""},                   // no number, no price: both boxes empty
        {"english", "0", "0", "", "0.00"},             // number 0 shows as no number
        {"english", "1234567", "1234.5", "234567", "1,234.50"},  // the last six digits; the price grouped
        {"french", "42", "12,5", "000042", "12,50"},
        {"french", "7", "1234,5", "000007", "1 234,50"},
    };
    // Each case sets Id and Price on the global product and calls Product_ObjectToScreen directly.
    // Nothing is saved; only the formatting on screen is checked.
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.id + " " + c.price);
        setLanguage(QLatin1String(c.language));
        // Opening "New" starts from an empty record, so only the fields set here affect the boxes.
        open(QStringLiteral("New"), [&](QDialog &s) {
            shell::gProduct().Id = QLatin1String(c.id);
            shell::gProduct().Price = QString::fromUtf8(c.price);
            detail(s).Product_ObjectToScreen();
            EXPECT_EQ(box(s, "txtProductNumber").text(), QLatin1String(c.number));
            EXPECT_EQ(box(s, "txtPrice").text(), QLatin1String(c.shown));
            EXPECT_EQ(box(s, "txtUnits").text(), u"1");  // a record without units shows 1
        });
        flush();
    }
}

TEST_F(ProductDetailTest, theTextSetOfTheWorkingLanguageIsShownAndSavedIntoItsOwnFields)
{
    struct Case {
        const char *language;
        const char *label;
        const char *shownDescription;
        const char *shownColour;
        const char *savedColumn;   // where the typed description goes
        const char *otherColumn;   // the other language's description, kept
        const char *otherValue;
    };
    const Case cases[] = {
        {"english", "English", "Lipstick", "Red", "product_desc", "product_desc_french", "Rouge à lèvres"},
        {"french", "Français", "Rouge à lèvres", "Rouge", "product_desc_french", "product_desc", "Lipstick"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.language);
        setLanguage(QLatin1String(c.language));
        // Product 20 holds both text sets. The label and boxes show the set of the working
        // language.
        open(QStringLiteral("20"), [&](QDialog &s) {
            EXPECT_EQ(child<QLabel>(s, "lblLanguageText").text(), QString::fromUtf8(c.label));
            EXPECT_EQ(box(s, "txtProductDesc").text(), QString::fromUtf8(c.shownDescription));
            EXPECT_EQ(box(s, "txtColour").text(), QString::fromUtf8(c.shownColour));
            // Apostrophes go through to the stored value unchanged. Save is cmdMenu 8.
            box(s, "txtProductDesc").setText(QStringLiteral("L'Oréal l'original"));
            element(s, "cmdMenu", 8).click();
        });
        flush();
        // Stored as typed, apostrophes included; the other set keeps what it held.
        EXPECT_EQ(stored(c.savedColumn, 20), QStringLiteral("L'Oréal l'original"));
        EXPECT_EQ(stored(c.otherColumn, 20), QString::fromUtf8(c.otherValue));
        // Restores both descriptions so the next language starts from the same record.
        fx::exec("UPDATE product SET product_desc = 'Lipstick', product_desc_french = 'Rouge à lèvres' "
                 "WHERE product_key = 20");
    }
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(ProductDetailTest, aNewProductIsSavedIntoItsCampaignAndGetsTheSavedState)
{
    // A new product defaults to the current campaign and only Save is enabled. New, Find, Delete,
    // Short and Select wait until it has been saved.
    open(QStringLiteral("New"), [&](QDialog &s) {
        EXPECT_EQ(list(s, "cboCampaign").currentText(), u"2005-07");
        EXPECT_TRUE(element(s, "cmdMenu", 8).isEnabled());
        for (int index : {1, 0, 7})
            EXPECT_FALSE(element(s, "cmdMenu", index).isEnabled());
        EXPECT_FALSE(button(s, "cmdShort").isEnabled());
        EXPECT_FALSE(button(s, "cmdSelect").isEnabled());
        EXPECT_EQ(button(s, "cmdSelect").text(), u"Select");
        box(s, "txtProductNumber").setText(QStringLiteral("77"));
        box(s, "txtPrice").setText(QStringLiteral("3.5"));
        box(s, "txtProductDesc").setText(QStringLiteral("Soap"));
        element(s, "cmdMenu", 8).click();
        // Saving rewrites the boxes in stored form: the number padded to six digits, the price
        // with two decimals.
        EXPECT_EQ(box(s, "txtProductNumber").text(), u"000077");
        EXPECT_EQ(box(s, "txtPrice").text(), u"3.50");
        for (int index : {1, 0, 7})
            EXPECT_TRUE(element(s, "cmdMenu", index).isEnabled());
        EXPECT_TRUE(button(s, "cmdShort").isEnabled());
        EXPECT_FALSE(button(s, "cmdSelect").isEnabled());  // opened with the select switch "off"
        // The short-product question (answered no) leaves the saved state as it is.
        button(s, "cmdShort").click();
        // formActivate runs again after the question and must leave the saved state, with New
        // enabled.
        detail(s).formActivate();
        EXPECT_TRUE(element(s, "cmdMenu", 1).isEnabled());
    });
    // The row was stored with its campaign and price, and with product_gst 'Y', which no box set.
    EXPECT_EQ(fx::number("SELECT count(*) AS n FROM product WHERE product_id = 77 AND campaign_id = '2005-07' "
                         "AND product_price = '3.5' AND product_gst = 'Y'"),
              1);
    EXPECT_EQ(shell::gRecordStatus(), u"Product_Save");
}

TEST_F(ProductDetailTest, saveRefusesABlankNumberOrDescriptionAndKeepsTheScreenOnAFailedSave)
{
    struct Case {
        const char *name;
        const char *language;
        const char *number;
        const char *description;
        const char *price;
        const char *message;   // empty: none
        int errorBoxes;
    };
    const Case cases[] = {
        {"blank number", "english", "  ", "Soap", "1", "Please enter a product number before saving.", 0},
        {"blank description", "english", "5", "   ", "1", "Please enter a product description before saving.", 0},
        {"blank number, French", "french", "", "Savon", "1",
         "S'il-vous-plait, indiquez un numèro de produit avant de sauvegarder.", 0},
        {"blank description, French", "french", "5", "", "1",
         "S'il-vous-plait,  indiquez la description de produit avant de sauvegarder.", 0},
        // One product-number rule: a whole number from 1 to 999999, refused with the box's message.
        {"decimal number", "english", "1.5", "Soap", "1", "Please enter a valid product number.", 0},
        {"exponent", "english", "1e3", "Soap", "1", "Please enter a valid product number.", 0},
        {"negative number", "english", "-3", "Soap", "1", "Please enter a valid product number.", 0},
        {"zero", "french", "0", "Savon", "1", "S'il vous plaît entrer un numéro de produit valide.", 0},
        {"sign", "english", "+7", "Soap", "1", "Please enter a valid product number.", 0},
        // A price that is no number is refused by its check, before the data access.
        {"price no amount", "english", "5", "Soap", "abc", "Please enter a valid price.", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setLanguage(QLatin1String(c.language));
        ui.clear();
        open(QStringLiteral("New"), [&](QDialog &s) {
            box(s, "txtProductNumber").setText(QLatin1String(c.number));
            box(s, "txtProductDesc").setText(QString::fromUtf8(c.description));
            box(s, "txtPrice").setText(QLatin1String(c.price));
            // Product_Save is called directly so its return value can be read. "error" means
            // nothing was stored.
            EXPECT_EQ(products::Product_Save(shell::gProduct()), u"error");
            EXPECT_TRUE(s.isVisible());
            EXPECT_EQ(shell::gProduct().Key, u"New");  // nothing stored, no key taken
            EXPECT_FALSE(element(s, "cmdMenu", 1).isEnabled());  // still the new product's state
            // The refused text stays in the box for the user to correct.
            EXPECT_EQ(box(s, "txtProductDesc").text(), QString::fromUtf8(c.description));
        });
        flush();
        const QStringList expected =
            *c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList();
        EXPECT_EQ(messages(), expected);
        // Every case gives 0 error boxes: refusals come as messages only.
        EXPECT_EQ(count(basic::ScriptedUiService::Kind::ErrorBox), c.errorBoxes);
        EXPECT_EQ(fx::number("SELECT count(*) AS n FROM product"), 4);  // the three and the reserved row
    }
}

TEST_F(ProductDetailTest, deleteRefusesTheReservedProductAndProductsOnOrders)
{
    struct Case {
        const char *name;
        const char *key;
        bool yes;
        bool asked;
        const char *message;   // empty: none
        bool closes;
        qint64 productsLeft;
    };
    const Case cases[] = {
        {"on an order line", "20", true, true, "This product may not be deleted from the database", false, 4},
        {"answered no", "21", false, true, "", false, 4},
        // Refused before the question; the screen stays on it.
        {"reserved product", "1", true, false,
         "This product may not be deleted since it is included in an existing order in the system. Please ensure "
         "that all orders with this product have been deleted.",
         false, 4},
        {"unused product", "21", true, true, "", true, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ui.clear();
        ui.queueConfirmAnswer(c.yes);
        bool closed = false;
        // closed is read inside the lambda while the dialog would still be up. After a delete the
        // returned product has a blank key.
        const std::optional<ProductObject> result = open(QLatin1String(c.key), [&](QDialog &s) {
            element(s, "cmdMenu", 7).click();
            closed = !s.isVisible();
        });
        flush();
        EXPECT_EQ(closed, c.closes);
        if (c.closes) {  // the deleted product is handed back as no product at all
            ASSERT_TRUE(result);
            EXPECT_TRUE(result->Key.trimmed().isEmpty());
        }
        // The reserved product is refused before any question. The other cases ask once.
        EXPECT_EQ(questions().size(), c.asked ? 1 : 0);
        const QStringList expected = *c.message ? QStringList{QLatin1String(c.message)} : QStringList();
        EXPECT_EQ(messages(), expected);
        EXPECT_EQ(fx::number("SELECT count(*) AS n FROM product"), c.productsLeft);
    }
}

TEST_F(ProductDetailTest, shortProductRunsOnlyAfterYes)
{
    // Two answers are queued, No then Yes, one for each click of cmdShort.
    ui.queueConfirmAnswer(false);
    ui.queueConfirmAnswer(true);
    open(QStringLiteral("20"), [&](QDialog &s) {
        button(s, "cmdShort").click();
        EXPECT_EQ(linesOfProduct20InOrder10(), 1);  // No: nothing moved
        button(s, "cmdShort").click();
        // After Yes the screen stays on product 20 with its commands enabled.
        EXPECT_EQ(linesOfProduct20InOrder10(), 0);  // Yes: moved to the next campaign
        EXPECT_TRUE(button(s, "cmdShort").isEnabled());
        EXPECT_TRUE(element(s, "cmdMenu", 7).isEnabled());
        EXPECT_EQ(box(s, "txtProductDesc").text(), u"Lipstick");
    });
    EXPECT_EQ(questions().value(0),
              u"Are you sure you want to remove this product on all the orders where it appears in the current "
              u"campaign?");
    // The moved line now sits on customer 2's order of the next campaign, 2005-08.
    EXPECT_EQ(fx::number("SELECT count(*) AS n FROM order_item, orders WHERE order_item.order_no = orders.order_no "
                         "AND orders.campaign_id = '2005-08' AND orders.customer_id = 2 AND product_key = 20"),
              1);
    EXPECT_EQ(messages(), QStringList{QStringLiteral("1 line was moved to campaign 2005-08.")});  // Yes says what it did
}

TEST_F(ProductDetailTest, aRefusedSaveAtTheQuestionStopsNewAndFind)
{
    // New and Find each ask to save the changes. Both answers are yes, and both saves are refused
    // because the description is blank.
    ui.queueConfirmAnswer(true);  // save the changes: refused, the description is blank
    ui.queueConfirmAnswer(true);
    open(QStringLiteral("20"), [&](QDialog &s) {
        box(s, "txtProductDesc").setText(QString());
        element(s, "cmdMenu", 1).click();
        EXPECT_EQ(box(s, "txtProductNumber").text(), u"000042");  // New stopped
        element(s, "cmdMenu", 0).click();                          // Find stopped: no search opened
        EXPECT_TRUE(s.isVisible());
    });
    EXPECT_EQ(questions().size(), 2);
    // Each refused command gives one question and one message.
    EXPECT_EQ(messages().size(), 2);
    EXPECT_EQ(messages().value(0), u"Please enter a product description before saving.");
    // The stored description is untouched by both refusals.
    EXPECT_EQ(stored("product_desc", 20), u"Lipstick");
}

// A saved price shows with its thousands grouped, as the item screen and the grids show it; it is
// no change, and saving it again stores the same amount.
TEST_F(ProductDetailTest, aSavedPriceShowsGroupedAndSavesBackTheSameAmount)
{
    // Stored without grouping and with one decimal. The screen shows 1,234.50 in English and 1
    // 234,50 in French.
    fx::exec("UPDATE product SET product_price = '1234.5' WHERE product_key = 20");
    struct Case { const char *language; const char *shown; };
    for (const Case c : {Case{"english", "1,234.50"}, Case{"french", "1 234,50"}}) {
        SCOPED_TRACE(c.language);
        setLanguage(QLatin1String(c.language));
        ui.clear();
        open(QStringLiteral("20"), [&](QDialog &s) {
            EXPECT_EQ(box(s, "txtPrice").text(), QString::fromUtf8(c.shown));
            // The grouped text reads as the same amount, so the screen does not count as changed.
            EXPECT_FALSE(detail(s).differsFromRecord());
            // Saving writes the same amount back as 1234.5 and gives no question and no message.
            element(s, "cmdMenu", 8).click();
            EXPECT_EQ(box(s, "txtPrice").text(), QString::fromUtf8(c.shown));
        });
        flush();
        EXPECT_TRUE(messages().isEmpty());
        EXPECT_TRUE(questions().isEmpty());
        EXPECT_EQ(stored("product_price", 20), u"1234.5");
    }
}

// The largest price the box takes shows whole, grouped as either language shows it.
TEST_F(ProductDetailTest, theLargestPriceShowsWholeInItsBox)
{
    open(QStringLiteral("New"), [&](QDialog &s) {
        QLineEdit &price = box(s, "txtPrice");
        // The frame option is built the way a line edit builds its own, so subElementRect gives
        // the width its text really gets.
        QStyleOptionFrame option;
        option.initFrom(&price);
        option.lineWidth = price.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &price);
        // Inside the frame a line edit keeps 2 pixels each side, and the cursor needs one.
        const int room = price.style()->subElementRect(QStyle::SE_LineEditContents, &option, &price).width() - 5;
        // The two groupings of the largest price, English and French, must both fit.
        for (const char *largest : {"99,999,999.99", "99 999 999,99"})
            EXPECT_LE(price.fontMetrics().horizontalAdvance(QLatin1String(largest)), room) << largest;
    });
}

TEST_F(ProductDetailTest, theSaveQuestionComesOnlyForChangesOfTheShownSet)
{
    struct Case {
        const char *name;
        const char *language;
        const char *box;
        const char *typed;
        bool asked;
    };
    // "5.0" is the same amount as the stored price, so it is no change and New does not ask.
    const Case cases[] = {
        {"the same price written otherwise", "english", "txtPrice", "5.0", false},
        {"quantity discount", "english", "txtUnits", "3", true},
        {"description", "english", "txtProductDesc", "Gloss", true},
        {"page of the shown set", "french", "txtPage", "14", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setLanguage(QLatin1String(c.language));
        ui.clear();
        open(QStringLiteral("20"), [&](QDialog &s) {
            box(s, c.box).setText(QLatin1String(c.typed));
            // No answer is queued, and the comment's "no" drops the typing. New then shows an
            // empty product.
            element(s, "cmdMenu", 1).click();  // answered no: the changes are dropped
            EXPECT_EQ(box(s, "txtProductNumber").text(), QString());
        });
        flush();
        EXPECT_EQ(questions().size(), c.asked ? 1 : 0);
    }
    // questions() holds only the last case's question, since each case clears the record. That
    // case is French.
    EXPECT_EQ(questions().value(0), u"Voulez-vous enregistrer les changements?");
    // The page typed in the last case was dropped, so the stored value stays 12.
    EXPECT_EQ(stored("product_catalog_page", 20), u"12");
}

TEST_F(ProductDetailTest, fieldChecksRefuseLettersAndFillBlankAmounts)
{
    struct Case {
        const char *language;
        const char *box;
        const char *typed;
        const char *after;     // the box's text after the check
        const char *message;   // empty: passed
    };
    const Case cases[] = {
        {"english", "txtPrice", "", "0.00", ""},
        {"french", "txtPrice", " ", "0,00", ""},
        {"english", "txtPrice", "abc", "abc", "Please enter a valid price."},
        {"french", "txtPage", "x", "x", "S'il vous plaît entrer un numéro de page valide."},
        {"english", "txtProductNumber", "4a", "4a", "Please enter a valid product number."},
        {"english", "txtUnits", "", "0", ""},
        {"french", "txtUnits", "deux", "deux", "S'il vous plaît entrer un rabais de quantité valide."},
    };
    // leave() runs the box's check. Blank amounts are filled (price 0.00 or 0,00, units 0), and
    // letters are refused with the text kept.
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.box + " '" + c.typed + "'");
        setLanguage(QLatin1String(c.language));
        ui.clear();
        open(QStringLiteral("New"), [&](QDialog &s) {
            QLineEdit &field = box(s, c.box);
            field.setText(QString::fromUtf8(c.typed));
            leave(field);
            EXPECT_EQ(field.text(), QString::fromUtf8(c.after));
            // The box is marked invalid exactly when a message is expected.
            EXPECT_EQ(shell::isMarkedInvalid(field), *c.message != 0);
        });
        flush();
        const QStringList expected = *c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList();
        EXPECT_EQ(messages(), expected);
    }
}

TEST_F(ProductDetailTest, thePriceIsStoredAsTypedOrRefusedWithItsMessage)
{
    struct Case {
        const char *typed;
        const char *english;  // the stored price; "" where it is refused
        const char *french;
    };
    const Case cases[] = {
        {"1e5", "", ""},
        {"-5", "", ""},
        {"1 234,5", "", "1234.5"},
        {"1,234.5", "1234.5", ""},
        {"12,50", "", "12.5"},
        {"150", "150", "150"},
        {"100.001", "", ""},
    };
    // Incremented before each case, so the 14 cases across both languages use product numbers 101
    // to 114. Each stored row can then be found by its own number.
    qint64 number = 100;
    for (const char *language : {"english", "french"}) {
        setLanguage(QLatin1String(language));
        const bool english = language[0] == 'e';
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(language) + " '" + c.typed + "'");
            ui.clear();
            // An empty expected value means the language refuses the typed price. For example, "1
            // 234,5" is stored as 1234.5 in French but refused in English.
            const QString meant = QLatin1String(english ? c.english : c.french);
            const QString refusal = english ? QStringLiteral("Please enter a valid price.")
                                            : QStringLiteral("S'il vous plaît entrer un prix valide.");
            ++number;
            open(QStringLiteral("New"), [&](QDialog &s) {
                box(s, "txtProductNumber").setText(QString::number(number));
                box(s, "txtProductDesc").setText(QStringLiteral("Soap"));
                QLineEdit &price = box(s, "txtPrice");
                price.clear();
                // Typed key by key, so anything that filters keystrokes acts as it would for a
                // user.
                QTest::keyClicks(&price, QString::fromUtf8(c.typed));
                leave(price);
                EXPECT_EQ(price.text(), QString::fromUtf8(c.typed));  // never cut nor rewritten
                // A refused price makes Product_Save return "error". An accepted one returns an
                // empty string.
                EXPECT_EQ(products::Product_Save(shell::gProduct()), meant.isEmpty() ? u"error" : u"");
            });
            flush();
            const qint64 stored = fx::number("SELECT count(*) AS n FROM product WHERE product_id = ?", {number});
            if (meant.isEmpty()) {
                EXPECT_EQ(messages(), (QStringList{refusal, refusal}));  // on leaving, and again at Save
                EXPECT_EQ(stored, 0);
            } else {
                EXPECT_TRUE(messages().isEmpty());
                // The amount is stored in the dot form whatever the working language, for example
                // "12,50" in French becomes "12.5".
                EXPECT_EQ(fx::text("SELECT product_price AS t FROM product WHERE product_id = ?", {number}), meant);
            }
        }
    }
}

TEST_F(ProductDetailTest, aLoadedTextLongerThanItsBoxIsShownWholeAndIsNoChange)
{
    // 70 characters, ten more than typing allows in the box.
    const QString description = QString(70, u'd');  // imported; the box takes 60 when typed
    fx::exec("UPDATE product SET product_desc = ?, product_catalog_page = '114-115' WHERE product_key = 20",
             {description});
    open(QStringLiteral("20"), [&](QDialog &s) {
        QLineEdit &shown = box(s, "txtProductDesc");
        EXPECT_EQ(shown.text(), description);
        EXPECT_EQ(shown.cursorPosition(), 0);  // shown from its start, not its end
        EXPECT_EQ(box(s, "txtPage").text(), u"114-115");
        shown.setFocus();
        // The cursor goes to the end so that the typed keys would add to the text if the limit did
        // not stop them.
        shown.end(false);
        QTest::keyClicks(&shown, QStringLiteral("xy"));
        EXPECT_EQ(shown.text(), description);  // typing cannot make it longer
        QTest::keyClick(&shown, Qt::Key_Backspace);
        EXPECT_EQ(shown.text().size(), 69);    // but it can be shortened
        // Putting back the loaded text makes the screen equal the record again, so New has nothing
        // to ask.
        shown.setText(description);
        element(s, "cmdMenu", 1).click();      // nothing changed: no save question
    });
    EXPECT_TRUE(questions().isEmpty());
    EXPECT_EQ(stored("product_desc", 20), description);
    EXPECT_EQ(stored("product_catalog_page", 20), u"114-115");
}

TEST_F(ProductDetailTest, escapeAndTheMenusWorkLikeTheirCommands)
{
    bool closedByEscape = false;
    open(QStringLiteral("21"), [&](QDialog &s) {
        child<QAction>(s, "mnuHelpAbout").trigger();
        button(s, "cmdHelp").click();
        box(s, "txtProductDesc").selectAll();
        QTest::keyClicks(&box(s, "txtProductDesc"), QStringLiteral("changed"));
        // The save question goes through the question call, so its answer is a QuestionAnswer
        // rather than a confirm answer.
        ui.queueQuestionAnswer(basic::QuestionAnswer::No);  // the save question: drop the typing
        // Escape is sent to the dialog itself, as a key press while it has focus would be.
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(&s, &escape);
        closedByEscape = !s.isVisible();
    });
    EXPECT_TRUE(closedByEscape);
    EXPECT_EQ(count(basic::ScriptedUiService::Kind::About), 1);
    ASSERT_EQ(count(basic::ScriptedUiService::Kind::Help), 1);
    EXPECT_EQ(questions().size(), 1);  // Esc asks before it drops the typing
    // The typing was dropped, so product 21 keeps its description.
    EXPECT_EQ(stored("product_desc", 21), u"Bath oil");
}

TEST_F(ProductDetailTest, aProductOfACampaignOutsideTheListKeepsItsCampaign)
{
    // Puts product 22 in a campaign the list does not hold. The screen shows it as an extra entry.
    fx::exec("UPDATE product SET campaign_id = '1998-05' WHERE product_key = 22");  // before the first campaign
    ui.queueConfirmAnswer(false);
    open(QStringLiteral("22"), [&](QDialog &s) {
        QComboBox &campaigns = list(s, "cboCampaign");
        // This count includes the extra entry, which New removes.
        const int listed = campaigns.count();
        EXPECT_EQ(campaigns.currentText(), u"1998-05");
        box(s, "txtPrice").setText(QStringLiteral("11"));
        // Saving keeps 1998-05 rather than moving the product to a listed campaign.
        element(s, "cmdMenu", 8).click();
        EXPECT_EQ(campaigns.currentText(), u"1998-05");
        element(s, "cmdMenu", 1).click();  // a new product: the extra entry goes
        EXPECT_EQ(campaigns.count(), listed - 1);
        EXPECT_EQ(campaigns.currentText(), u"2005-07");
    });
    EXPECT_EQ(stored("campaign_id", 22), u"1998-05");
    EXPECT_EQ(stored("product_price", 22), u"11");
    EXPECT_TRUE(questions().isEmpty());  // saved, so New had nothing to ask
}

TEST_F(ProductDetailTest, aShortRunNamesWhatKeepsALineInItsOrder)
{
    // Customer 2's order of 2005-08 holds the lipstick at another price: order 10's line stays.
    OrderFixture::addOrder({11, 2, QStringLiteral("2005-08")});
    OrderFixture::addLine({11, 20});
    // A different price on order 11's line for product 20 is what keeps order 10's line from being
    // moved.
    OrderFixture::exec("UPDATE order_item SET item_price = '9.99' WHERE order_no = 11");
    struct Case {
        const char *language;
        const char *report;
    };
    const Case cases[] = {
        {"english", "No line was moved.\nThese orders keep their line, unchanged:\n- Order 10: order 11 of the next "
                    "campaign holds this product on other terms (price); one line cannot bill both."},
        {"french", "Aucune ligne n'a été déplacée.\nCes commandes gardent leur ligne, sans changement :\n- Commande 10 : "
                   "la commande 11 de la campagne suivante contient ce produit à d'autres conditions (prix) ; une "
                   "seule ligne ne peut pas facturer les deux."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.language);
        // Sets the language in the database and reloads the preferences, so the report comes in
        // that language.
        OrderFixture::exec("UPDATE system_information SET language = ?", {QLatin1String(c.language)});
        shell::GetSystemInfo(gPreference());
        ui.clear();
        // Answers the short-product question yes, so the run takes place and reports why nothing
        // moved.
        ui.queueConfirmAnswer(true);
        open(QStringLiteral("20"), [&](QDialog &s) { button(s, "cmdShort").click(); });
        EXPECT_EQ(messages(), QStringList{QString::fromUtf8(c.report)});
        EXPECT_EQ(linesOfProduct20InOrder10(), 1);
    }
}

TEST_F(ProductDetailTest, theProductChosenInFindIsShownWhenSelectReturns)
{
    // Find on the product screen opens the search; the product chosen there is on the screen once
    // Select's own handling returns, before any key typed after it (which would otherwise go into
    // the screen's box and be overwritten by the product loaded after it).
    QString shownWhenSelectReturned;
    open(QStringLiteral("20"), [&](QDialog &s) {
        EXPECT_EQ(box(s, "txtProductDesc").text(), u"Lipstick");
        // onModal runs this when the search dialog opens. pickNumber chooses product 7, and the
        // screen is read right after Select's handling returns.
        onModal([&](QDialog &search) {
            pickNumber(search, "7");
            shownWhenSelectReturned = box(s, "txtProductDesc").text();
        });
        element(s, "cmdMenu", 0).click();  // Find
        flush();
        // After flush the screen still shows the chosen product.
        EXPECT_EQ(box(s, "txtProductDesc").text(), u"Cream");
    });
    EXPECT_EQ(shownWhenSelectReturned.toStdString(), "Cream");
}

// New, Find, Delete and Short ask without waiting: each returns with its question up and the
// screen as it was, and goes on inside the handling of the answer, as the answer says.
TEST_F(ProductDetailTest, theScreensQuestionsWaitForNothingAndTheCommandGoesOnWithTheAnswer)
{
    // A negative value marks cmdShort, since cmdMenu indices are never negative.
    constexpr int Short = -1;
    struct Case {
        const char *name;
        const char *key;
        int command;          // cmdMenu index, or Short
        bool typed;           // "Bath salts" typed into the description first: the save question
        bool yes;
        const char *shown;    // the description shown afterwards; "-": the screen closed
        const char *stored;   // product_desc of the product afterwards; "-": deleted
        int linesOf20In10;    // after the command
    };
    const Case cases[] = {
        {"New, yes: stored, then a new product", "21", 1, true, true, "", "Bath salts", 1},
        {"New, no: dropped, then a new product", "21", 1, true, false, "", "Bath oil", 1},
        {"Find, yes: stored, then the search", "21", 0, true, true, "Bath salts", "Bath salts", 1},
        {"Find, no: dropped, then the search", "21", 0, true, false, "Bath oil", "Bath oil", 1},
        {"Delete, no: kept", "21", 7, false, false, "Bath oil", "Bath oil", 1},
        {"Delete, yes: deleted, the screen closes", "21", 7, false, true, "-", "-", 1},
        {"Short, no: kept", "20", Short, false, false, "Lipstick", "Lipstick", 1},
        {"Short, yes: moved", "20", Short, false, true, "Lipstick", "Lipstick", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // AnswersLater keeps each question open until answer() is called. ScopedUiService installs
        // it only for the lambda's scope.
        testsupport::AnswersLater later;
        QString shown = QStringLiteral("-");
        open(QLatin1String(c.key), [&](QDialog &s) {
            const basic::ScopedUiService service(later);
            const QString before = box(s, "txtProductDesc").text();
            if (c.typed)
                box(s, "txtProductDesc").setText(QStringLiteral("Bath salts"));
            if (c.command == Short)
                button(s, "cmdShort").click();
            else
                element(s, "cmdMenu", c.command).click();
            // Nothing has happened yet: the typed text is on screen and the stored description
            // still equals the text shown before the command.
            ASSERT_TRUE(later.asking());  // the command returned with its question up, nothing done yet
            EXPECT_EQ(box(s, "txtProductDesc").text(), c.typed ? QStringLiteral("Bath salts") : before);
            // The second character of "21" or "20" picks key 21 or 20.
            EXPECT_EQ(stored("product_desc", c.key[1] == '1' ? 21 : 20), before);
            later.answer(c.yes ? basic::QuestionAnswer::Yes : basic::QuestionAnswer::No);
            EXPECT_FALSE(later.asking());
            // Find opens its search only after the answer is handled. The search is cancelled so
            // the product screen can be read.
            if (c.command == 0) {  // Find: the search is up once the answer has been handled
                auto *search = qobject_cast<QDialog *>(testsupport::innermostModal());
                ASSERT_TRUE(search);
                EXPECT_EQ(search->objectName(), u"ProductSearch");
                button(*search, "cmdCancel").click();
            }
            if (s.isVisible())
                shown = box(s, "txtProductDesc").text();
        });
        EXPECT_EQ(shown, QLatin1String(c.shown));
        const qint64 key = c.key[1] == '1' ? 21 : 20;
        EXPECT_EQ(fx::number("SELECT count(*) AS n FROM product WHERE product_key = ?", {key}), *c.stored == '-' ? 0 : 1);
        if (*c.stored != '-') {
            EXPECT_EQ(stored("product_desc", key), QString::fromUtf8(c.stored));
        }
        EXPECT_EQ(linesOfProduct20InOrder10(), c.linesOf20In10);
        // Restores key 21's description for the next case. After the delete case the row is gone
        // and nothing changes.
        fx::exec("UPDATE product SET product_desc = 'Bath oil' WHERE product_key = 21");
        flush();
    }
}
