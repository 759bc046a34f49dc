// The delivery-tracking report: the build, one line per order with its amount by its own tax
// flags, the sort orders, both languages, the pages of a long report, cancel and failures.

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "app/data/DatabaseFunctions.h"
#include "app/data/ReportObject.h"
#include "app/reports/ReportingFunctions.h"
#include "platform/basic/Dates.h"
#include "platform/db/Connection.h"
#include "platform/db/ResultSet.h"
#include "tests/app/reports/PdfText.h"
#include "tests/app/services/ServiceFixture.h"
#include "tests/report_engine/ScriptedDialogs.h"

namespace {

using namespace ServiceFixture;
using Kind = basic::ScriptedUiService::Kind;
using reports::InvoiceOutput;
using reports::InvoiceRunResult;

const QString Campaign = QStringLiteral("2005-01");

// Four orders of campaign 2005-01 by three customers, the same line on the first three:
//   41 Adams (West), flags y/n:   10.00 x 3 less 10 % = 27.00, tax 1 of 5 % on 30.00 = 1.50, the
//                                 charge 2.00 taxed 5 % only: 2.00 + 27.00 + 1.50 + 0.10 = 30.60
//   42 Zeller (East), flags n/n:  2.00 + 27.00 = 29.00
//   43 Moreau (Centre), no flags: no tax is charged, as on the order screen: 29.00
//   44 Adams (West), flags Y/Y:   20.00 at 13 % / 5 % and a credit of 5.00 written at 15 %; each
//                                 line at its own rates, the charge at the order's 5 % and 7.5 %:
//                                 2.00 + 15.00 + (2.60 - 0.75 + 0.10) + (1.00 - 0.25 + 0.15) = 19.85
// Campaign total 108.45. Order 0 and an order of another campaign stay out.
class DeliveryReport : public ServiceDatabaseTest {
protected:
    // Seeds the shared data every test starts from. Territories Centre, East and West give the
    // territory order Moreau, Zeller, Adams. Adams owns orders 41 and 44, so two of the four
    // detail lines carry the same name. The clock is pinned so the printed date is fixed.
    DeliveryReport()
    {
        // These representative fields make up the report header that eachOrderIsTaxedByItsOwnFlags
        // looks for on the first page.
        exec("update system_information set rep_name = 'Rita Rep', rep_street = '5 Main St', rep_city = 'Laval', "
             "rep_postal_zip = 'H7A 1A1', rep_phone_number = '555-0100', rep_email = 'rep@example.org'");
        addCustomer({.id = 31, .fileBy = QStringLiteral("Zeller, Zoe"), .last = QStringLiteral("Zeller")});
        addCustomer({.id = 32, .fileBy = QStringLiteral("Adams, Ann"), .last = QStringLiteral("Adams")});
        addCustomer({.id = 33, .fileBy = QStringLiteral("Moreau, Marc"), .last = QStringLiteral("Moreau")});
        exec("update customer set customer_territory = 'East' where customer_id = 31");
        exec("update customer set customer_territory = 'West' where customer_id = 32");
        exec("update customer set customer_territory = 'Centre' where customer_id = 33");
        // Each customer gets one number with no area code, so by default the telephone column
        // prints bare numbers and never an empty "()".
        addPhone(1, 31, 0, QStringLiteral("555-0031"));
        addPhone(2, 32, 0, QStringLiteral("555-0032"));
        addPhone(3, 33, 0, QStringLiteral("555-0033"));
        // Only Adams has a mailing address, so "1 Elm St Dorval" and "H9S 1A1" can only come from
        // Adams's lines.
        exec("insert into address (customer_id, address_type_id, address_street, address_city, address_postal_zip, "
             "address_mailing_address) values (32, 0, '1 Elm St', 'Dorval', 'H9S 1A1', 'y')");
        addProduct({.key = 1001, .number = 1001, .description = QStringLiteral("Rose soap")});
        addProduct({.key = 1002, .number = 1002, .description = QStringLiteral("Returned brush")});
        // This product reuses number 1001 but belongs to campaign 2005-02; order 45's 700.00 line
        // uses it.
        addProduct({.key = 2001, .number = 1001, .campaign = QStringLiteral("2005-02")});
        // Orders 41 and 44 both go to customer 32 (Adams), which is what makes the tie between an
        // order number and a name visible in the sort tests.
        for (auto [order, customer] : {std::pair{41, 32}, {42, 31}, {43, 33}, {44, 32}})
            addOrder({.number = order, .customer = customer});
        // Order 0 is given this campaign and a real customer, so only the report's own rule can
        // keep its 900.00 line off the page.
        exec("update orders set campaign_id = ?, customer_id = 31 where order_no = 0", {Campaign});  // reserved
        addOrder({.number = 45, .customer = 31, .campaign = QStringLiteral("2005-02")});
        // The update has no where clause, so every order gets the 2.00 charge, including orders 0
        // and 45.
        exec("update orders set order_processing_charge = '2.00'");
        exec("update orders set order_tax1_enabled = 'y', order_tax2_enabled = 'n' where order_no = 41");
        exec("update orders set order_tax1_enabled = 'n', order_tax2_enabled = 'n' where order_no = 42");
        // A null flag and an empty flag must both read as "no tax". Order 43 therefore totals
        // 29.00, the same as order 42 with explicit 'n' flags.
        exec("update orders set order_tax1_enabled = null, order_tax2_enabled = '' where order_no = 43");
        // Gross 10.00 x 3 = 30.00, less 10 % = 27.00. Tax 1 is 5 % of the gross 30.00, which is
        // 1.50.
        for (qint64 order : {41, 42, 43})
            addLine({.order = order, .product = 1001, .quantity = 3, .price = QStringLiteral("10.00"),
                     .discountType = QStringLiteral("1"), .discountAmount = QStringLiteral("10"),
                     .tax1 = QStringLiteral("5"), .tax2 = QStringLiteral("8")});
        // Without a quantity this line counts once at 20.00: 13 % gives 2.60 and 5 % gives 1.00.
        addLine({.order = 44, .product = 1001, .price = QStringLiteral("20.00"), .tax1 = QStringLiteral("13"),
                 .tax2 = QStringLiteral("5")});
        // The credit subtracts, so the net is 20.00 - 5.00 = 15.00. Its taxes 15 % = 0.75 and 5 %
        // = 0.25 subtract too.
        addLine({.order = 44, .product = 1002, .price = QStringLiteral("5.00"), .tax1 = QStringLiteral("15"),
                 .tax2 = QStringLiteral("5"), .credit = QStringLiteral("y")});
        // The 900.00 price is unique in the data, so any "900" on the page can only come from
        // order 0.
        addLine({.order = 0, .product = 1001, .price = QStringLiteral("900.00")});
        addLine({.order = 45, .product = 2001, .price = QStringLiteral("700.00")});
        // 5 January 2004 was a Monday, which gives the header's "Monday, Jan 5 2004".
        basic::setDateClock([] { return QDate(2004, 1, 5); });
    }

    // Clears the pinned clock so code run after this fixture sees the real date again.
    ~DeliveryReport() override { basic::setDateClock({}); }

    /// Prints the campaign's delivery report to the test's PDF file.
    InvoiceRunResult print(bool byFileAs = true, std::function<bool()> cancelRequest = {},
                           const QString &campaign = Campaign)
    {
        // The header object is shared, so it is reset first. This keeps one test's fields from
        // reaching the next test's run.
        ReportObject &header = reports::gTrackReportHeader();
        header = ReportObject();
        header.Create();
        header.Campaign_ID = campaign;
        return reports::PrintDeliveryReport(
            header, {.output = InvoiceOutput::Pdf, .pdfFile = pdf, .byFileAs = byFileAs, .cancelRequest = cancelRequest});
    }

    /// The report's pages, after checking that the file is a sound PDF.
    QStringList pages() const
    {
        // This uses EXPECT rather than ASSERT, so a failed check still returns the text and the
        // test goes on to report what was printed.
        QString check;
        EXPECT_TRUE(PdfText::passesQpdfCheck(pdf, &check)) << check.toStdString();
        return PdfText::pages(pdf);
    }

    // dir is declared before pdf on purpose. Members are built in declaration order, and pdf's
    // initializer calls dir.filePath. The directory and the PDF go away with the fixture.
    QTemporaryDir dir;
    QString pdf = dir.filePath(QStringLiteral("delivery.pdf"));
};

/// The detail lines of a page in the order printed: each holds a customer's name and its amount.
QStringList detailLines(const QString &page)
{
    // Capture 1 runs lazily from the first visible character to the first gap of two or more
    // blanks, which is the customer column. Capture 2 is the trailing amount, with the sign and
    // the "$" allowed on either side. For example, "Adams, Ann   1 Elm St …   $30.60" becomes
    // "Adams, Ann = $30.60".
    static const QRegularExpression detail(QStringLiteral(R"(^\s*(\S.*?)\s{2,}.*?(-?\$?\s?[\d ,.]+\d\s?\$?)\s*$)"));
    QStringList lines;
    for (const QString &line : page.split(QLatin1Char('\n'))) {
        // The campaign total line has a "$" but no ", ", so it is dropped. The French "$108,45"
        // has a comma but no comma followed by a blank, so it is dropped too.
        if (!line.contains(QStringLiteral(", ")) || !line.contains(QLatin1Char('$')))
            continue;  // the customers' names are "Last, First", and every line has its amount
        if (const QRegularExpressionMatch m = detail.match(line); m.hasMatch())
            lines << m.captured(1) + QStringLiteral(" = ") + m.captured(2).simplified();
    }
    return lines;
}

TEST_F(DeliveryReport, theTelephoneColumnPrintsOnlyWhatThereIs)
{
    // Moreau has an area code, Adams none, Zeller no telephone at all.
    exec("update telephone_no set phone_area_code = '514' where customer_id = 33");
    exec("delete from telephone_no where customer_id = 31");
    ASSERT_EQ(print(), InvoiceRunResult::Printed);
    const QString page = pages().join(QLatin1Char('\n'));
    EXPECT_TRUE(page.contains(QStringLiteral("(514) 555-0033"))) << page.toStdString();
    // The regex requires the number to stand between blanks or line ends, so it matches only the
    // bare number and not one run into other text.
    EXPECT_TRUE(page.contains(QRegularExpression(QStringLiteral(R"((^|\s)555-0032(\s|$))")))) << page.toStdString();
    // Zeller's row was deleted, so the column must stay empty for Zeller rather than print a stale
    // or neighbouring number.
    EXPECT_FALSE(page.contains(QStringLiteral("555-0031"))) << page.toStdString();
    EXPECT_FALSE(page.contains(QStringLiteral("()"))) << page.toStdString();
}

TEST_F(DeliveryReport, eachOrderIsTaxedByItsOwnFlags)
{
    ASSERT_EQ(print(), InvoiceRunResult::Printed);
    const QStringList report = pages();
    ASSERT_EQ(report.size(), 1);
    const QString page = report.first();
    // By name, Adams's order 41 (30.60) comes before order 44 (19.85). The four amounts add up to
    // 30.60 + 19.85 + 29.00 + 29.00 = 108.45.
    EXPECT_EQ(detailLines(page), (QStringList{QStringLiteral("Adams, Ann = $30.60"), QStringLiteral("Adams, Ann = $19.85"),
                                              QStringLiteral("Moreau, Marc = $29.00"), QStringLiteral("Zeller, Zoe = $29.00")}))
        << page.toStdString();
    EXPECT_TRUE(page.contains(QRegularExpression(QStringLiteral(R"(Campaign total:\s+\$108\.45)")))) << page.toStdString();
    // The header: the representative, the date printed; a line: address, territory, telephone.
    for (const char *text : {"DELIVERY TRACKING", "Monday, Jan 5 2004", "Rita Rep", "5 Main St Laval", "H7A 1A1",
                             "555-0100", "rep@example.org", "1 Elm St Dorval", "H9S 1A1", "West", "555-0032"})
        EXPECT_TRUE(page.contains(QLatin1String(text))) << text << "\n" << page.toStdString();
    // No fixture phone has an area code, so an "()" here could only be an empty area code that was
    // formatted anyway.
    EXPECT_FALSE(page.contains(QStringLiteral("()"))) << "no empty area code\n" << page.toStdString();
    EXPECT_FALSE(page.contains(QStringLiteral("900"))) << "order 0 is left out";
    EXPECT_FALSE(page.contains(QStringLiteral("700"))) << "another campaign's order is left out";
    EXPECT_EQ(errorBoxes(), 0);
}

TEST_F(DeliveryReport, sortsByNameOrTerritoryInBothLanguages)
{
    struct Case {
        const char *language;
        bool byFileAs;
        QStringList lines;
        const char *total;
        std::vector<const char *> labels;
    };
    const QStringList byName{QStringLiteral("Adams, Ann = $30.60"), QStringLiteral("Adams, Ann = $19.85"),
                             QStringLiteral("Moreau, Marc = $29.00"), QStringLiteral("Zeller, Zoe = $29.00")};
    // Sorting by territory alphabetically gives Centre (Moreau), East (Zeller), then West (Adams).
    // Within West, order 41 comes before order 44.
    const QStringList byTerritory{QStringLiteral("Moreau, Marc = $29.00"), QStringLiteral("Zeller, Zoe = $29.00"),
                                  QStringLiteral("Adams, Ann = $30.60"), QStringLiteral("Adams, Ann = $19.85")};
    // Only the decimal point changes in French: "$30.60" becomes "$30,60". The names contain no
    // points, so they are left alone.
    const auto french = [](QStringList lines) {
        for (QString &line : lines)
            line.replace(QLatin1Char('.'), QLatin1Char(','));
        return lines;
    };
    const std::vector<const char *> english{"DELIVERY TRACKING", "Customer", "Address", "Territory", "Telephone",
                                            "Amount", "Campaign total:", "Page"};
    const std::vector<const char *> frenchLabels{"SUIVI DES LIVRAISONS", "Client", "Adresse", "Territoire",
                                                 "Téléphone", "Montant", "Total de la campagne :", "Page"};
    const Case cases[] = {
        {"english", true, byName, "$108.45", english},
        {"english", false, byTerritory, "$108.45", english},
        {"french", true, french(byName), "$108,45", frenchLabels},
        {"french", false, french(byTerritory), "$108,45", frenchLabels},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.language) + (c.byFileAs ? " by name" : " by territory"));
        // Each case sets its own language, so the cases do not depend on the order they run in.
        setLanguage(QLatin1String(c.language));
        ASSERT_EQ(print(c.byFileAs), InvoiceRunResult::Printed);
        // value(0) gives an empty string when there are no pages, so a missing page shows up as a
        // mismatch instead of an out-of-range access.
        const QString page = pages().value(0);
        EXPECT_EQ(detailLines(page), c.lines) << page.toStdString();
        EXPECT_TRUE(page.contains(QLatin1String(c.total))) << page.toStdString();
        for (const char *label : c.labels)
            EXPECT_TRUE(page.contains(QString::fromUtf8(label))) << label << "\n" << page.toStdString();
    }
}

TEST_F(DeliveryReport, ordersWithoutATerritoryComeFirstByNumber)
{
    // Zeller's order 42 has an empty territory, Moreau's order 43 none at all: both come first,
    // by number; Adams's two orders of the same territory by number too.
    exec("update customer set customer_territory = '' where customer_id = 31");
    exec("update customer set customer_territory = null where customer_id = 33");
    // Sorting by territory puts the empty and null territories before "West". Order 42 (Zeller)
    // comes before 43 (Moreau) even though Moreau sorts first by name, so the tie is broken by
    // order number.
    ASSERT_EQ(print(false), InvoiceRunResult::Printed);
    const QString page = pages().value(0);
    EXPECT_EQ(detailLines(page), (QStringList{QStringLiteral("Zeller, Zoe = $29.00"), QStringLiteral("Moreau, Marc = $29.00"),
                                              QStringLiteral("Adams, Ann = $30.60"), QStringLiteral("Adams, Ann = $19.85")}))
        << page.toStdString();
}

TEST_F(DeliveryReport, theRunGivesTheEngineItsCacheBack)
{
    // The run bounds the engine's page cache; the searches after it have their large one again,
    // whether the report was printed or its build failed.
    const auto cacheSize = [] {
        const DatabaseLease lease;
        return lease.connection().query("PRAGMA cache_size").value(QStringLiteral("cache_size")).toLongLong();
    };
    const qint64 cache = cacheSize();
    // The baseline must be a real, non-zero setting; otherwise a run that left the cache at zero
    // could compare equal to it.
    ASSERT_NE(cache, 0);
    ASSERT_EQ(print(), InvoiceRunResult::Printed);
    EXPECT_EQ(cacheSize(), cache);
    exec("update system_information set rep_prov_state = 999");  // no such province: the build fails
    // A failed build returns Cancelled. The second check shows that the cache is restored on that
    // failure path too, not only after a print.
    EXPECT_EQ(print(), InvoiceRunResult::Cancelled);
    EXPECT_EQ(cacheSize(), cache);
}

TEST_F(DeliveryReport, theNextRunAfterAPrintStartsFromAnEmptyWorkTable)
{
    // The print lets the work table's rows go once it has read them; the run after it, and a
    // run after another report's rows, print the same lines.
    ASSERT_EQ(print(), InvoiceRunResult::Printed);
    EXPECT_EQ(rows("select * from invoice"), 0);
    const QStringList first = pages();
    ASSERT_EQ(first.size(), 1);
    ASSERT_EQ(detailLines(first.front()).size(), 4) << first.front().toStdString();
    // On the second pass a stray row for order 41 at 99.00 is left in the work table first. The
    // pages must still equal the first run, so the build must not read rows it did not write
    // itself.
    for (const bool anotherReportsRows : {false, true}) {
        if (anotherReportsRows)
            exec("insert into invoice (order_no, product_price, item_quantity) values (41, '99.00', 1)");
        // Removing the old file means pages() can only read what this run writes, never the
        // previous run's output.
        QFile::remove(pdf);
        ASSERT_EQ(print(), InvoiceRunResult::Printed);
        EXPECT_EQ(pages(), first);
        EXPECT_EQ(rows("select * from invoice"), 0);
    }
}

TEST_F(DeliveryReport, aLongReportHasItsHeadingsAndPageNumberOnEveryPage)
{
    // Orders 100 to 214 add 115 orders, spread over customers 31, 32 and 33 through order % 3.
    for (qint64 order = 100; order < 215; ++order) {
        addOrder({.number = order, .customer = 31 + order % 3});
        addLine({.order = order, .product = 1001, .price = QStringLiteral("1.00")});
    }
    // With no charge and no tax, each new order adds exactly 1.00. The total becomes 108.45 + 115
    // x 1.00 = 223.45, over 4 + 115 = 119 lines.
    exec("update orders set order_processing_charge = '0', order_tax1_enabled = 'n', order_tax2_enabled = 'n' "
         "where order_no >= 100");
    ASSERT_EQ(print(), InvoiceRunResult::Printed);
    const QStringList report = pages();
    ASSERT_EQ(report.size(), 3);
    int details = 0;
    static const QRegularExpression headings(QStringLiteral(R"(Customer\s+Address\s+Territory\s+Telephone\s+Amount)"));
    for (int i = 0; i < report.size(); ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(report[i].count(headings), 1) << report[i].toStdString();
        // The page number must close each page, and it must match that page's position in the
        // file.
        EXPECT_TRUE(report[i].contains(QRegularExpression(QStringLiteral(R"(Page\s+%1\s*$)").arg(i + 1))))
            << report[i].toStdString();
        details += int(detailLines(report[i]).size());
    }
    EXPECT_EQ(details, 119) << "every order, no cap";
    EXPECT_TRUE(report[2].contains(QRegularExpression(QStringLiteral(R"(Campaign total:\s+\$223\.45)"))));
    EXPECT_FALSE(report[1].contains(QStringLiteral("Rita Rep"))) << "the report header on the first page only";
}

TEST_F(DeliveryReport, anOrderShowsOnlyItsOwnCustomersTexts)
{
    // Moreau comes after Adams's orders: none of Adams's texts may stand in for Moreau's missing ones.
    exec("update customer set customer_territory = null where customer_id = 33");
    exec("delete from telephone_no where customer_id = 33");
    ASSERT_EQ(print(), InvoiceRunResult::Printed);
    const QString page = pages().value(0);
    const qsizetype at = page.indexOf(QStringLiteral("Moreau, Marc"));
    ASSERT_GE(at, 0) << page.toStdString();
    // If the name's line has no newline, indexOf returns -1. The length is then negative, and mid
    // returns the rest of the text.
    const QString line = page.mid(at, page.indexOf(QLatin1Char('\n'), at) - at);
    // Moreau has no address, territory or phone, so the line must read as the name, blanks, and
    // the amount, with nothing borrowed from the Adams lines above it.
    EXPECT_TRUE(line.contains(QRegularExpression(QStringLiteral(R"(^Moreau, Marc\s+\$29\.00$)")))) << line.toStdString();
}

TEST_F(DeliveryReport, longNamesAddressesAndTerritoriesKeepEveryCharacter)
{
    // Sixty characters each: the columns wrap them onto further lines of the order instead of
    // cutting them, and the postal code after a long address still prints.
    const QString name = QStringLiteral("Lévesque-Gagné, Zoé Amélie Marguerite-Élisabeth de Sainte-Foy");
    const QString street = QStringLiteral("12345 boulevard de la Côte-des-Neiges, appartement 1208 ouest");
    const QString city = QStringLiteral("Saint-Augustin-de-Desmaures-sur-le-Saint-Laurent-Québec-Nord");
    const QString territory = QStringLiteral("Côte-de-Beaupré-et-Charlevoix-Est-Haute-Rive-du-Saint-Laurent");
    addCustomer({.id = 34, .fileBy = name, .last = QStringLiteral("Lévesque-Gagné")});
    exec("update customer set customer_territory = ? where customer_id = 34", {territory});
    exec("insert into address (customer_id, address_type_id, address_street, address_city, address_postal_zip, "
         "address_mailing_address) values (34, 0, ?, ?, 'G1R 4P5', 'y')",
         {street, city});
    // Three orders repeat the same long fields, so each field must appear exactly three times in
    // full.
    for (qint64 order = 50; order < 53; ++order) {
        addOrder({.number = order, .customer = 34});
        addLine({.order = order, .product = 1001, .price = QStringLiteral("1.00")});
    }
    ASSERT_EQ(print(), InvoiceRunResult::Printed);
    ASSERT_EQ(pages().size(), 1);
    // In drawing order each field's lines follow one another.
    const QString drawn = PdfText::runTool(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), pdf, QStringLiteral("-")})
                              .output.remove(QRegularExpression(QStringLiteral("\\s")));
    const QString spaceless = QStringLiteral("\\s");
    // The street, city and postal code are counted as one blank-free run. This shows the postal
    // code follows the wrapped address directly, without any of it being cut.
    for (const QString &text : {name, street + city + QStringLiteral("G1R4P5"), territory})
        EXPECT_EQ(drawn.count(QString(text).remove(QRegularExpression(spaceless))), 3) << text.toStdString() << "\n"
                                                                                         << drawn.toStdString();
    // Each order's line starts below the wrapped one before it, with its own amount.
    const QString page = pages().first();
    // MultilineOption lets ^ and $ match each line. The pattern matches the first row of each
    // order: the name's first part, the street's first part, the territory's first word, and that
    // order's amount.
    EXPECT_EQ(page.count(QRegularExpression(QStringLiteral(R"(^Lévesque-Gagné, Zoé\s+12345 boulevard de la\s+Côte-\S+\s+\$\d+\.\d\d$)"),
                                            QRegularExpression::MultilineOption)),
              3)
        << page.toStdString();
}

TEST_F(DeliveryReport, toTheScreenShowsThePreviewMaximized)
{
    ScriptedDialogs dialogs;
    bool maximized = false;
    // The callback runs while the preview is modal, so it sees the window state the preview was
    // actually shown with.
    dialogs.whileModal = [&](QDialog &window) { maximized = window.windowState().testFlag(Qt::WindowMaximized); };
    ReportObject &header = reports::gTrackReportHeader();
    header = ReportObject();
    header.Campaign_ID = Campaign;
    EXPECT_EQ(reports::PrintDeliveryReport(header, {.output = InvoiceOutput::Screen}), InvoiceRunResult::Printed);
    // Exactly one dialog must open; calls joined with "|" show any extra ones in the failure
    // message.
    EXPECT_EQ(dialogs.calls.size(), 1) << dialogs.calls.join(u'|').toStdString();
    EXPECT_TRUE(maximized);
    EXPECT_EQ(errorBoxes(), 0);
}

TEST_F(DeliveryReport, aCampaignWithoutOrdersPrintsItsHeaderAndAZeroTotal)
{
    // Campaign 2006-01 has no orders at all in the data.
    ASSERT_EQ(print(true, {}, QStringLiteral("2006-01")), InvoiceRunResult::Printed);
    const QString page = pages().value(0);
    EXPECT_TRUE(detailLines(page).isEmpty()) << page.toStdString();
    EXPECT_TRUE(page.contains(QRegularExpression(QStringLiteral(R"(Campaign total:\s+\$0\.00)")))) << page.toStdString();
}

TEST_F(DeliveryReport, cancelStopsBetweenDetailLinesAndDeliversNothing)
{
    int asked = 0;
    // The callback returns true on its third call, which means it is asked before the third detail
    // line. asked staying at 3 shows no further checks happen after cancelling.
    EXPECT_EQ(print(true, [&asked] { return ++asked == 3; }), InvoiceRunResult::Cancelled);
    EXPECT_EQ(asked, 3) << "asked before each detail line, and no more once cancelled";
    // A cancelled run writes no file at all rather than a partial PDF, and it shows no error box.
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_EQ(errorBoxes(), 0);
}

TEST_F(DeliveryReport, aFailedBuildShowsItsErrorAndPrintsNothingStale)
{
    ASSERT_EQ(print(), InvoiceRunResult::Printed);  // the work table holds this campaign now
    // Removing the first run's file means the check below only sees what the failed run wrote.
    QFile::remove(pdf);
    exec("update system_information set rep_prov_state = 999");  // no such province: the build fails
    EXPECT_EQ(print(), InvoiceRunResult::Cancelled);
    ASSERT_GE(errorBoxes(), 1);
    // The location names the data load that failed, so the box points at the build and not at the
    // report engine.
    EXPECT_EQ(ui.calls().back().errorBox.location, QStringLiteral("prjAccess.DataAccessLayer.dbLoadTrackReport"));
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(DeliveryReport, anEngineErrorShowsItsBoxAndWritesNothing)
{
    ReportObject &header = reports::gTrackReportHeader();
    header = ReportObject();
    header.Campaign_ID = Campaign;
    const InvoiceRunResult result = reports::PrintDeliveryReport(
        header, {.output = InvoiceOutput::Pdf, .pdfFile = pdf, .definitionFile = dir.filePath(QStringLiteral("none.pgd"))});
    EXPECT_EQ(result, InvoiceRunResult::Cancelled);
    ASSERT_EQ(errorBoxes(), 1);
    EXPECT_EQ(ui.calls().back().errorBox.location, QStringLiteral("prjReport.frmReport.cmdSelect_Click"));
    // The description is compared word for word, so the text must match exactly as written here.
    EXPECT_EQ(ui.calls().back().errorBox.description, QStringLiteral("Report does not exists"));
    EXPECT_FALSE(QFile::exists(pdf));
}

} // namespace

TEST_F(DeliveryReport, aWrappedAddressNeverSplitsItsPostalCode)
{
    // The address wraps at its blanks; wherever the postal code falls, it prints on one line.
    const char *cities[] = {"Québec", "Lévis", "Saint-Augustin-de-Desmaures", "Rimouski", "Sept-Îles",
                            "Trois-Rivières", "Gatineau", "Sherbrooke", "Saint-Jean-sur-Richelieu"};
    // id is incremented before each use, so customers and orders 61 to 69 are created. These do
    // not collide with the fixture's orders 0 and 41 to 45.
    qint64 id = 60;
    for (const char *city : cities) {
        ++id;
        addCustomer({.id = id, .fileBy = QStringLiteral("Client %1").arg(id), .last = QStringLiteral("Client")});
        // The street is long and has commas and blanks, so the address wraps. Each city changes
        // where the break falls relative to the postal code.
        exec("insert into address (customer_id, address_type_id, address_street, address_city, address_postal_zip, "
             "address_mailing_address) values (?, 0, '1234, boulevard René-Lévesque Ouest, app. 1501', ?, "
             "'G1R 4P5', 'y')",
             {id, QString::fromUtf8(city)});
        addOrder({.number = id, .customer = id});
        addLine({.order = id, .product = 1001, .price = QStringLiteral("1.00")});
    }
    ASSERT_EQ(print(), InvoiceRunResult::Printed);
    const QString all = pages().join(QLatin1Char('\n'));
    // A normal blank or a no-break space may join the two halves. There must be one unbroken
    // postal code for each of the nine cities.
    EXPECT_EQ(all.count(QRegularExpression(QStringLiteral("G1R[ \\x{00A0}]4P5"))), std::size(cities)) << all.toStdString();
}
