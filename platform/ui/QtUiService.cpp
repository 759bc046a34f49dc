/*
 * Implements basic::UiService with real Qt dialogs. Message, question, confirm and about boxes are
 * handed to ProgramWindow and then either block in exec() (runInProgramWindow) or are shown modal
 * without a loop (showModalWithoutWaiting); in the second case a callback gets the answer and the
 * box is deleted afterwards. The file choosers instead open as windows of their own, above
 * whatever ownerWindow() picks. The help window is made on the first help request and kept. An
 * application-wide event filter, installed by the constructor, turns F1 into a request for the
 * help contents.
 */
#include "platform/ui/QtUiService.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMessageBox>

#include "platform/ui/AboutBox.h"
#include "platform/ui/AdminStandardConfirmDialog.h"
#include "platform/ui/ApplicationHelp.h"
#include "platform/ui/HelpWindow.h"
#include "platform/ui/ProgramWindow.h"
#include "platform/ui/ProgressDialog.h"
#include "platform/ui/WindowTitleWidth.h"

namespace ui {

namespace {

// Any value the switch does not name, as well as None, ends at NoIcon.
QMessageBox::Icon boxIcon(basic::MessageIcon icon)
{
    switch (icon) {
    case basic::MessageIcon::Information:
        return QMessageBox::Information;
    case basic::MessageIcon::Warning:
        return QMessageBox::Warning;
    case basic::MessageIcon::Critical:
        return QMessageBox::Critical;
    case basic::MessageIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// The system's choosers are windows of their own, above the program's window (or above a window
// of their own kind the user works in).
QWidget *ownerWindow()
{
    // A modal box that is already up wins, so the chooser opens above it and not under it.
    // Otherwise the chooser goes above the program window when it is shown, else above the active
    // window, which may be nullptr and leave the chooser without an owner.
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    ProgramWindow &program = ProgramWindow::instance();
    return program.isVisible() ? &program : QApplication::activeWindow();
}

// Only Yes and No map directly; any other result, such as Cancel chosen by its button or by Esc,
// becomes Cancel.
basic::QuestionAnswer questionAnswer(int button)
{
    switch (button) {
    case QMessageBox::Yes:
        return basic::QuestionAnswer::Yes;
    case QMessageBox::No:
        return basic::QuestionAnswer::No;
    default:
        return basic::QuestionAnswer::Cancel;
    }
}

// A box is shown inside the program's window, modal there; it goes when the caller drops it.
int runInProgramWindow(QDialog &box)
{
    ProgramWindow::instance().take(box);
    // For the QMessageBoxes made here, exec() returns the QMessageBox::StandardButton that was
    // chosen, and callers compare it themselves.
    return box.exec();
}

// Shows a box made with new in the program window, modal as exec() makes it but without its loop;
// `finished` gets its result inside the handling of the key or click that ended it, then the box
// is deleted.
void showModalWithoutWaiting(QDialog &box, std::function<void(int result)> finished)
{
    ProgramWindow::instance().take(box);
    // With this attribute set, show() opens the box modal as exec() would, but returns at once.
    box.setAttribute(Qt::WA_ShowModal, true);
    // The connection's context is the box itself, so the connection goes when the box goes.
    // deleteLater() only takes effect back in the event loop, so `finished` can still read the box
    // after the deletion is queued.
    QObject::connect(&box, &QDialog::finished, &box, [&box, finished = std::move(finished)](int result) {
        box.deleteLater();
        finished(result);
    });
    box.show();
}

} // namespace

QtUiService::QtUiService(QString helpRoot, QObject *parent) : QObject(parent), m_helpRoot(std::move(helpRoot))
{
    // Without a QApplication there is nothing to filter, and F1 is then not handled.
    if (qApp)
        qApp->installEventFilter(this);
}

QtUiService::~QtUiService() = default;

QString QtUiService::defaultHelpRoot()
{
    // For example, a program run from /opt/app/bin gets /opt/app/bin/help.
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("help"));
}

std::unique_ptr<QMessageBox> QtUiService::createErrorBox(const basic::ErrorBoxRequest &request, QWidget *parent)
{
    auto box = std::make_unique<QMessageBox>(QMessageBox::Critical, request.title, basic::errorBoxText(request),
                                             QMessageBox::Retry | QMessageBox::Cancel, parent);
    box->setObjectName(QStringLiteral("errorBox"));
    box->setTextFormat(Qt::PlainText);      // descriptions come from outside and are never markup
    box->setDefaultButton(QMessageBox::Retry);
    box->setEscapeButton(QMessageBox::Cancel);
    // Qt's captions (in the working language) with their first letter as access letter.
    for (QAbstractButton *button : box->buttons()) {
        // A caption that already has an access letter is left alone. Otherwise "&Retry" would
        // become "&&Retry", which shows a literal ampersand.
        if (!button->text().contains(u'&'))
            button->setText(u'&' + button->text());
    }
    widenForTitle(*box);
    return box;
}

std::unique_ptr<QMessageBox> QtUiService::createMessageBox(const basic::MessageRequest &request, QWidget *parent)
{
    auto box = std::make_unique<QMessageBox>(boxIcon(request.icon), request.title, request.text, QMessageBox::Ok, parent);
    box->setObjectName(QStringLiteral("messageBox"));
    box->setTextFormat(Qt::PlainText);
    widenForTitle(*box);
    return box;
}

std::unique_ptr<QMessageBox> QtUiService::createQuestionBox(const basic::ConfirmRequest &request, QWidget *parent)
{
    auto box = std::make_unique<QMessageBox>(QMessageBox::Question, request.title, request.question,
                                             QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent);
    box->setObjectName(QStringLiteral("questionBox"));
    box->setTextFormat(Qt::PlainText);
    // The three buttons exist because the box was built with Yes, No and Cancel, so button() does
    // not return nullptr here.
    box->button(QMessageBox::Yes)->setText(request.yesCaption);
    box->button(QMessageBox::No)->setText(request.noCaption);
    box->button(QMessageBox::Cancel)->setText(request.cancelCaption);
    box->setDefaultButton(QMessageBox::Yes);
    box->setEscapeButton(QMessageBox::Cancel);
    return box;
}

basic::ErrorBoxAnswer QtUiService::showErrorBox(const basic::ErrorBoxRequest &request)
{
    QApplication::beep();
    const std::unique_ptr<QMessageBox> box = createErrorBox(request, nullptr);
    // Any result other than Retry, whether from Cancel, Esc or the close box, counts as Cancel.
    return runInProgramWindow(*box) == QMessageBox::Retry ? basic::ErrorBoxAnswer::Retry : basic::ErrorBoxAnswer::Cancel;
}

void QtUiService::showMessage(const basic::MessageRequest &request)
{
    const std::unique_ptr<QMessageBox> box = createMessageBox(request, nullptr);
    runInProgramWindow(*box);
}

bool QtUiService::askConfirm(const basic::ConfirmRequest &request)
{
    AdminStandardConfirmDialog dialog;
    dialog.setRequest(request);
    runInProgramWindow(dialog);
    // Any other answer string, an empty one included, means no.
    return dialog.answer() == QLatin1String("yes");
}

void QtUiService::askConfirmThen(const basic::ConfirmRequest &request, std::function<void(bool yes)> answered)
{
    auto *dialog = new AdminStandardConfirmDialog;
    dialog->setRequest(request);
    // The raw dialog pointer stays valid inside the callback, because its deletion is only queued
    // with deleteLater() just before the callback runs.
    showModalWithoutWaiting(*dialog, [dialog, answered = std::move(answered)](int) {
        answered(dialog->answer() == QLatin1String("yes"));
    });
}

basic::QuestionAnswer QtUiService::askConfirmOrCancel(const basic::ConfirmRequest &request)
{
    const std::unique_ptr<QMessageBox> box = createQuestionBox(request, nullptr);
    return questionAnswer(runInProgramWindow(*box));
}

void QtUiService::askConfirmOrCancelThen(const basic::ConfirmRequest &request,
                                         std::function<void(basic::QuestionAnswer)> answered)
{
    // release() passes ownership to showModalWithoutWaiting, which deletes the box once it has
    // finished.
    QMessageBox *box = createQuestionBox(request, nullptr).release();
    showModalWithoutWaiting(*box, [answered = std::move(answered)](int result) { answered(questionAnswer(result)); });
}

void QtUiService::openHelp(const basic::HelpRequest &request)
{
    // The window is made on the first request and reused after that; until then helpWindow()
    // returns nullptr.
    if (!m_help)
        m_help = std::make_unique<HelpWindow>(m_helpRoot);
    m_help->showTopic(request.topic, request.language);
}

QString QtUiService::pickOpenFile(const basic::FileChoiceRequest &request)
{
    return QFileDialog::getOpenFileName(ownerWindow(), request.title, request.directory, request.filter);
}

QString QtUiService::pickFolder(const basic::FileChoiceRequest &request)
{
    return QFileDialog::getExistingDirectory(ownerWindow(), request.title, request.directory);
}

QString QtUiService::pickSaveFile(const basic::FileChoiceRequest &request)
{
    QFileDialog dialog(ownerWindow(), request.title, request.directory, request.filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(request.defaultSuffix);
    // Cancelling gives an empty string, and so does an accepted dialog with no selection. When the
    // typed name has no suffix, the dialog adds defaultSuffix to it.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

void QtUiService::openAbout(const basic::AboutRequest &request)
{
    AboutBox box(request);
    runInProgramWindow(box);
}

std::unique_ptr<basic::ProgressView> QtUiService::openProgress(const basic::ProgressRequest &request)
{
    // The caller owns the dialog, and the dialog lasts as long as the returned pointer.
    return std::make_unique<ProgressDialog>(request);
}

bool QtUiService::eventFilter(QObject *watched, QEvent *event)
{
    // F1 opens the contents of the application's help; only the first delivery of the key (to
    // the focus widget) counts, not its propagation to the parents.
    QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
    // The application filter sees a key event again each time it is passed up to a parent.
    // Comparing `watched` with the focus widget, or with the active window when nothing has focus,
    // keeps only the first delivery.
    if (event->type() == QEvent::KeyPress && watched == target
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F1) {
        // When applicationHelpLanguage() gives no language, F1 is passed on untouched. The empty
        // topic asks for the contents.
        if (const std::optional<basic::Language> language = applicationHelpLanguage()) {
            openHelp({QString(), *language});
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace ui
