/*
 * Checks the customer operations of DataAccessLayer against a freshly prepared database whose one
 * starting row is the reserved customer, which lists and searches leave out. Saving inserts with
 * the next key and later updates the same row, and loading formats amounts for the stored
 * language. Deleting is refused while the customer has orders; otherwise it removes customer,
 * addresses and telephones in one step. List, letter-jump and search tests pin down sort order and
 * the literal matching of quotes, percent and underscore. Failures are answered through a
 * ScriptedUiService whose queued answers decide each error box, and rows are checked through
 * CustomerFixture helpers.
 */
#include "app/data/DataAccessLayer.h"

#include <gtest/gtest.h>

#include "CustomerFixture.h"
#include "DataFolder.h"
#include "app/data/CustomerObject.h"
#include "app/data/AccessFrame.h"
#include "app/data/DataLocation.h"
#include "app/data/DatabaseFunctions.h"
#include "app/data/PreferenceObject.h"
#include "platform/basic/ScriptedUiService.h"
#include "platform/db/Connection.h"

using basic::ErrorBoxAnswer;
using basic::ScriptedUiService;
using basic::Variant;
namespace fx = CustomerFixture;

namespace {

class CustomerAccess : public ::testing::Test {
protected:
    void SetUp() override { prepareDatabase(); }

    // Salutation and Language hold digit text and the amounts use a period. A non-numeric
    // Salutation makes dbSaveCustomer refuse the save, as saveRefusesNumbersThatAreNotNumbers
    // shows.
    CustomerObject newCustomer(const QString &last)
    {
        CustomerObject c;
        c.Create(QStringLiteral("english"));
        c.Salutation = QStringLiteral("2");
        c.Language = QStringLiteral("1");
        c.Last = last;
        c.First = QStringLiteral("Zoé");
        c.FileBy = last + QStringLiteral(", Zoé");
        c.DoB = QStringLiteral("01/01/1900");
        c.GST_Exempt = QStringLiteral("n");
        c.PST_Exempt = QStringLiteral("y");
        c.Discount_Amt = QStringLiteral("5.25");
        c.Processing_Charge = QStringLiteral("2");
        return c;
    }

    // Members are built in declaration order: folder, ui, scope from ui, then dal. They are
    // destroyed in reverse, so scope ends before ui.
    DataFolder folder;
    ScriptedUiService ui;
    basic::ScopedUiService scope{ui};
    DataAccessLayer dal;
};

// Keys are compared as text so that the leading blank the readers put before a key, as in " 2", is
// part of each check.
std::vector<QString> searchKeys(const AccessResult<std::vector<CustomerSearchRow>> &found)
{
    std::vector<QString> keys;
    for (const CustomerSearchRow &row : found.value)
        keys.push_back(row.customerId.toText());
    return keys;
}

} // namespace

TEST_F(CustomerAccess, savesANewCustomerAndLoadsItBackAsTyped)
{
    // Customer 41 makes the largest existing key 41, so the new row must get 42.
    fx::addCustomer(41, QStringLiteral("Older"));
    CustomerObject saved = newCustomer(QStringLiteral("L'Heureux"));
    saved.Notes = QStringLiteral("50% \"off\"\nsecond_line");
    ASSERT_EQ(dal.dbSaveCustomer(saved), AccessStatus::Done);
    EXPECT_EQ(saved.Id, QStringLiteral(" 42"));  // max + 1, sign-padded
    EXPECT_EQ(fx::text("select customer_lastname as t from customer where customer_id = 42"),
              QStringLiteral("L'Heureux"));
    EXPECT_EQ(fx::text("select customer_discount_amt as t from customer where customer_id = 42"),
              QStringLiteral("5.25"));

    CustomerObject loaded;
    loaded.Id = saved.Id;
    ASSERT_EQ(dal.dbLoadCustomer(loaded), AccessStatus::Done);
    EXPECT_EQ(loaded.Id, QStringLiteral(" 42"));
    EXPECT_EQ(loaded.Last, saved.Last);
    EXPECT_EQ(loaded.First, saved.First);
    EXPECT_EQ(loaded.Notes, saved.Notes);
    EXPECT_EQ(loaded.Salutation, QStringLiteral("2"));
    EXPECT_EQ(loaded.Language, QStringLiteral("1"));
    EXPECT_EQ(loaded.Middle, QString());

    loaded.Last = QStringLiteral("O'Neil");  // the next save updates the same row
    ASSERT_EQ(dal.dbSaveCustomer(loaded), AccessStatus::Done);
    // The three rows are the reserved customer, 41 and 42: the second save updated row 42 instead
    // of inserting.
    EXPECT_EQ(fx::number("select count(*) as n from customer"), 3);
    EXPECT_EQ(fx::text("select customer_lastname as t from customer where customer_id = 42"), QStringLiteral("O'Neil"));
    EXPECT_EQ(ui.count(ScriptedUiService::Kind::ErrorBox), 0);
}

TEST_F(CustomerAccess, firstCustomerOfAnEmptyTableGetsKeyOneWithoutBlank)
{
    fx::exec("delete from customer");
    CustomerObject c = newCustomer(QStringLiteral("First"));
    // The upper-case "NEW" still counts as a new record, since the save inserts and assigns key 1.
    c.Id = QStringLiteral("NEW");
    ASSERT_EQ(dal.dbSaveCustomer(c), AccessStatus::Done);
    EXPECT_EQ(c.Id, QStringLiteral("1"));
}

TEST_F(CustomerAccess, failedInsertLeavesTheRecordNewAndReportsIt)
{
    // The trigger aborts every insert into customer until it is dropped below.
    fx::exec("create trigger refuse before insert on customer begin select raise(abort, 'disk full'); end");
    CustomerObject c = newCustomer(QStringLiteral("Lost"));
    ui.queueErrorBoxAnswer(ErrorBoxAnswer::Cancel);
    EXPECT_EQ(dal.dbSaveCustomer(c), AccessStatus::Cancelled);
    EXPECT_EQ(c.Id, QStringLiteral("New"));  // the next save inserts again instead of updating nothing
    EXPECT_EQ(ui.count(ScriptedUiService::Kind::ErrorBox), 1);

    fx::exec("drop trigger refuse");
    ASSERT_EQ(dal.dbSaveCustomer(c), AccessStatus::Done);
    // The assigned Id carries a leading blank, so it is trimmed before it is bound as the key.
    EXPECT_EQ(fx::text("select customer_lastname as t from customer where customer_id = ?", {c.Id.trimmed()}),
              QStringLiteral("Lost"));
}

TEST_F(CustomerAccess, saveRefusesNumbersThatAreNotNumbers)
{
    CustomerObject c = newCustomer(QStringLiteral("Bad"));
    c.Salutation = QStringLiteral("Mrs");
    ui.queueErrorBoxAnswer(ErrorBoxAnswer::Cancel);
    EXPECT_EQ(dal.dbSaveCustomer(c), AccessStatus::Cancelled);
    ASSERT_EQ(ui.count(ScriptedUiService::Kind::ErrorBox), 1);
    // The refusal arrives as error 13 from dbSaveCustomer, the same number the full-disk test
    // expects.
    EXPECT_EQ(ui.calls()[0].errorBox.number, 13);
    EXPECT_EQ(ui.calls()[0].errorBox.location, QStringLiteral("prjAccess.DataAccessLayer.dbSaveCustomer"));
    // The only row is the one the fresh database starts with, so nothing was written.
    EXPECT_EQ(fx::number("select count(*) as n from customer"), 1);
}

TEST_F(CustomerAccess, loadLocalisesAmountsAndLeavesAMissingCustomerAlone)
{
    fx::addCustomer(12, QStringLiteral("Roy"));
    // The discount is stored with a period and the charge with a comma. Each load must show both
    // with the stored language's separator: "5,25" and "1,5" in French, "5.25" and "1.5" in
    // English.
    fx::exec("update customer set customer_discount_amt = '5.25', customer_processing_charge = '1,5', "
             "customer_notes = null where customer_id = 12");
    struct Case {
        const char *name;
        const char *language;
        const char *discount;
        const char *charge;
    };
    const Case cases[] = {
        {"french", "french", "5,25", "1,5"},
        {"english", "english", "5.25", "1.5"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Only the stored language changes between the two loads, and the expected separators
        // follow it.
        fx::exec("update system_information set language = ?", {QString::fromLatin1(c.language)});
        CustomerObject loaded;
        loaded.Id = QStringLiteral("12");
        loaded.Notes = QStringLiteral("from before");
        ASSERT_EQ(dal.dbLoadCustomer(loaded), AccessStatus::Done);
        // The Id was given as "12" and the load rewrites it as " 12" with its leading blank.
        EXPECT_EQ(loaded.Id, QStringLiteral(" 12"));
        EXPECT_EQ(loaded.Discount_Amt, QString::fromLatin1(c.discount));
        EXPECT_EQ(loaded.Processing_Charge, QString::fromLatin1(c.charge));
        EXPECT_EQ(loaded.Notes, QString());  // Clear emptied it; the Null left it so
    }

    // For a key with no row the load still reports Done and leaves Id and Last as they were.
    CustomerObject missing;
    missing.Id = QStringLiteral(" 99");
    missing.Last = QStringLiteral("untouched");
    ASSERT_EQ(dal.dbLoadCustomer(missing), AccessStatus::Done);
    EXPECT_EQ(missing.Id, QStringLiteral(" 99"));
    EXPECT_EQ(missing.Last, QStringLiteral("untouched"));
}

TEST_F(CustomerAccess, deleteIsRefusedWithOrdersAndOtherwiseRemovesEverything)
{
    fx::addCustomer(5, QStringLiteral("Has orders"));
    fx::addCustomer(6, QStringLiteral("No orders"));
    for (qint64 id : {5, 6}) {
        fx::addAddress(id * 10, id, 0, QStringLiteral("street"), QStringLiteral("y"));
        fx::addPhone(id * 10, id, 0, QStringLiteral("555-0000"));
    }
    fx::addOrder(100, 5);

    // The key may come as text with a leading blank, and below as an integer.
    const AccessResult<QString> refused = dal.dbDeleteCustomer(Variant(QStringLiteral(" 5")));
    EXPECT_TRUE(refused.ok());
    // An ok result holding "NA" marks a refusal rather than an error. Customer 5 has order 100, so
    // its customer, address and telephone rows all stay.
    EXPECT_EQ(refused.value, QStringLiteral("NA"));
    EXPECT_EQ(fx::number("select count(*) as n from customer where customer_id = 5"), 1);
    EXPECT_EQ(fx::number("select count(*) as n from address where customer_id = 5"), 1);
    EXPECT_EQ(fx::number("select count(*) as n from telephone_no where customer_id = 5"), 1);

    const AccessResult<QString> deleted = dal.dbDeleteCustomer(Variant(qint64(6)));
    EXPECT_TRUE(deleted.ok());
    // A completed delete hands back empty text, and the loop confirms that the customer, address
    // and telephone rows of 6 are gone.
    EXPECT_EQ(deleted.value, QString());
    for (const char *count : {"select count(*) as n from customer where customer_id = 6",
                              "select count(*) as n from address where customer_id = 6",
                              "select count(*) as n from telephone_no where customer_id = 6"}) {
        SCOPED_TRACE(count);
        EXPECT_EQ(fx::number(count), 0);
    }
}

TEST_F(CustomerAccess, deleteIsAllOrNothing)
{
    fx::addCustomer(6, QStringLiteral("Kept whole"));
    fx::addAddress(60, 6, 0, QStringLiteral("street"), QStringLiteral("y"));
    // The trigger refuses only the customer row, yet the address row is expected to survive, so no
    // deletion made in that call may persist.
    fx::exec("create trigger refuse before delete on customer begin select raise(abort, 'locked'); end");
    ui.queueErrorBoxAnswer(ErrorBoxAnswer::Cancel);
    const AccessResult<QString> result = dal.dbDeleteCustomer(Variant(qint64(6)));
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(fx::number("select count(*) as n from address where customer_id = 6"), 1);  // not half deleted
}

TEST_F(CustomerAccess, listsLeaveOutTheReservedCustomerAndKeepAStableOrder)
{
    fx::addCustomer(7, QStringLiteral("beta"));
    // Keys 3 and 7 tie when case is ignored, and the expected order 3 before 7 shows that the key
    // breaks the tie.
    fx::addCustomer(3, QStringLiteral("Beta"));  // same name ignoring case: the key decides
    fx::addCustomer(4, QStringLiteral("Élise"));
    // A name of three blanks sorts first in the ID list but is left out of dbLoadCustomerInfo.
    fx::addCustomer(5, QStringLiteral("   "));
    fx::addCustomer(6, QStringLiteral("alpha"));

    const AccessResult<std::vector<CustomerListRow>> all = dal.dbLoadCustomerID();
    ASSERT_TRUE(all.ok());
    std::vector<QString> order;
    for (const CustomerListRow &row : all.value)
        order.push_back(row.column(0).toText());
    // Blank names sort first; an accented letter sorts with its letter.
    EXPECT_EQ(order, (std::vector<QString>{QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("3"),
                                           QStringLiteral("7"), QStringLiteral("4")}));
    EXPECT_EQ(all.value[1].fileBy, Variant(QStringLiteral("alpha")));
    EXPECT_EQ(all.value[1].column(12), Variant(QStringLiteral("0")));  // customer_discount_amt, raw

    const AccessResult<std::vector<CustomerInfoRow>> info = dal.dbLoadCustomerInfo();
    ASSERT_EQ(info.value.size(), 4u);  // the blank name is left out too
    // Info rows start with customer 6, "alpha", once the blank name is dropped, and they carry the
    // key as an integer Variant rather than padded text.
    EXPECT_EQ(info.value[0].customerId, Variant(qint64(6)));
}

TEST_F(CustomerAccess, namesSortAsAPersonExpectsInBothLanguages)
{
    // Stored in the order character codes would give: "Élise" and "Émile" after "Zoe".
    const char16_t *const stored[] = {u"adam", u"Eric", u"Zoe", u"Élise", u"Émile", u"éric", u"Çà et là", u"Ceci",
                                      u"O'Neil", u"Orléans", u"Œuvre", u"Oz"};
    // Ids run from 2 upward in the stored order: adam is 2, Élise 5, O'Neil 10 and Oz 13. The
    // letter-jump checks below rely on these keys.
    qint64 id = 2;
    for (const char16_t *name : stored)
        fx::addCustomer(id++, QString::fromUtf16(name));
    QStringList expected;
    for (const char16_t *name : {u"adam", u"Çà et là", u"Ceci", u"Élise", u"Émile", u"Eric", u"éric", u"O'Neil",
                                 u"Œuvre", u"Orléans", u"Oz", u"Zoe"})
        expected << QString::fromUtf16(name);
    for (const char *language : {"english", "french"}) {
        SCOPED_TRACE(language);
        fx::exec("UPDATE system_information SET language = ?", {QString::fromLatin1(language)});
        PreferenceObject settings;
        // The preferences are reloaded after each language change and before the lists are read;
        // both languages must give the same expected order.
        ASSERT_EQ(dal.dbLoadSystemInformation(settings), AccessStatus::Done);
        QStringList navigation;
        for (const CustomerListRow &row : dal.dbLoadCustomerID().value)
            navigation << row.fileBy.toText();
        EXPECT_EQ(navigation, expected);
        QStringList choices;
        for (const CustomerInfoRow &row : dal.dbLoadCustomerInfo().value)
            choices << row.fileBy.toText();
        EXPECT_EQ(choices, expected);
        // The letter jump finds the first name in that order: "Élise" of the three with "É".
        EXPECT_EQ(dal.dbFindCustomerFileBy(QStringLiteral("o")).value, QStringLiteral(" 10"));
        EXPECT_EQ(dal.dbFindCustomerFileBy(QStringLiteral("É")).value, QStringLiteral(" 5"));
    }
}

TEST_F(CustomerAccess, findByFileByTakesTheTextLiterally)
{
    fx::addCustomer(8, QStringLiteral("bouchard"));
    fx::addCustomer(9, QStringLiteral("Bernier"));
    fx::addCustomer(10, QStringLiteral("100% Fun_Co"));
    fx::addCustomer(11, QStringLiteral("100 Funny"));
    fx::addCustomer(12, QStringLiteral("L'Écuyer"));
    struct Case {
        const char *name;
        const char16_t *text;
        const char16_t *expected;
    };
    // "B" returns Bernier (9) although bouchard has the lower key 8, so the first match follows
    // name order with case ignored. "100%" and "100% Fun_" match only key 10 and not "100 Funny".
    // "l'é" reaches L'Écuyer across the case of the accented letter.
    const Case cases[] = {
        {"first by name, any case", u"B", u" 9"},
        {"percent is literal", u"100%", u" 10"},
        {"underscore is literal", u"100% Fun_", u" 10"},
        {"apostrophe and accent folded", u"l'é", u" 12"},
        {"nothing found", u"Z", u"NA"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const AccessResult<QString> found = dal.dbFindCustomerFileBy(QString::fromUtf16(c.text));
        EXPECT_TRUE(found.ok());
        EXPECT_EQ(found.value, QString::fromUtf16(c.expected));
    }
}

TEST_F(CustomerAccess, searchByEachTypeWithAwkwardTexts)
{
    // Here addCustomer takes the file-by name, the last name and the first name, in that order.
    fx::addCustomer(2, QStringLiteral("O'Brien, Zoé"), QStringLiteral("O'Brien"), QStringLiteral("Zoé"));
    fx::addCustomer(3, QStringLiteral("50% Club"), QStringLiteral("Under_Score"), QStringLiteral("Éric"));
    fx::addCustomer(4, QStringLiteral("Underwood"), QStringLiteral("UnderXScore"), QStringLiteral("Eric"));
    // Customer 5 has no telephone, and no case below finds it, not even the one that lists
    // everything.
    fx::addCustomer(5, QStringLiteral("No phone"), QStringLiteral("O'Brien"), QString());
    fx::addPhone(20, 2, 0, QStringLiteral("555-1234"));
    fx::addPhone(21, 2, 3, QStringLiteral("555-9999"));
    fx::addPhone(30, 3, 1, QStringLiteral("555'1"));
    fx::addPhone(40, 4, 0, QStringLiteral("555-4444"));
    fx::addPhone(10, 1, 0, QStringLiteral("555-1234"));  // the reserved customer is never found

    struct Case {
        const char *name;
        const char *type;
        const char16_t *text;
        std::vector<QString> keys;
    };
    // "o'b" returns customer 2 twice, once per telephone. "ÉR" matches Éric but "er" matches only
    // Eric, so case is folded while É and E stay different letters. A phone search needs the whole
    // number, so "555" finds nothing.
    const Case cases[] = {
        {"id", "id", u"3", {QStringLiteral(" 3")}},
        {"last with apostrophe, one row per telephone", "last", u"o'b", {QStringLiteral(" 2"), QStringLiteral(" 2")}},
        {"last with underscore literal", "last", u"Under_", {QStringLiteral(" 3")}},
        {"first with accent folded", "first", u"ÉR", {QStringLiteral(" 3")}},
        {"first without the accent is another letter", "first", u"er", {QStringLiteral(" 4")}},
        {"file with percent literal", "file", u"50%", {QStringLiteral(" 3")}},
        {"phone exact with apostrophe", "phone", u"555'1", {QStringLiteral(" 3")}},
        {"phone is not a prefix search", "phone", u"555", {}},
        {"anything else lists all",
         "",
         u"",
         {QStringLiteral(" 2"), QStringLiteral(" 2"), QStringLiteral(" 3"), QStringLiteral(" 4")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const SearchQuery query = fx::customerSearch(QString::fromLatin1(c.type), QString::fromUtf16(c.text));
        const auto found = dal.dbFindCustomer(query);
        ASSERT_TRUE(found.ok());
        EXPECT_EQ(searchKeys(found), c.keys);
    }
    // The second number of customer 2 yields a single row, carrying that telephone's type
    // description along with the name fields.
    const auto phone = dal.dbFindCustomer(fx::customerSearch(QStringLiteral("phone"), QStringLiteral("555-9999")));
    ASSERT_EQ(phone.value.size(), 1u);
    EXPECT_EQ(phone.value[0].fileBy, Variant(QStringLiteral("O'Brien, Zoé")));
    EXPECT_EQ(phone.value[0].phoneTypeDesc.isNull(), false);
    EXPECT_EQ(phone.value[0].firstName, Variant(QStringLiteral("Zoé")));
    EXPECT_EQ(ui.count(ScriptedUiService::Kind::ErrorBox), 0);
}

TEST_F(CustomerAccess, tenThousandCustomersListAndSearchWithoutCap)
{
    fx::addManyCustomers(10000);
    // All three readers return the full ten thousand rows, with no row limit.
    EXPECT_EQ(dal.dbLoadCustomerID().value.size(), 10000u);
    EXPECT_EQ(dal.dbLoadCustomerInfo().value.size(), 10000u);
    EXPECT_EQ(dal.dbFindCustomer(fx::customerSearch(QString(), QString())).value.size(), 10000u);
    // Every 26th last name starts with A.
    EXPECT_EQ(dal.dbFindCustomer(fx::customerSearch(QStringLiteral("last"), QStringLiteral("a"))).value.size(), 385u);
}

// The engine refuses to grow the file past its size, as on a full disk (it answers SQLITE_FULL
// and rolls the whole transaction back).
TEST_F(CustomerAccess, aFullDiskIsNamedWithItsNumberAndLeavesTheDatabaseAsItWas)
{
    struct Case {
        const char *language;
        const char *cause;
        const char *rolledBack;
        const char *detail;
    };
    const Case cases[] = {
        {"english", "The disk is full: free some space", "The database rolled back the change in progress.", "Detail: "},
        {"french", "Le disque est plein : libérez de l'espace", "La base de données a annulé la modification en cours.",
         "Détail : "},
    };
    fx::addCustomer(41, QStringLiteral("Older"));
    // The row count is taken once, after customer 41 is added; each failed save must leave it
    // unchanged.
    const qint64 before = fx::number("SELECT count(*) AS n FROM customer");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.language);
        gLanguage() = QLatin1String(c.language);
        // SQLite will not set max_page_count below the file's current size, so 1 pins the file at
        // that size. Any write that needs a new page then fails.
        runDataAccess(u"limit", [](AccessFrame &f) { f.db().executeScript("PRAGMA max_page_count = 1;"); });
        CustomerObject big = newCustomer(QStringLiteral("Roy"));
        big.Notes = QString(200000, u'x');  // needs pages the file may not take
        // Cancel answers the box, so the save reports Cancelled.
        ui.queueErrorBoxAnswer(ErrorBoxAnswer::Cancel);
        EXPECT_EQ(dal.dbSaveCustomer(big), AccessStatus::Cancelled);
        ASSERT_EQ(ui.count(ScriptedUiService::Kind::ErrorBox), 1);
        const basic::ErrorBoxRequest box = ui.calls().back().errorBox;
        // Clearing the recorded calls lets the next language's count check start again from zero.
        ui.clear();
        EXPECT_EQ(box.number, 13) << box.description.toStdString();  // SQLITE_FULL
        // The box reads in the working language; the engine's own (English) words come last, as a detail.
        const QString detail = QString::fromUtf8(c.detail);
        // The detail label must come after other text, which is why its index must be above 0. The
        // translated cause and the rollback sentence come first, and the engine's "database or
        // disk is full" follows the label.
        const qsizetype detailAt = box.description.indexOf(detail);
        ASSERT_GT(detailAt, 0) << box.description.toStdString();
        EXPECT_TRUE(box.description.startsWith(QString::fromUtf8(c.cause))) << box.description.toStdString();
        EXPECT_TRUE(box.description.left(detailAt).trimmed().endsWith(QString::fromUtf8(c.rolledBack)))
            << box.description.toStdString();
        EXPECT_TRUE(box.description.mid(detailAt).contains(u"database or disk is full")) << box.description.toStdString();

        // Lifts the page limit again so the file can grow in the next case and in later steps.
        runDataAccess(u"unlimit", [](AccessFrame &f) { f.db().executeScript("PRAGMA max_page_count = 1073741823;"); });
        EXPECT_EQ(fx::number("SELECT count(*) AS n FROM customer"), before);
        // A separate connection opened on the file checks the stored database itself, not only
        // what dbSaveCustomer reported.
        db::Connection check(DataLocation::databasePath(), DataLocation::databasePassword());
        EXPECT_EQ(check.query("PRAGMA integrity_check").text(QStringLiteral("integrity_check")), u"ok");
    }
    // gLanguage() is shared state, so it is cleared before other tests run.
    gLanguage().clear();
}
