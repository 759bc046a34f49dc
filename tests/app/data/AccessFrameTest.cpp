/*
 * Tests for runDataAccess and AccessFrame. Each call runs the caller's lambda against the shared
 * database. On failure it shows an error box located at module.DataAccessLayer.method, and the
 * answer decides the outcome: Retry runs the failed step or the whole method again, while Cancel
 * undoes that call's writes and returns Cancelled. The tests cover nesting, CommandScope ending a
 * command after a Cancel, the kept connection, OpenDB/CloseDB holding one transaction, saveRow's
 * keys, reading text and money, and locked-database messages. The DataAccess fixture prepares a
 * database in its DataFolder and installs a ScriptedUiService whose queued answers drive every
 * box.
 */
#include "app/data/AccessFrame.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string_view>

#include "DataFolder.h"
#include "app/data/DataAccessLayer.h"
#include "app/data/RecordColumns.h"
#include "app/data/Schema.h"
#include "platform/basic/CommandScope.h"
#include "platform/basic/ScriptedUiService.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/TextCompare.h"

using basic::ErrorBoxAnswer;
using basic::ScriptedUiService;

namespace {

/// A UI service whose error box runs a test's action (say, create the missing file) and then
/// answers from a list; records every location it was shown with.
class ActingUiService : public basic::UiService {
public:
    // Called after each box is recorded, and its answer is returned; a test must set it before any
    // box can appear, because calling an empty std::function throws std::bad_function_call.
    std::function<ErrorBoxAnswer(const basic::ErrorBoxRequest &)> onErrorBox;
    // Every request in the order shown, so tests can check both how many boxes appeared and each
    // box's location and number.
    std::vector<basic::ErrorBoxRequest> boxes;

protected:
    ErrorBoxAnswer showErrorBox(const basic::ErrorBoxRequest &request) override
    {
        boxes.push_back(request);
        // Recording first means a box still counts even when the test's action throws.
        return onErrorBox(request);
    }
    // Messages are dropped and confirmations always answer false, so only error boxes drive these
    // tests.
    void showMessage(const basic::MessageRequest &) override {}
    bool askConfirm(const basic::ConfirmRequest &) override { return false; }
};

// Reads the column named n of the query's result, so every SQL passed here must alias its value as
// n.
qint64 countRows(AccessFrame &f, const char *sql, const db::Params &params = {})
{
    return f.query(sql, params).value(QStringLiteral("n")).toLongLong();
}

class DataAccess : public ::testing::Test {
protected:
    void SetUp() override { prepareDatabase(); }

    // Runs the query in a data-access call of its own, so it sees only what earlier calls left in
    // the database; the result stays -1 only if that call never runs its lambda.
    qint64 count(const char *sql, const db::Params &params = {})
    {
        qint64 n = -1;
        runDataAccess(u"count", [&](AccessFrame &f) { n = countRows(f, sql, params); });
        return n;
    }

    // Constructed before SetUp runs, so prepareDatabase writes into this folder; members are
    // destroyed in reverse, so scope uninstalls ui before ui and the folder go.
    DataFolder folder;
    ScriptedUiService ui;
    basic::ScopedUiService scope{ui};
};

} // namespace

// The box appears once while opening; its action restores the file and answers Retry, so the
// second opening succeeds, the lambda runs, and status is Done.
TEST(DataAccessOpening, missingFileShowsTheCallersBoxAndRetryOpensAgain)
{
    DataFolder folder;  // empty: no database yet
    ActingUiService ui;
    basic::ScopedUiService scope(ui);
    ui.onErrorBox = [](const basic::ErrorBoxRequest &) {
        prepareDatabase();  // the user restores the file, then presses Retry
        return ErrorBoxAnswer::Retry;
    };
    bool ran = false;
    EXPECT_EQ(runDataAccess(u"dbLoadCustomer", [&](AccessFrame &) { ran = true; }), AccessStatus::Done);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].location, QStringLiteral("prjAccess.DataAccessLayer.dbLoadCustomer"));
    EXPECT_EQ(ui.boxes[0].number, 14);
    EXPECT_TRUE(ran);
    EXPECT_FALSE(hasDatabase());  // gDatabase is nothing after the call
}

TEST(DataAccessOpening, wrongPasswordAndCancelReportFailure)
{
    DataFolder folder;
    prepareDatabase();
    // A wrong password only takes effect after reloadDatabaseSettings rereads the settings.
    qputenv("DORVANTA_DB_PASSWORD", "not the password");
    reloadDatabaseSettings();
    ScriptedUiService ui;
    basic::ScopedUiService scope(ui);
    // Each failed opening takes one answer: Retry makes a second attempt, which fails the same
    // way, and Cancel then ends the call before the lambda ever runs.
    ui.queueErrorBoxAnswer(ErrorBoxAnswer::Retry);
    ui.queueErrorBoxAnswer(ErrorBoxAnswer::Cancel);
    bool ran = false;
    EXPECT_EQ(runDataAccess(u"dbLoadCampaignObjectives", [&](AccessFrame &) { ran = true; }, ErrorModule::Dorvanta),
              AccessStatus::Cancelled);
    EXPECT_FALSE(ran);
    ASSERT_EQ(ui.calls().size(), 2u);  // Retry tried the opening once more
    for (const ScriptedUiService::Call &call : ui.calls()) {
        EXPECT_EQ(call.errorBox.location, QStringLiteral("Dorvanta.DataAccessLayer.dbLoadCampaignObjectives"));
        EXPECT_EQ(call.errorBox.number, 26);
        // The password typed into the environment must never reach the text the user sees.
        EXPECT_FALSE(call.text.contains(QStringLiteral("not the password")));
    }
    EXPECT_FALSE(hasDatabase());
}

TEST_F(DataAccess, cancelRollsBackEverythingTheMethodWrote)
{
    ui.queueErrorBoxAnswer(ErrorBoxAnswer::Cancel);
    // The second statement fails on a missing table; Cancel rolls back the first statement's
    // insert as well, so customer 5 is never stored.
    const AccessStatus status = runDataAccess(u"dbSaveCustomer", [](AccessFrame &f) {
        f.execute("INSERT INTO customer (customer_id, customer_lastname) VALUES (?, ?)", {5, QStringLiteral("Roy")});
        f.execute("INSERT INTO no_such_table VALUES (1)");
    });
    EXPECT_EQ(status, AccessStatus::Cancelled);
    ASSERT_EQ(ui.calls().size(), 1u);
    EXPECT_EQ(ui.calls()[0].errorBox.location, QStringLiteral("prjAccess.DataAccessLayer.dbSaveCustomer"));
    EXPECT_EQ(count("SELECT count(*) AS n FROM customer WHERE customer_id = 5"), 0);
    EXPECT_FALSE(hasDatabase());
}

// Only the lambda given to step runs again after Retry: the insert before it runs once and is
// kept, so inserts is 1, attempts is 2, and both rows exist.
TEST_F(DataAccess, retryRunsOnlyTheFailedStepAgain)
{
    ui.queueErrorBoxAnswer(ErrorBoxAnswer::Retry);
    int inserts = 0;
    int attempts = 0;
    const AccessStatus status = runDataAccess(u"dbSaveAddress", [&](AccessFrame &f) {
        f.execute("INSERT INTO address (address_id) VALUES (?)", {1});
        ++inserts;
        f.step([&] {
            if (++attempts == 1)
                throw db::DbError(5, QStringLiteral("database is locked"));
            f.db().execute("INSERT INTO address (address_id) VALUES (?)", {2});
        });
    });
    EXPECT_EQ(status, AccessStatus::Done);
    EXPECT_EQ(inserts, 1);
    EXPECT_EQ(attempts, 2);
    EXPECT_EQ(count("SELECT count(*) AS n FROM address"), 2);
}

// An exception outside any step undoes the whole call and runs the method from the start; order 7
// counts once because the first run's insert was rolled back before the second run.
TEST_F(DataAccess, errorOutsideAStepRollsBackAndRetryRunsTheMethodAfresh)
{
    ui.queueErrorBoxAnswer(ErrorBoxAnswer::Retry);
    int runs = 0;
    const AccessStatus status = runDataAccess(u"dbSaveOrder", [&](AccessFrame &f) {
        f.execute("INSERT INTO orders (order_no) VALUES (?)", {7});
        if (++runs == 1)
            throw std::runtime_error("something broke between statements");
    });
    EXPECT_EQ(status, AccessStatus::Done);
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(count("SELECT count(*) AS n FROM orders WHERE order_no = 7"), 1);  // not a duplicate-key failure
}

// The inner call's Cancel undoes only row 2, and its status is returned rather than thrown, so the
// outer call goes on, keeps row 1, and reports Done.
TEST_F(DataAccess, cancelledInnerCallLeavesTheCallersWork)
{
    ui.queueErrorBoxAnswer(ErrorBoxAnswer::Cancel);
    AccessStatus inner = AccessStatus::Done;
    const AccessStatus outer = runDataAccess(u"dbDeleteCustomer", [&](AccessFrame &f) {
        f.execute("INSERT INTO telephone_no (phone_id) VALUES (1)");
        inner = runDataAccess(u"dbDeleteAddress", [](AccessFrame &g) {
            g.execute("INSERT INTO telephone_no (phone_id) VALUES (2)");
            g.execute("DELETE FROM no_such_table");
        });
        EXPECT_TRUE(hasDatabase());  // the caller still holds gDatabase
    });
    EXPECT_EQ(inner, AccessStatus::Cancelled);
    EXPECT_EQ(outer, AccessStatus::Done);
    EXPECT_EQ(count("SELECT count(*) AS n FROM telephone_no"), 1);
}

// Cancel in a data-access box ends the user's command: the command's later calls are refused
// untried, the method that called the cancelled one stores nothing, and no further box, message
// or question is shown. Outside that command (before, after, or in an outer one) nothing changes.
TEST_F(DataAccess, aCancelledCallEndsTheCommandItRunsIn)
{
    const auto failing = [](AccessFrame &f) { f.execute("DELETE FROM no_such_table"); };
    const auto insertPhone = [](qint64 id) {
        return [id](AccessFrame &f) { f.execute("INSERT INTO telephone_no (phone_id) VALUES (?)", {id}); };
    };
    // Both answers are queued now but must stay unused while the cancelled command lasts; they are
    // only consumed by the checks at the end of the test.
    basic::ConfirmRequest question;
    question.question = QStringLiteral("Go on?");
    ui.queueConfirmAnswer(true);
    ui.queueQuestionAnswer(basic::QuestionAnswer::Yes);
    {
        // Marks the extent of one user command; a Cancel inside it refuses everything that follows
        // until the scope ends.
        const basic::CommandScope command;
        AccessStatus inner = AccessStatus::Done;
        const AccessStatus outer = runDataAccess(u"dbDeleteCustomer", [&](AccessFrame &f) {
            insertPhone(1)(f);
            inner = runDataAccess(u"dbDeleteAddress", failing);  // the box: Cancel
            // Runs after the inner Cancel, yet the outer call still reports Cancelled and row 1
            // goes as well, so the final count is 0.
            insertPhone(2)(f);
        });
        EXPECT_EQ(inner, AccessStatus::Cancelled);
        EXPECT_EQ(outer, AccessStatus::Cancelled);
        int runs = 0;
        // Refused without being tried: the lambda never runs, so runs stays 0.
        EXPECT_EQ(runDataAccess(u"dbAddOrderItems", [&](AccessFrame &f) {
                      ++runs;
                      insertPhone(3)(f);
                  }),
                  AccessStatus::Cancelled);
        EXPECT_EQ(runs, 0);
        // None of these reaches ui: the message is dropped, the confirmation answers false, the
        // question answers Cancel, and the error box answers Cancel, which is why only one call is
        // recorded.
        basic::uiService().message(QStringLiteral("Saved."));
        EXPECT_FALSE(basic::uiService().confirm(question));
        EXPECT_EQ(basic::uiService().confirmOrCancel(question), basic::QuestionAnswer::Cancel);
        EXPECT_EQ(basic::uiService().errorBox(QStringLiteral("here"), 5, QStringLiteral("locked")), ErrorBoxAnswer::Cancel);
    }
    ASSERT_EQ(ui.calls().size(), 1u);
    EXPECT_EQ(ui.calls()[0].errorBox.location, QStringLiteral("prjAccess.DataAccessLayer.dbDeleteAddress"));
    EXPECT_EQ(count("SELECT count(*) AS n FROM telephone_no"), 0);

    // A command of a screen the first one opened ends alone; the next command runs as usual.
    {
        // A Cancel in the inner scope ends only that command; the outer command's next call still
        // inserts row 4.
        const basic::CommandScope outer;
        {
            const basic::CommandScope inner;
            EXPECT_EQ(runDataAccess(u"dbSaveProduct", failing), AccessStatus::Cancelled);
        }
        EXPECT_EQ(runDataAccess(u"dbAddOrderItems", insertPhone(4)), AccessStatus::Done);
    }
    // After both scopes, calls run normally again; rows 4 and 5 make the count 2.
    EXPECT_EQ(runDataAccess(u"dbAddOrderItems", insertPhone(5)), AccessStatus::Done);
    EXPECT_EQ(count("SELECT count(*) AS n FROM telephone_no"), 2);
    // The answers queued before the first command are still waiting, which shows the cancelled
    // command consumed neither.
    EXPECT_TRUE(basic::uiService().confirm(question));
    EXPECT_EQ(basic::uiService().confirmOrCancel(question), basic::QuestionAnswer::Yes);
}

// Two calls see the same connection handle even though no database is held between calls; closing
// between calls must not throw.
TEST_F(DataAccess, keptConnectionServesCallAfterCall)
{
    const void *first = nullptr;
    const void *second = nullptr;
    runDataAccess(u"a", [&](AccessFrame &f) { first = f.db().handle(); });
    EXPECT_FALSE(hasDatabase());
    runDataAccess(u"b", [&](AccessFrame &f) { second = f.db().handle(); });
    EXPECT_EQ(first, second);
    EXPECT_NO_THROW(closeDatabase());  // backup and restore can close it between calls
}

// A key of "New" in any letter case makes saveRow take the table's largest id plus one, run the
// insert lambda, and write the key back sign-padded. An empty table gives " 1"; after id 12 is
// added, the next new key is " 13" and then " 14". An existing key such as " 12" runs the update
// lambda instead, leaving four rows: 1, 12, 13 and 14.
TEST_F(DataAccess, newKeysAreMaxPlusOneAndNewInAnyCaseInserts)
{
    auto save = [&](QString key, const QString &number) {
        runDataAccess(u"dbSaveTelephone", [&](AccessFrame &f) {
            f.saveRow(
                KeyedTable::Telephone, key, KeyText::SignPadded,
                [&](qint64 id) { f.execute("INSERT INTO telephone_no (phone_id, phone_number) VALUES (?, ?)", {id, number}); },
                [&](qint64 id) { f.execute("UPDATE telephone_no SET phone_number = ? WHERE phone_id = ?", {number, id}); });
        });
        // The lambda captured key by reference, so this returns the key as saveRow rewrote it.
        return key;
    };
    EXPECT_EQ(save(QStringLiteral("New"), QStringLiteral("a")), QStringLiteral(" 1"));  // empty table
    count("SELECT 0 AS n");
    runDataAccess(u"gap", [](AccessFrame &f) { f.execute("INSERT INTO telephone_no (phone_id) VALUES (12)"); });
    EXPECT_EQ(save(QStringLiteral("NEW"), QStringLiteral("b")), QStringLiteral(" 13"));  // max + 1, gaps stay
    EXPECT_EQ(save(QStringLiteral("new"), QStringLiteral("c")), QStringLiteral(" 14"));
    EXPECT_EQ(save(QStringLiteral(" 12"), QStringLiteral("twelve")), QStringLiteral(" 12"));
    EXPECT_EQ(count("SELECT count(*) AS n FROM telephone_no WHERE phone_id = 12 AND phone_number = ?",
                    {QStringLiteral("twelve")}),
              1);
    EXPECT_EQ(count("SELECT count(*) AS n FROM telephone_no"), 4);
    // None of these saves showed a box.
    EXPECT_TRUE(ui.calls().empty());
}

TEST_F(DataAccess, keyThatIsNoNumberShowsTypeMismatchAndWritesNothing)
{
    ui.queueErrorBoxAnswer(ErrorBoxAnswer::Cancel);
    // Not a number, so the call reports an error instead of running either writer; the update
    // lambda must never be reached.
    QString key = QStringLiteral("12; DROP TABLE customer");
    bool updated = false;
    const AccessStatus status = runDataAccess(u"dbSaveCustomer", [&](AccessFrame &f) {
        f.saveRow(KeyedTable::Customer, key, KeyText::Plain, [](qint64) {}, [&](qint64) { updated = true; });
    });
    EXPECT_EQ(status, AccessStatus::Cancelled);
    EXPECT_FALSE(updated);
    ASSERT_EQ(ui.calls().size(), 1u);
    EXPECT_EQ(ui.calls()[0].errorBox.number, 13);
}

// Quotes, percent, underscore, a semicolon and accented letters must all survive a round trip
// through bound parameters. An equality match against the lowercased name still finds the row, so
// the comparison ignores case, accented letters included.
TEST_F(DataAccess, textsRoundTripAndMatchIgnoringCase)
{
    const QString name = QStringLiteral("L'Heureux \"Él\" 100% _a_; É");
    runDataAccess(u"dbSaveCustomer", [&](AccessFrame &f) {
        f.execute("INSERT INTO customer (customer_id, customer_lastname) VALUES (?, ?)", {2, name});
    });
    QString loaded = QStringLiteral("untouched");
    QString middle = QStringLiteral("as Clear left it");
    runDataAccess(u"dbLoadCustomer", [&](AccessFrame &f) {
        const db::ResultSet rs = f.query("SELECT customer_lastname, customer_middle_name FROM customer "
                                         "WHERE customer_id = ?", {2});
        RecordColumns::readText(rs, QStringLiteral("customer_lastname"), loaded);
        // readText leaves its target untouched when the column is Null.
        RecordColumns::readText(rs, QStringLiteral("customer_middle_name"), middle);  // Null: left alone
    });
    EXPECT_EQ(loaded, name);
    EXPECT_EQ(middle, QStringLiteral("as Clear left it"));
    EXPECT_EQ(count("SELECT count(*) AS n FROM customer WHERE customer_lastname = ?", {name.toLower()}), 1);
    // escapeLike makes the name's own % literal, and the appended % is the only wildcard, so the
    // prefix matches; with an added x nothing matches.
    EXPECT_EQ(count("SELECT count(*) AS n FROM customer WHERE customer_lastname LIKE ? ESCAPE '\\'",
                    {db::escapeLike(u"l'heureux \"él\" 100%") + u'%'}),
              1);
    EXPECT_EQ(count("SELECT count(*) AS n FROM customer WHERE customer_lastname LIKE ? ESCAPE '\\'",
                    {db::escapeLike(u"l'heureux \"él\" 100%x")}),
              0);
}

// signPadded puts a space before positive numbers and keeps the minus on negative ones;
// requireNumber accepts both forms and throws on empty, blank, inner spaces, trailing letters,
// decimals, and "New". isNewKey ignores case but not a leading space.
TEST(RecordColumns, signPaddingAndNumberChecks)
{
    EXPECT_EQ(RecordColumns::signPadded(12), QStringLiteral(" 12"));
    EXPECT_EQ(RecordColumns::signPadded(-3), QStringLiteral("-3"));
    EXPECT_EQ(RecordColumns::requireNumber(u" 12"), 12);
    EXPECT_EQ(RecordColumns::requireNumber(u"-3"), -3);
    for (const char16_t *bad : {u"", u" ", u"1 2", u"12a", u"1.5", u"New"}) {
        SCOPED_TRACE(QString::fromUtf16(bad).toStdString());
        EXPECT_ANY_THROW(RecordColumns::requireNumber(bad));
    }
    EXPECT_TRUE(RecordColumns::isNewKey(u"nEw"));
    EXPECT_FALSE(RecordColumns::isNewKey(u" new"));
}

TEST_F(DataAccess, moneyColumnsLoadInTheWorkingLanguage)
{
    runDataAccess(u"dbSaveCustomer", [](AccessFrame &f) {
        // Stored with a dot; readLocalized must return it with a comma in French and with a dot in
        // English.
        f.execute("INSERT INTO customer (customer_id, customer_discount_amt) VALUES (2, '12.50')");
    });
    struct Case {
        const char *language;
        const char *expected;
    };
    for (const Case &c : {Case{"french", "12,50"}, Case{"English", "12.50"}}) {
        SCOPED_TRACE(c.language);
        gLanguage() = QString::fromLatin1(c.language);
        QString amount;
        runDataAccess(u"dbLoadCustomer", [&](AccessFrame &f) {
            RecordColumns::readLocalized(f.query("SELECT customer_discount_amt FROM customer WHERE customer_id = 2"),
                                         QStringLiteral("customer_discount_amt"), amount);
        });
        EXPECT_EQ(amount, QLatin1String(c.expected));
    }
    // gLanguage is global state, so it is cleared to keep later tests from reading amounts in the
    // last language set.
    gLanguage().clear();
}

// After OpenDB the database stays held across calls, so closeDatabase throws until CloseDB
// releases it.
TEST_F(DataAccess, openDbHoldsTheDatabaseUntilCloseDb)
{
    DataAccessLayer dal;
    dal.OpenDB();
    EXPECT_TRUE(hasDatabase());
    EXPECT_THROW(closeDatabase(), db::DbError);  // a backup cannot close it under the import
    dal.CloseDB();
    EXPECT_FALSE(hasDatabase());
}

// Within an OpenDB run every call shares one open transaction; the cancelled call undoes only its
// own insert of 11, and CloseDB commits 10 and 12.
TEST_F(DataAccess, anOpenDbRunIsOneTransactionInWhichACancelledCallUndoesOnlyItself)
{
    auto insert = [](qint64 id, const char *table) {
        return runDataAccess(u"dbImportProduct", [&](AccessFrame &f) {
            f.execute("INSERT INTO customer (customer_id, customer_lastname) VALUES (?, ?)", {id, QStringLiteral("Run")});
            if (std::string_view(table) != "customer")
                f.execute("INSERT INTO no_such_table VALUES (1)");
        });
    };
    ui.queueErrorBoxAnswer(ErrorBoxAnswer::Cancel);
    DataAccessLayer dal;
    dal.OpenDB();
    EXPECT_EQ(insert(10, "customer"), AccessStatus::Done);
    EXPECT_EQ(insert(11, "no_such_table"), AccessStatus::Cancelled);
    EXPECT_EQ(insert(12, "customer"), AccessStatus::Done);
    EXPECT_TRUE(gDatabase().inTransaction());  // nothing is committed before CloseDB
    dal.CloseDB();
    EXPECT_FALSE(hasDatabase());

    reloadDatabaseSettings();  // what CloseDB committed is in the file
    EXPECT_EQ(count("SELECT count(*) AS n FROM customer WHERE customer_lastname = 'Run'"), 2);
    EXPECT_EQ(count("SELECT count(*) AS n FROM customer WHERE customer_id = 11"), 0);
}

// OpenDB reports a failure by throwing, never through a box, and leaves no database held.
TEST(DataAccessOpening, openDbThrowsToItsCallerWithoutABox)
{
    DataFolder folder;
    ScriptedUiService ui;
    basic::ScopedUiService scope(ui);
    DataAccessLayer dal;
    EXPECT_THROW(dal.OpenDB(), db::DbError);
    EXPECT_TRUE(ui.calls().empty());
    EXPECT_FALSE(hasDatabase());
}

TEST(DataAccessLocking, aSaveThatCannotGetTheLockShowsTheBoxAndRetrySavesOnceTheLockIsFree)
{
    DataFolder folder;
    prepareDatabase();
    {
        // The 20 ms timeout is set through a lease, and the test relies on it still holding for
        // the later calls, so the box appears almost at once.
        DatabaseLease lease;
        lease.connection().setBusyTimeout(20);  // the test does not wait the program's 10 s
    }
    // Another program holds the write lock until the user, seeing the box, has it finish.
    auto other = std::make_unique<db::Connection>(DataLocation::databasePath(), DataLocation::databasePassword());
    // Takes the write lock on a second connection, so the save's write finds the database busy.
    other->executeScript("BEGIN IMMEDIATE;");
    ActingUiService ui;
    basic::ScopedUiService scope(ui);
    // The box's action releases the lock before answering Retry, so the second attempt can write.
    ui.onErrorBox = [&](const basic::ErrorBoxRequest &) {
        other.reset();  // rolls back and closes: the lock is free
        return ErrorBoxAnswer::Retry;
    };
    EXPECT_EQ(runDataAccess(u"dbSaveCustomer",
                            [](AccessFrame &f) {
                                f.query("SELECT count(*) AS n FROM customer");  // a save reads first
                                f.execute("INSERT INTO customer (customer_id, customer_lastname) VALUES (2, 'Roy')");
                            }),
              AccessStatus::Done);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].location, QStringLiteral("prjAccess.DataAccessLayer.dbSaveCustomer"));
    EXPECT_EQ(ui.boxes[0].number, 5);  // SQLITE_BUSY
    EXPECT_TRUE(ui.boxes[0].description.contains(u"another program is writing")) << ui.boxes[0].description.toStdString();
    // A fresh lease confirms that customer 2 really reached the database.
    DatabaseLease lease;
    EXPECT_EQ(lease.connection().query("SELECT count(*) AS n FROM customer WHERE customer_id = 2").value("n").toLongLong(), 1);
}

// The busy message follows gLanguage, with %1 replaced by the database path; each language gets
// its own ui so calls()[0] is that language's box.
TEST(DataAccessLocking, theLockedDatabaseIsNamedInTheWorkingLanguage)
{
    DataFolder folder;
    prepareDatabase();
    {
        DatabaseLease lease;
        lease.connection().setBusyTimeout(20);
    }
    db::Connection other(DataLocation::databasePath(), DataLocation::databasePassword());
    other.executeScript("BEGIN IMMEDIATE;");
    struct Case {
        const char *language;
        const char *text;
    };
    const Case cases[] = {
        {"english", "The database \"%1\" is locked: another program is writing to it. Try again when it has finished."},
        {"french", "La base de données « %1 » est verrouillée : un autre programme y écrit. Réessayez quand il aura "
                   "fini."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.language);
        gLanguage() = QLatin1String(c.language);
        ScriptedUiService ui;
        basic::ScopedUiService scope(ui);
        ui.queueErrorBoxAnswer(ErrorBoxAnswer::Cancel);
        EXPECT_EQ(runDataAccess(u"dbSaveCustomer",
                                [](AccessFrame &f) {
                                    f.execute("INSERT INTO customer (customer_id, customer_lastname) VALUES (2, 'Roy')");
                                }),
                  AccessStatus::Cancelled);
        ASSERT_EQ(ui.calls().size(), 1u);
        EXPECT_EQ(ui.calls()[0].errorBox.number, 5);  // SQLITE_BUSY
        EXPECT_EQ(ui.calls()[0].errorBox.description, QString::fromUtf8(c.text).arg(DataLocation::databasePath()));
    }
    gLanguage().clear();
}
