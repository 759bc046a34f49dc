#pragma once

#include <QList>
#include <QStatusBar>

class QLabel;

namespace ui {

/// The status bar of the forms run time on a QStatusBar: numbered panels (1 .. panelCount(),
/// panel 1 takes the spare width) that hold texts, and a simple-text mode that shows one text over
/// the whole bar until it is left again. Each panel is a label named "<bar name>Panel<n>".
/// User-interface thread only.
class StatusPanels : public QStatusBar {
    Q_OBJECT
public:
    StatusPanels(int panelCount, QWidget *parent = nullptr);
    ~StatusPanels() override;

    int panelCount() const { return int(m_panels.size()); }
    /// The text of panel `panel` (from 1); empty for a panel the bar does not have.
    QString panelText(int panel) const;
    void setPanelText(int panel, const QString &text);

    /// Simple-text mode: `text` over the whole bar, the panels hidden.
    void setSimpleText(const QString &text);
    QString simpleText() const { return currentMessage(); }
    /// Back to the panels.
    void showPanels() { clearMessage(); }

private:
    void namePanels();

    QList<QLabel *> m_panels;
};

} // namespace ui
