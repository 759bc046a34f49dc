#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <cstddef>
#include <functional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "KeySequence.h"
#include "tests/support/KeyMarks.h"

class QWidget;

namespace keysequence {

/// How fast the steps of a sequence come: key by key (each once the program has settled from the
/// one before), `gapMs` apart, or all at once.
struct Pace {
    enum class Kind : std::uint8_t { KeyByKey, Gap, Burst };
    Kind kind = Kind::KeyByKey;
    int gapMs = 0;

    std::string name() const;
};

/// How steps reach the program: the window system (which queues what the program has not read
/// yet), or Qt's test events handed to the program's window at once.
class StepSender {
public:
    virtual ~StepSender() = default;
    StepSender() = default;
    StepSender(const StepSender &) = delete;
    StepSender &operator=(const StepSender &) = delete;

    /// True when steps can be sent ahead of the program: several at once, read by the program
    /// whenever it comes to them (while a command runs they wait).
    virtual bool queues() const = 0;
    /// True once the program's window can take a step (the first, or, when the sender cannot
    /// queue, the next).
    virtual bool ready() = 0;
    /// Sends `steps` (only one unless queues()), each but the first `gapMs` after the one before,
    /// then the mark key when `thenMark`; a click goes to the control `controls` holds for it (one
    /// per step, null for a key). Returns at once.
    virtual void send(std::span<const Step> steps, std::span<QWidget *const> controls, int gapMs, bool thenMark) = 0;
};

/// Sends a sequence's steps to the program from a timer that runs in whichever event loop runs
/// (the screens' and questions' modal loops too), at a pace, and notes what came of them once
/// the program waits for the user after the last.
///
/// The driver never runs the program's events itself: it sends, and looks again at its next turn.
/// A batch of steps ends with the mark key; the next batch goes once the mark was read and the
/// program waits for the user (programstate::waitsForTheUser). Key by key, a batch is one step.
/// Otherwise a batch runs from one settle point to the next: "|", a click or focus step of its own,
/// and every step after which the key-by-key run met a new question or message (`barriers`, which
/// the key-by-key run fills in): the user sees a question before answering it, and a question
/// takes no key pressed before it was on screen. Through the window system a click also ends its
/// batch, with no mark after it: a window manager that looks at each click before the program
/// (openbox does, on every window) lets the keys pressed after the click reach the program
/// before it, as it does a user's. The batch was read once the program was handed the click; the
/// steps that go together with the click follow then, whatever the program runs. When the sender
/// cannot queue, a batch goes step by step, each `gapMs` after the one before and never while a
/// command runs.
class SequenceDriver : public QObject {
public:
    /// `atEnd` (if any) runs once the program has settled after the last step, before the outcome
    /// is noted and the screens are ended.
    SequenceDriver(StepSender &sender, const std::vector<Step> &steps, Pace pace, std::set<std::size_t> &barriers,
                   std::function<void()> atEnd = {});

    bool finished() const { return m_finished; }
    /// What came of the steps (programstate::outcome()), once finished.
    QString result() const { return m_result; }
    /// Why a step could not be taken, or nothing.
    QString problem() const { return m_problem; }
    std::size_t next() const { return m_next; }

private:
    void tick();
    /// The marks and clicks sent were read.
    bool read() const;
    /// They were read and the program waits for the user.
    bool settled() const;
    /// The next step goes with a click that ended the last batch (see batchEnd).
    bool followsItsClick() const;
    /// Key by key: a question or message that the last step brought up is a barrier.
    void noteQuestion();
    /// The end of the batch that begins at `m_next`.
    std::size_t batchEnd() const;
    void sendBatch(std::size_t end);
    /// The sender cannot queue: the next step of the batch, when its time has come.
    void sendNextOfBatch();
    void sendOne(std::size_t index, bool thenMark);
    void finish(const QString &result, const QString &problem = {});

    StepSender &m_sender;
    testsupport::KeyMarks m_marks;
    const std::vector<Step> &m_steps;
    const Pace m_pace;
    std::set<std::size_t> &m_barriers;
    std::function<void()> m_atEnd;
    QTimer m_timer;
    std::size_t m_next = 0;
    std::size_t m_batchEnd = 0;  // step by step: the end of the batch being sent
    std::size_t m_lastSent = 0;  // one past the last step sent
    int m_marksSent = 0;
    int m_clicksSent = 0;  // batches that ended with a click (through a sender that queues)
    bool m_finalMark = false;
    bool m_noteQuestion = false;  // a batch was sent since the last look for a new question
    QElapsedTimer m_sinceSent;
    bool m_started = false;
    bool m_finished = false;
    QString m_result;
    QString m_problem;
    QPointer<QWidget> m_questionBefore;  // the question up before the last batch, if any
};

} // namespace keysequence
