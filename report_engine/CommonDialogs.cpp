/*
 * Keeps the engine's dialogs behind one replaceable instance. commonDialogs() returns what
 * setCommonDialogs() installed, or else a file-static instance that shows Qt's file, print and
 * message dialogs. Each of its dialogs runs modally to completion within the call, and
 * centreDialog places it first.
 */
#include "report_engine/CommonDialogs.h"

#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>

namespace pelrep {

namespace {

// The dialogs a user sees: Qt's own.
class QtCommonDialogs final : public CommonDialogs {
public:
    SaveFileResult ShowSaveFileDialog(QWidget *owner, const QString &fileName, const QString &filter,
                                      bool centreOnOwner) override
    {
        QFileDialog dialog(owner, QString(), QString(), filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // A pattern such as "*.pdf" is no name to propose, so only a real name is preselected.
        if (!fileName.contains(QLatin1Char('*')))
            dialog.selectFile(fileName);
        centreDialog(dialog, owner, centreOnOwner);
        SaveFileResult result;
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return result;
        const QFileInfo chosen(dialog.selectedFiles().constFirst());
        result.count = 1;
        // Entry 0 stays empty; SaveFileResult::path() reads the name from entry 1.
        result.names = QStringList{QString(), chosen.fileName()};
        // Ends with a separator, so folder plus name is the full path: "/home/u/r.pdf" gives
        // "/home/u/" and "r.pdf".
        result.folder = QDir::toNativeSeparators(chosen.absolutePath() + QLatin1Char('/'));
        result.cancelled = false;
        return result;
    }

    int ShowPrintDialog(QWidget *owner, bool centreOnOwner, QPrinter &printer) override
    {
        QPrintDialog dialog(&printer, owner);
        dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
        // The page range accepts page numbers from 1 to 65535.
        dialog.setMinMax(1, 65535);
        // Without an owner the print dialog is not placed here, while the save dialog is then
        // centred on the screen.
        if (owner)
            centreDialog(dialog, owner, centreOnOwner);
        return dialog.exec() == QDialog::Accepted ? 1 : 0;
    }

    void runModal(QDialog &window) override { window.exec(); }

    void showMessage(QWidget *owner, const QString &text) override { show(QMessageBox::Warning, owner, text); }

    void showInformation(QWidget *owner, const QString &text) override
    {
        show(QMessageBox::Information, owner, text);
    }

private:
    static void show(QMessageBox::Icon icon, QWidget *owner, const QString &text)
    {
        QMessageBox box(icon, QStringLiteral("Dorvanta"), text, QMessageBox::Ok, owner);
        box.exec();
    }
};

QtCommonDialogs s_qtDialogs;
CommonDialogs *s_dialogs = nullptr;

} // namespace

CommonDialogs::~CommonDialogs() = default;

void CommonDialogs::showInformation(QWidget *owner, const QString &text)
{
    showMessage(owner, text);
}

CommonDialogs &commonDialogs()
{
    // Nothing installed, or nullptr installed, selects the Qt instance.
    return s_dialogs ? *s_dialogs : s_qtDialogs;
}

void setCommonDialogs(CommonDialogs *dialogs)
{
    s_dialogs = dialogs;
}

void centreDialog(QWidget &dialog, const QWidget *owner, bool centreOnOwner)
{
    // Sized first, so the width and height used below are the ones the dialog will show.
    dialog.adjustSize();
    QRect area;
    if (centreOnOwner && owner)
        area = owner->window()->frameGeometry();
    else if (const QScreen *screen = QGuiApplication::primaryScreen())
        area = screen->geometry();
    // With no owner to centre on and no primary screen, the area stays invalid and the dialog is
    // not moved.
    if (area.isValid())
        dialog.move(area.center() - QPoint(dialog.width() / 2, dialog.height() / 2));
}

} // namespace pelrep
