// A second program that does what the program's start does before its first read, on the
// database of its data folder (DORVANTA_HOME, password as the program reads it), for the tests that
// kill it at each of its own steps: what a killed backup or restore left halfway swept, the journal
// settled (shell::StartJournal::settle), then the database opened once and checked, as the start's
// first read does:
//   app_shell_test_starter
// It prints what the start settled ("settled " and its number), then "opened" once the database
// opened and passed its check, or why the start stopped, and ends with 0.

#include <QCoreApplication>
#include <QString>

#include <cstdio>

#include "app/data/DataLocation.h"
#include "app/data/DatabaseFunctions.h"
#include "app/shell/DatabaseBackup.h"
#include "app/shell/StartJournal.h"
#include "platform/db/CipherKeys.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    try {
        shell::DatabaseBackup::forProgram().sweepPartialCopies(DataLocation::dataFolder());
        const shell::StartJournal::Outcome outcome =
            shell::StartJournal::settle(DataLocation::databasePath(), *databaseKeys());
        std::printf("settled %d\n", int(outcome.settled));
        if (outcome.opens()) {
            db::Connection opened(DataLocation::databasePath(), *databaseKeys());
            std::printf(opened.integrityProblems().isEmpty() ? "opened\n" : "damaged\n");
        }
    } catch (const db::DbError &error) {
        std::printf("stopped: %s\n", error.description().toLocal8Bit().constData());
    }
    return 0;
}
