/*
 * Tests the reading of product files from bytes to products. decodeProductFileText turns the bytes
 * into text, taking UTF-8 only when the whole content is valid UTF-8. productFileLines splits that
 * text into lines. readProductFile builds a ProductFileContent that holds either the products and
 * the layout, or one error with its line, field count and value. ProductFileLineReader must give
 * the same lines from a device read in pieces, and the first-line helpers look only at the
 * beginning of a file.
 */
#include "app/products/ProductFile.h"

#include <QBuffer>
#include <QFile>

#include <gtest/gtest.h>

#include "app/products/ProductFileLineReader.h"
#include "app/products/ProductFileText.h"
#include "app/products/ProductNumber.h"
#include "tests/app/products/TestData.h"

using products::ProductFileContent;
using products::ProductFileError;
using products::ProductFileLayout;

namespace {

// Takes a fixture file name; readProductFile is also called directly with raw bytes further down,
// and both forms are expected to give the same kind of result.
ProductFileContent read(const char *name)
{
    return products::readProductFile(fixture(name));
}

} // namespace

// CR LF is one break but LF CR is two. A final break closes the last line without opening an empty
// one, so "\r\n" alone gives one empty line and empty text gives none. Blank lines are kept at
// this level; skipping them is left to readProductFile.
TEST(ProductFileText, linesEndAtCrLfLfOrCrAndAFinalBreakOpensNoLine)
{
    struct Case {
        const char *name;
        const char16_t *text;
        QStringList lines;
    };
    const Case cases[] = {
        {"CR LF", u"a\r\nb\r\n", {"a", "b"}},
        {"LF", u"a\nb", {"a", "b"}},
        {"CR", u"a\rb\r", {"a", "b"}},
        {"LF CR is two breaks", u"a\n\rb", {"a", "", "b"}},
        {"mixed, blank lines kept here", u"a\r\r\nb\n\nc", {"a", "", "b", "", "c"}},
        {"empty text", u"", {}},
        {"only a break", u"\r\n", {""}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = QString::fromUtf16(c.text);
        QStringList lines;
        for (QStringView line : products::productFileLines(text))
            lines << line.toString();
        EXPECT_EQ(lines, c.lines);
    }
}

// The choice is made over the whole content: one invalid or cut-off sequence, even at the very
// end, turns the whole text into Windows-1252. A UTF-8 byte-order mark is dropped, and byte 0x81,
// which has no Windows-1252 character, comes out as U+0081.
TEST(ProductFileText, validUtf8IsReadAsUtf8AndAnythingElseAsWindows1252)
{
    struct Case {
        const char *name;
        QByteArray bytes;
        QString text;
    };
    const Case cases[] = {
        {"ASCII", "Rouge 12", QStringLiteral("Rouge 12")},
        {"UTF-8", "L\xE2\x80\x99\xC3\xA9t\xC3\xA9 5 \xE2\x82\xAC", QString::fromUtf8("L’été 5 €")},
        {"UTF-8 with a byte-order mark", "\xEF\xBB\xBFOK", QStringLiteral("OK")},
        {"Windows-1252", "L\x92\xE9t\xE9 5 \x80", QString::fromUtf8("L’été 5 €")},
        {"UTF-8 cut off at the end reads as Windows-1252", "caf\xC3", QString::fromUtf8("cafÃ")},
        {"undefined byte 0x81 keeps its value", "a\x81", QString::fromUtf16(u"a\u0081")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(products::decodeProductFileText(c.bytes), c.text);
    }
}

TEST(ProductFileText, aFileReadAPieceAtATimeGivesTheLinesOfTheWholeText)
{
    // The reader decodes 64 KB pieces: a break, a character or a byte-order mark may straddle
    // two of them, and the encoding is decided by a byte far from where the lines are read.
    const QByteArray filler(64 * 1024 - 3, 'x');
    struct Case {
        const char *name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"CR LF across two pieces", filler + "ab\r\ncd\r\n"},
        {"a CR ending a piece, then a line", filler + "a\r" + "\rb"},
        {"a character across two pieces", filler + "a\xC3\xA9t\xC3\xA9\r\nfin"},
        {"a byte-order mark, valid UTF-8", "\xEF\xBB\xBF\r\n" + filler + "\xE2\x82\xAC"},
        {"one Windows-1252 byte at the end makes every line Windows-1252", "\xC3\xA9\n" + filler + "\r\n\xE9"},
        {"UTF-8 cut off at the very end", "caf\xC3\xA9\n" + filler + "\xC3"},
        {"a break at the very end", filler + filler + "\n"},
        {"empty", QByteArray()},
        {"only breaks", "\r\n\n\r"},
    };
    // The whole-text decode and split is the reference the piecewise reader is held to. With 65533
    // filler bytes, "ab\r\n" puts the CR at offset 65535, the last byte of the first piece, and
    // the LF at 65536, the first byte of the next.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = products::decodeProductFileText(c.bytes);
        QStringList whole;
        for (QStringView line : products::productFileLines(text))
            whole << line.toString();
        QBuffer device;
        device.setData(c.bytes);
        device.open(QIODevice::ReadOnly);
        products::ProductFileLineReader reader(device);
        // lineNumber must equal the count of lines returned so far, and rewind must start the same
        // lines over, so any encoding decision must survive the rewind.
        for (int pass = 0; pass < 2; ++pass) {  // and again after rewind()
            QStringList pieces;
            QString line;
            while (reader.next(line)) {
                pieces << line;
                EXPECT_EQ(reader.lineNumber(), pieces.size());
            }
            // Reaching the end of the data is not a read failure, so the device stays readable
            // after the last line.
            EXPECT_TRUE(reader.isReadable());
            EXPECT_EQ(pieces, whole);
            reader.rewind();
        }
    }
}

// Only the first line that is not blank decides the layout: 13 TABs mean the new layout, while 12
// or 14 mean the old one, whatever later lines hold.
TEST(ProductFile, layoutAndCountFollowTheFirstLine)
{
    struct Case {
        const char *file;
        ProductFileLayout layout;
        std::size_t products;
    };
    const Case cases[] = {
        {"new-layout-crlf.dvp", ProductFileLayout::New, 2},     // 13 TABs
        {"old-layout-lf.dvp", ProductFileLayout::Old, 2},       // 12 TABs, no break after the last line
        {"first-line-12-tabs.dvp", ProductFileLayout::Old, 2},  // the second line's 13 TABs change nothing
        {"first-line-14-tabs.dvp", ProductFileLayout::Old, 2},
        {"blank-lines-cr.dvp", ProductFileLayout::New, 2},      // blank lines, also at the end, are skipped
        {"cp1252-accents.dvp", ProductFileLayout::New, 1},
        {"utf8-accents.dvp", ProductFileLayout::New, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        const ProductFileContent content = read(c.file);
        // Prints the error code and line, so a failing fixture shows where the reader stopped.
        ASSERT_TRUE(content.ok()) << int(content.error) << " line " << content.line;
        EXPECT_EQ(content.layout, c.layout);
        EXPECT_EQ(content.products.size(), c.products);
    }
}

// Every field other than Units keeps its blanks, so padded descriptions survive import exactly as
// written.
TEST(ProductFile, fieldsAreTakenAsTheyStandAndOnlyTheQuantityIsTrimmed)
{
    const ProductFileContent content = read("new-layout-crlf.dvp");
    ASSERT_EQ(content.products.size(), 2u);
    const ProductObject &p = content.products[0];
    EXPECT_EQ(p.CampaignNumber, u"2005-07");
    EXPECT_EQ(p.Id, u"101");
    EXPECT_EQ(p.Desc_E, u" Blush  duo ");  // blanks kept
    EXPECT_EQ(p.Price, u"12.99");
    EXPECT_EQ(p.Page, u"14");
    EXPECT_EQ(p.Source, u"Brochure");
    EXPECT_EQ(p.Size, u"Small");
    EXPECT_EQ(p.Colour, u"Red");
    EXPECT_EQ(p.Desc_F, u"Rouge 101");
    EXPECT_EQ(p.Colour_F, u"Rouge");
    EXPECT_EQ(p.Size_F, u"Petit");
    EXPECT_EQ(p.Source_French, u"Brochure F");
    EXPECT_EQ(p.Page_French, u"15");
    EXPECT_EQ(p.Units, u"5");  // "  5 " trimmed
    EXPECT_EQ(p.Key, u"New");
    EXPECT_EQ(p.Language, u"1");
    EXPECT_EQ(p.GST, u"Y");
    EXPECT_EQ(p.PST, u"Y");
    EXPECT_EQ(content.products[1].Units, u"12");
}

// The old layout has 13 fields, so Page_French takes the rest of the line, TABs included, and
// Units stays empty. A second line with extra TABs therefore lands entirely in Page_French.
TEST(ProductFile, theOldLayoutsLastFieldIsTheRestOfTheLine)
{
    struct Case {
        const char *file;
        const char16_t *pageFrench;
    };
    const Case cases[] = {
        {"old-layout-lf.dvp", u"15"},
        {"first-line-12-tabs.dvp", u"15\t7"},         // the second line's quantity stays in field 13
        {"first-line-14-tabs.dvp", u"15\t4\textra"},  // TABs included
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        const ProductFileContent content = read(c.file);
        ASSERT_EQ(content.products.size(), 2u);
        EXPECT_EQ(content.products[1].Page_French, QString::fromUtf16(c.pageFrench));
        EXPECT_TRUE(content.products[1].Units.isEmpty());
    }
}

// Both files hold the same text in different code pages, and each must give identical strings.
TEST(ProductFile, accentsEuroAndApostropheReadFromBothCodePages)
{
    for (const char *file : {"cp1252-accents.dvp", "utf8-accents.dvp"}) {
        SCOPED_TRACE(file);
        const ProductFileContent content = read(file);
        ASSERT_EQ(content.products.size(), 1u);
        EXPECT_EQ(content.products[0].Desc_E, QString::fromUtf8("Crème – 5 €"));
        EXPECT_EQ(content.products[0].Desc_F, QString::fromUtf8("L’été"));
        EXPECT_EQ(content.products[0].CampaignNumber, u"2005-07");  // no byte-order mark in front
    }
}

// The comma is read as the decimal mark in "12,99" but as a thousands separator in "1,234.50". The
// stored price drops the separator and the trailing zero.
TEST(ProductFile, pricesAreCanonicalWhateverDecimalMarkTheFileUses)
{
    const ProductFileContent content = read("price-marks.dvp");
    ASSERT_EQ(content.products.size(), 3u);
    EXPECT_EQ(content.products[0].Price, u"12.99");   // "12,99"
    EXPECT_EQ(content.products[1].Price, u"1234.5");  // "1,234.50"
    EXPECT_EQ(content.products[2].Price, u"");        // an empty price stays empty
}

TEST(ProductFile, aFaultyFileGivesNoProductAndSaysWhereItIsWrong)
{
    struct Case {
        const char *file;
        ProductFileError error;
        int line;
        int fields;
        const char *value;
    };
    const Case cases[] = {
        {"short-line.dvp", ProductFileError::TooFewFields, 4, 10, ""},  // line 2 is blank and counts
        {"no-tab.dvp", ProductFileError::TooFewFields, 1, 1, ""},
        {"bad-number.dvp", ProductFileError::BadNumber, 2, 0, "9O2"},
        {"bad-price.dvp", ProductFileError::BadPrice, 3, 0, "12..5"},
        {"blank-only.dvp", ProductFileError::Empty, 0, 0, ""},
        {"no-such-file.dvp", ProductFileError::Unreadable, 0, 0, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        const ProductFileContent content = read(c.file);
        EXPECT_EQ(content.error, c.error);
        EXPECT_EQ(content.line, c.line);
        EXPECT_EQ(content.fields, c.fields);
        EXPECT_EQ(content.value, QLatin1String(c.value));
        EXPECT_TRUE(content.products.empty());
    }
    EXPECT_EQ(read("short-line.dvp").neededFields(), 14);
    // Empty bytes are Empty rather than Unreadable, which is kept for a path that cannot be
    // opened.
    EXPECT_EQ(products::readProductFile(QByteArray()).error, ProductFileError::Empty);
}

TEST(ProductFile, theFirstProductAndCampaignComeFromTheFirstLineThatIsNotBlank)
{
    // The campaign is taken from the first filled line; nullopt comes from a line without a TAB, a
    // file with only blank lines, or a missing file.
    EXPECT_EQ(products::firstCampaignOf(fixture("blank-lines-cr.dvp")), QStringLiteral("2005-07"));
    EXPECT_EQ(products::firstCampaignOf(fixture("no-tab.dvp")), std::nullopt);
    EXPECT_EQ(products::firstCampaignOf(fixture("blank-only.dvp")), std::nullopt);
    EXPECT_EQ(products::firstCampaignOf(fixture("no-such-file.dvp")), std::nullopt);

    QFile shortLine(fixture("short-line.dvp"));  // only the first line counts
    ASSERT_TRUE(shortLine.open(QIODevice::ReadOnly));
    const std::optional<ProductObject> first = products::firstProductOf(shortLine.readAll());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Id, u"601");
    EXPECT_FALSE(products::firstProductOf("<html><body>Not Found</body></html>\r\n"));
    EXPECT_FALSE(products::firstProductOf(QByteArray()));
}

// A download is told by its beginning: what is read up to the first line that is not blank must
// be blank in the same way as the whole file reads it, or a good file passes for no product file.
TEST(ProductFile, theBeginningOfADownloadEndsAtTheFirstLineTheReaderSeesAsFilled)
{
    const QByteArray product = "2005-07\t7\tFirst\t1\t1\t\t\t\t\t\t\t\t\t1\r\n";
    struct Case {
        const char *name;
        QByteArray blanks;
    };
    const Case cases[] = {
        {"none", ""},
        {"blanks and TABs, LF", " \t\n\n"},
        {"a byte-order mark alone on the first line", "\xef\xbb\xbf\r\n"},
        {"a no-break space, Windows-1252", "\xa0\r\n"},
        {"a no-break space, UTF-8", "\xc2\xa0 \r\n"},
        {"blank lines ended by CR only", "  \r\r"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray file = c.blanks + product + "2005-07\tnot read\r\n";
        // Precondition: the full reader accepts these blanks before the product, so each case is
        // blank as readProductFile sees it, including a lone byte-order mark and a no-break space
        // in either encoding.
        ASSERT_TRUE(products::readProductFile(c.blanks + product).ok());
        QBuffer download;
        download.setData(file);
        ASSERT_TRUE(download.open(QIODevice::ReadOnly));
        // The head must keep the blanks unchanged at its front and stop after the first filled
        // line; the following "not read" line must not be in it.
        const QByteArray head = products::firstLinesOf(download);
        EXPECT_TRUE(head.startsWith(c.blanks));
        EXPECT_FALSE(head.contains("not read"));
        const std::optional<ProductObject> first = products::firstProductOf(head);
        ASSERT_TRUE(first);
        EXPECT_EQ(first->CampaignNumber, u"2005-07");
        EXPECT_EQ(first->Id, u"7");
    }
}

// One product-number rule for the file as for the screens: a whole number from 1 to 999999.
TEST(ProductFile, productNumbersFollowTheOneRule)
{
    struct Case {
        const char *number;
        bool accepted;
    };
    // Leading zeros and surrounding blanks are accepted. Zero, any sign, a decimal point, an
    // exponent, a thousands separator, an inner blank and anything above 999999 are refused.
    const Case cases[] = {
        {"1", true},      {"999999", true}, {"000123", true}, {" 42 ", true},  {"0", false},
        {"-5", false},    {"-3", false},    {"1000000", false}, {"12345678", false}, {"1.5", false},
        {"1e3", false},   {"1,000", false}, {"+7", false},    {"", false},     {"12 3", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(products::isProductNumber(QString::fromLatin1(c.number)), c.accepted);
        const QByteArray line = "2005-07\t" + QByteArray(c.number) +
                                "\tLipstick\t12.99\t14\tBrochure\tSmall\tRed\tRouge\tRouge\tPetit\tBrochure F\t15\t2\r\n";
        const ProductFileContent content = products::readProductFile("2005-07\t7\tFirst\t1\t1\t\t\t\t\t\t\t\t\t1\r\n" + line);
        EXPECT_EQ(content.ok(), c.accepted);
        if (!c.accepted) {
            EXPECT_EQ(content.error, ProductFileError::BadNumber);
            EXPECT_EQ(content.line, 2);
        }
    }
    // productNumber gives the numeric value, with its leading zeros dropped.
    EXPECT_EQ(products::productNumber(u"000123"), 123);
}

// A campaign field that is no campaign identifier, and a file that is no text (UTF-16), refuse the
// file at their line.
TEST(ProductFile, aBadCampaignOrAFileThatIsNoTextIsRefusedAtItsLine)
{
    const QByteArray good = "2005-07\t7\tFirst\t1\t1\t\t\t\t\t\t\t\t\t1\r\n";
    const ProductFileContent campaign = products::readProductFile(good + good + "foo" + good.mid(7));
    EXPECT_EQ(campaign.error, ProductFileError::BadCampaign);
    EXPECT_EQ(campaign.line, 3);
    EXPECT_EQ(campaign.value, u"foo");

    // A campaign written loosely is still a campaign: it is stored as campaigns are, so its
    // products are listed with that campaign's.
    const ProductFileContent loose = products::readProductFile(good + " 2005-7 " + good.mid(7));
    ASSERT_TRUE(loose.ok());
    ASSERT_EQ(loose.products.size(), 2u);
    EXPECT_EQ(loose.products[1].CampaignNumber, u"2005-07");

    QString text = QString::fromLatin1(good + good);
    // FF FE followed by two bytes for each character of the text: a UTF-16 file, which is refused
    // as NotText at its first line.
    QByteArray utf16("\xff\xfe", 2);
    utf16.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    const ProductFileContent wide = products::readProductFile(utf16);
    EXPECT_EQ(wide.error, ProductFileError::NotText);
    EXPECT_EQ(wide.line, 1);
    EXPECT_TRUE(wide.products.empty());
}
