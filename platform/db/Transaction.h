#pragma once

namespace db {

class Connection;

/// A transaction guard that nests: the outermost guard begins the transaction (IMMEDIATE: it
/// takes the write lock at once, within the connection's busy wait), inner guards
/// (a data-access method calling another) take a savepoint inside it. `commit()` makes the
/// guard's work permanent (for an inner guard: part of the outer transaction); a guard
/// destroyed without `commit()` rolls back exactly its own work and leaves the outer guards'
/// work alone. Guards must end in the reverse order of their making, on one thread. The outermost
/// commit of a transaction that wrote advances the database's state mark (Connection).
///
/// Construction and commit() throw DbError (SQLITE_BUSY when another program kept the database
/// locked for the whole busy wait); the destructor never throws.
class Transaction {
public:
    explicit Transaction(Connection &connection);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    void commit();
    /// Rolls back now; the guard is finished afterwards.
    void rollback() noexcept;
    bool isActive() const { return m_active; }

private:
    Connection &m_connection;
    int m_level = 0;
    bool m_active = false;
};

} // namespace db
