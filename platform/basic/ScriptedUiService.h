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
    enum class Kind : std::uint8_t { ErrorBox = 0, Message, Confirm };

    /// One recorded request: its kind, title and full text (the error box's built text, the
    /// message, or the question), plus the request itself.
    struct Call {
        Kind kind = Kind::ErrorBox;
        QString title;
        QString text;
        ErrorBoxRequest errorBox;
        MessageRequest message;
        ConfirmRequest confirm;
    };

    void queueErrorBoxAnswer(ErrorBoxAnswer answer) { m_errorBoxAnswers.push_back(answer); }
    void queueConfirmAnswer(bool yes) { m_confirmAnswers.push_back(yes); }

    const std::vector<Call> &calls() const { return m_calls; }
    /// Number of recorded requests of one kind.
    int count(Kind kind) const;
    void clear();

protected:
    ErrorBoxAnswer showErrorBox(const ErrorBoxRequest &request) override;
    void showMessage(const MessageRequest &request) override;
    bool askConfirm(const ConfirmRequest &request) override;

private:
    std::deque<ErrorBoxAnswer> m_errorBoxAnswers;
    std::deque<bool> m_confirmAnswers;
    std::vector<Call> m_calls;
};

} // namespace basic
