#include "platform/ui/ProgramWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

#include "platform/ui/UserInput.h"

namespace ui {

namespace {

bool showsModal(const QWidget &screen)
{
    return screen.testAttribute(Qt::WA_ShowModal) || screen.windowModality() != Qt::NonModal;
}

/// The sub-window's own flags: a title bar with the screen's caption and, unless the screen had
/// none, its close box. No system menu, no minimise or maximise: the screens are fixed dialogs.
Qt::WindowFlags subWindowFlags(const QWidget &screen)
{
    const Qt::WindowFlags own = screen.windowFlags();
    Qt::WindowFlags flags = Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (!(own & Qt::CustomizeWindowHint) || (own & Qt::WindowCloseButtonHint))
        flags |= Qt::WindowCloseButtonHint;
    return flags;
}

/// True when `w`, a control of `screen`, can take the focus there now.
bool takesFocusIn(const QWidget &screen, const QWidget *w)
{
    return w && w != &screen && screen.isAncestorOf(w) && w->isVisibleTo(&screen) && w->isEnabled()
           && w->focusPolicy() != Qt::NoFocus;
}

/// `preferred` when it can take the focus in `screen`, else the first control of its tab chain
/// that can; null when none can.
QWidget *focusableIn(QWidget &screen, QWidget *preferred)
{
    if (takesFocusIn(screen, preferred))
        return preferred;
    for (QWidget *w = screen.nextInFocusChain(); w && w != &screen; w = w->nextInFocusChain()) {
        if (takesFocusIn(screen, w) && (w->focusPolicy() & Qt::TabFocus))
            return w;
    }
    return nullptr;
}

} // namespace

ProgramWindow &ProgramWindow::instance()
{
    // Kept until the application ends: the window system's window goes with the application.
    static QPointer<ProgramWindow> window;
    if (!window)
        window = new ProgramWindow;
    return *window;
}

ProgramWindow::ProgramWindow(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ProgramWindow"));
    setWindowTitle(QGuiApplication::applicationDisplayName());
    m_desk = new QMdiArea(this);
    m_desk->setObjectName(QStringLiteral("desk"));
    m_desk->setActivationOrder(QMdiArea::ActivationHistoryOrder);
    // A click takes the focus only into a control that takes it: the desk and the sub-windows
    // around the screens never do (a click on a button that keeps the focus where it was, as a
    // Close button does, would else leave the box for the frame).
    m_desk->setFocusPolicy(Qt::NoFocus);
    m_desk->viewport()->setFocusPolicy(Qt::NoFocus);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_desk);
    // The desk takes the window's own colour: the screens stand on it as on a desktop.
    m_desk->setBackground(palette().window());
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        resize(screen->availableGeometry().size());
    setWindowState(Qt::WindowMaximized);
    connect(m_desk, &QMdiArea::subWindowActivated, this, &ProgramWindow::onActivated);
    connect(qApp, &QApplication::focusChanged, this, &ProgramWindow::onFocusChanged);
    qApp->installEventFilter(this);
}

void ProgramWindow::take(QWidget &screen)
{
    if (holds(screen))
        return;
    // A dialog made for another screen still goes with it.
    if (QWidget *owner = screen.parentWidget())
        connect(owner, &QObject::destroyed, &screen, [&screen] { delete &screen; });
    // The size it was given, if any, before the sub-window lays it out.
    const QSize given = screen.testAttribute(Qt::WA_Resized) ? screen.size() : QSize();
    // The control the screen gave the focus (a question's default button, which Enter presses):
    // Qt forgets it when the screen goes into another window. It gets the focus back when the
    // screen is first shown, unless the screen chose another since.
    if (QWidget *chosen = screen.focusWidget())
        m_chosenFocus.insert(&screen, chosen);
    auto *sub = new QMdiSubWindow(nullptr, subWindowFlags(screen));
    sub->setObjectName(screen.objectName() + QStringLiteral("Window"));
    sub->setSystemMenu(nullptr);
    sub->setFocusPolicy(Qt::NoFocus);
    sub->setWidget(&screen);
    // The sub-window shows its screen; the screen itself stays hidden until its own show().
    screen.hide();
    // A dialog places itself on the desktop when first shown, unless it was placed: inside its
    // sub-window it stays where the sub-window puts it.
    screen.setAttribute(Qt::WA_Moved);
    m_desk->addSubWindow(sub);
    sub->hide();
    sub->setProperty("given", given);
    sub->setProperty("fitted", screen.size());
    m_subWindows.insert(&screen, sub);
    connect(&screen, &QObject::destroyed, this, [this, frame = static_cast<const QMdiSubWindow *>(sub),
                                                 sub = QPointer<QMdiSubWindow>(sub)](QObject *gone) {
        m_subWindows.remove(gone);
        m_focusLeft.remove(frame);
        m_chosenFocus.remove(gone);
        m_modal.removeIf([](const QPointer<QWidget> &modal) { return !modal; });
        if (sub) {
            const bool hadKeyboard = m_desk->activeSubWindow() == sub;
            sub->hide();
            sub->deleteLater();
            if (hadKeyboard)
                if (QMdiSubWindow *next = nextActive())
                    giveKeyboardTo(*next);
        }
    });
}

bool ProgramWindow::holds(const QWidget &screen) const
{
    return m_subWindows.contains(&screen);
}

QMdiSubWindow *ProgramWindow::subWindowOf(const QWidget &screen) const
{
    return m_subWindows.value(&screen);
}

QWidget *ProgramWindow::screenOf(const QWidget *widget)
{
    if (!widget)
        return nullptr;
    const ProgramWindow &program = instance();
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (program.holds(*w))
            return const_cast<QWidget *>(w);
        // A sub-window's frame (its title bar, its close box) belongs to its screen.
        if (const auto *sub = qobject_cast<const QMdiSubWindow *>(w); sub && sub->widget() && program.holds(*sub->widget()))
            return sub->widget();
        if (w->isWindow() && w->windowType() != Qt::Popup)
            return const_cast<QWidget *>(w);
    }
    return nullptr;
}

QWidget *ProgramWindow::modalScreen()
{
    ProgramWindow &program = instance();
    program.m_modal.removeIf([](const QPointer<QWidget> &modal) { return !modal; });
    return program.m_modal.isEmpty() ? nullptr : program.m_modal.last().data();
}

QWidget *ProgramWindow::activeScreen() const
{
    const QMdiSubWindow *sub = m_desk->activeSubWindow();
    return sub && sub->isVisible() ? sub->widget() : nullptr;
}

QList<QWidget *> ProgramWindow::screens() const
{
    QList<QWidget *> shown;
    for (QMdiSubWindow *sub : m_desk->subWindowList(QMdiArea::StackingOrder)) {
        if (sub->isVisible() && sub->widget())
            shown.append(sub->widget());
    }
    return shown;
}

void ProgramWindow::activate(QWidget &screen)
{
    QMdiSubWindow *sub = subWindowOf(screen);
    const QWidget *modal = modalScreen();
    if (!sub || !sub->isVisible() || (modal && modal != &screen))
        return;
    giveKeyboardTo(*sub);
}

void ProgramWindow::onScreenShown(QWidget &screen)
{
    QMdiSubWindow *sub = subWindowOf(screen);
    if (!sub)
        return;
    if (!isVisible())
        show();
    // A screen opens for the user to work in: the program's window takes the keyboard (from a
    // window of its own, such as help) if it does not have it.
    if (!isActiveWindow()) {
        raise();
        activateWindow();
    }
    // Before its sub-window shows and takes the keyboard, which gives the focus to the screen's
    // focus control, else to its first.
    if (QWidget *chosen = m_chosenFocus.take(&screen); chosen && !screen.focusWidget()
                                                        && focusableIn(screen, chosen) == chosen)
        chosen->setFocus(Qt::OtherFocusReason);
    // Sized as a window is at each showing (its captions may have changed language since), once
    // its controls are shown and measure as they will be seen; placed the first time, and then
    // where the user left it.
    const QSize asked = screen.size();  // before the sub-window lays it out
    // A modal screen is the modal one before its sub-window shows: the activation Qt makes while
    // it shows is then not taken for a move away from the modal screen beneath, which would hand
    // the keyboard back and forth between the two.
    const bool modal = showsModal(screen);
    if (modal)
        m_modal.append(&screen);
    sub->show();
    fitToScreen(*sub, screen, asked);
    if (!sub->property("placed").toBool()) {
        place(*sub);
        sub->setProperty("placed", true);
    }
    sub->raise();
    // A modeless screen opened under a modal one waits behind it.
    if (modal || !modalScreen())
        giveKeyboardTo(*sub);
    else if (QMdiSubWindow *top = subWindowOf(*modalScreen()))
        top->raise();
}

void ProgramWindow::onScreenHidden(QWidget &screen)
{
    QMdiSubWindow *sub = subWindowOf(screen);
    if (!sub)
        return;
    m_modal.removeIf([&screen](const QPointer<QWidget> &modal) { return !modal || modal == &screen; });
    const bool hadKeyboard = m_desk->activeSubWindow() == sub || sub->isAncestorOf(QApplication::focusWidget());
    sub->hide();
    if (hadKeyboard || modalScreen()) {
        if (QMdiSubWindow *next = nextActive())
            giveKeyboardTo(*next);
        else if (QWidget *focus = QApplication::focusWidget(); focus && sub->isAncestorOf(focus))
            setFocus(Qt::OtherFocusReason);  // no screen left up: no control of the gone one keeps the keys
    }
    showTitle();
}

void ProgramWindow::place(QMdiSubWindow &sub)
{
    // In the middle of the desk, its title bar always within reach.
    QRect frame(QPoint(), sub.size());
    frame.moveCenter(m_desk->viewport()->rect().center());
    frame.moveTopLeft(QPoint(std::max(0, frame.left()), std::max(0, frame.top())));
    sub.move(frame.topLeft());
}

void ProgramWindow::fitToScreen(QMdiSubWindow &sub, QWidget &screen, QSize asked)
{
    // The size the screen was given (or gave itself since it was last fitted: a size other than the
    // one the sub-window gave it), else its hint, as a window is sized.
    QSize given = sub.property("given").toSize();
    if (asked != sub.property("fitted").toSize())
        given = asked;
    QSize size = given.isValid() ? given : freshSizeHint(screen);
    size = size.expandedTo(screen.minimumSize()).boundedTo(screen.maximumSize());
    sub.resize(size.grownBy(sub.contentsMargins()));  // the frame: the title bar and borders
    sub.setProperty("given", given);
    sub.setProperty("fitted", screen.size());
}

QSize ProgramWindow::freshSizeHint(QWidget &screen)
{
    // The sub-window measured the screen when it took it, before its load set its captions. A part
    // hidden for now that keeps its room (a tab's page) is measured again only once it is shown: Qt
    // lays out no hidden widget. It is measured again here, and the screen's layout with it.
    for (QWidget *part : screen.findChildren<QWidget *>()) {
        if (part->isHidden() && part->sizePolicy().retainSizeWhenHidden())
            part->updateGeometry();
    }
    if (QLayout *layout = screen.layout())
        layout->activate();
    return screen.sizeHint();
}

void ProgramWindow::giveKeyboardTo(QMdiSubWindow &sub)
{
    const bool wasActivating = m_activating;
    m_activating = true;
    if (m_desk->activeSubWindow() != &sub)
        m_desk->setActiveSubWindow(&sub);
    // The control where the user left the screen; else its own focus; else the first control of
    // its tab chain (a new screen).
    QWidget *screen = sub.widget();
    if (!focusWhereItWas(sub) && screen && !screen->isAncestorOf(QApplication::focusWidget())) {
        if (QWidget *focus = focusableIn(*screen, screen->focusWidget()))
            focus->setFocus(Qt::OtherFocusReason);
    }
    m_activating = wasActivating;
    m_activated.removeIf([&sub](const QPointer<QMdiSubWindow> &s) { return !s || s == &sub; });
    m_activated.append(&sub);
    showTitle();
}

bool ProgramWindow::focusWhereItWas(QMdiSubWindow &sub)
{
    // The sub-window's own memory of it is not renewed when a click brings the screen back.
    QWidget *left = m_focusLeft.value(&sub);
    if (!sub.widget() || !takesFocusIn(*sub.widget(), left))
        return false;
    if (!left->hasFocus())
        left->setFocus(Qt::OtherFocusReason);
    return true;
}

QMdiSubWindow *ProgramWindow::nextActive() const
{
    if (QWidget *modal = modalScreen())
        return subWindowOf(*modal);
    for (auto it = m_activated.crbegin(); it != m_activated.crend(); ++it) {
        if (*it && (*it)->isVisible())
            return *it;
    }
    return nullptr;
}

void ProgramWindow::onActivated(QMdiSubWindow *sub)
{
    if (m_activating || !sub)
        return;
    // The user brought a screen to the front (a click, Ctrl+Tab): under a modal screen the modal
    // one keeps the keyboard.
    QWidget *modal = modalScreen();
    QMdiSubWindow *modalSub = modal ? subWindowOf(*modal) : nullptr;
    if (modalSub && sub != modalSub) {
        giveKeyboardTo(*modalSub);
        return;
    }
    // A click on a control has put the focus there; else it goes back where it was.
    if (!sub->isAncestorOf(QApplication::focusWidget()))
        (void)focusWhereItWas(*sub);
    m_activated.removeIf([sub](const QPointer<QMdiSubWindow> &s) { return !s || s == sub; });
    m_activated.append(sub);
    showTitle();
}

void ProgramWindow::onFocusChanged(QWidget *old, QWidget *now)
{
    if (old) {
        const QWidget *screen = screenOf(old);
        QMdiSubWindow *left = screen ? subWindowOf(*screen) : nullptr;
        if (left && !left->isAncestorOf(now))
            m_focusLeft.insert(left, old);
    }
    if (m_activating || !now || now->window() != this)
        return;
    QWidget *modal = modalScreen();
    QMdiSubWindow *modalSub = modal ? subWindowOf(*modal) : nullptr;
    if (modalSub && !modalSub->isAncestorOf(now))
        giveKeyboardTo(*modalSub);
}

bool ProgramWindow::blockedByModal(const QObject *receiver) const
{
    const auto *widget = qobject_cast<const QWidget *>(receiver);
    QWidget *modal = modalScreen();
    if (!widget || !modal || widget->window() != this)
        return false;
    // The desk and the window around every sub-window see the modal screen's own keys as they
    // pass up from its controls: only the other screens and their frames are blocked.
    const QMdiSubWindow *modalSub = subWindowOf(*modal);
    return modalSub && widget != modalSub && !modalSub->isAncestorOf(widget) && !widget->isAncestorOf(modalSub);
}

void ProgramWindow::showTitle()
{
    const QWidget *screen = activeScreen();
    const QString title = screen && !screen->windowTitle().isEmpty() ? screen->windowTitle()
                                                                      : QGuiApplication::applicationDisplayName();
    if (windowTitle() != title)
        setWindowTitle(title);
}

bool ProgramWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (isUserInput(*event) && blockedByModal(watched)) {
        event->accept();  // taken: goes no further, as Qt drops input to a window a modal one blocks
        return true;
    }
    const auto *screen = qobject_cast<QWidget *>(watched);
    if (!screen || !holds(*screen))
        return false;
    switch (event->type()) {
    // A screen shows and hides itself as a window would; its sub-window follows. (Its own show
    // and hide events come only while its sub-window is shown.)
    case QEvent::ShowToParent:
        onScreenShown(*const_cast<QWidget *>(screen));
        break;
    case QEvent::HideToParent:
        onScreenHidden(*const_cast<QWidget *>(screen));
        break;
    case QEvent::WindowTitleChange:
        showTitle();
        break;
    case QEvent::Resize:
        // The screen resized itself (not by its sub-window): the sub-window follows.
        if (QMdiSubWindow *sub = subWindowOf(*screen); sub && sub->isVisible()
            && sub->widget() == screen && screen->size() != sub->contentsRect().size())
            fitToScreen(*sub, *const_cast<QWidget *>(screen), screen->size());
        break;
    default:
        break;
    }
    return false;
}

void ProgramWindow::closeEvent(QCloseEvent *event)
{
    event->ignore();
    if (!modalScreen())
        emit closeRequested();
}

} // namespace ui
