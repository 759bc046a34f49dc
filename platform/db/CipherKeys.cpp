#include "platform/db/CipherKeys.h"

#include <openssl/evp.h>

#include <utility>

namespace db {

namespace {

// The engine's own settings for our files (its defaults: the program sets no cipher option).
constexpr int KeyBytes = 32;
constexpr int DerivationRounds = 64000;

} // namespace

CipherKeys::CipherKeys(QByteArray password) : m_password(std::move(password)) {}

// The keys should not linger in freed memory, nor the password (a shared copy elsewhere is its
// owner's care).
CipherKeys::~CipherKeys()
{
    for (auto &[salt, key] : m_keys)
        key.fill('\0');
    m_password.fill('\0');
}

QByteArray CipherKeys::keyFor(const QByteArray &salt) const
{
    if (salt.size() != SaltBytes)
        return {};
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (const auto known = m_keys.find(salt); known != m_keys.end())
        return known->second;
    QByteArray key(KeyBytes, '\0');
    if (PKCS5_PBKDF2_HMAC_SHA1(m_password.constData(), int(m_password.size()),
                               reinterpret_cast<const unsigned char *>(salt.constData()), SaltBytes,
                               DerivationRounds, KeyBytes, reinterpret_cast<unsigned char *>(key.data())) != 1)
        return {};
    m_keys.emplace(salt, key);
    return key;
}

QByteArray CipherKeys::rawKeyFor(const QByteArray &salt) const
{
    const QByteArray key = keyFor(salt);
    if (key.isEmpty())
        return {};
    return "x'" + key.toHex() + '\'';
}

int CipherKeys::derivations() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return int(m_keys.size());
}

} // namespace db
