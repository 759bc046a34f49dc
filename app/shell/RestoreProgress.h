#pragma once

#include <QString>

#include "app/shell/DatabaseBackup.h"

namespace shell {

/// The words of a restore's progress dialog, in the working language.
struct RestoreProgressTexts {
    QString title;
    QString copying;   // while the chosen file is copied
    QString checking;  // while the copy is checked
    QString cancel;    // the caption of the button that stops the restore
};

/// Runs DatabaseBackup::prepareRestore() on a thread of its own while the user-interface thread
/// shows how far it came in the UI service's progress dialog and goes on handling events, so the
/// windows repaint; the dialog keeps the user from starting anything else meanwhile. Cancel in
/// the dialog stops the copy or the check (BackupProblem::Cancelled) with the live database
/// untouched. Returns once the work is over. User-interface thread only.
BackupOutcome prepareRestoreShowingProgress(const DatabaseBackup &files, const QString &file, PreparedRestore &prepared,
                                            const RestoreProgressTexts &texts);

} // namespace shell
