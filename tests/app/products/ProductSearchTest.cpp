/*
 * Drives the product search screen, opened in FindOnly mode through the fixture's open(), by
 * filling its boxes and campaign list, clicking cmdmenu(0) to find and cmdmenu(1) to reset, and
 * reading the grid back row by row. Each test's steps run inside the modal screen's loop, so every
 * grid check happens while the screen is up, and the optional that open() returns tells whether a
 * product was chosen. The tests cover matching by number, description and campaign, a search with
 * no criterion, a read that fails part way, sorting, double-click selection and the French
 * captions.
 */
#include "ProductScreenTest.h"

#include <QTest>

namespace {

class ProductSearchTest : public ProductScreenTest {
protected:
    /// The grid's data rows as "number campaign|description|price|key" texts, in order.
    static QStringList rows(const QWidget &search)
    {
        const ui::FlexGrid &g = grid(search);
        QStringList texts;
        for (int r = 1; r < g.rows(); ++r) {
            QStringList cells;
            for (int c = 0; c < g.cols(); ++c)
                cells << g.textMatrix(r, c);
            texts << cells.join(u'|');
        }
        return texts;
    }
    static void find(QDialog &search) { element(search, "cmdmenu", 0).click(); }
};

} // namespace

// Every case starts with cmdmenu(1), which resets the campaign to All and empties the grid, so no
// criterion from the previous case carries over.
TEST_F(ProductSearchTest, searchesByNumberDescriptionOrCampaign)
{
    struct Case {
        const char *name;
        const char *number;
        const char *description;
        const char *campaign;     // the cboCampaign entry chosen
        QStringList found;
        const char *count;
    };
    const Case cases[] = {
        {"number", "42", "", "All", {QStringLiteral("000042|2005-07|Lipstick Red Small|$5.00|20")}, "1"},
        {"number 1 is an ordinary number", "1", "", "2005-07",
         {QStringLiteral("000001|2005-07|Bath oil red medium|$12.50|21")}, "1"},
        {"number wins over description", "7", "Lip", "All", {QStringLiteral("000007|2005-09|Cream red medium|$10.00|22")},
         "1"},
        {"number that is no number", "x", "", "All", {QStringLiteral("||||")}, "0"},
        {"description start, any case", "", "lip", "All", {QStringLiteral("000042|2005-07|Lipstick Red Small|$5.00|20")},
         "1"},
        {"description in another campaign", "", "lip", "2005-09", {QStringLiteral("||||")}, "0"},
        {"campaign alone: all of it, by number", "", "", "2005-07",
         {QStringLiteral("000001|2005-07|Bath oil red medium|$12.50|21"),
          QStringLiteral("000042|2005-07|Lipstick Red Small|$5.00|20")},
         "2"},
    };
    const std::optional<ProductObject> result = open(QStringLiteral("FindOnly"), [&](QDialog &search) {
        // Each case runs against the same open screen, and SCOPED_TRACE tags every failure with
        // the case's name.
        for (const Case &c : cases) {
            SCOPED_TRACE(c.name);
            element(search, "cmdmenu", 1).click();
            box(search, "txtProductCode").setText(QLatin1String(c.number));
            box(search, "txtProductDescription").setText(QLatin1String(c.description));
            list(search, "cboCampaign").setCurrentText(QLatin1String(c.campaign));
            find(search);
            EXPECT_EQ(rows(search), c.found);
            EXPECT_EQ(rowCount(search), QLatin1String(c.count));
        }
        // Nothing chosen on the empty row of no match: the screen stays.
        box(search, "txtProductCode").setText(QStringLiteral("99"));
        find(search);
        button(search, "cmdSelect").click();
        EXPECT_TRUE(search.isVisible());
        button(search, "cmdCancel").click();
    });
    // The screen was left through Cancel, so no product is handed on.
    EXPECT_FALSE(result);
    EXPECT_TRUE(messages().isEmpty());
}

// A first search fills the grid with product 42. A second search with no number, no description
// and All campaigns is refused with a message and must leave that row in place.
TEST_F(ProductSearchTest, noCriterionWithAllCampaignsAsksForOneAndKeepsTheGrid)
{
    open(QStringLiteral("FindOnly"), [&](QDialog &search) {
        box(search, "txtProductCode").setText(QStringLiteral("42"));
        find(search);
        box(search, "txtProductCode").clear();
        list(search, "cboCampaign").setCurrentIndex(0);
        find(search);
        EXPECT_EQ(rowCount(search), u"1");
        EXPECT_EQ(grid(search).textMatrix(1, 0), u"000042");
    });
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Please enter a search criteria to execute a product search")});
}

// The screen always queries "product", so renaming the table and putting a view in its place
// changes what the search reads without touching the screen.
TEST_F(ProductSearchTest, aSearchCancelledPartWayListsNothing)
{
    // The products are read through a view that fails on the second product, after the first
    // was read: Cancel in the error box leaves no product of that read, nor of the search before.
    open(QStringLiteral("FindOnly"), [&](QDialog &search) {
        list(search, "cboCampaign").setCurrentText(QStringLiteral("2005-07"));
        find(search);
        // ASSERT inside the step returns only from the lambda. open() then closes the screen
        // without a question.
        ASSERT_EQ(rowCount(search), u"2");
        OrderFixture::exec("ALTER TABLE product RENAME TO product_stored");
        // For key 21 the CASE gives the smallest 64-bit integer, and SQLite's abs() raises an
        // integer overflow on it, so reading that row fails. For every other key, substr(...,1,0)
        // appends an empty string and leaves the column unchanged. ORDER BY product_key reads key
        // 20 first.
        OrderFixture::exec("CREATE VIEW product AS SELECT product_key, product_id, campaign_id, language_id, "
                           "product_desc, product_desc_french, product_price, product_colour, product_size, "
                           "product_colour_french, product_size_french || substr(abs(CASE product_key WHEN 21 "
                           "THEN -9223372036854775807 - 1 ELSE 0 END), 1, 0) AS product_size_french "
                           "FROM product_stored NOT INDEXED ORDER BY product_key");
        find(search);
        EXPECT_EQ(count(basic::ScriptedUiService::Kind::ErrorBox), 1);
        EXPECT_EQ(rows(search), QStringList{QStringLiteral("||||")});
        EXPECT_EQ(rowCount(search), u"0");
        button(search, "cmdCancel").click();
    });
}

// Return in the description box runs the search as Find does. Sorting reorders the rows already
// listed, and a double click hands the clicked row's product back through open().
TEST_F(ProductSearchTest, enterSearchesSortReordersAndDoubleClickSelects)
{
    const std::optional<ProductObject> result = open(QStringLiteral("FindOnly"), [&](QDialog &search) {
        list(search, "cboCampaign").setCurrentText(QStringLiteral("2005-07"));
        box(search, "txtProductDescription").setText(QStringLiteral("%"));  // literal: matches nothing
        QTest::keyClick(&box(search, "txtProductDescription"), Qt::Key_Return);
        EXPECT_EQ(rowCount(search), u"0");
        box(search, "txtProductDescription").clear();
        find(search);
        ASSERT_EQ(rowCount(search), u"2");
        // The price column is compared as text, and "$1" sorts before "$5", so 12.50 comes first.
        list(search, "cboSort").setCurrentIndex(3);  // price, as text: $12.50 before $5.00
        button(search, "cmdSort").click();
        EXPECT_EQ(grid(search).textMatrix(1, 3), u"$12.50");
        // Sorting by description puts "Bath oil" in row 1 and "Lipstick" in row 2.
        list(search, "cboSort").setCurrentIndex(2);  // description
        button(search, "cmdSort").click();
        EXPECT_EQ(grid(search).textMatrix(2, 2), u"Lipstick Red Small");
        // The row is selected first, so the double click picks product 42. Its key comes back
        // padded, hence the trimmed() at the check.
        grid(search).setRow(2);
        emit grid(search).rowDoubleClicked(2);
    });
    ASSERT_TRUE(result);
    EXPECT_EQ(result->Key.trimmed(), u"20");
}

// Set to French, the window title, headings, sort entries and button texts change, descriptions
// are searched and shown in French, and the price uses a decimal comma. The campaign entry "All"
// stays as it is.
TEST_F(ProductSearchTest, frenchCaptionsHeadingsAndDescriptions)
{
    setLanguage(QStringLiteral("french"));
    open(QStringLiteral("FindOnly"), [&](QDialog &search) {
        EXPECT_EQ(search.windowTitle(), u"Trouver un produit");
        EXPECT_EQ(grid(search).textMatrix(0, 0), u"Numéro");
        EXPECT_EQ(grid(search).textMatrix(0, 3), u"Prix");
        EXPECT_EQ(list(search, "cboSort").itemText(1), u"Campagne");
        EXPECT_EQ(button(search, "cmdSelect").text(), u"&Sélectionner");
        box(search, "txtProductDescription").setText(QStringLiteral("rouge"));
        find(search);
        EXPECT_EQ(rows(search), QStringList{QStringLiteral("000042|2005-07|Rouge à lèvres Rouge Petit|$5,00|20")});
        // The reset keeps the French headings but puts the campaign back to All and empties the
        // grid.
        element(search, "cmdmenu", 1).click();
        EXPECT_EQ(grid(search).textMatrix(0, 1), u"Campagne");
        EXPECT_EQ(list(search, "cboCampaign").currentText(), u"All");
        EXPECT_EQ(rowCount(search), u"0");
        // Number 1 exists only in 2005-07, so a search across All campaigns finds exactly one row.
        box(search, "txtProductCode").setText(QStringLiteral("1"));
        find(search);
        EXPECT_EQ(rowCount(search), u"1");
    });
    EXPECT_TRUE(messages().isEmpty());
}
