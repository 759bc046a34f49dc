// A second program writing the database while the backup tests copy it. It opens the database
// named by its argument with the password of DORVANTA_DB_PASSWORD and commits one change after
// another (a new row of its own table, the oldest ones removed, the settings row changed), each
// in its own transaction, printing the number of each commit on a line. It stops when its input
// closes: the test that started it says so, or its end closes the pipe. A lock of the test's
// that it waits for never ends it, however long: it waits up to SafetyLimit, as long as it runs at
// most, which is there only so that a writer nobody stops does not run on for ever.
//
// With --hold first, it takes the write lock instead (a transaction begun IMMEDIATE), prints
// "held" and keeps the lock until its input closes (at most SafetyLimit), then rolls back.
//
// With --transaction first, it makes its table, prints "ready", then does what each line of its
// input says and answers on a line of its own:
//   begin   takes the write lock (a transaction begun IMMEDIATE): "begun"
//   trybegin  the same without waiting: "begun", or "refused: " at once while another program
//           holds a lock that keeps it out
//   write   adds rows to its table, far more than its small page cache holds, so that changed pages
//           go into the database file before any commit, as a long transaction's do: "wrote"
//   small   makes a second table of its own, of thousands of short rows: "small"
//   rewrite changes every row of that table in place (a number of the same length), with the same
//           small cache: changed pages go into the database file before the database's first
//           page is changed, so the journal holds no image of it: "rewrote"
//   touch   adds one short row, which the engine keeps in its cache: the journal is made, but its
//           header is not written yet (it is only once pages go into the database file): "touched"
//   read    counts the rows of its table, outside any transaction, waiting for another program's
//           lock as long as it must: "read " and the count
//   commit  "committed"
//   abort   ends the program at once (abort()), its transaction open and its journal left behind,
//           as a program that crashes or is killed
// A command the database refuses is answered "refused: " and the engine's words. It rolls back
// and ends when its input closes.
//
// With --new first, it makes the database as a new file and fills a table of it in one
// transaction, its pages going into the file before any commit, prints "spilled" and waits; on any
// line of input it ends at once (abort()), as a first start killed while it made its database.

#include <QByteArray>
#include <QString>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <poll.h>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <unistd.h>

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"

namespace {

// Far beyond any test run, on the slowest and busiest machine.
constexpr std::chrono::hours SafetyLimit{1};
// Rows kept in the writer's table: each commit changes pages all over it.
constexpr long KeptRows = 40;
// Pages the engine may keep in memory in a transaction of --transaction before it writes changed
// ones into the database file, and rows a write adds (of 2,000 characters each, several pages).
constexpr int SpillingCachePages = 10;
constexpr long RowsAWrite = 40;
// Rows of the second table (a few bytes each: several pages more than the small cache holds).
constexpr long SmallRows = 6000;

/// True once the test closed this program's input.
bool inputClosed()
{
    pollfd input{STDIN_FILENO, POLLIN, 0};
    if (::poll(&input, 1, 0) <= 0)
        return false;
    char byte = 0;
    return ::read(STDIN_FILENO, &byte, 1) <= 0;
}

void commitOnce(db::Connection &connection, long number)
{
    db::Transaction tx(connection);
    connection.execute("INSERT INTO writer_rows (n, filler) VALUES (?, ?)",
                       {qlonglong(number), QString(2000, QChar(char16_t(u'a' + number % 26)))});
    connection.execute("DELETE FROM writer_rows WHERE n <= ?", {qlonglong(number - KeptRows)});
    connection.execute("UPDATE system_information SET rep_name = ?", {QStringLiteral("writer %1").arg(number)});
    tx.commit();
}

/// Holds the write lock until this program's input closes or `limit` has passed, then rolls back.
void holdLock(db::Connection &connection, std::chrono::milliseconds limit)
{
    db::Transaction tx(connection);
    std::printf("held\n");
    std::fflush(stdout);
    pollfd input{STDIN_FILENO, POLLIN, 0};
    if (::poll(&input, 1, int(limit.count())) > 0) {
        char byte = 0;
        while (::read(STDIN_FILENO, &byte, 1) > 0) {
        }
    }
}  // rolled back

void say(const char *line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

/// Ends the program at once, as a crash or a kill does: no rollback, no journal removed.
[[noreturn]] void crash()
{
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);  // a crash, but no core file left in the test's folder
    std::abort();
}

/// --new: a new database filled in one transaction, which a crash then ends.
void fillNewDatabase(db::Connection &connection)
{
    connection.executeScript("PRAGMA cache_size=" + std::to_string(SpillingCachePages));
    db::Transaction tx(connection);
    connection.executeScript("CREATE TABLE writer_rows (n INTEGER PRIMARY KEY, filler TEXT)");
    for (long n = 1; n <= RowsAWrite; ++n)
        connection.execute("INSERT INTO writer_rows (n, filler) VALUES (?, ?)",
                           {qlonglong(n), QString(2000, QChar(char16_t(u'a' + n % 26)))});
    say("spilled");
    std::string line;
    std::getline(std::cin, line);
    crash();
}

/// Runs one command of --transaction; the transaction is open while `tx` holds one.
void runCommand(db::Connection &connection, const std::string &command, std::optional<db::Transaction> &tx,
                long &rows)
{
    if (command == "begin") {
        tx.emplace(connection);
        say("begun");
    } else if (command == "trybegin") {
        connection.setBusyTimeout(0);
        try {
            tx.emplace(connection);
        } catch (const db::DbError &) {
            connection.setBusyTimeout(int(std::chrono::milliseconds(SafetyLimit).count()));
            throw;
        }
        connection.setBusyTimeout(int(std::chrono::milliseconds(SafetyLimit).count()));
        say("begun");
    } else if (command == "write") {
        for (long i = 0; i < RowsAWrite; ++i, ++rows)
            connection.execute("INSERT INTO writer_rows (n, filler) VALUES (?, ?)",
                               {qlonglong(rows), QString(2000, QChar(char16_t(u'a' + rows % 26)))});
        say("wrote");
    } else if (command == "small") {
        connection.execute("CREATE TABLE IF NOT EXISTS writer_small (n INTEGER PRIMARY KEY, v INTEGER)");
        connection.execute("WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < ?) "
                           "INSERT INTO writer_small (v) SELECT 1000 FROM k",
                           {qlonglong(SmallRows)});
        say("small");
    } else if (command == "rewrite") {
        connection.execute("UPDATE writer_small SET v = 3000 - v");
        say("rewrote");
    } else if (command == "touch") {
        connection.execute("INSERT INTO writer_rows (n, filler) VALUES (?, ?)", {qlonglong(rows++), QStringLiteral("t")});
        say("touched");
    } else if (command == "read") {
        const QString count = connection.query("SELECT count(*) AS n FROM writer_rows").text(QStringLiteral("n"));
        say(("read " + count.toStdString()).c_str());
    } else if (command == "commit" && tx) {
        tx->commit();
        tx.reset();
        say("committed");
    } else if (command == "abort") {
        crash();
    } else {
        say("refused: no such command");
    }
}

/// Does what the lines of this program's input say (see the top of the file) until it closes.
void takeCommands(db::Connection &connection)
{
    connection.execute("CREATE TABLE IF NOT EXISTS writer_rows (n INTEGER PRIMARY KEY, filler TEXT)");
    connection.executeScript("PRAGMA cache_size=" + std::to_string(SpillingCachePages));
    long rows = connection.query("SELECT count(*) AS n FROM writer_rows").text(QStringLiteral("n")).toLong() + 1;
    say("ready");
    std::optional<db::Transaction> tx;
    for (std::string command; std::getline(std::cin, command);) {
        try {
            runCommand(connection, command, tx, rows);
        } catch (const db::DbError &error) {
            std::printf("refused: %s\n", error.description().toLocal8Bit().constData());
            std::fflush(stdout);
        }
    }
}  // rolled back

} // namespace

int main(int argc, char **argv)
{
    const std::string_view option = argc > 2 ? argv[1] : "";
    const bool hold = argc == 3 && option == "--hold";
    const bool commands = argc == 3 && option == "--transaction";
    const bool made = argc == 3 && option == "--new";
    if (argc != 2 && !hold && !commands && !made) {
        std::fprintf(stderr, "usage: %s [--hold | --transaction | --new] DATABASE\n", argv[0]);
        return 2;
    }
    try {
        db::Connection connection(QString::fromLocal8Bit(argv[argc - 1]), qgetenv("DORVANTA_DB_PASSWORD"),
                                  made ? db::Connection::OpenMode::CreateNew : db::Connection::OpenMode::ExistingOnly,
                                  SafetyLimit);
        if (made)
            fillNewDatabase(connection);
        if (hold) {
            holdLock(connection, SafetyLimit);
            return 0;
        }
        if (commands) {
            takeCommands(connection);
            return 0;
        }
        connection.execute("CREATE TABLE IF NOT EXISTS writer_rows (n INTEGER PRIMARY KEY, filler TEXT)");
        const auto end = std::chrono::steady_clock::now() + SafetyLimit;
        for (long number = 1; std::chrono::steady_clock::now() < end && !inputClosed(); ++number) {
            commitOnce(connection, number);
            std::printf("%ld\n", number);
            std::fflush(stdout);
        }
    } catch (const db::DbError &error) {
        std::fprintf(stderr, "%s\n", error.description().toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
