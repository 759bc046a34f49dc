#pragma once

#include <QWidget>

#include <functional>

#include "platform/ui/ScreenEvents.h"

class QLabel;
class QTimer;

namespace shell {

/// The splash screen: a borderless window of 401 x 201 pixels (6015 x 3015 twips) centred on the
/// screen, showing the splash picture (`imgSplash`). Its timer (`Timer1`, 6000 ms) counts from the
/// moment it loads; the timer, a click, a double click or a key press ends it, whichever comes
/// first: the splash unloads, then the hand-over runs once (the start-up shows the dashboard,
/// always modelessly). Run it under ui::ScreenHost. User-interface thread only.
class AdminSplashScreenDetail : public QWidget, public ui::ScreenEvents {
    Q_OBJECT
public:
    static constexpr int TimerInterval = 6000;  // milliseconds

    explicit AdminSplashScreenDetail(std::function<void()> handOver, QWidget *parent = nullptr);
    ~AdminSplashScreenDetail() override;

    /// Timer1_Timer, Form_Click, Form_DblClick and Form_KeyPress all end the splash here.
    void finish();
    bool isFinished() const { return m_finished; }

    void formLoad() override;
    void formActivate() override;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    std::function<void()> m_handOver;
    QLabel *m_image = nullptr;
    QTimer *m_timer = nullptr;
    bool m_finished = false;
};

} // namespace shell
