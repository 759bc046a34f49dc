#pragma once

#include <QByteArray>
#include <QProcess>
#include <QStringList>

#include "app/data/DataLocation.h"
#include "tests/support/SafetyLimit.h"

/// The shell tests' writer program (DatabaseWriter.cpp), a second program on a database, driven
/// line by line.
namespace writerprogram {

/// Starts the writer with `options` before `database` (the data folder's database when empty), with
/// the data folder's password; its errors go to this program's.
inline void start(QProcess &writer, QStringList options, const QString &database = {})
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DORVANTA_DB_PASSWORD"), QString::fromUtf8(DataLocation::databasePassword()));
    writer.setProcessEnvironment(environment);
    writer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    writer.start(QStringLiteral(DORVANTA_TEST_WRITER),
                 options << (database.isEmpty() ? DataLocation::databasePath() : database));
}

/// The writer's next line; empty when it ended first.
inline QByteArray answer(QProcess &writer)
{
    while (!writer.canReadLine()) {
        if (!writer.waitForReadyRead(testsupport::SafetyLimitMs))
            return {};
    }
    return writer.readLine().trimmed();
}

/// Tells the writer `command` and returns its answer.
inline QByteArray ask(QProcess &writer, const char *command)
{
    writer.write(QByteArray(command) + '\n');
    return answer(writer);
}

/// Starts the writer on the data folder's database in its --transaction mode (driven by "begin",
/// "touch", "abort", ...: DatabaseWriter.cpp); true once it is ready for them.
inline bool startTransaction(QProcess &writer)
{
    start(writer, {QStringLiteral("--transaction")});
    return writer.waitForStarted(testsupport::SafetyLimitMs) && answer(writer) == "ready";
}

/// Ends the writer where it stands (abort()), its transaction open; true once it died so.
inline bool crash(QProcess &writer)
{
    writer.write("abort\n");
    return writer.waitForFinished(testsupport::SafetyLimitMs) && writer.exitStatus() == QProcess::CrashExit;
}

} // namespace writerprogram
