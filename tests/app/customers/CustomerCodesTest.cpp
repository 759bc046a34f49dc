/*
 * Checks the customer helpers: building the filed-as name from three name parts, writing and
 * reading list positions, dashing phone numbers, and showing phone types in French.
 */
#include "app/customers/CustomerCodes.h"
#include "app/customers/FileAs.h"

#include <gtest/gtest.h>

using customers::calculateFileAs;

TEST(FileAs, buildsTheFiledAsNameFromTheThreeNames)
{
    struct Case {
        const char *first;
        const char *middle;
        const char *last;
        const char *expected;
    };
    // A one-letter middle name is treated as an initial and gets a period. Names of blanks only
    // are dropped. The other names are joined untrimmed. With neither a first nor a last name, the
    // fourth argument comes back unchanged.
    const Case cases[] = {
        {"John", "Q", "Smith", "Smith, John Q."},
        {"John", "Quincy", "Smith", "Smith, John Quincy"},
        {"John", "", "Smith", "Smith, John"},
        {"John", "Quincy", "", "John Quincy"},
        {"John", "Q", "", "John Q."},
        {"John", "  ", "", "John"},
        {"", "Q", "Smith", "Smith, Q."},
        {"   ", "Quincy", "Smith", "Smith, Quincy"},
        {"", "", "Smith", "Smith"},
        {" ", "Q", "", "as typed"},                     // neither first nor last: unchanged
        {"John ", " Q ", "Smith", "Smith, John   Q ."},  // joined as they stand; " Q " is an initial
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(calculateFileAs(QLatin1String(c.first), QLatin1String(c.middle), QLatin1String(c.last),
                                  QStringLiteral("as typed")),
                  QLatin1String(c.expected));
    }
}

TEST(CustomerCodes, positionsAndLeadingNumbers)
{
    // positionText pads to two characters with a leading blank, while positionDigits adds no
    // padding. leadingNumber reads " 2" back as 2, gives 0 when there are no digits, and gives -1
    // when the number is too large.
    EXPECT_EQ(customers::positionText(2), u" 2");
    EXPECT_EQ(customers::positionText(-1), u"-1");
    EXPECT_EQ(customers::positionDigits(2), u"2");
    EXPECT_EQ(customers::positionDigits(-1), u"-1");
    EXPECT_EQ(customers::leadingNumber(QStringLiteral(" 2")), 2);
    EXPECT_EQ(customers::leadingNumber(QStringLiteral("Mrs")), 0);
    EXPECT_EQ(customers::leadingNumber(QString()), 0);
    EXPECT_EQ(customers::leadingNumber(QStringLiteral("1e99")), -1);  // no list has that position
}

TEST(CustomerCodes, telephoneNumbersAndTypes)
{
    // Only a seven-digit number without dashes gets a dash after its third digit.
    EXPECT_EQ(customers::dashedPhoneNumber(QStringLiteral("5551234")), u"555-1234");
    EXPECT_EQ(customers::dashedPhoneNumber(QStringLiteral("555123")), u"555123");
    EXPECT_EQ(customers::dashedPhoneNumber(QStringLiteral("555-1234")), u"555-1234");
    // The stored type is matched ignoring case, and Cell-Pager and Cellular show the same label.
    // An unlisted type such as Pager stays as stored, and so does every type when French is off.
    const std::pair<const char *, const char *> french[] = {
        {"Home", "Domicile"}, {"BUSINESS", "Travail"}, {"fax", "Télécopieur"},
        {"Cell-Pager", "Cell.-Téléavertisseur"}, {"Cellular", "Cell.-Téléavertisseur"}, {"Pager", "Pager"},
    };
    for (const auto &[stored, shown] : french) {
        EXPECT_EQ(customers::phoneTypeShown(QLatin1String(stored), true), QString::fromUtf8(shown));
        EXPECT_EQ(customers::phoneTypeShown(QLatin1String(stored), false), QLatin1String(stored));
    }
}
