/*
 * Shows a fixed-size, frameless splash picture centred on the primary screen, and ends it on the
 * first of a timer tick, a click, a double click or a key press. formLoad runs the translation
 * inside a service frame and then starts the timer. formActivate restarts the timer only if it
 * stopped before the splash finished. Every way out goes through finish, which uses m_finished so
 * that it acts only once: it stops the timer, unloads the window through ScreenHost, then calls
 * the hand-over.
 */
#include "app/shell/AdminSplashScreenDetail.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include "app/services/ServiceFrame.h"
#include "app/shell/ScreenTranslator.h"
#include "platform/ui/ScreenHost.h"

namespace shell {

AdminSplashScreenDetail::AdminSplashScreenDetail(std::function<void()> handOver, QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint), m_handOver(std::move(handOver))
{
    setObjectName(QStringLiteral("AdminSplashScreenDetail"));
    setWindowTitle(QStringLiteral(" "));
    setFixedSize(401, 201);
    m_image = new QLabel(this);
    m_image->setObjectName(QStringLiteral("imgSplash"));
    m_image->setPixmap(QPixmap(QStringLiteral(":/shell/images/splash.png")));
    m_image->setAlignment(Qt::AlignCenter);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_image);
    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer1"));
    m_timer->setInterval(TimerInterval);
    connect(m_timer, &QTimer::timeout, this, &AdminSplashScreenDetail::finish);
    // Moves the window so its centre meets the centre of the screen's available area. With no
    // primary screen the window stays where it was placed.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

AdminSplashScreenDetail::~AdminSplashScreenDetail() = default;

void AdminSplashScreenDetail::formLoad()
{
    // The splash holds no caption of its own: translating it only refreshes the preferences.
    runService(QStringLiteral("CLVMenu.frmSplash.Form_Load"),
               [this](ServiceFrame &) { ScreenTranslator::translateScreen(*this); });
    m_timer->start();
}

void AdminSplashScreenDetail::formActivate()
{
    // A splash that has already finished never restarts its timer, so a late activation cannot
    // call finish again through a tick.
    if (!m_finished && !m_timer->isActive())
        m_timer->start();
}

void AdminSplashScreenDetail::finish()
{
    // A click and a key press in quick succession act once: the first one ends the splash.
    if (m_finished)
        return;
    // The flag is set before the unload and the hand-over run, so any path from either of them
    // back into finish returns at once.
    m_finished = true;
    m_timer->stop();
    // The splash is unloaded before the hand-over is called, which is the order the start-up
    // relies on.
    ui::ScreenHost::instance().unload(*this);
    if (m_handOver)
        m_handOver();
}

void AdminSplashScreenDetail::mousePressEvent(QMouseEvent *event)
{
    // Each input handler marks its event as handled and ends the splash; a double click that
    // follows a press finds m_finished already set.
    event->accept();
    finish();
}

void AdminSplashScreenDetail::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
    finish();
}

void AdminSplashScreenDetail::keyPressEvent(QKeyEvent *event)
{
    event->accept();
    finish();
}

} // namespace shell
