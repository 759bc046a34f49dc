#include "app/shell/DatabaseBackup.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLoggingCategory>
#include <QSet>
#include <QTemporaryDir>

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "app/data/DataLocation.h"
#include "app/data/DatabaseFunctions.h"
#include "app/data/Schema.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/OnlineBackup.h"

namespace shell {

namespace {

Q_LOGGING_CATEGORY(lcBackup, "dorvanta.shell.backup")

using std::chrono::milliseconds;

milliseconds &busyLimitSetting()
{
    static milliseconds limit{30000};
    return limit;
}

constexpr std::size_t CopyBufferSize = 1 << 20;
// Names tried for the kept database when one of the same second exists already.
constexpr int KeptNameAttempts = 100;
// The engine's page sizes are powers of two from 512 bytes: a file of whole pages that the
// password does not open may be a database under another password.
constexpr qint64 SmallestPage = 512;
// Times a staging file is made again when a sweep took the new one before its lock (see stage()).
constexpr int StageAttempts = 8;

// Closes a descriptor on every path out of a copy.
class FileHandle {
public:
    explicit FileHandle(int fd) : m_fd(fd) {}
    ~FileHandle()
    {
        if (m_fd >= 0)
            ::close(m_fd);  // only reached on a failure path, whose error is already reported
    }
    FileHandle(const FileHandle &) = delete;
    FileHandle &operator=(const FileHandle &) = delete;

    int fd() const { return m_fd; }
    bool isOpen() const { return m_fd >= 0; }
    /// Closes now and returns errno of the close, 0 when it went well: some file systems report a
    /// full disk only here.
    int close()
    {
        const int rc = ::close(m_fd);
        m_fd = -1;
        return rc == 0 ? 0 : errno;
    }

private:
    int m_fd;
};

BackupOutcome fileFailure(int errorNumber, const QString &what, const QString &path)
{
    return {DatabaseBackup::problemOf(errorNumber), errorNumber,
            QStringLiteral("%1 \"%2\": %3").arg(what, QDir::toNativeSeparators(path), qt_error_string(errorNumber)),
            {}};
}

int writeAll(int fd, const char *data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return 0;
}

// 0, or errno of the first read or write that failed.
int copyContents(int from, int to)
{
    std::vector<char> buffer(CopyBufferSize);
    for (;;) {
        const ssize_t got = ::read(from, buffer.data(), buffer.size());
        if (got == 0)
            return 0;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (const int error = writeAll(to, buffer.data(), static_cast<std::size_t>(got)))
            return error;
    }
}

/// A copy being written beside its destination: the temporary file's name, and a descriptor
/// that holds a shared lock (flock) on it until the file is renamed or removed. The lock tells a
/// sweep that the file's writer still runs; the system lets it go when the writer ends, however
/// it ends.
struct StagedCopy {
    QByteArray path;
    std::unique_ptr<FileHandle> lock;
};

/// Makes the locked, empty staging file beside `target`. A sweep may take a file between its
/// creation and its lock; then the file is gone from the folder, and a new one is made.
int stage(const QString &target, StagedCopy &staged, std::unique_ptr<FileHandle> &out)
{
    for (int attempt = 0; attempt < StageAttempts; ++attempt) {
        staged.path = QFile::encodeName(target) + ".partial-XXXXXX";
        out = std::make_unique<FileHandle>(::mkostemp(staged.path.data(), O_CLOEXEC));
        if (!out->isOpen())
            return errno;
        int error = 0;
        while (::flock(out->fd(), LOCK_SH) != 0 && (error = errno) == EINTR)
            error = 0;
        struct stat info {};
        if (error == 0 && ::fstat(out->fd(), &info) != 0)
            error = errno;
        if (error != 0) {
            ::unlink(staged.path.constData());
            return error;
        }
        if (info.st_nlink > 0) {
            // A second descriptor of the same open file keeps the lock once the copy's is closed.
            staged.lock = std::make_unique<FileHandle>(::fcntl(out->fd(), F_DUPFD_CLOEXEC, 0));
            if (staged.lock->isOpen())
                return 0;
            error = errno;
            ::unlink(staged.path.constData());
            return error;
        }
    }
    return EAGAIN;
}

/// Copies `source` into a new temporary file beside `target` and flushes it to disk. On success
/// `staged` names the temporary file, which the caller renames or removes, and holds its lock.
BackupOutcome stageCopy(const QString &source, const QString &target, StagedCopy &staged)
{
    FileHandle in(::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC));
    if (!in.isOpen())
        return fileFailure(errno, QStringLiteral("Cannot read"), source);
    std::unique_ptr<FileHandle> out;
    if (const int error = stage(target, staged, out))
        return fileFailure(error, QStringLiteral("Cannot write in"), QFileInfo(target).path());
    int error = copyContents(in.fd(), out->fd());
    if (error == 0 && ::fsync(out->fd()) != 0)
        error = errno;
    const int closeError = out->close();
    if (error == 0)
        error = closeError;
    if (error != 0) {
        ::unlink(staged.path.constData());
        return fileFailure(error, QStringLiteral("Cannot write"), target);
    }
    return {};
}

/// Makes the locked, empty staging file beside `target` for the engine to write into.
BackupOutcome stageEmpty(const QString &target, StagedCopy &staged)
{
    std::unique_ptr<FileHandle> out;
    if (const int error = stage(target, staged, out))
        return fileFailure(error, QStringLiteral("Cannot write in"), QFileInfo(target).path());
    // Closed before the engine opens the file: closing a descriptor of a file the engine has open
    // would let go of the engine's own locks on it.
    if (const int error = out->close()) {
        ::unlink(staged.path.constData());
        return fileFailure(error, QStringLiteral("Cannot write"), target);
    }
    return {};
}

/// 0, or errno of making `path`'s contents durable.
int flushToDisk(const QByteArray &path)
{
    FileHandle file(::open(path.constData(), O_RDONLY | O_CLOEXEC));
    if (!file.isOpen())
        return errno;
    if (::fsync(file.fd()) != 0)
        return errno;
    return file.close();
}

/// Makes a rename in `folder` durable; a folder that cannot be synced (some file systems) is
/// left to the system.
void syncFolder(const QString &folder)
{
    FileHandle dir(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.isOpen())
        ::fsync(dir.fd());
}

BackupOutcome moveStaged(const StagedCopy &staged, const QString &target)
{
    if (::rename(staged.path.constData(), QFile::encodeName(target).constData()) != 0) {
        const int error = errno;
        ::unlink(staged.path.constData());
        return fileFailure(error, QStringLiteral("Cannot replace"), target);
    }
    syncFolder(QFileInfo(target).absolutePath());
    return {};
}

enum class Leftover : std::uint8_t { Removed = 0, InUse, Kept };

/// Removes the staging file `name` of `folder` unless its writer still runs, that is still holds
/// the file's lock.
Leftover removeAbandoned(const QDir &folder, const QString &name)
{
    const QByteArray path = QFile::encodeName(folder.filePath(name));
    FileHandle file(::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    if (!file.isOpen())
        return errno == ENOENT ? Leftover::Removed : Leftover::Kept;
    if (::flock(file.fd(), LOCK_EX | LOCK_NB) != 0)
        return errno == EWOULDBLOCK ? Leftover::InUse : Leftover::Kept;
    // The name may have been given to another file meanwhile: remove only the file locked here.
    struct stat locked {};
    struct stat named {};
    if (::fstat(file.fd(), &locked) != 0 || ::lstat(path.constData(), &named) != 0 || locked.st_dev != named.st_dev
        || locked.st_ino != named.st_ino)
        return Leftover::Kept;
    return ::unlink(path.constData()) == 0 ? Leftover::Removed : Leftover::Kept;
}

/// The refusal of the file `path` that the check found to be `problem`, naming the file.
BackupOutcome refusal(BackupProblem problem, int code, const QString &path, const QString &why)
{
    return {problem, code, QStringLiteral("\"%1\": %2").arg(QDir::toNativeSeparators(path), why), {}};
}

/// What a file that the password does not open is: a plain database of another program, the
/// whole pages of a database under another password, or no database at all.
BackupProblem unopenedFileProblem(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return BackupProblem::NotADatabase;
    if (file.read(16) == QByteArray("SQLite format 3\0", 16))
        return BackupProblem::ForeignDatabase;
    const qint64 size = file.size();
    return size > 0 && size % SmallestPage == 0 ? BackupProblem::WrongPassword : BackupProblem::NotADatabase;
}

/// The refusal of the file `path` (shown as `shownPath`) that did not open or read.
BackupOutcome openFailure(const QString &path, const QString &shownPath, const db::DbError &error)
{
    switch (error.kind()) {
    case db::ErrorKind::Damaged:
        return refusal(BackupProblem::Damaged, error.code(), shownPath, error.description());
    case db::ErrorKind::NotADatabase:
        return refusal(unopenedFileProblem(path), error.code(), shownPath, error.description());
    default:
        return {BackupProblem::Failed, error.code(), error.description(), {}};
    }
}

/// Columns by table, both in lower case.
using Columns = QHash<QString, QSet<QString>>;

Columns columnsOf(db::Connection &connection)
{
    Columns columns;
    for (const QString &table : Schema::tableNames()) {
        // Table names come from the program's own list, never from the file.
        const std::string sql = "PRAGMA table_info(" + table.toStdString() + ")";
        QSet<QString> &names = columns[table.toLower()];
        for (db::ResultSet rs = connection.query(sql); !rs.eof(); rs.moveNext())
            names.insert(rs.text(QStringLiteral("name")).toLower());
    }
    return columns;
}

/// The columns of the program's schema, read once from a new database made with it in a private
/// temporary folder. Empty when none could be made (the check then knows the tables only).
const Columns &expectedColumns(const QByteArray &key)
{
    static const Columns columns = [&key] {
        try {
            const QTemporaryDir folder;
            db::Connection model(folder.filePath(QStringLiteral("schema.mdb")), key,
                                 db::Connection::OpenMode::CreateNew);
            Schema::createTables(model);
            return columnsOf(model);
        } catch (const db::DbError &error) {
            qCWarning(lcBackup) << "The schema could not be made for the check of a restore:" << error.description();
            return Columns();
        }
    }();
    return columns;
}

/// True for a column that the start-up upgrade adds to a database made before it existed.
bool addedByUpgrade(const QString &table, const QString &column)
{
    return (table == u"order_item" && column == u"item_tax_compound") ||
           (table == u"invoice" && column == u"ordertaxcompound");
}

/// What of the program's schema `connection` lacks, in words; empty when nothing.
QString missingSchema(db::Connection &connection, const QByteArray &key)
{
    QSet<QString> present;
    for (db::ResultSet rs = connection.query("SELECT name FROM sqlite_master WHERE type = 'table'"); !rs.eof();
         rs.moveNext())
        present.insert(rs.text(QStringLiteral("name")).toLower());
    for (const QString &table : Schema::tableNames()) {
        if (!present.contains(table.toLower()))
            return QStringLiteral("the table %1 is missing").arg(table);
    }
    const Columns &expected = expectedColumns(key);
    const Columns found = expected.isEmpty() ? Columns() : columnsOf(connection);
    for (auto table = expected.cbegin(); table != expected.cend(); ++table) {
        for (const QString &column : table.value()) {
            if (!found.value(table.key()).contains(column) && !addedByUpgrade(table.key(), column))
                return QStringLiteral("the column %1 of the table %2 is missing").arg(column, table.key());
        }
    }
    // Every screen reads the settings row; a database without it cannot start the program.
    const db::ResultSet settings = connection.query("SELECT count(*) AS n FROM system_information");
    if (settings.text(QStringLiteral("n")).toLongLong() < 1)
        return QStringLiteral("the settings row is missing");
    return QString();
}

enum class Check : std::uint8_t { IntegrityOnly = 0, Complete };

/// Opens `path` with `key` and checks it (see DatabaseBackup::checkDatabase); a refusal names
/// `shownPath`, the file the user knows.
BackupOutcome checkFile(const QString &path, const QByteArray &key, Check check, const QString &shownPath)
{
    // The engine takes an empty file for a new database: that is no backup.
    if (QFileInfo(path).size() == 0)
        return refusal(BackupProblem::NotADatabase, db::DbError::codeOf(db::ErrorKind::NotADatabase), shownPath,
                       QStringLiteral("the file is empty"));
    try {
        db::Connection connection(path, key);
        if (const QStringList problems = connection.integrityProblems(); !problems.isEmpty())
            return refusal(BackupProblem::Damaged, db::DbError::codeOf(db::ErrorKind::Damaged), shownPath,
                           QStringLiteral("the integrity check found: ") + problems.join(QStringLiteral("; ")));
        if (check == Check::Complete) {
            if (const QString missing = missingSchema(connection, key); !missing.isEmpty())
                return refusal(BackupProblem::ForeignDatabase, 0, shownPath,
                               QStringLiteral("not a Dorvanta database, ") + missing);
        }
    } catch (const db::DbError &error) {
        return openFailure(path, shownPath, error);
    }
    return {};
}

/// A name for the database a restore replaces, dated, beside it: "dorvanta-2024-05-31-142500.mdb".
QString keptName(const QString &databasePath, int attempt)
{
    const QFileInfo live(databasePath);
    QString name = live.completeBaseName() + u'-' +
                   QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-HHmmss"));
    if (attempt > 0)
        name += u'-' + QString::number(attempt + 1);
    return live.absoluteDir().filePath(name + u'.' + live.suffix());
}

/// True for the errors of a file system that keeps no second name of a file (a hard link).
bool linksRefused(int error)
{
    return error == EPERM || error == EXDEV || error == EMLINK || error == ENOTSUP || error == ENOSYS;
}

/// Puts a copy of `source` under the new name `kept`, never over an existing file: EEXIST when
/// that name is taken.
int copyUnderNewName(const QString &source, const QString &kept)
{
    StagedCopy staged;
    if (const BackupOutcome copied = stageCopy(source, kept, staged); !copied.ok())
        return copied.code != 0 ? copied.code : EIO;
    const int error = ::link(staged.path.constData(), QFile::encodeName(kept).constData()) == 0 ? 0 : errno;
    ::unlink(staged.path.constData());
    return error;
}

} // namespace

DatabaseBackup::DatabaseBackup(QString databasePath, QByteArray key, CloseLive closeLive)
    : m_databasePath(std::move(databasePath)), m_key(std::move(key)), m_closeLive(std::move(closeLive))
{
}

DatabaseBackup DatabaseBackup::forProgram()
{
    return DatabaseBackup(DataLocation::databasePath(), DataLocation::databasePassword(), [] { closeDatabase(); });
}

milliseconds DatabaseBackup::busyLimit()
{
    return busyLimitSetting();
}

void DatabaseBackup::setBusyLimit(milliseconds limit)
{
    busyLimitSetting() = limit;
}

bool DatabaseBackup::isDatabaseFolder(const QString &folder) const
{
    const QString chosen = QFileInfo(folder.trimmed()).canonicalFilePath();
    const QString live = QFileInfo(QFileInfo(m_databasePath).absolutePath()).canonicalFilePath();
    return !chosen.isEmpty() && chosen == live;
}

QString DatabaseBackup::copyPathIn(const QString &folder) const
{
    QString path = folder.trimmed();
    if (!path.endsWith(u'/'))
        path += u'/';
    return path + QFileInfo(m_databasePath).fileName();
}

DatabaseBackup::Sweep DatabaseBackup::sweepPartialCopies(const QString &folder) const
{
    QDir dir(folder.trimmed());
    const QString pattern = QFileInfo(m_databasePath).fileName() + QStringLiteral(".partial-*");
    Sweep sweep;
    for (const QString &name : dir.entryList({pattern}, QDir::Files | QDir::Hidden | QDir::System)) {
        switch (removeAbandoned(dir, name)) {
        case Leftover::Removed:
            ++sweep.removed;
            break;
        case Leftover::InUse:
            ++sweep.inUse;
            break;
        case Leftover::Kept:
            qCWarning(lcBackup) << "A partial copy could not be removed:" << dir.filePath(name);
            break;
        }
    }
    return sweep;
}

BackupOutcome DatabaseBackup::backupTo(const QString &folder) const
{
    if (BackupOutcome closed = closeLiveDatabase(); !closed.ok())
        return closed;
    if (sweepPartialCopies(folder).inUse > 0)
        return {BackupProblem::Busy, EBUSY,
                QStringLiteral("Another program is writing a backup into \"%1\"")
                    .arg(QDir::toNativeSeparators(folder.trimmed())), {}};
    const QString target = copyPathIn(folder);
    StagedCopy staged;
    if (BackupOutcome made = stageEmpty(target, staged); !made.ok())
        return made;
    BackupOutcome copied = copyInto(QFile::decodeName(staged.path));
    if (copied.ok()) {
        // Only a copy that reads back whole takes the backup's name.
        copied = checkFile(QFile::decodeName(staged.path), m_key, Check::IntegrityOnly, target);
        if (!copied.ok())
            copied = {BackupProblem::Failed, copied.code,
                      QStringLiteral("The copy of the database did not pass its check: %1").arg(copied.detail), {}};
    }
    if (copied.ok()) {
        if (const int error = flushToDisk(staged.path))
            copied = fileFailure(error, QStringLiteral("Cannot write"), target);
    }
    if (!copied.ok()) {
        ::unlink(staged.path.constData());
        return copied;
    }
    return moveStaged(staged, target);
}

BackupOutcome DatabaseBackup::copyInto(const QString &staged) const
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    const BackupOutcome busy{BackupProblem::DatabaseBusy, EBUSY,
                             QStringLiteral("Another program kept the database \"%1\" locked for %2 ms")
                                 .arg(QDir::toNativeSeparators(m_databasePath))
                                 .arg(busyLimit().count()), {}};
    try {
        // Eager tries from the start: the first read, too, needs a moment between a busy writer's commits.
        db::Connection source(m_databasePath, m_key, db::Connection::OpenMode::ExistingOnly, busyLimit(),
                              db::Connection::BusyRetry::Eager);
        db::Connection copy(staged, m_key);
        // The copy is the engine's only: no journal beside it, and one flush to disk at the end.
        copy.executeScript("PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;");
        db::OnlineBackup backup(source, copy);
        const auto left = busyLimit() - std::chrono::duration_cast<milliseconds>(Clock::now() - start);
        if (backup.run(std::max(left, milliseconds{0})) == db::OnlineBackup::Result::Busy)
            return busy;
    } catch (const db::DbError &error) {
        if (error.kind() == db::ErrorKind::Busy)
            return busy;
        if (error.kind() == db::ErrorKind::DiskFull)
            return {BackupProblem::DiskFull, ENOSPC, error.description(), {}};
        return {BackupProblem::Failed, error.code(), error.description(), {}};
    }
    return {};
}

BackupOutcome DatabaseBackup::restoreFrom(const QString &file) const
{
    // The check opens the copy, never the user's file: opening may rewrite its header.
    StagedCopy staged;
    if (BackupOutcome copied = stageCopy(file, m_databasePath, staged); !copied.ok())
        return copied;
    BackupOutcome checked = checkFile(QFile::decodeName(staged.path), m_key, Check::Complete, file);
    QString keptAs;
    if (checked.ok())
        checked = closeLiveDatabase();
    if (checked.ok())
        checked = keepLiveDatabase(keptAs);
    if (!checked.ok()) {
        ::unlink(staged.path.constData());
        return checked;
    }
    BackupOutcome moved = moveStaged(staged, m_databasePath);
    moved.keptAs = keptAs;
    return moved;
}

BackupOutcome DatabaseBackup::keepLiveDatabase(QString &keptAs) const
{
    const QByteArray live = QFile::encodeName(m_databasePath);
    for (int attempt = 0; attempt < KeptNameAttempts; ++attempt) {
        const QString kept = keptName(m_databasePath, attempt);
        const QByteArray name = QFile::encodeName(kept);
        // A second name of the same file: the rename that follows gives the database's name to
        // the restored copy, and the replaced database stays whole under this one.
        int error = ::link(live.constData(), name.constData()) == 0 ? 0 : errno;
        if (error != 0 && linksRefused(error))
            error = copyUnderNewName(m_databasePath, kept);
        if (error == EEXIST)
            continue;
        if (error == ENOENT && !QFileInfo::exists(m_databasePath))
            return {};  // no database to keep
        if (error != 0)
            return fileFailure(error, QStringLiteral("Cannot keep the database as"), kept);
        if (::chmod(name.constData(), S_IRUSR | S_IWUSR) != 0) {
            error = errno;
            ::unlink(name.constData());
            return fileFailure(error, QStringLiteral("Cannot keep the database as"), kept);
        }
        keptAs = kept;
        return {};
    }
    return fileFailure(EEXIST, QStringLiteral("Cannot keep the database as"), keptName(m_databasePath, 0));
}

BackupOutcome DatabaseBackup::checkIntegrity(const QString &path, const QByteArray &key)
{
    return checkFile(path, key, Check::IntegrityOnly, path);
}

BackupOutcome DatabaseBackup::checkDatabase(const QString &path, const QByteArray &key)
{
    return checkFile(path, key, Check::Complete, path);
}

BackupProblem DatabaseBackup::problemOf(int errorNumber)
{
    switch (errorNumber) {
    case 0:
        return BackupProblem::None;
    case EACCES:
    case EPERM:
    case EROFS:
        return BackupProblem::PermissionDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return BackupProblem::DiskFull;
    case ENOENT:
    case ENOTDIR:
        return BackupProblem::NotFound;
    default:
        return BackupProblem::Failed;
    }
}

BackupOutcome DatabaseBackup::closeLiveDatabase() const
{
    if (!m_closeLive)
        return {};
    try {
        m_closeLive();
    } catch (const db::DbError &error) {
        return {BackupProblem::Failed, error.code(), error.description(), {}};
    }
    return {};
}

} // namespace shell
