/*
 * Checks the name order used for lists and for the database's NAMES collation, in both English and
 * French. It compares compareNames against hand-picked pairs, checks a connection's ORDER BY, and
 * checks that db::nameOrder gives the same order as the database's `ORDER BY name COLLATE NAMES,
 * id`. It also checks that nameOrderOfNearlyOrdered matches nameOrder for lists that arrive in
 * various arrangements. The locale is shared state set with setNameOrderLocale, and equal names
 * are separated by a second key, `ties`, which the list orders use as the database uses `id`.
 */
#include "platform/db/NameOrder.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/db/Connection.h"
#include "platform/db/ResultSet.h"

#include <algorithm>
#include <functional>
#include <numeric>
#include <vector>

namespace {

const QLocale English(QLocale::English, QLocale::Canada);
const QLocale French(QLocale::French, QLocale::Canada);

class NameOrder : public ::testing::Test {
protected:
    // Runs after every test of this fixture, so a test that ends on French leaves no French order
    // behind for the next test.
    void TearDown() override { db::setNameOrderLocale(English); }
};

} // namespace

TEST_F(NameOrder, comparesAsAPersonReadsInBothLanguages)
{
    struct Case {
        const char *name;
        const char16_t *before;
        const char16_t *after;
    };
    // Each case is checked in both directions and in both locales, so a comparison that answered
    // -1 either way would fail.
    const Case cases[] = {
        {"accented capital with its letter", u"Élise", u"Eric"},
        {"not after the last letter", u"Émile", u"Zoe"},
        {"case does not decide before the letters", u"adam", u"Bob"},
        {"cedilla with c", u"Çà", u"Ceci"},
        {"ligature as two letters", u"Œuvre", u"Orléans"},
        {"unaccented before accented", u"Eric", u"éric"},
    };
    for (const QLocale &locale : {English, French}) {
        db::setNameOrderLocale(locale);
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + " " + locale.name().toStdString());
            // The result must be exactly -1 or 1, not just a value with the right sign.
            EXPECT_EQ(db::compareNames(QStringView(c.before), QStringView(c.after)), -1);
            EXPECT_EQ(db::compareNames(QStringView(c.after), QStringView(c.before)), 1);
        }
        EXPECT_EQ(db::compareNames(u"eric", u"ERIC"), 0);  // the next ORDER BY key decides
    }
}

TEST_F(NameOrder, orderByUsesItOnEveryConnection)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The column is declared with FOLD, but the query below names NAMES, so the expected order
    // comes from NAMES.
    db::Connection c(dir.filePath(QStringLiteral("names.db")), "k", db::Connection::OpenMode::CreateNew);
    c.execute("CREATE TABLE t (name TEXT COLLATE FOLD)");
    for (const char16_t *name : {u"adam", u"Eric", u"Zoe", u"Élise", u"Émile"})
        c.execute("INSERT INTO t VALUES (?)", {QString::fromUtf16(name)});
    // Accents are set aside before anything else: Élise and Émile come before Eric because l and m
    // precede r, and they do not go after Zoe as raw character codes would put É.
    db::ResultSet rs = c.query("SELECT name FROM t ORDER BY name COLLATE NAMES");
    QStringList names;
    for (; !rs.eof(); rs.moveNext())
        names << rs.text(QStringLiteral("name"));
    EXPECT_EQ(names, (QStringList{QStringLiteral("adam"), QStringLiteral("Élise"), QStringLiteral("Émile"),
                                  QStringLiteral("Eric"), QStringLiteral("Zoe")}));
}

TEST_F(NameOrder, theOrderOfAListIsTheOrderByOfTheDatabaseInBothLanguages)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    db::Connection c(dir.filePath(QStringLiteral("names.db")), "k", db::Connection::OpenMode::CreateNew);
    c.execute("CREATE TABLE t (id INTEGER, name TEXT)");
    // The list holds an exact duplicate (Eric twice), case and accent variants, punctuation and
    // blanks inside names, and one empty name.
    const std::vector<const char16_t *> given = {u"Zoe",  u"eric",  u"Émile", u"adam", u"ERIC", u"Œuvre", u"Orléans",
                                                 u"Çà",   u"Ceci",  u"Élise", u"Eric", u"éric", u"",      u"Bob",
                                                 u"Eric", u"o'Neil", u"O Neil", u"Côté", u"Cote", u"coté"};
    std::vector<QString> names;
    std::vector<qint64> ties;
    for (std::size_t i = 0; i < given.size(); ++i) {
        // With 20 names, i = 0 gives 20 * 7 % 23 = 2, i = 1 gives 133 % 23 = 18 and i = 2 gives
        // 11. Since 7 and 23 share no factor and every multiplier is below 23, all ids differ, so
        // name then id is a total order.
        const qint64 id = qint64(given.size() - i) * 7 % 23;  // keys out of insertion order
        names.push_back(QString::fromUtf16(given[i]));
        ties.push_back(id);
        c.execute("INSERT INTO t VALUES (?, ?)", {id, names.back()});
    }
    for (const QLocale &locale : {English, French}) {
        SCOPED_TRACE(locale.name().toStdString());
        db::setNameOrderLocale(locale);
        // The id as second key puts names that compare equal, such as eric and ERIC or the two
        // Eric rows, in one defined order.
        db::ResultSet rs = c.query("SELECT id FROM t ORDER BY name COLLATE NAMES, id");
        std::vector<qint64> byDatabase;
        for (; !rs.eof(); rs.moveNext())
            byDatabase.push_back(rs.value(QStringLiteral("id")).toLongLong());
        std::vector<qint64> byList;
        // nameOrder returns positions into `names`; mapping them through `ties` turns them into
        // ids that can be compared with the database's rows.
        for (std::size_t position : db::nameOrder(names, ties))
            byList.push_back(ties[position]);
        EXPECT_EQ(byList, byDatabase);
    }
}

TEST_F(NameOrder, aListNearlyInOrderGetsTheOrderOfTheWholeSort)
{
    const std::vector<const char16_t *> given = {
        u"Zoe", u"eric", u"Émile", u"adam", u"ERIC", u"Œuvre", u"Orléans", u"Çà", u"Ceci", u"Élise",
        u"Eric", u"éric", u"Bob", u"Eric", u"o'Neil", u"O Neil", u"Côté", u"Cote", u"coté", u"O-Neil"};
    using Names = std::vector<QString>;
    using Ties = std::vector<qint64>;
    struct Case {
        const char *name;
        // The rows in the order the list comes in, from the rows of `given`.
        std::function<std::vector<std::size_t>(const Names &, const Ties &)> arrange;
        bool withEmptyName;
    };
    // Qt's case-insensitive compare goes by character codes, so É lands after Z and punctuation
    // falls by its code. The result is a nearly sorted list with accents and punctuation out of
    // place, and equal names are ordered by their tie key.
    const auto byCharacterCodesIgnoringCase = [](const Names &names, const Ties &ties) {
        std::vector<std::size_t> rows(names.size());
        std::iota(rows.begin(), rows.end(), std::size_t(0));
        std::sort(rows.begin(), rows.end(), [&](std::size_t a, std::size_t b) {
            const int byName = names[a].compare(names[b], Qt::CaseInsensitive);
            return byName != 0 ? byName < 0 : ties[a] < ties[b];
        });
        return rows;
    };
    const Case cases[] = {
        {"in order", [](const auto &names, const auto &ties) { return db::nameOrder(names, ties); }, false},
        {"as an index of the names gives them (accents and punctuation out of place)",
         byCharacterCodesIgnoringCase, false},
        {"in order but the first and the last swapped",
         [](const auto &names, const auto &ties) {
             std::vector<std::size_t> rows = db::nameOrder(names, ties);
             std::swap(rows.front(), rows.back());
             return rows;
         },
         false},
        {"in reverse order",
         [](const auto &names, const auto &ties) {
             std::vector<std::size_t> rows = db::nameOrder(names, ties);
             std::reverse(rows.begin(), rows.end());
             return rows;
         },
         false},
        {"as given, with an empty name", [](const auto &names, const auto &) {
             std::vector<std::size_t> rows(names.size());
             std::iota(rows.begin(), rows.end(), std::size_t(0));
             return rows;
         },
         true},
    };
    for (const QLocale &locale : {English, French}) {
        db::setNameOrderLocale(locale);
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + " " + locale.name().toStdString());
            std::vector<QString> given16;
            std::vector<qint64> givenTies;
            for (std::size_t i = 0; i < given.size(); ++i) {
                given16.push_back(QString::fromUtf16(given[i]));
                // This list also has 20 names, so the keys are the same distinct values as in the
                // test above.
                givenTies.push_back(qint64(given.size() - i) * 7 % 23);  // keys out of list order
            }
            // The empty name goes in only in the last case, with tie 99, a value no other row can
            // get from the formula.
            if (c.withEmptyName) {
                given16.push_back(QString());
                givenTies.push_back(99);
            }
            std::vector<QString> names;
            std::vector<qint64> ties;
            // `arrange` returns row indices into given16; copying them out gives the list in that
            // arrangement, and the two orders below are positions into it.
            for (std::size_t row : c.arrange(given16, givenTies)) {
                names.push_back(given16[row]);
                ties.push_back(givenTies[row]);
            }
            // Both calls return positions into the arranged `names`, so equality means the very
            // same permutation, ties included.
            EXPECT_EQ(db::nameOrderOfNearlyOrdered(names, ties), db::nameOrder(names, ties));
        }
    }
}
