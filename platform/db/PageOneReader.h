#pragma once

#include <QByteArray>

namespace db {

class CipherKeys;

/// Reads the first page of one of our encrypted database files back to its plain bytes, as the
/// engine encrypts it: the page begins with the file's salt (16 bytes, in the clear); the rest but
/// its reserved tail is one AES-256-CBC run under the key the password and the salt derive
/// (PBKDF2-HMAC-SHA1, the engine's 64,000 rounds), whose IV is the first 16 bytes of the reserved
/// tail (48 bytes: the IV and the page's HMAC). The engine draws a new IV each time it writes a
/// page, to the file and to a journal alike, so two images of one page are compared by their
/// plain bytes, never by their stored ones.
///
/// Only reads: the engine stays the one that writes and checks pages. A plain header that is not
/// the engine's (another password, other cipher settings) reads as nothing, which callers take
/// for "cannot tell".
class PageOneReader {
public:
    /// The bytes at the start of an encrypted database file that are its salt.
    static constexpr int SaltBytes = 16;

    /// Reads with the key `keys` gives the file whose first page begins with `salt` (16 bytes).
    PageOneReader(const CipherKeys &keys, const QByteArray &salt);
    /// The same, the key derived from `password` for this reader alone.
    PageOneReader(const QByteArray &password, const QByteArray &salt);

    /// The plain bytes of the encrypted first page `page` (a whole page of the file's size), from
    /// the end of the salt to the reserved tail: the database header but its first 16 bytes, then
    /// the page's own content. Empty when the page does not read as one of this key and size.
    QByteArray plainBytes(const QByteArray &page) const;

private:
    QByteArray m_key;
};

} // namespace db
