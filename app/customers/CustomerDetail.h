#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include "platform/ui/ScreenEvents.h"

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QMenuBar;
class QPushButton;
class QStackedLayout;
class QTabBar;
class QWidget;

namespace shell {
class CloseRule;
}

namespace ui {
class ButtonArray;
class LeaveChecks;
class StatusPanels;
class TypeAheadComboBox;
} // namespace ui

namespace customers {

/// The customer screen: one customer (gCustomer) with the address of the type chosen in
/// cboAddressType (gAddress) and the telephone of the type chosen in cboPhoneType (gPhone), on the
/// tabs Name, Address, Details and Financial (frames fraCustomerName, fraAddress, fraDetails,
/// frmFinancial under the tab strip tabCustomer), with the command strip cmdMenu(0..7) (Save, New,
/// Find, Prev, Next, First, Last, Delete; 3 to 6 never shown), the letter buttons cmdDir(0..9),
/// Select, Close and Help, a menu bar and the status bar sbCustomer (panel 2: the number of
/// customers).
///
/// One instance at a time, reached through customerDetail() and shown modally by cCustomer_LoadThen.
/// Controls carry their names as objectName and their caption ids for ScreenTranslator. The
/// controls and the records agree right after a show or a copy-back; in between the user's edits
/// live in the controls. Close, Esc and the close box ask the save question when the screen
/// differs from the records (shell::CloseRule, with the customer's question); Select and the
/// commands that leave the shown customer ask it too, without waiting (Customer_ConfirmSaveChangesThen: the
/// command goes on inside the handling of the answer); Delete closes the screen once a customer was
/// deleted. Checks run when a box loses the focus: a failure shows its message, puts the focus
/// back and turns the box red; a pass turns it white. User-interface thread only.
class CustomerDetail : public QDialog, public ui::ScreenEvents {
    Q_OBJECT
public:
    explicit CustomerDetail(QWidget *parent = nullptr);
    ~CustomerDetail() override;

    void formLoad() override;
    void formActivate() override;
    /// The Close command: the save question; "error" (save refused) or Cancel keeps the screen
    /// open, anything else leaves gCustomer's Id "1" and lets it close.
    bool formQueryUnload() override;

    // ---- Record transfer (CustomerDetailTransfer.cpp) ----------------------------------------
    void Customer_ObjectToScreen();
    void Customer_ScreenToObject();
    void Address_ClearScreen();
    void Customer_ClearScreen();
    void Address_ObjectToScreen();
    void Phone_ObjectToScreen();
    void Address_ScreenToObject();
    void Phone_ScreenToObject();
    void Phone_ClearScreen();
    /// Rebuilds txtFileAs from the three name boxes (calculateFileAs).
    void CalculateFileAs();
    /// True when every box shows what the records hold (the save question's comparison; e-mail,
    /// notes and the mailing flag count too); the birth date is compared with the date as it was
    /// shown, not with what was typed since.
    /// For a customer not yet saved ("New"), the records are no measure of what was typed: true
    /// when every box still shows what the screen showed when the new customer was put on it.
    bool matchesRecords() const;
    /// Notes the boxes as they show a new customer, before anything is typed.
    void rememberNewRecordShown();
    /// The screen's close rule: its comparison is matchesRecords, its Yes runs Customer_Save.
    shell::CloseRule &closeRule() const { return *m_closeRule; }

    // ---- States and commands (CustomerDetailCommands.cpp) ------------------------------------
    /// Enables and disables the commands for a named state ("Customer_New", "Customer_Save",
    /// "NoDefaultCustomer", "CustomerExists", "First_Record", "Last_Record", "Next_Record",
    /// "Prev_Record"; anything else enables New).
    void SetButtonStatus(const QString &state);

    void cmdMenu_Click(int index);
    void cmdSelect_Click();
    void cmdClose_Click();
    void cmdHelp_Click();
    void cmdAddressClear_Click();
    void cmdDir_Click(int index);
    /// The user chose another address or telephone type: the save question first (when the address
    /// or telephone shown differs from its record), then the customer's stored address or
    /// telephone of that type. Cancel (or a refused save) puts the previous type back.
    void cboAddressType_Click();
    void cboPhoneType_Click();
    void tabCustomer_Click();

    /// The list positions the controller procedures set.
    void setAddressTypeIndex(int index);
    void setPhoneTypeIndex(int index);
    void setTitleIndex(int index);
    void setProvinceIndex(int index);
    /// Disables one button of the command strip (the end of the list was reached).
    void disableMenuButton(int index);

    /// The letter the last press of a letter button searched for; empty at load.
    const QString &lastIndexLetter() const { return m_lastIndexLetter; }

    // ---- Checks when a box loses the focus (CustomerDetailTransfer.cpp); true when valid ----
    /// The checks of the birth date, discount and processing charge as when each box is left, in
    /// that order, stopping at the first refused one; true when all pass.
    bool checkAllFields();
    /// What leaving the box being edited does to it (the Filed As name rebuilt from a changed
    /// name, the telephone's dash, the postal code in capitals): a save by key, menu or the save
    /// question takes the focus from no box, yet must store what leaving it would have made.
    void leaveFocusedBox();
    bool txtBirthdate_LostFocus();
    /// A blank discount becomes 0.
    bool txtDiscount_LostFocus();
    /// A blank charge is emptied and stays so: no charge of her own, where 0 is one.
    bool txtProcessing_LostFocus();
    void txtFirst_LostFocus();
    void txtMiddle_LostFocus();
    void txtLast_LostFocus();
    void txtPhone_LostFocus();
    void txtPostalCodeZIP_LostFocus();

private:
    // Layout (CustomerDetail.cpp)
    void buildLayout();
    QWidget *buildCommandStrip();
    QWidget *buildLetterPanel();
    QGroupBox *buildNameFrame();
    QGroupBox *buildAddressFrame();
    QGroupBox *buildDetailsFrame();
    QGroupBox *buildFinancialFrame();
    void buildMenus(QMenuBar &bar);
    void connectControls();
    /// The checks and tidy-ups of the boxes on leaving them.
    void watchBoxes();

    // Commands (CustomerDetailCommands.cpp)
    void fillLists(bool french);
    void applyState(const QString &state);
    void syncMenuItems();
    bool tabCustomer_BeforeClick(int leaving);
    void tabChanged(int tab);
    void showNameTab();
    void finish();
    /// A letter button's step once the save question let it go on: the next letter of its range
    /// that has a name is shown.
    void showNextCustomerIn(const QStringList &letters);

    // Transfer and checks (CustomerDetailTransfer.cpp)
    QStringList shownValues() const;
    bool addressMatchesRecord() const;
    bool phoneMatchesRecord() const;
    void runCleanUpOnLeaving(const QObject *box);
    bool refuseField(QLineEdit &field, const QString &english, const QString &french);
    bool checkAmount(QLineEdit &field, const QString &english, const QString &french);
    /// Blank, or the box's number under its rule: the discount a percentage 0 to 100, the
    /// processing charge an amount as typed (no exponent, no sign, at most two decimals).
    bool holdsItsNumber(const QLineEdit &field) const;

    QString m_lastIndexLetter;
    QString m_shownBirthdate;     // txtBirthdate as the last show left it
    QStringList m_newRecordShown; // every box as a new customer was shown (shownValues)
    int m_shownTab = 0;
    int m_shownAddressType = 0;
    int m_shownPhoneType = 0;

    QTabBar *m_tabs = nullptr;
    QStackedLayout *m_frames = nullptr;
    QGroupBox *m_nameFrame = nullptr;
    QGroupBox *m_addressFrame = nullptr;
    QGroupBox *m_detailsFrame = nullptr;
    QGroupBox *m_financialFrame = nullptr;
    QWidget *m_letterPanel = nullptr;
    ui::ButtonArray *m_menuButtons = nullptr;
    ui::ButtonArray *m_letterButtons = nullptr;
    QPushButton *m_select = nullptr;
    QPushButton *m_close = nullptr;
    QPushButton *m_help = nullptr;
    QPushButton *m_addressClear = nullptr;
    ui::StatusPanels *m_status = nullptr;
    shell::CloseRule *m_closeRule = nullptr;
    ui::LeaveChecks *m_checks = nullptr;

    QLineEdit *m_fileAs = nullptr;
    QComboBox *m_title = nullptr;
    QLineEdit *m_first = nullptr;
    QLineEdit *m_number = nullptr;
    QLineEdit *m_middle = nullptr;
    QLineEdit *m_last = nullptr;
    QComboBox *m_phoneType = nullptr;
    QLineEdit *m_areaCode = nullptr;
    QLineEdit *m_phone = nullptr;
    QLineEdit *m_extension = nullptr;
    QLineEdit *m_email = nullptr;

    QLineEdit *m_territory = nullptr;
    QComboBox *m_addressType = nullptr;
    QCheckBox *m_mailing = nullptr;
    QLineEdit *m_street = nullptr;
    QLineEdit *m_city = nullptr;
    ui::TypeAheadComboBox *m_province = nullptr;
    ui::TypeAheadComboBox *m_country = nullptr;
    QLineEdit *m_postalCode = nullptr;

    QComboBox *m_language = nullptr;
    QLineEdit *m_birthdate = nullptr;
    QLineEdit *m_notes = nullptr;

    QCheckBox *m_gst = nullptr;
    QCheckBox *m_pst = nullptr;
    QLineEdit *m_discount = nullptr;
    QLineEdit *m_processing = nullptr;

    QAction *m_fileNew = nullptr;
    QAction *m_fileSave = nullptr;
    QAction *m_fileSaveNew = nullptr;
    QAction *m_fileDelete = nullptr;
    QAction *m_fileClose = nullptr;
};

} // namespace customers
