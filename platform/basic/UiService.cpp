/*
 * Chooses the UiService that every modal request goes through: a static pointer names the
 * installed service, and while it is null a silent service answers instead. The silent service
 * logs each request under lcBasic and returns the answer that does nothing: Cancel, no, or an
 * empty path. The out-of-line helpers build requests for the inline overloads, and errorBoxText
 * gives every implementation the same box text. ScopedUiService saves the pointer it replaces and
 * puts it back on destruction, so nested scopes must end in the reverse of the order they began.
 */
#include "platform/basic/UiService.h"

#include "platform/basic/Logging.h"

namespace basic {

namespace {

// Stands in until the shell installs its dialogs: a library call made before that (or in a
// tool without a screen) must neither block nor retry for ever, so it cancels and logs.
class SilentUiService : public UiService {
protected:
    // The log carries the full box text from errorBoxText, so it reads as the box would have.
    // Cancel rather than Retry means a caller that retries on Retry does not loop.
    ErrorBoxAnswer showErrorBox(const ErrorBoxRequest &request) override
    {
        qCWarning(lcBasic).noquote() << "error box cancelled, no UI service:" << errorBoxText(request);
        return ErrorBoxAnswer::Cancel;
    }
    void showMessage(const MessageRequest &request) override
    {
        qCInfo(lcBasic).noquote() << "message, no UI service:" << request.text;
    }
    bool askConfirm(const ConfirmRequest &request) override
    {
        qCInfo(lcBasic).noquote() << "question answered no, no UI service:" << request.question;
        // False is the no answer, which matches confirm() treating only an explicit yes as true.
        return false;
    }
    QuestionAnswer askConfirmOrCancel(const ConfirmRequest &request) override
    {
        qCInfo(lcBasic).noquote() << "question cancelled, no UI service:" << request.question;
        return QuestionAnswer::Cancel;
    }
    void openHelp(const HelpRequest &request) override
    {
        qCInfo(lcBasic).noquote() << "help not shown, no UI service:" << request.topic;
    }
    QString pickOpenFile(const FileChoiceRequest &request) override
    {
        qCInfo(lcBasic).noquote() << "file choice cancelled, no UI service:" << request.title;
        // An empty path is what chooseOpenFile's callers read as a cancelled choice.
        return QString();
    }
    QString pickFolder(const FileChoiceRequest &request) override
    {
        qCInfo(lcBasic).noquote() << "folder choice cancelled, no UI service:" << request.title;
        return QString();
    }
    QString pickSaveFile(const FileChoiceRequest &request) override
    {
        qCInfo(lcBasic).noquote() << "save choice cancelled, no UI service:" << request.title;
        return QString();
    }
    void openAbout(const AboutRequest &request) override
    {
        qCInfo(lcBasic).noquote() << "about box not shown, no UI service:" << request.program;
    }
};

// A progress dialog nobody sees.
class UnseenProgress : public ProgressView {
public:
    void setLabel(const QString &label) override { Q_UNUSED(label); }
    void setProgress(qint64 done, qint64 total) override
    {
        Q_UNUSED(done);
        Q_UNUSED(total);
    }
    // Never asks to stop, so work watched by this view always runs to its end.
    bool cancelRequested() const override { return false; }
};

// Used whenever s_current is null, which is before any setUiService call and after
// setUiService(nullptr).
SilentUiService s_silent;
UiService *s_current = nullptr;

} // namespace

QString errorBoxText(const ErrorBoxRequest &request)
{
    // With location "A.B", number -5, description "x" and an empty prefix, this gives "Module:
    // \tA.B\r\nError:\t-5 - x\r\n\r\n". The title is not part of the text.
    return request.prefix + QStringLiteral("Module: \t") + request.location + QStringLiteral("\r\nError:\t")
        + QString::number(request.number) + QStringLiteral(" - ") + request.description
        + QStringLiteral("\r\n\r\n");
}

ErrorBoxAnswer UiService::errorBox(const QString &location, qint64 number, const QString &description)
{
    ErrorBoxRequest request;
    request.location = location;
    request.number = number;
    request.description = description;
    // Goes through the inline overload, so a cancelled CommandScope still turns this into Cancel
    // without showing a box.
    return errorBox(request);
}

void UiService::message(const QString &text, MessageIcon icon)
{
    MessageRequest request;
    request.text = text;
    request.icon = icon;
    message(request);
}

std::unique_ptr<ProgressView> UiService::openProgress(const ProgressRequest &request)
{
    Q_UNUSED(request);
    // The default for any service that does not override openProgress, including the silent one.
    return std::make_unique<UnseenProgress>();
}

UiService &uiService()
{
    return s_current ? *s_current : s_silent;
}

void setUiService(UiService *service)
{
    // The pointer is not owned. Overwriting it also replaces a service set by an open
    // ScopedUiService, which still restores its saved pointer when it ends.
    s_current = service;
}

// Saves the raw pointer, possibly null, rather than uiService(), so restoring null brings the
// silent service back.
ScopedUiService::ScopedUiService(UiService &service) : m_previous(s_current)
{
    s_current = &service;
}

ScopedUiService::~ScopedUiService()
{
    s_current = m_previous;
}

} // namespace basic
