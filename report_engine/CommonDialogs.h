#pragma once

#include "report_engine/report_engine_export.h"

#include <QString>
#include <QStringList>

class QDialog;
class QPrinter;
class QWidget;

namespace pelrep {

/// What the save-file dialog returns: one chosen file, or a cancellation.
struct SaveFileResult {
    int count = 0;     // 1 when a file was chosen, 0 when cancelled
    QStringList names; // entry 1: the chosen file's name without its folder (entry 0 unused)
    QString folder;    // the chosen file's folder, ending with a separator; "" when cancelled
    bool cancelled = true;

    /// The folder and the name joined: the full path of the chosen file, "" when cancelled.
    QString path() const { return count == 1 ? folder + names.value(1) : QString(); }
};

/// The engine's common dialogs and messages: the save-file dialog, the print dialog, the modal run
/// of the preview window and a message box. Every modal step of the engine's own windows goes
/// through the installed instance, so a host's tests script them and never block. The default
/// instance shows the Qt dialogs, centred on their owner or on the screen.
///
/// Used from the user-interface thread only; implementations never throw.
class REPORT_ENGINE_EXPORT CommonDialogs {
public:
    virtual ~CommonDialogs();

    /// Asks for a file to write; fileName is the proposed name ("*.pdf"), filter a pattern.
    virtual SaveFileResult ShowSaveFileDialog(QWidget *owner, const QString &fileName, const QString &filter,
                                              bool centreOnOwner) = 0;
    /// Shows the print dialog over printer, which holds the user's choices afterwards (printer,
    /// page range, copies, collation). Returns 1 when the user pressed OK.
    virtual int ShowPrintDialog(QWidget *owner, bool centreOnOwner, QPrinter &printer) = 0;
    /// Runs a window modally until the user closes it.
    virtual void runModal(QDialog &window) = 0;
    /// A message to the user, in the program's words, with the single button OK: a warning (an
    /// error, or what stops a command).
    virtual void showMessage(QWidget *owner, const QString &text) = 0;
    /// As showMessage, for news of a success (a file written): told without a warning sign. Shown
    /// through showMessage unless an implementation tells them apart.
    virtual void showInformation(QWidget *owner, const QString &text);
};

/// The instance in use (the Qt dialogs until another one is installed).
REPORT_ENGINE_EXPORT CommonDialogs &commonDialogs();
/// Installs dialogs (not owned; they must outlive their use); nullptr restores the Qt dialogs.
REPORT_ENGINE_EXPORT void setCommonDialogs(CommonDialogs *dialogs);

/// Places a dialog's window centred on its owner's window, or on the screen without an owner.
REPORT_ENGINE_EXPORT void centreDialog(QWidget &dialog, const QWidget *owner, bool centreOnOwner);

} // namespace pelrep
