#include "app/data/DatabaseFunctions.h"

#include <QDir>
#include <QFileInfo>

#include <memory>

#include "app/data/DataLocation.h"
#include "app/data/Schema.h"
#include "platform/db/DbError.h"
#include "platform/db/Engine.h"

namespace {

std::unique_ptr<db::Engine> &engineSlot()
{
    static std::unique_ptr<db::Engine> engine;
    return engine;
}

db::Engine &engine()
{
    std::unique_ptr<db::Engine> &slot = engineSlot();
    if (!slot)
        slot = std::make_unique<db::Engine>(DataLocation::databasePath(), DataLocation::databasePassword());
    return *slot;
}

} // namespace

StartupDatabase prepareDatabase()
{
    const QString path = DataLocation::databasePath();
    if (QFileInfo::exists(path))
        return StartupDatabase::Existing;
    if (!QDir().mkpath(DataLocation::dataFolder()))
        throw db::DbError(14, QStringLiteral("The data folder \"%1\" could not be created.").arg(DataLocation::dataFolder()));
    Schema::createDatabase(path, DataLocation::databasePassword());
    return StartupDatabase::Created;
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

void reloadDatabaseSettings()
{
    closeDatabase();
    engineSlot().reset();
}

QString &gLanguage()
{
    static QString language;
    return language;
}
