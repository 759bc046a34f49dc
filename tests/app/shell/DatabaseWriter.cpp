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

#include <QByteArray>
#include <QString>

#include <chrono>
#include <cstdio>
#include <poll.h>
#include <string_view>
#include <unistd.h>

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"

namespace {

// Far beyond any test run, on the slowest and busiest machine.
constexpr std::chrono::hours SafetyLimit{1};
// Rows kept in the writer's table: each commit changes pages all over it.
constexpr long KeptRows = 40;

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

} // namespace

int main(int argc, char **argv)
{
    const std::string_view option = argc > 2 ? argv[1] : "";
    const bool hold = argc == 3 && option == "--hold";
    if (argc != 2 && !hold) {
        std::fprintf(stderr, "usage: %s [--hold] DATABASE\n", argv[0]);
        return 2;
    }
    try {
        db::Connection connection(QString::fromLocal8Bit(argv[argc - 1]), qgetenv("DORVANTA_DB_PASSWORD"),
                                  db::Connection::OpenMode::ExistingOnly, SafetyLimit);
        if (hold) {
            holdLock(connection, SafetyLimit);
            return 0;
        }
        connection.executeScript("CREATE TABLE IF NOT EXISTS writer_rows (n INTEGER PRIMARY KEY, filler TEXT)");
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
