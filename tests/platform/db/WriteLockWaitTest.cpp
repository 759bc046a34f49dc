#include "platform/db/WriteLockWait.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/db/Connection.h"
#include "platform/db/ResultSet.h"
#include "platform/db/Transaction.h"

using db::Connection;
using db::WriteLockWait;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

namespace {

const QByteArray LockTestKey = "lock-test-Key";

// Where the engine locks: the "pending" byte, then the write lock's byte.
constexpr off_t PendingByte = 0x40000000;
constexpr off_t ReservedByte = PendingByte + 1;

/// A second program: a child process that locks bytes of the database file, the way another
/// program's engine does (record locks) or the way a waiting program claims the write lock
/// (a lock of its open file description), and lets go after `holdFor`, when told, or when it is ended.
class OtherProgram {
public:
    enum class Kind { EngineLock, Claim };

    OtherProgram(const QString &path, Kind kind, off_t first, off_t count,
                 std::optional<std::chrono::milliseconds> holdFor = std::nullopt)
    {
        int ready[2];
        int control[2];
        if (::pipe(ready) != 0 || ::pipe(control) != 0)
            return;
        const QByteArray name = QFile::encodeName(path);
        m_pid = ::fork();
        if (m_pid == 0) {
            // Only calls that are safe in a child of a program with threads.
            ::close(ready[0]);
            ::close(control[1]);
            const int fd = ::open(name.constData(), O_RDWR);
            struct flock lock {};
            lock.l_type = F_WRLCK;
            lock.l_whence = SEEK_SET;
            lock.l_start = first;
            lock.l_len = count;
            const int taken = fd >= 0 ? ::fcntl(fd, kind == Kind::EngineLock ? F_SETLK : F_OFD_SETLK, &lock) : -1;
            const char answer = taken == 0 ? 'y' : 'n';
            (void)::write(ready[1], &answer, 1);
            pollfd told{control[0], POLLIN, 0};
            ::poll(&told, 1, holdFor ? int(holdFor->count()) : -1);
            lock.l_type = F_UNLCK;
            ::fcntl(fd, kind == Kind::EngineLock ? F_SETLK : F_OFD_SETLK, &lock);
            char byte = 0;
            while (::read(control[0], &byte, 1) > 0) {
            }
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(control[0]);
        m_control = control[1];
        char answer = 0;
        m_holds = ::read(ready[0], &answer, 1) == 1 && answer == 'y';
        ::close(ready[0]);
    }
    ~OtherProgram()
    {
        if (m_control >= 0)
            ::close(m_control);  // lets go and ends
        if (m_pid > 0)
            ::waitpid(m_pid, nullptr, 0);
    }
    OtherProgram(const OtherProgram &) = delete;
    OtherProgram &operator=(const OtherProgram &) = delete;

    /// True once the child holds its lock.
    bool holds() const { return m_holds; }
    /// Tells the child to let go.
    void letGo() const
    {
        const char byte = 'x';
        (void)::write(m_control, &byte, 1);
    }

private:
    pid_t m_pid = -1;
    int m_control = -1;
    bool m_holds = false;
};

/// Whether another program could take the write lock this moment (a child that tries it).
bool anotherProgramCouldTakeTheWriteLock(const QString &path)
{
    const OtherProgram other(path, OtherProgram::Kind::EngineLock, ReservedByte, 1, 0ms);
    return other.holds();
}

/// Tells `other` to let go `after` from now, from a thread of its own.
std::jthread letGoAfter(const OtherProgram &other, std::chrono::milliseconds after)
{
    return std::jthread([&other, after] {
        std::this_thread::sleep_for(after);
        other.letGo();
    });
}

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

class WriteLockWaitFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        Connection c(path, LockTestKey, Connection::OpenMode::CreateNew);
        c.executeScript("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT); INSERT INTO t (name) VALUES ('one');");
    }

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("orders.mdb"));
};

} // namespace

TEST_F(WriteLockWaitFile, anotherProgramsWriteLockIsWaitedForAndClaimedAsItIsLetGo)
{
    const OtherProgram other(path, OtherProgram::Kind::EngineLock, ReservedByte, 1);
    ASSERT_TRUE(other.holds());
    WriteLockWait wait(path);
    const Clock::time_point start = Clock::now();
    {
        const std::jthread letGo = letGoAfter(other, 300ms);
        ASSERT_EQ(wait.waitAndClaim(start + 30s), WriteLockWait::Outcome::Claimed);
    }
    EXPECT_GE(secondsSince(start), 0.29);
    EXPECT_TRUE(wait.claimed());
    EXPECT_FALSE(anotherProgramCouldTakeTheWriteLock(path)) << "the claim keeps the other program out";
    wait.release();
    EXPECT_FALSE(wait.claimed());
    EXPECT_TRUE(anotherProgramCouldTakeTheWriteLock(path));
}

TEST_F(WriteLockWaitFile, aWriteLockKeptPastTheDeadlineEndsTheWaitThen)
{
    const OtherProgram other(path, OtherProgram::Kind::EngineLock, ReservedByte, 1);
    ASSERT_TRUE(other.holds());
    WriteLockWait wait(path);
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(wait.waitAndClaim(start + 400ms), WriteLockWait::Outcome::TimedOut);
    const double waited = secondsSince(start);
    EXPECT_GE(waited, 0.4);
    EXPECT_LT(waited, 10.0) << "the wait outlived its deadline";
    EXPECT_FALSE(wait.claimed());
    EXPECT_EQ(wait.waitAndClaim(Clock::now() - 1ms), WriteLockWait::Outcome::TimedOut);
}

// What is not another program's write lock is left to the engine's own pauses, at once.
TEST_F(WriteLockWaitFile, onlyAnotherProgramsWriteLockIsWaitedFor)
{
    const auto waitFor = [](WriteLockWait &wait) {
        const Clock::time_point start = Clock::now();
        const WriteLockWait::Outcome outcome = wait.waitAndClaim(start + 30s);
        EXPECT_LT(secondsSince(start), 10.0);
        EXPECT_FALSE(wait.claimed());
        return outcome;
    };
    {
        SCOPED_TRACE("free");
        WriteLockWait wait(path);
        EXPECT_EQ(waitFor(wait), WriteLockWait::Outcome::NotHeldElsewhere);
        EXPECT_TRUE(anotherProgramCouldTakeTheWriteLock(path)) << "the look left a lock behind";
    }
    {
        SCOPED_TRACE("this program's own transaction");
        Connection writing(path, LockTestKey);
        db::Transaction tx(writing);
        WriteLockWait wait(path);
        EXPECT_EQ(waitFor(wait), WriteLockWait::Outcome::NotHeldElsewhere);
    }
    {
        SCOPED_TRACE("another program's claim, which lasts a moment");
        const OtherProgram other(path, OtherProgram::Kind::Claim, ReservedByte, 1);
        ASSERT_TRUE(other.holds());
        WriteLockWait wait(path);
        EXPECT_EQ(waitFor(wait), WriteLockWait::Outcome::NotHeldElsewhere);
    }
    {
        SCOPED_TRACE("a file that cannot be opened");
        WriteLockWait wait(dir.filePath(QStringLiteral("missing.mdb")));
        EXPECT_EQ(waitFor(wait), WriteLockWait::Outcome::NotHeldElsewhere);
    }
}

// Closing a descriptor of a file drops every record lock the program holds on it: a connection
// closed beside another that is writing must leave that one's write lock in place.
TEST_F(WriteLockWaitFile, closingAConnectionKeepsTheLocksOfAnotherConnectionOfTheProgram)
{
    Connection writing(path, LockTestKey);
    {
        db::Transaction tx(writing);
        { Connection other(path, LockTestKey); }
        { WriteLockWait other(path); }
        EXPECT_FALSE(anotherProgramCouldTakeTheWriteLock(path)) << "the write lock was dropped";
        writing.execute("INSERT INTO t (name) VALUES (?)", {QStringLiteral("two")});
        tx.commit();
    }
    EXPECT_TRUE(anotherProgramCouldTakeTheWriteLock(path));
    EXPECT_EQ(writing.query("SELECT count(*) AS n FROM t").text(QStringLiteral("n")), QStringLiteral("2"));
}

// A read that waited behind another program's commit (its pending and write locks) gets its rows
// and leaves the write lock free: the claim that ended its wait is let go with the statement.
TEST_F(WriteLockWaitFile, aReadThatWaitedBehindACommitLeavesNoClaimBehind)
{
    Connection reading(path, LockTestKey);
    const OtherProgram committing(path, OtherProgram::Kind::EngineLock, PendingByte, 2);
    ASSERT_TRUE(committing.holds());
    const Clock::time_point start = Clock::now();
    const std::jthread letGo = letGoAfter(committing, 300ms);
    EXPECT_EQ(reading.query("SELECT name FROM t").text(QStringLiteral("name")), QStringLiteral("one"));
    EXPECT_GE(secondsSince(start), 0.29) << "the read did not wait";
    EXPECT_TRUE(anotherProgramCouldTakeTheWriteLock(path));
}

// A write behind another program's write lock sleeps in the kernel, and gets in once it is let go.
TEST_F(WriteLockWaitFile, aWriteBehindAnotherProgramsLockGetsInOnceItIsLetGo)
{
    Connection writing(path, LockTestKey);
    const OtherProgram other(path, OtherProgram::Kind::EngineLock, ReservedByte, 1);
    ASSERT_TRUE(other.holds());
    rusage before{};
    ::getrusage(RUSAGE_THREAD, &before);
    const Clock::time_point start = Clock::now();
    const std::jthread letGo = letGoAfter(other, 500ms);
    db::Transaction tx(writing);
    EXPECT_GE(secondsSince(start), 0.49) << "the write did not wait";
    rusage after{};
    ::getrusage(RUSAGE_THREAD, &after);
    writing.execute("INSERT INTO t (name) VALUES (?)", {QStringLiteral("after the wait")});
    tx.commit();
    EXPECT_EQ(writing.query("SELECT count(*) AS n FROM t").text(QStringLiteral("n")), QStringLiteral("2"));
    // Tries a few milliseconds apart would wake it a hundred times.
    EXPECT_LT(after.ru_nvcsw - before.ru_nvcsw, 10);
}
