#include "CustomerScreenTest.h"
#include "app/customers/CustomerScreens.h"
#include "app/shell/DashboardLinks.h"

namespace {

class CustomerEntryTest : public CustomerScreenTest {
protected:
    static void pickFromSearch(QDialog &search, const char *last)
    {
        box(search, "txtLast").setText(QLatin1String(last));
        element(search, "cmdmenu", 0).click();
        button(search, "cmdSelect").click();
    }
};

} // namespace

TEST_F(CustomerEntryTest, findShowsTheSearchThenTheScreenOnTheChosenCustomer)
{
    bool shown = false;
    const std::optional<CustomerObject> result = open(QStringLiteral("FIND"), [&](QDialog &search) {
        pickFromSearch(search, "Brown");
        onOpened([&](QDialog &screen) {  // up once Select's own handling has returned
            shown = true;
            EXPECT_EQ(screen.objectName(), u"CustomerDetail");
            EXPECT_EQ(box(screen, "txtFileAs").text(), u"Brown, Bea");
            EXPECT_FALSE(button(screen, "cmdSelect").isEnabled());  // opened with "off"
            button(screen, "cmdClose").click();
        });
    });
    EXPECT_TRUE(shown);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->Id, u"1");  // closed without choosing
    EXPECT_EQ(shell::gCustomer().Id, QString());  // renewed after the screen
}

TEST_F(CustomerEntryTest, aCancelledFindOpensNoScreenAndReturnsNothing)
{
    QWidget *upAfterCancel = nullptr;
    const std::optional<CustomerObject> result = open(QStringLiteral("find"), [&](QDialog &search) {
        button(search, "cmdCancel").click();
        upAfterCancel = testsupport::innermostModal();
    });
    EXPECT_FALSE(result);
    EXPECT_EQ(upAfterCancel, nullptr);
}

TEST_F(CustomerEntryTest, findOnlyGivesTheChosenCustomerAndCustomerOneOnCancel)
{
    const std::optional<CustomerObject> chosen =
        open(QStringLiteral("FindOnly"), [&](QDialog &search) { pickFromSearch(search, "Adams"); }, QString());
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->Id.trimmed(), u"2");
    EXPECT_EQ(chosen->Last, u"Adams");

    for (const auto &leave : std::vector<std::function<void(QDialog &)>>{
             [](QDialog &s) { button(s, "cmdCancel").click(); },
             [](QDialog &s) { s.close(); },  // the close box asks like Cancel
         }) {
        const std::optional<CustomerObject> cancelled = open(QStringLiteral("findonly"), leave, QString());
        ASSERT_TRUE(cancelled);
        EXPECT_EQ(cancelled->Id.trimmed(), u"1");  // the order screens know the cancel by this number
    }
}

TEST_F(CustomerEntryTest, newFromAnOrderReturnsTheSavedCustomer)
{
    const std::optional<CustomerObject> result = open(
        QStringLiteral("New"),
        [&](QDialog &s) {
            box(s, "txtFileAs").setText(QStringLiteral("Dion, Lea"));
            element(s, "cmdMenu", 0).click();
            EXPECT_TRUE(button(s, "cmdSelect").isEnabled());
            button(s, "cmdSelect").click();
        },
        QString());
    ASSERT_TRUE(result);
    EXPECT_EQ(result->Id.trimmed(), u"6");
    EXPECT_EQ(result->FileBy, u"Dion, Lea");
}

TEST_F(CustomerEntryTest, dashboardLinksOpenTheCustomerScreens)
{
    customers::registerCustomerScreens();
    const shell::ScreenOpener addNew = shell::screenOpener(QStringLiteral("linkCustomerNew"));
    ASSERT_TRUE(addNew);
    ASSERT_TRUE(shell::screenOpener(QStringLiteral("linkCustomerChange")));
    bool shown = false;
    addNew();
    onOpened([&](QDialog &screen) {
        shown = true;
        EXPECT_EQ(screen.objectName(), u"CustomerDetail");
        EXPECT_EQ(box(screen, "txtCustomerNumber").text(), QString());
        EXPECT_FALSE(button(screen, "cmdSelect").isEnabled());
    });
    EXPECT_TRUE(shown);
    shell::setScreenOpener(QStringLiteral("linkCustomerNew"), {});
    shell::setScreenOpener(QStringLiteral("linkCustomerChange"), {});
}
