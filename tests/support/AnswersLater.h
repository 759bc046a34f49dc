#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "platform/basic/ScriptedUiService.h"

namespace testsupport {

/// The scripted service, but a question asked without waiting (with or without Cancel) waits for
/// answer(), as a box the user answers later does: the command that asked has returned by then.
/// A yes/no question takes Cancel as no.
class AnswersLater : public basic::ScriptedUiService {
public:
    bool asking() const { return static_cast<bool>(m_answered); }
    /// Answers the question up, as its button or key would.
    void answer(basic::QuestionAnswer answer) { std::exchange(m_answered, {})(answer); }

protected:
    void askConfirmOrCancelThen(const basic::ConfirmRequest &, std::function<void(basic::QuestionAnswer)> answered) override
    {
        EXPECT_FALSE(asking()) << "asked again while the question was up";
        m_answered = std::move(answered);
    }
    void askConfirmThen(const basic::ConfirmRequest &request, std::function<void(bool yes)> answered) override
    {
        askConfirmOrCancelThen(request, [answered = std::move(answered)](basic::QuestionAnswer answer) {
            answered(answer == basic::QuestionAnswer::Yes);
        });
    }

private:
    std::function<void(basic::QuestionAnswer)> m_answered;
};

} // namespace testsupport
