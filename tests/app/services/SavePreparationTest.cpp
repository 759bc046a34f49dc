/*
 * Checks SavePreparation's static functions, which rewrite fields of customer, product, order,
 * order line and preference records in place before a save, with no database involved. Each test
 * fills a record, calls one prepare function, sometimes with the working language, and compares
 * fields afterwards, including texts with apostrophes, quotes and accents that must come through
 * unchanged. The preference tests also show that a flag which is no check-box state makes
 * preparePreferences throw basic::RuntimeError and leaves the flags it was given as they were.
 */
#include "app/services/SavePreparation.h"

#include <gtest/gtest.h>

#include "app/data/CustomerObject.h"
#include "app/data/OrderItemObject.h"
#include "app/data/OrderObject.h"
#include "app/data/PreferenceObject.h"
#include "app/data/ProductObject.h"
#include "platform/basic/RuntimeError.h"

using basic::Language;

TEST(SavePreparation, customerWithoutDateOfBirthGetsThePlaceholderAndTextsStayAsTyped)
{
    struct Case {
        const char *name;
        const char *dob;
        const char *stored;
    };
    // Blank or empty dates of birth are replaced by 01/01/1900; a real date is kept exactly, with
    // no padding to 03/04/1961.
    const Case cases[] = {
        {"empty", "", "01/01/1900"},
        {"blanks", "   ", "01/01/1900"},
        {"a date stays as typed", "3/4/1961", "3/4/1961"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CustomerObject customer;
        customer.DoB = QString::fromUtf8(c.dob);
        customer.Last = QStringLiteral("O'Neil");
        customer.Notes = QStringLiteral("says \"hi\"");
        SavePreparation::prepareCustomer(customer);
        EXPECT_EQ(customer.DoB, QString::fromUtf8(c.stored));
        EXPECT_EQ(customer.Last, QStringLiteral("O'Neil"));
        EXPECT_EQ(customer.Notes, QStringLiteral("says \"hi\""));
    }
}

TEST(SavePreparation, productGetsLanguageOneAndNumberZeroWhenBlank)
{
    ProductObject product;
    // A blank product number becomes 0 and the language is set to 1; the French description with
    // accents and an apostrophe stays untouched.
    product.Id = QStringLiteral("  ");
    product.Desc_F = QStringLiteral("Crème l'été");
    SavePreparation::prepareProduct(product);
    EXPECT_EQ(product.Language, QStringLiteral("1"));
    EXPECT_EQ(product.Id, QStringLiteral("0"));
    EXPECT_EQ(product.Desc_F, QStringLiteral("Crème l'été"));

    // A number already present is left as it is on a second call.
    product.Id = QStringLiteral("42");
    SavePreparation::prepareProduct(product);
    EXPECT_EQ(product.Id, QStringLiteral("42"));
}

TEST(SavePreparation, processingChargeHasTwoDecimalsAndNoGrouping)
{
    struct Case {
        const char *name;
        Language language;
        const char *typed;
        const char *prepared;
    };
    // The charge is rewritten with two decimals and the working language's decimal separator;
    // grouping and a dollar sign are dropped, so 1,234.5 in English or 1 234,5 in French becomes
    // 1234.50 or 1234,50. Empty stays empty and text that is no number is kept.
    const Case cases[] = {
        {"whole number", Language::English, "5", "5.00"},
        {"thousands are not grouped", Language::English, "1234.5", "1234.50"},
        {"typed grouped", Language::English, "1,234.5", "1234.50"},
        {"dollar sign", Language::English, "$5.00", "5.00"},
        {"empty stays empty", Language::English, "", ""},
        {"French decimal comma", Language::French, "1234,5", "1234,50"},
        {"French grouped", Language::French, "1 234,5", "1234,50"},
        {"no number keeps its text", Language::English, "abc", "abc"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        OrderObject order;
        order.ProcessingCharge = QString::fromUtf8(c.typed);
        order.Description = QStringLiteral("L'été");
        SavePreparation::prepareOrder(order, c.language);
        EXPECT_EQ(order.ProcessingCharge, QString::fromUtf8(c.prepared));
        EXPECT_EQ(order.Description, QStringLiteral("L'été"));
    }
}

// A credit line is stored with its price's magnitude, every decimal kept; a sale keeps its price
// as it is, so a sale stored negative bills the same when it is stored again.
TEST(SavePreparation, aCreditsNegativePriceIsStoredPositiveAndASalesPriceAsItIs)
{
    struct Case {
        const char *name;
        Language language;
        const char *typed;
        const char *prepared;
        // Cases that give no fifth value are credit lines.
        const char *credit = "y";
    };
    // A negative credit price is stored as its magnitude with a leading blank, trailing zeros
    // dropped and a decimal point even in French, so -12,50 becomes ' 12.5' and -1,00004 keeps all
    // five decimals. Zero, positive and non-numeric credit prices and sale prices (flag n) stay as
    // typed.
    const Case cases[] = {
        {"negative", Language::English, "-12.50", " 12.5"},
        {"negative whole", Language::English, "-3", " 3"},
        {"positive as typed", Language::English, "12.50", "12.50"},
        {"zero as typed", Language::English, "0", "0"},
        {"French comma read in full", Language::French, "-12,50", " 12.5"},
        {"French positive as typed", Language::French, "12,50", "12,50"},
        {"no number as typed", Language::English, "abc", "abc"},
        {"a fifth decimal kept", Language::English, "-1.00004", " 1.00004"},
        {"a fifth decimal kept in French", Language::French, "-1,00004", " 1.00004"},
        {"a sale stored negative", Language::English, "-33.71", "-33.71", "n"},
        {"a sale stored negative in French", Language::French, "-1,00004", "-1,00004", "n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        OrderItemObject item;
        item.Price = QString::fromUtf8(c.typed);
        item.strCredit_flag = QLatin1String(c.credit);
        SavePreparation::prepareOrderLinePrice(item, c.language);
        EXPECT_EQ(item.Price, QString::fromUtf8(c.prepared));
        // The credit flag itself is not rewritten in any case.
        EXPECT_EQ(item.strCredit_flag, QLatin1String(c.credit));
    }
}

TEST(SavePreparation, preferenceFlagsOnlyTickedIsYes)
{
    PreferenceObject p;
    p.Tax2_Compound = QStringLiteral("2");  // greyed
    p.Tax1Enabled = QStringLiteral("1");
    p.Tax2Enabled = QStringLiteral("0");
    // Only 1 becomes Y; 0 and the greyed 2 both become N.
    SavePreparation::preparePreferences(p, Language::English);
    EXPECT_EQ(p.Tax2_Compound, QStringLiteral("N"));
    EXPECT_EQ(p.Tax1Enabled, QStringLiteral("Y"));
    EXPECT_EQ(p.Tax2Enabled, QStringLiteral("N"));
}

TEST(SavePreparation, preferenceFlagThatIsNoNumberChangesNothing)
{
    PreferenceObject p;
    p.Tax2_Compound = QStringLiteral("1");
    p.Tax1Enabled = QStringLiteral("Y");  // already converted: not a check-box state
    p.Tax2Enabled = QStringLiteral("0");
    // Y is already a stored flag, not a check-box state, so the call throws.
    EXPECT_THROW(SavePreparation::preparePreferences(p, Language::English), basic::RuntimeError);
    // Tax2_Compound held a valid 1 yet was not turned into Y, so the throw leaves even the valid
    // flags unconverted.
    EXPECT_EQ(p.Tax2_Compound, QStringLiteral("1"));
    EXPECT_EQ(p.Tax1Enabled, QStringLiteral("Y"));
}
