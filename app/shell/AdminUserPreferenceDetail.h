#pragma once

#include <QDialog>
#include <QStringList>

#include "app/data/PreferenceObject.h"
#include "app/shell/NumberRules.h"
#include "platform/ui/ScreenEvents.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabBar;

namespace ui {
class LeaveChecks;
}

namespace shell {

class CloseRule;

/// The preferences screen: the representative's details, the two sales taxes, the processing
/// charge, the invoice texts and the working language, all of the settings row. A tab strip
/// `tabConfig` shows one of the panels `fraName`, `fraFinancials`, `fraReports`; the panel
/// `fraPreferences` (current campaign, current province) is never shown. The language choice
/// `fraLanguage` sits on the first panel, so the representative can switch between English and
/// French.
///
/// The screen edits a copy of gPreference(): Cancel leaves the settings as they were in memory
/// and on disk, after the save question when what Save would store differs from the row
/// (CloseRule, as Esc and the close box). The rates and the charge follow NumberRules (rates 0-100 with up to three
/// decimals, the charge an amount), the same rule on leaving a field (warning only; Save first
/// settles the field the user was in through ui::LeaveChecks, Close and Help check nothing) and
/// at Save, which refuses with the box's own message (the same as on leaving it, the box turned
/// red) and leaves the window open. Save stores the amounts in canonical form, writes everything back but the current
/// campaign (which only the campaign objectives screen changes), refreshes gPreference(),
/// switches Qt's own dialog texts and the visible screens to the saved language, closes and
/// announces the change (SettingsChange). A save the data layer refused keeps the window open
/// with the edits. The window keeps one size whichever tab is shown. Modeless; controls carry
/// their names as objectName.
/// User-interface thread only.
class AdminUserPreferenceDetail : public QDialog, public ui::ScreenEvents {
    Q_OBJECT
public:
    explicit AdminUserPreferenceDetail(QWidget *parent = nullptr);
    ~AdminUserPreferenceDetail() override;

    void formLoad() override;
    void formActivate() override;
    /// Cancel, Esc and the close box: the save question when what Save would store differs from
    /// the row as loaded or last saved.
    bool formQueryUnload() override;

    /// Copies the edited preferences into the controls.
    void System_TO_Screen();

    /// True once the settings were written and the window closed.
    bool cmdSave_Click();
    void cmdCancel_Click();
    void cmdHelp_Click();
    void optLanguageE_Click();
    void optLanguageF_Click();
    void tabConfig_Click();

    /// The checks run when a field loses the focus; true when the value is valid.
    bool txtTax1Rate_LostFocus();
    bool txtTax2Rate_LostFocus();
    bool txtProcessingCharge_LostFocus();
    void txtPostalCode_LostFocus();

signals:
    /// The settings were written; gPreference() holds them.
    void saved();

private:
    void buildLayout();
    QGroupBox *buildNamePanel();
    QGroupBox *buildFinancialsPanel();
    QGroupBox *buildReportsPanel();
    QGroupBox *buildPreferencesPanel();
    void fillCountries();
    void applyLanguageCaptions();
    void convertAmounts(const QString &separator);
    bool checkAmount(QLineEdit &field, NumberKind kind, const QString &whenEmpty, const QString &english,
                     const QString &french);
    bool readScreen(PreferenceObject &into);
    /// The screen into `into` as Save stores it, without a word; the first amount box whose text
    /// breaks its rule (nothing copied then), or null.
    QLineEdit *screenToSettings(PreferenceObject &into) const;
    /// What Save would store, as the screen shows it now: the close question compares it with
    /// what it was when the row was loaded or saved.
    QStringList settingsAsSaved() const;
    /// Save without closing: true once the settings were written.
    bool storeSettings();
    void retranslateScreens();

    PreferenceObject m_edit;
    CloseRule *m_closeRule = nullptr;

    QTabBar *m_tabs = nullptr;
    QGroupBox *m_name = nullptr;
    QGroupBox *m_financials = nullptr;
    QGroupBox *m_reports = nullptr;
    QGroupBox *m_preferences = nullptr;

    QLineEdit *m_txtName = nullptr;
    QLineEdit *m_street = nullptr;
    QLineEdit *m_city = nullptr;
    QComboBox *m_provinceState = nullptr;
    QLineEdit *m_postalCode = nullptr;
    QComboBox *m_country = nullptr;
    QLineEdit *m_phone = nullptr;
    QLineEdit *m_email = nullptr;
    QRadioButton *m_english = nullptr;
    QRadioButton *m_french = nullptr;

    QLineEdit *m_tax1Name = nullptr;
    QLineEdit *m_tax1Rate = nullptr;
    QCheckBox *m_tax1Enabled = nullptr;
    QLineEdit *m_tax2Name = nullptr;
    QLineEdit *m_tax2Rate = nullptr;
    QCheckBox *m_tax2Enabled = nullptr;
    QCheckBox *m_compound = nullptr;
    QLineEdit *m_charge = nullptr;

    QLineEdit *m_message = nullptr;
    QLineEdit *m_gst = nullptr;
    QLineEdit *m_pst = nullptr;
    QCheckBox *m_showName = nullptr;
    QCheckBox *m_showPhone = nullptr;

    QComboBox *m_campaignNumber = nullptr;
    QComboBox *m_province = nullptr;

    QPushButton *m_save = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_help = nullptr;
    ui::LeaveChecks *m_checks = nullptr;
};

} // namespace shell
