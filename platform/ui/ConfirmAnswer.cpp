#include "platform/ui/ConfirmAnswer.h"

#include "platform/basic/UiService.h"

namespace ui {

namespace {
QString s_answer;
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

} // namespace ui
