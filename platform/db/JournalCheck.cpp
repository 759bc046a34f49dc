#include "platform/db/JournalCheck.h"

#include <QFile>

#include <sqlite3.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/db/PageOneReader.h"
#include "platform/files/FileHandle.h"

namespace db {

namespace {

// The rollback journal's header (the engine's file format): 8 bytes of magic, then big-endian
// 32-bit numbers: records in this segment, checksum seed, the database's size in pages before the
// transaction, the sector size (the header fills one sector), the page size.
constexpr std::array<unsigned char, 8> JournalMagic{0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};
constexpr int HeaderBytes = 28;
// Records counted from the journal's size: what the header says when its writer did not count them.
constexpr std::uint32_t CountFromSize = 0xffffffffU;

std::uint32_t bigEndian32(const unsigned char *bytes)
{
    return (std::uint32_t(bytes[0]) << 24) | (std::uint32_t(bytes[1]) << 16) | (std::uint32_t(bytes[2]) << 8) |
           std::uint32_t(bytes[3]);
}

bool isPowerOfTwoBetween(std::uint32_t value, std::uint32_t low, std::uint32_t high)
{
    return value >= low && value <= high && (value & (value - 1)) == 0;
}

/// Reads exactly `size` bytes at `offset`; false on a short read or an error.
bool readAt(int fd, void *buffer, std::size_t size, off_t offset)
{
    auto *out = static_cast<unsigned char *>(buffer);
    while (size > 0) {
        const ssize_t got = ::pread(fd, out, size, offset);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        out += got;
        size -= std::size_t(got);
        offset += got;
    }
    return true;
}

/// True when a program holds the database's reserved lock (a write transaction), asked of the
/// engine through a connection that has not read the file: opening reads nothing and so plays
/// nothing back. Unknown counts as held: the engine is then left to decide at its next read.
bool writerHoldsLock(const QString &databasePath)
{
    sqlite3 *probe = nullptr;
    const QByteArray path = QFile::encodeName(databasePath);
    int rc = sqlite3_open_v2(path.constData(), &probe, SQLITE_OPEN_READONLY, nullptr);
    int reserved = 1;
    if (rc == SQLITE_OK) {
        sqlite3_file *file = nullptr;
        rc = sqlite3_file_control(probe, "main", SQLITE_FCNTL_FILE_POINTER, &file);
        if (rc == SQLITE_OK && file && file->pMethods && file->pMethods->xCheckReservedLock)
            rc = file->pMethods->xCheckReservedLock(file, &reserved);
        if (rc != SQLITE_OK)
            reserved = 1;
    }
    sqlite3_close(probe);
    return reserved != 0;
}

JournalCheck::Result unproven(QString reason)
{
    return {JournalCheck::Finding::Unproven, std::move(reason)};
}

/// The original image of page 1 in the journal `journal` (every segment looked through: a header
/// at each sector boundary after the records of the one before it); empty when it holds none.
QByteArray pageOneImage(int journal, off_t journalSize, std::uint32_t sectorSize, std::uint32_t pageSize)
{
    const off_t recordSize = off_t(pageSize) + 8;
    for (off_t segment = 0; segment + HeaderBytes <= journalSize;) {
        std::array<unsigned char, HeaderBytes> segmentHeader{};
        if (!readAt(journal, segmentHeader.data(), segmentHeader.size(), segment) ||
            std::memcmp(segmentHeader.data(), JournalMagic.data(), JournalMagic.size()) != 0)
            break;
        const off_t records = segment + off_t(sectorSize);
        std::uint32_t count = bigEndian32(&segmentHeader[8]);
        if (count == CountFromSize || (count == 0 && segment == 0))
            count = journalSize > records ? std::uint32_t((journalSize - records) / recordSize) : 0;
        off_t at = records;
        for (std::uint32_t n = 0; n < count && at + recordSize <= journalSize; ++n, at += recordSize) {
            std::array<unsigned char, 4> number{};
            if (!readAt(journal, number.data(), number.size(), at))
                return {};
            if (bigEndian32(number.data()) != 1)
                continue;
            QByteArray image(qsizetype(pageSize), '\0');
            return readAt(journal, image.data(), pageSize, at + 4) ? image : QByteArray();
        }
        if (at <= segment || count == 0)
            break;
        segment = ((at + off_t(sectorSize) - 1) / off_t(sectorSize)) * off_t(sectorSize);
    }
    return {};
}

/// Whether the hot journal `journal` belongs to the database file `database` as it is now (see
/// the class).
JournalCheck::Result belonging(int journal, off_t journalSize, int database, const QByteArray &key)
{
    std::array<unsigned char, HeaderBytes> header{};
    if (!readAt(journal, header.data(), header.size(), 0) ||
        std::memcmp(header.data(), JournalMagic.data(), JournalMagic.size()) != 0)
        return {JournalCheck::Finding::Ignored, {}};  // played as nothing: the engine only removes it
    const std::uint32_t originalPages = bigEndian32(&header[16]);
    const std::uint32_t sectorSize = bigEndian32(&header[20]);
    const std::uint32_t pageSize = bigEndian32(&header[24]);
    if (!isPowerOfTwoBetween(pageSize, 512, 65536) || !isPowerOfTwoBetween(sectorSize, 32, 65536))
        return {JournalCheck::Finding::Ignored, {}};  // the engine stops at such a header, playing nothing
    if (originalPages == 0)
        return unproven(QStringLiteral("it was made for a database that was still empty"));

    const QByteArray image = pageOneImage(journal, journalSize, sectorSize, pageSize);
    if (image.isEmpty())
        return unproven(QStringLiteral("it holds no image of the first page"));
    QByteArray present(qsizetype(pageSize), '\0');
    if (!readAt(database, present.data(), pageSize, 0))
        return unproven(QStringLiteral("the database is shorter than one page of %1 bytes").arg(pageSize));
    if (image.left(PageOneReader::SaltBytes) != present.left(PageOneReader::SaltBytes))
        return unproven(QStringLiteral("its first page begins with another file's salt"));
    const PageOneReader reader(key, present.left(PageOneReader::SaltBytes));
    const QByteArray was = reader.plainBytes(image);
    const QByteArray is = reader.plainBytes(present);
    if (was.isEmpty() || is.isEmpty())
        return unproven(QStringLiteral("the first pages do not read with the database's password"));
    if (was != is)
        return unproven(QStringLiteral("the database's first page changed since the journal was begun"));
    return {JournalCheck::Finding::Own, {}};
}

} // namespace

QString JournalCheck::journalOf(const QString &databasePath)
{
    return databasePath + QStringLiteral("-journal");
}

JournalCheck::Result JournalCheck::inspect(const QString &databasePath, const QByteArray &key)
{
    const QByteArray journalName = QFile::encodeName(journalOf(databasePath));
    struct stat journalInfo {};
    if (::lstat(journalName.constData(), &journalInfo) != 0)
        return {errno == ENOENT ? Finding::None : Finding::Unreadable,
                errno == ENOENT ? QString() : QString::fromLocal8Bit(std::strerror(errno))};
    if (!S_ISREG(journalInfo.st_mode))
        return {Finding::Unreadable, QStringLiteral("it is no file")};
    files::FileHandle journal(::open(journalName.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    if (!journal.isOpen())
        return {Finding::Unreadable, QString::fromLocal8Bit(std::strerror(errno))};
    if (::fstat(journal.fd(), &journalInfo) != 0 || !S_ISREG(journalInfo.st_mode))
        return {Finding::Unreadable, QStringLiteral("it is no file")};
    unsigned char first = 0;
    if (journalInfo.st_size > 0 && !readAt(journal.fd(), &first, 1, 0))
        return {Finding::Unreadable, QString::fromLocal8Bit(std::strerror(errno))};
    if (first == 0)
        return {Finding::Ignored, {}};  // empty, or a header never synced: the engine ignores it

    const QByteArray databaseName = QFile::encodeName(databasePath);
    files::FileHandle database(::open(databaseName.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat databaseInfo {};
    if (!database.isOpen() || ::fstat(database.fd(), &databaseInfo) != 0)
        return {Finding::Ignored, {}};  // no database to play it into: the engine opens none
    if (databaseInfo.st_size == 0)
        return {Finding::Ignored, {}};  // the engine removes the journal of an empty database
    if (writerHoldsLock(databasePath))
        return {Finding::Ignored, {}};  // a running program's transaction: its journal, not hot
    return belonging(journal.fd(), journalInfo.st_size, database.fd(), key);
}

} // namespace db
