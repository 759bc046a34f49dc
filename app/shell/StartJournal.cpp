#include "app/shell/StartJournal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <cerrno>
#include <cstring>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/shell/DatabaseBackup.h"
#include "app/shell/StagedCopy.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/JournalCheck.h"
#include "platform/db/ResultSet.h"
#include "platform/files/StagedFile.h"

namespace shell {

namespace {

Q_LOGGING_CATEGORY(lcStartJournal, "dorvanta.shell.journal")

using db::JournalCheck;

const int CantOpen = db::DbError::codeOf(db::ErrorKind::CannotOpen);

/// The permission bits of `mode` as "ls -l" writes them ("-rw-------").
QString modeText(mode_t mode)
{
    QString text = S_ISREG(mode) ? QStringLiteral("-") : S_ISDIR(mode) ? QStringLiteral("d") : S_ISLNK(mode) ? QStringLiteral("l") : QStringLiteral("?");
    const char letters[] = "rwxrwxrwx";
    for (int bit = 0; bit < 9; ++bit)
        text += (mode & (0400 >> bit)) ? QChar::fromLatin1(letters[bit]) : u'-';
    return text;
}

/// The user who owns `uid`, by name where the system has one.
QString ownerName(uid_t uid)
{
    if (const passwd *user = ::getpwuid(uid))
        return QString::fromLocal8Bit(user->pw_name);
    return QString::number(uid);
}

/// The engine's first read of the database, which plays a hot journal back into it: empty, or
/// what the engine said.
QString playJournal(const QString &databasePath, const QByteArray &key)
{
    try {
        db::Connection connection(databasePath, key, db::Connection::OpenMode::ExistingOnly);
        connection.query("SELECT count(*) AS n FROM sqlite_master");
    } catch (const db::DbError &error) {
        return error.description();
    }
    return {};
}

/// Puts the kept copy `kept` back under `databasePath` (written beside, renamed over it), and takes
/// the journal, of which a copy is kept, from beside it: left there, the engine would play it
/// again.
void putBack(const QString &kept, const QString &databasePath)
{
    files::StagedFile staged;
    BackupOutcome back = stageCopy(kept, databasePath, staged);
    if (back.ok())
        back = moveStaged(staged, databasePath);
    if (!back.ok())
        throw db::DbError(CantOpen, QStringLiteral("the database as it was found could not be put back (%1); it is "
                                                   "kept as \"%2\"")
                                        .arg(back.detail, QDir::toNativeSeparators(kept)));
    const QByteArray journal = QFile::encodeName(JournalCheck::journalOf(databasePath));
    if (::unlink(journal.constData()) != 0 && errno != ENOENT)
        throw db::DbError(CantOpen, QStringLiteral("the journal beside the database could not be taken away: %1")
                                        .arg(QString::fromLocal8Bit(std::strerror(errno))));
}

void writeToLog(const StartJournal::Outcome &outcome, const QString &databasePath)
{
    const QString database = QDir::toNativeSeparators(databasePath);
    switch (outcome.settled) {
    case StartJournal::Settled::None:
        return;
    case StartJournal::Settled::Unreadable:
        qCWarning(lcStartJournal).noquote()
            << QStringLiteral("The journal \"%1\" beside the database cannot be read (%2; permissions %3, owner %4): "
                              "the database was not opened.")
                   .arg(QDir::toNativeSeparators(outcome.journal), outcome.reason, outcome.mode, outcome.owner);
        return;
    case StartJournal::Settled::RolledBack:
        qCWarning(lcStartJournal).noquote()
            << QStringLiteral("The journal beside the database \"%1\" was its own and was rolled back; the database "
                              "passed its check. As they were found they are kept as \"%2\" and \"%3\".")
                   .arg(database, QDir::toNativeSeparators(outcome.keptDatabase),
                        QDir::toNativeSeparators(outcome.keptJournal));
        return;
    case StartJournal::Settled::Unproven:
        qCWarning(lcStartJournal).noquote()
            << QStringLiteral("A journal beside the database \"%1\" could not be shown to be its own (%2); it was "
                              "rolled back and the database passed its check. As they were found they are kept as "
                              "\"%3\" and \"%4\".")
                   .arg(database, outcome.reason, QDir::toNativeSeparators(outcome.keptDatabase),
                        QDir::toNativeSeparators(outcome.keptJournal));
        return;
    case StartJournal::Settled::PutBack:
        qCWarning(lcStartJournal).noquote()
            << QStringLiteral("A journal beside the database \"%1\" left it failing its check (%2); the database as it "
                              "was found is back in its place. As they were found they are kept as \"%3\" and \"%4\".")
                   .arg(database, outcome.reason, QDir::toNativeSeparators(outcome.keptDatabase),
                        QDir::toNativeSeparators(outcome.keptJournal));
        return;
    }
}

StartJournal::Outcome settleFound(const QString &databasePath, const QByteArray &key)
{
    StartJournal::Outcome outcome;
    outcome.journal = JournalCheck::journalOf(databasePath);
    const JournalCheck::Result found = JournalCheck::inspect(databasePath, key);
    outcome.reason = found.reason;
    switch (found.finding) {
    case JournalCheck::Finding::None:
    case JournalCheck::Finding::Ignored:
        return {};
    case JournalCheck::Finding::Unreadable: {
        outcome.settled = StartJournal::Settled::Unreadable;
        struct stat info {};
        if (::lstat(QFile::encodeName(outcome.journal).constData(), &info) == 0) {
            outcome.mode = modeText(info.st_mode);
            outcome.owner = ownerName(info.st_uid);
        }
        return outcome;
    }
    case JournalCheck::Finding::Own:
    case JournalCheck::Finding::Unproven:
        break;
    }

    const BackupOutcome kept = DatabaseBackup(databasePath, key, {}).keepAsFound(outcome.keptJournal);
    if (!kept.ok())
        throw db::DbError(CantOpen, QStringLiteral("a journal lies beside it, and it could not be kept first: %1")
                                        .arg(kept.detail));
    outcome.keptDatabase = kept.keptAs;
    QString failed = playJournal(databasePath, key);
    if (failed.isEmpty()) {
        const BackupOutcome checked = DatabaseBackup::checkDatabase(databasePath, key);
        if (!checked.ok())
            failed = checked.detail;
    }
    if (failed.isEmpty()) {
        outcome.settled = found.finding == JournalCheck::Finding::Own ? StartJournal::Settled::RolledBack
                                                                      : StartJournal::Settled::Unproven;
        return outcome;
    }
    putBack(outcome.keptDatabase, databasePath);
    outcome.settled = StartJournal::Settled::PutBack;
    outcome.reason = failed;
    return outcome;
}

} // namespace

StartJournal::Outcome StartJournal::settle(const QString &databasePath, const QByteArray &key)
{
    const Outcome outcome = settleFound(databasePath, key);
    writeToLog(outcome, databasePath);
    return outcome;
}

} // namespace shell
