// The program's one window: screens shown inside it as windows would be, a modal one blocking the
// others, the keyboard moving inside the program the moment a screen opens or closes. Input comes
// as the window system hands it over (tests/support/WindowSystemInput.h).

#include "platform/ui/ProgramWindow.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "tests/support/QStringPrinter.h"
#include "tests/support/SafetyLimit.h"
#include "tests/support/WindowSystemInput.h"

using ui::ProgramWindow;
namespace input = testsupport::windowsystem;

namespace {

/// A screen with two boxes and a "&Save" button whose clicks it counts; it counts too the clicks,
/// keys and wheel turns that reach any of its controls.
class DeskScreen : public QDialog {
public:
    explicit DeskScreen(const QString &name)
    {
        setObjectName(name);
        setWindowTitle(name + QStringLiteral(" caption"));
        auto *layout = new QVBoxLayout(this);
        box = new QLineEdit(this);
        box->setObjectName(name + QStringLiteral(".box"));
        other = new QLineEdit(this);
        other->setObjectName(name + QStringLiteral(".other"));
        save = new QPushButton(QStringLiteral("&Save"), this);
        save->setObjectName(name + QStringLiteral(".save"));
        save->setAutoDefault(false);
        list = new QComboBox(this);
        list->addItems({QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")});
        for (QWidget *control : std::initializer_list<QWidget *>{box, other, save, list}) {
            layout->addWidget(control);
            control->installEventFilter(this);
        }
        connect(save, &QPushButton::clicked, this, [this] { ++saved; });
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::Wheel:
        case QEvent::KeyPress:
            ++inputSeen;
            break;
        default:
            break;
        }
        return QDialog::eventFilter(watched, event);
    }

    /// Its sub-window in the program's window.
    QMdiSubWindow &frame() const { return *qobject_cast<QMdiSubWindow *>(parentWidget()); }

    QLineEdit *box = nullptr;
    QLineEdit *other = nullptr;
    QPushButton *save = nullptr;
    QComboBox *list = nullptr;
    int saved = 0;
    int inputSeen = 0;
};

struct ProgramWindowTest : ::testing::Test {
    /// The program's window is up and has the keyboard, as it has once the user works in it.
    void SetUp() override
    {
        program().show();
        program().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&program(), testsupport::SafetyLimitMs));
    }

    /// A new screen in the program's window, not shown yet; it goes with the test.
    DeskScreen &make(const char *name)
    {
        m_screens.push_back(std::make_unique<DeskScreen>(QLatin1String(name)));
        ProgramWindow::instance().take(*m_screens.back());
        return *m_screens.back();
    }

    static ProgramWindow &program() { return ProgramWindow::instance(); }

    /// The widget that has the keyboard's focus, by name.
    static QString focus()
    {
        const QWidget *focused = QApplication::focusWidget();
        return focused ? focused->objectName() : QString();
    }

    /// Ctrl+Tab as the user presses it: Control down, Tab, Control up.
    static void ctrlTab()
    {
        input::keyEvent(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
        input::key(Qt::Key_Tab, Qt::ControlModifier);
        input::keyEvent(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
    }

    /// Places the screens apart: the first in the desk's top left corner, the second to its right.
    static void apart(const DeskScreen &left, const DeskScreen &right)
    {
        left.frame().move(0, 0);
        right.frame().move(left.frame().geometry().right() + 10, 0);
    }

    std::vector<std::unique_ptr<DeskScreen>> m_screens;
};

} // namespace

TEST_F(ProgramWindowTest, aModalScreenBlocksTheOthersAndKeepsTheKeyboardWhateverCodeOrCtrlTabDoes)
{
    DeskScreen &under = make("under");
    DeskScreen &modal = make("modal");
    under.show();
    under.other->setFocus();
    modal.setWindowModality(Qt::ApplicationModal);
    modal.show();
    apart(under, modal);
    EXPECT_EQ(ProgramWindow::modalScreen(), &modal);
    EXPECT_EQ(focus(), u"modal.box");

    // Clicks, the wheel and keys aimed at the screen under it go nowhere.
    const int listed = under.list->currentIndex();
    input::click(*under.save);
    input::click(*under.box);
    input::wheel(*under.list);
    input::click(under.frame(), QPoint(under.frame().width() / 2, 5));  // its title bar
    EXPECT_EQ(under.saved, 0);
    EXPECT_EQ(under.list->currentIndex(), listed);
    EXPECT_EQ(under.inputSeen, 0);
    EXPECT_EQ(program().activeScreen(), &modal);

    // Neither code nor Ctrl+Tab takes the keyboard out of it.
    under.other->setFocus();
    EXPECT_EQ(focus(), u"modal.box");
    program().activate(under);
    EXPECT_EQ(program().activeScreen(), &modal);
    ctrlTab();
    EXPECT_EQ(program().activeScreen(), &modal);
    input::type(QStringLiteral("x"));
    EXPECT_EQ(modal.box->text(), u"x");
    EXPECT_EQ(under.box->text(), QString());
    EXPECT_EQ(program().windowTitle(), u"modal caption");

    // Once it has gone, the screen under it has the keyboard at once, where it was, and its input.
    modal.hide();
    EXPECT_EQ(ProgramWindow::modalScreen(), nullptr);
    EXPECT_EQ(program().activeScreen(), &under);
    EXPECT_EQ(focus(), u"under.other");
    EXPECT_EQ(program().windowTitle(), u"under caption");
    input::click(*under.save);
    EXPECT_EQ(under.saved, 1);
}

TEST_F(ProgramWindowTest, aModelessScreenComesToTheFrontByAClickAndByCtrlTab)
{
    DeskScreen &first = make("first");
    DeskScreen &second = make("second");
    first.show();
    first.other->setFocus();
    second.show();
    apart(first, second);
    EXPECT_EQ(program().screens(), (QList<QWidget *>{&first, &second}));
    EXPECT_EQ(focus(), u"second.box");

    input::click(*first.box);
    EXPECT_EQ(program().activeScreen(), &first);
    EXPECT_EQ(program().screens().constLast(), &first);
    EXPECT_EQ(focus(), u"first.box");
    EXPECT_EQ(program().windowTitle(), u"first caption");

    ctrlTab();  // back to the one that had the keyboard before, where it was
    EXPECT_EQ(program().activeScreen(), &second);
    EXPECT_EQ(focus(), u"second.box");
    EXPECT_EQ(program().windowTitle(), u"second caption");
    ctrlTab();
    EXPECT_EQ(program().activeScreen(), &first);
    EXPECT_EQ(focus(), u"first.box");
    ctrlTab();
    second.hide();
    EXPECT_EQ(focus(), u"first.box");

    // The title follows the active screen's caption.
    first.setWindowTitle(QStringLiteral("renamed"));
    EXPECT_EQ(program().windowTitle(), u"renamed");
}

TEST_F(ProgramWindowTest, aScreenGoneGivesTheKeyboardBackAtOnceToTheOneThatHadItWhereItWas)
{
    struct Case {
        const char *name;
        bool modal;
        std::function<void(std::unique_ptr<DeskScreen> &)> go;
    };
    const Case cases[] = {
        {"a modeless screen hidden", false, [](std::unique_ptr<DeskScreen> &top) { top->hide(); }},
        {"a modal screen hidden", true, [](std::unique_ptr<DeskScreen> &top) { top->hide(); }},
        {"a modal screen finished", true, [](std::unique_ptr<DeskScreen> &top) { top->reject(); }},
        {"a screen destroyed", false, [](std::unique_ptr<DeskScreen> &top) { top.reset(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DeskScreen &back = make("back");
        DeskScreen &under = make("under");
        auto top = std::make_unique<DeskScreen>(QStringLiteral("top"));
        program().take(*top);
        back.show();
        under.show();
        under.other->setFocus();
        if (c.modal)
            top->setWindowModality(Qt::ApplicationModal);
        top->show();
        ASSERT_EQ(focus(), u"top.box");
        c.go(top);  // no event runs before the next key
        input::type(QStringLiteral("7"));
        EXPECT_EQ(under.other->text(), u"7");
        EXPECT_EQ(program().activeScreen(), &under);
        EXPECT_EQ(program().windowTitle(), u"under caption");
        m_screens.clear();
    }

    // A screen that goes while another has the keyboard leaves it there.
    DeskScreen &under = make("under");
    DeskScreen &top = make("top");
    under.show();
    top.show();
    top.other->setFocus();
    under.hide();
    EXPECT_EQ(focus(), u"top.other");
}

TEST_F(ProgramWindowTest, theWindowsCloseBoxAsksForTheEndUnlessAModalScreenIsUp)
{
    QSignalSpy asked(&program(), &ProgramWindow::closeRequested);
    DeskScreen &dashboard = make("dashboard");
    DeskScreen &modal = make("modal");
    dashboard.show();
    modal.setWindowModality(Qt::ApplicationModal);
    modal.show();
    input::closeBox();
    EXPECT_EQ(asked.count(), 0);
    EXPECT_TRUE(modal.isVisible());
    modal.hide();
    input::closeBox();
    EXPECT_EQ(asked.count(), 1);
    EXPECT_TRUE(program().isVisible());  // the program decides (its main screen closes)
    EXPECT_TRUE(dashboard.isVisible());
}

TEST_F(ProgramWindowTest, aScreenKeepsItsCaptionCloseBoxEscAndAccessLetters)
{
    DeskScreen &left = make("left");
    DeskScreen &right = make("right");
    left.show();
    right.show();
    apart(left, right);
    EXPECT_EQ(right.frame().windowTitle(), u"right caption");
    right.setWindowTitle(QStringLiteral("new caption"));
    EXPECT_EQ(right.frame().windowTitle(), u"new caption");

    // Alt+S presses the Save of the screen that has the keyboard, and only that one.
    input::key(Qt::Key_S, Qt::AltModifier, QStringLiteral("s"));
    EXPECT_EQ(right.saved, 1);
    EXPECT_EQ(left.saved, 0);

    // Its close box closes it; Esc rejects a dialog.
    QStyleOptionTitleBar bar;
    bar.initFrom(&left.frame());
    bar.rect = QRect(0, 0, left.frame().width(), left.frame().style()->pixelMetric(QStyle::PM_TitleBarHeight, &bar, &left.frame()));
    bar.titleBarFlags = left.frame().windowFlags();
    bar.subControls = QStyle::SC_All;
    ASSERT_TRUE(left.frame().windowFlags() & Qt::WindowCloseButtonHint);
    const QRect closeButton = left.frame().style()->subControlRect(QStyle::CC_TitleBar, &bar, QStyle::SC_TitleBarCloseButton, &left.frame());
    input::click(left.frame(), closeButton.center());
    EXPECT_FALSE(left.isVisible());
    input::key(Qt::Key_Escape);
    EXPECT_FALSE(right.isVisible());
    EXPECT_EQ(right.result(), QDialog::Rejected);

    // A screen made without a close box (as the progress box) has none in the window either.
    m_screens.push_back(std::make_unique<DeskScreen>(QStringLiteral("bare")));
    DeskScreen &bare = *m_screens.back();
    bare.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    program().take(bare);
    EXPECT_FALSE(bare.frame().windowFlags() & Qt::WindowCloseButtonHint);
}

TEST_F(ProgramWindowTest, aScreenIsSizedAsAWindowIsAtEachShow)
{
    // The size the screen was given, else its own hint; a screen that resizes itself while shown is
    // followed; a caption changed while it was hidden is measured again at the next show, even in a
    // part hidden for now that keeps its room (a tab's page).
    const auto contents = [](const DeskScreen &screen) { return screen.frame().contentsRect().size(); };
    {
        SCOPED_TRACE("given");
        DeskScreen &screen = make("given");
        screen.resize(500, 420);
        screen.show();
        EXPECT_EQ(contents(screen), QSize(500, 420));
        EXPECT_EQ(screen.size(), QSize(500, 420));
        screen.hide();
        screen.show();
        EXPECT_EQ(screen.size(), QSize(500, 420));
        screen.resize(520, 430);
        EXPECT_EQ(contents(screen), QSize(520, 430));
    }
    {
        SCOPED_TRACE("hinted");
        DeskScreen &screen = make("hinted");
        auto *page = new QGroupBox(&screen);
        auto *caption = new QLabel(QStringLiteral("Short"), page);
        (new QVBoxLayout(page))->addWidget(caption);
        QSizePolicy keepsRoom = page->sizePolicy();
        keepsRoom.setRetainSizeWhenHidden(true);
        page->setSizePolicy(keepsRoom);
        screen.layout()->addWidget(page);
        page->hide();
        caption->setText(QStringLiteral("A caption far longer than anything the screen showed when it was taken"));
        screen.show();
        EXPECT_EQ(screen.size(), screen.sizeHint());
        EXPECT_GE(screen.width(), caption->sizeHint().width());
        screen.hide();
        caption->setText(caption->text() + QStringLiteral(", and longer still once hidden"));
        screen.show();
        EXPECT_EQ(screen.size(), screen.sizeHint());
        page->show();
        EXPECT_EQ(screen.sizeHint(), screen.size());
    }
}

TEST_F(ProgramWindowTest, aDialogMadeForAnotherScreenGoesWithIt)
{
    auto owner = std::make_unique<DeskScreen>(QStringLiteral("owner"));
    program().take(*owner);
    QPointer<QDialog> dialog = new QDialog(owner.get());
    program().take(*dialog);
    owner->show();
    dialog->show();
    EXPECT_EQ(program().screens(), (QList<QWidget *>{owner.get(), dialog.data()}));
    owner.reset();
    EXPECT_TRUE(dialog.isNull());
    EXPECT_TRUE(program().screens().isEmpty());
}

TEST_F(ProgramWindowTest, everyPartOfAScreenBelongsToItAndModalScreensNest)
{
    DeskScreen &screen = make("screen");
    DeskScreen &outer = make("outer");
    DeskScreen &inner = make("inner");
    QWidget separate;  // a window of its own, as the help viewer
    auto *inSeparate = new QLineEdit(&separate);
    screen.show();
    EXPECT_TRUE(program().holds(screen));
    EXPECT_FALSE(program().holds(separate));
    EXPECT_EQ(ProgramWindow::screenOf(screen.box), &screen);
    EXPECT_EQ(ProgramWindow::screenOf(&screen), &screen);
    EXPECT_EQ(ProgramWindow::screenOf(&screen.frame()), &screen);  // its title bar and close box
    screen.list->showPopup();
    EXPECT_EQ(ProgramWindow::screenOf(screen.list->view()->window()), &screen);
    screen.list->hidePopup();
    EXPECT_EQ(ProgramWindow::screenOf(inSeparate), &separate);
    EXPECT_EQ(ProgramWindow::screenOf(nullptr), nullptr);

    EXPECT_EQ(ProgramWindow::modalScreen(), nullptr);
    for (DeskScreen *modal : {&outer, &inner}) {
        modal->setWindowModality(Qt::ApplicationModal);
        modal->show();
    }
    EXPECT_EQ(ProgramWindow::modalScreen(), &inner);
    EXPECT_EQ(program().screens(), (QList<QWidget *>{&screen, &outer, &inner}));
    inner.hide();
    EXPECT_EQ(ProgramWindow::modalScreen(), &outer);
    EXPECT_EQ(program().activeScreen(), &outer);
    outer.hide();
    EXPECT_EQ(ProgramWindow::modalScreen(), nullptr);
    EXPECT_EQ(program().screens(), (QList<QWidget *>{&screen}));
}

TEST_F(ProgramWindowTest, aModalScreenOpenedOverAModalOneTakesTheKeyboardWithoutHandingItBack)
{
    // The keyboard goes from the screen beneath to the new one once: were it handed back and forth
    // while the new one shows, a late activation could leave it beneath, and keys with it.
    DeskScreen &outer = make("outer");
    DeskScreen &inner = make("inner");
    outer.setWindowModality(Qt::ApplicationModal);
    outer.show();
    outer.other->setFocus();
    QStringList focused;
    const QMetaObject::Connection watch = QObject::connect(
        qApp, &QApplication::focusChanged, qApp, [&focused](QWidget *, QWidget *now) { focused << (now ? now->objectName() : QString()); });
    inner.setWindowModality(Qt::ApplicationModal);
    inner.show();
    QObject::disconnect(watch);
    EXPECT_EQ(focused.filter(QStringLiteral("outer")).join(u' '), QString());
    EXPECT_EQ(program().activeScreen(), &inner);
    EXPECT_EQ(focus(), u"inner.box");
    EXPECT_EQ(program().windowTitle(), u"inner caption");
    input::type(QStringLiteral("x"));
    EXPECT_EQ(inner.box->text(), u"x");
    inner.hide();
    EXPECT_EQ(focus(), u"outer.other");
}
