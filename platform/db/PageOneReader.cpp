#include "platform/db/PageOneReader.h"

#include <openssl/evp.h>

#include <memory>

#include "platform/db/CipherKeys.h"

namespace db {

namespace {

// The engine's own settings for our files (its defaults: the program sets no cipher option).
constexpr int ReservedBytes = 48;  // the IV (16) and the HMAC (20), in whole cipher blocks
constexpr int IvBytes = 16;

// The plain database header, from its 17th byte: page size (big-endian, 1 for 65536), write and
// read versions (1 or 2), then the reserved bytes each page ends with and three fixed fractions.
bool isEngineHeader(const QByteArray &plain, int pageSize)
{
    const auto byte = [&plain](int at) { return static_cast<unsigned char>(plain.at(at - PageOneReader::SaltBytes)); };
    const int storedSize = (byte(16) << 8) | byte(17);
    return (storedSize == pageSize || (storedSize == 1 && pageSize == 65536)) && (byte(18) == 1 || byte(18) == 2) &&
           (byte(19) == 1 || byte(19) == 2) && byte(20) == ReservedBytes && byte(21) == 64 && byte(22) == 32 &&
           byte(23) == 32;
}

} // namespace

PageOneReader::PageOneReader(const CipherKeys &keys, const QByteArray &salt) : m_key(keys.keyFor(salt)) {}

PageOneReader::PageOneReader(const QByteArray &password, const QByteArray &salt)
    : PageOneReader(CipherKeys(password), salt)
{
}

QByteArray PageOneReader::plainBytes(const QByteArray &page) const
{
    const int pageSize = int(page.size());
    const int cipherBytes = pageSize - SaltBytes - ReservedBytes;
    if (m_key.isEmpty() || cipherBytes <= 0 || cipherBytes % IvBytes != 0)
        return {};
    const std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(),
                                                                                  EVP_CIPHER_CTX_free);
    const auto *key = reinterpret_cast<const unsigned char *>(m_key.constData());
    const auto *in = reinterpret_cast<const unsigned char *>(page.constData());
    QByteArray plain(cipherBytes, '\0');
    auto *out = reinterpret_cast<unsigned char *>(plain.data());
    int written = 0;
    int last = 0;
    if (!context || EVP_DecryptInit_ex(context.get(), EVP_aes_256_cbc(), nullptr, key, in + SaltBytes + cipherBytes) != 1 ||
        EVP_CIPHER_CTX_set_padding(context.get(), 0) != 1 ||
        EVP_DecryptUpdate(context.get(), out, &written, in + SaltBytes, cipherBytes) != 1 ||
        EVP_DecryptFinal_ex(context.get(), out + written, &last) != 1 || written + last != cipherBytes)
        return {};
    if (!isEngineHeader(plain, pageSize))
        return {};
    return plain;
}

} // namespace db
