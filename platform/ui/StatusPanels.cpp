/*
 * Builds a status bar of sunken label panels, numbered from 1, whose texts are read and set by
 * number, plus QStatusBar's message over the whole bar for simple text; panel names are refreshed
 * whenever the bar's name changes.
 */
#include "platform/ui/StatusPanels.h"

#include <QLabel>

namespace ui {

StatusPanels::StatusPanels(int panelCount, QWidget *parent) : QStatusBar(parent)
{
    setSizeGripEnabled(false);
    for (int i = 0; i < panelCount; ++i) {
        auto *panel = new QLabel(this);
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        // Stretch 1 for the first panel only, so panel 1 takes the spare width.
        addWidget(panel, i == 0 ? 1 : 0);
        m_panels.append(panel);
    }
    namePanels();
    // The panels follow the bar's name, which the screen usually gives after construction.
    connect(this, &QObject::objectNameChanged, this, &StatusPanels::namePanels);
}

StatusPanels::~StatusPanels() = default;

QString StatusPanels::panelText(int panel) const
{
    // Panel 2 reads m_panels.at(1); 0 or beyond panelCount() gives an empty string.
    return panel >= 1 && panel <= panelCount() ? m_panels.at(panel - 1)->text() : QString();
}

void StatusPanels::setPanelText(int panel, const QString &text)
{
    if (panel >= 1 && panel <= panelCount())
        m_panels.at(panel - 1)->setText(text);
}

void StatusPanels::setSimpleText(const QString &text)
{
    showMessage(text);
}

void StatusPanels::namePanels()
{
    // A bar named "status" gets "statusPanel1", "statusPanel2".
    for (int i = 0; i < panelCount(); ++i)
        m_panels.at(i)->setObjectName(objectName() + QStringLiteral("Panel") + QString::number(i + 1));
}

} // namespace ui
