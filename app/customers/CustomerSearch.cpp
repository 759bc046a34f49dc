/*
 * A modal dialog that finds customers by one criterion and hands the chosen number back through
 * gCustomer()'s Id. formLoad fills the Filed As list, the sort choices and an empty grid. Enter in
 * any criterion box, or Find, runs Customer_Search: it takes the last non-blank criterion in the
 * order first, last, Filed As, phone, asks the business layer, narrows Filed As results to the
 * names as typed, fills the grid and sorts it by cboSort. Select or a double click on a numbered
 * row writes that number and sets m_chosen; otherwise formQueryUnload writes "1" when the dialog
 * closes.
 */
#include "app/customers/CustomerSearch.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

#include "app/customers/CustomerCodes.h"
#include "app/data/CustomerObject.h"
#include "app/data/CustomerRows.h"
#include "app/data/PreferenceObject.h"
#include "app/services/BusinessServicesLayer.h"
#include "app/shell/AdminWidgets.h"
#include "app/shell/GlobalFunctions.h"
#include "app/shell/GlobalObjects.h"
#include "app/shell/MenuWidgets.h"
#include "app/shell/OnLineHelpFunctions.h"
#include "app/shell/ScreenMenus.h"
#include "app/shell/ScreenTranslator.h"
#include "app/shell/SearchScreenRows.h"
#include "platform/basic/Numbers.h"
#include "platform/ui/BusyPointer.h"
#include "platform/ui/ControlArray.h"
#include "platform/ui/DialogBars.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/TypeAheadComboBox.h"
#include "platform/basic/Language.h"

namespace customers {

namespace admin = shell::admin;
using shell::gCustomer;

namespace {

// The grid's column count. GridColumns and both sort lists follow the same column order.
constexpr int Columns = 6;

struct Column {
    int width;  // twips
    const char *english;
    const char *french;
};
// The English headings are always written first; CustomerGrid_Initialize overwrites them with the
// French ones when the working language is French.
constexpr Column GridColumns[Columns] = {
    {900, "Number", "Numéro"},          {3500, "Filed As", "Classé sous"}, {1200, "Phone", "Téléphone"},
    {2000, "Phone Type", "Type de tél."}, {2500, "First Name", "Prénom"},  {2500, "Last Name", "Nom"},
};

// Entry i names grid column i: sortByChoice uses the combo box index directly as the column to
// sort, so these lists must keep the order of GridColumns.
constexpr const char *SortEnglish[Columns] = {"Number", "Filed As", "Phone", "Phone Type", "Firstname", "Lastname"};
constexpr const char *SortFrench[Columns] = {"Numéro", "Classé sous", "Téléphone", "Type de tél.", "Prénom", "Nom"};

// Both the main Return key and the keypad Enter count.
bool isEnter(const QEvent &event)
{
    if (event.type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent &>(event).key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

/// A box wide enough for `characters` average characters of its font, frame and margins included.
void fitToCharacters(QLineEdit &box, int characters)
{
    const QMargins margins = box.textMargins() + box.contentsMargins();
    // For example, an average width of 7 pixels, 16 characters and margins of 2 and 2 give 7*16 +
    // 4 + 12 = 128 pixels as the minimum width.
    box.setMinimumWidth(box.fontMetrics().averageCharWidth() * characters + margins.left() + margins.right() + 12);
}

/// The rows of a filed-as search narrowed to the names that begin with the letters as typed,
/// when any does: the search finds the names with the accents aside, and "Gagné, Élise" must not
/// list "Gagne, Elise" too, for Select to take the first row.
void keepNamesAsTyped(std::vector<CustomerSearchRow> &rows, const QString &typed)
{
    const auto asTyped = [&typed](const CustomerSearchRow &row) {
        return ui::TypeAheadComboBox::beginsAsTyped(row.fileBy.toText(), typed);
    };
    // When no row begins as typed, every row stays, so a match found only with the accents set
    // aside is still listed.
    if (std::any_of(rows.begin(), rows.end(), asTyped))
        std::erase_if(rows, [&asTyped](const CustomerSearchRow &row) { return !asTyped(row); });
}

} // namespace

CustomerSearch::CustomerSearch(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CustomerSearch"));
    setWindowTitle(QStringLiteral("Customer Search"));
    buildLayout();
    connect(m_commands, &ui::ButtonArray::clicked, this, &CustomerSearch::cmdmenu_Click);
    connect(m_sortButton, &QPushButton::clicked, this, &CustomerSearch::cmdSort_Click);
    connect(m_select, &QPushButton::clicked, this, &CustomerSearch::cmdSelect_Click);
    connect(m_cancel, &QPushButton::clicked, this, &CustomerSearch::cmdCancel_Click);
    connect(m_help, &QPushButton::clicked, this, &CustomerSearch::cmdHelp_Click);
    connect(m_grid, &ui::FlexGrid::rowDoubleClicked, this, &CustomerSearch::gridCustomers_DblClick);
    // The filter goes on all four criteria so Enter searches from any of them; the phone box's
    // focus-out also arrives through it.
    for (QWidget *criterion : std::initializer_list<QWidget *>{m_first, m_last, m_phone, m_customer})
        criterion->installEventFilter(this);
}

CustomerSearch::~CustomerSearch() = default;

void CustomerSearch::buildLayout()
{
    auto *page = new QVBoxLayout(this);
    buildMenus(*ui::addMenuBar(*page));

    auto *banner = admin::named(new QWidget(this), "picGray1");
    auto *bannerRow = new QHBoxLayout(banner);
    bannerRow->addWidget(admin::label(banner, "Label8", QStringLiteral("Search for customers that contain . . .")));
    page->addWidget(banner);

    m_first = admin::textBox(this, "txtFirst", 50);
    m_last = admin::textBox(this, "txtLast", 50);
    m_phone = admin::textBox(this, "txtPhone", 8);
    m_customer = admin::named(new ui::TypeAheadComboBox(this), "cboCustomer");
    m_customerIds = admin::named(new QListWidget(this), "listCustomers");
    // Filled together with m_customer by LoadCustomerList in formLoad; it is never shown.
    m_customerIds->hide();
    m_commands = new ui::ButtonArray(QStringLiteral("cmdmenu"), this);
    // The order of add sets the cmdmenu index: Find is 0 and Clear is 1, as cmdmenu_Click expects.
    QPushButton *find = m_commands->add(admin::button(this, "", QStringLiteral("&Find"), 8));
    QPushButton *clear = m_commands->add(admin::button(this, "", QStringLiteral("C&lear"), 17));
    auto *criteria = new QGridLayout;
    criteria->addWidget(admin::label(this, "lblFirst", QStringLiteral("First:"), 41), 0, 0);
    criteria->addWidget(m_first, 0, 1);
    criteria->addWidget(admin::label(this, "lblLast", QStringLiteral("Last:"), 43), 0, 2);
    criteria->addWidget(m_last, 0, 3);
    criteria->addWidget(find, 0, 4);
    criteria->addWidget(admin::label(this, "lblPhone", QStringLiteral("Phone:"), 44), 1, 0);
    criteria->addWidget(m_phone, 1, 1);
    criteria->addWidget(admin::label(this, "lblFileAs", QStringLiteral("Filed As:"), 39), 1, 2);
    criteria->addWidget(m_customer, 1, 3);
    criteria->addWidget(clear, 1, 4);
    // Each box has room for its usual content whatever the longest name of the list: a first name,
    // a telephone number as typed, a last name, a Filed As name.
    fitToCharacters(*m_first, 16);
    fitToCharacters(*m_phone, 12);
    fitToCharacters(*m_last, 24);
    m_customer->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_customer->setMinimumContentsLength(28);
    criteria->setColumnStretch(1, 1);
    // When the dialog widens, the Filed As column grows twice as fast as the first-name column.
    criteria->setColumnStretch(3, 2);
    page->addLayout(criteria);

    m_sortButton = admin::button(this, "cmdSort", QStringLiteral("Sort Results by"), 270);
    m_sort = admin::named(new QComboBox(this), "cboSort");
    admin::addSortRow(*page, m_sortButton, m_sort);

    m_grid = admin::named(new ui::FlexGrid(this), "gridCustomers");
    m_grid->setMinimumSize(860, 260);
    page->addWidget(m_grid, 1);

    m_rows = admin::label(this, "lblRows", QStringLiteral("0"));
    m_select = admin::button(this, "cmdSelect", QStringLiteral("&Select"), 15);
    m_cancel = admin::button(this, "cmdCancel", QStringLiteral("&Cancel"), 65);
    m_help = admin::button(this, "cmdHelp", QStringLiteral("&Help"), 5);
    QLabel *rowCount = admin::label(this, "lblRowCount", QStringLiteral("Customer(s):"), 47);
    admin::addCountRow(*page, rowCount, m_rows, {m_select, m_cancel, m_help});
}

void CustomerSearch::buildMenus(QMenuBar &bar)
{
    QMenu *edit = admin::menu(bar, "mnuEdit", QStringLiteral("Edit"), 3);
    connect(admin::menuItem(*edit, "mnuClear", QStringLiteral("C&lear"), 17), &QAction::triggered, this,
            &CustomerSearch::CustomerSearch_Clear);
    QMenu *help = admin::menu(bar, "mnuHelp", QStringLiteral("Hel&p"), 5);
    shell::setHelpMenuLetters(*help);
    connect(admin::menuItem(*help, "mnuHelpContents", QStringLiteral("Contents"), 162), &QAction::triggered, this,
            &shell::showHelpContents);
}

void CustomerSearch::formLoad()
{
    shell::ScreenTranslator::translateScreen(*this);
    CustomerGrid_Initialize();
    shell::LoadCustomerList(*m_customerIds, *m_customer);
    // Without this, a name left selected would count as the Filed As criterion and outrank the
    // first and last name boxes.
    m_customer->setCurrentIndex(-1);  // the criterion starts empty
    m_sort->clear();
    const bool english = basic::languageFromText(gPreference().Language) == basic::Language::English;
    // The sort list is rebuilt on each load in the working language, so its entries always line up
    // with the grid columns.
    for (const char *entry : english ? SortEnglish : SortFrench)
        m_sort->addItem(QString::fromUtf8(entry));
    m_sort->setCurrentIndex(0);
    shell::setHelpFileForLanguage(gPreference().Language);
    // Reset on each load, so a choice made in an earlier opening never stops formQueryUnload from
    // writing "1".
    m_chosen = false;
}

bool CustomerSearch::formQueryUnload()
{
    // Select has already written the chosen number, so Id is overwritten only when nothing was
    // chosen.
    if (!m_chosen)
        gCustomer().Id = QStringLiteral("1");
    return true;
}

void CustomerSearch::CustomerSearch_Clear()
{
    for (QLineEdit *box : {m_first, m_last, m_phone})
        box->clear();
    m_customer->setCurrentIndex(-1);
    // The combo box is editable, so clearing the index alone would leave typed text behind as a
    // criterion.
    m_customer->clearEditText();
    m_rows->setText(QStringLiteral("0"));
    CustomerGrid_Initialize();
}

void CustomerSearch::CustomerGrid_Initialize()
{
    // Two rows: the heading and one empty data row.
    m_grid->setRows(2);
    m_grid->setCols(Columns);
    for (int c = 0; c < Columns; ++c) {
        m_grid->setColWidth(c, GridColumns[c].width);
        m_grid->setTextMatrix(0, c, QLatin1String(GridColumns[c].english));
        m_grid->setTextMatrix(1, c, QString());
    }
    // The current cell moves to row 1; its column is 1 in French and the last column otherwise.
    m_grid->setRow(1);
    if (basic::languageFromText(gPreference().Language) == basic::Language::French) {
        setWindowTitle(QStringLiteral("Recherche de Client"));
        for (int c = 0; c < Columns; ++c)
            m_grid->setTextMatrix(0, c, QString::fromUtf8(GridColumns[c].french));
        m_grid->setCol(1);
    } else {
        m_grid->setCol(Columns - 1);
    }
}

void CustomerSearch::Customer_Search()
{
    CustomerGrid_Initialize();
    QString type;
    QString value;
    const std::pair<const char *, QString> criteria[] = {
        {"first", m_first->text()},
        {"last", m_last->text()},
        {"file", m_customer->currentText()},
        {"phone", m_phone->text()},
    };
    // A non-blank criterion overwrites any earlier one, and the text is passed untrimmed: first
    // "Ann" with phone "555" gives type "phone" and value "555". When every box is blank, both
    // stay empty and are passed as they are.
    for (const auto &[criterion, text] : criteria) {
        // A later criterion wins: telephone, Filed As, last name, first name. Blanks alone are no
        // criterion, as blanks around a typed text change nothing that is found.
        if (!text.trimmed().isEmpty()) {
            type = QLatin1String(criterion);
            value = text;
        }
    }
    std::vector<CustomerSearchRow> rows = gBusiness().busCustomer_Search(type, value);
    // The narrowing applies only to a Filed As search.
    if (type == u"file")
        keepNamesAsTyped(rows, value);
    CustomerGrid_Populate(rows);
}

void CustomerSearch::CustomerGrid_Populate(const std::vector<CustomerSearchRow> &rows)
{
    const bool french = basic::languageFromText(gPreference().Language) == basic::Language::French;
    // With no match the grid keeps its one empty data row.
    m_grid->setRows(int(std::max<std::size_t>(rows.size(), 1)) + 1);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const CustomerSearchRow &r = rows[i];
        const int row = int(i) + 1;
        m_grid->setTextMatrix(row, 0, r.customerId.toText().trimmed());
        m_grid->setTextMatrix(row, 1, r.fileBy.toText().trimmed());
        m_grid->setTextMatrix(row, 2, r.phoneNumber.toText().trimmed());
        m_grid->setTextMatrix(row, 3, phoneTypeShown(r.phoneTypeDesc.toText().trimmed(), french));
        m_grid->setTextMatrix(row, 4, r.firstName.toText().trimmed());
        m_grid->setTextMatrix(row, 5, r.lastName.toText().trimmed());
    }
    // The sort runs after the grid is filled, so the order follows cboSort rather than the order
    // the business layer returned.
    sortByChoice();
    m_grid->setRow(m_grid->rows() >= 2 ? 1 : 0);
    m_grid->setCol(0);
    // An empty first data row means no match, so the count is 0; otherwise it is the grid rows
    // minus the heading, so 4 grid rows show "3".
    const bool empty = m_grid->textMatrix(1, 0).trimmed().isEmpty();
    m_rows->setText(empty ? QStringLiteral("0") : QString::number(m_grid->rows() - 1));
}

void CustomerSearch::sortByChoice()
{
    const int column = m_sort->currentIndex();
    // The Number column sorts numerically, so 10 comes after 9; the other columns sort as text
    // with case ignored.
    m_grid->sort(column, column == 0 ? ui::FlexGrid::SortMode::NumericAscending
                                     : ui::FlexGrid::SortMode::TextAscendingNoCase);
}

void CustomerSearch::searchWithBusyPointer()
{
    ui::setBusyPointer();
    Customer_Search();
    ui::setDefaultPointer();
}

void CustomerSearch::cmdmenu_Click(int index)
{
    ui::setBusyPointer();
    // Any index other than 0 or 1 only turns the pointer on and off again.
    if (index == 0)
        Customer_Search();
    else if (index == 1)
        CustomerSearch_Clear();
    ui::setDefaultPointer();
}

void CustomerSearch::cmdSort_Click()
{
    sortByChoice();
}

bool CustomerSearch::selectCurrentRow()
{
    m_grid->setCol(0);
    // The number is taken from column 0 of the current row, as it was trimmed when the grid was
    // filled.
    const QString number = m_grid->textMatrix(m_grid->row(), 0);
    if (basic::Val(number) <= 0)
        return false;  // the heading or an empty row: nothing to choose
    gCustomer().Id = number;
    // m_chosen is set before the dialog closes, so formQueryUnload keeps this number instead of
    // writing "1".
    m_chosen = true;
    done(QDialog::Accepted);
    return true;
}

void CustomerSearch::cmdSelect_Click()
{
    ui::setBusyPointer();
    if (!selectCurrentRow())
        ui::setDefaultPointer();
    // Once chosen, the caller resets the pointer when its screen is up.
}

void CustomerSearch::gridCustomers_DblClick()
{
    // Unlike Select, a double click sets no busy pointer, so nothing needs resetting when no row
    // is chosen.
    selectCurrentRow();
}

void CustomerSearch::cmdCancel_Click()
{
    close();  // formQueryUnload leaves "1"
}

void CustomerSearch::cmdHelp_Click()
{
    shell::showScreenHelp(QStringLiteral("CustomerSearch.html"));
}

void CustomerSearch::txtPhone_LostFocus()
{
    // Leaving the phone box reformats what was typed with dashedPhoneNumber before it is used as a
    // criterion.
    m_phone->setText(dashedPhoneNumber(m_phone->text()));
}

void CustomerSearch::setSelectCaption(const QString &caption)
{
    m_select->setText(caption);
}

bool CustomerSearch::eventFilter(QObject *watched, QEvent *event)
{
    if (isEnter(*event)) {
        searchWithBusyPointer();
        // Enter is consumed here, so the dialog's own Enter handling, which would press its
        // default button, never sees it.
        return true;
    }
    if (watched == m_phone && event->type() == QEvent::FocusOut)
        txtPhone_LostFocus();
    // The focus-out is handled above and still passed on, so the box gets its normal focus
    // handling.
    return QDialog::eventFilter(watched, event);
}

} // namespace customers
