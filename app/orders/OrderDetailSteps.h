#pragma once

#include <QString>

#include <functional>
#include <utility>

#include "app/orders/WorkingLanguage.h"
#include "app/services/ServiceFrame.h"
#include "platform/basic/UiService.h"
#include "platform/ui/ConfirmAnswer.h"

// What the order screens' operations share: the standard error box around each of them, their
// yes/no question, and the tests of the order's "y"/"n" flags.
namespace orders {

/// Runs one operation of the order screen; a failure shows the error box under
/// "prjOrder.OrderDetail.<name>" (Retry runs it again, Cancel leaves it).
inline void runOrderDetailStep(const char *name, const std::function<void()> &body)
{
    runService(QStringLiteral("prjOrder.OrderDetail.") + QLatin1String(name), [&](ServiceFrame &) { body(); });
}

/// Runs one operation of the order item screen under "prjOrder.OrderItemDetail.<name>"; false
/// when the user cancelled its error box.
inline bool runOrderItemStep(const char *name, const std::function<void()> &body)
{
    return runService(QStringLiteral("prjOrder.OrderItemDetail.") + QLatin1String(name),
                      [&](ServiceFrame &) { body(); });
}

/// A yes/no question of the order screens: caption "Dorvanta", buttons "&Yes"/"&No" or
/// "&Oui"/"&Non" by the working language; closing the question is no. A question whose Yes
/// deletes something has No as its default button.
inline basic::ConfirmRequest orderQuestion(const QString &message, bool destructive = false)
{
    basic::ConfirmRequest question;
    question.noByDefault = destructive;
    question.title = QStringLiteral("Dorvanta");
    const bool english = englishMessages();
    question.yesCaption = english ? QStringLiteral("&Yes") : QStringLiteral("&Oui");
    question.noCaption = english ? QStringLiteral("&No") : QStringLiteral("&Non");
    question.question = message;
    return question;
}

/// orderQuestion() asked and answered before it returns: true only for Yes.
inline bool askOrderQuestion(const QString &message, bool destructive = false)
{
    return ui::askConfirmation(orderQuestion(message, destructive));
}

/// orderQuestion() asked without waiting: `answered` gets true only for Yes, inside the handling
/// of the key or click that gave the answer, so that a command's work after the answer is done
/// before the next key is read.
inline void askOrderQuestionThen(const QString &message, bool destructive, std::function<void(bool yes)> answered)
{
    ui::askConfirmationThen(orderQuestion(message, destructive), std::move(answered));
}

/// The message of a customer that is not chosen, at leaving the customer box and at saving alike.
inline QString noCustomerMessage()
{
    return englishMessages() ? QStringLiteral("Please select a valid customer from the list")
                             : QStringLiteral("S'il vous plaît choisir de la liste un client valide.");
}

/// A flag that reads "y" in any case.
inline bool readsYes(const QString &flag)
{
    return flag.compare(u"y", Qt::CaseInsensitive) == 0;
}

/// A flag that reads "n" in any case.
inline bool readsNo(const QString &flag)
{
    return flag.compare(u"n", Qt::CaseInsensitive) == 0;
}

} // namespace orders
