// A connection waiting behind another program's write: the other program is a real second
// process (AnotherProgram.cpp, a plain client of the engine). A writer killed in the middle of its
// transaction leaves its changes in the database file and the journal that undoes them beside it;
// whoever reads next must see the journal as hot and roll it back, which the engine decides by
// asking the system whether anyone holds its lock bytes.

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/ResultSet.h"
#include "platform/db/Transaction.h"
#include "tests/support/SafetyLimit.h"

using db::Connection;
using namespace std::chrono_literals;

namespace {

const QByteArray WriterTestKey = "behind-another-WriterTestKey";
// Our connection's wait for the other program: it ends when that program is killed or commits,
// however slow the machine, not after the program's 10 s.
constexpr std::chrono::milliseconds UntilAHang{testsupport::SafetyLimitMs};
constexpr int TableRows = 400;
// The sum of seq over the committed rows: 1 + 2 + ... + TableRows.
const QString CommittedSum = QString::number(TableRows * (TableRows + 1) / 2);

// Where the other program dies: in the middle of its transaction, with changed pages already
// written into the file (the new pages, never the first), or in the middle of its commit, right
// after it wrote the first page (the database's size and change counter) and before the others.
struct KillPoint {
    const char *mode;
    const char *said;
};
constexpr KillPoint KillPoints[] = {{"spill", "spilled"}, {"commit", "page one written"}};

class BehindAnotherProgram : public ::testing::Test {
protected:
    void SetUp() override { makeDatabase(path); }

    static void makeDatabase(const QString &file)
    {
        Connection c(file, WriterTestKey, Connection::OpenMode::CreateNew);
        c.execute("CREATE TABLE t (id INTEGER PRIMARY KEY, seq INTEGER, filler TEXT)");
        db::Transaction tx(c);
        for (int i = 1; i <= TableRows; ++i)
            c.execute("INSERT INTO t (seq, filler) VALUES (?, ?)", {qlonglong(i), QString(600, QChar(u'a' + i % 26))});
        tx.commit();
    }

    /// Starts the other program in `mode` on `file` and returns its first line.
    static QByteArray start(QProcess &other, const char *mode, const QString &file)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DORVANTA_DB_PASSWORD"), QString::fromLatin1(WriterTestKey));
        other.setProcessEnvironment(environment);
        other.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        other.start(QStringLiteral(DORVANTA_ANOTHER_PROGRAM), {QString::fromLatin1(mode), file});
        return nextLine(other);
    }

    static QByteArray nextLine(QProcess &other)
    {
        while (!other.canReadLine() && other.waitForReadyRead(testsupport::SafetyLimitMs)) {
        }
        return other.readLine().trimmed();
    }

    /// Starts a writer that stops at `point` on `file`, and checks that its changes are in the
    /// file by then, with the journal that undoes them beside it.
    static void startWriter(QProcess &writer, const KillPoint &point, const QString &file)
    {
        const QByteArray before = fileHash(file);
        ASSERT_EQ(start(writer, point.mode, file), point.said);
        ASSERT_NE(fileHash(file), before) << "the writer's changes are not in the database file";
        ASSERT_TRUE(QFile::exists(file + QStringLiteral("-journal")));
    }

    static QByteArray fileHash(const QString &file)
    {
        QFile bytes(file);
        if (!bytes.open(QIODevice::ReadOnly))
            return {};
        return QCryptographicHash::hash(bytes.readAll(), QCryptographicHash::Sha256);
    }

    /// Runs `work` on a thread of its own while the writer holds its locks, checks that it waits,
    /// kills the writer and waits for `work` to end. Returns what `work` threw, if anything.
    template <typename Work>
    static std::string whileTheWriterIsKilled(QProcess &writer, Work work)
    {
        std::atomic<bool> done = false;
        std::string error;
        std::thread waiting([&] {
            try {
                work();
            } catch (const db::DbError &e) {
                error = e.description().toStdString();
            }
            done = true;
        });
        std::this_thread::sleep_for(300ms);
        EXPECT_FALSE(done) << "the connection did not wait for the writer";
        writer.kill();
        writer.waitForFinished(testsupport::SafetyLimitMs);
        waiting.join();
        return error;
    }

    /// On a database of its own: a connection opened on it, a writer started that stops at
    /// `point`; `work` runs with the connection on a thread of its own while the writer is killed,
    /// and must end without an error; then `check` runs with the connection and the file's path.
    template <typename Work, typename Check>
    void behindAWriterKilledAt(const KillPoint &point, Work work, Check check)
    {
        const QString file = dir.filePath(QStringLiteral("%1-%2.mdb").arg(QLatin1String(point.mode)).arg(++m_databases));
        makeDatabase(file);
        Connection connection(file, WriterTestKey, Connection::OpenMode::ExistingOnly, UntilAHang);
        QProcess writer;
        startWriter(writer, point, file);
        if (HasFatalFailure())
            return;
        EXPECT_EQ(whileTheWriterIsKilled(writer, [&] { work(connection); }), "");
        check(connection, file);
    }

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("orders.mdb"));
    int m_databases = 0;
};

} // namespace

TEST_F(BehindAnotherProgram, aReadThatWaitedForAWriterKilledMidWaySeesOnlyCommittedData)
{
    for (const KillPoint &point : KillPoints) {
        SCOPED_TRACE(point.mode);
        QString sum;
        behindAWriterKilledAt(
            point, [&](Connection &reading) {
                sum = reading.query("SELECT sum(seq) AS s FROM t").text(QStringLiteral("s"));
            },
            [&](Connection &reading, const QString &file) {
                EXPECT_EQ(sum.toStdString(), CommittedSum.toStdString()) << "the dead writer's changes were read";
                EXPECT_EQ(reading.integrityProblems(5), QStringList());
                EXPECT_FALSE(QFile::exists(file + QStringLiteral("-journal")))
                    << "the dead writer's journal was not rolled back";
            });
    }
}

TEST_F(BehindAnotherProgram, aSaveThatWaitedForAWriterKilledMidWayIsStored)
{
    for (const KillPoint &point : KillPoints) {
        SCOPED_TRACE(point.mode);
        behindAWriterKilledAt(
            point,
            [](Connection &saving) {
                db::Transaction tx(saving);
                saving.execute("UPDATE t SET seq = seq + 1 WHERE id = 1");
                tx.commit();
            },
            [](Connection &saving, const QString &) {
                EXPECT_EQ(saving.query("SELECT sum(seq) AS s FROM t").text(QStringLiteral("s")).toStdString(),
                          std::to_string(CommittedSum.toLongLong() + 1));
                EXPECT_EQ(saving.integrityProblems(5), QStringList());
            });
    }
}

// While a read of ours that had to wait runs, a third program may begin to write: a deferred
// transaction that read first takes the write lock at once (the engine does not wait there), and
// only its commit waits for our read to end.
TEST_F(BehindAnotherProgram, aThirdProgramWritesWhileAReadThatWaitedRuns)
{
    QProcess third;
    ASSERT_EQ(start(third, "write", path), "ready");

    Connection reading(path, WriterTestKey, Connection::OpenMode::ExistingOnly, UntilAHang);
    std::atomic<bool> readRuns = false;
    std::atomic<bool> readMayEnd = false;
    // The read's first row holds it until the third program has tried its write.
    reading.defineFunction("held", 1, [&](db::FunctionCall &call) {
        if (!readRuns.exchange(true)) {
            const auto until = std::chrono::steady_clock::now() + 1ms * testsupport::SafetyLimitMs;
            while (!readMayEnd && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(1ms);
        }
        call.resultArgument(0);
    });
    QProcess writer;
    ASSERT_EQ(start(writer, "spill", path), "spilled");

    QString sum;
    QString error;
    std::thread waiting([&] {
        try {
            sum = reading.query("SELECT sum(held(seq)) AS s FROM t").text(QStringLiteral("s"));
        } catch (const db::DbError &e) {
            error = e.description();
        }
        readRuns = true;
    });
    std::this_thread::sleep_for(300ms);
    EXPECT_FALSE(readRuns) << "the read did not wait for the writer";
    writer.write("finish\n");
    EXPECT_EQ(nextLine(writer), "finished");
    while (!readRuns)
        std::this_thread::sleep_for(1ms);

    third.write("go\n");
    const std::string inserted = nextLine(third).toStdString();
    readMayEnd = true;
    waiting.join();
    EXPECT_EQ(inserted, "inserted") << "the third program was shut out while our read ran";
    EXPECT_EQ(error.toStdString(), "");
    EXPECT_EQ(sum.toStdString(), CommittedSum.toStdString());
    if (inserted == "inserted") {
        EXPECT_EQ(nextLine(third), "committed");
    }
    third.closeWriteChannel();
    ASSERT_TRUE(third.waitForFinished(testsupport::SafetyLimitMs));
    ASSERT_TRUE(writer.waitForFinished(testsupport::SafetyLimitMs));
    EXPECT_EQ(reading.query("SELECT count(*) AS n FROM t WHERE seq = -1").text(QStringLiteral("n")),
              inserted == "inserted" ? QStringLiteral("1") : QStringLiteral("0"));
}
