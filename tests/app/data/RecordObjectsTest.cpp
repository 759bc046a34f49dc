/*
 * Tests the record objects in memory, with no database: what Create and Clear set on customers,
 * addresses, phones, products, orders, order lines, settings, reports and campaign objectives.
 * Create on customers and phones takes a language text. Order Create reads today's date through
 * the replaceable date clock and the tax flags from the global settings, so that test sets both
 * and restores them afterwards.
 */
#include <gtest/gtest.h>

#include "app/data/AddressObject.h"
#include "app/data/CampaignObjectives.h"
#include "app/data/CustomerObject.h"
#include "app/data/OrderItemObject.h"
#include "app/data/OrderObject.h"
#include "app/data/PhoneObject.h"
#include "app/data/PreferenceObject.h"
#include "app/data/ProductObject.h"
#include "app/data/ReportObject.h"
#include "platform/basic/Dates.h"

TEST(RecordObjects, createChoosesTextsByExactLanguage)
{
    struct Case {
        const char *language;
        const char *salutation;
        const char *phoneKind;
    };
    // Only text that is "french" once trimmed, in any case, selects French; anything else, the
    // empty text included, gives English.
    const Case cases[] = {
        {"french", "Mme.", "Domicile"},
        {"French ", "Mme.", "Domicile"},  // the one language rule: any case, blanks ignored
        {"english", "Mrs", "Home"},
        {"English", "Mrs", "Home"},
        {"", "Mrs", "Home"},  // unknown counts as English
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.language);
        const QString language = QString::fromLatin1(c.language);
        CustomerObject customer;
        // Set beforehand to show that Create reads the language from its argument and leaves this
        // field alone.
        customer.Language = QStringLiteral("1");
        customer.Create(language);
        EXPECT_EQ(customer.Salutation, QLatin1String(c.salutation));
        EXPECT_EQ(customer.Language, QStringLiteral("1"));  // its own field is left alone
        EXPECT_EQ(language, QString::fromLatin1(c.language));  // and so is the argument
        PhoneObject phone;
        phone.Create(language);
        EXPECT_EQ(phone.PhoneType, QLatin1String(c.phoneKind));
        EXPECT_EQ(phone.Id, QStringLiteral("New"));
    }
}

// Clear keeps the record's key and, where there is one, its kind, and empties the rest. Some
// fields are reset to a fixed value rather than emptied, such as the customer's discount kind "3",
// Total 0 and the address's mailing flag "0".
TEST(RecordObjects, clearKeepsKeysAndKinds)
{
    CustomerObject customer;
    customer.Id = QStringLiteral("12");
    customer.Last = QStringLiteral("Roy");
    customer.Discount_Amt = QStringLiteral("5");
    customer.Total = 9;
    customer.Clear();
    EXPECT_EQ(customer.Id, QStringLiteral("12"));
    EXPECT_TRUE(customer.Last.isEmpty());
    EXPECT_TRUE(customer.Discount_Amt.isEmpty());
    EXPECT_EQ(customer.Discount_Type, QStringLiteral("3"));
    EXPECT_EQ(customer.Total, 0);

    AddressObject address;
    address.Create();
    // Create gives different defaults from Clear: Country Canada and mailing flag "y", where Clear
    // leaves an empty country and "0".
    EXPECT_EQ(address.Country, QStringLiteral("Canada"));
    EXPECT_EQ(address.MailingAddress, QStringLiteral("y"));
    address.Id = QStringLiteral("4");
    address.AddType = QStringLiteral("2");
    address.Clear();
    EXPECT_EQ(address.Id, QStringLiteral("4"));
    EXPECT_EQ(address.AddType, QStringLiteral("2"));
    EXPECT_TRUE(address.Country.isEmpty());
    EXPECT_EQ(address.MailingAddress, QStringLiteral("0"));

    PhoneObject phone;
    phone.Id = QStringLiteral("3");
    phone.PhoneType = QStringLiteral(" 1");
    phone.Number = QStringLiteral("555-1234");
    phone.Clear();
    EXPECT_EQ(phone.Id, QStringLiteral("3"));
    // The phone kind is kept exactly, its leading blank included.
    EXPECT_EQ(phone.PhoneType, QStringLiteral(" 1"));
    EXPECT_TRUE(phone.Number.isEmpty());
}

TEST(RecordObjects, productCreateAndClearSetThePrice)
{
    ProductObject product;
    product.Create();
    EXPECT_EQ(product.Key, QStringLiteral("New"));
    EXPECT_EQ(product.Price, QStringLiteral("0.00"));
    product.Desc_E = QStringLiteral("Soap");
    product.Clear();
    // Unlike the customer, product Clear empties the key; both Create and Clear set the price to
    // 0.00.
    EXPECT_TRUE(product.Key.isEmpty());
    EXPECT_EQ(product.Price, QStringLiteral("0.00"));
    EXPECT_TRUE(product.Desc_E.isEmpty());
}

TEST(RecordObjects, orderCreateUsesTodayAndTheSettingsTaxFlags)
{
    // The clock is fixed so the date is known; 2001-12-31 formats as 31/12/2001.
    basic::setDateClock([] { return QDate(2001, 12, 31); });
    gPreference().Tax1Enabled = QStringLiteral("Y");
    gPreference().Tax2Enabled = QStringLiteral("N");
    OrderObject order;
    order.Create();
    // Reset right after Create so later tests read the real date again.
    basic::setDateClock({});
    EXPECT_EQ(order.Id, QStringLiteral("New"));
    EXPECT_EQ(order.Customer_ID, QStringLiteral("1"));
    EXPECT_EQ(order.theDate, QStringLiteral("31/12/2001"));
    EXPECT_EQ(order.Location, QStringLiteral("0"));
    EXPECT_EQ(order.Tax1Enabled, QStringLiteral("Y"));
    EXPECT_EQ(order.Tax2Enabled, QStringLiteral("N"));
    EXPECT_EQ(order.ProcessingCharge, QStringLiteral("0"));

    order.Location = QStringLiteral("8");
    order.Campaign = QStringLiteral("2005-03");
    order.Clear();
    EXPECT_EQ(order.Customer_ID, QStringLiteral("0"));  // where Create gives "1"
    EXPECT_EQ(order.Location, QStringLiteral("8"));
    EXPECT_EQ(order.Campaign, QStringLiteral("2005-03"));
    EXPECT_TRUE(order.theDate.isEmpty());
    EXPECT_TRUE(order.Tax1Enabled.isEmpty());
    // Restores the global settings that the tax flags above changed.
    gPreference() = PreferenceObject();
}

TEST(RecordObjects, orderItemCreateAndClearDiffer)
{
    OrderItemObject item;
    item.Price = QStringLiteral("9.99");
    item.TotalPrice = QStringLiteral("19.98");
    // Create and Clear differ: Create sets quantity 0 and campaign 1999-01 and keeps the price but
    // empties the total. Clear sets quantity 1, empties the campaign and the price, and keeps the
    // total.
    item.Create();
    EXPECT_EQ(item.Qty, 0);
    EXPECT_EQ(item.CampaignNumber, QStringLiteral("1999-01"));
    EXPECT_EQ(item.Discount_Type, QStringLiteral("3"));
    EXPECT_EQ(item.strCredit_flag, QStringLiteral("n"));
    EXPECT_EQ(item.Price, QStringLiteral("9.99"));  // Create leaves the price
    EXPECT_TRUE(item.TotalPrice.isEmpty());

    item.TotalPrice = QStringLiteral("19.98");
    item.Clear();
    EXPECT_EQ(item.Qty, 1);
    EXPECT_TRUE(item.CampaignNumber.isEmpty());
    EXPECT_TRUE(item.Price.isEmpty());
    EXPECT_EQ(item.TotalPrice, QStringLiteral("19.98"));  // Clear leaves the computed amounts
    EXPECT_EQ(item.strInventory_flag, QStringLiteral("n"));
}

TEST(RecordObjects, preferenceClearKeepsTheRepresentative)
{
    PreferenceObject p;
    p.SalesDealerName = QStringLiteral("Ann");
    p.Message = QStringLiteral("Thanks");
    p.Province = QStringLiteral("10");
    p.Language = QStringLiteral("french");
    p.Tax1_Amount = QStringLiteral("5");
    // Clear keeps the dealer name, message and province. It empties the language and resets the
    // tax amount to "0" and the processing charge to "0.00".
    p.Clear();
    EXPECT_EQ(p.SalesDealerName, QStringLiteral("Ann"));
    EXPECT_EQ(p.Message, QStringLiteral("Thanks"));
    EXPECT_EQ(p.Province, QStringLiteral("10"));
    EXPECT_TRUE(p.Language.isEmpty());
    EXPECT_EQ(p.Tax1_Amount, QStringLiteral("0"));
    EXPECT_EQ(p.Processing_Charge, QStringLiteral("0.00"));

    ReportObject r;
    r.Order_NO = QStringLiteral("5");
    r.Clear();
    EXPECT_TRUE(r.Order_NO.isEmpty());
    CampaignObjectives o;
    o.CampaignAvgOrder = QStringLiteral("12");
    // Create empties a field that was set beforehand, just as Clear does on the report.
    o.Create();
    EXPECT_TRUE(o.CampaignAvgOrder.isEmpty());
}
