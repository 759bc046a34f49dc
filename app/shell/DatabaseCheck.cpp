#include "app/shell/DatabaseCheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLoggingCategory>
#include <QSet>

#include <cerrno>
#include <memory>
#include <optional>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/data/Schema.h"
#include "app/shell/StagedCopy.h"
#include "platform/db/CipherKeys.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"
#include "platform/files/FileHandle.h"
#include "platform/files/StagedFile.h"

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

/// A scratch file of a check beside the database `database`, under the database's partial name:
/// the start's sweep removes what a check killed halfway left (files::StagedFile). Empty when none
/// could be made.
std::unique_ptr<files::StagedFile> scratchBeside(const QString &database, const QByteArray &bytes = {})
{
    auto scratch = std::make_unique<files::StagedFile>();
    std::unique_ptr<FileHandle> out;
    if (scratch->create(database, &out) != 0)
        return nullptr;
    qint64 written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(out->fd(), bytes.constData() + written, std::size_t(bytes.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return nullptr;
        written += n;
    }
    // Closed before the engine opens the file: closing a descriptor of a file the engine has open
    // would let go of the engine's own locks on it. The scratch keeps its own lock.
    if (out->close() != 0)
        return nullptr;
    return scratch;
}

// The key of the schema's scratch database, in the engine's raw form: the scratch holds no data,
// and a raw key costs no derivation.
const QByteArray ScratchKey = "x'" + QByteArray(64, '0') + '\'';

/// The columns of the program's schema, read once from a new database made with it beside
/// `database` (a scratch, removed at once). Empty when none could be made (the check then knows
/// the tables only).
const Columns &expectedColumns(const QString &database)
{
    static const Columns columns = [&database] {
        try {
            const std::unique_ptr<files::StagedFile> scratch = scratchBeside(database);
            if (!scratch)
                throw db::DbError(db::DbError::codeOf(db::ErrorKind::CannotOpen), QStringLiteral("no scratch file"));
            db::Connection model(scratch->name(), ScratchKey);  // an empty file is a new database
            // No journal beside it: the sweep knows the scratch's own name only.
            model.executeScript("PRAGMA journal_mode=MEMORY;");
            db::Transaction tx(model);
            Schema::createTables(model);
            tx.commit();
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
QString missingSchema(db::Connection &connection, const QString &database)
{
    QSet<QString> present;
    for (db::ResultSet rs = connection.query("SELECT name FROM sqlite_master WHERE type = 'table'"); !rs.eof();
         rs.moveNext())
        present.insert(rs.text(QStringLiteral("name")).toLower());
    for (const QString &table : Schema::tableNames()) {
        if (!present.contains(table.toLower()))
            return QStringLiteral("the table %1 is missing").arg(table);
    }
    const Columns &expected = expectedColumns(database);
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

/// True when the first page `page` of a file opens with `keys`: the file is a database of ours,
/// whole or not. The page is tried as a file of its own beside `database` (a scratch), so the
/// user's file is never opened by the engine. Null when the try could not be made.
std::optional<bool> firstPageOpens(const QByteArray &page, const db::CipherKeys &keys, const QString &database)
{
    const std::unique_ptr<files::StagedFile> probe = scratchBeside(database, page);
    if (!probe)
        return std::nullopt;
    try {
        db::Connection connection(probe->name(), keys);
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

BackupOutcome checkFile(const QString &path, const db::CipherKeys &keys, Check check, const QString &shownPath,
                        const QString &database, BackupProgress *progress)
{
    // The engine takes an empty file for a new database: that is no backup.
    if (QFileInfo(path).size() == 0)
        return refusal(BackupProblem::NotADatabase, db::DbError::codeOf(db::ErrorKind::NotADatabase), shownPath,
                       QStringLiteral("the file is empty"));
    if (progress)
        progress->advanced(BackupProgress::Phase::Checking, 0, 0);
    const BackupOutcome cancelled{BackupProblem::Cancelled, ECANCELED, QStringLiteral("The check was cancelled"), {}};
    try {
        db::Connection connection(path, keys);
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
            if (const QString missing = missingSchema(connection, database); !missing.isEmpty())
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

BackupOutcome checkSourceAtOnce(const QString &path, const db::CipherKeys &keys, const QString &database)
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
    if (const std::optional<bool> ours = firstPageOpens(start, keys, database); ours && !*ours)
        return refusal(unopenedProblem(start, info.st_size), notADatabase, path,
                       QStringLiteral("its first page does not open with the password of this database"));
    if (info.st_size % DatabasePageSize != 0)
        return refusal(BackupProblem::Damaged, db::DbError::codeOf(db::ErrorKind::Damaged), path,
                       QStringLiteral("the file ends inside a page of the database (%1 bytes): it was cut")
                           .arg(info.st_size));
    return {};
}

} // namespace shell
