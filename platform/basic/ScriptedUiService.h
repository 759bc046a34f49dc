#pragma once

#include "platform/basic/UiService.h"

#include <QString>

#include <cstdint>
#include <deque>
#include <vector>

namespace basic {

/// A UiService for tests: answers from queues filled beforehand and records every request in
/// order. With its queue empty it answers Cancel to error boxes and no to questions, so a test
/// that forgot an answer fails on its assertions instead of looping on Retry or blocking.
class ScriptedUiService : public UiService {
public:
    enum class Kind : std::uint8_t { ErrorBox = 0, Message, Confirm, Help, OpenFile, Folder };

    /// One recorded request: its kind, title and full text (the error box's built text, the
    /// message, the question, the help topic, the file dialog's filter), plus the request itself.
    struct Call {
        Kind kind = Kind::ErrorBox;
        QString title;
        QString text;
        ErrorBoxRequest errorBox;
        MessageRequest message;
        ConfirmRequest confirm;
        HelpRequest help;
        FileChoiceRequest fileChoice;
    };

    void queueErrorBoxAnswer(ErrorBoxAnswer answer) { m_errorBoxAnswers.push_back(answer); }
    void queueConfirmAnswer(bool yes) { m_confirmAnswers.push_back(yes); }
    /// Path answered by the next file or folder choice; an empty queue answers "" (cancelled).
    void queueFileChoice(const QString &path) { m_fileChoices.push_back(path); }

    const std::vector<Call> &calls() const { return m_calls; }
    /// Number of recorded requests of one kind.
    int count(Kind kind) const;
    void clear();

protected:
    ErrorBoxAnswer showErrorBox(const ErrorBoxRequest &request) override;
    void showMessage(const MessageRequest &request) override;
    bool askConfirm(const ConfirmRequest &request) override;
    void openHelp(const HelpRequest &request) override;
    QString pickOpenFile(const FileChoiceRequest &request) override;
    QString pickFolder(const FileChoiceRequest &request) override;

private:
    QString nextFileChoice(Kind kind, const FileChoiceRequest &request);

    std::deque<ErrorBoxAnswer> m_errorBoxAnswers;
    std::deque<bool> m_confirmAnswers;
    std::deque<QString> m_fileChoices;
    std::vector<Call> m_calls;
};

} // namespace basic
