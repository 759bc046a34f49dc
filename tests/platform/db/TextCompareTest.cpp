/*
 * Tests the text matching and ordering helpers and checks that each in-memory helper agrees with
 * its SQL counterpart. Covered are likeMatch, which folds case but keeps accents distinct;
 * escapeLike for user text; SQL `=`, LIKE, upper and lower on FOLD columns; FOLD order against
 * compareFolded; searchKey, which drops accents and spells out ligatures and sharp s;
 * beginsWithTyped against typedPrefixPattern; and typedLength.
 */
#include "platform/db/TextCompare.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

#include "platform/db/Connection.h"
#include "platform/db/ResultSet.h"

using db::escapeLike;
using db::likeMatch;

TEST(TextCompare, likeIgnoresCaseIncludingAccents)
{
    struct Case {
        const char *name;
        const char16_t *pattern;
        const char16_t *text;
        bool matches;
    };
    // The pattern é% matches École because É folds to é, but e% misses école because an accent is
    // a different letter. In %ab%ab over xabyabab, the last ab must end the text, so stopping at
    // the first ab after the second % fails and the match has to be retried further on.
    const Case cases[] = {
        {"prefix ignoring case", u"tremb%", u"TREMBLAY", true},
        {"accented capital", u"é%", u"École", true},
        {"accent is not a different case", u"e%", u"école", false},
        {"one character", u"l_on", u"Léon", true},
        {"anywhere", u"%ÇON%", u"garçonnet", true},
        {"needs backtracking", u"%ab%ab", u"xabyabab", true},
        {"too short for _", u"ab_", u"ab", false},
        {"empty pattern matches only empty", u"", u"", true},
        {"whole text must match", u"abc", u"abcd", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(likeMatch(QStringView(c.pattern), QStringView(c.text)), c.matches);
    }
}

TEST(TextCompare, escapedUserTextMatchesLiterally)
{
    const QString user = QStringLiteral("50%_off\\");
    // A backslash goes before each %, _ and backslash, so "50%_off\" becomes "50\%\_off\\".
    EXPECT_EQ(escapeLike(user), QStringLiteral("50\\%\\_off\\\\"));
    const QString pattern = escapeLike(user) + u'%';
    EXPECT_TRUE(likeMatch(pattern, QStringLiteral("50%_OFF\\ today"), u'\\'));
    // Left unescaped, the % and _ would let "50 xoff\" match, with % taking the blank and _ taking
    // the x; escaped, they match only themselves.
    EXPECT_FALSE(likeMatch(pattern, QStringLiteral("50 xoff\\"), u'\\'));
}

TEST(TextCompare, sqlComparisonsIgnoreCaseWithAccents)
{
    QTemporaryDir dir;
    db::Connection c(dir.filePath(QStringLiteral("x.mdb")), "k", db::Connection::OpenMode::CreateNew);
    c.execute("CREATE TABLE t (name TEXT COLLATE FOLD)");
    c.execute("CREATE INDEX t_name ON t (name)");
    for (const char16_t *name : {u"Émile", u"emile", u"ÉLODIE", u"Zoé", u"O'Neil_%"})
        c.execute("INSERT INTO t (name) VALUES (?)", {QString::fromUtf16(name)});

    auto count = [&](const char *sql, const QString &value) {
        return c.query(sql, {value}).value("n").toLongLong();
    };
    // "émile" equals Émile, since they differ only by case, but not emile, which lacks the accent,
    // so the count is 1.
    EXPECT_EQ(count("SELECT count(*) AS n FROM t WHERE name = ?", QStringLiteral("émile")), 1);
    // Only Émile and ÉLODIE begin with é once case is folded.
    EXPECT_EQ(count("SELECT count(*) AS n FROM t WHERE name LIKE ? ESCAPE '\\'", QStringLiteral("é%")), 2);
    // The escaped user text matches O'Neil_% literally, ignoring case. Without the trailing %, the
    // whole name must match, which gives 0 below.
    EXPECT_EQ(count("SELECT count(*) AS n FROM t WHERE name LIKE ? ESCAPE '\\'", escapeLike(u"o'neil_%")), 1);
    EXPECT_EQ(count("SELECT count(*) AS n FROM t WHERE name LIKE ? ESCAPE '\\'", escapeLike(u"o'neil_")), 0);
    // upper and lower change accented letters as well, é to É and back.
    EXPECT_EQ(c.query("SELECT upper(?) AS u", {QStringLiteral("zoé")}).text("u"), QStringLiteral("ZOÉ"));
    EXPECT_EQ(c.query("SELECT lower(?) AS l", {QStringLiteral("ÉLODIE")}).text("l"), QStringLiteral("élodie"));
}

// The database sorts a FOLD column as compareFolded orders the texts: ASCII and accented text,
// case, prefixes, blanks and punctuation.
TEST(TextCompare, sqlOrderOfAFoldColumnIsCompareFoldedOrder)
{
    QTemporaryDir dir;
    db::Connection c(dir.filePath(QStringLiteral("x.mdb")), "k", db::Connection::OpenMode::CreateNew);
    c.execute("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT COLLATE FOLD)");
    // The names include blanks, a comma, `[` and `{` (which lie on either side of the lower-case
    // letters in ASCII), ligatures and umlauts, all tied to ids in insertion order.
    const std::vector<const char16_t *> names = {u"Roy",   u"roy",   u"Roy, Ann", u"ROYAL", u"Émile", u"emile",
                                                 u"Eric",  u"éric",  u"Zoé",      u"zoe",   u"",      u" Roy",
                                                 u"Côté",  u"Cote",  u"cOTE",     u"O'Neil", u"o_neil", u"Ab[",
                                                 u"ab{",   u"Œuvre", u"oeuvre",   u"Z",     u"a",     u"Ä"};
    for (std::size_t i = 0; i < names.size(); ++i)
        c.execute("INSERT INTO t (id, name) VALUES (?, ?)", {qint64(i), QString::fromUtf16(names[i])});
    std::vector<qint64> byDatabase;
    for (db::ResultSet rs = c.query("SELECT id FROM t ORDER BY name, id"); !rs.eof(); rs.moveNext())
        byDatabase.push_back(rs.value(QStringLiteral("id")).toLongLong());
    std::vector<qint64> expected(names.size());
    std::iota(expected.begin(), expected.end(), qint64(0));
    // A stable sort keeps equal names in id order, just as `, id` does in the SQL.
    std::stable_sort(expected.begin(), expected.end(), [&](qint64 a, qint64 b) {
        return db::compareFolded(QStringView(names[std::size_t(a)]), QStringView(names[std::size_t(b)])) < 0;
    });
    EXPECT_EQ(byDatabase, expected);
}

TEST(TextCompare, searchKeysIgnoreAccentsAndCase)
{
    struct Case {
        const char16_t *text;
        const char16_t *key;
    };
    const Case cases[] = {
        {u"Île", u"ile"}, {u"Gagné", u"gagne"}, {u"ÉLISE", u"elise"}, {u"Ça va", u"ca va"},
        {u"Noël", u"noel"}, {u"O'Neil_%", u"o'neil_%"}, {u"", u""},
        {u"Œuvre", u"oeuvre"}, {u"Lætitia", u"laetitia"}, {u"ÆSOP", u"aesop"}, {u"Straße", u"strasse"},
        {u"STRAẞE", u"strasse"}, {u"cœur", u"coeur"},
    };
    // Keys are lower case without accents; œ, æ, ß and ẞ become two letters each, while
    // punctuation and % are left as they are.
    for (const Case &c : cases)
        EXPECT_EQ(db::searchKey(QStringView(c.text)), QString::fromUtf16(c.key));

    QTemporaryDir dir;
    db::Connection conn(dir.filePath(QStringLiteral("x.mdb")), "k", db::Connection::OpenMode::CreateNew);
    conn.execute("CREATE TABLE t (name TEXT)");
    for (const char16_t *name : {u"Île d'Orléans", u"Gagné", u"ilet", u"Émile"})
        conn.execute("INSERT INTO t (name) VALUES (?)", {QString::fromUtf16(name)});
    // Both sides go through searchKey, the typed text in memory and the name through search_key in
    // SQL. For example "Ile" becomes "ile%", which matches "Île d'Orléans" and "ilet".
    const auto found = [&](const char16_t *typed) {
        const QString pattern = escapeLike(db::searchKey(QStringView(typed))) + u'%';
        return conn.query("SELECT count(*) AS n FROM t WHERE search_key(name) LIKE ? ESCAPE '\\'", {pattern})
            .value("n")
            .toLongLong();
    };
    EXPECT_EQ(found(u"Ile"), 2);
    EXPECT_EQ(found(u"île d"), 1);
    EXPECT_EQ(found(u"gagne"), 1);
    // "E" becomes "e%", which matches Émile only, since Gagné and the others begin with other
    // letters.
    EXPECT_EQ(found(u"E"), 1);
}

TEST(TextCompare, aTypedTextFindsTheSameNamesInMemoryAndInTheDatabase)
{
    // Accents, case, ligatures and the sharp s aside both ways, blanks around the typed text
    // aside; what is typed still has to begin the name.
    struct Case {
        const char16_t *typed;
        const char16_t *name;
        bool found;
    };
    // "o" matches Œuvre because its key begins "oe", but "ouvre" does not. "luc" fails because the
    // name must begin with it, and "gagne%" fails because a typed % is literal.
    const Case cases[] = {
        {u"gagne", u"Gagné, Luc", true},   {u"GAGNÉ", u"Gagné, Luc", true}, {u"  gagné  ", u"Gagné, Luc", true},
        {u"oeuvre", u"Œuvre", true},       {u"Œu", u"oeuvre", true},        {u"laetitia", u"Lætitia", true},
        {u"lætitia", u"Laetitia", true},   {u"strasse", u"Straße", true},   {u"straß", u"Strasse", true},
        {u"o", u"Œuvre", true},            {u"ouvre", u"Œuvre", false},     {u"luc", u"Gagné, Luc", false},
        {u"", u"Gagné, Luc", false},       {u"   ", u"Gagné, Luc", false},  {u"gagne%", u"Gagné, Luc", false},
    };
    QTemporaryDir dir;
    db::Connection conn(dir.filePath(QStringLiteral("x.mdb")), "k", db::Connection::OpenMode::CreateNew);
    for (const Case &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.typed).toStdString() + " / " + QString::fromUtf16(c.name).toStdString());
        const QString typed = QString::fromUtf16(c.typed);
        EXPECT_EQ(db::beginsWithTyped(QString::fromUtf16(c.name), typed), c.found);
        if (typed.trimmed().isEmpty())
            continue;  // the boxes search nothing then
        // The name is bound as a parameter and passed to search_key, and typedPrefixPattern
        // supplies the LIKE pattern, so the query returns 1 or 0 for the same question
        // beginsWithTyped answered.
        const qint64 inDatabase = conn.query("SELECT search_key(?) LIKE ? ESCAPE '\\' AS found",
                                             {QString::fromUtf16(c.name), db::typedPrefixPattern(typed)})
                                      .value("found")
                                      .toLongLong();
        EXPECT_EQ(inDatabase, c.found ? 1 : 0);
    }
}

TEST(TextCompare, theTypedLengthIsWhereACompletionPutsItsCaret)
{
    struct Case {
        const char16_t *name;
        const char16_t *typed;
        qsizetype length;
    };
    // The length counts characters of the name that the typed text covers, or -1 if it ends inside
    // a character. "oe" covers only Œ, which gives 1, while "o" stops inside Œ. "strass" covers
    // S-t-r-a-ß, which gives 5, while "stras" stops inside ß. Leading blanks in the typed text are
    // not counted.
    const Case cases[] = {
        {u"Gagné, Luc", u"gagne", 5}, {u"Œuvre", u"oe", 1},       {u"Œuvre", u"oeu", 2},
        {u"Œuvre", u"o", -1},         {u"Straße", u"strass", 5},  {u"Straße", u"stras", -1},
        {u"Gagné, Luc", u"  ga", 2},  {u"Gagné, Luc", u"x", -1},  {u"Gagné, Luc", u"", -1},
        {u"Gagne\u0301, Luc", u"gagne", 6},  // an accent written apart stays with its letter
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.name).toStdString() + " / " + QString::fromUtf16(c.typed).toStdString());
        EXPECT_EQ(db::typedLength(QString::fromUtf16(c.name), QString::fromUtf16(c.typed)), c.length);
    }
}
