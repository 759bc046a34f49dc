#pragma once

#include <QObject>
#include <QString>

#include <memory>

#include "platform/basic/UiService.h"

class QMessageBox;
class QWidget;

namespace ui {

class HelpWindow;

/// The UI service of the running program: real Qt dialogs for every question of basic::UiService.
///
/// - error box: a beep, then a critical box titled "Dorvanta ERROR" (or the request's title) with
///   the text of basic::errorBoxText(), Retry (the default button) and Cancel; Esc is Cancel;
/// - message: a box titled "Dorvanta" (or the request's title) with its icon and OK;
/// - confirm: AdminStandardConfirmDialog; only its Yes button answers yes;
/// - confirm or cancel: a question box with the request's Yes, No and Cancel captions; Esc and the
///   close box are Cancel; asked without waiting, the same box answers through its callback;
/// - help: one HelpWindow over `helpRoot` (by default "help" in the program folder); F1 anywhere
///   opens the contents in the language of applicationHelpLanguage();
/// - file, folder and save choice: the Qt file dialogs (the save dialog asks before it replaces a
///   file);
/// - about: the AboutBox;
/// - progress: a ProgressDialog, modal to the whole application while it exists.
///
/// The boxes are modal to the active window. Install it with basic::setUiService() once a
/// QApplication exists; user-interface thread only.
class QtUiService : public QObject, public basic::UiService {
    Q_OBJECT
public:
    explicit QtUiService(QString helpRoot = defaultHelpRoot(), QObject *parent = nullptr);
    ~QtUiService() override;

    /// "<program folder>/help".
    static QString defaultHelpRoot();

    /// The boxes as shown, for callers and tests that need them without running them.
    static std::unique_ptr<QMessageBox> createErrorBox(const basic::ErrorBoxRequest &request, QWidget *parent);
    static std::unique_ptr<QMessageBox> createMessageBox(const basic::MessageRequest &request, QWidget *parent);
    static std::unique_ptr<QMessageBox> createQuestionBox(const basic::ConfirmRequest &request, QWidget *parent);

    /// The help window once help has been opened, else nullptr.
    HelpWindow *helpWindow() const { return m_help.get(); }

protected:
    basic::ErrorBoxAnswer showErrorBox(const basic::ErrorBoxRequest &request) override;
    void showMessage(const basic::MessageRequest &request) override;
    bool askConfirm(const basic::ConfirmRequest &request) override;
    void askConfirmThen(const basic::ConfirmRequest &request, std::function<void(bool yes)> answered) override;
    basic::QuestionAnswer askConfirmOrCancel(const basic::ConfirmRequest &request) override;
    /// The same box shown modal without a loop of its own; deleted once answered.
    void askConfirmOrCancelThen(const basic::ConfirmRequest &request,
                                std::function<void(basic::QuestionAnswer)> answered) override;
    void openHelp(const basic::HelpRequest &request) override;
    QString pickOpenFile(const basic::FileChoiceRequest &request) override;
    QString pickFolder(const basic::FileChoiceRequest &request) override;
    QString pickSaveFile(const basic::FileChoiceRequest &request) override;
    void openAbout(const basic::AboutRequest &request) override;
    std::unique_ptr<basic::ProgressView> openProgress(const basic::ProgressRequest &request) override;

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString m_helpRoot;
    std::unique_ptr<HelpWindow> m_help;
};

} // namespace ui
