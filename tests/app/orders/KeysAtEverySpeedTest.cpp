// The sequences of KeysAtEverySpeedXTest without an X server: Qt's test events handed to the
// program's window, as a window system hands it keys and clicks, through every screen they open and
// close. Each sequence runs from the same database key by key (each step once the program has
// settled from the one before), then with 5, 10, 20 and 50 ms between steps, and what is stored and
// every box of the screens left open must be the same. Here a key is delivered the moment it is
// sent, so none can wait behind a running command: the steps go from a timer in whichever event
// loop runs (the screens' and questions' modal loops too), each its pace after the one before and
// never while a command runs; keys read while a command runs, and all at once, are the X session's
// part. A dead key comes as a keyboard with no input method sends it, a key that types nothing
// (the program composes it with the next letter), AltGr's "@" as "@".

#include <QPointer>
#include <QKeyEvent>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <memory>
#include <utility>

#include "OrderScreenTest.h"
#include "SequenceFixture.h"
#include "platform/ui/QtUiService.h"

namespace {

using namespace keysequence;

/// The stamp of the last key the program's window was handed. Qt's test keys are stamped with
/// the clock of Qt's own window-system events; its test clicks with a count of their own, which a
/// few clicks carry past that clock. A window system stamps all its input with one clock, and the
/// program judges a question's keys by it: each click is stamped on the keys' clock, just before
/// the last key.
class LastKeyStamp : public QObject {
public:
    LastKeyStamp() { qApp->installEventFilter(this); }
    ~LastKeyStamp() override { qApp->removeEventFilter(this); }
    LastKeyStamp(const LastKeyStamp &) = delete;
    LastKeyStamp &operator=(const LastKeyStamp &) = delete;

    /// Makes Qt's next test click (press and release, a count apart) end at the last key's stamp.
    void stampNextClick() const { QTest::lastMouseTimestamp = int(m_stamp > 2 ? m_stamp - 2 : 0); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress && watched->isWindowType())
            m_stamp = static_cast<const QKeyEvent *>(event)->timestamp();
        return false;
    }

private:
    quint64 m_stamp = 0;
};

/// Steps as Qt's test events to the program's window, each from the event loop (a step that opens
/// a modal screen holds only its own call), then the mark key once the step is through: its events
/// were all handed over, or it opened a modal loop that now runs (Qt's test events run the
/// program's events between a modifier and its key, where the mark must not come).
class QtStepSender : public StepSender {
public:
    bool queues() const override { return false; }
    bool ready() override { return programstate::window().isActiveWindow() && through(); }
    void send(std::span<const Step> steps, std::span<QWidget *const> controls, int, bool thenMark) override
    {
        if (!steps.empty())
            post(steps.front(), controls.front());
        if (thenMark)
            postMark();
    }

private:
    /// The last step posted: whether its call began, at which level of event loops, and ended.
    struct Posted {
        bool started = false;
        bool ended = false;
        int level = 0;
    };

    static int loopLevel() { return QThread::currentThread()->loopLevel(); }

    bool through() const
    {
        return !m_last || m_last->ended || (m_last->started && loopLevel() > m_last->level);
    }

    /// Runs `deliver` from the event loop as the step after the last.
    void postStep(std::function<void()> deliver)
    {
        auto posted = std::make_shared<Posted>();
        m_last = posted;
        QTimer::singleShot(0, &programstate::window(), [posted, deliver = std::move(deliver)] {
            posted->started = true;
            posted->level = loopLevel();
            deliver();
            posted->ended = true;
        });
    }

    void post(const Step &step, QWidget *control)
    {
        QWidget &window = programstate::window();
        if (step.kind == Step::Kind::Click) {
            postStep([control = QPointer<QWidget>(control), &window, this] {
                if (!control)
                    return;
                m_keys.stampNextClick();
                QTest::mouseClick(window.windowHandle(), Qt::LeftButton, Qt::NoModifier,
                                      control->mapTo(&window, control->rect().center()));
            });
            return;
        }
        QChar character = step.character;
        if (step.modifiers & Qt::GroupSwitchModifier)
            character = u'@';  // what AltGr types on the keys the sequences use
        Qt::KeyboardModifiers modifiers = step.modifiers & ~Qt::GroupSwitchModifier;
        if (character.isUpper())
            modifiers |= Qt::ShiftModifier;
        const Qt::Key key = character.isNull() ? step.key : Qt::Key(character.toUpper().unicode());
        const QString text = character.isNull() ? QString() : QString(character);
        // A dead key types nothing: the program composes it with the next letter.
        const bool dead = key >= Qt::Key_Dead_Grave && key <= Qt::Key_Dead_Longsolidusoverlay;
        postStep([&window, key, text, modifiers, dead] {
            if (text.isEmpty() && !dead)
                QTest::keyClick(window.windowHandle(), key, modifiers);
            else
                QTest::sendKeyEvent(QTest::Click, window.windowHandle(), key, text, modifiers);
        });
    }

    void postMark()
    {
        QTimer::singleShot(0, &programstate::window(), [this] {
            if (!through()) {
                postMark();
                return;
            }
            QTest::keyClick(programstate::window().windowHandle(), testsupport::KeyMarks::key);
        });
    }

    LastKeyStamp m_keys;
    std::shared_ptr<Posted> m_last;
};

/// The order screens' fixture with the program's own question and message boxes.
class RealBoxesTest : public OrderScreenTest {
protected:
    ui::QtUiService real;
    basic::ScopedUiService realScope{real};
};

class KeysAtEverySpeedTest : public SequenceFixture<RealBoxesTest>, public testing::WithParamInterface<Case> {};

} // namespace

TEST_P(KeysAtEverySpeedTest, endsAsTypedKeyByKey)
{
    QtStepSender sender;
    compare(GetParam(), everyPace(false), sender);
}

/// The roads a test key offscreen can take as a window system's key would.
std::vector<Case> offscreenRoads()
{
    std::vector<Case> cases = roads();
    std::erase_if(cases, [](const Case &c) { return c.queuedWhileACommandRuns; });
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Roads, KeysAtEverySpeedTest, testing::ValuesIn(offscreenRoads()),
                         [](const testing::TestParamInfo<Case> &info) { return info.param.name; });
