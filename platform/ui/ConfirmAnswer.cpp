/*
 * Routes each confirmation question through the UI service and records its outcome as a string in
 * one file-level value that gConfirmAnswer reads. The waiting forms record it when the service
 * returns. The Then forms record it inside the service's callback, before passing the answer on,
 * so the caller's handler already sees it.
 */
#include "platform/ui/ConfirmAnswer.h"

#include "platform/basic/UiService.h"

namespace ui {

namespace {
QString s_answer;

// Stores the three-way answer as "yes", "no" or "cancel"; a value outside those cases leaves the
// previous answer in place.
void noteAnswer(basic::QuestionAnswer answer)
{
    switch (answer) {
    case basic::QuestionAnswer::Yes:
        s_answer = QStringLiteral("yes");
        break;
    case basic::QuestionAnswer::No:
        s_answer = QStringLiteral("no");
        break;
    case basic::QuestionAnswer::Cancel:
        s_answer = QStringLiteral("cancel");
        break;
    }
}
} // namespace

QString gConfirmAnswer()
{
    return s_answer;
}

void setConfirmAnswer(const QString &answer)
{
    s_answer = answer;
}

bool askConfirmation(const basic::ConfirmRequest &request)
{
    const bool yes = basic::uiService().confirm(request);
    s_answer = yes ? QStringLiteral("yes") : QStringLiteral("no");
    return yes;
}

bool askDestructiveConfirmation(basic::ConfirmRequest request)
{
    // The request is taken by value, so No can be made the default without changing the caller's
    // copy.
    request.noByDefault = true;
    return askConfirmation(request);
}

void askConfirmationThen(const basic::ConfirmRequest &request, std::function<void(bool yes)> answered)
{
    basic::uiService().confirmThen(request, [answered = std::move(answered)](bool yes) {
        s_answer = yes ? QStringLiteral("yes") : QStringLiteral("no");
        answered(yes);
    });
}

void askDestructiveConfirmationThen(basic::ConfirmRequest request, std::function<void(bool yes)> answered)
{
    request.noByDefault = true;
    askConfirmationThen(request, std::move(answered));
}

basic::QuestionAnswer askConfirmationOrCancel(const basic::ConfirmRequest &request)
{
    const basic::QuestionAnswer answer = basic::uiService().confirmOrCancel(request);
    noteAnswer(answer);
    return answer;
}

void askConfirmationOrCancelThen(const basic::ConfirmRequest &request,
                                 std::function<void(basic::QuestionAnswer)> answered)
{
    basic::uiService().confirmOrCancelThen(request, [answered = std::move(answered)](basic::QuestionAnswer answer) {
        noteAnswer(answer);
        answered(answer);
    });
}

} // namespace ui
