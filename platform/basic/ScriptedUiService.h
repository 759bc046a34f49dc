#pragma once

#include "platform/basic/UiService.h"

#include <QString>

#include <cstdint>
#include <deque>
#include <vector>

namespace basic {

/// A UiService for tests: answers from queues filled beforehand and records every request in
/// order. With its queue empty it answers Cancel to error boxes, no to yes/no questions and Cancel
/// to questions that offer it, so a test that forgot an answer fails on its assertions instead of
/// looping on Retry or blocking. Yes/no questions and those with Cancel share one queue of
/// answers; a queued Cancel answers a yes/no question no.
class ScriptedUiService : public UiService {
public:
    enum class Kind : std::uint8_t { ErrorBox = 0, Message, Confirm, Help, OpenFile, Folder, SaveFile, About, Progress };

    /// One recorded request: its kind, title and full text (the error box's built text, the
    /// message, the question, the help topic, the file dialog's filter, the About box's line, the
    /// progress dialog's first label),
    /// plus the request itself. `withCancel` tells a question that offered Cancel.
    struct Call {
        Kind kind = Kind::ErrorBox;
        QString title;
        QString text;
        ErrorBoxRequest errorBox;
        MessageRequest message;
        ConfirmRequest confirm;
        HelpRequest help;
        FileChoiceRequest fileChoice;
        AboutRequest about;
        ProgressRequest progress;
        bool withCancel = false;
    };

    /// One change a progress dialog showed: its label and how far the work came.
    struct ProgressStep {
        QString label;
        qint64 done = 0;
        qint64 total = 0;
    };

    void queueErrorBoxAnswer(ErrorBoxAnswer answer) { m_errorBoxAnswers.push_back(answer); }
    void queueConfirmAnswer(bool yes) { m_confirmAnswers.push_back(yes ? QuestionAnswer::Yes : QuestionAnswer::No); }
    void queueQuestionAnswer(QuestionAnswer answer) { m_confirmAnswers.push_back(answer); }
    /// Path answered by the next file, folder or save choice; an empty queue answers "" (cancelled).
    void queueFileChoice(const QString &path) { m_fileChoices.push_back(path); }

    /// The next progress dialog answers that the user asked to stop once it showed `steps`
    /// changes of progress (0: from the start).
    void queueProgressCancel(int steps) { m_progressCancels.push_back(steps); }
    /// Every change of progress that the progress dialogs showed, in order.
    const std::vector<ProgressStep> &progressSteps() const { return m_progressSteps; }
    /// Progress dialogs open right now.
    int openProgressViews() const { return m_openProgress; }

    const std::vector<Call> &calls() const { return m_calls; }
    /// Number of recorded requests of one kind.
    int count(Kind kind) const;
    void clear();

protected:
    ErrorBoxAnswer showErrorBox(const ErrorBoxRequest &request) override;
    void showMessage(const MessageRequest &request) override;
    bool askConfirm(const ConfirmRequest &request) override;
    QuestionAnswer askConfirmOrCancel(const ConfirmRequest &request) override;
    void openHelp(const HelpRequest &request) override;
    QString pickOpenFile(const FileChoiceRequest &request) override;
    QString pickFolder(const FileChoiceRequest &request) override;
    QString pickSaveFile(const FileChoiceRequest &request) override;
    void openAbout(const AboutRequest &request) override;
    std::unique_ptr<ProgressView> openProgress(const ProgressRequest &request) override;

private:
    class View;

    QString nextFileChoice(Kind kind, const FileChoiceRequest &request);
    QuestionAnswer nextAnswer(const ConfirmRequest &request, bool withCancel);

    std::deque<ErrorBoxAnswer> m_errorBoxAnswers;
    std::deque<QuestionAnswer> m_confirmAnswers;
    std::deque<QString> m_fileChoices;
    std::deque<int> m_progressCancels;
    std::vector<ProgressStep> m_progressSteps;
    int m_openProgress = 0;
    std::vector<Call> m_calls;
};

} // namespace basic
