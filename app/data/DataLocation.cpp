#include "app/data/DataLocation.h"

#include <QDir>
#include <QStandardPaths>

namespace DataLocation {

namespace {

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
