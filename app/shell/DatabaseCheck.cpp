#include "app/shell/DatabaseCheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLoggingCategory>
#include <QSet>
#include <QTemporaryDir>

#include <cerrno>
#include <optional>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/data/Schema.h"
#include "app/shell/StagedCopy.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/files/FileHandle.h"

namespace shell {

namespace {

Q_LOGGING_CATEGORY(lcCheck, "dorvanta.shell.backup")

// The engine's page sizes are powers of two from 512 bytes: a file of whole pages that the
// password does not open may be a database under another password.
constexpr qint64 SmallestPage = 512;
const QByteArray PlainHeader("SQLite format 3\0", 16);

/// The refusal of the file `path` that the check found to be `problem`, naming the file.
BackupOutcome refusal(BackupProblem problem, int code, const QString &path, const QString &why)
{
    return {problem, code, QStringLiteral("\"%1\": %2").arg(QDir::toNativeSeparators(path), why), {}};
}

/// What a file whose first bytes are `start` and whose size is `size`, and that the password does
/// not open, is: a plain database of another program, the whole pages of a database under
/// another password, or no database at all.
BackupProblem unopenedProblem(const QByteArray &start, qint64 size)
{
    if (start.startsWith(PlainHeader))
        return BackupProblem::ForeignDatabase;
    return size > 0 && size % SmallestPage == 0 ? BackupProblem::WrongPassword : BackupProblem::NotADatabase;
}

BackupProblem unopenedFileProblem(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return BackupProblem::NotADatabase;
    return unopenedProblem(file.read(PlainHeader.size()), file.size());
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

using files::FileHandle;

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
            qCWarning(lcCheck) << "The schema could not be made for the check of a restore:" << error.description();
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

/// Bytes of the database that the header of `connection`'s file describes: its page count (kept
/// in the encrypted first page, so known only once the key opened it) times its page size.
qint64 describedSize(db::Connection &connection)
{
    const auto number = [&connection](const char *sql, const char *column) {
        return connection.query(sql).text(QString::fromLatin1(column)).toLongLong();
    };
    return number("PRAGMA page_count", "page_count") * number("PRAGMA page_size", "page_size");
}

/// What a name that is no file stands for, in words.
QString notAFile(mode_t mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("a folder, not a file");
    if (S_ISFIFO(mode) || S_ISSOCK(mode))
        return QStringLiteral("a pipe, not a file");
    return QStringLiteral("a device, not a file");
}

/// True when the first page `page` of a file opens with `key`: the file is a database of ours,
/// whole or not. The page is tried as a file of its own in a private temporary folder, so the
/// user's file is never opened by the engine. Null when the try could not be made.
std::optional<bool> firstPageOpens(const QByteArray &page, const QByteArray &key)
{
    const QTemporaryDir folder;
    const QString probe = folder.filePath(QStringLiteral("first-page.mdb"));
    QFile file(probe);
    if (!folder.isValid() || !file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFile::ReadOwner | QFile::WriteOwner)
        || file.write(page) != page.size())
        return std::nullopt;
    file.close();
    try {
        db::Connection connection(probe, key);
    } catch (const db::DbError &error) {
        // The rest of the database is missing here: only a page the key does not open says no.
        return error.kind() != db::ErrorKind::NotADatabase;
    }
    return true;
}

/// Reads up to `size` bytes from the start of the open file `fd`.
QByteArray readStart(int fd, qint64 size)
{
    QByteArray bytes(size, '\0');
    qint64 got = 0;
    while (got < size) {
        const ssize_t n = ::pread(fd, bytes.data() + got, static_cast<std::size_t>(size - got), got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += n;
    }
    bytes.truncate(got);
    return bytes;
}

} // namespace

BackupOutcome checkFile(const QString &path, const QByteArray &key, Check check, const QString &shownPath,
                        BackupProgress *progress)
{
    // The engine takes an empty file for a new database: that is no backup.
    if (QFileInfo(path).size() == 0)
        return refusal(BackupProblem::NotADatabase, db::DbError::codeOf(db::ErrorKind::NotADatabase), shownPath,
                       QStringLiteral("the file is empty"));
    if (progress)
        progress->advanced(BackupProgress::Phase::Checking, 0, 0);
    const BackupOutcome cancelled{BackupProblem::Cancelled, ECANCELED, QStringLiteral("The check was cancelled"), {}};
    try {
        db::Connection connection(path, key);
        if (progress)
            connection.setInterruption([progress] { return progress->cancelled(); });
        const QStringList problems = connection.integrityProblems();
        if (progress && progress->cancelled())
            return cancelled;
        if (!problems.isEmpty())
            return refusal(BackupProblem::Damaged, db::DbError::codeOf(db::ErrorKind::Damaged), shownPath,
                           QStringLiteral("the integrity check found: ") + problems.join(QStringLiteral("; ")));
        // The engine reads no further than the pages its header counts: whatever was added after
        // them (zeros, another copy) passes its check, and would become the live file.
        const qint64 size = QFileInfo(path).size();
        if (const qint64 described = describedSize(connection); size > described)
            return refusal(BackupProblem::Damaged, db::DbError::codeOf(db::ErrorKind::Damaged), shownPath,
                           QStringLiteral("the file (%1 bytes) is longer than the database it holds (%2 bytes): "
                                          "something was added to its end")
                               .arg(size)
                               .arg(described));
        if (check == Check::Complete) {
            if (const QString missing = missingSchema(connection, key); !missing.isEmpty())
                return refusal(BackupProblem::ForeignDatabase, 0, shownPath,
                               QStringLiteral("not a Dorvanta database, ") + missing);
        }
    } catch (const db::DbError &error) {
        if (progress && progress->cancelled())
            return cancelled;
        return openFailure(path, shownPath, error);
    }
    return {};
}

BackupOutcome checkSourceAtOnce(const QString &path, const QByteArray &key)
{
    const QByteArray name = QFile::encodeName(path);
    // Links followed: what counts is the file they lead to. A device is never opened.
    struct stat info {};
    if (::stat(name.constData(), &info) != 0)
        return fileFailure(errno, QStringLiteral("Cannot read"), path);
    if (!S_ISREG(info.st_mode))
        return refusal(BackupProblem::NotAFile, EINVAL, path, notAFile(info.st_mode));
    // Without blocking: a pipe put in the file's place meanwhile would wait for a writer otherwise.
    const FileHandle in(::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!in.isOpen() || ::fstat(in.fd(), &info) != 0)
        return fileFailure(errno, QStringLiteral("Cannot read"), path);
    if (!S_ISREG(info.st_mode))
        return refusal(BackupProblem::NotAFile, EINVAL, path, notAFile(info.st_mode));
    const int notADatabase = db::DbError::codeOf(db::ErrorKind::NotADatabase);
    if (info.st_size == 0)
        return refusal(BackupProblem::NotADatabase, notADatabase, path, QStringLiteral("the file is empty"));
    const QByteArray start = readStart(in.fd(), DatabasePageSize);
    if (start.startsWith(PlainHeader))
        return refusal(BackupProblem::ForeignDatabase, notADatabase, path,
                       QStringLiteral("the database of another program, without a password"));
    if (const std::optional<bool> ours = firstPageOpens(start, key); ours && !*ours)
        return refusal(unopenedProblem(start, info.st_size), notADatabase, path,
                       QStringLiteral("its first page does not open with the password of this database"));
    if (info.st_size % DatabasePageSize != 0)
        return refusal(BackupProblem::Damaged, db::DbError::codeOf(db::ErrorKind::Damaged), path,
                       QStringLiteral("the file ends inside a page of the database (%1 bytes): it was cut")
                           .arg(info.st_size));
    return {};
}

} // namespace shell
