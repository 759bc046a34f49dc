#include "platform/db/NameOrder.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/db/Connection.h"
#include "platform/db/ResultSet.h"

#include <algorithm>
#include <vector>

namespace {

const QLocale English(QLocale::English, QLocale::Canada);
const QLocale French(QLocale::French, QLocale::Canada);

class NameOrder : public ::testing::Test {
protected:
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
    db::Connection c(dir.filePath(QStringLiteral("names.db")), "k", db::Connection::OpenMode::CreateNew);
    c.executeScript("CREATE TABLE t (name TEXT COLLATE FOLD)");
    for (const char16_t *name : {u"adam", u"Eric", u"Zoe", u"Élise", u"Émile"})
        c.execute("INSERT INTO t VALUES (?)", {QString::fromUtf16(name)});
    db::ResultSet rs = c.query("SELECT name FROM t ORDER BY name COLLATE NAMES");
    QStringList names;
    for (; !rs.eof(); rs.moveNext())
        names << rs.text(QStringLiteral("name"));
    EXPECT_EQ(names, (QStringList{QStringLiteral("adam"), QStringLiteral("Élise"), QStringLiteral("Émile"),
                                  QStringLiteral("Eric"), QStringLiteral("Zoe")}));
}
