#include "app/shell/KeptPair.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/shell/StagedCopy.h"
#include "platform/db/JournalCheck.h"
#include "platform/files/FileHandle.h"
#include "platform/files/StagedFile.h"

namespace shell {

namespace {

const QString DatabaseSuffix = QStringLiteral(".mdb");
const QString JournalSuffix = QStringLiteral(".journal");
const QString RecordSuffix = QStringLiteral(".record");
const QString FoundTag = QStringLiteral("found");

struct StepName {
    KeptPair::Step step;
    const char *name;
};
constexpr std::array<StepName, 7> StepNames{{
    {KeptPair::Step::Keeping, "keeping"},
    {KeptPair::Step::Playing, "playing"},
    {KeptPair::Step::Repairing, "repairing"},
    {KeptPair::Step::SettingAside, "setting-aside"},
    {KeptPair::Step::PuttingBack, "putting-back"},
    {KeptPair::Step::Stopped, "stopped"},
    {KeptPair::Step::Telling, "telling"},
}};

struct TellName {
    KeptPair::Tell tell;
    const char *name;
};
constexpr std::array<TellName, 3> TellNames{{
    {KeptPair::Tell::Nothing, "nothing"},
    {KeptPair::Tell::Unproven, "unproven"},
    {KeptPair::Tell::SetAside, "set-aside"},
}};

void unlinkKept(const QString &path)
{
    ::unlink(QFile::encodeName(path).constData());
}

/// Makes the removals in `folder` durable before what follows them.
void syncFolder(const QString &folder)
{
    const files::FileHandle dir(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.isOpen())
        ::fsync(dir.fd());
}

QByteArray recordText(KeptPair::Step step, KeptPair::Tell tell, const QString &reason)
{
    QByteArray text;
    for (const StepName &named : StepNames) {
        if (named.step == step)
            text += QByteArray("step ") + named.name + '\n';
    }
    for (const TellName &named : TellNames) {
        if (named.tell == tell)
            text += QByteArray("tell ") + named.name + '\n';
    }
    QString oneLine = reason;
    oneLine.replace(u'\n', u' ');
    return text + "reason " + oneLine.toUtf8() + '\n';
}

/// Reads a record. One that does not read as written (changed by hand) is taken as a pair the
/// user is to be told of: its files are never removed.
void readRecord(const QString &path, KeptPair::Step &step, KeptPair::Tell &tell, QString &reason)
{
    step = KeptPair::Step::Telling;
    tell = KeptPair::Tell::SetAside;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    bool stepRead = false;
    KeptPair::Step readStep = KeptPair::Step::Telling;
    for (const QByteArray &line : file.read(64 * 1024).split('\n')) {
        const qsizetype space = line.indexOf(' ');
        const QByteArray key = line.left(space);
        const QByteArray value = space < 0 ? QByteArray() : line.mid(space + 1);
        if (key == "step") {
            for (const StepName &named : StepNames) {
                if (value == named.name) {
                    readStep = named.step;
                    stepRead = true;
                }
            }
        } else if (key == "tell") {
            for (const TellName &named : TellNames) {
                if (value == named.name)
                    tell = named.tell;
            }
        } else if (key == "reason") {
            reason = QString::fromUtf8(value);
        }
    }
    if (stepRead)
        step = readStep;
}

files::FileHandle openToRead(const QString &path)
{
    return files::FileHandle(
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
}

/// True when the files `a` and `b` hold the same bytes, or neither exists.
bool sameBytes(const QString &a, const QString &b)
{
    const files::FileHandle first = openToRead(a);
    const files::FileHandle second = openToRead(b);
    if (!first.isOpen() || !second.isOpen())
        return !first.isOpen() && !second.isOpen() && !somethingAt(a) && !somethingAt(b);
    struct stat firstInfo {};
    struct stat secondInfo {};
    if (::fstat(first.fd(), &firstInfo) != 0 || ::fstat(second.fd(), &secondInfo) != 0 ||
        !S_ISREG(firstInfo.st_mode) || !S_ISREG(secondInfo.st_mode) || firstInfo.st_size != secondInfo.st_size)
        return false;
    constexpr qsizetype Piece = 1 << 20;
    QByteArray left(Piece, '\0');
    QByteArray right(Piece, '\0');
    for (off_t at = 0; at < firstInfo.st_size;) {
        const auto wanted = std::size_t(std::min<off_t>(Piece, firstInfo.st_size - at));
        const ssize_t got = ::pread(first.fd(), left.data(), wanted, at);
        if (got <= 0 || ::pread(second.fd(), right.data(), std::size_t(got), at) != got ||
            std::memcmp(left.constData(), right.constData(), std::size_t(got)) != 0)
            return false;
        at += got;
    }
    return true;
}

/// Copies `from` beside the database `databasePath` under its partial name (which the start
/// sweeps) and gives the copy the new name `to`, never over a file.
BackupOutcome copyToNewName(const QString &from, const QString &databasePath, const QString &to)
{
    files::StagedFile staged;
    if (BackupOutcome copied = stageCopy(from, databasePath, staged); !copied.ok())
        return copied;
    if (const int error = staged.moveToNewName(to))
        return fileFailure(error, QStringLiteral("Cannot keep a copy as"), to);
    return {};
}

/// Copies `from` beside the database and renames the copy over `to`.
BackupOutcome copyOver(const QString &from, const QString &databasePath, const QString &to)
{
    files::StagedFile staged;
    if (BackupOutcome copied = stageCopy(from, databasePath, staged); !copied.ok())
        return copied;
    return moveStaged(staged, to);
}

} // namespace

QString KeptPair::database() const
{
    return m_stem + DatabaseSuffix;
}

QString KeptPair::journal() const
{
    return m_stem + JournalSuffix;
}

QString KeptPair::recordPath() const
{
    return m_stem + RecordSuffix;
}

BackupOutcome KeptPair::claim(const QString &databasePath, KeptPair &pair)
{
    pair = KeptPair();
    pair.m_databasePath = databasePath;
    for (int attempt = 0; attempt < DatedNameAttempts; ++attempt) {
        const QFileInfo name(datedNameBeside(databasePath, attempt, FoundTag));
        const QString stem = name.absoluteDir().filePath(name.completeBaseName());
        if (somethingAt(stem + DatabaseSuffix) || somethingAt(stem + JournalSuffix))
            continue;
        files::StagedFile staged;
        if (BackupOutcome written = stageBytes(recordText(Step::Keeping, Tell::Nothing, {}), databasePath, staged);
            !written.ok())
            return written;
        const int error = staged.moveToNewName(stem + RecordSuffix);
        if (error == EEXIST)
            continue;
        if (error != 0)
            return fileFailure(error, QStringLiteral("Cannot write"), stem + RecordSuffix);
        pair.m_stem = stem;
        return {};
    }
    return fileFailure(EEXIST, QStringLiteral("Cannot keep a copy as"), datedNameBeside(databasePath, 0, FoundTag));
}

std::vector<KeptPair> KeptPair::besideDatabase(const QString &databasePath)
{
    const QFileInfo live(databasePath);
    const QDir folder = live.absoluteDir();
    const QRegularExpression ours(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(live.completeBaseName() + u'-' + FoundTag + u'-') + QStringLiteral(".+") +
        QRegularExpression::escape(RecordSuffix)));
    std::vector<KeptPair> pairs;
    // Matched here rather than by a name filter, which would read "[" or "?" in the database's
    // name as wildcards.
    for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDir::Name)) {
        if (!ours.match(name).hasMatch())
            continue;
        KeptPair pair;
        pair.m_databasePath = databasePath;
        pair.m_stem = folder.filePath(name.chopped(RecordSuffix.size()));
        readRecord(pair.recordPath(), pair.m_step, pair.m_tell, pair.m_reason);
        pairs.push_back(pair);
    }
    return pairs;
}

BackupOutcome KeptPair::keepFiles() const
{
    // Both whole before either is used: a copy not yet renamed is a partial file the start
    // sweeps, and a start killed meanwhile finds this pair's record at Keeping.
    if (somethingAt(m_databasePath)) {
        if (BackupOutcome kept = copyToNewName(m_databasePath, m_databasePath, database()); !kept.ok())
            return kept;
    }
    return copyToNewName(db::JournalCheck::journalOf(m_databasePath), m_databasePath, journal());
}

bool KeptPair::holdsTheFilesBeside() const
{
    return sameBytes(m_databasePath, database()) && holdsTheJournalBeside();
}

bool KeptPair::holdsTheJournalBeside() const
{
    return sameBytes(db::JournalCheck::journalOf(m_databasePath), journal());
}

BackupOutcome KeptPair::putBack() const
{
    // The journal first: a start killed in between finds it beside a database it plays into as
    // before, or the database as found.
    if (BackupOutcome back = copyOver(journal(), m_databasePath, db::JournalCheck::journalOf(m_databasePath));
        !back.ok())
        return back;
    if (!somethingAt(database()))
        return {};
    return copyOver(database(), m_databasePath, m_databasePath);
}

BackupOutcome KeptPair::record(Step step, Tell tell, const QString &reason)
{
    if (BackupOutcome written = writeWholeFile(recordPath(), recordText(step, tell, reason), m_databasePath);
        !written.ok())
        return written;
    m_step = step;
    m_tell = tell;
    m_reason = reason;
    return {};
}

void KeptPair::remove() const
{
    // The record last: a start killed before it finds the record, and finishes the removal.
    unlinkKept(database());
    unlinkKept(journal());
    syncFolder(QFileInfo(recordPath()).absolutePath());
    unlinkKept(recordPath());
}

void KeptPair::forget() const
{
    unlinkKept(recordPath());
}

} // namespace shell
