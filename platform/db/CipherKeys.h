#pragma once

#include <QByteArray>

#include <map>
#include <mutex>

namespace db {

/// The keys one password derives for our encrypted database files. The engine derives a file's key
/// from the password and the file's salt (the first 16 bytes of the file, in the clear) through
/// PBKDF2-HMAC-SHA1 of 64,000 rounds: tens of milliseconds each time a connection is keyed with
/// the password. Here each salt's key is derived once and kept; a connection is then keyed with
/// it in the engine's documented raw-key form ("x'<64 hex digits>'"), which the engine uses as it
/// stands, and the first page is read with it (PageOneReader) without deriving it again.
///
/// Thread-safe: a restore's copy and check run on a thread of their own.
class CipherKeys {
public:
    /// The bytes at the start of an encrypted database file that are its salt.
    static constexpr int SaltBytes = 16;

    explicit CipherKeys(QByteArray password);
    ~CipherKeys();
    CipherKeys(const CipherKeys &) = delete;
    CipherKeys &operator=(const CipherKeys &) = delete;

    const QByteArray &password() const { return m_password; }

    /// The 32-byte key of the file whose salt is `salt`; empty when `salt` is not 16 bytes or
    /// the derivation failed.
    QByteArray keyFor(const QByteArray &salt) const;
    /// The same key in the engine's raw-key form, for sqlite3_key; empty as keyFor is.
    QByteArray rawKeyFor(const QByteArray &salt) const;

    /// How many keys were derived so far (one per salt).
    int derivations() const;

private:
    QByteArray m_password;
    mutable std::mutex m_mutex;
    mutable std::map<QByteArray, QByteArray> m_keys;  // by salt
};

} // namespace db
