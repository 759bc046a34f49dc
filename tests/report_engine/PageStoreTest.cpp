#include "report_engine/PageStore.h"
#include "report_engine/RandomFile.h"
#include "report_engine/ReportError.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace pelrep;

namespace {

QByteArray pageBytes(int size, char fill)
{
    return QByteArray(size, fill);
}

void write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

QByteArray read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class PageStoreTest : public ::testing::Test {
protected:
    void SetUp() override { qputenv("TMPDIR", temp.path().toLocal8Bit()); }
    void TearDown() override { qunsetenv("TMPDIR"); }
    QTemporaryDir temp;
};

TEST_F(PageStoreTest, pagesFollowEachOtherAndComeBackOutExactly)
{
    PageStore store;
    store.start();
    const QByteArray pages[] = {pageBytes(10000, 'a'), pageBytes(12000, 'b'), pageBytes(9000, 'c')};
    for (const QByteArray &page : pages) {
        write(store.pageFilePath(), page);
        store.appendPage();
        EXPECT_FALSE(QFile::exists(store.pageFilePath())); // the page file goes once stored
    }
    EXPECT_EQ(store.offsets(), (std::vector<std::int64_t>{0, 10000, 22000, 31000}));
    EXPECT_EQ(QFileInfo(store.storePath()).size(), 31000);
    EXPECT_EQ(read(store.extractPage(2)), pages[1]);
    EXPECT_EQ(read(store.extractPage(3)), pages[2]);
}

TEST_F(PageStoreTest, aShortStoreIsAReadErrorNotZeroPadding)
{
    PageStore store;
    store.start();
    write(store.pageFilePath(), pageBytes(100, 'x'));
    store.appendPage();
    QFile::resize(store.storePath(), 60);
    try {
        store.extractPage(1);
        FAIL() << "no error";
    } catch (const ReportError &e) {
        EXPECT_EQ(e.number(), 45605);
        EXPECT_EQ(e.source(), QStringLiteral("Win32File Object"));
    }
}

TEST_F(PageStoreTest, pagesOutsideTheStoreAreSubscriptErrors)
{
    PageStore store;
    store.start();
    for (const int n : {0, 1, -3}) {
        SCOPED_TRACE(n);
        try {
            store.extractPage(n);
            ADD_FAILURE() << "no error";
        } catch (const ReportError &e) {
            EXPECT_EQ(e.number(), 9);
        }
    }
}

TEST_F(PageStoreTest, removingAndRestartingLeavesNoFileBehind)
{
    {
        PageStore store;
        store.start();
        store.start(); // the files of the first start go
        EXPECT_EQ(QDir(temp.path()).entryList(QDir::Files).size(), 2);
        EXPECT_TRUE(QFileInfo(store.storePath()).fileName().startsWith(QStringLiteral("smr")));
    }
    EXPECT_TRUE(QDir(temp.path()).isEmpty());
}

TEST(RandomFile, misuseRaisesTheFileObjectErrors)
{
    QTemporaryDir dir;
    RandomFile file;
    struct Case {
        const char *name;
        std::function<void()> call;
        std::int32_t number;
    };
    const Case cases[] = {
        {"read without a file", [&] { file.ReadBytes(1); }, 45603},
        {"seek without a file", [&] { file.SeekAbsolute(0); }, 45603},
        {"open twice", [&] { file.OpenFile(dir.filePath(QStringLiteral("a"))); file.OpenFile(dir.filePath(QStringLiteral("b"))); }, 45601},
        {"read past the end", [&] { file.ReadBytes(1); }, 45605},
        {"open a folder", [&] { RandomFile other; other.OpenFile(dir.path()); }, 45602},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.call();
            ADD_FAILURE() << "no error";
        } catch (const ReportError &e) {
            EXPECT_EQ(e.number(), c.number);
            EXPECT_EQ(e.source(), QStringLiteral("Win32File Object"));
        }
    }
}

} // namespace
