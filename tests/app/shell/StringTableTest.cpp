/*
 * Tests the string table reader in two ways. Against the table the program ships, it checks the
 * set of ids, the French twin of each English text at id plus 500, and texts kept exactly as
 * written. Against small files written to a temporary folder, it checks comments, blank lines,
 * Windows line ends, the kind and line of each load error, and a missing file.
 */
#include "app/shell/StringTable.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using shell::StringTable;

namespace {

QString programTablePath()
{
    // The folder comes from a build-time macro that must expand to a string literal, since it is
    // joined to the rest at compile time.
    return QStringLiteral(DORVANTA_PROGRAM_DIR "/strings/stringtable.txt");
}

StringTable programTable()
{
    // A failed load is reported here with its message, but the table is still returned, so the
    // calling test goes on and fails on its own checks.
    StringTable::LoadResult result;
    StringTable table = StringTable::fromFile(programTablePath(), &result);
    EXPECT_TRUE(result.ok()) << result.message.toStdString();
    return table;
}

QString writeFile(const QTemporaryDir &dir, const QByteArray &content)
{
    const QString path = dir.filePath(QStringLiteral("table.txt"));
    // Writes the raw bytes, so a test controls the line ends exactly; the file is flushed and
    // closed when `file` is destroyed on return.
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    return path;
}

} // namespace

TEST(StringTable, shipsEveryListedTextInBothLanguages)
{
    const StringTable table = programTable();
    // English 2-287 without 145, 150 (never used) and 237, 283, 284 (never existed), and the
    // message 295: 282 texts; each has its French twin at +500, 787 and 795 included.
    EXPECT_EQ(table.size(), 2 * 282);
    int english = 0;
    // Ids 2 to 287 are 286; less the five gaps that gives 281, and 295 makes 282. With the size
    // check above, 282 English texts, each with a twin between 502 and 795, leave no room for any
    // other id.
    for (int id = 2; id <= 295; ++id) {
        if (!table.contains(id))
            continue;
        ++english;
        EXPECT_TRUE(table.contains(id + 500)) << "no French text for " << id;
    }
    EXPECT_EQ(english, 282);
}

TEST(StringTable, leavesOutTheAbsentIds)
{
    const StringTable table = programTable();
    // These are the ids below the first, the five gaps, the one past 287, and the French ids that
    // would pair with them; each must be absent to both contains() and text().
    for (int id : {0, 1, 145, 150, 237, 283, 284, 288, 501, 645, 650, 737, 783, 784, 788}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(table.contains(id));
        EXPECT_FALSE(table.text(id).has_value());
    }
}

TEST(StringTable, keepsTextsExactlyAsWritten)
{
    const StringTable table = programTable();
    struct Case {
        const char *name;
        int id;
        QString text;
    };
    // The cases pick texts a reader could spoil by trimming, squeezing blanks, losing accents, or
    // treating brackets and asterisks as markup.
    const Case cases[] = {
        {"first English", 2, QStringLiteral("File")},
        {"access key", 514, QStringLiteral("&Fermer")},
        {"accented capital", 503, QStringLiteral("Édition")},
        {"accents inside", 597, QStringLiteral("Prix Révisé")},
        {"English trailing blank", 113, QStringLiteral("Product not found in campaign: ")},
        {"French trailing blank", 739, QStringLiteral("Exemption TVP ")},
        {"French trailing blank after accent", 613, QStringLiteral("Produit non trouvé dans la campagne: ")},
        {"double blank inside", 710, QStringLiteral("Choisissez  l'emplacement de la sauvegarde:")},
        {"placeholder", 734, QStringLiteral("*****Configuration screen")},
        {"brace kept", 114,
         QStringLiteral("Press [Continue Search} to search for this product in previous campaigns")},
        {"angle brackets", 148,
         QStringLiteral("Use <Export> to create a text file that contains all the data in the QZV database. "
                        "Select the type of data you wish to have included in the file: ")},
        {"last English", 287, QStringLiteral("Dorvanta Administration")},
        {"French of the last English", 787, QStringLiteral("Administration de Dorvanta")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(table.text(c.id).has_value());
        EXPECT_EQ(*table.text(c.id), c.text);
    }
}

TEST(StringTable, readsCommentsBlankLinesAndWindowsLineEnds)
{
    QTemporaryDir dir;
    // A text runs from the first quote to the last one on its line, so inner quotes stay and the
    // blank before the closing quote of 2 is kept.
    const QString path = writeFile(dir, "# comment\r\n\r\n2 \"File \"\r\n502 \"Fichier\"\n7 \"say \"hi\"\"\n");
    StringTable::LoadResult result;
    const StringTable table = StringTable::fromFile(path, &result);
    ASSERT_TRUE(result.ok()) << result.message.toStdString();
    EXPECT_EQ(table.size(), 3);
    EXPECT_EQ(table.text(2), QStringLiteral("File "));
    EXPECT_EQ(table.text(502), QStringLiteral("Fichier"));
    EXPECT_EQ(table.text(7), QStringLiteral("say \"hi\"")); // up to the last quote
}

TEST(StringTable, rejectsMalformedFilesWithTheLine)
{
    struct Case {
        const char *name;
        QByteArray content;
        StringTable::LoadError error;
        int line;
    };
    const Case cases[] = {
        {"text without quotes", "2 \"File\"\n3 Edit\n", StringTable::LoadError::BadLine, 2},
        {"unterminated text", "2 \"File\n", StringTable::LoadError::BadLine, 1},
        {"id not a number", "# c\nx2 \"File\"\n", StringTable::LoadError::BadLine, 2},
        {"negative id", "-2 \"File\"\n", StringTable::LoadError::BadLine, 1},
        {"no blank after the id", "2\"File\"\n", StringTable::LoadError::BadLine, 1},
        {"id twice", "2 \"File\"\n2 \"Fichier\"\n", StringTable::LoadError::DuplicateId, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        StringTable::LoadResult result;
        const StringTable table = StringTable::fromFile(writeFile(dir, c.content), &result);
        EXPECT_EQ(result.error, c.error);
        EXPECT_EQ(result.line, c.line);
        EXPECT_EQ(table.size(), 0); // a bad file gives no half table
    }
}

TEST(StringTable, reportsAMissingFile)
{
    QTemporaryDir dir;
    StringTable::LoadResult result;
    const StringTable table = StringTable::fromFile(dir.filePath(QStringLiteral("absent.txt")), &result);
    EXPECT_EQ(result.error, StringTable::LoadError::CannotOpen);
    EXPECT_EQ(table.size(), 0);
}
