/*
 * Collects orders into a grid, lets the user choose where the invoices go, and prints one invoice
 * for each listed order through InvoicePrintRun. Orders come from the order search, or from a
 * picker installed with setOrderPicker, through a callback that runs after the search closes. Row
 * 0 of the grid is always the heading row and rows 1 onward are orders, so m_listedOrderCount is
 * kept at rows minus one. The grid is reset on load, on Remove all, and after a run reports
 * Printed; activation only rewrites captions and headings.
 */
#include "app/reports/CustomerInvoiceDetail.h"

#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPointer>
#include <QVBoxLayout>

#include "app/data/PreferenceObject.h"
#include "app/orders/OrderFunctions.h"
#include "app/reports/InvoicePrintRun.h"
#include "app/reports/ReportMenus.h"
#include "app/shell/AdminWidgets.h"
#include "app/shell/GlobalFunctions.h"
#include "app/shell/OnLineHelpFunctions.h"
#include "app/shell/ScreenTranslator.h"
#include "platform/basic/UiService.h"
#include "platform/ui/BusyPointer.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/ScreenHost.h"
#include "platform/basic/Language.h"

namespace reports {

namespace {

namespace admin = shell::admin;

// One picker shared by every instance of the screen. It starts empty, and while it is empty
// pickOrders falls back to the order search.
CustomerInvoiceDetail::OrderPicker &picker()
{
    static CustomerInvoiceDetail::OrderPicker p;
    return p;
}

// A picker that is set gets the callback and returns at once. Otherwise the order search is
// opened, and each of its OrderPick results becomes a Pick of number and filed-as name, in the
// search's order.
void pickOrders(std::function<void(std::vector<CustomerInvoiceDetail::Pick>)> then)
{
    if (picker()) {
        picker()(std::move(then));
        return;
    }
    orders::gOrderSearchMode().clear();
    orders::cReport_Load([then = std::move(then)](const std::vector<orders::OrderPick> &chosen) {
        std::vector<CustomerInvoiceDetail::Pick> picks;
        for (const orders::OrderPick &pick : chosen)
            picks.emplace_back(pick.orderNo, pick.fileBy);
        then(std::move(picks));
    });
}

} // namespace

void CustomerInvoiceDetail::setOrderPicker(OrderPicker p)
{
    picker() = std::move(p);
}

CustomerInvoiceDetail::CustomerInvoiceDetail(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CustomerInvoiceDetail"));
    setWindowTitle(QStringLiteral("Dorvanta"));
    buildLayout();
    buildMenus();
    connect(m_findOrder, &QPushButton::clicked, this, [this] { cmdFindOrder_Click(); });
    connect(m_removeOrder, &QPushButton::clicked, this, [this] { cmdRemoveOrder_Click(); });
    connect(m_removeAll, &QPushButton::clicked, this, [this] { cmdRemoveAllOrders_Click(); });
    connect(m_find, &QPushButton::clicked, this, [this] { cmdFind_Click(); });
    connect(m_select, &QPushButton::clicked, this, [this] { cmdSelect_Click(); });
    connect(m_help, &QPushButton::clicked, this, [this] { cmdHelp_Click(); });
    connect(m_close, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
    // toggled fires on both checking and unchecking, so Set Destination is enabled only while the
    // PDF option is checked; the destination box itself stays disabled.
    connect(m_file, &QRadioButton::toggled, m_find, &QPushButton::setEnabled);
}

CustomerInvoiceDetail::~CustomerInvoiceDetail() = default;

void CustomerInvoiceDetail::buildLayout()
{
    auto *orderBox = admin::named(new QGroupBox(this), "fraOrders");
    auto *orderLayout = new QGridLayout(orderBox);
    orderLayout->addWidget(admin::label(orderBox, "lblAddAnInvoice", QStringLiteral("Add Customer Invoice(s)")), 0, 0, 1, 2);
    m_grid = admin::named(new ui::FlexGrid(orderBox), "GridOrder");
    // 5200 twips converted to pixels, which is more than the 900 and 3500 twips given to the two
    // columns.
    m_grid->setMinimumSize(5200 / ui::FlexGrid::TwipsPerPixel, 180);  // both columns without a scroll bar
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_findOrder = admin::button(orderBox, "cmdFindOrder", QStringLiteral("Add An Order"), 196);
    m_removeOrder = admin::button(orderBox, "cmdRemoveOrder", QStringLiteral("Remove An Order"), 197);
    m_removeAll = admin::button(orderBox, "cmdRemoveAllOrders", QStringLiteral("Remove all orders"), 201);
    shell::ScreenTranslator::setAccessLetters(*m_findOrder, u'a', u'a');
    shell::ScreenTranslator::setAccessLetters(*m_removeOrder, u'r', u'n');    // "E&nlever une commande"
    shell::ScreenTranslator::setAccessLetters(*m_removeAll, u'l', u't');      // "Remove a&ll", "Enlever &toutes"
    auto *orderButtons = new QVBoxLayout;
    orderButtons->addWidget(m_findOrder);
    orderButtons->addWidget(m_removeOrder);
    orderButtons->addWidget(m_removeAll);
    orderButtons->addStretch();
    orderLayout->addWidget(m_grid, 1, 0);
    orderLayout->addLayout(orderButtons, 1, 1);

    auto *outputBox = admin::named(new QGroupBox(this), "fraDestination");
    auto *outputLayout = new QGridLayout(outputBox);
    outputLayout->addWidget(admin::label(outputBox, "Label2", QStringLiteral("Select Invoice(s) Destination")), 0, 0, 1, 3);
    m_screen = admin::optionButton(outputBox, "optScreen", QStringLiteral("To the screen"), 253);
    m_printer = admin::optionButton(outputBox, "optPrinter", QStringLiteral("To my printer"), 252);
    m_file = admin::optionButton(outputBox, "optFile", QStringLiteral("To PDF file"));
    m_destination = admin::textBox(outputBox, "txtDestination");
    // The path changes only through formLoad and Set Destination, never by typing.
    m_destination->setReadOnly(true);
    m_destination->setEnabled(false);
    m_destination->setMinimumWidth(260);
    m_find = admin::button(outputBox, "cmdFind", QStringLiteral("&Set Destination"));
    m_find->setEnabled(false);
    auto *fileName = admin::label(outputBox, "lblDestination", QStringLiteral("Filename:"));
    fileName->setEnabled(false);
    outputLayout->addWidget(m_screen, 1, 0, 1, 3);
    outputLayout->addWidget(m_printer, 2, 0, 1, 3);
    outputLayout->addWidget(m_file, 3, 0, 1, 3);
    outputLayout->addWidget(fileName, 4, 0);
    outputLayout->addWidget(m_destination, 4, 1);
    outputLayout->addWidget(m_find, 4, 2);

    m_select = admin::button(this, "cmdSelect", QStringLiteral("&Print"), 151);
    m_help = admin::button(this, "cmdHelp", QStringLiteral("&Help"), 5);
    m_close = admin::button(this, "cmdClose", QStringLiteral("&Close"), 14);
    m_close->setToolTip(QStringLiteral("Close screen"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_select);
    buttons->addWidget(m_help);
    buttons->addWidget(m_close);

    auto *page = new QVBoxLayout(this);
    page->addWidget(orderBox);
    page->addWidget(outputBox);
    page->addLayout(buttons);
}

void CustomerInvoiceDetail::buildMenus()
{
    // layout() is the vertical page layout made in buildLayout, so this cast holds only because
    // the constructor builds the layout first.
    addReportMenus(*this, *static_cast<QBoxLayout *>(layout()), [this] { cmdSelect_Click(); },
                   [this] { cmdClose_Click(); });
}

bool CustomerInvoiceDetail::isFrench() const
{
    return basic::languageFromText(gPreference().Language) == basic::Language::French;
}

void CustomerInvoiceDetail::formLoad()
{
    shell::GetSystemInfo(gPreference());
    shell::ScreenTranslator::translateScreen(*this);
    m_screen->setChecked(true);
    // The default output file is invoice.pdf in the home folder, in native separators.
    m_destination->setText(QDir::toNativeSeparators(QDir::home().filePath(QStringLiteral("invoice.pdf"))));
    OrderGrid_Initialize();
    ui::setDefaultPointer();
}

void CustomerInvoiceDetail::formActivate()
{
    // The list stays as it is: only the captions follow the working language.
    shell::GetSystemInfo(gPreference());
    shell::ScreenTranslator::translateScreen(*this);
    // The existing rows are kept; only the two heading cells are rewritten in the working
    // language.
    const bool french = isFrench();
    m_grid->setTextMatrix(0, 0, french ? QStringLiteral("Commande") : QStringLiteral("Order #"));
    m_grid->setTextMatrix(0, 1, french ? QStringLiteral("Client") : QStringLiteral("Customer"));
    fitOrderColumn();
    ui::setDefaultPointer();
}

void CustomerInvoiceDetail::fitOrderColumn()
{
    // 900 twips, or wider when the heading in the working language needs it.
    m_grid->setColWidth(0, 900);
    // The width is set to 900 twips first, then raised to the heading's size hint when that is
    // larger. For example, if 900 twips come to 60 pixels and the heading needs 80, the column
    // gets 80; it never shrinks below 900 twips.
    m_grid->setColumnWidth(0, qMax(m_grid->columnWidth(0), m_grid->horizontalHeader()->sectionSizeHint(0)));
}

void CustomerInvoiceDetail::OrderGrid_Initialize()
{
    // The grid goes back to two columns with only the heading row, made current, so the list and
    // its count are both empty.
    m_grid->clearCells();
    m_grid->setCols(2);
    m_grid->setRows(1);
    m_grid->setRow(0);
    m_grid->setCol(0);
    const bool french = isFrench();
    m_grid->setColWidth(0, 900);
    m_grid->setTextMatrix(0, 0, french ? QStringLiteral("Commande") : QStringLiteral("Order #"));
    m_grid->setColWidth(1, 3500);
    m_grid->setTextMatrix(0, 1, french ? QStringLiteral("Client") : QStringLiteral("Customer"));
    fitOrderColumn();
    m_listedOrderCount = 0;
}

void CustomerInvoiceDetail::cmdFindOrder_Click()
{
    // The orders chosen are listed once the search has closed, before the next key is read.
    pickOrders([screen = QPointer<CustomerInvoiceDetail>(this)](const std::vector<Pick> &picks) {
        if (screen)
            screen->listPickedOrders(picks);
    });
}

void CustomerInvoiceDetail::listPickedOrders(const std::vector<Pick> &picks)
{
    QStringList added;
    QStringList alreadyListed;
    for (const Pick &pick : picks) {
        // A blank number ends the loop, so picks after it are neither added nor reported.
        const QString order = pick.first.trimmed();
        if (order.isEmpty())
            break;
        // An order listed twice would be printed twice.
        if (isListed(order)) {
            alreadyListed << order;
            continue;
        }
        // The new row's index is the old row count. With a heading and two orders (3 rows), the
        // order goes into row 3.
        const int row = m_grid->rows();
        m_grid->setRows(row + 1);
        m_grid->setRow(row);
        m_grid->setTextMatrix(row, 0, order);
        m_grid->setTextMatrix(row, 1, pick.second);
        added << order;
    }
    ui::setDefaultPointer();
    // The count is recomputed from the grid rather than incremented, so skipped duplicates never
    // change it.
    m_listedOrderCount = m_grid->rows() - 1;
    tellPicked(added, alreadyListed);
}

bool CustomerInvoiceDetail::isListed(const QString &order) const
{
    // Starts at row 1 to skip the heading; cells are trimmed to match the trimmed number being
    // checked.
    for (int row = 1; row < m_grid->rows(); ++row) {
        if (m_grid->textMatrix(row, 0).trimmed() == order)
            return true;
    }
    return false;
}

namespace {

// None added gives the fixed "none" sentence, one gives the singular sentence, and two or more
// give the plural sentence with the numbers joined by ", ".
QString addedText(const QStringList &orders, bool french)
{
    const QString numbers = orders.join(QStringLiteral(", "));
    if (orders.isEmpty())
        return french ? QStringLiteral("Aucune commande n'a été ajoutée.") : QStringLiteral("No order was added.");
    if (orders.size() == 1)
        return (french ? QStringLiteral("Commande %1 ajoutée.") : QStringLiteral("Order %1 added.")).arg(numbers);
    return (french ? QStringLiteral("Commandes %1 ajoutées.") : QStringLiteral("Orders %1 added.")).arg(numbers);
}

QString alreadyListedText(const QStringList &orders, bool french)
{
    const QString numbers = orders.join(QStringLiteral(", "));
    if (orders.size() == 1) {
        return (french ? QStringLiteral("La commande %1 est déjà dans la liste ; elle n'a pas été ajoutée de nouveau.")
                       : QStringLiteral("Order %1 is already listed; it was not added again."))
            .arg(numbers);
    }
    return (french ? QStringLiteral("Les commandes %1 sont déjà dans la liste ; elles n'ont pas été ajoutées de "
                                    "nouveau.")
                   : QStringLiteral("Orders %1 are already listed; they were not added again."))
        .arg(numbers);
}

} // namespace

void CustomerInvoiceDetail::tellPicked(const QStringList &added, const QStringList &alreadyListed)
{
    // One message for one pick: what the list gained, and what it already held.
    const bool french = isFrench();
    QString text;
    // The "added" sentence is left out only when some orders were already listed and none was
    // added. Added {5} and already listed {7} gives "Order 5 added. Order 7 is already listed; it
    // was not added again."; an empty pick gives only "No order was added."
    if (!added.isEmpty() || alreadyListed.isEmpty())
        text = addedText(added, french);
    if (!alreadyListed.isEmpty())
        text += (text.isEmpty() ? QString() : QStringLiteral(" ")) + alreadyListedText(alreadyListed, french);
    basic::uiService().message(text, basic::MessageIcon::Information);
}

void CustomerInvoiceDetail::cmdRemoveOrder_Click()
{
    // With fewer than three rows there is at most one order, and the grid is reset whatever row is
    // current.
    if (m_grid->rows() < 3) {
        OrderGrid_Initialize();
        return;
    }
    if (m_grid->row() < 1)
        return;  // the heading row is current: no order is chosen
    m_grid->removeRow(m_grid->row() - 1);
    // The current row is clamped to the new last row so that it stays inside the smaller grid.
    m_grid->setRow(qMin(m_grid->row(), m_grid->rows() - 1));
    m_listedOrderCount = m_grid->rows() - 1;
}

void CustomerInvoiceDetail::cmdRemoveAllOrders_Click()
{
    OrderGrid_Initialize();
}

void CustomerInvoiceDetail::cmdFind_Click()
{
    basic::FileChoiceRequest request;
    request.title = isFrench() ? QStringLiteral("Enregistrer les factures") : QStringLiteral("Save the invoices");
    // The save dialog opens at the current destination path. A cancelled dialog returns an empty
    // string and the destination is kept.
    request.directory = m_destination->text();
    request.filter = QStringLiteral("PDF (*.pdf)");
    request.defaultSuffix = QStringLiteral("pdf");
    const QString chosen = basic::uiService().chooseSaveFile(request);
    if (!chosen.isEmpty())
        m_destination->setText(QDir::toNativeSeparators(chosen));
}

void CustomerInvoiceDetail::cmdSelect_Click()
{
    QStringList orderNumbers;
    // Numbers are taken from every order row in listing order, as the cells hold them.
    for (int row = 1; row < m_grid->rows(); ++row)
        orderNumbers << m_grid->textMatrix(row, 0);
    // The PDF option wins over the printer, and the screen preview is used when neither is
    // checked.
    const InvoiceOutput output = m_file->isChecked()      ? InvoiceOutput::Pdf
                                 : m_printer->isChecked() ? InvoiceOutput::Printer
                                                          : InvoiceOutput::Screen;
    ui::setBusyPointer();
    // The print run gets the path with '/' separators; the message below shows it again in native
    // form.
    const QString pdf = QDir::fromNativeSeparators(m_destination->text());
    // An empty list gives NoOrders, and the print run shows its own "select an order" message.
    const InvoiceRunResult result = InvoicePrintRun(output, pdf).print(orderNumbers);
    // Only a run that printed empties the list; any other result keeps the orders for another try.
    if (result == InvoiceRunResult::Printed)
        OrderGrid_Initialize();
    ui::setDefaultPointer();
    // The saved-file message appears only for a PDF run that printed, after the pointer is back to
    // normal.
    if (result == InvoiceRunResult::Printed && output == InvoiceOutput::Pdf) {
        const QString path = QDir::toNativeSeparators(pdf);
        basic::uiService().message(isFrench() ? QStringLiteral("Les factures ont été enregistrées dans :\n%1").arg(path)
                                              : QStringLiteral("The invoices were saved in:\n%1").arg(path),
                                   basic::MessageIcon::Information);
    }
}

void CustomerInvoiceDetail::cmdHelp_Click()
{
    shell::showScreenHelp(QStringLiteral("Report.html"));
}

void CustomerInvoiceDetail::cmdClose_Click()
{
    // The screen host unloads the screen rather than the dialog closing itself.
    ui::ScreenHost::instance().unload(*this);
}

} // namespace reports
