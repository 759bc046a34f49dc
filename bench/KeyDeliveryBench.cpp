// Keys typed into the order screen the way the window system delivers them. Runs in an X session
// (scripts/x-session.sh env QT_QPA_PLATFORM=xcb build/bin/bench_key_delivery); elsewhere every
// case is skipped, since only a window system queues the keys typed while the program is busy
// (offscreen, a test's key is delivered the moment it is made). Each key is pressed through the X
// server's test extension, read by the program from its own X connection and handed by Qt,
// through the input gate, to the box with the focus, in a screen shown as the program shows it.
// The database: customer Adams (2), product 101 of campaign 2005-01 and order 10 of Adams with one
// line.
//
// Goals: a key typed ahead (typed while a command runs, taken in once it has ended) costs no more
// than a key typed while nothing runs (BM_KeyTypedWhileNothingRuns against
// BM_KeysTypedDuringACommand, per key: their time, and their instructions counted by callgrind
// with --toggle-collect on their delivery functions, as docs/performance.md tells); 200 keys typed
// during a command of one second are in the box within 50 ms of its end
// (BM_KeysTypedDuringACommand); Add item's Alt+A, Tab and 200 letters typed at once are painted in
// the item screen's description box soon after the Alt key (BM_AddItemThen200KeysAtOnce).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "app/data/DatabaseFunctions.h"
#include "app/data/OrderObject.h"
#include "app/data/PreferenceObject.h"
#include "app/orders/OrderDetail.h"
#include "app/orders/OrderFunctions.h"
#include "app/orders/OrderItemDetail.h"
#include "app/orders/OrderScreens.h"
#include "app/shell/GlobalFunctions.h"
#include "app/shell/GlobalObjects.h"
#include "app/shell/ScreenTranslator.h"
#include "platform/basic/UiService.h"
#include "platform/ui/InputGate.h"
#include "platform/ui/LeaveChecks.h"
#include "platform/ui/QtUiService.h"
#include "platform/ui/ScreenHost.h"
#include "tests/app/data/DataFolder.h"
#include "tests/app/data/OrderFixture.h"
#include "tests/support/XInput.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int TypedKeys = 200;
constexpr auto CommandTime = std::chrono::seconds(1);
constexpr int TypingGapMs = 4;  // 200 keys in 0.8 s: all typed while the command's second runs
constexpr int LimitMs = 60000;  // the most a case waits for the window system: only one that hangs

double milliseconds(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

/// `count` letters, a to z over and over: keys on the first level of every layout, no Shift.
QString letters(int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += QChar(u'a' + i % 26);
    return text;
}

/// What a text box shows: when its text reached `full` characters, how many it showed at its last
/// paint, and when the paint of the full text was on the screen.
class BoxWatch : public QObject {
public:
    BoxWatch(QLineEdit &box, int full) : m_full(full), m_length([&box] { return int(box.text().size()); })
    {
        connect(&box, &QLineEdit::textChanged, this, [this] { changed(); });
        box.installEventFilter(this);
    }
    BoxWatch(QPlainTextEdit &box, int full)
        : m_full(full), m_length([&box] { return box.document()->characterCount() - 1; })
    {
        connect(&box, &QPlainTextEdit::textChanged, this, [this] { changed(); });
        box.viewport()->installEventFilter(this);
    }

    int painted() const { return m_painted; }
    std::optional<Clock::time_point> fullInBox() const { return m_inBox; }
    std::optional<Clock::time_point> fullOnScreen() const { return m_onScreen; }
    /// Runs once the full text's paint is on the screen.
    void onFullOnScreen(std::function<void()> then) { m_then = std::move(then); }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::Paint)
            return false;
        m_painted = m_length();
        // The window system gets the painted window once every paint of this round is done: the
        // next posted call runs after it.
        if (m_painted == m_full && !m_onScreen && !m_posted) {
            m_posted = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    m_onScreen = Clock::now();
                    if (m_then)
                        m_then();
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    void changed()
    {
        if (!m_inBox && m_length() == m_full)
            m_inBox = Clock::now();
    }

    int m_full;
    std::function<int()> m_length;
    int m_painted = -1;
    bool m_posted = false;
    std::optional<Clock::time_point> m_inBox;
    std::optional<Clock::time_point> m_onScreen;
    std::function<void()> m_then;
};

/// Lets the program run its events, waiting for them as its event loop does, until `done` holds
/// or the case's limit has passed.
class EventRunner {
public:
    EventRunner()
    {
        m_limit.setSingleShot(true);
        QObject::connect(&m_limit, &QTimer::timeout, [this] { m_expired = true; });
        m_limit.start(LimitMs);
    }

    bool runUntil(const std::function<bool()> &done)
    {
        while (!done()) {
            if (m_expired)
                return false;
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        return true;
    }

private:
    QTimer m_limit;
    bool m_expired = false;
};

/// The program as main() makes it (the input gate, the UI service's real boxes) on a fixture
/// database, in an X session, with order 10 on the screen as the order search opens it: shown,
/// active, the user's keyboard sent to its window.
class OrderOnScreen {
public:
    OrderOnScreen()
    {
        ui::InputGate::install();
        prepareDatabase();
        shell::ScreenTranslator::setLanguageSource([] {
            shell::GetSystemInfo(gPreference());
            return gPreference().Language;
        });
        OrderFixture::exec("UPDATE system_information SET language = 'english', campaign_id = '2005-01', "
                           "tax1_amount = '5', tax2_amount = '7.5', tax1_enabled = 'Y', tax2_enabled = 'Y', "
                           "tax1_name = 'GST', tax2_name = 'PST', processing_charge = '2.50'");
        OrderFixture::addCustomer(2, QStringLiteral("Adams, Ann"));
        OrderFixture::addProduct({101, 101, QStringLiteral("2005-01"), QStringLiteral("Soap"),
                                  QStringLiteral("10.00"), QStringLiteral("Savon")});
        OrderFixture::addOrder({10, 2, QStringLiteral("2005-01")});
        OrderFixture::addLine({10, 101, 2, QStringLiteral("10.00")});
        shell::GetSystemInfo(gPreference());

        shell::gOrder() = OrderObject();
        shell::gOrder().Id = QStringLiteral("10");
        orders::mOrder_Load(shell::gOrder());
        m_screen = &orders::orderDetail();
        ui::ScreenHost::instance().show(*m_screen);
        m_screen->activateWindow();
    }

    ~OrderOnScreen()
    {
        if (orders::isOrderItemDetailLoaded())
            orders::orderItemDetail().done(QDialog::Rejected);
        if (orders::isOrderDetailLoaded())
            orders::orderDetail().unloadAfterDelete();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        shell::ScreenTranslator::setLanguageSource({});
        gPreference() = PreferenceObject();
        shell::gOrder() = OrderObject();
    }

    OrderOnScreen(const OrderOnScreen &) = delete;
    OrderOnScreen &operator=(const OrderOnScreen &) = delete;

    orders::OrderDetail &screen() const { return *m_screen; }

    /// Puts the focus in `box` once the screen is the user's (active, its activation done, no
    /// command running, the X server sending the keyboard to its window) and waits until the
    /// program has read everything sent so far, the focus still there.
    bool focus(QWidget &box, EventRunner &events)
    {
        const auto usersScreen = [&] {
            return m_screen->isActiveWindow() && !ui::ScreenHost::instance().activationPending(*m_screen)
                   && !ui::LeaveChecks::commandRuns(*m_screen) && input.hasKeyboardFocus(*m_screen);
        };
        if (!events.runUntil(usersScreen))
            return false;
        box.setFocus(Qt::OtherFocusReason);
        const int mark = input.mark(box);
        return events.runUntil([&] { return input.marked(mark); }) && usersScreen() && box.hasFocus();
    }

    XInput input;

private:
    DataFolder m_folder;
    ui::QtUiService m_ui;
    basic::ScopedUiService m_uiScope{m_ui};
    QPointer<orders::OrderDetail> m_screen;
};

/// Order 10 on the screen, or null (the case skipped with the reason) outside an X session.
std::unique_ptr<OrderOnScreen> orderOnScreen(benchmark::State &state)
{
    if (QGuiApplication::platformName() != u"xcb") {
        state.SkipWithError("needs an X session: "
                            "scripts/x-session.sh env QT_QPA_PLATFORM=xcb build/bin/bench_key_delivery");
        return nullptr;
    }
    auto order = std::make_unique<OrderOnScreen>();
    if (!order->input.isOpen()) {
        state.SkipWithError("no X display with the test extension");
        return nullptr;
    }
    return order;
}

/// The order screen's message box, emptied and given the focus; null when the keyboard did not
/// come to it.
QPlainTextEdit *emptyMessageBox(OrderOnScreen &order, EventRunner &events)
{
    auto *box = order.screen().findChild<QPlainTextEdit *>(QStringLiteral("txtInvoiceMessage"));
    if (!box)
        return nullptr;
    box->clear();
    return order.focus(*box, events) ? box : nullptr;
}

/// Every case: one pass of 200 keys a repetition, timed by the case itself, seven repetitions.
void keyCase(benchmark::internal::Benchmark *b)
{
    b->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(7);
}

// The delivery functions are the parts callgrind counts (--toggle-collect): the program taking in
// keys the X server has already sent it, until the box has painted them.

/// One key typed while nothing runs, until the box has painted it.
[[gnu::noinline]] bool deliverKeyTypedWhileNothingRuns(EventRunner &events, const BoxWatch &watch, int length)
{
    return events.runUntil([&] { return watch.painted() >= length; });
}

/// The keys typed while a command ran, from its end until the box has painted them all.
[[gnu::noinline]] bool deliverKeysTypedAhead(EventRunner &events, const BoxWatch &watch)
{
    return events.runUntil([&] { return watch.fullOnScreen().has_value(); });
}

/// 200 keys typed one after the other into the order screen's message box, each once the program
/// has painted the one before, while no command runs. The time is that of the program alone: from
/// the moment the X server has taken a key until the box has painted it, 200 keys a repetition.
void BM_KeyTypedWhileNothingRuns(benchmark::State &state)
{
    const std::unique_ptr<OrderOnScreen> shown = orderOnScreen(state);
    if (!shown)
        return;
    OrderOnScreen &order = *shown;
    const QString text = letters(TypedKeys);
    double perKey = 0;
    for (auto _ : state) {
        EventRunner events;
        QPlainTextEdit *box = emptyMessageBox(order, events);
        if (!box) {
            state.SkipWithError("the message box did not get the keyboard");
            return;
        }
        BoxWatch watch(*box, TypedKeys);
        Clock::duration taken{};
        for (int i = 0; i < TypedKeys; ++i) {
            order.input.type(text.mid(i, 1));  // returns once the X server has taken the key
            const Clock::time_point typed = Clock::now();
            if (!deliverKeyTypedWhileNothingRuns(events, watch, i + 1)) {
                state.SkipWithError("a key did not reach the box");
                return;
            }
            taken += Clock::now() - typed;
        }
        if (box->toPlainText() != text) {
            state.SkipWithError("the box does not hold what was typed");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(taken).count());
        perKey = milliseconds(taken) * 1000 / TypedKeys;
    }
    state.counters["us_per_key"] = perKey;
}
BENCHMARK(BM_KeyTypedWhileNothingRuns)->Apply(keyCase);

/// A command of the order screen that runs one second without letting events run, while 200
/// letters are typed into the message box (one every 4 ms, as the X server sends them, from the
/// command's start). The time: from the command's end until the 200th letter is in the box;
/// painted_ms until the box's paint of all 200 is on the screen; us_per_key that divided by 200.
void BM_KeysTypedDuringACommand(benchmark::State &state)
{
    const std::unique_ptr<OrderOnScreen> shown = orderOnScreen(state);
    if (!shown)
        return;
    OrderOnScreen &order = *shown;
    auto *checks = order.screen().findChild<ui::LeaveChecks *>(QString(), Qt::FindDirectChildrenOnly);
    if (!checks) {
        state.SkipWithError("the order screen runs no commands");
        return;
    }
    const QString text = letters(TypedKeys);
    double painted = 0;
    double typingWait = 0;
    for (auto _ : state) {
        EventRunner events;
        QPlainTextEdit *box = emptyMessageBox(order, events);
        if (!box) {
            state.SkipWithError("the message box did not get the keyboard");
            return;
        }
        BoxWatch watch(*box, TypedKeys);
        order.input.typeAtPace(text, TypingGapMs, *box);
        checks->run([&] {
            const Clock::time_point until = Clock::now() + CommandTime;
            while (Clock::now() < until) {
            }
            // A round trip on the typing connection: it waits while the X server still sends keys.
            order.input.mark(*box);
            typingWait = milliseconds(Clock::now() - until);
        });
        const Clock::time_point ended = Clock::now();
        if (!box->toPlainText().isEmpty()) {
            state.SkipWithError("a key reached the box while the command ran");
            return;
        }
        if (!deliverKeysTypedAhead(events, watch) || box->toPlainText() != text) {
            state.SkipWithError("the box does not hold what was typed");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(*watch.fullInBox() - ended).count());
        painted = milliseconds(*watch.fullOnScreen() - ended);
    }
    state.counters["painted_ms"] = painted;
    state.counters["us_per_key"] = painted * 1000 / TypedKeys;
    state.counters["typing_wait_ms"] = typingWait;  // more than a round trip: the second was too short
}
BENCHMARK(BM_KeysTypedDuringACommand)->Apply(keyCase);

/// Add item's Alt+A, Tab and 200 letters, typed at once while the order screen has the keyboard
/// (its customer box the focus): Add item opens the item screen (made anew, as each time after it
/// was closed), Tab takes the focus from the product number to the description, and the letters go
/// there. The time: from the keys' going to the X server until the description box's paint of all
/// 200 letters is on the screen; in_box_ms until the 200th letter is in the box.
void BM_AddItemThen200KeysAtOnce(benchmark::State &state)
{
    const std::unique_ptr<OrderOnScreen> shown = orderOnScreen(state);
    if (!shown)
        return;
    OrderOnScreen &order = *shown;
    auto *customer = order.screen().findChild<QWidget *>(QStringLiteral("cboCustomer"));
    if (!customer) {
        state.SkipWithError("no customer box");
        return;
    }
    const QString text = letters(TypedKeys);
    double inBox = 0;
    for (auto _ : state) {
        EventRunner events;
        if (!order.focus(*customer, events)) {
            state.SkipWithError("the customer box did not get the keyboard");
            return;
        }
        // The description box is watched from the moment it gets the focus.
        std::unique_ptr<BoxWatch> watch;
        QPointer<QDialog> item;
        QString typed;
        QObject context;
        QObject::connect(qApp, &QApplication::focusChanged, &context, [&](QWidget *, QWidget *now) {
            auto *description = qobject_cast<QLineEdit *>(now);
            if (watch || !description || description->objectName() != u"txtDesc")
                return;
            item = &orders::orderItemDetail();
            watch = std::make_unique<BoxWatch>(*description, TypedKeys);
            watch->onFullOnScreen([&, description] {
                typed = description->text();
                item->done(QDialog::Rejected);
            });
        });
        order.input.startBurst();
        order.input.key(Qt::Key_A, Qt::AltModifier);
        order.input.key(Qt::Key_Tab);
        order.input.type(text);
        const Clock::time_point sent = Clock::now();
        order.input.sendBurst(order.screen());
        if (!events.runUntil([&] {
                return watch && watch->fullOnScreen() && !(item && item->isVisible())
                       && !ui::LeaveChecks::commandRuns(order.screen());
            })
            || typed != text) {
            state.SkipWithError("the description box does not hold what was typed");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(*watch->fullOnScreen() - sent).count());
        inBox = milliseconds(*watch->fullInBox() - sent);
        watch.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the item screen closed
    }
    state.counters["in_box_ms"] = inBox;
}
BENCHMARK(BM_AddItemThen200KeysAtOnce)->Apply(keyCase);

} // namespace
