#pragma once

#include <QDialog>

#include <vector>

#include "platform/ui/ScreenEvents.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenuBar;
class QPushButton;
struct CustomerSearchRow;

namespace ui {
class ButtonArray;
class FlexGrid;
class TypeAheadComboBox;
} // namespace ui

namespace customers {

/// The customer search: one criterion of first name (txtFirst), last name (txtLast), telephone
/// (txtPhone) or Filed As name (cboCustomer, which completes from the customers' names), the
/// matches in the grid gridCustomers (number, Filed As, telephone, telephone type, first and last
/// name; one row per telephone number) sorted by the column chosen in cboSort, their count in
/// lblRows, and Select, Cancel and Help. cmdmenu(0) finds, cmdmenu(1) clears.
///
/// Its answer is gCustomer()'s Id: the chosen row's number after Select or a double click on a
/// row with a number; "1" after Cancel, Esc or the close box. Shown modally through the screen host;
/// each opening loads afresh. User-interface thread only.
class CustomerSearch : public QDialog, public ui::ScreenEvents {
    Q_OBJECT
public:
    explicit CustomerSearch(QWidget *parent = nullptr);
    ~CustomerSearch() override;

    void formLoad() override;
    /// Cancel, Esc and the close box: gCustomer()'s Id "1" unless a customer was chosen.
    bool formQueryUnload() override;

    /// Empties the four criteria, the count and the grid; the sort choice stays.
    void CustomerSearch_Clear();
    /// The heading row and one empty data row, with the headings of the working language.
    void CustomerGrid_Initialize();
    /// Searches by the criterion of highest priority (telephone, Filed As, last name, first name;
    /// none: every customer) and shows the matches.
    void Customer_Search();
    void CustomerGrid_Populate(const std::vector<CustomerSearchRow> &rows);

    void cmdmenu_Click(int index);
    void cmdSort_Click();
    void cmdSelect_Click();
    void gridCustomers_DblClick();
    void cmdCancel_Click();
    void cmdHelp_Click();
    void txtPhone_LostFocus();

    /// The caption of cmdSelect (the order screens' "Select").
    void setSelectCaption(const QString &caption);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildLayout();
    void buildMenus(QMenuBar &bar);
    void searchWithBusyPointer();
    bool selectCurrentRow();
    void sortByChoice();

    bool m_chosen = false;
    QLineEdit *m_first = nullptr;
    QLineEdit *m_last = nullptr;
    QLineEdit *m_phone = nullptr;
    ui::TypeAheadComboBox *m_customer = nullptr;
    QListWidget *m_customerIds = nullptr;
    ui::ButtonArray *m_commands = nullptr;
    QComboBox *m_sort = nullptr;
    QPushButton *m_sortButton = nullptr;
    ui::FlexGrid *m_grid = nullptr;
    QLabel *m_rows = nullptr;
    QPushButton *m_select = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_help = nullptr;
};

} // namespace customers
