#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>

#include "platform/ui/ScreenEvents.h"

class OrderObject;
class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenuBar;
class QPushButton;

namespace shell {
class CloseRule;
}
namespace ui {
class FlexGrid;
class LeaveChecks;
class LimitedTextEdit;
class TypeAheadComboBox;
} // namespace ui

namespace orders {

/// The order screen: one order (shell::gOrder()) of one customer in one campaign. The header holds
/// the order number, campaign, order date, the customer choice (cboCustomer completing from the
/// customers' Filed As names, with New customer and Find customer), the two tax rates with the
/// compound box, the processing charge and the invoice message; below it the lines grid gridItems
/// (one row per line of gOrderItems()) with its line commands (add, modify, delete, delete all,
/// sort) and the totals panel. The command strip cmdMenu(8) Save,
/// cmdMenu(1) New, cmdMenu(0) Find and cmdMenu(7) Delete runs the controller procedures of
/// OrderFunctions.h; a menu bar offers the same commands.
///
/// One instance at a time, reached through orderDetail() and shown modally by cOrder_Load or the
/// order search. Controls carry their names as objectName and their caption ids for
/// ScreenTranslator. Close, Esc and the close box all pass through the Close command: a header that
/// differs from the order as stored is offered for saving (shell::CloseRule; sorting the lines or
/// printing is no change), as it is when Find or New leaves the order; an order without lines is
/// offered for erasing, and one whose customer was never chosen is erased without a question. The date, charge and rate boxes are checked
/// when they lose the focus: a failure shows its message, takes the focus back and turns the box
/// red; a pass turns it white. The order's customer is held by its number: the customer box keeps
/// the customer chosen (stored on the order, picked from the list, found or made) while it shows
/// her name, so two customers filed under the same name stay apart. Every command but Close first
/// settles the box the user was in (ui::LeaveChecks): its check runs once, a refusal stops the
/// command, and a question asked there lets the command go on; a double-click on a line (or Enter
/// in the grid) is Modify item. While a command runs the screen takes no input and asks no
/// closing question. User-interface thread only.
class OrderDetail : public QDialog, public ui::ScreenEvents {
    Q_OBJECT
public:
    explicit OrderDetail(QWidget *parent = nullptr);
    ~OrderDetail() override;

    void formLoad() override;
    void formActivate() override;
    /// The Close command: the save question when the header differs from the order as stored
    /// (Cancel, or a refused save, keeps the screen open), then the question about an order
    /// without lines.
    bool formQueryUnload() override;

    // ---- Record transfer, settings and totals (OrderDetailTransfer.cpp) ---------------------
    void Order_ScreenToObject();
    /// The header as the screen shows it, into `order` (Order_ScreenToObject's transfer); throws
    /// basic::RuntimeError 13 when compounding reads a rate that is no number.
    void headerToObject(OrderObject &order) const;
    void Order_ObjectToScreen();
    /// The settings' campaign, location, rates, compound flag, charge and tax names.
    void SystemInfo_ToScreen();
    /// Fills the totals panel from gOrder() and the lines the grid shows; sets gOrder().Qty.
    void CalculateAll();

    /// Focus checks; true when the box passed.
    bool txtOrderDate_LostFocus();
    bool txtProcessingCharge_LostFocus();
    bool txtTax1_LostFocus();
    bool txtTax2_LostFocus();
    /// The rate boxes of the taxes the order charges, checked again before a save with the same
    /// rule and message as at leaving them; false (the box refused as at leaving it) when one fails.
    bool ratesPassForSave();
    /// After gOrder() was stored: when it charges other taxes than `before` and has lines, asks
    /// whether to apply them to those lines (Yes gives every stored line the order's rates).
    void offerTaxesToLines(const OrderObject &before);

    // ---- Customer choice (OrderDetailCustomer.cpp) --------------------------------------------
    void cboCustomer_LostFocus();
    void cmdCustomer_Click();
    void cmdFindCustomer_Click();

    // ---- Lines grid (OrderDetailGrid.cpp) -------------------------------------------------------
    /// Columns and headings for gOrder()'s tax flags and the working language; no line rows.
    void gridItem_Initialize();
    /// One row per line of gOrderItems(), on the layout gridItem_Initialize made.
    void gridItem_Populate();
    /// Copies the line shown in grid row `row` into shell::gOrderItem().
    void GridToItem(int row);
    /// The product key of the line on grid row `row` (empty for the heading row).
    QString lineKeyAt(int row) const;
    /// Makes the line of product `key` the current row again, after the lines were shown anew.
    void showLineOf(const QString &key);

    // ---- Line commands (OrderDetailLines.cpp) -------------------------------------------------
    /// Saves the order, then opens the item screen for a new line with the customer's discount.
    void cmdAddProduct_Click();
    /// Opens the item screen in update mode on the grid's current line (also a double click or
    /// Enter in the grid); the heading row does nothing.
    void cmdEditProduct_Click();
    /// Deletes the grid's current line after a question (yes only), found through its "#" cell.
    void cmdDeleteProduct_Click();
    /// Deletes every line of the order after a question (yes only).
    void cmdRemoveAllProducts_Click();
    /// Sorts the lines by the column chosen in cboSort: "#", "Page" and "Product #" as numbers,
    /// "Campaign" and "Description" as text ignoring case.
    void cmdSort_Click();

    // ---- Commands (OrderDetail.cpp) -----------------------------------------------------------
    void cmdMenu_Click(int index);
    void cmdClose_Click();
    void cmdPrintInvoice_Click();
    void cmdHelp_Click();

    /// What the controller procedures read and mark.
    QString customerIdText() const;
    QString orderCodeText() const;
    QString orderDateText() const;
    /// True when the charge box holds an amount under the money rule; blank means no charge.
    bool chargeIsAmount() const;
    /// The charge box refused with the processing charge's message, red, the focus in it; false.
    bool refuseCharge();
    void markCustomer(bool valid);
    /// Closes the screen after its order was deleted, without the Close command's question.
    void unloadAfterDelete();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    /// The answer to the erase question a Close of an order without lines asked: Yes erases the
    /// order, then the screen closes.
    void closeWithEraseAnswer(bool erase);

    // Layout (OrderDetail.cpp)
    void buildLayout();
    QWidget *buildCommandStrip();
    QWidget *buildHeader();
    QGroupBox *buildCustomerFrame();
    QGroupBox *buildTaxFrame();
    QWidget *buildTotals();
    QWidget *buildLineCommands();
    void buildMenus(QMenuBar &bar);
    void orderTabStops();
    void connectControls();
    void setOrderCommandsEnabled(bool enabled);
    /// The leave checks of the boxes.
    void watchBoxes();
    /// An order stored for the placeholder customer and still without lines is erased.
    bool dropsUnchosenOrder() const;
    /// The save question when the order shows something Save would store otherwise, asked without
    /// waiting: `next` (the command's next step) runs once the user may go on to another order
    /// (nothing to lose, saved, or dropped by No), inside the handling of the answer.
    void leaveOrderThen(std::function<void()> next);
    /// The Find command: back to the order search that opened the screen, or the search for
    /// another order; an unchosen new order left behind is erased.
    void findAnotherOrder();

    // Transfer (OrderDetailTransfer.cpp)
    void selectCampaign(const QString &campaign);
    /// What Save would store of the header as the screen shows it, with the customer box's text
    /// (a name typed and not yet looked up is something to lose too); empty when a rate cannot be
    /// read.
    QStringList headerAsSaved() const;
    void showTaxControls();
    void showCustomer();
    /// Shows the order's invoice message. The text the box holds stays as it is, caret and all;
    /// the text Save stored (the box's, trimmed) keeps the caret where the user left it.
    void showInvoiceMessage(const QString &message);
    bool refuseField(QWidget &field, const QString &message, bool critical);
    /// A blank box becomes "0"; true, after refusing the box with its message, when the text is
    /// no rate.
    bool rateRefused(QLineEdit &box, const char *english, const char *french);
    bool checkRate(QLineEdit &box, const char *english, const char *french);
    bool acceptAndRecompute(QWidget &field);

    // Line commands (OrderDetailLines.cpp)
    bool askLineQuestion(const char *english, const char *french);
    /// The line question without waiting: Yes runs `onYes` inside its own handling, under the
    /// command's error frame `step`; No or the screen gone runs nothing.
    void askLineQuestionThen(const char *step, const char *english, const char *french, std::function<void()> onYes);
    /// Stores the order as the screen shows it before a line command reloads it; false when a
    /// check refused the save (its message shown).
    bool saveHeaderFirst();
    /// Opens the item screen as prepared and returns; once it has closed, the totals again under
    /// the command's error frame `step`.
    void openItemScreen(const char *step);

    // Tax settings (OrderDetailTaxes.cpp)
    /// Order_ScreenToObject; when that changed the order's tax settings (a rate, Compound Tax, a
    /// tax flag) and the order has lines, asks whether to apply them to those lines: without
    /// waiting when the user left a box, Yes applying them inside its own handling; answered
    /// before it returns inside a command, which goes on with the answer.
    void takeTaxSettings();
    /// True when gOrder() charges other taxes than `before` and the order has lines.
    bool linesMayTakeNewTaxes(const OrderObject &before) const;
    /// True when gOrder() charges other taxes than `before`, the order has lines and the user
    /// chose to apply the new taxes to them.
    bool linesTakeNewTaxes(const OrderObject &before);
    void chkCompound_Click();
    bool hasLines() const;
    /// Stores the order and gives every line its rates, then shows the order again.
    void applyTaxesToLines();

    // Customer choice (OrderDetailCustomer.cpp)
    int lookupCustomer(const QString &name);
    /// The row of customer `id` in the lists, or -1.
    int customerRow(const QString &id) const;
    QString customerIdAt(int row) const;
    /// The customer the box names on leaving it, selected in the hidden list; empty for none. An
    /// entry picked from the list is that customer; the chosen customer stays while the box shows
    /// her text. A changed text names the customers it matches by the box's rule
    /// (TypeAheadComboBox::entryNamedBy: as typed, accents included, before the accents aside;
    /// whole names before the names it begins): she stays if she is one of them, else the first.
    QString customerNamedBy(const QString &typed);
    bool keepsChosenCustomer(const QString &typed) const;
    /// The customer selected in the hidden list current in the box, under her name as filed.
    void showCustomerNamed();
    /// `id` is the order's customer from now on, under the text the box shows.
    void rememberChosenCustomer(const QString &id);
    /// Row `row` (-1 for none) current in the box and the hidden list.
    void selectCustomerRow(int row);
    /// The customer screen's customer (gCustomer()) after New customer: the lists refilled, then
    /// she is the order's, or the order keeps its own when none was saved.
    void takeNewCustomer();
    /// The customer returned by the customer screens, by its number, in the box and both lists.
    void showReturnedCustomer(const QString &id, const QString &fileBy);
    /// A name that matches no customer: no customer is chosen, and the box is refused with the
    /// customer message, its focus given back.
    void refuseUnknownCustomer();
    void loadChosenCustomer(const QString &id);
    /// Turns the customer box white again when txtCustomerID holds a chosen customer.
    void clearCustomerMarkWhenChosen();
    /// How a step of the customer choice asks its yes/no question: `answered` gets true for Yes,
    /// before the asking returns (leaving the customer box waits for the answer) or inside the
    /// handling of the answer (after the customer screens).
    using CustomerQuestion = std::function<void(const QString &message, std::function<void(bool yes)> answered)>;
    /// Offers the exemptions of the customer just chosen with `message`; `next` runs after the answer.
    void offerExemptions(const QString &message, const CustomerQuestion &ask, std::function<void()> next);
    /// The customer the customer screens returned: her exemptions and charge offered without
    /// waiting, each answer going on inside its handling, in the error frame of command `step`.
    void offerReturnedCustomersDefaults(const char *step);
    /// The processing charge of the customer just chosen (gCustomer()), however she was chosen:
    /// on an order without charge nothing changes; without a charge of her own (or with the
    /// default's) the order takes the default; a charge of her own, 0 included, is offered with
    /// `question`. `next` runs once it is settled.
    void offerCustomersCharge(const QString &question, const CustomerQuestion &ask, std::function<void()> next);
    /// The customer of txtCustomerID selected again in the refilled lists; txtCustomerID "1" when
    /// that customer is no longer listed.
    void showOrdersCustomerAgain();
    /// After a customer choice: takeTaxSettings, then the totals again.
    void takeCustomersTaxes();

    bool m_justLoaded = false;
    int m_refusals = 0;          // boxes refused so far: a check tells by it that it refused
    bool m_deleted = false;      // the order was deleted: close without the question
    bool m_emptyOrderAnswered = false;  // the erase question of an order without lines was answered: close
    QString m_storedCustomerId;  // the customer of the order as last shown from the database
    QString m_chosenCustomerId;  // the customer whose rates, exemptions and charge the order took
    QString m_chosenCustomerText;  // the box's text when that customer was chosen
    int m_pickedCustomerRow = -1;  // the entry last picked from the box's list, until the box is left
    shell::CloseRule *m_closeRule = nullptr;
    ui::LeaveChecks *m_checks = nullptr;

    QPushButton *m_menu[9] = {};  // cmdMenu(index); only 0, 1, 7 and 8 exist
    QLineEdit *m_orderCode = nullptr;
    QComboBox *m_campaign = nullptr;
    QLineEdit *m_orderDate = nullptr;
    ui::TypeAheadComboBox *m_customer = nullptr;
    QListWidget *m_customerList = nullptr;
    QLineEdit *m_customerId = nullptr;
    QPushButton *m_newCustomer = nullptr;
    QPushButton *m_findCustomer = nullptr;
    QComboBox *m_province = nullptr;
    QGroupBox *m_taxFrame = nullptr;
    QLabel *m_tax1Label = nullptr;
    QLabel *m_tax2Label = nullptr;
    QLabel *m_percent1 = nullptr;
    QLabel *m_percent2 = nullptr;
    QLineEdit *m_tax1 = nullptr;
    QLineEdit *m_tax2 = nullptr;
    QCheckBox *m_compound = nullptr;
    QLineEdit *m_charge = nullptr;
    ui::LimitedTextEdit *m_message = nullptr;
    QComboBox *m_sort = nullptr;
    QPushButton *m_addProduct = nullptr;
    QPushButton *m_editProduct = nullptr;
    QPushButton *m_deleteProduct = nullptr;
    QPushButton *m_removeAll = nullptr;
    QPushButton *m_sortButton = nullptr;
    ui::FlexGrid *m_grid = nullptr;
    QLineEdit *m_totalPrice = nullptr;
    QLineEdit *m_adjPrice = nullptr;
    QLabel *m_totalTax1Label = nullptr;
    QLabel *m_totalTax2Label = nullptr;
    QLineEdit *m_tax1Total = nullptr;
    QLineEdit *m_tax2Total = nullptr;
    QLineEdit *m_grandTotal = nullptr;
    QLineEdit *m_grandAdj = nullptr;
    QPushButton *m_close = nullptr;
    QPushButton *m_help = nullptr;
};

} // namespace orders
