#pragma once

#include <QDialog>

#include "app/data/OrderRows.h"
#include "platform/ui/ScreenEvents.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenuBar;
class QPushButton;

namespace ui {
class FlexGrid;
class LeaveChecks;
class TypeAheadComboBox;
} // namespace ui

namespace orders {

/// The order search: finds orders by order number (txtOrderCode), customer (cboCustomer, which
/// completes from the customers' Filed As names, or Find customer) or product number
/// (txtProductNumber, with Verify product), each optionally limited to the campaign chosen in
/// cboCampaign ("All" first and last: no limit). The orders found fill gridOrders (number,
/// campaign, Filed As, date), sorted by the column chosen in cboSort, their count in lblRows.
/// cmdMenu(0) finds, cmdMenu(1) clears. The order number and product number are checked when
/// left; Find, Sort, View (a double click), Find customer and Verify product first settle the
/// box the user was in (ui::LeaveChecks): a refusal stops them.
///
/// Two modes, by gOrderSearchMode(): "preserve" (any case) opens each selected order in the order
/// screen and searches again when it closes; any other mode is the picker of the report screens
/// and of the order screen's Find: Select or a double click puts the current order into
/// shell::gOrder() and the selected rows into gOrderPickList(), then closes. Shown modally through
/// the screen host; each opening loads afresh. User-interface thread only.
class OrderSearch : public QDialog, public ui::ScreenEvents {
    Q_OBJECT
public:
    explicit OrderSearch(QWidget *parent = nullptr);
    ~OrderSearch() override;

    void formLoad() override;
    bool formQueryUnload() override;

    /// The heading row and one empty data row, English headings.
    void OrderGrid_Initialize();
    /// Searches by the criterion of highest priority (order number, product, customer) within the
    /// campaign limit; with no criterion and the first "All" shows the criteria message. A typed
    /// customer name that matches no customer finds no order and says so; an order number not
    /// found is told, with the campaign searched.
    void Order_Search();
    void OrdersGrid_Clear();
    void OrdersGrid_Populate(const OrderList &orders);
    /// Empties the criteria and the grid and chooses the current campaign again.
    void Order_Clear();

    void cmdMenu_Click(int index);
    void cmdSort_Click();
    void cmdView_Click();
    void cmdCustomer_Click();
    void cmdProduct_Click();
    void cmdClose_Click();
    void cmdHelp_Click();
    void cboCustomer_LostFocus();
    bool txtOrderCode_LostFocus();
    bool txtProductNumber_LostFocus();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildLayout();
    QLayout *buildCriteria();
    void buildMenus(QMenuBar &bar);
    void selectCurrentCampaign();
    void sortByChoice();
    bool refuseNumber(QLineEdit &box, const char *english, const char *french);
    void productNumberEntered();
    std::vector<int> selectedRows() const;
    /// The campaign limit: empty for both "All" entries and for no selection.
    QString campaignLimit() const;
    /// A customer name is typed that matches no customer.
    bool unknownCustomerTyped() const;
    /// Says that order `number` was not found, naming the campaign searched when there was one.
    void tellOrderNotFound(const QString &number, const QString &campaign) const;

    ui::LeaveChecks *m_checks = nullptr;
    QLineEdit *m_orderCode = nullptr;
    ui::TypeAheadComboBox *m_customer = nullptr;
    QListWidget *m_customerList = nullptr;
    QLineEdit *m_customerNumber = nullptr;
    int m_chosenCustomerRow = -1;  // the customer picked or found, by her row: namesakes differ only there
    QPushButton *m_findCustomer = nullptr;
    QLineEdit *m_productNumber = nullptr;
    QLineEdit *m_product = nullptr;
    QPushButton *m_verifyProduct = nullptr;
    QComboBox *m_campaign = nullptr;
    QPushButton *m_menu[2] = {};
    ui::FlexGrid *m_grid = nullptr;
    QComboBox *m_sort = nullptr;
    QPushButton *m_sortButton = nullptr;
    QLabel *m_rows = nullptr;
    QPushButton *m_view = nullptr;
    QPushButton *m_close = nullptr;
    QPushButton *m_help = nullptr;
};

} // namespace orders
