/*
 * Tests DataAccessLayer's address and telephone methods against a database that starts with
 * customer 7. Customer keys are passed with or without surrounding spaces, and the results must
 * match either way. The fixture builds a full AddressObject from fixed values, and mailingFlags
 * joins customer 7's mailing marks in address_id order. Other rows are added through
 * CustomerFixture helpers, and ScriptedUiService answers the boxes in the failure tests.
 */
#include "app/data/DataAccessLayer.h"

#include <gtest/gtest.h>

#include "CustomerFixture.h"
#include "DataFolder.h"
#include "app/data/AddressObject.h"
#include "app/data/DatabaseFunctions.h"
#include "app/data/PhoneObject.h"
#include "platform/basic/ScriptedUiService.h"

using basic::ErrorBoxAnswer;
using basic::ScriptedUiService;
using basic::Variant;
namespace fx = CustomerFixture;

namespace {

class AddressAccess : public ::testing::Test {
protected:
    void SetUp() override
    {
        prepareDatabase();
        fx::addCustomer(7, QStringLiteral("Roy"));
    }

    // Create is called first and the fixed fields follow; ProvState is given sign-padded while
    // Country is given plain, so the load can show that both come back padded.
    static AddressObject address(const char *kind, const char *mailing)
    {
        AddressObject a;
        a.Create();
        a.AddType = QString::fromLatin1(kind);
        a.Street = QStringLiteral("12 rue de l'Église");
        a.City = QStringLiteral("Montréal");
        a.ProvState = QStringLiteral(" 10");
        a.Country = QStringLiteral("0");
        a.PostalZip = QStringLiteral("H2X 1Y4");
        a.MailingAddress = QString::fromLatin1(mailing);
        return a;
    }

    // Joins the marks with no separator, so "nYn" reads as first address n, second Y, third n.
    static QString mailingFlags()
    {
        return fx::text("select group_concat(address_mailing_address, '') as t from "
                        "(select address_mailing_address from address where customer_id = 7 order by address_id)");
    }

    DataFolder folder;
    ScriptedUiService ui;
    basic::ScopedUiService scope{ui};
    DataAccessLayer dal;
};

} // namespace

TEST_F(AddressAccess, savesAndLoadsAnAddressAsTyped)
{
    AddressObject saved = address("1", "y");
    ASSERT_EQ(dal.dbSaveAddress(QStringLiteral(" 7"), saved), AccessStatus::Done);
    // A new address's key comes back as plain text, not sign-padded as saveRow keys are.
    EXPECT_EQ(saved.Id, QStringLiteral("1"));  // first key of an empty table, plain text

    AddressObject loaded;
    // The address kind chooses which of the customer's addresses is loaded.
    loaded.AddType = QStringLiteral("1");
    ASSERT_EQ(dal.dbLoadAddress(QStringLiteral(" 7"), loaded), AccessStatus::Done);
    EXPECT_EQ(loaded.Id, QStringLiteral("1"));
    EXPECT_EQ(loaded.Street, saved.Street);
    EXPECT_EQ(loaded.City, saved.City);
    EXPECT_EQ(loaded.ProvState, QStringLiteral(" 10"));  // sign-padded
    EXPECT_EQ(loaded.Country, QStringLiteral(" 0"));
    EXPECT_EQ(loaded.MailingAddress, QStringLiteral("y"));

    loaded.City = QStringLiteral("Laval");
    // The loaded record now has Id "1", so saving it updates that row instead of adding one: the
    // count stays 1.
    ASSERT_EQ(dal.dbSaveAddress(QStringLiteral(" 7"), loaded), AccessStatus::Done);
    EXPECT_EQ(fx::number("select count(*) as n from address"), 1);
    EXPECT_EQ(fx::text("select address_city as t from address where address_id = 1"), QStringLiteral("Laval"));

    const AccessResult<std::vector<Variant>> ids = dal.dbLoadAddressID(QStringLiteral("7"));
    EXPECT_EQ(ids.value, (std::vector<Variant>{Variant(qint64(1))}));
}

// The customer has no address of kind 3, so Id becomes "new" while the fields already set are
// kept.
TEST_F(AddressAccess, missingKindGivesNewAndLeavesTheOtherFields)
{
    AddressObject a = address("3", "n");
    a.Id = QStringLiteral("5");
    ASSERT_EQ(dal.dbLoadAddress(QStringLiteral("7"), a), AccessStatus::Done);
    EXPECT_EQ(a.Id, QStringLiteral("new"));
    EXPECT_EQ(a.Street, QStringLiteral("12 rue de l'Église"));
}

// Saving address 2 as the mailing address clears customer 7's other mark, leaving customer 8's
// address 3 alone; an address that is not the mailing one changes no other mark; and deleting the
// mailing address leaves customer 7 with none.
TEST_F(AddressAccess, keepsExactlyOneMailingAddress)
{
    fx::addAddress(1, 7, 0, QStringLiteral("home"), QStringLiteral("y"));
    fx::addAddress(2, 7, 1, QStringLiteral("work"), QStringLiteral("n"));
    fx::addCustomer(8, QStringLiteral("Other"));
    fx::addAddress(3, 8, 0, QStringLiteral("elsewhere"), QStringLiteral("y"));

    AddressObject work;
    work.AddType = QStringLiteral("1");
    ASSERT_EQ(dal.dbLoadAddress(QStringLiteral("7"), work), AccessStatus::Done);
    work.MailingAddress = QStringLiteral("Y");  // any case counts
    ASSERT_EQ(dal.dbSaveAddress(QStringLiteral("7"), work), AccessStatus::Done);
    EXPECT_EQ(mailingFlags(), QStringLiteral("nY"));
    EXPECT_EQ(fx::text("select address_mailing_address as t from address where address_id = 3"), QStringLiteral("y"));

    AddressObject extra = address("2", "n");  // not the mailing address: the others stay
    ASSERT_EQ(dal.dbSaveAddress(QStringLiteral("7"), extra), AccessStatus::Done);
    // The new key is the table's largest id (3, customer 8's address) plus one.
    EXPECT_EQ(extra.Id, QStringLiteral("4"));
    EXPECT_EQ(mailingFlags(), QStringLiteral("nYn"));

    ASSERT_EQ(dal.dbDeleteAddress(QStringLiteral("2")), AccessStatus::Done);
    EXPECT_EQ(mailingFlags(), QStringLiteral("nn"));  // deleting never picks a new mailing address
}

// The trigger makes clearing the other mailing mark fail after the new address was inserted.
// Cancel rolls both back, and Id returns to the value it had before the save.
TEST_F(AddressAccess, failedMailingRuleUndoesTheSaveAndKeepsTheRecordNew)
{
    fx::addAddress(1, 7, 0, QStringLiteral("home"), QStringLiteral("y"));
    fx::exec("create trigger refuse before update of address_mailing_address on address "
             "begin select raise(abort, 'locked'); end");
    AddressObject a = address("1", "y");
    ui.queueErrorBoxAnswer(ErrorBoxAnswer::Cancel);
    EXPECT_EQ(dal.dbSaveAddress(QStringLiteral("7"), a), AccessStatus::Cancelled);
    EXPECT_EQ(a.Id, QStringLiteral("New"));
    EXPECT_EQ(fx::number("select count(*) as n from address"), 1);  // the insert went with it
    EXPECT_EQ(mailingFlags(), QStringLiteral("y"));
}

// Saving a new telephone gives key 1. With phones 1 and 5 both of kind 1, loading kind 1 returns
// phone 5; a kind with no phone, or the customer key "New", gives Id "new".
TEST_F(AddressAccess, telephoneSaveLoadAndTheLastOfAKindWins)
{
    PhoneObject p;
    p.Create(QStringLiteral("english"));
    p.PhoneType = QStringLiteral("1");
    p.AreaCode = QStringLiteral("514");
    p.Number = QStringLiteral("555-0101");
    p.Ext = QStringLiteral("22");
    ASSERT_EQ(dal.dbSaveTelephone(QStringLiteral("7"), p), AccessStatus::Done);
    EXPECT_EQ(p.Id, QStringLiteral("1"));
    fx::addPhone(5, 7, 1, QStringLiteral("555-0505"));

    PhoneObject loaded;
    loaded.PhoneType = QStringLiteral("1");
    ASSERT_EQ(dal.dbLoadTelephone(QStringLiteral(" 7"), loaded), AccessStatus::Done);
    EXPECT_EQ(loaded.Id, QStringLiteral("5"));
    EXPECT_EQ(loaded.Number, QStringLiteral("555-0505"));

    loaded.Number = QStringLiteral("555-9999");
    ASSERT_EQ(dal.dbSaveTelephone(QStringLiteral("7"), loaded), AccessStatus::Done);
    EXPECT_EQ(fx::text("select phone_number as t from telephone_no where phone_id = 5"), QStringLiteral("555-9999"));

    PhoneObject none;
    none.PhoneType = QStringLiteral("2");
    ASSERT_EQ(dal.dbLoadTelephone(QStringLiteral("7"), none), AccessStatus::Done);
    EXPECT_EQ(none.Id, QStringLiteral("new"));
    PhoneObject ofNewCustomer;
    ofNewCustomer.PhoneType = QStringLiteral("1");
    ASSERT_EQ(dal.dbLoadTelephone(QStringLiteral("New"), ofNewCustomer), AccessStatus::Done);
    EXPECT_EQ(ofNewCustomer.Id, QStringLiteral("new"));
}

// Deleting kind 1 removes both rows 3 and 8 but not customer 8's phone. Deleting kind 3 then
// removes customer 7's last phone, so a kind-0 row with a fresh key is added: the table's largest
// id, 12, plus one makes 13.
TEST_F(AddressAccess, deletingTheLastTelephoneLeavesTheHomePlaceholder)
{
    fx::addPhone(3, 7, 1, QStringLiteral("555-0001"));
    fx::addPhone(8, 7, 1, QStringLiteral("555-0002"));
    fx::addPhone(9, 7, 3, QStringLiteral("555-0003"));
    fx::addCustomer(8, QStringLiteral("Other"));
    fx::addPhone(12, 8, 1, QStringLiteral("555-0004"));

    PhoneObject office;
    office.PhoneType = QStringLiteral("1");
    ASSERT_EQ(dal.dbDeleteTelephone(QStringLiteral("7"), office), AccessStatus::Done);
    EXPECT_EQ(fx::number("select count(*) as n from telephone_no where customer_id = 7"), 1);  // both office rows
    EXPECT_EQ(fx::number("select count(*) as n from telephone_no where customer_id = 8"), 1);

    PhoneObject mobile;
    mobile.PhoneType = QStringLiteral("3");
    ASSERT_EQ(dal.dbDeleteTelephone(QStringLiteral(" 7 "), mobile), AccessStatus::Done);
    EXPECT_EQ(fx::number("select count(*) as n from telephone_no where customer_id = 7"), 1);
    EXPECT_EQ(fx::number("select phone_id as n from telephone_no where customer_id = 7"), 13);  // a fresh key
    EXPECT_EQ(fx::number("select phone_type_id as n from telephone_no where customer_id = 7"), 0);

    // The customer stays findable through the joined search.
    EXPECT_EQ(dal.dbFindCustomer(fx::customerSearch(QStringLiteral("id"), QStringLiteral("7"))).value.size(), 1u);
}

// The trigger refuses the placeholder insert, and Cancel rolls back the delete with it, so phone 3
// stays and one box names dbDeleteTelephone.
TEST_F(AddressAccess, failedPlaceholderKeepsTheDeletedTelephone)
{
    fx::addPhone(3, 7, 1, QStringLiteral("555-0001"));
    fx::exec("create trigger refuse before insert on telephone_no begin select raise(abort, 'full'); end");
    PhoneObject office;
    office.PhoneType = QStringLiteral("1");
    ui.queueErrorBoxAnswer(ErrorBoxAnswer::Cancel);
    EXPECT_EQ(dal.dbDeleteTelephone(QStringLiteral("7"), office), AccessStatus::Cancelled);
    EXPECT_EQ(fx::number("select count(*) as n from telephone_no where customer_id = 7"), 1);
    ASSERT_EQ(ui.count(ScriptedUiService::Kind::ErrorBox), 1);
    EXPECT_EQ(ui.calls()[0].errorBox.location, QStringLiteral("prjAccess.DataAccessLayer.dbDeleteTelephone"));
}
