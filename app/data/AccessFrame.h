#pragma once

#include "platform/basic/CommandScope.h"
#include "platform/db/ResultSet.h"
#include "platform/db/Value.h"

#include <QString>
#include <QStringView>

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string_view>
#include <type_traits>

class DatabaseLease;

namespace db {
class Connection;
}

/// How a data-access method ended: Done, or Cancelled when the user chose Cancel in its error
/// box (then nothing of what the method wrote is left in the database).
enum class AccessStatus : std::uint8_t { Done = 0, Cancelled };

/// The result of a data-access method that returns a value (a list, a status text) together
/// with how the method ended. On Cancelled, `value` holds what the method had built by then.
template <class T>
struct AccessResult {
    T value{};
    AccessStatus status = AccessStatus::Done;
    bool ok() const { return status == AccessStatus::Done; }
};

/// The module name in the error box location: "prjAccess.DataAccessLayer.<method>" for nearly
/// every method, "Dorvanta.DataAccessLayer.<method>" for the few that have always said so.
enum class ErrorModule : std::uint8_t { Access = 0, Dorvanta };

/// The tables whose keys the program hands out (max + 1, 1 in an empty table).
enum class KeyedTable : std::uint8_t { Customer = 0, Address, Telephone, Orders, Product };

/// How a new key is written back into the record's key field.
enum class KeyText : std::uint8_t {
    Plain = 0,   // "12"
    SignPadded,  // " 12", as Str$ prints it
};

/// The busy box's text: another program holds the database `path`'s write lock (the whole busy
/// wait long), what it means and what to do, in the working language. The box asks Retry or
/// Cancel.
QString databaseLockedText(const QString &path);

/// The frame one data-access method runs in (see runDataAccess and README.md). Each
/// statement is a step: when it fails, the data-access error box asks Retry or Cancel; Retry
/// runs the step again, Cancel abandons the method (its transaction is rolled back) and the
/// command it runs in (basic::CommandScope). Not copyable; lives on runDataAccess's stack.
class AccessFrame {
public:
    explicit AccessFrame(QString location);
    ~AccessFrame();
    AccessFrame(const AccessFrame &) = delete;
    AccessFrame &operator=(const AccessFrame &) = delete;

    /// "prjAccess.DataAccessLayer.dbLoadCustomer" and the like.
    const QString &location() const { return m_location; }
    /// gDatabase, held for the whole method.
    db::Connection &db();

    /// Runs `work` (any callable) as one step and returns its result; an exception in it shows
    /// the error box. Use it for what can fail besides SQL (reading a field as a number).
    template <class F>
    std::invoke_result_t<F &> step(F &&work);

    /// One SELECT as a step: its rows as a snapshot.
    db::ResultSet query(std::string_view sql, const db::Params &params = {});
    /// One INSERT, UPDATE or DELETE as a step: the rows it changed.
    qint64 execute(std::string_view sql, const db::Params &params = {});

    /// max(key) + 1 of `table`, 1 when the table is empty. Runs inside the method's transaction,
    /// so the insert that follows gets the key before anyone else can.
    qint64 newKey(KeyedTable table);
    /// The insert-or-update rule: when `keyField` is "new" in any case, takes newKey(table),
    /// writes it back into `keyField` (as `form` says) and calls `insert` with it; otherwise reads
    /// `keyField` as a number (" 12" is 12; other text shows the box with error 13) and calls
    /// `update` with it. Returns the key.
    qint64 saveRow(KeyedTable table, QString &keyField, KeyText form, const std::function<void(qint64)> &insert,
                   const std::function<void(qint64)> &update);

    // Used by runDataAccess only.
    void open();
    /// Shows the error box for `error`; true for Retry.
    bool retryAfter(const std::exception &error) const;

private:
    /// Throws the rolled-back error, which keeps `error`, when the engine ended the transaction.
    void checkTransactionKept(const std::exception &error) const;

    QString m_location;
    std::unique_ptr<DatabaseLease> m_lease;
};

/// DAO's error for reading a column when the result has no current row.
inline constexpr int NoCurrentRecord = 3021;

/// Thrown by a step when the user chose Cancel; runDataAccess turns it into
/// AccessStatus::Cancelled. Deliberately not a std::exception, so no step catches it.
struct AccessCancelled {};

/// Runs one data-access method: opens gDatabase (a step: Retry opens again), begins the
/// method's transaction, runs `body`, commits and drops gDatabase. Cancel in any error box rolls
/// back everything the method wrote and returns Cancelled; whatever `body` put into its record or
/// result by then stays. Cancel also ends the user's command it runs in: the command's later
/// methods return Cancelled at once, untried (basic::CommandScope). An error outside any step rolls back first, then asks, and Retry runs
/// the whole body again. Calls nest: a method may call another (its work is a savepoint inside
/// the caller's transaction).
AccessStatus runDataAccess(QStringView method, const std::function<void(AccessFrame &)> &body,
                           ErrorModule module = ErrorModule::Access);

template <class F>
std::invoke_result_t<F &> AccessFrame::step(F &&work)
{
    // A method called by this one was cancelled: nothing more of this method is written either.
    if (basic::CommandScope::cancelled())
        throw AccessCancelled();
    for (;;) {
        try {
            return work();
        } catch (const std::exception &error) {
            checkTransactionKept(error);
            if (!retryAfter(error))
                throw AccessCancelled();
        }
    }
}
