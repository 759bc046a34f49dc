#include "ProductScreenTest.h"
#include "app/shell/DashboardLinks.h"
#include "app/products/ProductScreenInstances.h"
#include "app/products/ProductScreens.h"

#include <QTest>

#include <functional>
#include <utility>
#include <vector>

using products::cProduct_FindThen;

namespace {

using ProductEntryTest = ProductScreenTest;

} // namespace

TEST_F(ProductEntryTest, eachModeOpensWhatItNames)
{
    struct Case {
        const char *mode;
        const char *screen;       // the first modal screen shown
        const char *number;       // txtProductNumber on the product screen ("-": not shown)
        bool newState;            // New disabled (a new product)
        bool result;
        const char *resultKey;
    };
    const Case cases[] = {
        // The list runs by campaign, then description: Bath oil is the first product.
        {"", "ProductDetail", "000001", false, true, "21"},
        {"New", "ProductDetail", "", true, true, "New"},
        // Compared exactly: "new" is a product key that does not exist.
        {"new", "ProductDetail", "", false, true, ""},
        {"22", "ProductDetail", "000007", false, true, "22"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string("mode '") + c.mode + "'");
        QString shown;
        QString number;
        bool newDisabled = false;
        const std::optional<ProductObject> result = open(QLatin1String(c.mode), [&](QDialog &s) {
            shown = s.objectName();
            number = box(s, "txtProductNumber").text();
            newDisabled = !element(s, "cmdMenu", 1).isEnabled();
            EXPECT_FALSE(button(s, "cmdSelect").isEnabled());  // the select switch is "off"
        });
        flush();
        EXPECT_EQ(shown, QLatin1String(c.screen));
        EXPECT_EQ(number, QLatin1String(c.number));
        EXPECT_EQ(newDisabled, c.newState);
        ASSERT_EQ(result.has_value(), c.result);
        EXPECT_EQ(result->Key.trimmed(), QLatin1String(c.resultKey));
        EXPECT_EQ(shell::gProduct().Key, QString());  // renewed after the screen
    }
}

TEST_F(ProductEntryTest, findShowsTheSearchThenTheScreenAndCancelShowsNothing)
{
    bool detailShown = false;
    std::optional<ProductObject> result = open(QStringLiteral("Find"), [&](QDialog &search) {
        EXPECT_EQ(search.objectName(), u"ProductSearch");
        onModal([&](QDialog &screen) {
            detailShown = true;
            EXPECT_EQ(screen.objectName(), u"ProductDetail");
            EXPECT_EQ(box(screen, "txtProductDesc").text(), u"Cream");
            EXPECT_TRUE(element(screen, "cmdMenu", 7).isEnabled());
            button(screen, "cmdSelect").click();  // disabled: nothing happens
            button(screen, "cmdClose").click();
        });
        pickNumber(search, "7");
    });
    flush();
    EXPECT_TRUE(detailShown);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->Key.trimmed(), u"22");

    // Cancel: no product screen follows (one would wait here for an answer that never comes).
    result = open(QStringLiteral("Find"), [&](QDialog &search) { button(search, "cmdCancel").click(); });
    EXPECT_FALSE(products::isProductDetailLoaded());
    EXPECT_FALSE(result);
}

TEST_F(ProductEntryTest, findOnlyReturnsTheChosenProductLoadedWithoutTheScreen)
{
    const std::optional<ProductObject> chosen =
        open(QStringLiteral("FindOnly"), [&](QDialog &search) { pickNumber(search, "42"); }, QString());
    flush();
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->Desc_E, u"Lipstick");
    EXPECT_EQ(chosen->CampaignNumber, u"2005-07");
    const std::optional<ProductObject> cancelled =
        open(QStringLiteral("FindOnly"), [&](QDialog &search) { button(search, "cmdCancel").click(); }, QString());
    EXPECT_FALSE(cancelled);
}

TEST_F(ProductEntryTest, selectHandsTheShownProductBackWithTheSelectSwitchOn)
{
    const std::optional<ProductObject> result = open(
        QStringLiteral("21"),
        [&](QDialog &s) {
            EXPECT_TRUE(button(s, "cmdSelect").isEnabled());
            button(s, "cmdSelect").click();
        },
        QString());
    ASSERT_TRUE(result);
    EXPECT_EQ(result->Id, u"000001");  // as shown
    EXPECT_EQ(result->Desc_E, u"Bath oil");
}

TEST_F(ProductEntryTest, cProductFindFillsTheRecordItWasGiven)
{
    struct Case {
        const char *name;
        const char *id;          // preset number
        const char *key;         // key held before
        bool choose;
        const char *description; // Desc_E afterwards
        const char *resultKey;
    };
    const Case cases[] = {
        {"preset number, chosen", "42", "", true, "Lipstick", "20"},
        {"no preset, chosen by the user", "", "", true, "Cream", "22"},
        {"cancelled, held a product: reloaded", "42", "21", false, "Bath oil", "21"},
        {"cancelled, empty key: nothing", "42", "", false, "", ""},
        {"cancelled, \"na\": nothing loaded", "42", "na", false, "", "na"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ProductObject product;
        product.Clear();
        product.Id = QLatin1String(c.id);
        product.Key = QLatin1String(c.key);
        std::vector<ProductObject> handedOn;
        cProduct_FindThen(product, [&](const ProductObject &found) { handedOn.push_back(found); });
        auto *search = qobject_cast<QDialog *>(testsupport::innermostModal());
        ASSERT_TRUE(search);  // the call returned with the search up
        EXPECT_TRUE(handedOn.empty());
        screentest::activate();
        EXPECT_EQ(button(*search, "cmdSelect").text(), u"&Select Product");
        EXPECT_EQ(list(*search, "cboCampaign").currentText(), u"2005-07");  // empty campaign: the current one
        EXPECT_EQ(rowCount(*search), QLatin1String(*c.id ? "1" : "0"));
        if (!c.choose)
            button(*search, "cmdCancel").click();
        else if (*c.id)
            button(*search, "cmdSelect").click();
        else
            pickNumber(*search, "7");
        ASSERT_EQ(handedOn.size(), 1U);  // once, as the search closed
        flush();
        EXPECT_EQ(handedOn.size(), 1U);
        EXPECT_EQ(handedOn[0].Desc_E, QLatin1String(c.description));
        EXPECT_EQ(handedOn[0].Key.trimmed(), QLatin1String(c.resultKey));
        EXPECT_EQ(shell::gProduct().Key, QString());  // the search worked on the given record only
    }
}

TEST_F(ProductEntryTest, dashboardLinksOpenTheProductScreens)
{
    products::registerProductScreens();
    const shell::ScreenOpener addNew = shell::screenOpener(QStringLiteral("linkProductNew"));
    const shell::ScreenOpener change = shell::screenOpener(QStringLiteral("linkProductChange"));
    ASSERT_TRUE(addNew);
    ASSERT_TRUE(change);
    QString opened;
    onModal([&](QDialog &screen) { opened = screen.objectName() + u' ' + box(screen, "txtProductNumber").text(); });
    addNew();
    flush();
    EXPECT_EQ(opened, u"ProductDetail ");
    onModal([&](QDialog &search) { opened = search.objectName(); });
    change();
    flush();
    EXPECT_EQ(opened, u"ProductSearch");
    for (const char *link : {"linkProductNew", "linkProductChange", "linkProductImport"})
        shell::setScreenOpener(QLatin1String(link), {});
}

// The entry points wait for nothing: each returns with its screen up, and hands its result on
// once, as the screen closes (Select or OK, Esc, the close box), inside the handling of what closed
// it.
TEST_F(ProductEntryTest, theEntryPointsReturnWithTheirScreenUpAndHandOnOnceItCloses)
{
    const std::pair<const char *, std::function<void(QDialog &)>> closings[] = {
        {"Select", [](QDialog &s) { button(s, "cmdSelect").click(); }},
        {"Esc", [](QDialog &s) { QTest::keyClick(&s, Qt::Key_Escape); }},
        {"the close box", [](QDialog &s) { s.close(); }},
    };
    for (const auto &[how, close] : closings) {
        SCOPED_TRACE(how);
        // The product screen, as the dashboard and the order screens open it.
        std::vector<std::optional<ProductObject>> loaded;
        products::cProduct_LoadThen(QStringLiteral("22"), QStringLiteral("on"),
                                    [&](std::optional<ProductObject> shown) { loaded.push_back(std::move(shown)); });
        auto *screen = qobject_cast<QDialog *>(testsupport::innermostModal());
        ASSERT_TRUE(screen);
        EXPECT_EQ(screen->objectName(), u"ProductDetail");
        EXPECT_TRUE(loaded.empty());
        screentest::activate();
        close(*screen);
        ASSERT_EQ(loaded.size(), 1U);
        flush();
        ASSERT_EQ(loaded.size(), 1U);
        ASSERT_TRUE(loaded[0]);
        EXPECT_EQ(loaded[0]->Key.trimmed(), u"22");
        EXPECT_EQ(shell::gProduct().Key, QString());  // renewed after the screen

        // The product search of an order line or a report, on a product found at once.
        ProductObject start;
        start.Clear();
        start.Id = QStringLiteral("7");
        start.CampaignNumber = QStringLiteral("2005-09");
        std::vector<ProductObject> found;
        products::cProduct_FindThen(start, [&](const ProductObject &product) { found.push_back(product); });
        auto *search = qobject_cast<QDialog *>(testsupport::innermostModal());
        ASSERT_TRUE(search);
        EXPECT_EQ(search->objectName(), u"ProductSearch");
        EXPECT_TRUE(found.empty());
        screentest::activate();
        close(*search);
        ASSERT_EQ(found.size(), 1U);
        flush();
        ASSERT_EQ(found.size(), 1U);
        EXPECT_EQ(found[0].Desc_E, *how == 'S' ? u"Cream" : u"");  // chosen, or emptied by the cancel
    }
}
