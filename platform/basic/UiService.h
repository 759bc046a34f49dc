#pragma once

#include "platform/basic/CommandScope.h"
#include "platform/basic/Language.h"

#include <QString>
#include <QtGlobal>

#include <cstdint>
#include <functional>
#include <memory>

namespace basic {

/// Answer of the error box: Retry runs the failed step again, Cancel abandons it.
enum class ErrorBoxAnswer : std::uint8_t { Retry = 0, Cancel };

/// Answer of a question that may also be cancelled: Yes goes ahead with the offered step, No goes
/// ahead without it, Cancel goes back to where the user was.
enum class QuestionAnswer : std::uint8_t { No = 0, Yes, Cancel };

/// Icon of a message box.
enum class MessageIcon : std::uint8_t { None = 0, Information, Warning, Critical };

/// One run-time error box: "Module: " TAB location CRLF "Error:" TAB number " - " description
/// CRLF CRLF, preceded by `prefix` (the order load puts its step number there). The box beeps,
/// shows the critical icon and the buttons Retry (default) and Cancel.
struct ErrorBoxRequest {
    QString location;       // "prjAccess.DataAccessLayer.dbLoadCustomer"
    qint64 number = 0;      // the error number, with its sign
    QString description;
    QString prefix;         // text before "Module: ", usually empty
    QString title = QStringLiteral("Dorvanta ERROR");
};

/// The full text of an error box, shared by every implementation so that all show the same.
QString errorBoxText(const ErrorBoxRequest &request);

/// An information box with the single button OK.
struct MessageRequest {
    QString text;
    MessageIcon icon = MessageIcon::None;
    QString title = QStringLiteral("Dorvanta");
};

/// A yes/no question; the caller gives every caption in the working language.
struct ConfirmRequest {
    QString title;
    QString question;
    QString yesCaption = QStringLiteral("Yes");
    QString noCaption = QStringLiteral("No");
    /// Only for confirmOrCancel(): the caption of its third button.
    QString cancelCaption = QStringLiteral("Cancel");
    /// A question whose Yes destroys data: No is the default button, so Enter keeps the data.
    bool noByDefault = false;
};

/// A help page to open: `topic` is the page of a screen ("Customer.html"); empty opens the contents.
struct HelpRequest {
    QString topic;
    Language language = Language::English;
};

/// A file or folder to choose; `filter` as Qt writes it ("Product files (*.dvp)"). For a file to
/// save, `directory` may name the proposed file and `defaultSuffix` ("pdf") is added to a name typed
/// without one.
struct FileChoiceRequest {
    QString title;
    QString directory;
    QString filter;
    QString defaultSuffix = QString();
};

/// The About box: the program's name and version and one line about it, in the working language.
struct AboutRequest {
    QString title;          // window caption, "About Dorvanta"
    QString program;        // "Dorvanta"
    QString version;        // "Version 0.1"
    QString text;           // one line
    QString okCaption = QStringLiteral("OK");
};

/// A long piece of work shown while it runs: the window title, a line saying what is being done,
/// and the caption of the button that asks the work to stop.
struct ProgressRequest {
    QString title = QStringLiteral("Dorvanta");
    QString label;
    QString cancelCaption = QStringLiteral("Cancel");
};

/// The progress dialog of a long piece of work, shown from its creation until it is destroyed. It
/// keeps the user from starting anything else meanwhile; Cancel only asks the work to stop (the
/// dialog stays until the work is over). User-interface thread only.
class ProgressView {
public:
    virtual ~ProgressView() = default;
    virtual void setLabel(const QString &label) = 0;
    /// `done` of `total`; a total of 0 shows work going on without a measure.
    virtual void setProgress(qint64 done, qint64 total) = 0;
    /// True once the user asked to stop.
    virtual bool cancelRequested() const = 0;
};

/// Every modal question the program asks goes through this interface, so the data and service
/// layers stay free of widgets and tests script the answers instead of blocking on a dialog.
/// A command the user cancelled (CommandScope) shows no further error box, message, question or
/// file choice: each gets the answer that does nothing.
/// The shell installs the Qt implementation; tests install a ScriptedUiService. Used from the
/// user-interface thread only. Implementations never throw.
class UiService {
public:
    virtual ~UiService() = default;

    ErrorBoxAnswer errorBox(const QString &location, qint64 number, const QString &description);
    ErrorBoxAnswer errorBox(const ErrorBoxRequest &request)
    {
        return CommandScope::cancelled() ? ErrorBoxAnswer::Cancel : showErrorBox(request);
    }
    void message(const QString &text, MessageIcon icon = MessageIcon::None);
    void message(const MessageRequest &request)
    {
        if (!CommandScope::cancelled())
            showMessage(request);
    }
    /// True only for an explicit yes; closing the box in any other way is no.
    bool confirm(const ConfirmRequest &request) { return !CommandScope::cancelled() && askConfirm(request); }
    /// Yes, No or Cancel (the request's three captions); closing the box in any other way is Cancel.
    QuestionAnswer confirmOrCancel(const ConfirmRequest &request)
    {
        return CommandScope::cancelled() ? QuestionAnswer::Cancel : askConfirmOrCancel(request);
    }
    /// confirmOrCancel() without waiting for the answer where the service can: `answered` gets the
    /// answer once the user gave it, inside the handling of the key or click that answered, and
    /// the call returns at once. A service that asks otherwise (a test's script) answers before
    /// the call returns. Runs `answered` exactly once, unless the program ends first.
    void confirmOrCancelThen(const ConfirmRequest &request, std::function<void(QuestionAnswer)> answered)
    {
        if (CommandScope::cancelled())
            answered(QuestionAnswer::Cancel);
        else
            askConfirmOrCancelThen(request, std::move(answered));
    }
    /// confirm() without waiting for the answer where the service can, as confirmOrCancelThen():
    /// `answered` gets true only for an explicit yes, exactly once, unless the program ends first.
    void confirmThen(const ConfirmRequest &request, std::function<void(bool yes)> answered)
    {
        if (CommandScope::cancelled())
            answered(false);
        else
            askConfirmThen(request, std::move(answered));
    }
    /// Opens the help viewer at a page; never blocks and reports nothing to the caller.
    void showHelp(const HelpRequest &request) { openHelp(request); }
    /// The existing file the user picks, or an empty text when the choice is cancelled.
    QString chooseOpenFile(const FileChoiceRequest &request)
    {
        return CommandScope::cancelled() ? QString() : pickOpenFile(request);
    }
    /// The existing folder the user picks, or an empty text when the choice is cancelled.
    QString chooseFolder(const FileChoiceRequest &request)
    {
        return CommandScope::cancelled() ? QString() : pickFolder(request);
    }
    /// The file the user names to be written (it may not exist yet; the chooser has asked before
    /// an existing one is replaced), or an empty text when the choice is cancelled.
    QString chooseSaveFile(const FileChoiceRequest &request)
    {
        return CommandScope::cancelled() ? QString() : pickSaveFile(request);
    }
    /// Shows the About box modally until the user closes it.
    void showAbout(const AboutRequest &request) { openAbout(request); }
    /// Shows the progress dialog of a long piece of work until the returned view is destroyed.
    std::unique_ptr<ProgressView> showProgress(const ProgressRequest &request) { return openProgress(request); }

protected:
    virtual ErrorBoxAnswer showErrorBox(const ErrorBoxRequest &request) = 0;
    virtual void showMessage(const MessageRequest &request) = 0;
    virtual bool askConfirm(const ConfirmRequest &request) = 0;
    // Without a three-button box, the question is asked as yes/no.
    virtual QuestionAnswer askConfirmOrCancel(const ConfirmRequest &request)
    {
        return askConfirm(request) ? QuestionAnswer::Yes : QuestionAnswer::No;
    }
    // Without a box of its own that can wait, the question is asked as confirmOrCancel() asks it.
    virtual void askConfirmOrCancelThen(const ConfirmRequest &request, std::function<void(QuestionAnswer)> answered)
    {
        answered(askConfirmOrCancel(request));
    }
    // Without a box of its own that can wait, the question is asked as confirm() asks it.
    virtual void askConfirmThen(const ConfirmRequest &request, std::function<void(bool yes)> answered)
    {
        answered(askConfirm(request));
    }
    // Without a screen there is no help to show and nothing is chosen.
    virtual void openHelp(const HelpRequest &request) { Q_UNUSED(request); }
    virtual QString pickOpenFile(const FileChoiceRequest &request) { Q_UNUSED(request); return {}; }
    virtual QString pickFolder(const FileChoiceRequest &request) { Q_UNUSED(request); return {}; }
    virtual QString pickSaveFile(const FileChoiceRequest &request) { Q_UNUSED(request); return {}; }
    virtual void openAbout(const AboutRequest &request) { Q_UNUSED(request); }
    // Without a screen the work runs unseen and is never cancelled.
    virtual std::unique_ptr<ProgressView> openProgress(const ProgressRequest &request);
};

/// The service in use. Until one is set it is a silent service that logs every request under
/// "dorvanta.basic", answers Cancel to error boxes, no to questions and an empty path to file
/// choices, and never blocks.
UiService &uiService();
/// Installs `service` (not owned; it must outlive its use); nullptr restores the silent service.
void setUiService(UiService *service);

/// Installs a service for the life of a scope and restores the previous one afterwards.
class ScopedUiService {
public:
    explicit ScopedUiService(UiService &service);
    ~ScopedUiService();
    ScopedUiService(const ScopedUiService &) = delete;
    ScopedUiService &operator=(const ScopedUiService &) = delete;

private:
    UiService *m_previous;
};

} // namespace basic
