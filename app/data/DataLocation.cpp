#include "app/data/DataLocation.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>


#include "platform/db/DbError.h"

namespace DataLocation {

namespace {

// The engine's code for a file that cannot be opened or made.
const int CantOpen = db::DbError::codeOf(db::ErrorKind::CannotOpen);

// The password the program has always shipped with; DORVANTA_DB_PASSWORD replaces it.
constexpr char DefaultPassword[] = "wo5hlpz";

} // namespace

QString dataFolder()
{
    const QString home = qEnvironmentVariable("DORVANTA_HOME");
    if (!home.isEmpty())
        return QDir::cleanPath(home);
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString databasePath()
{
    return dataFolder() + u'/' + QLatin1String(DatabaseFileName);
}

void makeDataFolder()
{
    const QString folder = dataFolder();
    if (QFileInfo(folder).isDir())
        return;
    const QString parent = QFileInfo(folder).absolutePath();
    if (!QDir().mkpath(parent) || !QDir().mkdir(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
        if (!QFileInfo(folder).isDir())  // made by someone else in between is as good
            throw db::DbError(CantOpen, QStringLiteral("The data folder \"%1\" could not be created.").arg(folder));
    }
}

QByteArray databasePassword()
{
    if (qEnvironmentVariableIsSet("DORVANTA_DB_PASSWORD")) {
        const QByteArray set = qgetenv("DORVANTA_DB_PASSWORD");
        if (!set.isEmpty())
            return set;
    }
    return QByteArray(DefaultPassword);
}

} // namespace DataLocation
