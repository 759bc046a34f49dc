#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include "app/data/PreferenceObject.h"
#include "platform/ui/ScreenEvents.h"

class QLabel;
class QMouseEvent;
class ServiceFrame;

namespace ui {
class LeaveChecks;
}

namespace shell {

/// The main menu: the current campaign with today's date and the days left, the campaign's goals
/// beside its actual figures, and the link labels that open every other screen (a link whose
/// screen is not registered in DashboardLinks.h is disabled and drawn greyed). The figures, date
/// and captions are computed when the screen loads and again whenever a screen announces a
/// change of the settings (SettingsChange: campaign, goals, language); the actual figures also
/// whenever the dashboard is shown again. linkHelp opens the help's contents page in the
/// dashboard's working language. It is always shown
/// modelessly; the program ends when it unloads (linkExit or closing the window), which first
/// closes every other open screen through its own close path; a screen that refuses keeps the
/// dashboard and the program running. A link that opens a screen is a command (ui::LeaveChecks):
/// the window's close box pressed while it runs does nothing, as for every screen. Controls are named as the menu names them (linkAddOrder,
/// lblActualSales, ...). User-interface thread only; run it under ui::ScreenHost.
class Dashboard : public QWidget, public ui::ScreenEvents {
    Q_OBJECT
public:
    explicit Dashboard(QWidget *parent = nullptr);
    ~Dashboard() override;

    /// The colour of a link at rest (a dark blue) and under the mouse (blue).
    static QColor normalColour() { return QColor(0, 33, 99); }
    static QColor highlightColour() { return QColor(0, 0, 255); }
    /// The colour of a disabled link: grey.
    static QColor disabledColour() { return QColor(128, 128, 128); }

    /// Every link back to the normal colour.
    void UnHighlightControl();
    /// Highlights `label` (one of the links) after resetting the others.
    void HighlightControl(QLabel &label);

    /// The screen's own preferences (aSystem), read when it loaded.
    const PreferenceObject &systemInfo() const { return m_system; }

    void formLoad() override;
    /// Shown again: the actual figures are computed afresh from the orders.
    void formActivate() override;
    bool formQueryUnload() override;
    void formUnload() override;

    /// Reads the settings again and shows the figures, date and captions afresh.
    void refresh();

signals:
    /// The dashboard has unloaded: the program is to end.
    void unloaded();

protected:
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    /// The designed size, or less where the screen is smaller.
    void fitOnScreen();
    void buildScreen();
    QLabel *addLabel(const char *name, const QString &caption, int id = 0);
    QLabel *addLink(const char *name, const QString &caption, int id = 0);
    void enableLinks();
    void showFigures(ServiceFrame &frame);
    void showActualFigures(ServiceFrame &frame);
    void linkClicked(const QString &name);

    PreferenceObject m_system;
    ui::LeaveChecks *m_commands = nullptr;
    bool m_loaded = false;
    bool m_actualsCurrent = false;  // computed by the load or a refresh, not yet shown
};

} // namespace shell
