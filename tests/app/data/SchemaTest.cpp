/*
 * Tests how a start of the program prepares its database: prepareDatabase creates, keeps or
 * rebuilds the database file in the data folder, while Schema supplies the table list, the seed
 * rows and the one-time upgrades run on older files. Each test makes a fresh DataFolder, calls
 * prepareDatabase, then reads and writes through a DatabaseLease connection.
 * reloadDatabaseSettings between calls makes the next prepareDatabase behave as a new start. File
 * hashes prove that a start left a file byte for byte as it was, and folder listings prove what a
 * failed, killed or rebuilt start left on disk. Schema::setBuildInterruption hooks each build step
 * so a kill can be acted out.
 */
#include "app/data/Schema.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "CustomerFixture.h"
#include "DataFolder.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"

namespace {

// Returns column "n" of the first result row as an integer, so every query passed here names its
// single result column n.
qint64 count(db::Connection &c, const char *sql)
{
    return c.query(sql).value(QStringLiteral("n")).toLongLong();
}

// Hashes the whole file content, so any rewrite of the file changes the result, even one that
// keeps the same data; tests compare it before and after a start.
QByteArray fileHash(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

} // namespace

TEST(Schema, firstStartCreatesADatabaseThatReopensWithEveryTable)
{
    DataFolder folder;
    // On an empty data folder the first start must report Created, not Existing or Rebuilt.
    ASSERT_EQ(prepareDatabase(), StartupDatabase::Created);
    QFile file(folder.path() + QStringLiteral("/dorvanta.mdb"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The explicit length 16 keeps the header's trailing NUL in the compared bytes.
    EXPECT_NE(file.read(16), QByteArray("SQLite format 3\0", 16));  // encrypted: plain SQLite cannot read it
    file.close();
    reloadDatabaseSettings();  // forget everything; reopen from the file alone

    DatabaseLease lease;
    db::Connection &c = lease.connection();
    QStringList tables;
    // Every table the file holds, in name order, so the result can be compared with the sorted
    // Schema::tableNames list; an extra or a missing table fails.
    for (db::ResultSet rs = c.query("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"); !rs.eof();
         rs.moveNext())
        tables << rs.text(QStringLiteral("name"));
    QStringList expected = Schema::tableNames();
    expected.sort();
    EXPECT_EQ(tables, expected);
    // The invoice column count, 38, includes the compound mark column that a later test strips and
    // expects to be restored.
    EXPECT_EQ(c.query("PRAGMA table_info(invoice)").rowCount(), 38u);
}

TEST(Schema, seedHoldsCodeTablesAndReservedRows)
{
    DataFolder folder;
    prepareDatabase();
    DatabaseLease lease;
    db::Connection &c = lease.connection();

    // Codes are list positions: 0..n-1 without gaps.
    for (const char *sql : {"SELECT count(*) - max(prov_state_id) - 1 + min(prov_state_id) AS n FROM province",
                            "SELECT count(*) - max(location_id) - 1 + min(location_id) AS n FROM location",
                            "SELECT count(*) - max(country_id) - 1 + min(country_id) AS n FROM country",
                            "SELECT min(prov_state_id) + min(location_id) AS n FROM province, location"}) {
        SCOPED_TRACE(sql);
        // count - max - 1 + min is 0 exactly when distinct ids run without gaps: ids 0..12 give 13
        // - 12 - 1 + 0 = 0, while ids 0, 1, 3 give 3 - 3 - 1 + 0 = -1. The last query is 0 only if
        // both minimums are 0 (with no negative ids); the cross join keeps each table's minimum.
        EXPECT_EQ(count(c, sql), 0);
    }
    EXPECT_EQ(count(c, "SELECT count(*) AS n FROM province"), 13 + 51);  // provinces, territories, states, DC
    // One location row per province row.
    EXPECT_EQ(count(c, "SELECT count(*) AS n FROM location"), count(c, "SELECT count(*) AS n FROM province"));
    EXPECT_EQ(c.query("SELECT prov_state_desc_french AS d FROM province WHERE prov_state_id = 10").text("d"),
              QStringLiteral("Québec"));
    EXPECT_EQ(count(c, "SELECT count(*) AS n FROM phone_type WHERE phone_type_id BETWEEN 0 AND 3"), 4);
    // Years 1999 through 2040 are 42 years of 18 campaigns each, 756 rows; the next two checks pin
    // the first and last ids as text.
    EXPECT_EQ(count(c, "SELECT count(*) AS n FROM campaign"), 42 * 18);
    EXPECT_EQ(c.query("SELECT min(campaign_id) AS a, max(campaign_id) AS b FROM campaign").text("a"),
              QStringLiteral("1999-01"));
    EXPECT_EQ(c.query("SELECT max(campaign_id) AS b FROM campaign").text("b"), QStringLiteral("2040-18"));
    // Reserved rows the program relies on: customer 1 in language 0, product 1, and order 0 tied
    // to a location that exists.
    EXPECT_EQ(count(c, "SELECT count(*) AS n FROM customer WHERE customer_id = 1 AND language_id = 0"), 1);
    EXPECT_EQ(count(c, "SELECT count(*) AS n FROM product WHERE product_key = 1"), 1);
    EXPECT_EQ(count(c, "SELECT count(*) AS n FROM orders, location "
                       "WHERE order_no = 0 AND orders.location_id = location.location_id"), 1);
    // Exactly one settings row, in English, whose province exists (its load joins on it).
    EXPECT_EQ(count(c, "SELECT count(*) AS n FROM system_information"), 1);
    EXPECT_EQ(count(c, "SELECT count(*) AS n FROM system_information, province "
                       "WHERE system_information.rep_prov_state = province.prov_state_id "
                       "AND language = 'english'"), 1);
}

TEST(Schema, aNewCustomerGetsLanguageZeroAndOrderLinesAreUnique)
{
    DataFolder folder;
    prepareDatabase();
    DatabaseLease lease;
    db::Connection &c = lease.connection();
    // Only the id is given, so the language comes from the column default, which must be 0.
    c.execute("INSERT INTO customer (customer_id) VALUES (2)");
    EXPECT_EQ(count(c, "SELECT language_id AS n FROM customer WHERE customer_id = 2"), 0);
    c.execute("INSERT INTO order_item (order_no, product_key) VALUES (0, 1)");
    // A second line with the same order and product breaks the unique pair and surfaces as
    // db::DbError.
    EXPECT_THROW(c.execute("INSERT INTO order_item (order_no, product_key) VALUES (0, 1)"), db::DbError);
}

TEST(Schema, existingDatabaseIsNeverReplaced)
{
    DataFolder folder;
    prepareDatabase();
    const QString path = DataLocation::databasePath();
    const QByteArray before = fileHash(path);
    // A second start on the same folder finds the file and keeps it.
    EXPECT_EQ(prepareDatabase(), StartupDatabase::Existing);
    // Creating over an existing file is refused with an exception, and the hash check after shows
    // not a byte of it was written.
    EXPECT_THROW(Schema::createDatabase(path, DataLocation::databasePassword()), db::DbError);
    EXPECT_EQ(fileHash(path), before);
}

TEST(Schema, passwordComesFromTheSetting)
{
    DataFolder folder;
    // The password is read from an environment variable; reloadDatabaseSettings makes the start
    // pick up the new value.
    qputenv("DORVANTA_DB_PASSWORD", "another secret");
    reloadDatabaseSettings();
    prepareDatabase();
    EXPECT_NO_THROW(db::Connection(DataLocation::databasePath(), "another secret"));
    // A connection with any other password is refused.
    EXPECT_THROW(db::Connection(DataLocation::databasePath(), "wo5hlpz"), db::DbError);
}

namespace {

QStringList filesIn(const QString &folder)
{
    // Hidden files are listed too, so no leftover escapes the check, and names come sorted so they
    // compare with sorted expected lists.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// Permission bits as the file system keeps them (Qt's per-user bits left out).
QFile::Permissions modeOf(const QString &path)
{
    return QFile::permissions(path) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
}

qint64 settingsRows()
{
    // Opens its own lease, so it reads the database as the last start left it; a finished build
    // holds exactly one settings row.
    DatabaseLease lease;
    return count(lease.connection(), "SELECT count(*) AS n FROM system_information");
}

// Thrown from the interruption hook to unwind the build at a chosen step; being no db::DbError, it
// shows the start lets it through rather than catching it.
struct KilledBuild {};

} // namespace

TEST(FirstStart, aStartKilledAtAnyStepLeavesNoDatabaseAndTheNextStartBuildsOne)
{
    // One run per step, each in a fresh folder, so a kill is acted out at every point of the
    // build.
    for (const Schema::BuildStep step :
         {Schema::BuildStep::FileMade, Schema::BuildStep::TablesWritten, Schema::BuildStep::Committed}) {
        SCOPED_TRACE(int(step));
        DataFolder folder;
        const QString leftover = folder.path() + QStringLiteral("/dorvanta.mdb.new-Killed");
        // Called at every step: while building, the database path must not exist yet, and the file
        // being built must lie in the data folder itself.
        Schema::setBuildInterruption([&](Schema::BuildStep at, const QString &building) {
            EXPECT_FALSE(QFile::exists(DataLocation::databasePath()));
            EXPECT_EQ(QFileInfo(building).absolutePath(), QFileInfo(folder.path()).absoluteFilePath());
            if (at != step)
                return;
            // The build's own file is copied under another name before the throw, so the folder
            // check below shows the builder removed its own file on unwind.
            QFile::copy(building, leftover);  // what a kill leaves on disk
            throw KilledBuild();
        });
        EXPECT_THROW(prepareDatabase(), KilledBuild);
        // Clears the hook, whose captures refer to this loop pass, so later starts run without it.
        Schema::setBuildInterruption({});
        EXPECT_EQ(filesIn(folder.path()), QStringList{QStringLiteral("dorvanta.mdb.new-Killed")});

        // The next start removes the leftover that bears the building suffix and builds afresh,
        // leaving only the database file.
        EXPECT_EQ(prepareDatabase(), StartupDatabase::Created);
        EXPECT_EQ(filesIn(folder.path()), QStringList{QStringLiteral("dorvanta.mdb")});
        EXPECT_EQ(settingsRows(), 1);
    }
}

TEST(FirstStart, anUnfinishedDatabaseIsSetAsideAndRebuilt)
{
    // Set-aside files carry today's date in ISO form, YYYY-MM-DD, after this prefix.
    const QString broken = QStringLiteral("dorvanta.mdb.broken-") + QDate::currentDate().toString(Qt::ISODate);
    struct Case {
        const char *name;
        std::function<void(const QString &path)> make;
        QStringList setAside;
    };
    // Each case leaves a file state a start cannot use; setAside lists the names the start must
    // have moved out of the way.
    const Case cases[] = {
        {"0 bytes", [](const QString &p) { QFile f(p); f.open(QIODevice::WriteOnly); }, {broken}},
        {"keyed, no table",
         [](const QString &p) {
             // A keyed file whose only table is created and dropped, so it opens with the password
             // but holds no table.
             db::Connection c(p, DataLocation::databasePassword(), db::Connection::OpenMode::CreateNew);
             db::Transaction tx(c);
             c.executeScript("CREATE TABLE t (x); DROP TABLE t;");
             tx.commit();
         },
         {broken}},
        {"keyed, some tables but no settings",
         [](const QString &p) {
             // A keyed file with one table but no settings row, which a finished build always has.
             db::Connection c(p, DataLocation::databasePassword(), db::Connection::OpenMode::CreateNew);
             c.execute("CREATE TABLE customer (customer_id INTEGER PRIMARY KEY)");
         },
         {broken}},
        {"0 bytes with a journal",
         [](const QString &p) {
             QFile(p).open(QIODevice::WriteOnly);
             QFile j(p + QStringLiteral("-journal"));
             j.open(QIODevice::WriteOnly);
             // A journal of 512 filler bytes beside an empty file; both are set aside, the journal
             // keeping its suffix after the new name.
             j.write(QByteArray(512, '\x7f'));
         },
         {broken, broken + QStringLiteral("-journal")}},
        {"a journal without its database",
         [](const QString &p) {
             QFile j(p + QStringLiteral("-journal"));
             j.open(QIODevice::WriteOnly);
             // A journal alone is set aside too, though no database file existed.
             j.write(QByteArray(512, '\x7f'));
         },
         {broken + QStringLiteral("-journal")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DataFolder folder;
        const QString path = DataLocation::databasePath();
        c.make(path);
        // Each file's hash is kept by name before the start, so each set-aside file can be
        // compared with what it held under its old name.
        QMap<QString, QByteArray> before;
        for (const QString &file : filesIn(folder.path()))
            before[file] = fileHash(folder.path() + u'/' + file);

        EXPECT_EQ(prepareDatabase(), StartupDatabase::Rebuilt);
        QStringList expected = c.setAside;
        expected << QStringLiteral("dorvanta.mdb");
        expected.sort();
        EXPECT_EQ(filesIn(folder.path()), expected);
        // Kept as it was, never deleted.
        for (const QString &file : c.setAside) {
            // Maps a set-aside name back to the old one: broken plus "-journal" becomes the
            // database name plus "-journal".
            const QString original = QString(file).replace(broken, QStringLiteral("dorvanta.mdb"));
            EXPECT_EQ(fileHash(folder.path() + u'/' + file), before.value(original)) << file.toStdString();
        }
        EXPECT_EQ(settingsRows(), 1);
        reloadDatabaseSettings();
        // After a reload the rebuilt file counts as existing and is kept.
        EXPECT_EQ(prepareDatabase(), StartupDatabase::Existing);  // and the next start keeps it
    }
}

TEST(FirstStart, aSecondUnfinishedDatabaseTheSameDayKeepsTheFirst)
{
    DataFolder folder;
    const QString broken = QStringLiteral("dorvanta.mdb.broken-") + QDate::currentDate().toString(Qt::ISODate);
    // Each pass leaves an empty database file and starts again; the second set-aside cannot reuse
    // the first's name, so it gets "-2" and the first is kept.
    for (int i = 0; i < 2; ++i) {
        reloadDatabaseSettings();
        // Removing first clears the database the previous pass rebuilt, so the file opened next is
        // empty.
        QFile::remove(DataLocation::databasePath());
        QFile(DataLocation::databasePath()).open(QIODevice::WriteOnly);
        EXPECT_EQ(prepareDatabase(), StartupDatabase::Rebuilt);
    }
    EXPECT_EQ(filesIn(folder.path()), (QStringList{QStringLiteral("dorvanta.mdb"), broken, broken + QStringLiteral("-2")}));
}

TEST(FirstStart, aFileThatDoesNotOpenIsReportedAndLeftAlone)
{
    DataFolder folder;
    const QString path = DataLocation::databasePath();
    {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        // 4096 bytes that are neither empty nor openable: the start reports the error and neither
        // renames nor changes the file.
        f.write(QByteArray(4096, 'x'));
    }
    const QByteArray before = fileHash(path);
    EXPECT_THROW(prepareDatabase(), db::DbError);
    EXPECT_EQ(filesIn(folder.path()), QStringList{QStringLiteral("dorvanta.mdb")});
    EXPECT_EQ(fileHash(path), before);
}

TEST(FirstStart, theDataFolderAndTheDatabaseAreTheOwnersOnly)
{
    DataFolder parent;
    const QString home = parent.path() + QStringLiteral("/nested/data");
    // A nested folder that does not exist yet; the start creates it, and the innermost folder must
    // end up owner-only.
    qputenv("DORVANTA_HOME", home.toLocal8Bit());
    reloadDatabaseSettings();
    const auto ownerOnly = QFile::ReadOwner | QFile::WriteOwner;
    EXPECT_EQ(prepareDatabase(), StartupDatabase::Created);
    EXPECT_EQ(modeOf(home), ownerOnly | QFile::ExeOwner);
    EXPECT_EQ(modeOf(DataLocation::databasePath()), ownerOnly);

    // A database made readable by all (as earlier versions did) is closed to group and others; a
    // read-only one stays read-only.
    const QString path = DataLocation::databasePath();
    const QFile::Permissions everyone = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    // Traced: readable by all and owner-writable becomes owner read and write; readable by all
    // without write becomes owner read only, since the expected mode keeps only the owner bits the
    // file had.
    for (const QFile::Permissions before : {everyone | QFile::WriteOwner, everyone}) {
        reloadDatabaseSettings();
        ASSERT_TRUE(QFile::setPermissions(path, before));
        EXPECT_EQ(prepareDatabase(), StartupDatabase::Existing);
        EXPECT_EQ(modeOf(path), before & (QFile::ReadOwner | QFile::WriteOwner));
    }
    // Gives the owner write access again after the read-only pass.
    QFile::setPermissions(path, ownerOnly);
}

TEST(Schema, aDatabaseMadeBeforeLinesCarriedTheirCompoundMarkGetsItAtStartAndKeepsItsFigures)
{
    DataFolder folder;
    prepareDatabase();
    // Each line's key, rates, price and quantity in insert order, taken before and after the start
    // to show the upgrade alters no figure.
    const char *lines = "SELECT group_concat(product_key || ':' || tax1_rate || '/' || tax2_rate || '/' || "
                        "item_price || '/' || item_quantity, ' ') AS t FROM (SELECT * FROM order_item ORDER BY rowid)";
    QString figures;
    {
        DatabaseLease lease;
        db::Connection &c = lease.connection();
        // The lines' table as the earlier version made it.
        db::Transaction tx(c);
        // Recreates the lines' table without its compound mark column.
        c.executeScript("DROP TABLE order_item; CREATE TABLE order_item (product_key INTEGER NOT NULL, "
                        "order_no INTEGER NOT NULL, discount_type_id INTEGER, item_discount_amt TEXT COLLATE FOLD, "
                        "tax1_rate TEXT COLLATE FOLD, tax2_rate TEXT COLLATE FOLD, item_quantity INTEGER, "
                        "item_price TEXT COLLATE FOLD, item_credit_flag TEXT COLLATE FOLD, "
                        "item_inventory_flag TEXT COLLATE FOLD, item_page TEXT COLLATE FOLD, "
                        "UNIQUE (order_no, product_key))");
        QString workTable = c.query("SELECT sql FROM sqlite_master WHERE name = 'invoice'").text(QStringLiteral("sql"));
        // Guards that the column text is really in the stored statement, so the removal below
        // cannot silently leave invoice unchanged; the match depends on the exact layout of the
        // stored statement.
        ASSERT_TRUE(workTable.contains(QStringLiteral(",\n    OrderTaxCompound TEXT COLLATE FOLD")));
        workTable.remove(QStringLiteral(",\n    OrderTaxCompound TEXT COLLATE FOLD"));
        c.executeScript("DROP TABLE invoice");
        c.executeScript(workTable.toStdString());
        tx.commit();
        // No orders row is added for order 8, so one line has no order to take a mark from.
        c.execute("INSERT INTO orders (order_no, location_id, order_tax_compound, order_tax1, order_tax2) "
                  "VALUES (5, 0, 'Y', '5', '7.875'), (6, 0, 'n', '5', '7.5'), (7, 0, 'y', 'x', '7.5')");
        // Order 5 compounds: a compounded line, one entered before the order compounded, one whose
        // first rate is 0 (both readings bill the same: marked as the order compounds); order 6
        // does not; order 7 holds a rate that is no number. Order 5's last line holds the second
        // rate as typed in the other decimal form ("7,5" is 7.5, as every reader reads it).
        c.execute("INSERT INTO order_item (order_no, product_key, tax1_rate, tax2_rate, item_price, item_quantity) "
                  "VALUES (5, 1, '5', '7.875', '10', 2), (5, 2, '5', '7.5', '3.5', 1), (5, 3, '0', '7.5', '1', 1), "
                  "(6, 1, '5', '7.5', '4', 3), (7, 1, '5', '7.5', '4', 3), (8, 1, '5', '7.875', '1', 1), "
                  "(5, 4, '5', '7,5', '2', 1)");
        figures = c.query(lines).text(QStringLiteral("t"));
    }
    reloadDatabaseSettings();
    EXPECT_EQ(prepareDatabase(), StartupDatabase::Existing);
    {
        DatabaseLease lease;
        db::Connection &c = lease.connection();
        // Traced: order 5's first line is y, its 7.5 line n, its line with first rate 0 y; order 6
        // does not compound, n; order 7 is y though a rate is no number; order 8 has no order row,
        // n; the last line reads "7,5" as 7.5, not 7.875, so n.
        EXPECT_EQ(c.query("SELECT group_concat(order_no || ':' || item_tax_compound, ' ') AS t FROM "
                          "(SELECT * FROM order_item ORDER BY rowid)")
                      .text(QStringLiteral("t")),
                  u"5:y 5:n 5:y 6:n 7:y 8:n 5:n");
        EXPECT_EQ(c.query(lines).text(QStringLiteral("t")), figures);
        EXPECT_EQ(c.query("PRAGMA table_info(invoice)").rowCount(), 38u);
        // Returns false when the column is already present, so running it again writes nothing.
        EXPECT_FALSE(Schema::addCompoundMarks(c)) << "a second start finds the column and changes nothing";
    }
    const QByteArray after = fileHash(DataLocation::databasePath());
    reloadDatabaseSettings();
    EXPECT_EQ(prepareDatabase(), StartupDatabase::Existing);
    // An unchanged hash after another start shows the upgrade did not rewrite the file.
    EXPECT_EQ(fileHash(DataLocation::databasePath()), after);
}

TEST(Schema, aDatabaseMadeBeforeTheOrderSearchIndexGetsItAtStartOnceUnlessReadOnly)
{
    DataFolder folder;
    EXPECT_EQ(prepareDatabase(), StartupDatabase::Created);
    // Opens its own lease each call, so it reads what the last start left.
    const auto indexColumns = [] {
        DatabaseLease lease;
        QStringList names;  // in the index's order
        for (db::ResultSet rs = lease.connection().query("PRAGMA index_info(orders_search_index)"); !rs.eof();
             rs.moveNext())
            names.append(rs.text(QStringLiteral("name")));
        return names.join(u',');
    };
    EXPECT_EQ(indexColumns(), u"campaign_id,order_no,customer_id,order_date") << "a new database has it";
    const auto dropIndex = [] {
        DatabaseLease lease;
        // Dropping the index gives the file the shape of a database made before it.
        lease.connection().execute("DROP INDEX orders_search_index");
    };
    dropIndex();
    const QString path = DataLocation::databasePath();
    const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner;

    // A read-only file is left as it is.
    reloadDatabaseSettings();
    // With the file owner-read only, the start must not write, so the index stays missing and the
    // column list is empty.
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner));
    EXPECT_EQ(prepareDatabase(), StartupDatabase::Existing);
    EXPECT_TRUE(indexColumns().isEmpty());
    reloadDatabaseSettings();
    // Write access restored; the next start then adds the index.
    ASSERT_TRUE(QFile::setPermissions(path, ownerOnly));

    EXPECT_EQ(prepareDatabase(), StartupDatabase::Existing);
    EXPECT_EQ(indexColumns(), u"campaign_id,order_no,customer_id,order_date");
    {
        DatabaseLease lease;
        // Returns false when the index is already there.
        EXPECT_FALSE(Schema::addSearchIndex(lease.connection()))
            << "a second start finds it and changes nothing";
    }
    const QByteArray after = fileHash(path);
    reloadDatabaseSettings();
    EXPECT_EQ(prepareDatabase(), StartupDatabase::Existing);
    EXPECT_EQ(fileHash(path), after);
}

namespace {

QString queryPlan(db::Connection &c, const char *sql)
{
    QString plan;
    const std::string explained = std::string("EXPLAIN QUERY PLAN ") + sql;
    // Binds one campaign id, so each query explained has exactly one placeholder; the plan's
    // "detail" rows are joined one per line.
    for (db::ResultSet rs = c.query(explained, {QStringLiteral("2005-07")}); !rs.eof(); rs.moveNext())
        plan += rs.text(QStringLiteral("detail")) + u'\n';
    return plan;
}

} // namespace

// The index of the lines' amounts: made with a new database, added once at start to a database
// made before it, holding every line but those of order 0; only a query that leaves order 0 out
// in its words reads it (and reads it alone), every other lookup of an order's lines keeps the
// narrower unique index.
TEST(Schema, theLinesAmountsIndexIsAddedAtStartOnceAndServesOnlyTheCampaignSums)
{
    DataFolder folder;
    prepareDatabase();
    const char *indexes = "SELECT count(*) AS n FROM sqlite_master WHERE type = 'index' "
                          "AND name = 'order_item_amounts_index'";
    const char *sums = "SELECT orders.order_no, order_item.product_key, order_item.item_price, "
                       "order_item.item_credit_flag, order_item.item_quantity, order_item.discount_type_id, "
                       "order_item.item_discount_amt, order_item.item_inventory_flag FROM order_item "
                       "JOIN orders ON orders.order_no = order_item.order_no "
                       "WHERE orders.campaign_id = ? AND order_item.order_no <> 0";
    {
        DatabaseLease lease;
        db::Connection &c = lease.connection();
        EXPECT_EQ(count(c, indexes), 1);
        const QString plan = queryPlan(c, sums);
        // A covering index means the sums read every column they need from the index without
        // touching the table.
        EXPECT_TRUE(plan.contains(u"COVERING INDEX order_item_amounts_index")) << plan.toStdString();
        // Neither lookup states order_no <> 0, so neither may use the index, which holds only
        // lines of other orders.
        for (const char *lookup : {"SELECT * FROM order_item WHERE order_no = ? ORDER BY rowid",
                                   "SELECT item_price, tax1_rate FROM order_item JOIN orders USING (order_no) "
                                   "WHERE orders.campaign_id = ?"}) {
            const QString lookupPlan = queryPlan(c, lookup);
            EXPECT_FALSE(lookupPlan.contains(u"order_item_amounts_index")) << lookupPlan.toStdString();
        }
        c.execute("DROP INDEX order_item_amounts_index");
        // With the index gone, one line in order 0 and two in order 5 are added for the start to
        // index.
        c.execute("INSERT INTO order_item (order_no, product_key, item_price) "
                  "VALUES (0, 1, '5'), (5, 1, '7'), (5, 2, '8')");
    }
    reloadDatabaseSettings();
    EXPECT_EQ(prepareDatabase(), StartupDatabase::Existing);
    {
        DatabaseLease lease;
        db::Connection &c = lease.connection();
        EXPECT_EQ(count(c, indexes), 1);
        // INDEXED BY forces that index; a count of 2 shows it holds both order 5 lines and not the
        // order 0 line.
        EXPECT_EQ(count(c, "SELECT count(*) AS n FROM order_item INDEXED BY order_item_amounts_index "
                           "WHERE order_no <> 0"),
                  2);
        // Returns false once the index exists.
        EXPECT_FALSE(Schema::addLineAmountsIndex(c)) << "a second start finds the index and changes nothing";
    }
    const QByteArray after = fileHash(DataLocation::databasePath());
    reloadDatabaseSettings();
    EXPECT_EQ(prepareDatabase(), StartupDatabase::Existing);
    EXPECT_EQ(fileHash(DataLocation::databasePath()), after);
}

namespace {

qint64 userVersion()
{
    DatabaseLease lease;
    // The upgrade records that it ran by raising this header value to at least 1.
    return lease.connection().query("PRAGMA user_version").value(QStringLiteral("user_version")).toLongLong();
}

std::string chargeOf(qint64 customer)
{
    DatabaseLease lease;
    // Returned as std::string so it compares directly with the cases' char strings.
    return lease.connection()
        .query("SELECT customer_processing_charge AS t FROM customer WHERE customer_id = ?", {customer})
        .text(QStringLiteral("t"))
        .toStdString();
}

/// As the next start of the program.
StartupDatabase restart()
{
    // Reloading first makes prepareDatabase run a full start instead of reusing what the last one
    // loaded.
    reloadDatabaseSettings();
    return prepareDatabase();
}

} // namespace

// Earlier versions stored 0 for a customer's charge box left empty, and their order screen took
// that 0 (chosen from the list or typed) as no charge of her own. A database made by one of them
// has such zeros emptied once at start: they are no charge of her own again. A 0 typed after that
// start is a charge she was given and stays, as does every other charge.
TEST(Schema, aDatabaseFromBeforeEmptyChargesWereKeptHasItsZeroChargesEmptiedOnceAtStart)
{
    DataFolder folder;
    ASSERT_EQ(prepareDatabase(), StartupDatabase::Created);
    // A new database is already past the emptying, so it never runs on it.
    EXPECT_GE(userVersion(), 1) << "a new database is made up to date";

    struct Case {
        const char *stored;
        const char *after;
    };
    // Values reading as zero, with a comma decimal or surrounding spaces, become empty; an empty
    // value stays empty; nonzero amounts and text that is no number are kept.
    const Case cases[] = {
        {"0", ""},       {"0.00", ""},    {"0,00", ""},  {" 0 ", ""},        {"0.0000", ""},
        {"", ""},        {"2.50", "2.50"}, {"0.5", "0.5"}, {"0,50", "0,50"}, {"none", "none"},
    };
    // Ids start at 2 because customer 1 is the reserved seed row.
    qint64 id = 2;
    for (const Case &c : cases)
        CustomerFixture::addCustomer(id++, QStringLiteral("Dion, %1").arg(c.stored));
    {
        DatabaseLease lease;
        db::Connection &c = lease.connection();
        id = 2;
        // Overwrites the charge each customer was added with by the case's stored value.
        for (const Case &cs : cases)
            c.execute("UPDATE customer SET customer_processing_charge = ? WHERE customer_id = ?",
                      {QLatin1String(cs.stored), id++});
        // With user_version 0 the next start treats the file as made by an earlier version.
        c.execute("PRAGMA user_version = 0");  // as the earlier versions left it
    }

    EXPECT_EQ(restart(), StartupDatabase::Existing);
    id = 2;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(chargeOf(id++), c.after);
    }
    const qint64 upgraded = userVersion();
    EXPECT_GE(upgraded, 1);

    // A 0 typed since is hers: the next starts leave it, and the file, as they are.
    CustomerFixture::exec("UPDATE customer SET customer_processing_charge = '0' WHERE customer_id = 2");
    // Hashes are taken with the database closed, so the file is compared at rest before and after
    // the restart.
    closeDatabase();
    const QByteArray before = fileHash(DataLocation::databasePath());
    EXPECT_EQ(restart(), StartupDatabase::Existing);
    EXPECT_EQ(chargeOf(2), "0");
    // The version is not raised again when nothing is emptied.
    EXPECT_EQ(userVersion(), upgraded);
    closeDatabase();
    EXPECT_EQ(fileHash(DataLocation::databasePath()), before);
}

// The emptying and the mark that it ran are one transaction: a start that fails part-way leaves
// every charge and the mark as they were, and the next start does it all.
TEST(Schema, aStartThatFailsWhileEmptyingZeroChargesChangesNothing)
{
    DataFolder folder;
    prepareDatabase();
    for (qint64 id = 2; id <= 4; ++id)
        CustomerFixture::addCustomer(id, QStringLiteral("Dion, %1").arg(id));  // charge '0'
    {
        DatabaseLease lease;
        // Resets the version and adds a trigger that refuses any update of customer 4, so the
        // emptying fails on the third zero after customers 2 and 3 were updated inside it.
        db::Transaction tx(lease.connection());
        lease.connection().executeScript(
            "PRAGMA user_version = 0;"
            "CREATE TRIGGER refuse_third BEFORE UPDATE ON customer WHEN old.customer_id = 4 "
            "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
        tx.commit();
    }
    // The trigger's refusal comes out of the start as db::DbError.
    EXPECT_THROW(restart(), db::DbError);
    // Version 0 and all three charges still '0' show the partial updates were rolled back with the
    // mark.
    EXPECT_EQ(userVersion(), 0);
    for (qint64 id = 2; id <= 4; ++id)
        EXPECT_EQ(chargeOf(id), "0") << id;

    CustomerFixture::exec("DROP TRIGGER refuse_third");
    // With the trigger gone the next start empties all three charges and raises the version.
    EXPECT_EQ(restart(), StartupDatabase::Existing);
    EXPECT_GE(userVersion(), 1);
    for (qint64 id = 2; id <= 4; ++id)
        EXPECT_EQ(chargeOf(id), "") << id;
}
