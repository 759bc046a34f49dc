#pragma once

#include <QDialog>

#include <functional>
#include <utility>
#include <vector>

#include "platform/ui/ScreenEvents.h"

class QAction;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace ui {
class FlexGrid;
}

namespace reports {

/// The customer invoice screen: the user collects orders into `GridOrder` through the order
/// picker (`cmdFindOrder`), removes them one by one or all, chooses the output (`optScreen` the
/// preview, `optPrinter` the printer chosen in the print dialog, `optFile` one PDF file named
/// through Set Destination, "invoice.pdf" in the home folder at first) and prints one invoice per
/// listed order with `cmdSelect` (InvoicePrintRun); a written PDF is followed by a message saying
/// where it is. A run that printed empties the list; activation
/// leaves it as it is. Captions follow the working language on every activation. Modeless;
/// controls carry their names as objectName. User-interface thread only.
class CustomerInvoiceDetail : public QDialog, public ui::ScreenEvents {
    Q_OBJECT
public:
    /// An order the picker hands back: its number and the customer's filed-as name.
    using Pick = std::pair<QString, QString>;
    /// Shows the order search as a picker and returns; the chosen orders (empty: none chosen) go
    /// to the function it is given once the search has closed.
    using OrderPicker = std::function<void(std::function<void(std::vector<Pick>)>)>;
    /// Replaces the picker (tests script it); an empty function restores the order search.
    static void setOrderPicker(OrderPicker picker);

    explicit CustomerInvoiceDetail(QWidget *parent = nullptr);
    ~CustomerInvoiceDetail() override;

    void formLoad() override;
    void formActivate() override;

    void OrderGrid_Initialize();
    /// Adds the orders picked in the order search; an order already listed is not added again.
    /// One message tells which orders were added and which were listed already.
    void cmdFindOrder_Click();
    void cmdRemoveOrder_Click();
    void cmdRemoveAllOrders_Click();
    void cmdFind_Click();
    void cmdSelect_Click();
    void cmdHelp_Click();
    void cmdClose_Click();

    /// Number of orders listed in the grid.
    int listedOrderCount() const { return m_listedOrderCount; }

private:
    /// Lists the orders the picker chose that are not listed yet and says what was added.
    void listPickedOrders(const std::vector<Pick> &picks);
    void buildLayout();
    void buildMenus();
    bool isFrench() const;
    void fitOrderColumn();
    /// The grid lists order `order` (trimmed number) already.
    bool isListed(const QString &order) const;
    /// The one message of a pick: the orders added (or none), then those already listed.
    void tellPicked(const QStringList &added, const QStringList &alreadyListed);

    ui::FlexGrid *m_grid = nullptr;
    QRadioButton *m_screen = nullptr;
    QRadioButton *m_printer = nullptr;
    QRadioButton *m_file = nullptr;
    QLineEdit *m_destination = nullptr;
    QPushButton *m_find = nullptr;
    QPushButton *m_findOrder = nullptr;
    QPushButton *m_removeOrder = nullptr;
    QPushButton *m_removeAll = nullptr;
    QPushButton *m_select = nullptr;
    QPushButton *m_help = nullptr;
    QPushButton *m_close = nullptr;
    int m_listedOrderCount = 0;
};

} // namespace reports
