#pragma once

#include <QDialog>
#include <QString>

#include "platform/ui/ScreenEvents.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace ui {
class LeaveChecks;
}

namespace shell {

class CloseRule;

/// The campaign objectives screen: chooses the current campaign and sets its end date, the
/// customers to serve and the average order; shows the sales goal (customers x average order).
/// Everything lives in the settings row, read and written through gDataAccess(). Modal over the
/// dashboard; each opening loads the stored values afresh.
///
/// The captions are fixed English texts in both languages; the messages follow the working
/// language. The customers are a count and the average order an amount under NumberRules; both
/// are stored canonical and shown in the working language, each stored goal with every decimal it
/// has; an average left as shown passes its check and is saved as it was stored. Leaving a field checks it and only
/// warns (message, focus back, red background); Save first settles the field the user was in
/// (ui::LeaveChecks: a refusal stops it), then checks all three again and refuses with the same
/// message, so a refused save writes nothing; Close and Help check nothing. Close, Esc and the close box ask the save question when something was
/// typed since the load or the last save (CloseRule). A save leaves the window open and shows the
/// sales goal it stored; closing after a save announces it
/// (SettingsChange). Controls carry their names as objectName.
/// User-interface thread only.
class AdminCampaignManagementDetail : public QDialog, public ui::ScreenEvents {
    Q_OBJECT
public:
    explicit AdminCampaignManagementDetail(QWidget *parent = nullptr);
    ~AdminCampaignManagementDetail() override;

    void formLoad() override;
    /// Close, Esc and the close box: the save question when something was typed.
    bool formQueryUnload() override;
    /// After a stored change, the dashboard shows the new goals.
    void formUnload() override;

    /// Checks and writes the four values; false when a check or the data layer refused.
    bool cmdSave_Click();
    void cmdCancel_Click();
    /// Opens the help contents.
    void cmdHelp_Click();

    /// The checks run when a field loses the focus; true when the value is valid.
    bool txtAvgOrder_LostFocus();
    bool txtCustomersServed_LostFocus();
    bool txtEndDate_LostFocus();

private:
    /// The average order as loaded or last saved: the stored text and what its box showed of it.
    struct AverageGoal {
        QString stored;
        QString shown;
    };
    /// True while the average's box shows the stored average as it was shown and that is a number
    /// money holds: Save and the leave check take it as stored, whatever decimals it has, where a
    /// typed average must pass the rule of amounts.
    bool showsStoredAverage() const;
    bool holdsAverage() const;
    /// What Save writes for the average: the stored one in the program's form while the box shows
    /// it, else the typed one canonical.
    QString averageToStore() const;

    void buildLayout();
    void selectCampaign(const QString &campaign);
    void showSalesGoal();
    /// The three checks without any message, in screen order; the first failing field or null.
    QLineEdit *firstInvalidField() const;
    bool reportField(QLineEdit *field, bool valid);
    QString endDateText() const;

    QComboBox *m_campaign = nullptr;
    QLineEdit *m_endDate = nullptr;
    QLineEdit *m_customersServed = nullptr;
    QLineEdit *m_avgOrder = nullptr;
    QLineEdit *m_totalSales = nullptr;
    QPushButton *m_save = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_help = nullptr;
    CloseRule *m_closeRule = nullptr;
    ui::LeaveChecks *m_checks = nullptr;
    bool m_saved = false;
    AverageGoal m_average;
};

} // namespace shell
