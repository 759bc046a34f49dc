#pragma once

#include <QDialog>
#include <QString>
#include <QtGlobal>

#include "platform/ui/ScreenEvents.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class ProductObject;

namespace shell {
class CloseRule;
}
namespace ui {
class LeaveChecks;
class StatusPanels;
}

namespace products {

/// The cboLanguage position the language switch saw last (0 English, 1 French); it outlives the
/// product screen, so only a change of the working language between two openings switches the
/// text set. 0 at program start.
qint16 &gProductLanguageIndex();

/// The product screen: one catalogue product (gProduct) with its campaign, number, price and
/// quantity discount, and one text set (description, size, colour, source book, page) in the
/// language of the hidden list cboLanguage (index 1 French, else English). The tool strip picMenu
/// holds cmdMenu(8) Save, cmdMenu(1) New, cmdMenu(0) Find and cmdMenu(7) Delete; below are
/// cmdShort ("Short product on all orders"), Select, Help, Close, a menu bar (File, Edit and View
/// without items, Help with Contents and About) and the status bar sbProduct.
///
/// One instance at a time, reached through productDetail() and shown modally by cProduct_LoadThen.
/// Controls carry their names as objectName and their caption ids for ScreenTranslator. Typed
/// text stays in the boxes until Product_ScreenToObject; the other set waits in gProduct.
/// Close, Esc and the close box ask the save question when the boxes differ from gProduct()
/// (shell::CloseRule); Select hands the typed number back.
/// Number, price, page and quantity discount are checked when they lose the focus: a failure
/// shows its message, puts the focus back and turns the box red; a pass turns it white. Every
/// command (Save, New, Find, Delete, Short, Select) first settles the box the user was in
/// (ui::LeaveChecks): its check runs once, a refusal stops the command.
/// User-interface thread only.
class ProductDetail : public QDialog, public ui::ScreenEvents {
    Q_OBJECT
public:
    explicit ProductDetail(QWidget *parent = nullptr);
    ~ProductDetail() override;

    void formLoad() override;
    /// Applies the state in gRecordStatus.
    void formActivate() override;
    /// Close, Esc and the close box: the save question when the boxes differ from gProduct();
    /// Yes saves (a refused save keeps the screen open), Cancel keeps the screen and the typing.
    bool formQueryUnload() override;

    // ---- Record transfer (ProductDetailTransfer.cpp) -----------------------------------------
    void Product_ObjectToScreen();
    void Product_ScreenToObject();
    void Product_ClearScreen();
    /// The language switch: when cboLanguage's position differs from gProductLanguageIndex, the
    /// boxes go into the set left and show the set chosen.
    void cboLanguage_Click();
    /// Selects the campaign entry equal to `campaign`; false (nothing selected) when none is.
    bool selectCampaign(const QString &campaign);
    /// True when the boxes differ from gProduct as the save question compares them.
    bool differsFromRecord() const;
    /// The text language: 1 French, anything else English.
    int languageIndex() const;
    QString shownNumber() const;
    QString shownDescription() const;

    // ---- States and commands (ProductDetailCommands.cpp) -------------------------------------
    /// "Product_New", "Product_Save" or "ProductExists" enable and disable the commands; any
    /// other text changes nothing.
    void SetButtonStatus(const QString &state);
    void SystemInfo_ToScreen() {}
    /// Moves the product's regular order lines of its campaign to the next campaign's orders.
    void ShortProductInAllCampaigns(const ProductObject &product);

    void cmdMenu_Click(int index);
    void cmdSelect_Click();
    void cmdClose_Click();
    void cmdShort_Click();
    void cmdHelp_Click();
    void mnuHelpContents_Click();
    void mnuHelpAbout_Click();

    // ---- Checks when a box loses the focus (ProductDetailTransfer.cpp); true when valid ------
    bool txtPage_LostFocus();
    bool txtPrice_LostFocus();
    bool txtProductNumber_LostFocus();
    bool txtUnits_LostFocus();

    /// The tool-strip button cmdMenu(index): 8 Save, 1 New, 0 Find, 7 Delete.
    QPushButton &menuButton(int index) const;

private:
    void buildLayout();
    QWidget *buildCommandStrip();
    QWidget *buildLanguageBanner();
    void buildMenus(QMenuBar &bar);
    void connectControls();

    void showTextSet(bool french);
    void storeTextSet(bool french);
    bool checkField(QLineEdit &field, const char *english, const char *french);
    /// The box's text under its number rule: the price an amount as typed (no exponent, no
    /// sign, at most two decimals, at most 99,999,999.99); the product number empty (Save asks
    /// for it) or a product number (ProductNumber.h).
    bool holdsItsNumber(const QLineEdit &field) const;

    ui::LeaveChecks *m_checks = nullptr;
    shell::CloseRule *m_closeRule = nullptr;
    QString m_addedCampaign;      // an entry added for a product whose campaign is not in the list

    QPushButton *m_menuButtons[9] = {};
    QPushButton *m_short = nullptr;
    QPushButton *m_select = nullptr;
    QPushButton *m_help = nullptr;
    QPushButton *m_close = nullptr;
    QLabel *m_languageText = nullptr;
    QComboBox *m_campaign = nullptr;
    QComboBox *m_language = nullptr;
    QLineEdit *m_number = nullptr;
    QLineEdit *m_price = nullptr;
    QLineEdit *m_units = nullptr;
    QLineEdit *m_page = nullptr;
    QLineEdit *m_source = nullptr;
    QLineEdit *m_description = nullptr;
    QLineEdit *m_size = nullptr;
    QLineEdit *m_colour = nullptr;
    QLineEdit *m_key = nullptr;
    ui::StatusPanels *m_status = nullptr;
    QMenu *m_file = nullptr;
    QMenu *m_edit = nullptr;
    QMenu *m_view = nullptr;
    QMenu *m_helpMenu = nullptr;
};

} // namespace products
