#pragma once

#include <QDialog>

#include <vector>

#include "app/data/ProductRows.h"
#include "platform/ui/ScreenEvents.h"

class ProductObject;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPushButton;

namespace ui {
class ButtonArray;
class FlexGrid;
} // namespace ui

namespace products {

/// The product search: one criterion of product number (txtProductCode) or description
/// (txtProductDescription, the beginning of the working language's description) within the
/// campaign chosen in cboCampaign ("All" first), or every product of a chosen campaign; the
/// matches in the grid GridProducts (number, campaign, description with colour and size, price,
/// hidden key) sorted by the column chosen in cboSort, their count in lblRows, and Select, Cancel
/// and Help. cmdmenu(0) finds, cmdmenu(1) clears.
///
/// It reads its preset criteria from, and writes its answer into, one product record: gProduct()
/// unless setProduct() named another. Select (or a double click on a row with a product number)
/// writes the row's key and campaign into it; Cancel, Esc and the close box empty its number and
/// descriptions and leave its key. Shown modally through the screen host; each opening loads
/// afresh. User-interface thread only.
class ProductSearch : public QDialog, public ui::ScreenEvents {
    Q_OBJECT
public:
    explicit ProductSearch(QWidget *parent = nullptr);
    ~ProductSearch() override;

    void formLoad() override;
    /// Selects the record's campaign (else the current one) and runs the preset search.
    void formActivate() override;
    /// Cancel, Esc and the close box: the record's number and descriptions emptied unless a
    /// product was chosen.
    bool formQueryUnload() override;

    /// The record the search reads its presets from and writes its choice into.
    void setProduct(ProductObject &product) { m_product = &product; }
    /// The caption of cmdSelect (cProduct_FindThen's "&Select Product").
    void setSelectCaption(const QString &caption);

    /// The heading row and one data row, with the English headings.
    void ProductGrid_Initialize();
    /// Searches with the criteria on the screen and shows the matches; with no criterion and
    /// "All" campaigns a message asks for one and the grid stays.
    void Product_Search();
    /// Empties the criteria, selects "All", empties the grid and its count.
    void Product_SearchClear();

    void cmdmenu_Click(int index);
    void cmdSort_Click();
    void cmdSelect_Click();
    void GridProducts_DblClick();
    void cmdCancel_Click();
    void cmdHelp_Click();
    void mnuHelpContents_Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildLayout();
    void buildMenus(QMenuBar &bar);
    void writeHeadings();
    /// The grid's data rows (five texts a row), sorted by the chosen column, and their count.
    void showCells(std::vector<QString> cells);
    void sortByChoice();
    bool selectCurrentRow();
    void findWithPreset(QLineEdit &box, const QString &text);

    ProductObject *m_product = nullptr;
    bool m_chosen = false;
    QLineEdit *m_code = nullptr;
    QLineEdit *m_description = nullptr;
    QComboBox *m_campaign = nullptr;
    ui::ButtonArray *m_commands = nullptr;
    QComboBox *m_sort = nullptr;
    QPushButton *m_sortButton = nullptr;
    ui::FlexGrid *m_grid = nullptr;
    QLabel *m_rows = nullptr;
    QPushButton *m_select = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_help = nullptr;
};

} // namespace products
