#include "app/shell/CloseRule.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTextEdit>
#include <QWidget>

#include <memory>
#include <optional>

#include "app/data/PreferenceObject.h"
#include "platform/basic/CommandScope.h"
#include "platform/basic/Language.h"
#include "platform/basic/UiService.h"
#include "platform/basic/UserAction.h"
#include "platform/ui/ConfirmAnswer.h"
#include "platform/ui/InputGate.h"
#include "platform/ui/LeaveChecks.h"
#include "platform/ui/ScreenHost.h"

namespace shell {

CloseRule::CloseRule(QWidget &screen, std::function<bool()> save)
    : QObject(&screen), m_screen(screen), m_save(std::move(save))
{
    watch(screen);
}

CloseRule::~CloseRule() = default;

void CloseRule::watch(QWidget &root)
{
    watchBox(root);
    for (QWidget *box : root.findChildren<QWidget *>())
        watchBox(*box);
}

void CloseRule::watchBox(QWidget &box)
{
    const auto typed = [this] { m_typed = true; };
    // A multi-line box changes from code too: only a change while it has the focus is typing.
    const auto typedInto = [this](QWidget *into) {
        return [this, into] {
            if (into->hasFocus())
                m_typed = true;
        };
    };
    if (auto *line = qobject_cast<QLineEdit *>(&box)) {
        connect(line, &QLineEdit::textEdited, this, typed);
    } else if (auto *plain = qobject_cast<QPlainTextEdit *>(&box)) {
        plain->setTabChangesFocus(true);
        connect(plain, &QPlainTextEdit::textChanged, this, typedInto(plain));
    } else if (auto *rich = qobject_cast<QTextEdit *>(&box)) {
        rich->setTabChangesFocus(true);
        connect(rich, &QTextEdit::textChanged, this, typedInto(rich));
    } else if (auto *list = qobject_cast<QComboBox *>(&box)) {
        connect(list, &QComboBox::activated, this, typed);
    } else if (qobject_cast<QCheckBox *>(&box) || qobject_cast<QRadioButton *>(&box)) {
        connect(static_cast<QAbstractButton *>(&box), &QAbstractButton::clicked, this, typed);
    } else if (auto *spin = qobject_cast<QAbstractSpinBox *>(&box)) {
        connect(spin, &QAbstractSpinBox::editingFinished, this, typedInto(spin));
    }
}

void CloseRule::setDiffers(std::function<bool()> differs)
{
    m_differs = std::move(differs);
}

void CloseRule::setComparison(std::function<bool()> differs)
{
    m_differs = std::move(differs);
    m_comparesAlone = true;
}

void CloseRule::compareWithStored(std::function<QStringList()> asSaved)
{
    m_asSaved = std::move(asSaved);
    m_stored = m_asSaved();
    setComparison([this] { return m_asSaved() != m_stored; });
}

void CloseRule::setQuestion(std::function<basic::ConfirmRequest()> question)
{
    m_question = std::move(question);
}

void CloseRule::makeCloseButton(QAbstractButton &button)
{
    // Tab still reaches it; a click leaves the focus where it is, so no box is left on the way.
    button.setFocusPolicy(Qt::TabFocus);
}

bool CloseRule::hasChanges() const
{
    if (m_comparesAlone)
        return m_differs();
    return m_typed && (!m_differs || m_differs());
}

void CloseRule::clear()
{
    m_typed = false;
    if (m_asSaved)
        m_stored = m_asSaved();
}

void CloseRule::markChanged()
{
    m_typed = true;
}

void CloseRule::keepStoredWhile(const std::function<void()> &show)
{
    const QStringList stored = m_stored;
    const bool typed = m_typed;
    show();
    m_stored = stored;
    m_typed = typed;
}

basic::ConfirmRequest CloseRule::question() const
{
    return m_question ? m_question() : saveChangesQuestion();
}

CloseRule::Decision CloseRule::decide()
{
    if (!hasChanges())
        return Decision::Go;
    return decideAnswer(ui::askConfirmationOrCancel(question()));
}

CloseRule::Decision CloseRule::decideAnswer(basic::QuestionAnswer answer)
{
    switch (answer) {
    case basic::QuestionAnswer::Yes:
        if (!settleAndSave())
            return Decision::Refused;
        clear();
        return Decision::Go;
    case basic::QuestionAnswer::No:
        m_typed = false;  // what the screen shows is still not what is stored
        return Decision::Go;
    case basic::QuestionAnswer::Cancel:
        break;
    }
    return Decision::Cancelled;
}

void CloseRule::decideThen(const std::function<void(const std::function<void()> &work)> &step,
                           std::function<void(Decision)> next)
{
    if (!hasChanges()) {
        next(Decision::Go);
        return;
    }
    const std::optional<basic::QuestionAnswer> now =
        ask([rule = QPointer<CloseRule>(this), step, next](basic::QuestionAnswer answer) {
            if (!rule)
                return;
            // The command went on without waiting: its next step is an action of its own.
            const basic::ActionsApart apart;
            const basic::UserAction action;
            const ui::InputGate::Hold hold;
            step([&] { next(rule->decideAnswer(answer)); });
        });
    if (now)
        next(decideAnswer(*now));
}

bool CloseRule::allowsClose()
{
    if (m_answeredClose || !hasChanges())
        return true;
    if (ui::ScreenHost::instance().closingForProgram())
        return decide() == Decision::Go;
    const std::optional<basic::QuestionAnswer> now = ask([rule = QPointer<CloseRule>(this)](basic::QuestionAnswer answer) {
        if (rule)
            rule->closeWithAnswer(answer);
    });
    return now && decideAnswer(*now) == Decision::Go;
}

std::optional<basic::QuestionAnswer> CloseRule::ask(std::function<void(basic::QuestionAnswer)> later)
{
    // The answer may come before the question call returns (a service without a box of its own
    // answers at once) or later, from the box's own button or key.
    struct Asked {
        bool returned = false;
        std::optional<basic::QuestionAnswer> answer;
    };
    const auto asked = std::make_shared<Asked>();
    ui::askConfirmationOrCancelThen(question(), [asked, later = std::move(later)](basic::QuestionAnswer answer) {
        if (asked->returned)
            later(answer);
        else
            asked->answer = answer;
    });
    asked->returned = true;
    return asked->answer;
}

void CloseRule::closeWithAnswer(basic::QuestionAnswer answer)
{
    Decision decision = Decision::Cancelled;
    {
        // The answer goes on with the user's Close: an action of its own, the screen closing.
        const basic::UserAction action;
        const ui::LeaveChecks::ScreenCloses closing(m_screen);
        decision = decideAnswer(answer);
    }
    if (decision != Decision::Go)
        return;
    const QPointer<CloseRule> alive(this);
    m_answeredClose = true;
    m_screen.close();
    if (alive)
        m_answeredClose = false;
}

bool CloseRule::settleAndSave()
{
    // Save's own road: the box the user was in is settled first (a typed customer looked up and
    // chosen, an amount checked), exactly as Tab or the Save command would, so Yes stores what the
    // screen shows. A command that asks (Find, New) settled it when it began.
    for (ui::LeaveChecks *checks : m_screen.findChildren<ui::LeaveChecks *>(Qt::FindDirectChildrenOnly)) {
        if (!checks->running() && (!checks->settle() || basic::CommandScope::cancelled()))
            return false;
    }
    return m_save();
}

basic::ConfirmRequest CloseRule::saveChangesQuestion()
{
    if (basic::languageFromText(gPreference().Language) == basic::Language::French) {
        return {QStringLiteral("Dorvanta"), QStringLiteral("Voulez-vous enregistrer vos modifications?"),
                QStringLiteral("&Oui"), QStringLiteral("&Non"), QStringLiteral("&Annuler")};
    }
    return {QStringLiteral("Dorvanta"), QStringLiteral("Do you want to save your changes?"), QStringLiteral("&Yes"),
            QStringLiteral("&No"), QStringLiteral("&Cancel")};
}

} // namespace shell
