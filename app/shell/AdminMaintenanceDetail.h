#pragma once

#include <QDialog>

#include <functional>
#include <vector>

#include "platform/ui/ScreenEvents.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace shell {

struct BackupOutcome;
class DatabaseBackup;

/// The database maintenance screen: a backup of the database into a chosen folder, a restore
/// from a chosen copy (after which the program ends, so the next start opens the restored data),
/// and the deletion of an old campaign's orders and products ("Full") or only of its products
/// that no order uses ("Partial"). Each operation asks first through the confirm dialog and
/// reports its outcome in the working language; file errors are told in words (permission
/// denied, disk full, location gone), anything else in the standard error box with Retry.
///
/// The file work is DatabaseBackup's: a consistent copy written under a temporary name and
/// renamed, the live database's own folder refused as a backup folder, a restore source checked
/// before it replaces anything. The folder is chosen through the UI service (`cmdChooseFolder`)
/// and shown in `DirBackup`. The chosen restore file shows in `lblFilename`, shortened in the
/// middle to the room the window has (the whole path in its tooltip), so a long path never widens
/// the window. A restore refuses at once what the chosen file shows (no file, no database of ours,
/// no room on the disk) and copies and checks it under a progress dialog, the windows repainting.
/// Closing after a deletion announces the change (SettingsChange). Modeless; controls
/// carry their names as objectName.
/// User-interface thread only.
class AdminMaintenanceDetail : public QDialog, public ui::ScreenEvents {
    Q_OBJECT
public:
    /// What ends the program after a restore. The default leaves at once, without unloading any
    /// screen or writing anything more; tests install their own to observe it.
    using ProgramEnd = std::function<void()>;
    static void setProgramEnd(ProgramEnd end);

    explicit AdminMaintenanceDetail(QWidget *parent = nullptr);
    ~AdminMaintenanceDetail() override;

    void formLoad() override;
    /// After a campaign's data was deleted, the dashboard shows the new figures.
    void formUnload() override;

    /// Lets the user pick the backup folder.
    void cmdChooseFolder_Click();
    /// What a command that asks first tells once it is over: true when it did its work.
    using Finished = std::function<void(bool done)>;
    /// Each asks its question without waiting and does its work inside the handling of the Yes
    /// that answered it, so a key typed right after Yes waits for the work. `finished` gets true
    /// once the copy is written.
    void cmdBackup_Click(Finished finished = {});
    void cdmFind_Click();
    /// `finished` gets true once the database was replaced (the program end has then been called).
    void cmdRestore_Click(Finished finished = {});
    /// `finished` gets true once the campaign's data was deleted.
    void cdmDelete_Click(Finished finished = {});
    void cmdHelp_Click();
    void cmdClose_Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildLayout();
    void showFolder(const QString &folder);
    void elideRestoreFile();
    /// Gives a wrapped description the height its text needs at its width.
    static void fitWrapped(QLabel &label);
    /// Shows the message of a file problem (a cancelled restore as news, the others as errors);
    /// true when it was one of the worded ones.
    bool reportFileProblem(const BackupOutcome &outcome, bool restoring);
    /// The work of the three commands once the user said yes: true when it was done.
    bool backUpTo(const QString &folder);
    bool restoreChosenFile();
    bool deleteCampaign(const QString &campaign);
    /// Restores the chosen file: what it shows at once is refused at once, its copy and check run
    /// under a progress dialog.
    BackupOutcome restore(const DatabaseBackup &files);
    /// Another program kept the database locked for the whole wait: the busy box, as every screen
    /// shows it (Retry or Cancel, in the working language). True for Retry.
    bool askWhileLocked(const QString &location, const BackupOutcome &outcome);
    bool isEnglish() const;
    /// The window title of the working language.
    void showTitle();
    QString confirmTitle(bool withStop) const;

    QLineEdit *m_folder = nullptr;
    QLabel *m_fileName = nullptr;
    QPushButton *m_chooseFolder = nullptr;
    QPushButton *m_backup = nullptr;
    QPushButton *m_find = nullptr;
    QPushButton *m_restore = nullptr;
    QComboBox *m_campaign = nullptr;
    QRadioButton *m_partial = nullptr;
    QRadioButton *m_full = nullptr;
    QPushButton *m_delete = nullptr;
    QPushButton *m_help = nullptr;
    QPushButton *m_close = nullptr;
    std::vector<QLabel *> m_wrapped;  // the descriptions, wrapped over several lines
    QString m_restoreFile;
    bool m_deleted = false;
};

} // namespace shell
