/*
 * Checks that numbers beyond what a double holds, passed to three BusinessServicesLayer calls, end
 * in one error box that names the method, not in an exception. The fixture seeds customer 2,
 * product 10 and order 5. Each case clears the scripted UI before its call, so its box count is
 * its own. The final query checks that neither the add nor the edit wrote a line.
 */
#include "app/services/BusinessServicesLayer.h"

#include "ServiceFixture.h"
#include "app/data/CustomerObject.h"
#include "app/data/OrderItemObject.h"
#include "app/data/OrderObject.h"

#include <functional>

using namespace ServiceFixture;

namespace {

class ServiceErrors : public ServiceDatabaseTest {
protected:
    // The rows a credit line refers to: order 5 of customer 2, and product key 10.
    void SetUp() override
    {
        addCustomer({2, QStringLiteral("Roy, Ann"), QStringLiteral("Roy")});
        addProduct({10, 1, QStringLiteral("2005-01"), QStringLiteral("Soap")});
        addOrder({5, 2});
    }

    /// A credit line: the service reads the price of a credit to store it positive.
    static OrderItemObject line(const QString &price)
    {
        OrderItemObject item;
        item.Order_ID = QStringLiteral("5");
        item.Product_Key = QStringLiteral("10");
        item.Discount_Type = QStringLiteral("3");
        item.Qty = 1;
        item.Price = price;
        item.Unit_Tax1 = QStringLiteral("5");
        item.Unit_Tax2 = QStringLiteral("0");
        item.strCredit_flag = QStringLiteral("y");
        return item;
    }

    // Built after the base constructor has prepared the database and the scripted UI scope is in
    // place.
    BusinessServicesLayer services;
};

} // namespace

TEST_F(ServiceErrors, outOfRangeNumbersShowTheServiceBoxInsteadOfEscaping)
{
    // `location` is the method suffix expected in the box's location text.
    struct Case {
        const char *name;
        const char *location;
        std::function<void(BusinessServicesLayer &)> call;
    };
    const Case cases[] = {
        {"customer key 1e999", "busFindCustomer",
         [](BusinessServicesLayer &s) {
             CustomerObject c;
             c.Id = QStringLiteral("1e999");
             s.busCustomer_Load(c);
             EXPECT_EQ(c.Id, QStringLiteral("1e999"));  // nothing loaded
         }},
        {"added line priced -1e999", "busAddOrderItem",
         [](BusinessServicesLayer &s) {
             OrderItemObject item = line(QStringLiteral("-1e999"));
             EXPECT_EQ(s.busAddOrderItem(item), OrderLineWrite::Cancelled);
         }},
        {"edited line priced -1e999", "busEditOrderItem",
         [](BusinessServicesLayer &s) {
             OrderItemObject item = line(QStringLiteral("-1e999"));
             EXPECT_EQ(s.busEditOrderItem(item), AccessStatus::Cancelled);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the second case would also count the first case's box, and the count of 1
        // would fail.
        ui.clear();
        EXPECT_NO_THROW(c.call(services));
        ASSERT_EQ(errorBoxes(), 1);
        // The last call is the box just counted.
        const basic::ScriptedUiService::Call &box = ui.calls().back();
        EXPECT_EQ(box.errorBox.location, QStringLiteral("prjTranslator.BusinessServicesLayer.") + c.location);
        EXPECT_EQ(box.errorBox.number, 6);  // Overflow
    }
    // No case stored a line on order 5.
    EXPECT_EQ(rows("select product_key from order_item where order_no = 5"), 0);
}
