/*
 * Tests PageStore, which appends each recorded page's bytes to one store file, keeps the running
 * offsets, and copies a page back out to the page file when asked. The fixture points TMPDIR at a
 * fresh temporary folder so each run's folder can be found and inspected there, and unsets it
 * afterwards. Cases cover exact round trips, the read and write errors with their "Win32File
 * Object" source, out-of-range pages, cleanup on restart and on removeFiles, owner-only
 * permissions, a link planted as the page file, and the sweep of folders left by dead runs.
 * RandomFile's error numbers are checked at the end.
 */
#include "report_engine/EmfPageBackend.h"
#include "report_engine/EmfPlayer.h"
#include "report_engine/PageStore.h"
#include "report_engine/RandomFile.h"
#include "report_engine/ReportError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/wait.h>
#include <unistd.h>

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

// A file that cannot be opened reads as empty bytes instead of failing the test.
QByteArray read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class PageStoreTest : public ::testing::Test {
protected:
    // Set before each test body, so the store's run folder is made inside temp, where the tests
    // look for it.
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
        store.appendPage(page);
        EXPECT_FALSE(QFile::exists(store.pageFilePath())); // pages go straight to the store
    }
    // Offsets are running sums, one more than the page count: 10000 + 12000 = 22000 and 22000 +
    // 9000 = 31000. Page 2 is bytes 10000 to 22000.
    EXPECT_EQ(store.offsets(), (std::vector<std::int64_t>{0, 10000, 22000, 31000}));
    EXPECT_EQ(QFileInfo(store.storePath()).size(), 31000);
    // Page numbers start at 1.
    EXPECT_EQ(read(store.extractPage(2)), pages[1]);
    EXPECT_EQ(read(store.extractPage(3)), pages[2]);
}

TEST_F(PageStoreTest, aShortStoreIsAReadErrorNotZeroPadding)
{
    PageStore store;
    store.start();
    store.appendPage(pageBytes(100, 'x'));
    // Only 60 of the page's 100 bytes remain, so extracting it must fail with 45605 instead of
    // padding the page with zeros.
    QFile::resize(store.storePath(), 60);
    try {
        store.extractPage(1);
        FAIL() << "no error";
    } catch (const ReportError &e) {
        EXPECT_EQ(e.number(), 45605);
        EXPECT_EQ(e.source(), QStringLiteral("Win32File Object"));
    }
}

TEST_F(PageStoreTest, aStoreThatCannotBeWrittenIsAnErrorAndKeepsItsPages)
{
    PageStore store;
    store.start();
    store.appendPage(pageBytes(100, 'a'));
    ASSERT_TRUE(QFile::remove(store.storePath()));
    // A folder under the store's name makes opening it for writing fail, which raises 45602.
    ASSERT_TRUE(QDir().mkdir(store.storePath())); // something the store cannot open in its place
    try {
        store.appendPage(pageBytes(100, 'b'));
        FAIL() << "no error";
    } catch (const ReportError &e) {
        EXPECT_EQ(e.number(), 45602);
        EXPECT_EQ(e.source(), QStringLiteral("Win32File Object"));
    }
    EXPECT_EQ(store.pageCount(), 1); // the failed page is not counted
}

TEST_F(PageStoreTest, pagesOutsideTheStoreAreSubscriptErrors)
{
    PageStore store;
    store.start();
    // With no pages stored, even page 1 is out of range, as are 0 and negatives; each raises error
    // 9.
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
        const QString firstFolder = QFileInfo(store.storePath()).absolutePath();
        // A restart drops the previous run folder, leaving exactly one entry in temp.
        store.start(); // the folder of the first start goes
        EXPECT_FALSE(QFileInfo::exists(firstFolder));
        const QStringList entries = QDir(temp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        ASSERT_EQ(entries.size(), 1);
        EXPECT_TRUE(QFileInfo(store.storePath()).fileName().startsWith(QStringLiteral("smr")));
        // Right after start the folder holds only the store file, since no page file has been
        // copied out yet.
        EXPECT_EQ(QDir(QFileInfo(store.storePath()).absolutePath()).entryList(QDir::Files), QStringList{QFileInfo(store.storePath()).fileName()});
        store.removeFiles();
        EXPECT_TRUE(QDir(temp.path()).isEmpty());
        // Started again just before the store goes out of scope, so the final check shows its
        // destructor also removes the folder.
        store.start();
    }
    EXPECT_TRUE(QDir(temp.path()).isEmpty());
}

// The Unix modes 0600 for files and 0700 for folders.
constexpr QFileDevice::Permissions OwnerOnlyFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions OwnerOnlyFolder = OwnerOnlyFile | QFileDevice::ExeOwner;

QFileDevice::Permissions modeOf(const QString &path)
{
    // Only the Unix bits: the "user" bits Qt adds repeat the owner's.
    return QFileInfo(path).permissions()
        & (OwnerOnlyFolder | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
           | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther);
}

// Records one page with the real EMF backend and returns its bytes.
QByteArray recordPage(EmfPageBackend &backend, const PageStore &store)
{
    // The page file path is passed in, but endPage returns the page's bytes from memory; the tests
    // below check that no file appears at that path.
    PageCanvas &canvas = backend.beginPage(store.pageFilePath(), DeviceGeometry{});
    canvas.text(FontSpec{}, QPoint(1440, 1440), TextAlignLeftTop, QStringLiteral("Mme Tremblay"), 0);
    return backend.endPage();
}

TEST_F(PageStoreTest, everyFileOfARunIsPrivateInAPrivateFolder)
{
    PageStore store;
    store.start();
    const QFileInfo folder(QFileInfo(store.storePath()).absolutePath());
    EXPECT_EQ(folder.absoluteDir().canonicalPath(), QDir(temp.path()).canonicalPath());
    // The run folder is named "smr-<this process id>-", which is the pattern the dead-run sweep
    // below matches.
    EXPECT_TRUE(folder.fileName().startsWith(QStringLiteral("smr-%1-").arg(QCoreApplication::applicationPid())))
        << folder.fileName().toStdString();
    EXPECT_EQ(QFileInfo(store.pageFilePath()).absolutePath(), folder.absoluteFilePath());
    EXPECT_EQ(modeOf(folder.absoluteFilePath()), OwnerOnlyFolder);
    EXPECT_EQ(modeOf(store.storePath()), OwnerOnlyFile);

    EmfPageBackend backend;
    store.appendPage(recordPage(backend, store));
    // A page copied out of the store is owner-only as well.
    EXPECT_EQ(modeOf(store.extractPage(1)), OwnerOnlyFile);
}

// The page is recorded in memory and handed to the store; copied out, it is the page file a
// player opens.
TEST_F(PageStoreTest, aRecordedPageComesBackOutAsAPlayablePageFile)
{
    PageStore store;
    store.start();
    EmfPageBackend backend;
    const QByteArray first = recordPage(backend, store);
    ASSERT_FALSE(first.isEmpty());
    store.appendPage(first);
    store.appendPage(recordPage(backend, store));
    // Both pages went into the store; the page file path still does not exist.
    EXPECT_FALSE(QFile::exists(store.pageFilePath()));
    // endPage with no page open returns empty bytes.
    EXPECT_EQ(backend.endPage(), QByteArray()); // no page open
    const QString path = store.extractPage(1);
    EXPECT_EQ(read(path), first);
    EXPECT_TRUE(EmfPlayer(path).isValid());
}

TEST_F(PageStoreTest, aLinkPlantedAsThePageFileIsNeverFollowed)
{
    const QString victim = temp.filePath(QStringLiteral("victim.txt"));
    write(victim, "keep me");
    PageStore store;
    store.start();
    EmfPageBackend backend;

    // Planted while the page is being drawn: the page goes to the store, never through the link.
    PageCanvas &canvas = backend.beginPage(store.pageFilePath(), DeviceGeometry{});
    canvas.text(FontSpec{}, QPoint(1440, 1440), TextAlignLeftTop, QStringLiteral("Mme Tremblay"), 0);
    // The link is planted after beginPage and before endPage, inside the drawing window.
    ASSERT_TRUE(QFile::link(victim, store.pageFilePath()));
    const QByteArray page = backend.endPage();
    store.appendPage(page);
    EXPECT_EQ(read(victim), QByteArray("keep me"));

    // Still there when the page is copied out of the store: the link is removed, not written through.
    const QString copied = store.extractPage(1);
    // Extraction replaces the link with a regular file holding the page, and the victim file keeps
    // its content.
    EXPECT_FALSE(QFileInfo(copied).isSymLink());
    EXPECT_EQ(read(copied), page);
    EXPECT_EQ(read(victim), QByteArray("keep me"));
}

// A process id that no process has any more: a child that has already ended and been reaped.
qint64 deadProcessId()
{
    // The child exits at once and waitpid reaps it, so its id no longer belongs to a running
    // process.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

TEST_F(PageStoreTest, aRunRemovesOnlyTheFoldersOfItsOwnDeadRuns)
{
    const qint64 dead = deadProcessId();
    const auto makeFolder = [&](const QString &name) {
        const QString path = temp.filePath(name);
        EXPECT_TRUE(QDir().mkpath(path));
        write(QDir(path).filePath(QStringLiteral("smrstore.tmp")), QByteArray(1000, 'p'));
        return path;
    };
    // Only this folder matches "smr-<pid>-" for a process that is gone. The parent's id is alive
    // and the test's own id is the current run. "keep-" does not match the prefix. The dead-id
    // name given to a link points at a real folder.
    const QString abandoned = makeFolder(QStringLiteral("smr-%1-aB3dE9").arg(dead));
    const QString living = makeFolder(QStringLiteral("smr-%1-xY7zQ1").arg(::getppid()));
    const QString ours = makeFolder(QStringLiteral("smr-%1-mN4pR2").arg(QCoreApplication::applicationPid()));
    const QString otherName = makeFolder(QStringLiteral("keep-%1-aB3dE9").arg(dead));
    const QString linkTarget = makeFolder(QStringLiteral("target"));
    const QString link = temp.filePath(QStringLiteral("smr-%1-Lk5mN8").arg(dead));
    ASSERT_TRUE(QFile::link(linkTarget, link));

    PageStore store;
    store.start();

    EXPECT_FALSE(QFileInfo::exists(abandoned));
    for (const QString &kept : {living, ours, otherName, linkTarget})
        EXPECT_TRUE(QFileInfo::exists(QDir(kept).filePath(QStringLiteral("smrstore.tmp")))) << kept.toStdString();
    // The link named like a dead run is left in place, and its target keeps its file, so the sweep
    // does not follow links.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(store.storePath()));
    // Calling the sweep directly after start returns 0.
    EXPECT_EQ(removeAbandonedRunFolders(temp.path()), 0);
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
    // The cases share one RandomFile and run in order. After "open twice" the file is left open on
    // "a", which is empty, so the next read fails with 45605 (past the end) rather than 45603 (no
    // file).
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
