#pragma once

#include <QString>

#include <cstdint>
#include <functional>

namespace basic {
struct ConfirmRequest;
enum class QuestionAnswer : std::uint8_t;
}

namespace ui {

/// The answer of the last yes/no question, "yes" or "no"; empty before the first question. Callers
/// go ahead only when it is exactly "yes". Set by the confirm dialog's end and by
/// askConfirmation(); nothing else resets it. User-interface thread only.
QString gConfirmAnswer();
void setConfirmAnswer(const QString &answer);

/// Asks `request` through the UI service in use (the confirm dialog, or a test's script), leaves
/// "yes" or "no" in gConfirmAnswer and returns true only for yes. Any way of leaving the question
/// other than its Yes button is no, whatever an earlier question was answered.
bool askConfirmation(const basic::ConfirmRequest &request);
/// askConfirmation() for a question whose Yes destroys data: No is the default button.
bool askDestructiveConfirmation(basic::ConfirmRequest request);
/// askConfirmation() without waiting: `answered` gets true only for yes (gConfirmAnswer set
/// first) inside the handling of the key or click that gave the answer; see
/// basic::UiService::confirmThen().
void askConfirmationThen(const basic::ConfirmRequest &request, std::function<void(bool yes)> answered);
/// askConfirmationThen() for a question whose Yes destroys data: No is the default button.
void askDestructiveConfirmationThen(basic::ConfirmRequest request, std::function<void(bool yes)> answered);

/// Asks `request` with a third button, Cancel, through the UI service in use and leaves "yes",
/// "no" or "cancel" in gConfirmAnswer. Any way of leaving the question other than Yes or No is
/// Cancel.
basic::QuestionAnswer askConfirmationOrCancel(const basic::ConfirmRequest &request);
/// askConfirmationOrCancel() without waiting: `answered` gets the answer (gConfirmAnswer set
/// first) inside the handling of the key or click that gave it; see
/// basic::UiService::confirmOrCancelThen().
void askConfirmationOrCancelThen(const basic::ConfirmRequest &request,
                                 std::function<void(basic::QuestionAnswer)> answered);

} // namespace ui
