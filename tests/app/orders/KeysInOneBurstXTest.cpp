// Keys read in one burst do what the same keys typed slowly do, in a real X session with a window
// manager (scripts/x-session.sh), through every screen the keys open and close: the order search,
// the order screen, the item screen, the customer screen and the invoice screen's order picker.
// Each sequence runs twice from the same database: key by key, the program settled after each key
// and at least 150 ms between keys (what the user meant), then all at once in one batch of the X
// server's test extension, as a slow machine reads the keys a typist was ahead of it with. What
// is stored and what the screens show must be the same. A question or message box takes no key
// typed before it came up: where the key-by-key run met one, the burst stops until it is up too.

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "KeyboardLayout.h"
#include "ModalWaits.h"
#include "OrderScreenXFixture.h"
#include "app/data/DataLocation.h"
#include "app/reports/CustomerInvoiceDetail.h"
#include "app/reports/ReportScreens.h"
#include "platform/ui/AdminStandardConfirmDialog.h"
#include "platform/ui/InputGate.h"
#include "platform/ui/LeaveChecks.h"
#include "platform/ui/ProgramWindow.h"

namespace {

using xtest::endModals;
using xtest::KeyboardLayout;
using xtest::waitFor;

/// The screen a sequence begins on: the order search as the dashboard's Change an order opens
/// it, or the customer invoice screen.
enum class Start : std::uint8_t { Search, Invoice };

struct KeyboardSetup {
    const char *layout;    // nullptr: the X server's own (the United States)
    const char *language;  // the working language
};

/// One step of a sequence, as written: "t:text" types the characters ("^" the dead circumflex),
/// "!name" a command by its Alt+letter in the working language (commandKeys), "A+x", "C+x", "G+x"
/// a key with Alt, Control or AltGr, "Enter", "Tab", "Esc", "Down", "Up", "BS", "Home" and "End"
/// their keys; "|" waits until the program has settled (the burst ends there), "#name" clicks the
/// control of the active window, "@name" gives it the focus (a grid its first line); "*name"
/// clicks the control too, but in the burst with the keys after it.
struct Step {
    enum class Kind : std::uint8_t { Key, Settle, Click, Focus };
    bool inBurst = true;  // a Key, or a Click that the keys after it do not wait for
    Kind kind = Kind::Key;
    Qt::Key key = Qt::Key_unknown;
    Qt::KeyboardModifiers modifiers;
    QChar character;  // typed as a character (Shift as the map needs it), when not null
    QString control;  // of Click and Focus
};

struct Command {
    const char *name;
    Qt::Key english;
    Qt::Key french;
};

// The access letters of the commands the sequences use, as the screens caption them.
const Command commandKeys[] = {
    {"find", Qt::Key_F, Qt::Key_T},      // the order search's and the order screen's Find
    {"select", Qt::Key_S, Qt::Key_S},    // the order search's Select
    {"close", Qt::Key_C, Qt::Key_F},     // Close of every screen
    {"save", Qt::Key_V, Qt::Key_E},      // the order and customer screens' Save
    {"yes", Qt::Key_Y, Qt::Key_O},       // the save question
    {"no", Qt::Key_N, Qt::Key_N},
    {"ok", Qt::Key_O, Qt::Key_O},        // the item screen's OK
    {"add", Qt::Key_A, Qt::Key_A},       // the order screen's Add item, the invoice screen's Add an order
    {"modify", Qt::Key_M, Qt::Key_M},    // the order screen's Modify item
    {"customer", Qt::Key_W, Qt::Key_unknown},  // the order screen's New customer (English only)
    {"new", Qt::Key_N, Qt::Key_N},       // the customer screen's New
};

Qt::Key namedKey(const QString &name)
{
    static const std::pair<const char *, Qt::Key> keys[] = {
        {"Enter", Qt::Key_Return}, {"Tab", Qt::Key_Tab},   {"Esc", Qt::Key_Escape}, {"Down", Qt::Key_Down},
        {"Up", Qt::Key_Up},        {"BS", Qt::Key_Backspace}, {"Home", Qt::Key_Home}, {"End", Qt::Key_End}};
    for (const auto &[text, key] : keys) {
        if (name == QLatin1String(text))
            return key;
    }
    return Qt::Key_unknown;
}

/// The steps of `sequence` in `language`; throws on a step it cannot read.
std::vector<Step> parse(const QString &sequence, const QString &language)
{
    std::vector<Step> steps;
    const bool french = language == u"french";
    for (const QString &word : sequence.split(u' ', Qt::SkipEmptyParts)) {
        Step step;
        if (word == u"|") {
            step.kind = Step::Kind::Settle;
            step.inBurst = false;
        } else if (word.startsWith(u'#') || word.startsWith(u'@') || word.startsWith(u'*')) {
            step.kind = word.startsWith(u'@') ? Step::Kind::Focus : Step::Kind::Click;
            step.inBurst = word.startsWith(u'*');
            step.control = word.mid(1);
        } else if (word.startsWith(QLatin1String("t:"))) {
            for (const QChar c : word.mid(2)) {
                Step typed;
                if (c == u'^')
                    typed.key = Qt::Key_Dead_Circumflex;
                else
                    typed.character = c;
                steps.push_back(typed);
            }
            continue;
        } else if (word.startsWith(u'!')) {
            const auto found = std::find_if(std::begin(commandKeys), std::end(commandKeys),
                                            [&](const Command &c) { return word.mid(1) == QLatin1String(c.name); });
            if (found == std::end(commandKeys) || (french ? found->french : found->english) == Qt::Key_unknown)
                throw std::invalid_argument("no command key " + word.toStdString() + " in " + language.toStdString());
            step.key = french ? found->french : found->english;
            step.modifiers = Qt::AltModifier;
        } else if (word.size() == 3 && word[1] == u'+') {
            const QChar k = word[2].toUpper();
            step.key = Qt::Key(k.unicode());
            step.modifiers = word[0] == u'A' ? Qt::AltModifier
                             : word[0] == u'C' ? Qt::ControlModifier
                                               : Qt::GroupSwitchModifier;
        } else {
            step.key = namedKey(word);
            if (step.key == Qt::Key_unknown)
                throw std::invalid_argument("no key " + word.toStdString());
        }
        steps.push_back(step);
    }
    return steps;
}

struct Case {
    std::string name;
    Start start;
    KeyboardSetup keyboard;
    QString sequence;
    /// What the lines of the orders must be afterwards ("order:product x quantity", credits with
    /// "y"), when the case also says what the keys are meant to do; empty: only the two runs are
    /// compared.
    QString lines = {};
};

std::ostream &operator<<(std::ostream &out, const Case &c)
{
    return out << c.name << " [" << (c.keyboard.layout ? c.keyboard.layout : "us") << ", " << c.keyboard.language
               << ", from the " << (c.start == Start::Search ? "order search" : "invoice screen") << "]: "
               << c.sequence.toStdString();
}

const KeyboardSetup usEnglish{nullptr, "english"};
const KeyboardSetup usFrench{nullptr, "french"};
const KeyboardSetup frFrench{"fr", "french"};
const KeyboardSetup frEnglish{"fr", "english"};
const KeyboardSetup caFrench{"ca", "french"};

// The order opened from the search, the program settled after Find and after Select. Order 10 of
// Adams holds Soap x2, Lotion x1 (a credit) and Cream x1; orders 11-13 have no lines.
const QString open10 = QStringLiteral("t:10 !find | !select | ");
const QString open11 = QStringLiteral("t:11 !find | !select | ");

/// The roads where typists lost keys, or saw them go elsewhere, each with a keyboard they had.
std::vector<Case> fixedCases()
{
    std::vector<Case> cases = {
        // A new charge typed with Modify item's quantity and OK, which closes the item screen.
        {"modifyOkThenANewCharge", Start::Search, usFrench,
         open10 + QStringLiteral("#txtProcessingCharge | !modify t:4 !ok C+a t:3,17")},
        {"modifyOkThenANewChargeEnglish", Start::Search, usEnglish,
         open10 + QStringLiteral("#txtProcessingCharge | !modify t:4 !ok C+a t:3.17")},
        {"modifyClickedOkThenANewCharge", Start::Search, usFrench,
         open10 + QStringLiteral("#txtProcessingCharge | *cmdEditProduct t:4 !ok C+a t:3,17")},
        // A digit typed with each command that goes back to the order search.
        {"closeThenADigitInTheSearch", Start::Search, usEnglish, open10 + QStringLiteral("!close t:2")},
        {"findThenADigitInTheSearch", Start::Search, usEnglish, open10 + QStringLiteral("!find t:2")},
        {"yesThenADigitInTheSearch", Start::Search, usEnglish,
         open10 + QStringLiteral("#txtProcessingCharge | C+a t:3 !close | !yes t:2")},
        {"noThenADigitInTheSearch", Start::Search, usFrench,
         open10 + QStringLiteral("#txtProcessingCharge | C+a t:3 !close | !no t:2")},
        // The invoice screen's Add an order and an order number, four rounds (each ends at the
        // message that says what was added).
        {"addAnOrderAndItsNumberFourTimes", Start::Invoice, usEnglish,
         QStringLiteral("!add t:10 !find !select | Enter !add t:11 !find !select | Enter !add t:12 !find !select | "
                        "Enter !add t:13 !find !select | Enter")},
        {"addAnOrderAndItsNumber", Start::Invoice, usFrench, QStringLiteral("!add t:12 !find !select | Enter")},
        // A dead key in the burst with Add item's Alt+letter.
        {"deadKeyWithAddItemCanadianFrench", Start::Search, caFrench, open11 + QStringLiteral("!add t:a^eb")},
        {"deadKeyWithAddItemFrench", Start::Search, frFrench, open11 + QStringLiteral("!add t:a^eb")},
        // What AltGr types, in the burst with New customer's Alt+letter.
        {"altGrWithNewCustomer", Start::Search, frEnglish,
         open11 + QStringLiteral("!customer t:Dunn G+0 t:b")},
        // A customer saved, then New and the next one's name, in one burst.
        {"saveThenNewThenAName", Start::Search, usEnglish,
         open11 + QStringLiteral("!customer t:Dunn !save !new t:Eve !close !no")},
        // After OK on a modified line the grid's current line is that line: Down and Modify item
        // then modify the next line.
        {"downThenModifyAfterOk", Start::Search, usEnglish,
         open10 + QStringLiteral("@gridItems | !modify C+a t:4 !ok Down !modify C+a t:5 !ok"),
         QStringLiteral("10:101x4n 10:102x5y 10:103x1n")},
    };
    return cases;
}

/// The sequences the program cannot do as typed: skipped, DORVANTA_RUN_KNOWN_FAILING=1 runs them
/// all the same. A click on Modify item in the burst with the keys after it: the window manager
/// takes a click on a window in its own grab and lets it go on to the program only once it has
/// raised the window, while the X server goes on sending the keys typed after it; the program
/// reads the keys before the click it has not been sent, and the first goes to the box the user
/// was in.
const std::set<std::string> knownFailing = {
    "modifyClickedOkThenANewCharge",
};

/// A sequence of commands and typing that a user could type on the screens it passes through,
/// drawn from `draw`: a small grammar over the order search, the order screen, the item screen,
/// the customer screen (English), and the invoice screen with its order picker. On a French
/// `layout` ("fr", "ca") it types the dead circumflex and AltGr's "@" too.
QString generated(std::mt19937 &draw, Start start, bool english, const char *layout)
{
    const QString at = layout && qstrcmp(layout, "ca") == 0 ? QStringLiteral("G+2") : QStringLiteral("G+0");
    const auto pick = [&draw](std::initializer_list<const char *> choices) {
        return QLatin1String(*(choices.begin() + draw() % choices.size()));
    };
    enum class Screen : std::uint8_t { Search, Order, Item, Customer, Invoice, Picker };
    Screen screen = start == Start::Search ? Screen::Search : Screen::Invoice;
    bool addMode = false;
    QStringList words;
    for (int i = 0; i < 7; ++i) {
        switch (screen) {
        case Screen::Search:
        case Screen::Picker:
            words << pick({"t:10", "t:11", "t:1 BS t:10"}) << QStringLiteral("!find") << QStringLiteral("!select");
            if (screen == Screen::Picker) {
                words << QStringLiteral("Enter");  // the message that says what was added
                screen = Screen::Invoice;
            } else {
                screen = Screen::Order;
            }
            break;
        case Screen::Order: {
            const unsigned choice = draw() % (english ? 6 : 5);
            if (choice == 0) {
                words << QStringLiteral("!add");
                screen = Screen::Item;
                addMode = true;
            } else if (choice == 1) {
                words << QStringLiteral("!modify");
                screen = Screen::Item;
                addMode = false;
            } else if (choice == 2) {
                words << pick({"!close", "!find"});
                screen = Screen::Search;
            } else if (choice == 3) {
                words << pick({"Tab", "Tab Tab", "Home"});
            } else if (choice == 4) {
                words << pick({"!save", "Tab t:5"});
            } else {
                words << QStringLiteral("!customer");
                screen = Screen::Customer;
            }
            break;
        }
        case Screen::Item:
            if (addMode)
                words << QString(layout ? pick({"t:101 Enter t:3 !ok", "t:102 Enter !ok", "t:^a BS", "AT BS t:102 Enter !ok"})
                                        : pick({"t:101 Enter t:3 !ok", "t:102 Enter !ok", "t:10 BS t:3 Enter t:2 !ok"}))
                             .replace(QLatin1String("AT"), at);
            else
                words << pick({"C+a t:7", "End BS t:6"}) << QStringLiteral("!ok");
            if (!addMode || draw() % 2 == 0) {
                if (addMode)
                    words << QStringLiteral("!close");
                screen = Screen::Order;
            }
            break;
        case Screen::Customer:
            words << QString(layout ? pick({"t:Dunn", "t:Eve Tab t:Fay", "t:Gil BS", "t:Ann AT t:b"})
                                    : pick({"t:Dunn", "t:Eve Tab t:Fay", "t:Gil BS"}))
                         .replace(QLatin1String("AT"), at)
                  << QStringLiteral("!close") << pick({"!no", "!yes"});
            screen = Screen::Order;
            break;
        case Screen::Invoice:
            words << QStringLiteral("!add");
            screen = Screen::Picker;
            break;
        }
    }
    return words.join(u' ');
}

/// The windows of the program on screen (no popup).
QWidgetList shownWindows()
{
    QWidgetList shown;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (top->isVisible() && top->isWindow() && top->windowType() != Qt::Popup && top->windowType() != Qt::ToolTip)
            shown << top;
    }
    return shown;
}

/// A box that asks or tells, answered by its buttons: it takes no key typed before it came up.
bool isQuestion(const QWidget *w)
{
    return qobject_cast<const QMessageBox *>(w) || qobject_cast<const ui::AdminStandardConfirmDialog *>(w);
}

/// True when the program waits for the user: the active window (not behind a modal one) has
/// the X server's keyboard and runs no command (a screen below may run the command that
/// opened it); or no window of it is up.
bool waitsForTheUser(const XInput &input)
{
    const QWidgetList shown = shownWindows();
    if (shown.isEmpty())
        return true;
    QWidget *active = QApplication::activeWindow();
    QWidget *screen = ui::ProgramWindow::instance().activeScreen();
    QWidget *modal = QApplication::activeModalWidget();
    return active && (!modal || modal == active) && input.hasKeyboardFocus(*active)
           && !(screen && ui::LeaveChecks::commandRuns(*screen));
}

/// A round trip on the program's own connection to the X server that runs none of its events (a
/// key run from inside the driver's step would run its command there, where the driver cannot
/// step on): what the server sent before the answer, keys the program sent itself again included,
/// is then on its way to the program.
void roundTrip()
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (xcb_connection_t *connection = x11 ? x11->connection() : nullptr)
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

/// What the database holds and the screens show.
QString outcome()
{
    QStringList out;
    out << QStringLiteral("orders: ")
               + OrderFixture::texts("SELECT order_no || ':' || ifnull(customer_id, '') || ':' || "
                                     "ifnull(order_processing_charge, '') || ':' || ifnull(order_invoice_message, '') "
                                     "AS t FROM orders ORDER BY order_no");
    out << QStringLiteral("lines: ")
               + OrderFixture::texts("SELECT order_no || ':' || product_key || 'x' || item_quantity || "
                                     "ifnull(item_credit_flag, '') AS t FROM order_item ORDER BY order_no, product_key");
    out << QStringLiteral("customers: ")
               + OrderFixture::texts("SELECT customer_id || ':' || ifnull(customer_file_by, '') || ':' || "
                                     "ifnull(customer_lastname, '') || ':' || ifnull(customer_firstname, '') AS t "
                                     "FROM customer ORDER BY customer_id");
    QWidgetList shown = shownWindows();
    std::sort(shown.begin(), shown.end(), [](QWidget *a, QWidget *b) { return a->objectName() < b->objectName(); });
    const QWidget *focus = QApplication::focusWidget();
    for (QWidget *window : shown) {
        QStringList parts;
        parts << (window->objectName().isEmpty() ? QString::fromLatin1(window->metaObject()->className())
                                                 : window->objectName())
                     + (window == QApplication::activeWindow() ? QStringLiteral(" (active)") : QString());
        if (focus && focus->window() == window)
            parts << QStringLiteral("focus ") + focus->objectName();
        for (QWidget *w : window->findChildren<QWidget *>()) {
            if (w->window() != window || !w->isVisible() || w->objectName().isEmpty())
                continue;
            if (auto *line = qobject_cast<QLineEdit *>(w))
                parts << w->objectName() + u'=' + line->text();
            else if (auto *combo = qobject_cast<QComboBox *>(w))
                parts << w->objectName() + u'=' + combo->currentText();
            else if (auto *text = qobject_cast<QPlainTextEdit *>(w))
                parts << w->objectName() + u'=' + text->toPlainText();
            else if (auto *table = qobject_cast<ui::FlexGrid *>(w))
                parts << w->objectName() + QStringLiteral("=line ") + QString::number(table->row()) + u'/'
                             + QString::number(table->rows() - 1);
            else if (auto *label = qobject_cast<QLabel *>(w); label && isQuestion(window))
                parts << w->objectName() + u'=' + label->text();
        }
        out << parts.join(QStringLiteral("; "));
    }
    if (QWidget *active = QApplication::activeWindow(); active && !shown.contains(active))
        out << QStringLiteral("active: ") + QString::fromLatin1(active->metaObject()->className()) + u' '
                   + active->objectName();
    return out.join(u'\n');
}

/// Sends a sequence's steps to the program from whichever event loop runs (the screens' modal
/// loops too), each once the program waits for the user: key by key, at least 150 ms apart, or
/// in bursts that end at the steps after which `barriers` says a question or message came up
/// (which the key-by-key run fills in), at "|" and at clicks and focus steps of their own.
class Driver : public QObject {
public:
    Driver(XInput &input, const std::vector<Step> &steps, bool burst, std::set<std::size_t> &barriers)
        : m_input(input), m_steps(steps), m_burst(burst), m_barriers(barriers)
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { tick(); });
        m_timer.start();
    }

    bool finished() const { return m_finished; }
    /// What came of the steps (outcome()), once finished.
    QString result() const { return m_result; }
    /// Why a step could not be taken, or nothing.
    QString problem() const { return m_problem; }
    std::size_t next() const { return m_next; }

private:
    void tick()
    {
        if (m_finished) {
            endModals();  // also what comes up as the screens unwind
            return;
        }
        if (!m_started) {
            m_started = !shownWindows().isEmpty();
            return;
        }
        if ((!m_burst && m_mark >= 0 && m_sinceKey.elapsed() < 150) || !settled())
            return;
        noteQuestion();
        if (m_next == m_steps.size()) {
            finish(m_settledOutcome);
            return;
        }
        QWidget *active = QApplication::activeWindow();
        m_questionBefore = isQuestion(active) ? active : nullptr;
        const Step &step = m_steps[m_next];
        if (step.kind == Step::Kind::Settle) {
            ++m_next;
            m_calm = 0;
        } else if (!active) {
            finish({}, QStringLiteral("no window of the program is active for step ") + QString::number(m_next));
        } else if (!m_burst || !step.inBurst) {
            if (send(step, *active))
                ++m_next;
            marked(*active);
        } else {
            sendBurst(*active);
        }
    }

    /// The program waits for the user, has read all that was sent, and shows the same across
    /// round trips to the X server (keys it sends itself again come before their answers) and
    /// passes of events.
    bool settled()
    {
        if (!waitsForTheUser(m_input) || (m_mark >= 0 && !m_input.marked(m_mark))) {
            m_calm = 0;
            return false;
        }
        const QString now = outcome();
        m_calm = now == m_settledOutcome ? m_calm + 1 : 0;
        m_settledOutcome = now;
        roundTrip();
        return m_calm >= 3;
    }

    /// Key by key: a question or message that the last step brought up ends a burst there.
    void noteQuestion()
    {
        QWidget *active = QApplication::activeWindow();
        if (!m_burst && m_next > 0 && isQuestion(active) && active != m_questionBefore)
            m_barriers.insert(m_next - 1);
    }

    /// Takes `step` on the active window `active`; false, the run finished, when it cannot.
    bool send(const Step &step, QWidget &active)
    {
        if (step.kind == Step::Kind::Key) {
            if (!step.character.isNull())
                m_input.type(QString(step.character));
            else
                m_input.key(step.key, step.modifiers);
            return true;
        }
        QWidget *control = active.findChild<QWidget *>(step.control);
        if (!control || !control->isVisible()) {
            finish({}, QStringLiteral("no control ") + step.control + QStringLiteral(" shown on ") + active.objectName());
            return false;
        }
        if (step.kind == Step::Kind::Click) {
            m_input.click(*control);
        } else {
            if (auto *table = qobject_cast<ui::FlexGrid *>(control))
                table->setRow(1);
            control->setFocus(Qt::OtherFocusReason);
        }
        return true;
    }

    /// Sends the steps up to the next end of a burst in one batch.
    void sendBurst(QWidget &active)
    {
        m_input.startBurst();
        while (m_next < m_steps.size() && m_steps[m_next].inBurst && !m_finished) {
            send(m_steps[m_next], active);
            if (m_barriers.contains(m_next++))
                break;
        }
        m_mark = m_input.sendBurst(active);
        m_calm = 0;
    }

    /// Marks what was sent to `window`; the next step waits until the program has read it.
    void marked(QWidget &window)
    {
        if (m_finished)
            return;
        m_mark = m_input.mark(window);
        m_sinceKey.start();
        m_calm = 0;
    }

    void finish(const QString &result, const QString &problem = {})
    {
        m_finished = true;
        m_result = result;
        m_problem = problem;
        endModals();
    }

    XInput &m_input;
    const std::vector<Step> &m_steps;
    const bool m_burst;
    std::set<std::size_t> &m_barriers;
    QTimer m_timer;
    std::size_t m_next = 0;
    int m_mark = -1;
    QElapsedTimer m_sinceKey;
    QString m_settledOutcome;
    int m_calm = 0;  // the checks in a row that found the program waiting and showing the same
    bool m_started = false;
    bool m_finished = false;
    QString m_result;
    QString m_problem;
    QPointer<QWidget> m_questionBefore;  // the question up before the last step, if any
};

/// Sequences drawn under a fixed seed: three on each keyboard, two from the order search and one
/// from the invoice screen.
std::vector<Case> generatedCases()
{
    std::mt19937 draw(20261217);
    const KeyboardSetup keyboards[] = {usEnglish, frFrench, frEnglish, caFrench};
    const char *const names[] = {"usEnglish", "frFrench", "frEnglish", "caFrench"};
    std::vector<Case> cases;
    for (std::size_t k = 0; k < std::size(keyboards); ++k) {
        const bool inEnglish = qstrcmp(keyboards[k].language, "english") == 0;
        int n = 0;
        for (const Start start : {Start::Search, Start::Search, Start::Invoice}) {
            cases.push_back({std::string(names[k]) + (start == Start::Search ? "FromTheSearch" : "FromTheInvoice")
                                 + std::to_string(++n),
                             start, keyboards[k], generated(draw, start, inEnglish, keyboards[k].layout)});
        }
    }
    return cases;
}

class KeysInOneBurstXTest : public OrderScreenXFixture, public testing::WithParamInterface<Case> {
protected:
    void SetUp() override
    {
        OrderScreenXFixture::SetUp();
        if (HasFatalFailure())
            return;
        reports::registerReportScreens();
        OrderFixture::addProduct({103, 103, QStringLiteral("2005-01"), QStringLiteral("Cream"), QStringLiteral("5.00"),
                                  QStringLiteral("Crème")});
        OrderFixture::addLine({10, 103, 1, QStringLiteral("5.00")});
        OrderFixture::addOrder({12, 3, QStringLiteral("2005-01")});
        OrderFixture::addOrder({13, 5, QStringLiteral("2005-01")});
        // Every run starts from this file.
        closeDatabase();
        m_start = folder.path() + QStringLiteral("/start.db");
        ASSERT_TRUE(QFile::copy(DataLocation::databasePath(), m_start));
    }

    void TearDown() override
    {
        endScreens();
        OrderScreenXFixture::TearDown();
        input.readKeyboardMap();  // the session's layout again, for the next test
    }

    /// The database as it was when the test began.
    void restoreDatabase()
    {
        closeDatabase();
        const QString path = DataLocation::databasePath();
        ASSERT_TRUE(QFile::remove(path));
        ASSERT_TRUE(QFile::copy(m_start, path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        reloadDatabaseSettings();
    }

    /// Ends whatever a run left open.
    void endScreens()
    {
        endModals();
        if (orders::isOrderDetailLoaded())
            orders::orderDetail().unloadAfterDelete();
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (top->isVisible() && top->objectName() == u"CustomerInvoiceDetail")
                ui::ScreenHost::instance().unload(*top);
        }
        flush();
        gPreference() = PreferenceObject();
        shell::gCustomer() = CustomerObject();
        shell::gOrder() = OrderObject();
        orders::gOrderSearchMode().clear();
    }

    /// Runs `c` from the start database, key by key or in bursts (Driver); what came of it.
    QString run(const Case &c, const std::vector<Step> &steps, bool burst, std::set<std::size_t> &barriers)
    {
        restoreDatabase();
        setLanguage(c.keyboard.language);
        // The first screen opens as the dashboard opens it, from the event loop: the order search
        // runs its own (modal) loop, in which the driver goes on.
        QTimer::singleShot(0, qApp, [start = c.start] {
            if (start == Start::Search) {
                orders::cOrder_Load(QStringLiteral("Find"));
            } else {
                QWidget &screen = reports::customerInvoiceDetail();
                ui::ScreenHost::instance().show(screen);
                screen.activateWindow();
            }
        });
        Driver driver(input, steps, burst, barriers);
        const bool ended = waitFor([&] { return driver.finished() && !QApplication::activeModalWidget(); });
        endScreens();
        EXPECT_TRUE(ended) << "never settled at step " << driver.next() << ":\n" << outcome().toStdString();
        EXPECT_EQ(driver.problem(), QString());
        return driver.result();
    }

    /// Runs `c` key by key and in one burst and compares what came of each.
    void compare(const Case &c)
    {
        SCOPED_TRACE(testing::Message() << c);
        const std::vector<Step> steps = parse(c.sequence, QLatin1String(c.keyboard.language));
        std::set<std::size_t> barriers;
        const QString slowly = run(c, steps, false, barriers);
        const QString atOnce = run(c, steps, true, barriers);
        EXPECT_EQ(atOnce, slowly) << "sequence: " << c << "\nkey by key:\n"
                                  << slowly.toStdString() << "\nin one burst:\n"
                                  << atOnce.toStdString();
        if (!c.lines.isEmpty()) {
            EXPECT_TRUE(slowly.contains(QStringLiteral("lines: ") + c.lines + u'\n')) << "key by key:\n"
                                                                                      << slowly.toStdString();
        }
    }

    QString m_start;
};

} // namespace

TEST_P(KeysInOneBurstXTest, doesInOneBurstWhatItDoesKeyByKey)
{
    const Case &c = GetParam();
    if (knownFailing.contains(c.name) && !qEnvironmentVariableIsSet("DORVANTA_RUN_KNOWN_FAILING"))
        GTEST_SKIP() << "the program reads the keys typed after a click before the click itself, which the "
                        "window manager holds (DORVANTA_RUN_KNOWN_FAILING=1 runs it)";
    std::optional<KeyboardLayout> layout;
    if (c.keyboard.layout) {
        layout.emplace(c.keyboard.layout);
        ASSERT_TRUE(layout->isSet());
    }
    input.readKeyboardMap();
    compare(c);
}

INSTANTIATE_TEST_SUITE_P(Roads, KeysInOneBurstXTest, testing::ValuesIn(fixedCases()),
                         [](const testing::TestParamInfo<Case> &info) { return info.param.name; });
INSTANTIATE_TEST_SUITE_P(Generated, KeysInOneBurstXTest, testing::ValuesIn(generatedCases()),
                         [](const testing::TestParamInfo<Case> &info) { return info.param.name; });
