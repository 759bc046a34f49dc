#include "app/data/Schema.h"

#include <QCryptographicHash>
#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

#include "DataFolder.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"

namespace {

qint64 count(db::Connection &c, const char *sql)
{
    return c.query(sql).value(QStringLiteral("n")).toLongLong();
}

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
    ASSERT_EQ(prepareDatabase(), StartupDatabase::Created);
    QFile file(folder.path() + QStringLiteral("/dorvanta.mdb"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_NE(file.read(16), QByteArray("SQLite format 3\0", 16));  // encrypted: plain SQLite cannot read it
    file.close();
    reloadDatabaseSettings();  // forget everything; reopen from the file alone

    DatabaseLease lease;
    db::Connection &c = lease.connection();
    QStringList tables;
    for (db::ResultSet rs = c.query("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"); !rs.eof();
         rs.moveNext())
        tables << rs.text(QStringLiteral("name"));
    QStringList expected = Schema::tableNames();
    expected.sort();
    EXPECT_EQ(tables, expected);
    EXPECT_EQ(c.query("PRAGMA table_info(invoice)").rowCount(), 37u);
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
        EXPECT_EQ(count(c, sql), 0);
    }
    EXPECT_EQ(count(c, "SELECT count(*) AS n FROM province"), 13 + 51);  // provinces, territories, states, DC
    EXPECT_EQ(count(c, "SELECT count(*) AS n FROM location"), count(c, "SELECT count(*) AS n FROM province"));
    EXPECT_EQ(c.query("SELECT prov_state_desc_french AS d FROM province WHERE prov_state_id = 10").text("d"),
              QStringLiteral("Québec"));
    EXPECT_EQ(count(c, "SELECT count(*) AS n FROM phone_type WHERE phone_type_id BETWEEN 0 AND 3"), 4);
    EXPECT_EQ(count(c, "SELECT count(*) AS n FROM campaign"), 42 * 18);
    EXPECT_EQ(c.query("SELECT min(campaign_id) AS a, max(campaign_id) AS b FROM campaign").text("a"),
              QStringLiteral("1999-01"));
    EXPECT_EQ(c.query("SELECT max(campaign_id) AS b FROM campaign").text("b"), QStringLiteral("2040-18"));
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
    c.execute("INSERT INTO customer (customer_id) VALUES (2)");
    EXPECT_EQ(count(c, "SELECT language_id AS n FROM customer WHERE customer_id = 2"), 0);
    c.execute("INSERT INTO order_item (order_no, product_key) VALUES (0, 1)");
    EXPECT_THROW(c.execute("INSERT INTO order_item (order_no, product_key) VALUES (0, 1)"), db::DbError);
}

TEST(Schema, existingDatabaseIsNeverReplaced)
{
    DataFolder folder;
    prepareDatabase();
    const QString path = DataLocation::databasePath();
    const QByteArray before = fileHash(path);
    EXPECT_EQ(prepareDatabase(), StartupDatabase::Existing);
    EXPECT_THROW(Schema::createDatabase(path, DataLocation::databasePassword()), db::DbError);
    EXPECT_EQ(fileHash(path), before);
}

TEST(Schema, passwordComesFromTheSetting)
{
    DataFolder folder;
    qputenv("DORVANTA_DB_PASSWORD", "another secret");
    reloadDatabaseSettings();
    prepareDatabase();
    EXPECT_NO_THROW(db::Connection(DataLocation::databasePath(), "another secret"));
    EXPECT_THROW(db::Connection(DataLocation::databasePath(), "wo5hlpz"), db::DbError);
}
