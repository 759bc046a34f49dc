/*
 * A modal product search: the user gives a number, a description or a campaign, the business layer
 * passes each matching product to a GridCells, and the grid shows the cells sorted by the chosen
 * column. It works on the record m_product, which starts as the global current product.
 * formActivate presets the boxes from that record and runs the search at once. A selection writes
 * the chosen row's key and campaign back into the record. Closing without a selection empties the
 * record's number and descriptions in formQueryUnload; formLoad resets that choice on each load.
 */
#include "app/products/ProductSearch.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHash>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

#include "app/data/PreferenceObject.h"
#include "app/data/ProductObject.h"
#include "app/products/ProductNumber.h"
#include "app/services/BusinessServicesLayer.h"
#include "app/shell/AdminWidgets.h"
#include "app/shell/GlobalFunctions.h"
#include "app/shell/GlobalObjects.h"
#include "app/shell/MenuWidgets.h"
#include "app/shell/OnLineHelpFunctions.h"
#include "app/shell/ScreenMenus.h"
#include "app/shell/ScreenTranslator.h"
#include "app/shell/SearchScreenRows.h"
#include "platform/basic/Format.h"
#include "platform/basic/Numbers.h"
#include "platform/basic/UiService.h"
#include "platform/ui/BusyPointer.h"
#include "platform/ui/ControlArray.h"
#include "platform/ui/DialogBars.h"
#include "platform/ui/FlexGrid.h"
#include "platform/basic/Language.h"

namespace products {

namespace admin = shell::admin;

namespace {

constexpr int Columns = 5;
// The hidden last column holds the record key that a selection copies into the product; column 0
// holds the shown product number.
constexpr int KeyColumn = 4;

struct Column {
    int width;  // twips; the key column is one twip wide, so not visible
    const char *english;
    const char *french;
};
// Number, Campaign and Price are a little wider than the old grid had them, so their headings
// and a price in the thousands are not cut off with today's fonts.
constexpr Column GridColumns[Columns] = {
    {1050, "Number", "Numéro"}, {1200, "Campaign", "Campagne"}, {4450, "Description", "Description"},
    {1200, "Price", "Prix"},    {1, "Reference Number", "Reference"},
};

// Entry i of either list sorts by grid column i, so the order must match GridColumns; the hidden
// key column has no entry.
constexpr const char *SortEnglish[] = {"Number", "Campaign", "Description", "Price"};
constexpr const char *SortFrench[] = {"Numéro", "Campagne", "Description", "Prix"};

bool isFrench()
{
    return basic::languageFromText(gPreference().Language) == basic::Language::French;
}

// Return and the keypad's Enter both count, and only on key press, not on release.
bool isEnter(const QEvent &event)
{
    if (event.type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent &>(event).key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

QString trimmedText(const basic::Variant &cell)
{
    return cell.toText().trimmed();
}

/// The description cell: description, colour and size of the working language, blank-separated.
/// Joined into one string made once: the grid of a whole campaign holds tens of thousands.
QString descriptionCell(const ProductSearchRow &row, bool french)
{
    const QString description = trimmedText(french ? row.descriptionFrench : row.description);
    const QString colour = trimmedText(french ? row.colourFrench : row.colour);
    const QString size = trimmedText(french ? row.sizeFrench : row.size);
    // Sized exactly for the three parts and two blanks, so the copies below write every character.
    // With the parts "Shirt", "" and "M" the cell is "Shirt  M": both blanks stay even when a part
    // is empty.
    QString cell(description.size() + colour.size() + size.size() + 2, Qt::Uninitialized);
    QChar *out = std::copy(description.cbegin(), description.cend(), cell.data());
    *out++ = u' ';
    out = std::copy(colour.cbegin(), colour.cend(), out);
    *out++ = u' ';
    std::copy(size.cbegin(), size.cend(), out);
    return cell;
}

/// The grid's cells of the products found, row after row, made as each product is read: a
/// whole campaign lists tens of thousands, and no list of them is kept besides the grid's. A
/// catalogue has few distinct prices, so each is formatted once.
class GridCells : public ProductSearchSink {
public:
    // m_french picks which description, colour and size fields are used; m_language is handed to
    // the price formatting.
    GridCells(bool french, basic::Language language) : m_french(french), m_language(language) {}

    // Product_Search calls this after a search that did not end as Done, so a partial list is not
    // shown.
    void restart() override { m_cells.clear(); }

    // Five cells per product, in GridColumns order, with the key last in the hidden column.
    void add(const ProductSearchRow &r) override
    {
        m_cells.push_back(r.productNumber);
        m_cells.push_back(r.campaign.toText());
        m_cells.push_back(descriptionCell(r, m_french));
        const QString price = r.price.toText();
        // Prices are cached by their raw text, so rows with the same price share one formatted
        // string.
        auto formatted = m_prices.constFind(price);
        if (formatted == m_prices.cend())
            formatted = m_prices.insert(price, basic::Format(price, u"$#,##0.00", m_language));
        m_cells.push_back(*formatted);
        m_cells.push_back(r.key.toText());
    }

    /// The cells; with no product, one row of empty cells, so nothing of an earlier search is chosen.
    std::vector<QString> take()
    {
        // Five empty cells make the one data row; showCells then counts 0 products because that
        // row's number cell is blank.
        if (m_cells.empty())
            m_cells.resize(Columns);
        return std::move(m_cells);
    }

private:
    bool m_french;
    basic::Language m_language;
    std::vector<QString> m_cells;
    // Raw price text to formatted text; it lasts one search, since Product_Search makes a new
    // GridCells each time.
    QHash<QString, QString> m_prices;
};

} // namespace

// m_product starts as the global current product. Enter in either search box is caught by
// eventFilter below.
ProductSearch::ProductSearch(QWidget *parent) : QDialog(parent), m_product(&shell::gProduct())
{
    setObjectName(QStringLiteral("ProductSearch"));
    setWindowTitle(QStringLiteral("Dorvanta 2006"));
    buildLayout();
    connect(m_commands, &ui::ButtonArray::clicked, this, &ProductSearch::cmdmenu_Click);
    connect(m_sortButton, &QPushButton::clicked, this, &ProductSearch::cmdSort_Click);
    connect(m_select, &QPushButton::clicked, this, &ProductSearch::cmdSelect_Click);
    connect(m_cancel, &QPushButton::clicked, this, &ProductSearch::cmdCancel_Click);
    connect(m_help, &QPushButton::clicked, this, &ProductSearch::cmdHelp_Click);
    connect(m_grid, &ui::FlexGrid::rowDoubleClicked, this, &ProductSearch::GridProducts_DblClick);
    m_code->installEventFilter(this);
    m_description->installEventFilter(this);
}

ProductSearch::~ProductSearch() = default;

void ProductSearch::buildLayout()
{
    auto *page = new QVBoxLayout(this);
    buildMenus(*ui::addMenuBar(*page));

    auto *banner = admin::named(new QWidget(this), "picGray1");
    auto *bannerRow = new QHBoxLayout(banner);
    bannerRow->addWidget(admin::label(banner, "Label8", QStringLiteral("Search for products that contain . . .")));
    page->addWidget(banner);

    m_code = admin::textBox(this, "txtProductCode", 6);
    m_code->setFixedWidth(80);
    m_description = admin::textBox(this, "txtProductDescription", 75);
    m_campaign = admin::named(new QComboBox(this), "cboCampaign");
    m_campaign->setMinimumWidth(100);
    m_commands = new ui::ButtonArray(QStringLiteral("cmdmenu"), this);
    // Find and Clear become indices 0 and 1 of the command array, in the order added, and
    // cmdmenu_Click dispatches on that index.
    QPushButton *find = m_commands->add(admin::button(this, "", QStringLiteral("&Find"), 8));
    QPushButton *clear = m_commands->add(admin::button(this, "", QStringLiteral("C&lear"), 17));
    auto *criteria = new QGridLayout;
    criteria->addWidget(admin::label(this, "lblNumber", QStringLiteral("Number:"), 62), 0, 0);
    criteria->addWidget(m_code, 0, 1, Qt::AlignLeft);
    criteria->addWidget(admin::label(this, "Label1", QStringLiteral("Campaign:"), 70), 0, 2);
    criteria->addWidget(m_campaign, 0, 3, Qt::AlignLeft);
    criteria->addWidget(find, 0, 4);
    criteria->addWidget(admin::label(this, "lblDescription", QStringLiteral("Description:"), 71), 1, 0);
    criteria->addWidget(m_description, 1, 1, 1, 3);
    criteria->addWidget(clear, 1, 4);
    criteria->setColumnStretch(3, 1);
    page->addLayout(criteria);

    m_sortButton = admin::button(this, "cmdSort", QStringLiteral("Sort Results by"), 270);
    m_sort = admin::named(new QComboBox(this), "cboSort");
    admin::addSortRow(*page, m_sortButton, m_sort);

    m_grid = admin::named(new ui::FlexGrid(this), "GridProducts");
    m_grid->setMinimumSize(620, 260);
    page->addWidget(m_grid, 1);

    m_rows = admin::label(this, "lblRows", QStringLiteral("0"));
    m_select = admin::button(this, "cmdSelect", QStringLiteral("&Select"), 15);
    m_cancel = admin::button(this, "cmdCancel", QStringLiteral("&Cancel"), 65);
    m_help = admin::button(this, "cmdHelp", QStringLiteral("&Help"), 5);
    QLabel *rowCount = admin::label(this, "lblRowCount", QStringLiteral("Product(s):"), 206);
    admin::addCountRow(*page, rowCount, m_rows, {m_select, m_cancel, m_help});
}

void ProductSearch::buildMenus(QMenuBar &bar)
{
    QMenu *help = admin::menu(bar, "mnuHelp", QStringLiteral("Hel&p"), 5);
    shell::setHelpMenuLetters(*help);
    connect(admin::menuItem(*help, "mnuHelpContents", QStringLiteral("Contents"), 162), &QAction::triggered, this,
            &ProductSearch::mnuHelpContents_Click);
}

// ---- Load and activation ------------------------------------------------------------------------

void ProductSearch::formLoad()
{
    m_campaign->clear();
    // "All" must stay at index 0: Product_Search treats index 0 as no campaign filter, and the
    // loaded campaigns follow it.
    m_campaign->addItem(QStringLiteral("All"));
    shell::LoadCampaignList(*m_campaign);
    shell::ScreenTranslator::translateScreen(*this);
    // This writes English headings; writeHeadings below rewrites them in the working language.
    ProductGrid_Initialize();
    m_sort->clear();
    if (basic::languageFromText(gPreference().Language) == basic::Language::French)
        setWindowTitle(QStringLiteral("Trouver un produit"));
    writeHeadings();
    for (const char *entry : basic::languageFromText(gPreference().Language) == basic::Language::French ? SortFrench : SortEnglish)
        m_sort->addItem(QString::fromUtf8(entry));
    m_sort->setCurrentIndex(0);
    shell::setHelpFileForLanguage(gPreference().Language);
    // Each load starts with no choice, so a close without Select empties the presets.
    m_chosen = false;
}

void ProductSearch::formActivate()
{
    // The record's campaign, else the current campaign, is selected before any preset search, so
    // that search is limited to it.
    QString campaign = m_product->CampaignNumber.isEmpty() ? gPreference().Campaign_ID : m_product->CampaignNumber;
    m_campaign->setCurrentIndex(shell::gFindCampaignIndex(*m_campaign, campaign));
    // A number preset wins and the descriptions are then not searched. With both descriptions set,
    // the box is searched twice, and the French text stays in the box and decides the grid.
    if (!m_product->Id.isEmpty()) {
        findWithPreset(*m_code, m_product->Id);
    } else {
        if (!m_product->Desc_E.trimmed().isEmpty())
            findWithPreset(*m_description, m_product->Desc_E);
        if (!m_product->Desc_F.trimmed().isEmpty())
            findWithPreset(*m_description, m_product->Desc_F);
    }
    m_code->setFocus();
    ui::setDefaultPointer();
}

// Fills the box and runs Find as the Find button does, busy pointer included.
void ProductSearch::findWithPreset(QLineEdit &box, const QString &text)
{
    box.setText(text);
    cmdmenu_Click(0);
}

// Always answers true, so closing is never blocked. Without a selection the record loses its
// number and descriptions but keeps its key and campaign.
bool ProductSearch::formQueryUnload()
{
    if (!m_chosen) {
        m_product->Id.clear();
        m_product->Desc_E.clear();
        m_product->Desc_F.clear();
    }
    return true;
}

// ---- Grid ---------------------------------------------------------------------------------------

void ProductSearch::ProductGrid_Initialize()
{
    // A heading row and one data row; the current row is left on the data row.
    m_grid->setRows(2);
    m_grid->setRow(0);
    m_grid->setCols(Columns);
    for (int c = 0; c < Columns; ++c) {
        m_grid->setColWidth(c, GridColumns[c].width);
        m_grid->setTextMatrix(0, c, QLatin1String(GridColumns[c].english));
    }
    m_grid->setRow(1);
}

void ProductSearch::writeHeadings()
{
    const bool french = basic::languageFromText(gPreference().Language) == basic::Language::French;
    for (int c = 0; c < Columns; ++c)
        m_grid->setTextMatrix(0, c, QString::fromUtf8(french ? GridColumns[c].french : GridColumns[c].english));
    if (french)
        m_grid->setCol(1);
}

void ProductSearch::Product_Search()
{
    // Criteria are taken in this order: the number box, else the description box, else all
    // products of the chosen campaign. With no text and "All" chosen, a message is shown and the
    // grid is left untouched.
    const int campaignIndex = m_campaign->currentIndex();
    const QString campaign = campaignIndex > 0 ? m_campaign->currentText().trimmed() : QString();
    QString type;
    QString value;
    if (!m_code->text().trimmed().isEmpty()) {
        type = QStringLiteral("id");
        const bool numeric = basic::IsNumeric(m_code->text(), basic::languageFromText(gPreference().Language));
        // Number text that IsNumeric rejects is still searched by id, but as "0".
        value = numeric ? m_code->text() : QStringLiteral("0");
    } else if (!m_description->text().trimmed().isEmpty()) {
        type = QStringLiteral("desc");
        value = m_description->text();
    } else if (campaignIndex == 0) {
        basic::uiService().message(
            isFrench() ? QStringLiteral("Veuillez entrer un critère de recherche pour trouver un produit.")
                       : QStringLiteral("Please enter a search criteria to execute a product search"),
            basic::MessageIcon::Critical);
        return;
    } else {
        type = QStringLiteral("all");
        value = QStringLiteral("*");
    }
    GridCells cells(isFrench(), basic::languageFromText(gPreference().Language));
    if (gBusiness().busProduct_Search(type, value, campaign, gPreference().Language, cells) != AccessStatus::Done)
        cells.restart();  // a cancelled search lists nothing
    m_grid->hide();
    showCells(cells.take());
    m_grid->show();
}

void ProductSearch::showCells(std::vector<QString> cells)
{
    // The grid is filled at once: a cell set one by one tells the view each time.
    m_grid->setDataRows(std::move(cells));
    // The chosen sort is applied to every new result, not only when the Sort button is clicked.
    sortByChoice();
    // Row 1 becomes current when there is a data row, else the heading row.
    m_grid->setRow(m_grid->rows() > 1 ? 1 : 0);
    m_grid->setCol(1);
    // A blank number in the first data row means the empty row from GridCells::take, so the count
    // shows 0 rather than 1. With 3 products, rows() is 4 and the count shows 3.
    const bool empty = m_grid->textMatrix(1, 0).trimmed().isEmpty();
    m_rows->setText(empty ? QStringLiteral("0") : QString::number(m_grid->rows() - 1));
}

void ProductSearch::sortByChoice()
{
    // Sort choice i sorts grid column i: column 0 numerically, so 9 comes before 10, and the
    // others as text ignoring case. An index of -1 means nothing is chosen, and the grid is left
    // as it is.
    const int column = m_sort->currentIndex();
    if (column < 0)
        return;
    m_grid->sort(column, column == 0 ? ui::FlexGrid::SortMode::NumericAscending
                                     : ui::FlexGrid::SortMode::TextAscendingNoCase);
}

// The campaign goes back to "All", and the grid is rebuilt with its headings and one empty data
// row.
void ProductSearch::Product_SearchClear()
{
    m_code->clear();
    m_description->clear();
    m_campaign->setCurrentIndex(0);
    m_grid->clearCells();
    ProductGrid_Initialize();
    writeHeadings();
    m_rows->setText(QStringLiteral("0"));
}

// ---- Commands -----------------------------------------------------------------------------------

void ProductSearch::cmdmenu_Click(int index)
{
    // Index 0 is Find and 1 is Clear; any other index only sets and resets the pointer.
    ui::setBusyPointer();
    if (index == 0)
        Product_Search();
    else if (index == 1)
        Product_SearchClear();
    ui::setDefaultPointer();
}

void ProductSearch::cmdSort_Click()
{
    sortByChoice();
}

bool ProductSearch::selectCurrentRow()
{
    const int row = m_grid->row();
    // Column 0 becomes current even when the selection is then refused.
    m_grid->setCol(0);
    // Any product number may be taken; the heading and an empty row have none.
    if (row < 1 || !isProductNumber(m_grid->textMatrix(row, 0)))
        return false;
    // The key is trimmed but the campaign below is copied as the grid shows it; a row without a
    // key is refused and the search stays open.
    const QString key = m_grid->textMatrix(row, KeyColumn).trimmed();
    if (key.isEmpty())
        return false;
    m_product->Key = key;
    m_product->CampaignNumber = m_grid->textMatrix(row, 1);
    // m_chosen is set before the dialog closes, so formQueryUnload keeps the presets instead of
    // emptying them.
    m_chosen = true;
    done(QDialog::Accepted);
    return true;
}

void ProductSearch::cmdSelect_Click()
{
    // After a selection the busy pointer stays on; only a refused selection resets it here.
    ui::setBusyPointer();
    if (!selectCurrentRow())
        ui::setDefaultPointer();
    // Once chosen, the caller resets the pointer when its screen is up.
}

void ProductSearch::GridProducts_DblClick()
{
    cmdSelect_Click();
}

void ProductSearch::cmdCancel_Click()
{
    close();  // formQueryUnload empties the presets
}

void ProductSearch::cmdHelp_Click()
{
    shell::showScreenHelp(QStringLiteral("ProductSearch.html"));
}

void ProductSearch::mnuHelpContents_Click()
{
    shell::showHelpContents();
}

void ProductSearch::setSelectCaption(const QString &caption)
{
    m_select->setText(caption);
}

bool ProductSearch::eventFilter(QObject *watched, QEvent *event)
{
    // Enter in either search box runs Find and is consumed, so it goes on to neither the box nor
    // the dialog. Every other event goes to QDialog.
    if (isEnter(*event) && (watched == m_code || watched == m_description)) {
        cmdmenu_Click(0);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace products
