#pragma once

#include <QString>

#include <cstdint>

#include "app/shell/StartJournal.h"

namespace shell {

class AdminSplashScreenDetail;
class Dashboard;

/// How the start-up ended.
enum class StartResult : std::uint8_t {
    Started = 0,          // the splash screen is up; run the event loop
    DatabaseUnavailable,  // the database could not be made or opened; the user was told once
    AlreadyRunning,       // another running copy of the program uses the data folder; told once
    DatabaseReadOnly,     // the database cannot be written; told once
};

/// The program's start, once a QApplication and the UI service exist: takes the data folder's lock
/// (DataFolderLock), makes a new database in an empty data folder (or in place of an unfinished
/// one), checks that the database opens and can be written (if not, or if another copy of the
/// program holds the lock: one message in English and French and a StartResult other than
/// Started, so the caller ends); registers the
/// administration screens behind the dashboard's links; installs the preferences refresh of the
/// caption translation; fills gPreference() from the settings row and shows the splash screen,
/// which hands over to the dashboard; Qt's own dialog texts follow the working language. The
/// program ends (QCoreApplication::exit(0)) when the dashboard unloads, which it does only once
/// every other open screen has closed. Failures after the database check are
/// reported in the standard error box ("CLVMenu.modMenu.Main"). With the environment setting
/// DORVANTA_QUIT_AT_DASHBOARD (any value) the start times itself: the splash screen ends as soon as
/// it is shown, and the program ends (exit code 0) once the dashboard has first painted.
StartResult Main();

/// Nothing to register on this platform: the controls are all there. Always true.
bool InitControlClasses();

/// The splash screen while it is up, else nullptr.
AdminSplashScreenDetail *splashScreen();
/// The dashboard while it is loaded, else nullptr.
Dashboard *dashboard();
/// Loads the dashboard if needed and shows it modelessly (the splash screen's hand-over).
void showDashboard();

/// The message shown when the database cannot be opened: English, then French.
QString databaseUnavailableText(const QString &path, const QString &reason);
/// The warning shown once the database opened, in the working language (`language` as stored),
/// when the start found a journal beside the database `database` that it tells of (`journal`
/// played without proof of its state, or set aside as another state's), naming the copies of
/// both files as found and when they may be deleted.
QString journalSettledText(const StartJournal::Outcome &journal, const QString &database, const QString &language);
/// The message of a start that a journal stopped (put back after a failed rollback, a password
/// that does not open the database, no room to keep both first): English, then French.
QString journalStopText(const StartJournal::Outcome &journal, const QString &database);
/// The message shown when the journal beside the database cannot be read: English, then French.
QString journalUnreadableText(const QString &journal, const QString &mode, const QString &owner);
/// The message shown when another copy of the program uses the data folder: English, then French.
QString alreadyRunningText(const QString &folder);
/// The question asked when the data folder's lock was written on another computer: English, then
/// French.
QString otherComputerLockText(const QString &folder, const QString &host);
/// The message shown when the database cannot be written: English, then French.
QString databaseReadOnlyText(const QString &path);

} // namespace shell
