#include "SequenceDriver.h"

#include <QWidget>

#include <utility>

#include "ModalWaits.h"
#include "ProgramState.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/LeaveChecks.h"

namespace keysequence {

std::string Pace::name() const
{
    switch (kind) {
    case Kind::KeyByKey:
        return "key by key";
    case Kind::Gap:
        return std::to_string(gapMs) + " ms apart";
    case Kind::Burst:
        break;
    }
    return "at once";
}

SequenceDriver::SequenceDriver(StepSender &sender, const std::vector<Step> &steps, Pace pace,
                               std::set<std::size_t> &barriers, std::function<void()> atEnd)
    : m_sender(sender), m_steps(steps), m_pace(pace), m_barriers(barriers), m_atEnd(std::move(atEnd))
{
    m_timer.setInterval(1);
    QObject::connect(&m_timer, &QTimer::timeout, this, [this] { tick(); });
    m_timer.start();
}

void SequenceDriver::tick()
{
    if (m_finished) {
        xtest::endModals();  // also what comes up as the screens unwind
        return;
    }
    if (!m_started) {
        m_started = programstate::activeScreen() && m_sender.ready();
        return;
    }
    if (!read())
        return;
    if (m_batchEnd > m_next) {
        sendNextOfBatch();
        return;
    }
    // The steps after a click that goes with them follow it as soon as the program was handed
    // it, whatever it runs then; any other batch waits until the program waits for the user.
    if (!followsItsClick()) {
        if (!settled())
            return;
        noteQuestion();
    }
    if (m_next == m_steps.size()) {
        // One more mark, and the program settled after it: what the last steps set going (a
        // posted event, a timer of no time) has run.
        if (!m_finalMark) {
            m_finalMark = true;
            sendOne(m_steps.size(), true);
            return;
        }
        if (m_atEnd)
            m_atEnd();
        finish(programstate::outcome());
        return;
    }
    QWidget *active = programstate::activeScreen();
    m_questionBefore = programstate::isQuestion(active) ? active : nullptr;
    const Step &step = m_steps[m_next];
    if (step.kind == Step::Kind::Settle) {
        ++m_next;
    } else if (step.kind == Step::Kind::Focus) {
        QWidget *control = programstate::control(step.control);
        if (!control) {
            finish({}, QStringLiteral("no control ") + step.control + QStringLiteral(" shown"));
            return;
        }
        if (auto *table = qobject_cast<ui::FlexGrid *>(control))
            table->setRow(1);
        control->setFocus(Qt::OtherFocusReason);
        ++m_next;
    } else {
        sendBatch(batchEnd());
    }
}

bool SequenceDriver::read() const
{
    return m_marks.read() >= m_marksSent && m_marks.clicksRead() >= m_clicksSent;
}

bool SequenceDriver::settled() const
{
    return read() && programstate::waitsForTheUser();
}

bool SequenceDriver::followsItsClick() const
{
    if (m_pace.kind == Pace::Kind::KeyByKey || m_next == 0 || m_next >= m_steps.size() || m_lastSent != m_next)
        return false;
    const Step &click = m_steps[m_next - 1];
    return click.kind == Step::Kind::Click && click.together && m_steps[m_next].together
           && !m_barriers.contains(m_next - 1);
}

void SequenceDriver::noteQuestion()
{
    if (!std::exchange(m_noteQuestion, false) || m_pace.kind != Pace::Kind::KeyByKey || m_lastSent == 0)
        return;
    QWidget *active = programstate::activeScreen();
    if (programstate::isQuestion(active) && active != m_questionBefore)
        m_barriers.insert(m_lastSent - 1);
}

std::size_t SequenceDriver::batchEnd() const
{
    std::size_t end = m_next + 1;
    if (m_pace.kind == Pace::Kind::KeyByKey || !m_steps[m_next].together)
        return end;
    // Through the window system a click ends its batch: nothing is sent after it until the
    // program was handed it (see sendBatch).
    const auto endsBatch = [this](std::size_t i) {
        return m_barriers.contains(i) || (m_sender.queues() && m_steps[i].kind == Step::Kind::Click);
    };
    if (endsBatch(m_next))
        return end;
    while (end < m_steps.size() && m_steps[end].together) {
        if (endsBatch(end++))
            break;
    }
    return end;
}

void SequenceDriver::sendBatch(std::size_t end)
{
    m_noteQuestion = true;
    if (!m_sender.queues()) {
        m_batchEnd = end;
        const std::size_t index = m_next++;
        sendOne(index, m_next == end);
        return;
    }
    std::vector<QWidget *> controls;
    for (std::size_t i = m_next; i < end; ++i) {
        const Step &step = m_steps[i];
        QWidget *control = nullptr;
        if (step.kind == Step::Kind::Click) {
            control = programstate::control(step.control);
            if (!control) {
                finish({}, QStringLiteral("no control ") + step.control + QStringLiteral(" shown for step ")
                               + QString::number(i));
                return;
            }
        }
        controls.push_back(control);
    }
    // A batch that ends with a click has no mark key after it: a window manager that looks at
    // each click first lets a key pressed after it reach the program before it. The click's own
    // release, once the program was handed it, tells that the batch was read (the keys before it
    // come before it).
    const bool endsWithClick = m_steps[end - 1].kind == Step::Kind::Click;
    const int gap = m_pace.kind == Pace::Kind::Gap ? m_pace.gapMs : 0;
    m_sender.send(std::span(m_steps).subspan(m_next, end - m_next), controls, gap, !endsWithClick);
    if (endsWithClick)
        ++m_clicksSent;
    else
        ++m_marksSent;
    m_next = end;
    m_lastSent = end;
}

void SequenceDriver::sendNextOfBatch()
{
    // The sender cannot hold a key back for the program: the step goes once its time has come and
    // the screen that has the keyboard runs no command.
    const int gap = m_pace.kind == Pace::Kind::Gap ? m_pace.gapMs : 0;
    QWidget *active = programstate::activeScreen();
    if (m_sinceSent.elapsed() < gap || !active || ui::LeaveChecks::commandRuns(*active) || !m_sender.ready())
        return;
    const std::size_t index = m_next++;
    sendOne(index, m_next == m_batchEnd);
}

void SequenceDriver::sendOne(std::size_t index, bool thenMark)
{
    QWidget *control = nullptr;
    if (index < m_steps.size() && m_steps[index].kind == Step::Kind::Click) {
        control = programstate::control(m_steps[index].control);
        if (!control) {
            finish({}, QStringLiteral("no control ") + m_steps[index].control + QStringLiteral(" shown for step ")
                           + QString::number(index));
            return;
        }
    }
    const std::span<const Step> steps = index < m_steps.size() ? std::span(m_steps).subspan(index, 1)
                                                                : std::span<const Step>();
    QWidget *const controls[] = {control};
    m_sender.send(steps, std::span(controls).first(steps.size()), 0, thenMark);
    m_sinceSent.start();
    if (thenMark)
        ++m_marksSent;
    if (index < m_steps.size())
        m_lastSent = index + 1;
}

void SequenceDriver::finish(const QString &result, const QString &problem)
{
    m_finished = true;
    m_batchEnd = 0;
    m_result = result;
    m_problem = problem;
    xtest::endModals();
}

} // namespace keysequence
