/*
 * Saves customers, orders, order lines, products and preferences through BusinessServicesLayer
 * against the fixture database, then reads the stored columns with SQL and loads records back
 * through the service's own load calls. The tests separate what a save writes back into the
 * caller's record (a new id, a prepared charge or price, a language) from what the table holds and
 * what a later load shows. Apostrophes and double quotes in texts are checked through each round
 * trip. The last test queues an error-box answer to drive the failing-save path and checks the box
 * and that nothing was written.
 */
#include "app/services/BusinessServicesLayer.h"

#include "ServiceFixture.h"
#include "app/data/CustomerObject.h"
#include "app/data/OrderItemObject.h"
#include "app/data/OrderObject.h"
#include "app/data/PreferenceObject.h"
#include "app/data/ProductObject.h"

using namespace ServiceFixture;

namespace {

class Saves : public ServiceDatabaseTest {
protected:
    // Customer 2 exists before each test, so a newly saved customer must get a larger id.
    void SetUp() override { addCustomer({2, QStringLiteral("Roy, Ann"), QStringLiteral("Roy")}); }

    // Builds an unsaved order for customer 2 with only tax 1 enabled; Id new asks for an insert,
    // and the save puts the order's number into Id, which the reload then uses.
    static OrderObject newOrder(const QString &charge)
    {
        OrderObject o;
        o.Id = QStringLiteral("new");
        o.Customer_ID = QStringLiteral("2");
        o.Location = QStringLiteral("0");
        o.Campaign = QStringLiteral("2005-01");
        o.theDate = QStringLiteral("05/03/2005");
        o.Tax1 = QStringLiteral("5");
        o.Tax2 = QStringLiteral("0");
        o.Tax_Compound = QStringLiteral("n");
        o.Tax1Enabled = QStringLiteral("Y");
        o.Tax2Enabled = QStringLiteral("N");
        o.ProcessingCharge = charge;
        o.Description = QStringLiteral("L'été \"spécial\"");
        o.InvoiceMessage = QStringLiteral("Merci d'avance");
        return o;
    }

    BusinessServicesLayer services;
};

} // namespace

TEST_F(Saves, customerKeepsApostrophesAndAnEmptyDateOfBirthComesBackEmpty)
{
    CustomerObject c;
    c.Id = QStringLiteral("new");
    c.Language = QStringLiteral("0");
    c.Salutation = QStringLiteral("0");
    c.Discount_Type = QStringLiteral("3");
    c.Discount_Amt = QStringLiteral("0");
    c.Processing_Charge = QStringLiteral("0");
    c.Last = QStringLiteral("L'Heureux");
    c.FileBy = QStringLiteral("L'Heureux, \"Jo\"");
    // A date of birth of blanks is stored as 01/01/1900 yet loads back empty.
    c.DoB = QStringLiteral("  ");
    EXPECT_EQ(services.busCustomer_Save(c), AccessStatus::Done);
    // The save writes the new id back into c.Id, trimmed here before use as a number.
    const qint64 id = c.Id.trimmed().toLongLong();
    ASSERT_GT(id, 2);
    EXPECT_EQ(text("select customer_lastname as t from customer where customer_id = ?", {id}), QStringLiteral("L'Heureux"));
    EXPECT_EQ(text("select customer_dob as t from customer where customer_id = ?", {id}), QStringLiteral("01/01/1900"));

    CustomerObject loaded;
    loaded.Id = c.Id;
    // Loads by id; the quotes in the file-by name survive the round trip.
    services.busGetCustomer(loaded, QStringLiteral("ID"));
    EXPECT_EQ(loaded.FileBy, QStringLiteral("L'Heureux, \"Jo\""));
    EXPECT_TRUE(loaded.DoB.isEmpty());
    EXPECT_EQ(errorBoxes(), 0);
}

TEST_F(Saves, processingChargeIsStoredSoThatItReloads)
{
    struct Case {
        const char *name;
        const char *language;
        const char *typed;
        const char *prepared;  // what the caller's record holds after the save
        const char *reloaded;  // what the order load shows
    };
    // After the save the record holds the prepared charge with two decimals; the load drops the
    // trailing zero, so 1234.50 reloads as 1234.5 and 5.00 as 5.
    const Case cases[] = {
        {"English thousands", "english", "1234.5", "1234.50", "1234.5"},
        {"French thousands", "french", "1234,5", "1234,50", "1234,5"},
        {"dollar sign", "english", "$5", "5.00", "5"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The working language decides both the decimal separator read from the typed charge and
        // the one shown after the load.
        setLanguage(QString::fromUtf8(c.language));
        OrderObject o = newOrder(QString::fromUtf8(c.typed));
        // Each pass inserts another order, since newOrder starts from Id new.
        EXPECT_EQ(services.busOrder_Save(o), AccessStatus::Done);
        EXPECT_EQ(o.ProcessingCharge, QString::fromUtf8(c.prepared));

        OrderObject loaded;
        loaded.Id = o.Id;
        OrderItemList lines;
        EXPECT_EQ(services.busOrder_Load(loaded, lines), AccessStatus::Done);
        EXPECT_EQ(loaded.ProcessingCharge, QString::fromUtf8(c.reloaded));
        EXPECT_EQ(loaded.Description, QStringLiteral("L'été \"spécial\""));
        EXPECT_EQ(loaded.InvoiceMessage, QStringLiteral("Merci d'avance"));
    }
    EXPECT_EQ(errorBoxes(), 0);
}

TEST_F(Saves, creditLineIsStoredPositiveWithItsFlagAndLoadsNegative)
{
    addProduct({10, 1, QStringLiteral("2005-01"), QStringLiteral("Soap")});
    addOrder({5, 2});
    OrderItemObject item;
    item.Order_ID = QStringLiteral("5");
    item.Product_Key = QStringLiteral("10");
    item.Discount_Type = QStringLiteral("3");
    item.Qty = 2;
    // A credit line typed at -12.50 for 2 units with 5 % tax 1.
    item.Price = QStringLiteral("-12.50");
    item.Unit_Tax1 = QStringLiteral("5");
    item.Unit_Tax2 = QStringLiteral("0");
    item.Page = QStringLiteral("12");
    item.strCredit_flag = QStringLiteral("y");
    item.strInventory_flag = QStringLiteral("n");
    // Adding the line writes ' 12.5' back into the record and sets Language to 1; the table stores
    // 12.5 with flag y.
    EXPECT_EQ(services.busAddOrderItem(item), OrderLineWrite::Done);
    EXPECT_EQ(item.Price, QStringLiteral(" 12.5"));
    EXPECT_EQ(item.Language, QStringLiteral("1"));
    EXPECT_EQ(text("select item_price as t from order_item where order_no = 5"), QStringLiteral("12.5"));
    EXPECT_EQ(text("select item_credit_flag as t from order_item where order_no = 5"), QStringLiteral("y"));

    OrderObject order;
    order.Id = QStringLiteral("5");
    OrderItemList lines;
    services.busOrder_Load(order, lines);
    ASSERT_EQ(lines.size(), 1U);
    // The load makes the credit negative again: gross 2 × -12.50 = -25, total -25 plus 5 % tax
    // (-1.25) = -26.25.
    EXPECT_EQ(lines[0].price, QStringLiteral("-12.50"));
    EXPECT_EQ(lines[0].grossAmount, QStringLiteral("-25"));
    EXPECT_EQ(lines[0].lineTotal, QStringLiteral("-26.25"));

    item.Price = QStringLiteral("-3");
    item.Language = QStringLiteral("0");
    // Editing prepares the price the same way, so -3 is stored as 3, but keeps the Language the
    // caller gave.
    EXPECT_EQ(services.busEditOrderItem(item), AccessStatus::Done);
    EXPECT_EQ(item.Language, QStringLiteral("0"));  // only an added line is set to "1"
    EXPECT_EQ(text("select item_price as t from order_item where order_no = 5"), QStringLiteral("3"));
    EXPECT_EQ(errorBoxes(), 0);
}

TEST_F(Saves, productSaveReturnsTheKey)
{
    ProductObject p;
    p.Key = QStringLiteral("new");
    p.Id = QStringLiteral(" ");
    p.CampaignNumber = QStringLiteral("2005-01");
    p.Desc_E = QStringLiteral("L'Oréal");
    p.Price = QStringLiteral("5");
    // The save returns the product key; a new product gets a key above 1, which the seed already
    // holds.
    const qint64 key = services.busProduct_Save(p);
    ASSERT_GT(key, 1);
    // A blank product number is stored as 0 and the language as 1.
    EXPECT_EQ(text("select product_id as t from product where product_key = ?", {key}), QStringLiteral("0"));
    EXPECT_EQ(text("select language_id as t from product where product_key = ?", {key}), QStringLiteral("1"));
    EXPECT_EQ(text("select product_desc as t from product where product_key = ?", {key}), QStringLiteral("L'Oréal"));

    addProduct({17, 4, QStringLiteral("2005-01"), QStringLiteral("Old")});
    ProductObject existing;
    existing.Key = QStringLiteral("17");
    // Loads product 17 by key before changing it, so saving an existing product returns its own
    // key 17.
    services.busGetProduct(existing, QStringLiteral("ID"));
    existing.Desc_E = QStringLiteral("New");
    EXPECT_EQ(services.busProduct_Save(existing), 17);
    EXPECT_EQ(errorBoxes(), 0);
}

TEST_F(Saves, preferenceFlagsAreStoredAsYesOrNo)
{
    PreferenceObject p;
    // Starts from the stored preferences so that only the fields set below change.
    ASSERT_EQ(services.busSystemInfo_Load(p), AccessStatus::Done);
    p.Tax2_Compound = QStringLiteral("2");
    p.Tax1Enabled = QStringLiteral("1");
    p.Tax2Enabled = QStringLiteral("0");
    p.Message = QStringLiteral("Merci d'avoir commandé");
    EXPECT_EQ(services.busSystem_Save(p), AccessStatus::Done);
    // The three flags, concatenated, read N, Y, N: the greyed 2 and 0 become N, 1 becomes Y.
    EXPECT_EQ(text("select tax2_compound || tax1_enabled || tax2_enabled as t from system_information"),
              QStringLiteral("NYN"));
    EXPECT_EQ(text("select message as t from system_information"), QStringLiteral("Merci d'avoir commandé"));
    EXPECT_EQ(errorBoxes(), 0);
}

TEST_F(Saves, preferenceFlagThatIsNoNumberShowsTheBoxAndSavesNothing)
{
    PreferenceObject p;
    services.busSystemInfo_Load(p);
    p.Tax2_Compound = QStringLiteral("1");
    p.Tax1Enabled = QStringLiteral("Y");
    p.Tax2Enabled = QStringLiteral("1");
    p.Message = QStringLiteral("changed");
    ui.queueErrorBoxAnswer(basic::ErrorBoxAnswer::Retry);  // fails the same way again
    // The first box is answered Retry, the save runs again and fails again, and the second box
    // ends it as Cancelled.
    EXPECT_EQ(services.busSystem_Save(p), AccessStatus::Cancelled);
    ASSERT_EQ(errorBoxes(), 2);
    // The last recorded UI call holds the second box, carrying the save's location and error
    // number 13.
    const basic::ErrorBoxRequest &box = ui.calls().back().errorBox;
    EXPECT_EQ(box.location, QStringLiteral("prjTranslator.BusinessServicesLayer.busSystem_save"));
    EXPECT_EQ(box.number, 13);
    // The message column keeps its old value, so the failed save wrote nothing.
    EXPECT_NE(text("select message as t from system_information"), QStringLiteral("changed"));
}
