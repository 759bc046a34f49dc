/*
 * Starts the program and owns its two top screens. Main first calls checkDatabase, which makes and
 * locks the data folder, settles any journal beside the database and proves the file opens and
 * accepts writes; each failure shows one bilingual critical message and returns a result other
 * than Started. On success Main hooks endWithTheData to the quit, registers the admin screens,
 * points the translator at the stored language, and runs a service that reloads the preferences,
 * tells every kept journal outcome and shows the splash, which is handed showDashboard. The splash
 * and the dashboard live in function-local statics; the remaining functions build the bilingual
 * message texts.
 */
#include "app/shell/DashboardFunctions.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QApplication>
#include <QGuiApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QWindow>
#include <QPointer>
#include <QTimer>

#include <exception>
#include <memory>
#include <vector>

#include "app/data/DataFolderLock.h"
#include "app/data/DataLocation.h"
#include "app/data/DatabaseFunctions.h"
#include "app/data/PreferenceObject.h"
#include "app/services/ServiceFrame.h"
#include "app/shell/AdminScreens.h"
#include "app/shell/AdminSplashScreenDetail.h"
#include "app/shell/Dashboard.h"
#include "app/shell/DatabaseBackup.h"
#include "app/shell/GlobalFunctions.h"
#include "app/shell/ScreenTranslator.h"
#include "app/shell/StandardDialogLanguage.h"
#include "app/shell/StartJournal.h"
#include "platform/basic/Language.h"
#include "platform/basic/UiService.h"
#include "platform/db/DbError.h"
#include "platform/ui/ProgramWindow.h"
#include "platform/ui/ScreenHost.h"
#include "platform/ui/ScreenSlot.h"

namespace shell {

namespace {

// A function-local static, made on first use; as a QPointer it reads null once the splash object
// is destroyed, so splashScreen() then returns nullptr.
QPointer<AdminSplashScreenDetail> &splashSlot()
{
    static QPointer<AdminSplashScreenDetail> splash;
    return splash;
}

// The single dashboard slot. isLoaded() is asked before get(), because get() is also what creates
// the screen (see showDashboard).
ui::ScreenSlot<Dashboard> &dashboardSlot()
{
    static ui::ScreenSlot<Dashboard> slot;
    return slot;
}

// A database error gives its own description; any other exception gives its what() text, decoded
// from the local 8-bit encoding. dynamic_cast on a pointer yields null for a non-DbError, so the
// fallback is reached.
QString reasonOf(const std::exception &error)
{
    if (const auto *e = dynamic_cast<const db::DbError *>(&error))
        return e->description();
    return QString::fromLocal8Bit(error.what());
}

// Only shows `text` in a critical message box through the UI service; the caller ends the start by
// returning a result other than Started.
void tellAndEnd(const QString &text)
{
    basic::MessageRequest message;
    message.text = text;
    message.icon = basic::MessageIcon::Critical;
    basic::uiService().message(message);
}

// True means open anyway. The captions carry both languages because the language preference lives
// in the database, which is not open yet.
bool askToOpenLockedElsewhere(const QString &folder, const QString &host)
{
    basic::ConfirmRequest request;
    request.title = QStringLiteral("Dorvanta");
    request.question = otherComputerLockText(folder, host);
    request.yesCaption = QStringLiteral("Yes / Oui");
    request.noCaption = QStringLiteral("No / Non");
    // Yes opens a database another program may be writing: Enter leaves it alone.
    request.noByDefault = true;
    return basic::uiService().confirm(request);
}

// The program's end, before any static object is destroyed: the database closes, then the data
// folder is let go, so that a copy started next finds it free only once the file is closed.
void endWithTheData()
{
    endDatabase();
    DataFolderLock::release();
}

// Up while the start copies a large database and its journal before it settles the journal: the
// copies take seconds, and no other window is up yet. Both languages: the preferences are in the
// database. User input waits in the queue for the windows that follow.
class KeepingWindow {
public:
    // Called by StartJournal::settle with the size to be copied. Below 16 MiB (16 * 1024 * 1024 =
    // 16,777,216 bytes), or outside a widgets application where a QLabel cannot exist, it returns
    // at once and nothing shows: a 10 MiB database gets no window. A later call replaces the label
    // made by an earlier one.
    void show(qint64 bytes)
    {
        constexpr qint64 Large = 16 * 1024 * 1024;
        if (bytes < Large || !qobject_cast<QApplication *>(QCoreApplication::instance()))
            return;
        m_window = std::make_unique<QLabel>(
            QStringLiteral("Dorvanta keeps a copy of its database before it finishes what was interrupted…\n"
                           "Dorvanta garde une copie de sa base de données avant de terminer ce qui a été "
                           "interrompu…"));
        // A splash-style frameless window kept above others, since no other window of the program
        // is up to hold it.
        m_window->setWindowFlags(Qt::SplashScreen | Qt::WindowStaysOnTopHint);
        m_window->setWindowTitle(QStringLiteral("Dorvanta"));
        m_window->setMargin(24);
        m_window->show();
        // Painted before the copies take the thread: the window system shows it once it is mapped,
        // which a moment's events bring (a second at the most, so a window system that never maps
        // it delays nothing more).
        QElapsedTimer waited;
        waited.start();
        // Waits in slices of up to 50 ms until the window is exposed, stopping after 1000 ms; with
        // no native window handle the loop does not run. User input stays queued throughout.
        while (m_window->windowHandle() && !m_window->windowHandle()->isExposed() && waited.elapsed() < 1000)
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents, 50);
        // Paints now rather than on a queued update, then lets one round of non-input events pass
        // so the painted window reaches the screen before settle's copies take the thread.
        m_window->repaint();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }

private:
    // Owned here, so the window closes when the KeepingWindow goes out of scope.
    std::unique_ptr<QLabel> m_window;
};

// The data folder is this program's alone; a new one gets its database; an existing database must
// open with the password and accept changes. Checked here once, so that a second copy of the
// program, a missing, foreign or read-only file each give one clear message (and the program
// ends) instead of an error box for every screen that reads or saves.
StartResult checkDatabase(StartJournal::Outcome &journal)
{
    // Any exception from any step below, down to the read-only check, lands in the single catch at
    // the end.
    try {
        DataLocation::makeDataFolder();
        DataFolderLock::Outcome locked = DataFolderLock::lock();
        // The user's No ends the start without a further message, since the question already
        // explained the lock. Yes takes the folder over, and that outcome goes through the InUse
        // check below like a first lock.
        if (locked == DataFolderLock::Outcome::OtherHost) {
            // This computer cannot tell whether that program still runs: the user decides.
            if (!askToOpenLockedElsewhere(DataLocation::dataFolder(), DataFolderLock::otherHost()))
                return StartResult::AlreadyRunning;
            locked = DataFolderLock::takeOver();
        }
        // Another copy on this computer holds the folder: the folder is not released here, because
        // this copy never held it.
        if (locked == DataFolderLock::Outcome::InUse) {
            tellAndEnd(alreadyRunningText(DataLocation::dataFolder()));
            return StartResult::AlreadyRunning;
        }
        // No other copy uses the folder now: what a killed restore left there is abandoned.
        DatabaseBackup::forProgram().sweepPartialCopies(DataLocation::dataFolder());
        // Before the first open: the engine's first read would play a hot journal into the file.
        {
            // The block closes the keeping window as soon as settle returns, before any message
            // box below can open.
            KeepingWindow keeping;
            // `journal` is the caller's, so Main can still read the outcome once the start has
            // succeeded.
            journal = StartJournal::settle(DataLocation::databasePath(), *databaseKeys(),
                                           [&keeping](qint64 bytes) { keeping.show(bytes); });
        }
        // A journal this account cannot read gets its own text, with the file's permissions and
        // owner; every other outcome that does not open gets journalStopText, which picks by the
        // settled case.
        if (!journal.opens()) {
            tellAndEnd(journal.settled == StartJournal::Settled::Unreadable
                           ? journalUnreadableText(journal.journal, journal.mode, journal.owner)
                           : journalStopText(journal, DataLocation::databasePath()));
            endWithTheData();
            return StartResult::DatabaseUnavailable;
        }
        prepareDatabase();
        { const DatabaseLease opened; }  // the file opens and its password is proved now
        // Checked only after the lease has opened the file, so a read-only file is told as such
        // rather than as an unreadable one.
        if (databaseIsReadOnly()) {
            tellAndEnd(databaseReadOnlyText(DataLocation::databasePath()));
            endWithTheData();
            return StartResult::DatabaseReadOnly;
        }
        return StartResult::Started;
    } catch (const std::exception &error) {
        // The path is shown as given, with the database error's own description or the exception's
        // text as the reason.
        tellAndEnd(databaseUnavailableText(DataLocation::databasePath(), reasonOf(error)));
        endWithTheData();
        return StartResult::DatabaseUnavailable;
    }
}

// DORVANTA_QUIT_AT_DASHBOARD set: a start that times itself. The splash ends as soon as it is up,
// as a key would end it, and the program ends (exit code 0) once the dashboard has painted.
bool quitsAtDashboard()
{
    return qEnvironmentVariableIsSet("DORVANTA_QUIT_AT_DASHBOARD");
}

// Ends the program after the first paint of the screen it watches.
class QuitAfterFirstPaint : public QObject {
public:
    // Parented to the screen, so it is destroyed with it; it only watches, never owns the screen.
    explicit QuitAfterFirstPaint(QWidget &screen) : QObject(&screen) { screen.installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only the first paint counts: the filter removes itself, and the exit is queued on a
        // zero-delay timer so that this paint completes. Returning false lets the paint reach the
        // screen as usual.
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        }
        return false;
    }
};

} // namespace

// Both languages in one text: the message comes before the language preference can be read.
QString databaseUnavailableText(const QString &path, const QString &reason)
{
    return QStringLiteral("The database \"%1\" could not be opened: %2\nDorvanta will now close.\n\n"
                          "La base de données « %1 » n'a pas pu être ouverte : %2\nDorvanta va se fermer.")
        .arg(path, reason);
}

// French only when `language` reads as French; any other value gives English. SetAside means the
// journal was left unapplied; any other settled value gets the text saying it was applied and the
// database passed its check. Both close with where the two kept files lie, in native separators.
QString journalSettledText(const StartJournal::Outcome &journal, const QString &database, const QString &language)
{
    const QString shown = QDir::toNativeSeparators(database);
    const QString keptCopy = QDir::toNativeSeparators(journal.keptDatabase);
    const QString keptLog = QDir::toNativeSeparators(journal.keptJournal);
    const bool setAside = journal.settled == StartJournal::Settled::SetAside;
    if (basic::languageFromText(language) == basic::Language::French) {
        const QString what =
            setAside ? QStringLiteral("Un journal (ce que laisse un programme arrêté au milieu d'une modification) se "
                                      "trouvait à côté de la base de données « %1 », mais il appartient à un autre état "
                                      "de la base de données ou à un autre fichier (par exemple une copie remise à la "
                                      "main). Dorvanta ne l'a pas appliqué et ouvre la base de données telle qu'elle a "
                                      "été trouvée.")
                     : QStringLiteral("Un journal (ce que laisse un programme arrêté au milieu d'une modification) se "
                                      "trouvait à côté de la base de données « %1 », sans que Dorvanta puisse lire "
                                      "de quel état il vient. Dorvanta l'a appliqué, et la base de données a passé sa "
                                      "vérification.");
        return what.arg(shown) +
               QStringLiteral(" Les deux fichiers, tels qu'ils ont été trouvés, ont été mis de côté : la base de "
                              "données sous « %1 » et le journal sous « %2 ».\n\nSi vos dernières données manquent "
                              "ou sont mélangées, restaurez la bonne sauvegarde dans l'écran de maintenance. Gardez "
                              "les deux fichiers mis de côté jusqu'à ce que vous soyez sûr de vos données ; vous "
                              "pourrez ensuite les supprimer.")
                   .arg(keptCopy, keptLog);
    }
    const QString what =
        setAside ? QStringLiteral("A journal (what a program stopped in the middle of a change leaves) lay beside the "
                                  "database \"%1\", but it belongs to another state of the database or to another "
                                  "file (for example a copy put back by hand). Dorvanta did not apply it and opens the "
                                  "database as it was found.")
                 : QStringLiteral("A journal (what a program stopped in the middle of a change leaves) lay beside the "
                                  "database \"%1\", and Dorvanta cannot read which state it comes from. Dorvanta "
                                  "applied it, and the database passed its check.");
    return what.arg(shown) +
           QStringLiteral(" Both files were kept aside as they were found: the database as \"%1\" and the journal "
                          "as \"%2\".\n\nIf your latest data is missing or mixed, restore the right backup from the "
                          "maintenance screen. Keep both files until you are sure of your data; you may then delete "
                          "them.")
               .arg(keptCopy, keptLog);
}

// One bilingual text per case: WrongPassword, NoRoom, and any other case through the default
// branch, which tells that the rollback failed and names the kept copies and the journal.
QString journalStopText(const StartJournal::Outcome &journal, const QString &database)
{
    const QString shown = QDir::toNativeSeparators(database);
    const QString keptCopy = QDir::toNativeSeparators(journal.keptDatabase);
    const QString keptLog = QDir::toNativeSeparators(journal.keptJournal);
    const QString journalName = QDir::toNativeSeparators(journal.journal);
    switch (journal.settled) {
    case StartJournal::Settled::WrongPassword:
        return QStringLiteral("A journal (what a program stopped in the middle of a change leaves) lies beside the "
                              "database \"%1\", and the password Dorvanta was given does not open the database (or "
                              "its first page is damaged). Dorvanta applied nothing and changed nothing. Start "
                              "Dorvanta with the database's password.\nDorvanta will now close.\n\n"
                              "Un journal (ce que laisse un programme arrêté au milieu d'une modification) se trouve "
                              "à côté de la base de données « %1 », et le mot de passe donné à Dorvanta n'ouvre pas "
                              "la base de données (ou sa première page est endommagée). Dorvanta n'a rien appliqué "
                              "et n'a rien changé. Démarrez Dorvanta avec le mot de passe de la base de données.\n"
                              "Dorvanta va se fermer.")
            .arg(shown);
    case StartJournal::Settled::NoRoom: {
        // A negative roomFree means the free space is unknown: the sentence then ends at "disk."
        // with no amount, as in roomFree = -1; otherwise it ends ", and it has …" in each
        // language.
        const QString free = journal.roomFree < 0 ? QString() : megabytesText(journal.roomFree, true);
        const QString freeFr = journal.roomFree < 0 ? QString() : megabytesText(journal.roomFree, false);
        const QString has = free.isEmpty() ? QStringLiteral(".") : QStringLiteral(", and it has %1.").arg(free);
        const QString hasFr = freeFr.isEmpty() ? QStringLiteral(".") : QStringLiteral(", et il en a %1.").arg(freeFr);
        return QStringLiteral("A journal (what a program stopped in the middle of a change leaves) lies beside the "
                              "database \"%1\". Before anything acts on them, Dorvanta keeps a copy of both, which "
                              "needs %2 free on that disk")
                   .arg(shown, megabytesText(journal.roomNeeded, true)) +
               has +
               QStringLiteral(" Nothing was changed. Make room on the disk, then start Dorvanta again.\n"
                              "Dorvanta will now close.\n\n"
                              "Un journal (ce que laisse un programme arrêté au milieu d'une modification) se trouve "
                              "à côté de la base de données « %1 ». Avant que quoi que ce soit ne les touche, "
                              "Dorvanta garde une copie des deux, ce qui demande %2 d'espace libre sur ce disque")
                   .arg(shown, megabytesText(journal.roomNeeded, false)) +
               hasFr +
               QStringLiteral(" Rien n'a été changé. Libérez de la place sur le disque, puis redémarrez Dorvanta.\n"
                              "Dorvanta va se fermer.");
    }
    default:
        return QStringLiteral("A journal (what a program stopped in the middle of a change leaves) lay beside the "
                              "database \"%1\", and Dorvanta could not roll it back (%2). The database and the journal "
                              "are back in their places as they were found, and Dorvanta did not open the database. "
                              "Both are also kept as \"%3\" and \"%4\": keep them, and the journal \"%5\" too, "
                              "until your data is whole again. Start Dorvanta again once the cause is mended.\n"
                              "Dorvanta will now close.\n\n"
                              "Un journal (ce que laisse un programme arrêté au milieu d'une modification) se trouvait "
                              "à côté de la base de données « %1 », et Dorvanta n'a pas pu l'annuler (%2). La base de "
                              "données et le journal sont remis à leur place tels qu'ils ont été trouvés, et Dorvanta "
                              "n'a pas ouvert la base de données. Les deux sont aussi gardés sous « %3 » et « %4 » : "
                              "ne les supprimez pas, ni le journal « %5 », tant que vos données ne sont pas de nouveau "
                              "entières. Redémarrez Dorvanta une fois la cause réparée.\n"
                              "Dorvanta va se fermer.")
            .arg(shown, journal.reason, keptCopy, keptLog, journalName);
    }
}

// `mode` and `owner` are shown as given; only the journal path is turned into native separators.
QString journalUnreadableText(const QString &journal, const QString &mode, const QString &owner)
{
    return QStringLiteral("The journal \"%1\" beside the database cannot be read by Dorvanta (permissions %2, "
                          "owner %3). It may hold what the database needs to be whole, so Dorvanta did not open the "
                          "database and changed nothing. Give your account read and write access to this file (or "
                          "start Dorvanta as its owner), then start Dorvanta again; do not delete the file.\n"
                          "Dorvanta will now close.\n\n"
                          "Le journal « %1 » à côté de la base de données ne peut pas être lu par Dorvanta "
                          "(permissions %2, propriétaire %3). Il peut contenir ce dont la base de données a besoin "
                          "pour être entière : Dorvanta n'a donc pas ouvert la base de données et n'a rien changé. "
                          "Donnez à votre compte l'accès en lecture et en écriture à ce fichier (ou démarrez Dorvanta "
                          "sous le compte de son propriétaire), puis redémarrez Dorvanta ; ne supprimez pas le "
                          "fichier.\nDorvanta va se fermer.")
        .arg(QDir::toNativeSeparators(journal), mode, owner);
}

// The folder is shown as given, in both languages.
QString alreadyRunningText(const QString &folder)
{
    return QStringLiteral("Dorvanta is already running with the data folder \"%1\". Only one copy of the program "
                          "can use it at a time: switch to the open window.\nThis copy will now close.\n\n"
                          "Dorvanta est déjà ouvert avec le dossier de données « %1 ». Un seul exemplaire du "
                          "programme peut l'utiliser à la fois : passez à la fenêtre déjà ouverte.\n"
                          "Cet exemplaire va se fermer.")
        .arg(folder);
}

// Asked before any database is open, hence both languages.
QString otherComputerLockText(const QString &folder, const QString &host)
{
    return QStringLiteral("The data folder \"%1\" is locked by Dorvanta on the computer \"%2\". If Dorvanta is no "
                          "longer open there (it was stopped abruptly, or the folder was copied from that computer), "
                          "the folder can be opened here. Open it anyway?\n\n"
                          "Le dossier de données « %1 » est verrouillé par Dorvanta sur l'ordinateur « %2 ». Si "
                          "Dorvanta n'y est plus ouvert (il a été arrêté brusquement, ou le dossier a été copié de cet "
                          "ordinateur), le dossier peut être ouvert ici. L'ouvrir quand même ?")
        .arg(folder, host);
}

QString databaseReadOnlyText(const QString &path)
{
    return QStringLiteral("The database \"%1\" is read-only: Dorvanta cannot save anything in it.\n"
                          "Dorvanta will now close.\n\n"
                          "La base de données « %1 » est en lecture seule : Dorvanta ne peut rien y enregistrer.\n"
                          "Dorvanta va se fermer.")
        .arg(path);
}

// Always returns true; Main does not look at the result.
bool InitControlClasses()
{
    return true;
}

// Null before Main's service has made the splash and again once the splash has been destroyed.
AdminSplashScreenDetail *splashScreen()
{
    return splashSlot().data();
}

// Never creates the dashboard: nullptr until the slot has loaded, unlike showDashboard, which
// creates it.
Dashboard *dashboard()
{
    return dashboardSlot().isLoaded() ? &dashboardSlot().get() : nullptr;
}

void showDashboard()
{
    // Read before get(), which creates the screen; the connections below are then made only once,
    // so later calls to show the dashboard again add no duplicate handlers.
    const bool fresh = !dashboardSlot().isLoaded();
    Dashboard &screen = dashboardSlot().get();
    if (fresh) {
        // The dashboard's unload is the program's normal end, with exit code 0.
        QObject::connect(&screen, &Dashboard::unloaded, qApp, [] { QCoreApplication::exit(0); });
        // Its window destroyed by another program, the last one gone: the program ends all the
        // same (its database closed on the way out), rather than run on where nobody can reach it.
        QObject::connect(&ui::ScreenHost::instance(), &ui::ScreenHost::noWindowLeft, &screen,
                         [] { QCoreApplication::exit(0); });
        // The program window's close box closes the dashboard, as its own close box does.
        QObject::connect(&ui::ProgramWindow::instance(), &ui::ProgramWindow::closeRequested, &screen,
                         [&screen] { screen.close(); });
        // The timed start watches only the first dashboard, so the program exits after its first
        // paint.
        if (quitsAtDashboard())
            new QuitAfterFirstPaint(screen);
    }
    // Each call shows the screen through the host, whether it was just created or already loaded.
    ui::ScreenHost::instance().show(screen);
}

StartResult Main()
{
    InitControlClasses();
    // The program ends with the dashboard, not with its last window: the splash screen closes
    // before the dashboard opens.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    // Filled by checkDatabase; used only to carry the outcome, since the kept outcomes to tell are
    // read back below.
    StartJournal::Outcome journal;
    // A failed check returns before any quit hook, screen or service exists; those paths have
    // already closed the database and let the folder go themselves.
    if (const StartResult checked = checkDatabase(journal); checked != StartResult::Started)
        return checked;
    // What this start and earlier ones kept and must tell of: each pair stays noted until told.
    const std::vector<StartJournal::Outcome> toTell = StartJournal::toTell(DataLocation::databasePath());
    // Connected only after a successful check, so the database closes and the folder lock is
    // released when the event loop ends.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, qApp, endWithTheData);
    registerAdminScreens();
    // The source reads the system preferences again on every call, so the translator follows a
    // language changed after the start.
    ScreenTranslator::setLanguageSource([] {
        GetSystemInfo(gPreference());
        return gPreference().Language;
    });
    // The rest of the start runs as this named service; toTell is captured by value, as this frame
    // returns before the service body needs it.
    runService(QStringLiteral("CLVMenu.modMenu.Main"), [toTell](ServiceFrame &) {
        // Reset to defaults before the read, so only what is stored now shows.
        gPreference() = PreferenceObject();
        GetSystemInfo(gPreference());
        useStandardDialogLanguage(gPreference().Language);
        // Each kept outcome is told as a warning in the working language and only then marked
        // told, so one that was never shown is told again at a later start.
        for (const StartJournal::Outcome &kept : toTell) {
            basic::MessageRequest message;
            message.text = journalSettledText(kept, DataLocation::databasePath(), gPreference().Language);
            message.icon = basic::MessageIcon::Warning;
            basic::uiService().message(message);
            StartJournal::told(kept);
        }
        // The splash is handed showDashboard, the one path that opens the dashboard.
        auto *splash = new AdminSplashScreenDetail(showDashboard);
        // Stored so that splashScreen() can reach the splash while it exists.
        splashSlot() = splash;
        ui::ScreenHost::instance().attach(*splash, *splash);
        ui::ScreenHost::instance().show(*splash);
        // In the timed start the splash is finished on a zero-delay timer, after it has been
        // shown, as a key press would finish it.
        if (quitsAtDashboard())
            QTimer::singleShot(0, splash, [splash] { splash->finish(); });
    });
    return StartResult::Started;
}

} // namespace shell
