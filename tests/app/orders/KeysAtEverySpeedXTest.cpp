// Keys and clicks do what they do typed slowly at every speed, in a real X session with a window
// manager (scripts/x-session.sh), through every screen they open and close: the order search, the
// order screen, the item screen, the customer screen and the invoice screen's order picker, on
// the keyboards of the United States, France and French Canada (dead keys and AltGr). Each
// sequence runs from the same database key by key (each step once the program has settled from
// the one before: what the user meant), then with 5, 10, 20 and 50 ms between steps and all at
// once; the X server itself keeps the pace (the test extension's own delay), so the keys wait in
// its queue and the program's as they do when a typist is ahead of a busy program. What is stored
// and every box of the screens left open must be the same, also when the program gets the
// processor late (in one burst and 5 ms apart, squeezed onto one busy processor while the X
// server keeps its pace: testsupport::ProcessorSqueeze). A question takes no key pressed before
// it was on screen: where the key-by-key run met one, the others wait until it is on screen too.
// The rule itself has its rows: a key pressed 5-20 ms after Close's Alt+letter leaves the save
// question up when it was pressed before the question was on screen, and one pressed after
// answers it. The same sequences run offscreen key by key and paced (KeysAtEverySpeedTest).

#include <QApplication>
#include <QKeyEvent>

#include <algorithm>
#include <iostream>
#include <optional>
#include <vector>

#include "KeyboardLayout.h"
#include "OrderScreenXFixture.h"
#include "SequenceFixture.h"
#include "tests/support/XInput.h"

namespace {

using namespace keysequence;
using xtest::KeyboardLayout;

/// Steps through the X server's test extension: a batch queued at its pace in the server, then the
/// mark key.
class XStepSender : public StepSender {
public:
    explicit XStepSender(XInput &input) : m_input(input) {}

    bool queues() const override { return true; }
    bool ready() override { return m_input.hasKeyboardFocus(programstate::window()); }
    void send(std::span<const Step> steps, std::span<QWidget *const> controls, int gapMs, bool thenMark) override
    {
        m_input.startPaced(gapMs);
        for (std::size_t i = 0; i < steps.size(); ++i) {
            const Step &step = steps[i];
            if (step.kind == Step::Kind::Click)
                m_input.click(*controls[i]);
            else if (!step.character.isNull())
                m_input.type(QString(step.character));
            else
                m_input.key(step.key, step.modifiers);
        }
        if (thenMark)
            m_input.pressMarkKey();
        m_input.sendQueued();
    }

private:
    XInput &m_input;
};

template <class Param>
class XSequenceTest : public SequenceFixture<OrderScreenXFixture>, public testing::WithParamInterface<Param> {
protected:
    void TearDown() override
    {
        SequenceFixture<OrderScreenXFixture>::TearDown();
        input.readKeyboardMap();  // the session's layout again, for the next test
    }

    /// The layout of `keyboard` on the session's server while `layout` holds it (none: the
    /// session's own).
    void useKeyboard(const KeyboardSetup &keyboard, std::optional<KeyboardLayout> &layout)
    {
        if (keyboard.layout) {
            layout.emplace(keyboard.layout);
            EXPECT_TRUE(layout->isSet());
        }
        input.readKeyboardMap();
    }
};

class KeysAtEverySpeedXTest : public XSequenceTest<Case> {
protected:
    /// The road on its keyboard, key by key and at `paces` (`squeezed`: see compare).
    void compareRoad(const std::vector<Pace> &paces, bool squeezed)
    {
        const Case &c = GetParam();
        std::optional<KeyboardLayout> layout;
        useKeyboard(c.keyboard, layout);
        ASSERT_FALSE(HasFailure());
        XStepSender sender(input);
        compare(c, paces, sender, squeezed);
    }
};

} // namespace

TEST_P(KeysAtEverySpeedXTest, endsAsTypedKeyByKey)
{
    compareRoad(everyPace(true), false);
}

TEST_P(KeysAtEverySpeedXTest, endsAsTypedKeyByKeyOnALoadedMachine)
{
    // The program gets the processor late: it shares one processor with busy threads while the X
    // server keeps its pace, so keys pile up in its queue and come in bigger batches between its
    // slices. The fastest paces, where a late program has the most keys waiting.
    compareRoad({{Pace::Kind::Burst}, {Pace::Kind::Gap, 5}}, true);
}

INSTANTIATE_TEST_SUITE_P(Roads, KeysAtEverySpeedXTest, testing::ValuesIn(roads()),
                         [](const testing::TestParamInfo<Case> &info) { return info.param.name; });

namespace {

/// Notes each key press the program is handed: its key, the window system's stamp, and
/// the moment the question then up (if any) was on screen since. It sees the keys before anything
/// else of the program (the application's last event filter), those a question drops too.
class KeyPresses : public QObject {
public:
    struct Press {
        Qt::Key key;
        quint64 stamp;
        bool toQuestion;
        std::optional<quint64> questionSince;
    };

    KeyPresses() { qApp->installEventFilter(this); }
    ~KeyPresses() override { qApp->removeEventFilter(this); }
    KeyPresses(const KeyPresses &) = delete;
    KeyPresses &operator=(const KeyPresses &) = delete;

    /// The last press of `key`, if any.
    std::optional<Press> last(Qt::Key key) const
    {
        const auto found = std::find_if(m_presses.rbegin(), m_presses.rend(), [key](const Press &p) { return p.key == key; });
        return found == m_presses.rend() ? std::nullopt : std::optional<Press>(*found);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A key that a shortcut takes reaches the program's window as no press at all, only as
        // the shortcut's question to the control that has the focus.
        const bool press = event->type() == QEvent::KeyPress && watched->isWindowType();
        if (!press && event->type() != QEvent::ShortcutOverride)
            return false;
        const auto *key = static_cast<const QKeyEvent *>(event);
        QWidget *active = programstate::activeScreen();
        const bool question = programstate::isQuestion(active);
        m_presses.push_back({Qt::Key(key->key()), key->timestamp(), question,
                             question ? programstate::onScreenSince(*active) : std::nullopt});
        return false;
    }

private:
    std::vector<Press> m_presses;
};

/// A row of the question rule: the answer typed `pace` after Close's Alt+letter, on `keyboard`.
struct QuestionCase {
    KeyboardSetup keyboard;
    const char *answer;  // "t:n" or "!no"
    Pace pace;           // key by key: once the question is on screen
};

std::ostream &operator<<(std::ostream &out, const QuestionCase &c)
{
    return out << c.keyboard.language << " on " << (c.keyboard.layout ? c.keyboard.layout : "us") << ", " << c.answer
               << ' ' << c.pace.name();
}

std::vector<QuestionCase> questionCases()
{
    std::vector<QuestionCase> cases;
    for (const KeyboardSetup &keyboard : {usEnglish, frFrench}) {
        for (const char *answer : {"t:n", "!no"}) {
            for (const Pace pace : {Pace{Pace::Kind::Burst}, Pace{Pace::Kind::Gap, 5}, Pace{Pace::Kind::Gap, 10},
                                    Pace{Pace::Kind::Gap, 20}})
                cases.push_back({keyboard, answer, pace});
        }
        cases.push_back({keyboard, "t:n", {Pace::Kind::KeyByKey}});
    }
    return cases;
}

/// How long the save question took to be on screen after Close's key was pressed, in the
/// window system's milliseconds, over the rows run so far.
std::vector<quint64> &comeUpTimes()
{
    static std::vector<quint64> times;
    return times;
}

using QuestionRuleXTest = XSequenceTest<QuestionCase>;

} // namespace

TEST_P(QuestionRuleXTest, takesOnlyAKeyPressedOnceItWasOnScreen)
{
    // Order 10 with a new charge typed (Close then asks whether to save it), then Close by its
    // Alt+letter and No (its letter, or Alt with it) `pace` after it. The question takes the key
    // if and only if it was pressed once the question was on screen: then the order screen closes
    // unsaved; else the question stays up, and the charge is unsaved either way.
    const QuestionCase &q = GetParam();
    SCOPED_TRACE(testing::Message() << q);
    std::optional<KeyboardLayout> layout;
    useKeyboard(q.keyboard, layout);
    ASSERT_FALSE(HasFailure());
    const Case c{"closeThenNo", Start::Search, q.keyboard,
                 QStringLiteral("t:10 !find | !select | #txtProcessingCharge | C+a t:3 | !close ") + QLatin1String(q.answer)};
    const std::vector<Step> steps = parse(c.sequence, QLatin1String(c.keyboard.language));
    const Qt::Key closeKey = steps[steps.size() - 2].key;
    XStepSender sender(input);
    KeyPresses presses;
    bool questionUp = false;
    std::optional<quint64> since;
    std::set<std::size_t> noBarriers;
    const QString outcome = run(c, steps, q.pace, noBarriers, sender, [&] {
        QWidget *active = programstate::activeScreen();
        questionUp = programstate::isQuestion(active);
        if (questionUp)
            since = programstate::onScreenSince(*active);
    });
    const std::optional<KeyPresses::Press> close = presses.last(closeKey);
    const std::optional<KeyPresses::Press> answer = presses.last(Qt::Key_N);
    ASSERT_TRUE(close && answer) << outcome.toStdString();
    EXPECT_EQ(OrderFixture::text("SELECT order_processing_charge AS t FROM orders WHERE order_no = 10"), u"2.50");
    // The moment the question was on screen: as it was when the answer came, if it took it.
    if (!questionUp)
        since = answer->questionSince;
    ASSERT_TRUE(since) << "the question took a key before it was on screen:\n" << outcome.toStdString();
    EXPECT_EQ(questionUp, answer->stamp < *since)
        << "pressed at " << answer->stamp << ", the question on screen since " << *since << ":\n"
        << outcome.toStdString();
    EXPECT_EQ(outcome.contains(QStringLiteral("OrderDetail")), questionUp) << outcome.toStdString();
    if (q.pace.kind == Pace::Kind::KeyByKey) {
        EXPECT_FALSE(questionUp) << "a key pressed once the question was on screen answers it";
    } else if (q.pace.kind == Pace::Kind::Burst) {
        EXPECT_TRUE(questionUp) << "a key pressed with Close's own goes nowhere";
    }
    if (*since >= close->stamp)
        comeUpTimes().push_back(*since - close->stamp);
    std::vector<quint64> times = comeUpTimes();
    std::sort(times.begin(), times.end());
    std::cout << "[ question ] on screen " << (*since - close->stamp) << " ms after Close's key (" << q
              << "; key pressed " << qint64(answer->stamp - close->stamp) << " ms after it, "
              << (questionUp ? "dropped" : "answered") << "); so far " << times.size() << " rows, median "
              << times[times.size() / 2] << " ms, least " << times.front() << " ms" << std::endl;
}

INSTANTIATE_TEST_SUITE_P(CloseThenNo, QuestionRuleXTest, testing::ValuesIn(questionCases()),
                         [](const testing::TestParamInfo<QuestionCase> &info) {
                             const QuestionCase &q = info.param;
                             const std::string pace = q.pace.kind == Pace::Kind::KeyByKey ? "OnceOnScreen"
                                                      : q.pace.kind == Pace::Kind::Burst
                                                          ? "AtOnce"
                                                          : std::to_string(q.pace.gapMs) + "msAfter";
                             return std::string(q.keyboard.language) + (q.answer[0] == '!' ? "AltN" : "N") + pace;
                         });
