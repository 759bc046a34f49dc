#include "app/data/DatabaseFunctions.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include <memory>
#include <utility>

#include "app/data/DataLocation.h"
#include "app/data/Schema.h"
#include "platform/db/CipherKeys.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/ResultSet.h"
#include "platform/db/Engine.h"

namespace {

// The engine's code for a file that cannot be opened or made.
const int CantOpen = db::DbError::codeOf(db::ErrorKind::CannotOpen);

std::unique_ptr<db::Engine> &engineSlot()
{
    static std::unique_ptr<db::Engine> engine;
    return engine;
}

std::shared_ptr<const db::CipherKeys> &keysSlot()
{
    static std::shared_ptr<const db::CipherKeys> keys;
    return keys;
}

db::Engine &engine()
{
    std::unique_ptr<db::Engine> &slot = engineSlot();
    if (!slot)
        slot = std::make_unique<db::Engine>(DataLocation::databasePath(), databaseKeys());
    return *slot;
}

QString journalOf(const QString &path)
{
    return path + QStringLiteral("-journal");
}

// Builds a start was killed in (see Schema::createDatabase): never a database anyone used.
void removeAbandonedBuilds(const QString &path)
{
    const QFileInfo database(path);
    const QString pattern = database.fileName() + QStringLiteral(".new-*");
    for (const QFileInfo &left : QDir(database.absolutePath()).entryInfoList({pattern}, QDir::Files | QDir::Hidden))
        QFile::remove(left.absoluteFilePath());
}

// A database made before its files were created private: group and others lose their access.
// The owner's own bits stay as they are (a file made read-only must still be reported as such).
void keepToItsOwner(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat status {};
    if (::stat(name.constData(), &status) == 0 && S_ISREG(status.st_mode) && (status.st_mode & 077) != 0)
        ::chmod(name.constData(), status.st_mode & 0700);
}

// A file without the settings table was never finished: a first start killed before its schema
// was written (0 bytes, or keyed with no table). Opened through the kept connection, so a whole
// database costs no second key derivation. Throws db::DbError for a file that does not open
// (another password, not a database): that is reported, never rebuilt.
bool hasSettingsTable(const QString &path)
{
    if (QFileInfo(path).size() == 0)
        return false;
    db::Connection &connection = engine().acquire();
    bool present = false;
    try {
        present = !connection
                       .query("SELECT name FROM sqlite_master WHERE type = 'table' AND name = 'system_information'")
                       .eof();
    } catch (...) {
        engine().release();
        throw;
    }
    engine().release();
    if (!present)
        engine().close();
    return present;
}

// Keeps an unfinished database (and a journal left with it) as "<name>.broken-<date>" beside it,
// never deleting it: it is the user's file.
void setAside(const QString &path)
{
    const QString stem = path + QStringLiteral(".broken-") + QDate::currentDate().toString(Qt::ISODate);
    QString target = stem;
    for (int n = 2; QFileInfo::exists(target) || QFileInfo::exists(journalOf(target)); ++n)
        target = stem + u'-' + QString::number(n);
    for (const auto &[from, to] : {std::pair{path, target}, std::pair{journalOf(path), journalOf(target)}}) {
        if (QFileInfo::exists(from) && !QFile::rename(from, to))
            throw db::DbError(CantOpen,
                              QStringLiteral("The unfinished database \"%1\" could not be set aside as \"%2\".")
                                  .arg(from, to));
    }
}

// What an existing database made by an earlier version lacks, added once at start. A read-only
// file is left as it is: start-up tells the user that it cannot be changed.
void bringUpToDate()
{
    if (databaseIsReadOnly())
        return;
    db::Connection &connection = engine().acquire();
    try {
        Schema::addCompoundMarks(connection);
        Schema::addSearchIndex(connection);
        Schema::addLineAmountsIndex(connection);
        Schema::emptyZeroCustomerCharges(connection);
    } catch (...) {
        engine().release();
        throw;
    }
    engine().release();
}

} // namespace

StartupDatabase prepareDatabase()
{
    DataLocation::makeDataFolder();
    const QString path = DataLocation::databasePath();
    removeAbandonedBuilds(path);
    StartupDatabase made = StartupDatabase::Created;
    if (QFileInfo::exists(path) || QFileInfo::exists(journalOf(path))) {
        keepToItsOwner(path);
        if (hasSettingsTable(path)) {
            bringUpToDate();
            return StartupDatabase::Existing;
        }
        setAside(path);
        made = StartupDatabase::Rebuilt;
    }
    Schema::createDatabase(path, DataLocation::databasePassword());
    return made;
}

bool databaseIsReadOnly()
{
    const QFileInfo file(DataLocation::databasePath());
    // The owner's write bit counts on its own: a file marked read-only stays so even for an
    // account that may write anything.
    return !file.isWritable() || !file.permissions().testFlag(QFile::WriteOwner)
           || !QFileInfo(file.absolutePath()).isWritable();
}

std::shared_ptr<const db::CipherKeys> databaseKeys()
{
    std::shared_ptr<const db::CipherKeys> &keys = keysSlot();
    const QByteArray password = DataLocation::databasePassword();
    if (!keys || keys->password() != password)
        keys = std::make_shared<const db::CipherKeys>(password);
    return keys;
}

db::Connection &OpenDatabaseConnection()
{
    return engine().acquire();
}

void dropDatabase() noexcept
{
    if (engineSlot())
        engineSlot()->release();
}

db::Connection &gDatabase()
{
    return engine().connection();
}

bool hasDatabase()
{
    return engineSlot() && engineSlot()->isAcquired();
}

void closeDatabase()
{
    if (engineSlot())
        engineSlot()->close();
}

void endDatabase() noexcept
{
    std::unique_ptr<db::Engine> &slot = engineSlot();
    if (slot && !slot->isAcquired())
        slot.reset();
}

void reloadDatabaseSettings()
{
    closeDatabase();
    engineSlot().reset();
    keysSlot().reset();
}

QString &gLanguage()
{
    static QString language;
    return language;
}
