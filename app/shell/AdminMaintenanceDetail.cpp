/*
 * Offers three maintenance tasks on the database: a backup into a chosen folder, a restore from a
 * chosen file, and the partial or full deletion of a campaign's data. Each task asks a yes/no
 * question through askThen without blocking. The work runs only after Yes and only while the
 * screen still exists, and an optional Finished callback learns the outcome. Backup and restore
 * loop on failure: a locked database or an unrecognised error offers Retry, while a location or
 * source problem gets its own message from reportFileProblem and stops the loop. A completed
 * restore ends the process through the replaceable programEnd hook. A completed deletion sets
 * m_deleted, which formUnload turns into a SettingsChange announcement.
 */
#include "app/shell/AdminMaintenanceDetail.h"

#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLocale>
#include <QPointer>
#include <QVBoxLayout>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <utility>

#include "app/data/AccessFrame.h"
#include "app/data/DataAccessLayer.h"
#include "app/data/DataLocation.h"
#include "app/data/PreferenceObject.h"
#include "platform/basic/Language.h"
#include "app/services/BusinessServicesLayer.h"
#include "app/shell/AdminWidgets.h"
#include "app/shell/DatabaseBackup.h"
#include "app/shell/FieldMark.h"
#include "app/shell/GlobalFunctions.h"
#include "app/shell/GlobalObjects.h"
#include "app/shell/OnLineHelpFunctions.h"
#include "app/shell/RestoreProgress.h"
#include "app/shell/SettingsChange.h"
#include "platform/basic/Dates.h"
#include "platform/basic/UiService.h"
#include "platform/ui/BusyPointer.h"
#include "platform/ui/ConfirmAnswer.h"

namespace shell {

namespace {

// The hook is a function-local static created on first use, so setProgramEnd and restoreChosenFile
// share one replaceable value.
AdminMaintenanceDetail::ProgramEnd &programEnd()
{
    // The restore has replaced the file under the kept connection: nothing may run after it,
    // no unload handler, no save.
    static AdminMaintenanceDetail::ProgramEnd end = [] {
        // std::_Exit runs no atexit handlers and no static destructors, so all open C output
        // streams are flushed first.
        std::fflush(nullptr);
        std::_Exit(EXIT_SUCCESS);
    };
    return end;
}

QString text(bool english, const char *englishText, const char *frenchText)
{
    // Decoded as UTF-8 so the accented French literals keep their characters.
    return QString::fromUtf8(english ? englishText : frenchText);
}

QGroupBox *section(QWidget *parent, const char *name, const char *headingName, const QString &heading)
{
    auto *box = admin::named(new QGroupBox(parent), name);
    auto *layout = new QGridLayout(box);
    auto *title = admin::label(box, headingName, heading);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    // Row 0 holds the bold heading across three columns; callers add their rows from 1 on.
    layout->addWidget(title, 0, 0, 1, 3);
    return box;
}

QGridLayout *gridOf(QGroupBox *box)
{
    // The static_cast relies on section having installed a QGridLayout, so it is only used on
    // boxes made by section.
    return static_cast<QGridLayout *>(box->layout());
}

/// The message of a problem with the place a backup or restore reads or writes, the disk or a
/// journal beside the database that is not provably its own; empty for the other problems (a lock held too long gets the busy
/// box). `roomNeeded` is the free space a restore takes, in bytes.
QString locationProblemText(BackupProblem problem, bool restoring, bool english, qint64 roomNeeded)
{
    switch (problem) {
    case BackupProblem::DiskFull:
        // For a restore, the message gives the needed room through megabytesText in its %1; a
        // backup gets the general free-space message.
        return restoring ? text(english,
                                "There is not enough free space on the disk of the Dorvanta database for the restore: "
                                "it needs %1 free, for a copy of the chosen file, a copy of the database it replaces "
                                "and the database's journal. Please make room on the disk, then try again. The "
                                "Dorvanta database was not changed.",
                                "Le disque de la base de données Dorvanta n'a pas assez d'espace libre pour la "
                                "restauration : elle a besoin de %1 d'espace libre, pour une copie du fichier choisi, "
                                "une copie de la base de données qu'elle remplace et le journal de la base de "
                                "données. Veuillez libérer de l'espace sur le disque, puis réessayer. La base de "
                                "données Dorvanta n'a pas été modifiée.")
                               .arg(megabytesText(roomNeeded, english))
                         : text(english,
                                "Please verify that there is enough free space on the disk. Dorvanta backup may not fit "
                                "on a floppy disk (A Drive).",
                                "S'il vous plaît vérifier si le disque contient assez d'espace libre. La sauvegarde "
                                "Dorvanta pourrait ne pas être contenue sur une disquette (unité de disquette A).");
    case BackupProblem::PermissionDenied:
        return text(english, "Permission denied. Please try another location.",
                    "Permission refusée. Veuillez choisir un autre emplacement.");
    case BackupProblem::NotFound:
        return restoring ? text(english,
                                "The location chosen to restore Dorvanta from is no longer valid. Please select a valid "
                                "location.",
                                "L'emplacement choisi pour la restauration Dorvanta n'est plus valide. Veuillez "
                                "sélectionner un emplacement valide.")
                         : text(english,
                                "The location chosen to backup Dorvanta is no longer valid. Please select a valid "
                                "location.",
                                "L'emplacement choisi pour sauvegarder Dorvanta n'est plus valide. Veuillez "
                                "sélectionner un emplacement valide.");
    case BackupProblem::ForeignJournal:
        return text(english,
                    "A journal of an interrupted write lies beside the Dorvanta database, and Dorvanta cannot prove "
                    "that it belongs to the database as it stands, so the backup was not restored. Please close "
                    "Dorvanta and start it again: it keeps the database and that journal aside and tells you where, "
                    "or tells you why it cannot read the journal. The Dorvanta database was not changed.",
                    "Un journal d'une écriture interrompue se trouve à côté de la base de données Dorvanta, et "
                    "Dorvanta ne peut pas prouver qu'il appartient à la base de données telle qu'elle est : la "
                    "sauvegarde n'a pas été restaurée. Veuillez fermer Dorvanta et le redémarrer : il met cette base "
                    "de données et ce journal de côté et vous indique où, ou vous dit pourquoi il ne peut pas lire "
                    "le journal. La base de données Dorvanta n'a pas été modifiée.");
    case BackupProblem::Busy:
        return text(english,
                    "Another copy of Dorvanta is writing a backup into this folder right now. Please wait until it is "
                    "done, or choose another folder, then try again.",
                    "Une autre copie de Dorvanta est en train d'écrire une sauvegarde dans ce dossier. Veuillez "
                    "attendre qu'elle ait terminé, ou choisir un autre dossier, puis réessayer.");
    // An empty text tells reportFileProblem to try restoreSourceText next.
    default:
        return QString();
    }
}

/// The message of a restore source that is no backup of this database, or of a restore the user
/// stopped before it replaced anything; empty for the other problems.
QString restoreSourceText(BackupProblem problem, bool english)
{
    switch (problem) {
    // Cancelled is listed here so that it gets a message; reportFileProblem gives it the
    // information icon, not the error icon.
    case BackupProblem::Cancelled:
        return text(english, "The restore was cancelled. The Dorvanta database was not changed.",
                    "La restauration a été annulée. La base de données Dorvanta n'a pas été modifiée.");
    case BackupProblem::NotAFile:
        return text(english,
                    "The chosen item is not a file but a folder, a device or a pipe, so it cannot be a Dorvanta "
                    "database backup. The Dorvanta database was not changed.",
                    "L'élément choisi n'est pas un fichier mais un dossier, un périphérique ou un tube : ce ne peut "
                    "pas être une copie de sauvegarde de la base de données Dorvanta. La base de données Dorvanta "
                    "n'a pas été modifiée.");
    case BackupProblem::NotADatabase:
        return text(english, "The chosen file is not a Dorvanta database backup. The Dorvanta database was not changed.",
                    "Le fichier choisi n'est pas une copie de sauvegarde de la base de données Dorvanta. La base de "
                    "données Dorvanta n'a pas été modifiée.");
    case BackupProblem::Damaged:
        return text(english,
                    "The chosen file is a damaged database: some of its contents are broken or missing (a changed or "
                    "cut file). It cannot be restored. The Dorvanta database was not changed.",
                    "Le fichier choisi est une base de données endommagée : une partie de son contenu est abîmée ou "
                    "manquante (un fichier modifié ou tronqué). Il ne peut pas être restauré. La base de données "
                    "Dorvanta n'a pas été modifiée.");
    case BackupProblem::WrongPassword:
        return text(english,
                    "The chosen file cannot be opened with the password of this Dorvanta database: it was saved with "
                    "another password, or it is not a Dorvanta database. The Dorvanta database was not changed.",
                    "Le fichier choisi ne s'ouvre pas avec le mot de passe de cette base de données Dorvanta : il a "
                    "été enregistré avec un autre mot de passe, ou ce n'est pas une base de données Dorvanta. La base "
                    "de données Dorvanta n'a pas été modifiée.");
    case BackupProblem::ForeignDatabase:
        return text(english,
                    "The chosen file is the database of another program, not a Dorvanta database backup. The Dorvanta "
                    "database was not changed.",
                    "Le fichier choisi est la base de données d'un autre programme, pas une copie de sauvegarde de la "
                    "base de données Dorvanta. La base de données Dorvanta n'a pas été modifiée.");
    default:
        return QString();
    }
}

/// The words of the restore's progress dialog.
RestoreProgressTexts restoreProgressTexts(bool english)
{
    // Four texts (the title, the copy step, the check step and the cancel caption), in the order
    // of the aggregate's members.
    return {text(english, "Restore Dorvanta database", "Restauration de la base de données Dorvanta"),
            text(english, "Copying the chosen file beside the Dorvanta database...",
                 "Copie du fichier choisi à côté de la base de données Dorvanta..."),
            text(english, "Checking the copy page by page. This takes a while for a large database...",
                 "Vérification de la copie page par page. Cela prend un moment pour une grande base de données..."),
            text(english, "Cancel", "Annuler")};
}

// Asks `question` without waiting: `work` runs after Yes, while `screen` is still there, and
// `finished` learns whether it was done.
void askThen(const basic::ConfirmRequest &question, const AdminMaintenanceDetail &screen, std::function<bool()> work,
             AdminMaintenanceDetail::Finished finished)
{
    // The screen is captured as a QPointer, so a dialog destroyed before the answer arrives reads
    // as null and the work is skipped.
    ui::askConfirmationThen(question, [screen = QPointer<const AdminMaintenanceDetail>(&screen), work = std::move(work),
                                       finished = std::move(finished)](bool yes) {
        // The short-circuit runs the work only after Yes with the screen alive; finished still
        // receives false after No or when the screen is gone.
        const bool done = yes && screen && work();
        if (finished)
            finished(done);
    });
}

} // namespace

void AdminMaintenanceDetail::setProgramEnd(ProgramEnd end)
{
    // Replaces the shared hook, so the next completed restore calls the new one instead of ending
    // the process.
    programEnd() = std::move(end);
}

AdminMaintenanceDetail::AdminMaintenanceDetail(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AdminMaintenanceDetail"));
    setWindowTitle(QStringLiteral("Dorvanta 2006"));
    buildLayout();
    // A language switch in the preferences retitles the open screen (its captions follow there).
    connect(&SettingsChange::instance(), &SettingsChange::changed, this, [this] { showTitle(); });
    connect(m_chooseFolder, &QPushButton::clicked, this, [this] { cmdChooseFolder_Click(); });
    connect(m_backup, &QPushButton::clicked, this, [this] { cmdBackup_Click(); });
    connect(m_find, &QPushButton::clicked, this, [this] { cdmFind_Click(); });
    connect(m_restore, &QPushButton::clicked, this, [this] { cmdRestore_Click(); });
    connect(m_delete, &QPushButton::clicked, this, [this] { cdmDelete_Click(); });
    connect(m_help, &QPushButton::clicked, this, [this] { cmdHelp_Click(); });
    connect(m_close, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
}

AdminMaintenanceDetail::~AdminMaintenanceDetail() = default;

void AdminMaintenanceDetail::buildLayout()
{
    QGroupBox *backup = section(this, "picBreak", "lblCurrentCampaign", QStringLiteral("Backup Dorvanta Database"));
    m_folder = admin::textBox(backup, "DirBackup");
    setReadOnlyLook(*m_folder, true);
    m_folder->setMinimumWidth(240);  // room for a folder's name; the tooltip holds the whole path
    m_chooseFolder = admin::button(backup, "cmdChooseFolder", QStringLiteral("..."));
    m_backup = admin::button(backup, "cmdBackup", QStringLiteral("&Backup"), 226);
    auto *description = admin::label(backup, "lblBackupDesc", QString(), 139);
    description->setWordWrap(true);
    // Each wrapped label is filtered so that a resize refits its height through fitWrapped.
    description->installEventFilter(this);
    m_wrapped = {description};
    gridOf(backup)->addWidget(description, 1, 0, 1, 3);
    gridOf(backup)->addWidget(admin::label(backup, "lblLocationtoBackup", QStringLiteral("Choose a backup location:"), 210), 2, 0, 1, 3);
    gridOf(backup)->addWidget(admin::label(backup, "Label4", QStringLiteral("Folder:"), 225), 3, 0);
    gridOf(backup)->addWidget(m_folder, 3, 1);
    gridOf(backup)->addWidget(m_chooseFolder, 3, 2);
    gridOf(backup)->addWidget(m_backup, 4, 2);

    QGroupBox *restore = section(this, "Picture1", "Label3", QStringLiteral("Restore Dorvanta database"));
    m_fileName = admin::label(restore, "lblFilename", QString());
    // A long path never widens the window: the label shows what fits, the tooltip all of it.
    m_fileName->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_fileName->installEventFilter(this);
    m_find = admin::button(restore, "cdmFind", QStringLiteral("&Find file"), 229);
    m_restore = admin::button(restore, "cmdRestore", QStringLiteral("&Restore"), 230);
    // Disabled until Find file returns a chosen file.
    m_restore->setEnabled(false);
    auto *restoreText = admin::label(restore, "Label1", QString(), 142);
    restoreText->setWordWrap(true);
    restoreText->installEventFilter(this);
    m_wrapped.push_back(restoreText);
    gridOf(restore)->addWidget(restoreText, 1, 0, 1, 3);
    gridOf(restore)->addWidget(admin::label(restore, "lblFileNamePath", QStringLiteral("Filename (including location):"), 215), 2, 0, 1, 3);
    gridOf(restore)->addWidget(m_fileName, 3, 0, 1, 2);
    gridOf(restore)->addWidget(m_find, 3, 2);
    gridOf(restore)->addWidget(m_restore, 4, 2);

    QGroupBox *deletion = section(this, "Picture2", "Label2", QStringLiteral("Delete Campaign Data"));
    m_campaign = admin::named(new QComboBox(deletion), "cboCampaign");
    m_campaign->setMinimumContentsLength(8);  // "2006-01" and a little more
    m_partial = admin::optionButton(deletion, "optPartial", QStringLiteral("Partial"), 285);
    m_full = admin::optionButton(deletion, "optFull", QStringLiteral("Full"), 286);
    m_delete = admin::button(deletion, "cdmDelete", QStringLiteral("&Delete"), 13);
    gridOf(deletion)->addWidget(admin::label(deletion, "lblSelectCampaign", QStringLiteral("Select a campaign to delete:"), 232), 1, 0, 1, 3);
    gridOf(deletion)->addWidget(m_campaign, 2, 0);
    gridOf(deletion)->addWidget(m_partial, 2, 1);
    gridOf(deletion)->addWidget(m_full, 3, 1);
    gridOf(deletion)->addWidget(m_delete, 4, 2);

    m_help = admin::button(this, "cmdHelp", QStringLiteral("&Help"), 5);
    m_close = admin::button(this, "cmdClose", QStringLiteral("&Close"), 14);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_help);
    buttons->addWidget(m_close);

    auto *page = new QVBoxLayout(this);
    for (QGroupBox *box : {backup, restore, deletion})
        page->addWidget(box);
    page->addLayout(buttons);
}

void AdminMaintenanceDetail::formLoad()
{
    ScreenTranslator::translateScreen(*this);
    m_campaign->clear();
    // The blank first entry means no campaign is chosen; cdmDelete_Click trims it to empty and
    // warns instead of deleting.
    m_campaign->addItem(QStringLiteral(" "));
    LoadCampaignList(*m_campaign);
    GetSystemInfo(gPreference());
    showTitle();
    // The list reopens on the blank entry, the folder starts at the home directory and Partial is
    // preselected at every load.
    m_campaign->setCurrentIndex(0);
    showFolder(QDir::homePath());
    m_partial->setChecked(true);
    ui::setDefaultPointer();
}

void AdminMaintenanceDetail::showTitle()
{
    setWindowTitle(isEnglish() ? QStringLiteral("Dorvanta 2006") : QStringLiteral("Gestion de base de données"));
    // The wrapped descriptions take more lines in French: the window grows to show them whole.
    for (QLabel *label : m_wrapped)
        fitWrapped(*label);
    // The layout is activated first so the minimum heights just set by fitWrapped count in the
    // height measured next.
    layout()->activate();
    // A visible window is measured at its current size, a hidden one at its size hint.
    const QSize shown = isVisible() ? size() : sizeHint();
    const int needed = layout()->totalHeightForWidth(shown.width());
    // The window only grows: with 520 pixels needed and 480 shown it is resized to 520 at the same
    // width, while a smaller need leaves it as it is.
    if (needed > shown.height())
        resize(shown.width(), needed);
}

bool AdminMaintenanceDetail::isEnglish() const
{
    return basic::languageFromText(gPreference().Language) == basic::Language::English;
}

QString AdminMaintenanceDetail::confirmTitle(bool withStop) const
{
    if (isEnglish())
        return QStringLiteral("Database management");
    // withStop only changes the French title, adding a final period; the English title is the same
    // either way.
    return withStop ? QStringLiteral("Administration de la base de données.")
                    : QStringLiteral("Administration de la base de données");
}

void AdminMaintenanceDetail::cmdChooseFolder_Click()
{
    basic::FileChoiceRequest request;
    request.title = text(isEnglish(), "Choose a backup location", "Choisir un emplacement de sauvegarde");
    request.directory = m_folder->text();
    // The dialog opens at the folder shown; a cancelled choice returns empty and keeps the current
    // folder.
    const QString chosen = basic::uiService().chooseFolder(request);
    if (!chosen.isEmpty())
        showFolder(QDir::toNativeSeparators(chosen));
}

bool AdminMaintenanceDetail::reportFileProblem(const BackupOutcome &outcome, bool restoring)
{
    const bool english = isEnglish();
    // The room needed is computed only for a restore that hit a full disk; every other case passes
    // 0, which the messages ignore.
    const qint64 roomNeeded = outcome.problem == BackupProblem::DiskFull && restoring
                                  ? DatabaseBackup::forProgram().roomForRestore(m_restoreFile)
                                  : 0;
    QString message = locationProblemText(outcome.problem, restoring, english, roomNeeded);
    if (message.isEmpty())
        message = restoreSourceText(outcome.problem, english);
    // False means neither table has a message, and the caller then shows its generic error box.
    if (message.isEmpty())
        return false;
    ui::setDefaultPointer();
    // A restore the user stopped is news, not a failure.
    basic::uiService().message(message, outcome.problem == BackupProblem::Cancelled ? basic::MessageIcon::Information
                                                                                    : basic::MessageIcon::Critical);
    return true;
}

void AdminMaintenanceDetail::cmdBackup_Click(Finished finished)
{
    const QString folder = m_folder->text().trimmed();
    const DatabaseBackup files = DatabaseBackup::forProgram();
    // The database's own folder is refused before any question, and finished learns false at once.
    if (files.isDatabaseFolder(folder)) {
        basic::uiService().message(text(isEnglish(),
                                        "Cannot create a backup file in this folder. Please choose another folder and "
                                        "try again.",
                                        "Impossible de créer une copie de sauvegarde dans ce dossier. Veuillez choisir "
                                        "un autre dossier et réessayer."),
                                   basic::MessageIcon::Critical);
        if (finished)
            finished(false);
        return;
    }
    basic::ConfirmRequest question;
    question.title = confirmTitle(true);
    question.yesCaption = text(isEnglish(), "&Yes", "&Oui");
    question.noCaption = text(isEnglish(), "&No", "&Non");
    question.question = text(isEnglish(),
                             "Are you sure you want to make a backup copy of the Dorvanta database file in the "
                             "following location: ",
                             "Êtes-vous sûr(e) de vouloir faire une copie de sauvegarde de la base de données "
                             "Dorvanta à l'emplacement suivant: ") +
                        QStringLiteral("\r\n\r\n") + folder + QStringLiteral("  ?");
    askThen(question, *this, [this, folder] { return backUpTo(folder); }, std::move(finished));
}

bool AdminMaintenanceDetail::backUpTo(const QString &folder)
{
    const DatabaseBackup files = DatabaseBackup::forProgram();
    ui::setBusyPointer();
    // The copy carries the date of the backup; should the copy fail, the date goes back to the
    // last backup that exists.
    PreferenceObject before;
    // The last backup date is read before it is overwritten, so a failed copy can put it back.
    const bool knowsPrevious = gDataAccess().dbLoadSystemInformation(before) == AccessStatus::Done;
    // The new date is written in English mm/dd/yyyy form before the copy, so the copy itself
    // carries it.
    BusinessServicesLayer().busBackupDate(basic::formatDate(basic::today(), u"mm/dd/yyyy", basic::Language::English));
    for (;;) {
        const BackupOutcome outcome = files.backupTo(folder);
        if (outcome.ok())
            break;
        const QString location = QStringLiteral("CLVMenu.frmDBCleanup.cmdBackup_Click");
        bool retry = false;
        // A locked database offers Retry; a problem with its own message stops the loop, since
        // retry stays false; any other problem gets the generic box with Retry.
        if (outcome.problem == BackupProblem::DatabaseBusy)
            retry = askWhileLocked(location, outcome);
        else if (!reportFileProblem(outcome, false))
            retry = basic::uiService().errorBox(location, outcome.code, outcome.detail) == basic::ErrorBoxAnswer::Retry;
        if (!retry) {
            // The old date is put back only if it was read successfully; otherwise the new date
            // remains.
            if (knowsPrevious)
                BusinessServicesLayer().busBackupDate(before.BackupDate);
            ui::setDefaultPointer();
            return false;
        }
        ui::setBusyPointer();
    }
    ui::setDefaultPointer();
    basic::uiService().message(text(isEnglish(), "Backup Complete.", "Sauvegarde complète."));
    return true;
}

void AdminMaintenanceDetail::cdmFind_Click()
{
    const QString name = QString::fromLatin1(DataLocation::DatabaseFileName);
    basic::FileChoiceRequest request;
    request.directory = QDir::homePath();
    // The filter offers the database's own file name first and all files second.
    request.filter = basic::languageFromText(gPreference().Language) == basic::Language::English
                         ? QStringLiteral("Dorvanta Database (%1);;All files (*)").arg(name)
                         : QStringLiteral("La base de données Dorvanta (%1);;Tous les fichiers (*)").arg(name);
    const QString chosen = basic::uiService().chooseOpenFile(request);
    if (chosen.isEmpty()) {
        // A cancelled choice disables Restore again but leaves m_restoreFile as it was.
        m_restore->setEnabled(false);
        return;
    }
    m_restoreFile = chosen;
    // The tooltip holds the full path, while the label shows an elided form that fits its width.
    m_fileName->setToolTip(chosen);
    elideRestoreFile();
    m_restore->setEnabled(true);
    m_restore->setFocus();
}

void AdminMaintenanceDetail::cmdRestore_Click(Finished finished)
{
    basic::ConfirmRequest question;
    // No is the default answer, so Enter alone never starts a restore.
    question.noByDefault = true;
    question.title = confirmTitle(true);
    question.yesCaption = text(isEnglish(), "&Yes", "&Oui");
    question.noCaption = text(isEnglish(), "&No", "&Non");
    question.question = text(isEnglish(),
                             "Are you sure you want to revert to a backed-up copy of the Dorvanta database?  You will "
                             "lose any information that you may have added to the program since this backup was "
                             "performed.",
                             "Êtes-vous sûr(e) de vouloir récupérer une copie sauvegardée de la base de données "
                             "Dorvanta? Vous perdrez toute information que vous avez ajouté à ce programme depuis la "
                             "dernière sauvegarde.");
    askThen(question, *this, [this] { return restoreChosenFile(); }, std::move(finished));
}

bool AdminMaintenanceDetail::restoreChosenFile()
{
    ui::setBusyPointer();
    const DatabaseBackup files = DatabaseBackup::forProgram();
    QString keptAs;
    for (;;) {
        const BackupOutcome outcome = restore(files);
        if (outcome.ok()) {
            keptAs = outcome.keptAs;
            break;
        }
        // reportFileProblem has already reset the pointer and shown its message, so the restore
        // simply stops.
        if (reportFileProblem(outcome, true))
            return false;
        if (basic::uiService().errorBox(QStringLiteral("CLVMenu.frmDBCleanup.cmdRestore_Click"), outcome.code,
                                        outcome.detail) != basic::ErrorBoxAnswer::Retry) {
            ui::setDefaultPointer();
            return false;
        }
        ui::setBusyPointer();
    }
    ui::setDefaultPointer();
    QString done = text(isEnglish(),
                        "Restore Complete.  Dorvanta will now exit. You must restart Dorvanta for the changes to take "
                        "effect.",
                        "Restauration Complète. Dorvanta va quitter. Vous devez redémarrer Dorvanta pour mettre les "
                        "changements en vigueur.");
    // When the data layer kept the replaced database, its path is added to the completion message.
    if (!keptAs.isEmpty())
        done += (isEnglish() ? QStringLiteral("\r\n\r\nThe database it replaced was kept as:\r\n")
                             : QStringLiteral("\r\n\r\nLa base de données remplacée a été conservée sous le nom :\r\n")) +
                QDir::toNativeSeparators(keptAs);
    basic::uiService().message(done);
    // The message is shown before the hook runs; with the default hook, nothing after this call
    // runs, and true is returned only if a replacement hook returns.
    programEnd()();
    return true;
}

BackupOutcome AdminMaintenanceDetail::restore(const DatabaseBackup &files)
{
    // What the file shows at once is refused before anything is copied.
    if (BackupOutcome refused = files.checkRestoreSource(m_restoreFile); !refused.ok())
        return refused;
    PreparedRestore prepared;
    // The progress dialog's Cancel button answers: the pointer is the ordinary one meanwhile.
    ui::setDefaultPointer();
    const BackupOutcome checked =
        prepareRestoreShowingProgress(files, m_restoreFile, prepared, restoreProgressTexts(isEnglish()));
    ui::setBusyPointer();
    if (!checked.ok())
        return checked;
    for (;;) {
        BackupOutcome outcome = files.completeRestore(prepared);
        if (outcome.problem != BackupProblem::DatabaseBusy)
            return outcome;
        if (!askWhileLocked(QStringLiteral("CLVMenu.frmDBCleanup.cmdRestore_Click"), outcome))
            return {BackupProblem::Cancelled, ECANCELED, outcome.detail, {}};
        ui::setBusyPointer();
    }
}

bool AdminMaintenanceDetail::askWhileLocked(const QString &location, const BackupOutcome &outcome)
{
    // The pointer is the ordinary one while the box waits; the message names the database path
    // with native separators.
    ui::setDefaultPointer();
    return basic::uiService().errorBox(location, outcome.code,
                                       databaseLockedText(QDir::toNativeSeparators(DataLocation::databasePath()))) ==
           basic::ErrorBoxAnswer::Retry;
}

void AdminMaintenanceDetail::cdmDelete_Click(Finished finished)
{
    const QString campaign = m_campaign->currentText().trimmed();
    // Both the blank entry and an empty list give an empty name here.
    if (campaign.isEmpty()) {
        basic::uiService().message(text(isEnglish(), "Please select the campaign to delete, then choose Delete again.",
                                        "Veuillez choisir la campagne à effacer, puis choisir Effacer de nouveau."),
                                   basic::MessageIcon::Warning);
        m_campaign->setFocus();
        if (finished)
            finished(false);
        return;
    }
    basic::ConfirmRequest question;
    question.noByDefault = true;
    question.title = confirmTitle(false);
    question.yesCaption = text(isEnglish(), "Yes", "Oui");
    question.noCaption = text(isEnglish(), "No", "Non");
    question.question = isEnglish()
                            ? QStringLiteral("Are you sure you want to delete all the orders and products in campaign ") +
                                  campaign + QStringLiteral("? Once deleted there will be no way to recover this information.")
                            : QStringLiteral("Êtes-vous sur(e) de vouloir effacer toutes les commandes et produits de la "
                                             "campagne ") +
                                  campaign +
                                  QStringLiteral("?  Si vous effacez cette information, vous ne pourrez pas la retrouver "
                                                 "plus tard.");
    askThen(question, *this, [this, campaign] { return deleteCampaign(campaign); }, std::move(finished));
}

bool AdminMaintenanceDetail::deleteCampaign(const QString &campaign)
{
    ui::setBusyPointer();
    const AccessStatus status =
        BusinessServicesLayer().busCampaign_Delete(campaign, m_partial->isChecked() ? QStringLiteral("Partial") : QString());
    ui::setDefaultPointer();
    // A cancelled deletion was rolled back and its error box has spoken: no success to report.
    if (status != AccessStatus::Done)
        return false;
    basic::uiService().message(isEnglish() ? QStringLiteral("Campaign ") + campaign + QStringLiteral(" information has been deleted.")
                                           : QStringLiteral("L'information de la campagne ") + campaign +
                                                 QStringLiteral(" a été effacée."));
    // The selection returns to the blank entry, so a second Delete cannot act on the same campaign
    // without a new choice.
    m_campaign->setCurrentIndex(0);
    m_deleted = true;
    return true;
}

void AdminMaintenanceDetail::showFolder(const QString &folder)
{
    m_folder->setText(folder);
    m_folder->setToolTip(folder);
}

void AdminMaintenanceDetail::elideRestoreFile()
{
    // ElideMiddle keeps both ends of the path, such as the drive and the file name, within the
    // label's current width.
    m_fileName->setText(m_fileName->fontMetrics().elidedText(m_restoreFile, Qt::ElideMiddle, m_fileName->width()));
}

void AdminMaintenanceDetail::fitWrapped(QLabel &label)
{
    // The grid gives a wrapped label the height of its text at the window's first width only;
    // its height is kept to what its text needs at the width it has, so no line is ever cut.
    const int width = label.width() > 0 && label.isVisible() ? label.width() : label.sizeHint().width();
    const int needed = label.heightForWidth(width);
    // The height is set only when it changes, so a resize that needs the same height sets nothing
    // again.
    if (needed > 0 && label.minimumHeight() != needed)
        label.setMinimumHeight(needed);
}

bool AdminMaintenanceDetail::eventFilter(QObject *watched, QEvent *event)
{
    // The restore path is re-elided to the new width after each resize of its label.
    if (watched == m_fileName && event->type() == QEvent::Resize)
        elideRestoreFile();
    if (event->type() == QEvent::Resize) {
        for (QLabel *label : m_wrapped) {
            if (watched == label)
                fitWrapped(*label);
        }
    }
    // The event is always passed on; the filter never consumes it.
    return QDialog::eventFilter(watched, event);
}

void AdminMaintenanceDetail::formUnload()
{
    // Announces only after a completed deletion; the flag is cleared, so a later close without one
    // announces nothing.
    if (m_deleted)
        SettingsChange::instance().announce();
    m_deleted = false;
}

void AdminMaintenanceDetail::cmdHelp_Click()
{
    showScreenHelp(QStringLiteral("DBMaintenance.html"));
}

void AdminMaintenanceDetail::cmdClose_Click()
{
    // The help file is reset for the working language before the screen closes.
    setHelpFileForLanguage(gPreference().Language);
    close();
}

} // namespace shell
