#include "app/common/StoredCell.h"

#include "app/common/TextFunctions.h"

#include <gtest/gtest.h>

namespace {

using StoredCell::LineCell;

// The shapes a cell written by something else may hold, read as the line cells take them. A
// number reads the same whatever the working language: shown localised (as the order screen
// shows it) and read back, it is the same number.
TEST(StoredCell, readsEveryShapeOneWay)
{
    struct Case {
        const char *stored;
        const char *number;    // canonical, or nullptr for none
        qint64 quantity;       // whole units
        const char *amount;    // the discount amount's text as every reader then takes it
        bool noNumberQuantity;  // noted as a quantity
    };
    const Case cases[] = {
        {"1,5", "1.5", 1, "1.5", false},            // the other decimal form
        {"1,234", "1.234", 1, "1.234", false},      // a decimal comma, never a grouped thousand
        {"1.5", "1.5", 1, "1.5", false},
        {" 2 ", "2", 2, "2", false},                // blanks around ignored
        {"7x", nullptr, 0, "0", true},              // no number: 0, noted
        {"12.5", "12.5", 12, "12.5", false},        // a fraction of a unit is dropped, as the item screen writes it
        {"", nullptr, 0, "", true},                 // a blank quantity is no number; a blank discount none
        {"abc", nullptr, 0, "0", true},
        {"-0", "0", 0, "0", false},
        {"1e3", "1000", 1000, "1000", false},       // an exponent, as the order screen has always read it
        {"1 234,50", "1234.5", 1234, "1234.5", false},  // the other form grouped with blanks
        {"1,234.50", "1234.5", 1234, "1234.5", false},  // both symbols: the last is the decimal one
        {"-3.9", "-3.9", -3, "-3.9", false},        // toward zero
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        const QString stored = QString::fromUtf8(c.stored);
        const std::optional<basic::Rate> read = StoredCell::number(stored);
        EXPECT_EQ(read ? read->toString() : QStringLiteral("none"), c.number ? QString::fromLatin1(c.number) : QStringLiteral("none"));
        EXPECT_EQ(StoredCell::quantity(stored), c.quantity);
        EXPECT_EQ(StoredCell::isNoNumber(stored, LineCell::Quantity), c.noNumberQuantity);
        const StoredCell::LinePlace place{QStringLiteral("58"), QStringLiteral("1001")};
        EXPECT_EQ(StoredCell::lineCellText(stored, LineCell::DiscountAmount, place), QString::fromLatin1(c.amount));
        EXPECT_EQ(StoredCell::lineCellText(stored, LineCell::Quantity, place), QString::number(c.quantity));
        for (const char *language : {"english", "french"}) {
            SCOPED_TRACE(language);
            const std::optional<basic::Rate> shown =
                StoredCell::number(LocalizeDecimalSeparator(stored, QString::fromLatin1(language)));
            EXPECT_EQ(shown, read);
        }
    }
}

TEST(StoredCell, discountKindsAndBlankAmounts)
{
    struct Case {
        const char *stored;
        std::optional<qint64> kind;
        bool noted;
    };
    const Case cases[] = {
        {"0", 0, false}, {" 1 ", 1, false}, {"2", 2, false}, {"3", 3, false},
        {"1.0", 1, false},          // the same number as 1
        {"1,5", std::nullopt, false},  // a number but no kind: no discount
        {"", std::nullopt, false},  // no discount
        {"x", std::nullopt, true},  // no number: no discount, noted
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(StoredCell::discountKind(QString::fromLatin1(c.stored)), c.kind);
        EXPECT_EQ(StoredCell::isNoNumber(QString::fromLatin1(c.stored), LineCell::DiscountKind), c.noted);
    }
    EXPECT_FALSE(StoredCell::isNoNumber(u"  ", LineCell::DiscountAmount));
    EXPECT_EQ(StoredCell::money(u" "), basic::Money());
    EXPECT_EQ(StoredCell::money(u"1,5"), basic::Money::parse(u"1.5"));
    EXPECT_FALSE(StoredCell::money(u"7x"));
    EXPECT_EQ(StoredCell::amount(u""), 0.0);
    EXPECT_EQ(StoredCell::rate(u"9,975"), basic::Rate::tryRead(u"9.975", basic::Language::English));
}

// A stored setting (a goal, a charge) read back: blank is none; "1,234" is 1.234 here as in every
// other reader of a stored number.
TEST(StoredCell, storedSettingsReadInEitherForm)
{
    struct Case {
        const char *stored;
        const char *value;  // canonical; empty: none
    };
    const Case cases[] = {
        {"37.5", "37.5"},          // canonical
        {"37,50", "37.5"},         // typed in French by an older version
        {"1,500.25", "1500.25"},   // typed in English with grouping
        {"1 500,25", "1500.25"},   // typed in French with grouping
        {"1,234", "1.234"},        // a decimal comma, never a grouped thousand
        {"1000", "1000"},
        {"", ""},
        {"abc", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        const std::optional<basic::Money> value = StoredCell::numberAsMoney(QString::fromUtf8(c.stored));
        EXPECT_EQ(value ? value->toString() : QString(), QLatin1String(c.value));
    }
}

// A price, rate or charge cell given to the readers of a working language: each reads it as the
// one reading does, and a plain cell keeps its digits ("5.00" stays "5.00").
TEST(StoredCell, numberTextIsWhatEveryReaderOfTheLanguageReads)
{
    struct Case {
        const char *stored;
        const char *english;
        const char *french;
    };
    const Case cases[] = {
        {"5.00", "5.00", "5,00"},
        {"1,234", "1.234", "1,234"},
        {"-2,5", "-2.5", "-2,5"},
        {"1 234,50", "1234.5", "1234,5"},
        {"1\u00a0234.50", "1234.5", "1234,5"},  // a no-break space groups too
        {"1,234.50", "1234.5", "1234,5"},
        {"1e3", "1000", "1000"},
        {" 2 ", " 2 ", " 2 "},
        {"", "", ""},
        {"7x", "7x", "7x"},  // no number: no reader reads one
    };
    for (const Case &c : cases) {
        const QString stored = QString::fromUtf8(c.stored);
        SCOPED_TRACE(stored.toStdString());
        EXPECT_EQ(StoredCell::numberText(stored, basic::Language::English), QLatin1String(c.english));
        EXPECT_EQ(StoredCell::numberText(stored, basic::Language::French), QLatin1String(c.french));
    }
}

} // namespace
