#include "platform/db/JournalCheck.h"

#include <QCryptographicHash>
#include <QFile>

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/db/CipherKeys.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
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
constexpr std::uint32_t LargestSize = 65536;

// Fields of the database header, as offsets into the plain bytes of the first page (which begin
// after the salt, at the file's 17th byte): the change counter, the size in pages, the schema
// cookie, the state mark (the application's own field, Connection), the "version valid for"
// number and the engine's version that wrote it.
constexpr int PlainFrom = PageOneReader::SaltBytes;
constexpr int ChangeCounterAt = 24 - PlainFrom;
constexpr int PagesAt = 28 - PlainFrom;
constexpr int SchemaCookieAt = 40 - PlainFrom;
constexpr int StateMarkAt = 68 - PlainFrom;
constexpr int ValidForAt = 92 - PlainFrom;
constexpr int WriterVersionAt = 96 - PlainFrom;

std::uint32_t bigEndian32(const unsigned char *bytes)
{
    return (std::uint32_t(bytes[0]) << 24) | (std::uint32_t(bytes[1]) << 16) | (std::uint32_t(bytes[2]) << 8) |
           std::uint32_t(bytes[3]);
}

std::uint32_t fieldOf(const QByteArray &plain, int at)
{
    return bigEndian32(reinterpret_cast<const unsigned char *>(plain.constData()) + at);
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

files::FileHandle openToRead(const QString &path)
{
    return files::FileHandle(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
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

struct Header {
    std::uint32_t records = 0;
    std::uint32_t seed = 0;
    std::uint32_t originalPages = 0;
    std::uint32_t sectorSize = 0;
    std::uint32_t pageSize = 0;
};

bool readHeader(int journal, off_t at, Header &header)
{
    std::array<unsigned char, HeaderBytes> bytes{};
    if (!readAt(journal, bytes.data(), bytes.size(), at) ||
        std::memcmp(bytes.data(), JournalMagic.data(), JournalMagic.size()) != 0)
        return false;
    header.records = bigEndian32(&bytes[8]);
    header.seed = bigEndian32(&bytes[12]);
    header.originalPages = bigEndian32(&bytes[16]);
    header.sectorSize = bigEndian32(&bytes[20]);
    header.pageSize = bigEndian32(&bytes[24]);
    return true;
}

/// The engine's checksum of a record's page image: the segment's seed plus every 200th byte,
/// counted back from 200 bytes before the page's end.
std::uint32_t checksumOf(const QByteArray &image, std::uint32_t seed)
{
    std::uint32_t sum = seed;
    for (qsizetype at = image.size() - 200; at > 0; at -= 200)
        sum += static_cast<unsigned char>(image.at(at));
    return sum;
}

/// The original image of page 1 as the engine would play it from `journal` (first header `first`,
/// pages of `pageSize`): the segments in order, each header at a sector boundary after the records
/// of the one before; a segment's records as its header counts them (all the file holds when it
/// says so, none when it says 0); up to the first record the engine stops at (page number 0, or a
/// wrong checksum). Empty when it holds none.
QByteArray pageOneImage(int journal, off_t journalSize, const Header &first, std::uint32_t pageSize)
{
    const off_t sector = off_t(first.sectorSize);
    const off_t recordSize = off_t(pageSize) + 8;
    Header header = first;
    for (off_t segment = 0;;) {
        const off_t records = segment + sector;
        std::uint32_t count = header.records;
        if (count == CountFromSize)
            count = journalSize > records ? std::uint32_t((journalSize - records) / recordSize) : 0;
        off_t at = records;
        for (std::uint32_t n = 0; n < count && at + recordSize <= journalSize; ++n, at += recordSize) {
            std::array<unsigned char, 4> number{};
            QByteArray image(qsizetype(pageSize), '\0');
            std::array<unsigned char, 4> sum{};
            if (!readAt(journal, number.data(), number.size(), at) ||
                !readAt(journal, image.data(), pageSize, at + 4) || !readAt(journal, sum.data(), sum.size(), at + 4 + off_t(pageSize)))
                return {};
            const std::uint32_t page = bigEndian32(number.data());
            if (page == 0 || checksumOf(image, header.seed) != bigEndian32(sum.data()))
                return {};
            if (page == 1)
                return image;
        }
        const off_t next = ((at + sector - 1) / sector) * sector;
        if (next <= segment || next + HeaderBytes > journalSize || !readHeader(journal, next, header))
            return {};
        segment = next;
    }
}

QByteArray hashOf(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

/// The plain bytes of a first page without what a commit of a restore changes in it (the change
/// counter, the size, the schema cookie, the version numbers).
QByteArray withoutCommitFields(QByteArray plain)
{
    for (const int at : {ChangeCounterAt, PagesAt, SchemaCookieAt, ValidForAt, WriterVersionAt})
        std::memset(plain.data() + at, 0, 4);
    return plain;
}

/// The first page of the file `path` in plain bytes (pages of `pageSize`), empty when it does not
/// read with `key`.
QByteArray plainPageOne(const QString &path, const CipherKeys &keys, int pageSize)
{
    const files::FileHandle file = openToRead(path);
    QByteArray page(pageSize, '\0');
    if (!file.isOpen() || pageSize <= 0 || !readAt(file.fd(), page.data(), std::size_t(pageSize), 0))
        return {};
    return PageOneReader(keys, page.left(PageOneReader::SaltBytes)).plainBytes(page);
}

bool isRestoreOf(const QString &record, const QByteArray &was, const QByteArray &is)
{
    QFile file(record);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QList<QByteArray> lines = file.read(4096).split('\n');
    return lines.size() >= 2 && lines.at(0) == "from " + hashOf(was) &&
           lines.at(1) == "to " + hashOf(withoutCommitFields(is));
}

JournalCheck::Judgement another(QString reason)
{
    return {JournalCheck::State::Another, std::move(reason)};
}

JournalCheck::Judgement unproven(QString reason)
{
    return {JournalCheck::State::Unproven, std::move(reason)};
}

} // namespace

QString JournalCheck::journalOf(const QString &databasePath)
{
    return databasePath + QStringLiteral("-journal");
}

QString JournalCheck::restoreRecordOf(const QString &databasePath)
{
    return databasePath + QStringLiteral(".restoring");
}

JournalCheck::Result JournalCheck::inspect(const QString &databasePath)
{
    const QByteArray journalName = QFile::encodeName(journalOf(databasePath));
    struct stat journalInfo {};
    if (::lstat(journalName.constData(), &journalInfo) != 0)
        return {errno == ENOENT ? Finding::None : Finding::Unreadable,
                errno == ENOENT ? QString() : QString::fromLocal8Bit(std::strerror(errno))};
    if (!S_ISREG(journalInfo.st_mode))
        return {Finding::Unreadable, QStringLiteral("it is no file")};
    const files::FileHandle journal = openToRead(journalOf(databasePath));
    if (!journal.isOpen())
        return {Finding::Unreadable, QString::fromLocal8Bit(std::strerror(errno))};
    if (::fstat(journal.fd(), &journalInfo) != 0 || !S_ISREG(journalInfo.st_mode))
        return {Finding::Unreadable, QStringLiteral("it is no file")};
    if (journalInfo.st_size == 0)
        return {Finding::None, {}};
    unsigned char first = 0;
    if (!readAt(journal.fd(), &first, 1, 0))
        return {Finding::Unreadable, QString::fromLocal8Bit(std::strerror(errno))};
    struct stat databaseInfo {};
    if (::stat(QFile::encodeName(databasePath).constData(), &databaseInfo) == 0 && writerHoldsLock(databasePath))
        return {Finding::Ignored, {}};  // a running program's transaction: its journal, not hot
    return {Finding::Found, {}};
}

JournalCheck::Judgement JournalCheck::judge(const QString &database, const QString &journalPath,
                                            const CipherKeys &keys, int pageSize, const QString &restoreRecord)
{
    const files::FileHandle journal = openToRead(journalPath);
    struct stat journalInfo {};
    unsigned char firstByte = 0;
    if (!journal.isOpen() || ::fstat(journal.fd(), &journalInfo) != 0 || journalInfo.st_size == 0 ||
        !readAt(journal.fd(), &firstByte, 1, 0))
        return unproven(QStringLiteral("the journal could not be read"));
    if (firstByte == 0)
        return {State::Unwritten, {}};
    Header header;
    if (!readHeader(journal.fd(), 0, header))
        return another(QStringLiteral("it does not begin with a journal's header"));

    const files::FileHandle file = openToRead(database);
    struct stat databaseInfo {};
    if (!file.isOpen() || ::fstat(file.fd(), &databaseInfo) != 0)
        return another(QStringLiteral("no database lies beside it"));
    if (databaseInfo.st_size == 0)
        return another(QStringLiteral("the database beside it is empty"));
    // The page size the engine plays the journal with: the header's, 0 standing for the database's.
    // A database whose first page does not read (pageSize 0) is read with the journal's.
    const bool pageOneReads = pageSize > 0;
    if (!pageOneReads)
        pageSize = int(header.pageSize);
    const std::uint32_t journalPages = header.pageSize == 0 ? std::uint32_t(pageSize) : header.pageSize;
    if (pageSize <= 0)
        return unproven(QStringLiteral("the database's page size is not known"));
    if (journalPages != std::uint32_t(pageSize))
        return another(QStringLiteral("its pages are of %1 bytes, the database's of %2").arg(journalPages).arg(pageSize));
    if (!isPowerOfTwoBetween(header.sectorSize, 32, LargestSize))
        return another(QStringLiteral("its header gives a sector of %1 bytes").arg(header.sectorSize));
    if (header.originalPages == 0)
        return another(QStringLiteral("it was begun on a database that was still empty"));

    // A journal begun on more pages than the database's file holds would make the file grow to
    // that: it is another state's.
    const std::uint32_t filePages = std::uint32_t(std::min<off_t>(databaseInfo.st_size / pageSize, 0xffffffff));
    const auto begunBeyondTheFile = [&header, filePages] {
        return another(QStringLiteral("it was begun on a database of %1 pages, and the database's file holds %2")
                           .arg(header.originalPages)
                           .arg(filePages));
    };
    QByteArray present(pageSize, '\0');
    if (!readAt(file.fd(), present.data(), std::size_t(pageSize), 0))
        return another(QStringLiteral("the database is shorter than one page of %1 bytes").arg(pageSize));
    const QByteArray image = pageOneImage(journal.fd(), journalInfo.st_size, header, std::uint32_t(pageSize));
    const PageOneReader reader(keys, present.left(PageOneReader::SaltBytes));
    const QByteArray is = reader.plainBytes(present);
    if (image.isEmpty()) {
        // Begun, its commit never reached (a commit records the first page first): the file's
        // first page is the one the transaction began from, and its size is the journal's (or the
        // file was longer than its pages). A cache spilled before the first page changed leaves
        // such a journal of the database's own state; the program's own writes record the first
        // page before any other.
        if (is.isEmpty())
            return unproven(QStringLiteral("it holds no image of the first page, and the database's does not read"));
        if (fieldOf(is, ValidForAt) == fieldOf(is, ChangeCounterAt) && header.originalPages < fieldOf(is, PagesAt))
            return another(QStringLiteral("it was begun on a database of %1 pages, and the database's first page "
                                          "says %2")
                               .arg(header.originalPages)
                               .arg(fieldOf(is, PagesAt)));
        if (header.originalPages > filePages)
            return begunBeyondTheFile();
        return {State::Present, QStringLiteral("it holds no image of the first page, and was begun on the "
                                               "database's own size")};
    }
    if (image.left(PageOneReader::SaltBytes) != present.left(PageOneReader::SaltBytes))
        return another(QStringLiteral("its first page begins with another file's salt"));
    const QByteArray was = reader.plainBytes(image);
    if (was.isEmpty())
        return unproven(QStringLiteral("its image of the first page does not read with the database's password and "
                                       "the cipher settings this program knows"));
    // The first page the commit was writing, torn by a power cut (half new, half old): the journal
    // holds its whole image, and its own commit is what tore it.
    if (is.isEmpty() || !pageOneReads)
        return {State::Torn, QStringLiteral("the database's first page does not read, and the journal's image of it "
                                            "does")};
    // A restore's journal, by its record (the restore may have cut the file to the backup's size).
    if (isRestoreOf(restoreRecord, was, is))
        return {State::Restore, {}};
    // A journal begun on fewer pages than its own image of the first page counts would cut the
    // database short of the state it began from. (A file longer than its pages, which the start
    // rewrites, was begun on more than its first page counts.)
    const bool beganWhole = fieldOf(was, ValidForAt) != fieldOf(was, ChangeCounterAt) ||
                            header.originalPages >= fieldOf(was, PagesAt);
    if (!beganWhole)
        return another(QStringLiteral("it was begun on a database of %1 pages, and its image of the first page "
                                      "says %2")
                           .arg(header.originalPages)
                           .arg(fieldOf(was, PagesAt)));
    if (header.originalPages > filePages)
        return begunBeyondTheFile();
    if (was == is)
        return {State::Present, {}};
    // Which state the database is, by the state mark every write transaction advances: the state
    // the journal began from, or that state's one commit under way (its writes, its sync, the
    // journal's removal). Any other mark is another state (an older or newer copy), whatever the
    // files' dates say.
    const std::uint32_t began = fieldOf(was, StateMarkAt);
    const std::uint32_t now = fieldOf(is, StateMarkAt);
    if (now == began)
        return {State::Present, QStringLiteral("the database is the state the journal began from")};
    if (now == began + 1)
        return {State::Committing, {}};
    return another(QStringLiteral("the database is another state: the journal was begun on the state marked %1, and "
                                  "the database is the state marked %2")
                       .arg(began)
                       .arg(now));
}

int JournalCheck::pageSizeOf(const QString &path, const CipherKeys &keys)
{
    // Read first with this program's own reader, which needs no whole database (a commit cut
    // short leaves a first page that says more pages than the file holds, which the engine
    // refuses): each page size the engine allows, the one the plain header says too.
    {
        const files::FileHandle file = openToRead(path);
        QByteArray salt(PageOneReader::SaltBytes, '\0');
        if (file.isOpen() && readAt(file.fd(), salt.data(), std::size_t(salt.size()), 0)) {
            const PageOneReader reader(keys, salt);
            for (int size = 512; size <= int(LargestSize); size *= 2) {
                QByteArray page(size, '\0');
                if (readAt(file.fd(), page.data(), std::size_t(size), 0) && !reader.plainBytes(page).isEmpty())
                    return size;
            }
        }
    }
    // Other cipher settings than the reader knows: the engine's own answer, on a whole database.
    try {
        Connection connection(path, keys);
        return connection.query("PRAGMA page_size").value(QStringLiteral("page_size")).toInt();
    } catch (const DbError &) {
        return 0;
    }
}

QByteArray JournalCheck::restoreRecordText(const QString &databasePath, const QString &replacement,
                                           const CipherKeys &keys)
{
    const int pageSize = pageSizeOf(replacement, keys);
    const QByteArray was = plainPageOne(databasePath, keys, pageSize);
    const QByteArray replacing = plainPageOne(replacement, keys, pageSize);
    if (was.isEmpty() || replacing.isEmpty())
        return {};
    return "from " + hashOf(was) + "\nto " + hashOf(withoutCommitFields(replacing)) + '\n';
}

} // namespace db
