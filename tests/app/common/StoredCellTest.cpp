#include "app/common/StoredCell.h"

#include "app/common/TextFunctions.h"
#include "platform/basic/Format.h"

#include <gtest/gtest.h>

#include <vector>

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
        // Beyond what money holds, in either direction: no number the program carries.
        {"1e16", nullptr, 0, "0", true},
        {"-9999999999999999.99", nullptr, 0, "0", true},
        {"9223372036854775807", nullptr, 0, "0", true},
        {"922337203685478", nullptr, 0, "0", true},
        {"-922337203685477", "-922337203685477", -922337203685477, "-922337203685477", false},  // the largest
        {"922337203685477.5807", "922337203685477.5807", 922337203685477, "922337203685477.5807", false},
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

// A number read from a cell goes on as a double or as cents straight from its digits: the same
// as its text read again, for every size of number and every count of decimals it may keep.
TEST(StoredCell, aNumberAsADoubleAndAsCentsIsWhatItsTextReads)
{
    std::vector<QString> texts = {
        QStringLiteral("0"), QStringLiteral("-0.5"), QStringLiteral("0.005"), QStringLiteral("-0.005"),
        QStringLiteral("2.675"), QStringLiteral("-2.345"), QStringLiteral("0.0049999"), QStringLiteral("1234.5678"),
        QStringLiteral("0.1234567890123456789"),  // 18 decimals kept
        QStringLiteral("9007199254740993"),       // above 2^53
        QStringLiteral("900719925474099.37"), QStringLiteral("-92233720368547758.07"),
        QStringLiteral("922337203685477.58"),     // the largest cents money holds, and one more
        QStringLiteral("922337203685477.585"), QStringLiteral("-922337203685477.58"), QStringLiteral("9223372036854775807"),
        QStringLiteral("-9223372036854775808"), QStringLiteral("0.000000000000000001"),
    };
    // Digits of every length with every count of decimals.
    quint64 seed = 58;
    for (int i = 0; i < 3000; ++i) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        const int digits = 1 + i % 19;
        QString text = QString::number(seed % 10000000000000000000ULL).right(digits);
        const int decimals = (i / 19) % (digits + 1);
        if (decimals > 0)
            text.insert(text.size() - decimals, u'.');
        texts.push_back(i % 2 ? u'-' + text : text);
    }
    int compared = 0;
    for (const QString &text : texts) {
        const std::optional<basic::Rate> number = StoredCell::number(text);
        if (!number)
            continue;
        SCOPED_TRACE(number->toString().toStdString());
        EXPECT_EQ(StoredCell::toDouble(*number), number->toString().toDouble());
        EXPECT_EQ(StoredCell::numberAsDouble(text), text.toDouble());
        EXPECT_EQ(StoredCell::cents(*number), basic::tryCentsAsFormatted(number->toString(), basic::Language::English));
        ++compared;
    }
    EXPECT_GT(compared, 2900);
}

// A cell of nothing but a sign, digits and decimal symbols is read in one short pass, a whole
// number in a shorter one; it reads exactly as the same cell with blanks around it, which takes
// the general way.
TEST(StoredCell, aBareCellReadsAsWithBlanksAroundIt)
{
    const char *cells[] = {"0",    "-0",   "10",    "12,5",  "-12.5", "007",  "1.50", "-",     "--1",
                           "1-",   "-.5",  ".5",    "5.",    ",",     "1,2,3", "1.2.3", "1,234", "1.234",
                           "0,05", "-0,0", "12345678901234567890", "1.2345678901234567890", "999999999999999.99",
                           "922337203685477.5807", "922337203685477.5808", "-922337203685477.5808", "1-2",
                           "1,234.50", "1.234,50", "-1,234.5", "40000", "123456789012345678", "-123456789012345678",
                           "1234567890123456789", "9999999999999999999", "-9223372036854775808",
                           "00000000000000000001", "0.1", "2.675", "1,005", "0.125", "-0,3", "999999999999999",
                           "922337203685477", "92233720368547.75", "0.000000000000001"};
    for (const char *bare : cells) {
        SCOPED_TRACE(bare);
        const QString cell = QString::fromLatin1(bare);
        const QString padded = u' ' + cell + u' ';
        EXPECT_EQ(StoredCell::number(cell), StoredCell::number(padded));
        EXPECT_EQ(StoredCell::numberAsDouble(cell), StoredCell::numberAsDouble(padded));
        EXPECT_EQ(StoredCell::money(cell), StoredCell::money(padded));
        EXPECT_EQ(StoredCell::quantity(cell), StoredCell::quantity(padded));
        EXPECT_EQ(StoredCell::discountKind(cell), StoredCell::discountKind(padded));
    }
}

// The shapes the papers' short ways take a cell by (the SQL functions of the work table, the
// dashboard) say exactly what the reading gives: a whole number is the quantity and the kind it
// reads as, a text in the program's own form reads as itself, a plain number keeps its digits.
TEST(StoredCell, aCellOfAShortWaysShapeReadsAsTheShapeSays)
{
    std::vector<QString> cells;
    for (const char *cell :
         {"0", "-0", "7", "007", "-12", "40000", "12.5", "-2.5", "0.05", "1.50", "05", "1.", ".5", "-.5", "1,5", "-",
          "1-", "--1", "1e3", " 2", "2 ", "", "999999999999999", "-999999999999999", "922337203685477",
          "922337203685478", "-922337203685477", "9999999999999999", "123456789012345678", "1234567890123456789",
          "9223372036854775807", "99999999999999999999", "922337203685477.5807", "922337203685477.58",
          "0.000000000000000001", "12345678901234567.8"})
        cells.push_back(QString::fromLatin1(cell));
    quint64 seed = 69;
    for (int i = 0; i < 2000; ++i) {  // digits of every length, a point anywhere, a sign or not
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        QString text = QString::number(seed % 10000000000000000000ULL).right(1 + i % 21);
        if (const int point = (i / 21) % (text.size() + 1); point > 0 && point < text.size())
            text.insert(point, u'.');
        cells.push_back(i % 3 == 0 ? u'-' + text : text);
    }
    const StoredCell::LinePlace place{QStringLiteral("69"), QStringLiteral("1001")};
    int shaped = 0;
    for (const QString &cell : cells) {
        SCOPED_TRACE(cell.toStdString());
        const QByteArray bytes = cell.toLatin1();
        EXPECT_EQ(StoredCell::wholeNumber(cell), StoredCell::wholeNumber(QByteArrayView(bytes)));
        EXPECT_EQ(StoredCell::isOwnForm(cell), StoredCell::isOwnForm(QByteArrayView(bytes)));
        EXPECT_EQ(StoredCell::isPlainNumber(cell), StoredCell::isPlainNumber(QByteArrayView(bytes)));
        if (const std::optional<qint64> whole = StoredCell::wholeNumber(cell)) {
            EXPECT_EQ(StoredCell::lineCellText(cell, LineCell::Quantity, place), QString::number(*whole));
            EXPECT_EQ(StoredCell::lineCellText(cell, LineCell::DiscountKind, place), QString::number(*whole));
            EXPECT_FALSE(StoredCell::isNoNumber(cell, LineCell::Quantity));
            ++shaped;
        }
        if (StoredCell::isOwnForm(cell)) {
            EXPECT_EQ(StoredCell::lineCellText(cell, LineCell::DiscountAmount, place), cell);
            const std::optional<basic::Rate> read = StoredCell::number(cell);
            EXPECT_EQ(read ? read->toString() : QString(), cell);
            ++shaped;
        }
        if (StoredCell::isPlainNumber(cell)) {
            const QString english = QString(cell).replace(u',', u'.');
            const QString french = QString(cell).replace(u'.', u',');
            EXPECT_EQ(StoredCell::numberText(cell, basic::Language::English), english);
            EXPECT_EQ(StoredCell::numberText(cell, basic::Language::French), french);
        }
    }
    EXPECT_GT(shaped, 1000);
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
        {"1e16", ""},  // beyond what money holds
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
        {"1e16", "1e16", "1e16"},  // beyond what money holds: no number either
        {"9999999999999999.99", "9999999999999999.99", "9999999999999999,99"},
    };
    for (const Case &c : cases) {
        const QString stored = QString::fromUtf8(c.stored);
        SCOPED_TRACE(stored.toStdString());
        EXPECT_EQ(StoredCell::numberText(stored, basic::Language::English), QLatin1String(c.english));
        EXPECT_EQ(StoredCell::numberText(stored, basic::Language::French), QLatin1String(c.french));
    }
}

} // namespace
