/*
 * Drives the order services end to end against the fixture's database and compares the results
 * with amounts worked out by hand. Each test writes order lines, an order header or the system
 * settings through BusinessServicesLayer. It then reads them back through busOrder_Load, or
 * straight from a table with text(). Expected values are written with a dot and passed through
 * shown(), so one case table serves both English and French. SetUp seeds customer 2 and products
 * 10 to 29 before every test, and each test ends by checking that errorBoxes() is 0.
 */
#include "app/services/BusinessServicesLayer.h"

#include "ServiceFixture.h"
#include "app/data/OrderItemObject.h"
#include "app/data/OrderObject.h"
#include "app/data/PreferenceObject.h"

using namespace ServiceFixture;

// Order lines through the save and load path (busAddOrderItem, then busOrder_Load), compared with
// amounts worked out by hand.

namespace {

/// A canonical number text in the decimal symbol of `language` ("9.80" -> "9,80" in French).
QString shown(const char *canonical, const QString &language)
{
    // Only the exact spelling "french" swaps the decimal point for a comma; any other language
    // string leaves the text as it is. No grouping is added, so canonical inputs must be written
    // without thousands separators.
    QString text = QString::fromLatin1(canonical);
    return language == u"french" ? text.replace(u'.', u',') : text;
}

class OrderArithmetic : public ServiceDatabaseTest {
protected:
    void SetUp() override
    {
        addCustomer({2, QStringLiteral("Roy, Ann"), QStringLiteral("Roy")});
        // Twenty products with keys 10 to 29. The tests restart their product counter at 10 for
        // each order, so up to twenty lines fit in one order.
        for (qint64 key = 10; key < 30; ++key)
            addProduct({key, key, QStringLiteral("2005-01"), QStringLiteral("Product %1").arg(key)});
    }

    /// A fresh order `number` for customer 2.
    void newOrder(qint64 number) { addOrder({number, 2}); }

    /// Adds one line through the service, its values typed in `language`.
    void addItem(qint64 order, qint64 product, int quantity, const char *price, const char *tax1, const char *tax2,
                 bool credit, const QString &language)
    {
        OrderItemObject item;
        item.Order_ID = QString::number(order);
        item.Product_Key = QString::number(product);
        // The tests in OrderLineAmountsTest treat discount type 3 as no discount, so the tax here
        // comes from price times quantity alone.
        item.Discount_Type = QStringLiteral("3");
        item.Qty = qint16(quantity);
        item.Price = shown(price, language);
        item.Unit_Tax1 = shown(tax1, language);
        item.Unit_Tax2 = shown(tax2, language);
        item.Page = QStringLiteral("4");
        // A credit line's tax comes back negated, as the credit cases of the first test expect.
        item.strCredit_flag = credit ? QStringLiteral("y") : QStringLiteral("n");
        item.strInventory_flag = QStringLiteral("n");
        // A fatal assertion in a helper returns only from addItem. The calling test goes on and
        // fails later, on the line count.
        ASSERT_EQ(services.busAddOrderItem(item), OrderLineWrite::Done);
    }

    OrderItemList load(qint64 order)
    {
        OrderObject o;
        o.Id = QString::number(order);
        OrderItemList lines;
        // Uses EXPECT rather than ASSERT because gtest's fatal assertions need a void function. On
        // a failed load the caller still gets whatever list came back, and its size check reports
        // the failure.
        EXPECT_EQ(services.busOrder_Load(o, lines), AccessStatus::Done);
        return lines;
    }

    BusinessServicesLayer services;
};

} // namespace

TEST_F(OrderArithmetic, lineTaxOnATieAtTheFifthDecimalIsRoundedOnceHalfToEven)
{
    struct Case {
        const char *name;
        int quantity;
        const char *price;
        const char *rate;
        bool credit;
        const char *tax;  // canonical
    };
    // Each tax is exactly halfway at the fifth decimal; formed in double, the product's own error
    // decided the tie (0.3757, 0.7865, 0.3773, 0.3371, 84.1823).
    const Case cases[] = {
        {"1 x 5.01 at 7.5 %: 0.37575 up to even", 1, "5.01", "7.5", false, "0.3758"},
        {"9.80 at 8.025 %: 0.78645 down to even", 1, "9.80", "8.025", false, "0.7864"},
        {"5.03 at 7.5 %: 0.37725 down to even", 1, "5.03", "7.5", false, "0.3772"},
        {"4.20 at 8.025 %: 0.33705 down to even", 1, "4.20", "8.025", false, "0.337"},
        {"1049.00 at 8.025 %: 84.18225 down to even", 1, "1049.00", "8.025", false, "84.1822"},
        {"9.80 at 9.975 %: 0.97755 up to even", 1, "9.80", "9.975", false, "0.9776"},
        {"a credit of 5.01 at 7.5 %", 1, "5.01", "7.5", true, "-0.3758"},
        {"a credit of 9.80 at 8.025 %", 1, "9.80", "8.025", true, "-0.7864"},
        {"3 x 1.67 at 7.5 %: 0.37575", 3, "1.67", "7.5", false, "0.3758"},
    };
    // The order number is incremented before each use, so the four orders (two languages times two
    // tax slots) are 11 to 14.
    qint64 order = 10;
    for (const QString &language : {QStringLiteral("english"), QStringLiteral("french")}) {
        setLanguage(language);
        // The rate goes into one tax slot and "0" into the other, which checks that both slots
        // round the same way.
        for (const bool second : {false, true}) {
            newOrder(++order);
            qint64 product = 10;
            for (const Case &c : cases)
                addItem(order, product++, c.quantity, c.price, second ? "0" : c.rate, second ? c.rate : "0", c.credit,
                        language);
            const OrderItemList lines = load(order);
            // Comparing line i with case i assumes that busOrder_Load returns the lines in the
            // order they were added.
            ASSERT_EQ(lines.size(), std::size(cases));
            for (std::size_t i = 0; i < lines.size(); ++i) {
                const Case &c = cases[i];
                SCOPED_TRACE(language.toStdString() + (second ? ", second tax: " : ", first tax: ") + c.name);
                // Example: 9.80 at 8.025 % is exactly 0.78645, and half to even at four decimals
                // keeps the 4, giving 0.7864. 5.01 at 7.5 % is 0.37575, which goes up to 0.3758.
                // Trailing zeros are dropped, so 0.3370 shows as 0.337.
                EXPECT_EQ(second ? lines[i].tax2Amount : lines[i].tax1Amount, shown(c.tax, language));
                // The unused slot reads back as a bare "0".
                EXPECT_EQ(second ? lines[i].tax1Amount : lines[i].tax2Amount, QStringLiteral("0"));
            }
        }
    }
    EXPECT_EQ(errorBoxes(), 0);
}

TEST_F(OrderArithmetic, ratesKeepEveryDecimalWhenStoredAndTaxFromTheExactRate)
{
    struct Case {
        const char *name;
        const char *price;
        const char *rate;
        const char *stored;
        const char *tax;
    };
    // The compounded rate is 5 + 9.975 + 5 × 9.975 / 100 = 10.47375 %. Then 1049 × 0.1047375 =
    // 109.8696375, giving 109.8696, whereas a rate rounded to 10.4738 would give 109.8702. The
    // last case checks that 9.9750 is stored and shown as 9.975.
    const Case cases[] = {
        {"5 % then 9.975 %, compounded", "1049.00", "10.47375", "10.47375", "109.8696"},  // not 109.8702
        {"six decimals", "100.00", "7.123456", "7.123456", "7.1235"},
        {"a fifth decimal alone", "10000.00", "0.00005", "0.00005", "0.005"},
        {"trailing zeros dropped", "20.00", "9.9750", "9.975", "1.995"},
    };
    qint64 order = 20;
    for (const QString &language : {QStringLiteral("english"), QStringLiteral("french")}) {
        SCOPED_TRACE(language.toStdString());
        setLanguage(language);
        // The order's own compounded rate is stored as it is, too.
        OrderObject header;
        // Saved with the Id "new", the header comes back with its assigned number in Id, which is
        // trimmed and parsed below and replaces the starting value of order.
        header.Id = QStringLiteral("new");
        header.Customer_ID = QStringLiteral("2");
        header.Location = QStringLiteral("0");
        header.Campaign = QStringLiteral("2005-01");
        header.theDate = QStringLiteral("05/03/2005");
        header.Tax1 = shown("5", language);
        header.Tax2 = shown("10.47375", language);
        header.Tax_Compound = QStringLiteral("y");
        header.ProcessingCharge = shown("2.50", language);
        ASSERT_EQ(services.busOrder_Save(header), AccessStatus::Done);
        order = header.Id.trimmed().toLongLong();
        // The rate must be stored with all five decimals and a dot, even when it was typed with a
        // French comma.
        EXPECT_EQ(text("select order_tax2 as t from orders where order_no = ?", {order}), QStringLiteral("10.47375"));

        qint64 product = 10;
        for (const Case &c : cases)
            addItem(order, product++, 1, c.price, "0", c.rate, false, language);
        const OrderItemList lines = load(order);
        ASSERT_EQ(lines.size(), std::size(cases));
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const Case &c = cases[i];
            SCOPED_TRACE(c.name);
            // Product key 10 + i matches the product counter used when the lines were added.
            EXPECT_EQ(text("select tax2_rate as t from order_item where order_no = ? and product_key = ?",
                           {order, qint64(10 + i)}),
                      QLatin1String(c.stored));
            EXPECT_EQ(lines[i].tax2Rate, shown(c.stored, language));
            EXPECT_EQ(lines[i].tax2Amount, shown(c.tax, language));
        }
    }
    EXPECT_EQ(errorBoxes(), 0);
}

TEST_F(OrderArithmetic, everyRuleReadsTheStoredLanguageTheSameWay)
{
    // One rule: blanks and case do not matter, and anything but French counts as English. A
    // language of "" or "English " once gave French commas that the order load then read as
    // English: a 9.975 % tax became 997.50 and a price of 19.99 stopped the order from loading.
    struct Case {
        const char *stored;
        const char *price;
        const char *tax;
        const char *total;
    };
    // 19.99 × 9.975 % = 1.9940025, shown as 1.994, and the total is 19.99 + 1.994 = 21.984. The
    // stored line never changes; only the language spelling in effect changes how it is shown.
    const Case cases[] = {
        {"", "19.99", "1.994", "21.984"},
        {"English ", "19.99", "1.994", "21.984"},
        {"ENGLISH", "19.99", "1.994", "21.984"},
        {"espanol", "19.99", "1.994", "21.984"},
        {" French", "19,99", "1,994", "21,984"},
        {"FRENCH ", "19,99", "1,994", "21,984"},
    };
    newOrder(30);
    // The line is written straight to the table with dot decimals, so the stored row is the same
    // whatever language is set later.
    addLine({30, 10, 1, QStringLiteral("19.99"), QStringLiteral("3"), QString(), QStringLiteral("0"),
             QStringLiteral("9.975")});
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string("\"") + c.stored + "\"");
        setLanguage(QString::fromLatin1(c.stored));
        // Cleared so that the errorBoxes() check at the end of each pass looks at this load alone.
        ui.clear();
        const OrderItemList lines = load(30);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].price, QLatin1String(c.price));
        EXPECT_EQ(lines[0].tax2Amount, QLatin1String(c.tax));
        EXPECT_EQ(lines[0].lineTotal, QLatin1String(c.total));
        EXPECT_EQ(errorBoxes(), 0);
    }
}

TEST_F(OrderArithmetic, amountsAreReadInTheLanguageTheyWereShownIn)
{
    // A line shown in French, saved after the working language became English.
    setLanguage(QStringLiteral("french"));
    newOrder(40);
    addItem(40, 10, 1, "20.00", "5", "9.975", false, QStringLiteral("french"));
    const OrderItemList lines = load(40);
    ASSERT_EQ(lines.size(), 1u);
    // Loaded in French, the rate comes back with a comma, and that text is fed unchanged into the
    // edit after the language switches to English.
    ASSERT_EQ(lines[0].tax2Rate, QStringLiteral("9,975"));
    setLanguage(QStringLiteral("english"));
    OrderItemObject item;
    item.Order_ID = QStringLiteral("40");
    item.Product_Key = QStringLiteral("10");
    item.Discount_Type = QStringLiteral("3");
    item.Qty = 2;
    item.Price = QStringLiteral("20");
    item.Unit_Tax1 = lines[0].tax1Rate;
    item.Unit_Tax2 = lines[0].tax2Rate;
    item.strCredit_flag = QStringLiteral("n");
    ASSERT_EQ(services.busEditOrderItem(item), AccessStatus::Done);
    // The French "9,975" must be stored as 9.975 even though English is now set, rather than being
    // read as an English number with a comma in it.
    EXPECT_EQ(text("select tax2_rate as t from order_item where order_no = 40"), QStringLiteral("9.975"));

    // The settings: a record's amounts are in its own language, whatever the stored one says.
    struct Case {
        const char *recordLanguage;
        const char *storedLanguage;
        const char *tax2;
        const char *charge;
        const char *storedTax2;
        const char *storedCharge;
    };
    // Example: "1,250" in a French record is 1.25, but in an English record the comma groups
    // thousands and gives 1250. "2,5" in French is 2.5, and "2.50" in English drops its trailing
    // zero to 2.5.
    const Case cases[] = {
        {"french", "english", "9,975", "1,250", "9.975", "1.25"},
        {"english", "french", "9.975", "1,250", "9.975", "1250"},
        {"french", "french", "9,975", "2,5", "9.975", "2.5"},
        {"english", "english", "7.5", "2.50", "7.5", "2.5"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.recordLanguage) + " record, " + c.storedLanguage + " stored");
        setLanguage(QLatin1String(c.storedLanguage));
        PreferenceObject settings;
        ASSERT_EQ(services.busSystemInfo_Load(settings), AccessStatus::Done);
        // The record's own Language decides how Tax2_Amount and Processing_Charge are read, not
        // the language set just above.
        settings.Language = QLatin1String(c.recordLanguage);
        settings.Tax2_Amount = QLatin1String(c.tax2);
        settings.Processing_Charge = QLatin1String(c.charge);
        settings.Tax1Enabled = QStringLiteral("1");
        settings.Tax2Enabled = QStringLiteral("1");
        settings.Tax2_Compound = QStringLiteral("0");
        ASSERT_EQ(services.busSystem_Save(settings), AccessStatus::Done);
        // Stored amounts use a dot and drop trailing zeros.
        EXPECT_EQ(text("select tax2_amount as t from system_information"), QLatin1String(c.storedTax2));
        EXPECT_EQ(text("select processing_charge as t from system_information"), QLatin1String(c.storedCharge));
    }
    EXPECT_EQ(errorBoxes(), 0);
}
