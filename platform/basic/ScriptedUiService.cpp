/*
 * Test double for the UI service: each request is first appended to m_calls as a Call, then
 * answered from the front of its own queue, or with a default when that queue is empty. Progress
 * dialogs are View objects that hold a reference to the service, so the service must outlive every
 * view it hands out. A view counts itself in m_openProgress while it lives, appends each progress
 * change with its current label to m_progressSteps, and reports a cancel request once it has shown
 * its scripted number of changes.
 */
#include "platform/basic/ScriptedUiService.h"

#include <algorithm>

namespace basic {

// Records what it shows in its service, and asks to stop after the scripted number of changes.
class ScriptedUiService::View : public ProgressView {
public:
    View(ScriptedUiService &service, QString label, int cancelAfter)
        : m_service(service), m_label(std::move(label)), m_cancelAfter(cancelAfter)
    {
        ++m_service.m_openProgress;
    }
    ~View() override { --m_service.m_openProgress; }
    View(const View &) = delete;
    View &operator=(const View &) = delete;

    // Only later steps carry the new label; the recorded Call keeps the first one.
    void setLabel(const QString &label) override { m_label = label; }
    void setProgress(qint64 done, qint64 total) override
    {
        m_service.m_progressSteps.push_back({m_label, done, total});
        ++m_steps;
    }
    // A value of -1 never cancels and 0 cancels from the start; with 2, the check is false after
    // one step and true after the second.
    bool cancelRequested() const override { return m_cancelAfter >= 0 && m_steps >= m_cancelAfter; }

private:
    ScriptedUiService &m_service;
    QString m_label;
    int m_cancelAfter;
    int m_steps = 0;
};

int ScriptedUiService::count(Kind kind) const
{
    return int(std::count_if(m_calls.begin(), m_calls.end(), [kind](const Call &c) { return c.kind == kind; }));
}

// m_openProgress is left as it is: views still open decrement it when destroyed, so zeroing it
// here would leave it below 0.
void ScriptedUiService::clear()
{
    m_errorBoxAnswers.clear();
    m_confirmAnswers.clear();
    m_fileChoices.clear();
    m_progressCancels.clear();
    m_progressSteps.clear();
    m_calls.clear();
}

ErrorBoxAnswer ScriptedUiService::showErrorBox(const ErrorBoxRequest &request)
{
    Call call;
    call.kind = Kind::ErrorBox;
    call.title = request.title;
    call.text = errorBoxText(request);
    call.errorBox = request;
    m_calls.push_back(call);
    if (m_errorBoxAnswers.empty())
        return ErrorBoxAnswer::Cancel;
    const ErrorBoxAnswer answer = m_errorBoxAnswers.front();
    m_errorBoxAnswers.pop_front();
    return answer;
}

void ScriptedUiService::showMessage(const MessageRequest &request)
{
    Call call;
    call.kind = Kind::Message;
    call.title = request.title;
    call.text = request.text;
    call.message = request;
    m_calls.push_back(call);
}

// Any answer but Yes reads as false, so a queued Cancel or an empty queue answers no.
bool ScriptedUiService::askConfirm(const ConfirmRequest &request)
{
    return nextAnswer(request, false) == QuestionAnswer::Yes;
}

QuestionAnswer ScriptedUiService::askConfirmOrCancel(const ConfirmRequest &request)
{
    return nextAnswer(request, true);
}

// Both question kinds record a Confirm call and draw from the one queue; withCancel only picks the
// default answer and marks the call.
QuestionAnswer ScriptedUiService::nextAnswer(const ConfirmRequest &request, bool withCancel)
{
    Call call;
    call.kind = Kind::Confirm;
    call.title = request.title;
    call.text = request.question;
    call.confirm = request;
    call.withCancel = withCancel;
    m_calls.push_back(call);
    if (m_confirmAnswers.empty())
        return withCancel ? QuestionAnswer::Cancel : QuestionAnswer::No;
    const QuestionAnswer answer = m_confirmAnswers.front();
    m_confirmAnswers.pop_front();
    return answer;
}

void ScriptedUiService::openHelp(const HelpRequest &request)
{
    Call call;
    call.kind = Kind::Help;
    call.text = request.topic;
    call.help = request;
    m_calls.push_back(call);
}

QString ScriptedUiService::pickOpenFile(const FileChoiceRequest &request)
{
    return nextFileChoice(Kind::OpenFile, request);
}

QString ScriptedUiService::pickFolder(const FileChoiceRequest &request)
{
    return nextFileChoice(Kind::Folder, request);
}

QString ScriptedUiService::pickSaveFile(const FileChoiceRequest &request)
{
    return nextFileChoice(Kind::SaveFile, request);
}

void ScriptedUiService::openAbout(const AboutRequest &request)
{
    Call call;
    call.kind = Kind::About;
    call.title = request.title;
    call.text = request.text;
    call.about = request;
    m_calls.push_back(call);
}

// Each dialog takes the next scripted cancel count, or -1 when none is queued, and starts with the
// request's label.
std::unique_ptr<ProgressView> ScriptedUiService::openProgress(const ProgressRequest &request)
{
    Call call;
    call.kind = Kind::Progress;
    call.title = request.title;
    call.text = request.label;
    call.progress = request;
    m_calls.push_back(call);
    int cancelAfter = -1;
    if (!m_progressCancels.empty()) {
        cancelAfter = m_progressCancels.front();
        m_progressCancels.pop_front();
    }
    return std::make_unique<View>(*this, request.label, cancelAfter);
}

// The three file dialogs share one queue of paths; an empty queue gives an empty path.
QString ScriptedUiService::nextFileChoice(Kind kind, const FileChoiceRequest &request)
{
    Call call;
    call.kind = kind;
    call.title = request.title;
    call.text = request.filter;
    call.fileChoice = request;
    m_calls.push_back(call);
    if (m_fileChoices.empty())
        return QString();
    const QString path = m_fileChoices.front();
    m_fileChoices.pop_front();
    return path;
}

} // namespace basic
