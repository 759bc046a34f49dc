/*
 * Builds the customer dialog and wires its commands. The layout is a menu bar, a strip of command
 * buttons, a tab bar over a stacked layout of four group-box frames, a letter panel kept hidden,
 * and a bottom row with a status bar. Field logic lives in free functions (Customer_Save,
 * Customer_Prev and the like, plus the *_Click and *_LostFocus handlers). Most commands are routed
 * through a LeaveChecks object, so the box being left is checked before the command runs. A
 * CloseRule compares the screen with the records to decide whether closing asks to save.
 */
#include "app/customers/CustomerDetail.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QStackedLayout>
#include <QTabBar>
#include <QVBoxLayout>

#include "app/customers/CustomerFunctions.h"
#include "app/shell/AdminWidgets.h"
#include "app/shell/CloseRule.h"
#include "app/shell/MenuWidgets.h"
#include "app/shell/NumberRules.h"
#include "app/shell/OnLineHelpFunctions.h"
#include "app/shell/ScreenMenus.h"
#include "platform/basic/UiService.h"
#include "platform/ui/ControlArray.h"
#include "platform/ui/DialogBars.h"
#include "platform/ui/EditCommands.h"
#include "platform/ui/LeaveChecks.h"
#include "platform/ui/StatusPanels.h"
#include "platform/ui/TypeAheadComboBox.h"

namespace customers {

namespace admin = shell::admin;

namespace {

// The command strip: index, name in the Part's order, caption id, English caption, shown.
struct MenuButton {
    // The id given to admin::button. Save, New and Delete share their number with the matching
    // File menu item (6, 7, 13).
    int id;
    const char *caption;
    // Buttons with false are still created and kept in the array, only hidden, so every later
    // button keeps its index.
    bool shown;
};
// A button's position here is the index that cmdMenu_Click receives and that connectControls uses:
// 0 is Save, 1 is New, 7 is Delete. Reordering these entries changes what those indices reach.
constexpr MenuButton MenuButtons[] = {
    {6, "Sa&ve", true}, {7, "&New", true},  {8, "&Find", true},  {9, "Prev", false},
    {10, "Next", false}, {11, "First", false}, {12, "Last", false}, {13, "&Delete", true},
};

// The ten captions in this order; each position is the index passed to cmdDir_Click.
constexpr const char *LetterCaptions[] = {"A - B", "C - D", "E - F", "G - H", "I - K",
                                          "L - M", "N - O", "P - R", "S - T", "U - Z"};

// A named group box; id 0 and an empty caption are the defaults for frames that show no caption.
QGroupBox *frame(QWidget *parent, const char *name, int id = 0, const QString &caption = QString())
{
    return admin::named(new QGroupBox(caption, parent), name, id);
}

// A text box whose typing limit is maxLength characters and whose width is fixed at `width`
// pixels.
QLineEdit *narrowBox(QWidget *parent, const char *name, int maxLength, int width)
{
    QLineEdit *box = admin::textBox(parent, name, maxLength);
    box->setFixedWidth(width);
    return box;
}

} // namespace

// buildLayout must run first, because connectControls uses every widget pointer it stores.
CustomerDetail::CustomerDetail(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CustomerDetail"));
    setWindowTitle(QStringLiteral("Dorvanta 2006"));
    buildLayout();
    connectControls();
}

CustomerDetail::~CustomerDetail() = default;

void CustomerDetail::buildLayout()
{
    auto *page = new QVBoxLayout(this);
    buildMenus(*ui::addMenuBar(*page));
    page->addWidget(buildCommandStrip());

    // The tabs are added in the same order as the frames go into m_frames below, so a tab's index
    // is also its frame's index.
    m_tabs = admin::named(new QTabBar(this), "tabCustomer");
    for (const char *tab : {"Name", "Address", "Details", "Financial"})
        m_tabs->addTab(QLatin1String(tab));
    m_tabs->setFocusPolicy(Qt::StrongFocus);  // a click takes the focus, so the field left is checked first
    m_tabs->setDrawBase(false);
    // Each frame is built, and its boxes stored in members, before it goes into the stack.
    m_nameFrame = buildNameFrame();
    m_addressFrame = buildAddressFrame();
    m_detailsFrame = buildDetailsFrame();
    m_financialFrame = buildFinancialFrame();
    auto *frames = new QWidget(this);
    m_frames = new QStackedLayout(frames);
    for (QGroupBox *f : {m_nameFrame, m_addressFrame, m_detailsFrame, m_financialFrame})
        m_frames->addWidget(f);

    auto *tabbed = new QVBoxLayout;
    // Zero spacing puts the tab bar directly on top of the frame area.
    tabbed->setSpacing(0);
    tabbed->addWidget(m_tabs);
    tabbed->addWidget(frames, 1);
    auto *middle = new QHBoxLayout;
    middle->addLayout(tabbed, 1);
    // The letter panel sits to the right of the tabbed area; it keeps its room even while hidden.
    middle->addWidget(buildLetterPanel());
    page->addLayout(middle, 1);

    m_select = admin::button(this, "cmdSelect", QStringLiteral("&Select"), 15);
    m_help = admin::button(this, "cmdHelp", QStringLiteral("&Help"), 5);
    m_close = admin::button(this, "cmdClose", QStringLiteral("&Close"), 14);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_select);
    bottom->addStretch();
    bottom->addWidget(m_help);
    bottom->addWidget(m_close);
    page->addLayout(bottom);
    // Two panels; the second holds the caption text.
    m_status = ui::addStatusBar(*page, "sbCustomer", 2);
    m_status->setPanelText(2, QStringLiteral("# Customers"));
    page->setSizeConstraint(QLayout::SetFixedSize);  // switching tabs never resizes the window
}

QWidget *CustomerDetail::buildCommandStrip()
{
    auto *strip = admin::named(new QWidget(this), "picMenu");
    auto *row = new QHBoxLayout(strip);
    // No margins, so the strip lines up with the page edges.
    row->setContentsMargins(0, 0, 0, 0);
    m_menuButtons = new ui::ButtonArray(QStringLiteral("cmdMenu"), this);
    for (const MenuButton &b : MenuButtons) {
        // Buttons get an empty name and are told apart by their place in m_menuButtons.
        QPushButton *button = m_menuButtons->add(admin::button(strip, "", QLatin1String(b.caption), b.id));
        // Hidden buttons still go into the row; only their visibility changes.
        button->setVisible(b.shown);
        row->addWidget(button);
    }
    row->addStretch();
    return strip;
}

QWidget *CustomerDetail::buildLetterPanel()
{
    m_letterPanel = admin::named(new QWidget(this), "pnlDir");
    auto *column = new QVBoxLayout(m_letterPanel);
    column->setContentsMargins(0, 0, 0, 0);
    m_letterButtons = new ui::ButtonArray(QStringLiteral("cmdDir"), this);
    for (const char *caption : LetterCaptions)
        column->addWidget(m_letterButtons->add(admin::button(m_letterPanel, "", QLatin1String(caption))));
    column->addStretch();
    // With setRetainSizeWhenHidden, the layout keeps the panel's space, so showing it later does
    // not shift the other widgets.
    QSizePolicy keepRoom = m_letterPanel->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    m_letterPanel->setSizePolicy(keepRoom);
    m_letterPanel->hide();
    return m_letterPanel;
}

QGroupBox *CustomerDetail::buildNameFrame()
{
    QGroupBox *f = frame(this, "fraCustomerName");
    m_fileAs = admin::textBox(f, "txtFileAs", 150);
    m_title = admin::named(new QComboBox(f), "cboTitle");
    m_first = admin::textBox(f, "txtFirst", 50);
    m_number = admin::textBox(f, "txtCustomerNumber");
    m_middle = admin::textBox(f, "txtMiddle", 50);
    m_last = admin::textBox(f, "txtLast", 50);
    m_phoneType = admin::named(new QComboBox(f), "cboPhoneType");
    // The limits fit the tooltips: 3 area digits, 8 characters for "xxx-xxxx", 5 extension digits.
    m_areaCode = narrowBox(f, "txtAreaCode", 3, 50);
    m_areaCode->setToolTip(QStringLiteral("[xxx]"));
    m_phone = narrowBox(f, "txtPhone", 8, 90);
    m_phone->setToolTip(QStringLiteral("[xxx-xxxx]"));
    m_extension = narrowBox(f, "txtExtension", 5, 60);
    m_extension->setToolTip(QStringLiteral("[xxxxx]"));
    m_email = admin::textBox(f, "txtEmail", 50);

    // The number label and box take row 1, columns 2 and 3, but start hidden.
    QLabel *numberLabel = admin::label(f, "lblNumber", QStringLiteral("Number:"));
    numberLabel->hide();
    m_number->hide();
    // Column 0 holds labels and columns 1 to 4 the fields; wide fields span all four columns.
    auto *grid = new QGridLayout(f);
    grid->addWidget(admin::label(f, "lblFileAs", QStringLiteral("Filed As:"), 39), 0, 0);
    grid->addWidget(m_fileAs, 0, 1, 1, 4);
    grid->addWidget(admin::label(f, "lblTitle", QStringLiteral("Title:"), 40), 1, 0);
    grid->addWidget(m_title, 1, 1);
    grid->addWidget(numberLabel, 1, 2);
    grid->addWidget(m_number, 1, 3);
    grid->addWidget(admin::label(f, "lblFirst", QStringLiteral("First:"), 41), 2, 0);
    grid->addWidget(m_first, 2, 1, 1, 4);
    grid->addWidget(admin::label(f, "lblMiddle", QStringLiteral("Middle:"), 42), 3, 0);
    grid->addWidget(m_middle, 3, 1, 1, 4);
    grid->addWidget(admin::label(f, "lblLast", QStringLiteral("Last:"), 43), 4, 0);
    grid->addWidget(m_last, 4, 1, 1, 4);
    grid->addWidget(admin::label(f, "lblPhone", QStringLiteral("Phone:"), 44), 5, 0);
    grid->addWidget(m_phoneType, 5, 1);
    grid->addWidget(m_areaCode, 5, 2);
    grid->addWidget(m_phone, 5, 3);
    grid->addWidget(m_extension, 5, 4);
    // Captions in row 6 sit under the area, number and extension boxes of row 5.
    grid->addWidget(admin::label(f, "Label1", QStringLiteral("(Area)"), 48), 6, 2);
    grid->addWidget(admin::label(f, "Label2", QStringLiteral("(Number)"), 49), 6, 3);
    grid->addWidget(admin::label(f, "Label3", QStringLiteral("(Ext.)"), 50), 6, 4);
    grid->addWidget(admin::label(f, "Label5", QStringLiteral("E-Mail:"), 45), 7, 0);
    grid->addWidget(m_email, 7, 1, 1, 4);
    grid->setColumnStretch(1, 1);
    // The empty stretching row 8 keeps the rows packed at the top.
    grid->setRowStretch(8, 1);
    return f;
}

QGroupBox *CustomerDetail::buildAddressFrame()
{
    QGroupBox *f = frame(this, "fraAddress");
    m_addressClear = admin::button(f, "cmdAddressClear", QStringLiteral("C&lear"), 17);
    // The Clear button has its cell beside Territory but starts hidden.
    m_addressClear->hide();
    m_territory = admin::textBox(f, "txtTerritory", 40);
    m_addressType = admin::named(new QComboBox(f), "cboAddressType");
    m_mailing = admin::checkBox(f, "chkMailingAddress", QStringLiteral("Mailing Address"), 52);

    // An inner group box holds the street-to-postal-code fields in its own grid.
    QGroupBox *location = frame(f, "FrameLoc");
    m_street = admin::textBox(location, "txtStreet", 50);
    m_city = admin::textBox(location, "txtCity", 50);
    m_province = admin::named(new ui::TypeAheadComboBox(location), "cboProvinceState");
    m_country = admin::named(new ui::TypeAheadComboBox(location), "cboCountry");
    m_postalCode = narrowBox(location, "txtPostalCodeZIP", 7, 90);
    auto *inner = new QGridLayout(location);
    inner->addWidget(admin::label(location, "lblStreet", QStringLiteral("Street:"), 53), 0, 0);
    inner->addWidget(m_street, 0, 1);
    inner->addWidget(admin::label(location, "lblCity", QStringLiteral("City:"), 54), 1, 0);
    inner->addWidget(m_city, 1, 1);
    inner->addWidget(admin::label(location, "lblProvinceState", QStringLiteral("Province/State:"), 55), 2, 0);
    inner->addWidget(m_province, 2, 1);
    inner->addWidget(admin::label(location, "lblCountry", QStringLiteral("Country:"), 56), 3, 0);
    inner->addWidget(m_country, 3, 1);
    inner->addWidget(admin::label(location, "lblPostalCodeZIP", QStringLiteral("Postal Code/ZIP:"), 57), 4, 0);
    inner->addWidget(m_postalCode, 4, 1, Qt::AlignLeft);
    inner->setColumnStretch(1, 1);

    auto *grid = new QGridLayout(f);
    grid->addWidget(admin::label(f, "lblTerritory", QStringLiteral("Territory"), 241), 0, 0);
    grid->addWidget(m_territory, 0, 1);
    grid->addWidget(m_addressClear, 0, 2);
    grid->addWidget(admin::label(f, "lblAddressType", QStringLiteral("Address Type"), 51), 1, 0);
    grid->addWidget(m_addressType, 1, 1);
    grid->addWidget(m_mailing, 1, 2);
    // The location box spans all three columns of the outer grid.
    grid->addWidget(location, 2, 0, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(3, 1);
    return f;
}

QGroupBox *CustomerDetail::buildDetailsFrame()
{
    QGroupBox *f = frame(this, "fraDetails");
    m_language = admin::named(new QComboBox(f), "cboLanguage");
    // 10 characters fit a date in the DD/MM/YYYY form that the label in row 2 shows.
    m_birthdate = narrowBox(f, "txtBirthdate", 10, 110);
    m_notes = admin::textBox(f, "txtNotes", 85);
    auto *grid = new QGridLayout(f);
    grid->addWidget(admin::label(f, "lblLanguage", QStringLiteral("Preferred language:"), 58), 0, 0);
    grid->addWidget(m_language, 0, 1, Qt::AlignLeft);
    grid->addWidget(admin::label(f, "lblBirthdate", QStringLiteral("Birthdate:"), 59), 1, 0);
    grid->addWidget(m_birthdate, 1, 1, Qt::AlignLeft);
    grid->addWidget(admin::label(f, "Label4", QStringLiteral("DD/MM/YYYY"), 60), 2, 1);
    grid->addWidget(admin::label(f, "Label6", QStringLiteral("Notes:"), 61), 3, 0);
    grid->addWidget(m_notes, 3, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(4, 1);
    return f;
}

QGroupBox *CustomerDetail::buildFinancialFrame()
{
    QGroupBox *f = frame(this, "frmFinancial");
    QGroupBox *taxes = frame(f, "frmTaxes", 240, QStringLiteral("Taxes"));
    m_gst = admin::checkBox(taxes, "chkGST", QStringLiteral("GST/HST exempt"), 238);
    m_pst = admin::checkBox(taxes, "chkPST", QStringLiteral("PST exempt"), 239);
    auto *taxColumn = new QVBoxLayout(taxes);
    taxColumn->addWidget(m_gst);
    taxColumn->addWidget(m_pst);
    // Typing limits long enough for any rate or amount the rules allow.
    m_discount = narrowBox(f, "txtDiscount", shell::fieldNumberTypingLimit(shell::NumberKind::Rate), 60);
    // The processing box takes the money typing limit, and the discount box above takes the rate
    // limit.
    m_processing = narrowBox(f, "txtProcessing", shell::fieldNumberTypingLimit(shell::NumberKind::Money), 90);
    auto *grid = new QGridLayout(f);
    // The tax box spans the four columns. The "%" goes right of the discount box in column 3, and
    // "$" sits right-aligned in column 1 before the processing box.
    grid->addWidget(taxes, 0, 0, 1, 4);
    grid->addWidget(admin::label(f, "lblDiscount", QStringLiteral("Order discount:"), 111), 1, 0);
    grid->addWidget(m_discount, 1, 2);
    grid->addWidget(admin::label(f, "Label8", QStringLiteral("%")), 1, 3);
    grid->addWidget(admin::label(f, "Label9", QStringLiteral("Processing charge:"), 103), 2, 0);
    grid->addWidget(admin::label(f, "Label10", QStringLiteral("$")), 2, 1, Qt::AlignRight);
    grid->addWidget(m_processing, 2, 2);
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(3, 1);
    return f;
}

void CustomerDetail::buildMenus(QMenuBar &bar)
{
    QMenu *file = admin::menu(bar, "mnuFile", QStringLiteral("File"), 2);
    m_fileNew = admin::menuItem(*file, "mnuFileNew", QStringLiteral("&New"), 7);
    admin::menuSeparator(*file, "mnuFileSep1");
    // Ctrl+S and Ctrl+D act through the button clicks wired in connectControls.
    m_fileSave = admin::menuItem(*file, "mnuFileSave", QStringLiteral("Sa&ve"), 6, QKeySequence(Qt::CTRL | Qt::Key_S));
    m_fileSaveNew = admin::menuItem(*file, "mnuFileSaveNew", QStringLiteral("&Save and New"), 156);
    shell::ScreenTranslator::setAccessLetters(*m_fileSaveNew, u's', u'o');  // "Enregistrer et n&ouveau"
    admin::menuSeparator(*file, "mnuFileSep2");
    m_fileDelete =
        admin::menuItem(*file, "mnuFileDelete", QStringLiteral("&Delete"), 13, QKeySequence(Qt::CTRL | Qt::Key_D));
    admin::menuSeparator(*file, "mnuFileSep3");
    // No printing from this screen: the two print items stay, greyed.
    admin::menuItem(*file, "mnuFilePrintPreview", QStringLiteral("Print Preview"), 155)->setEnabled(false);
    admin::menuItem(*file, "mnuFilePrint", QStringLiteral("&Print"), 151, QKeySequence(Qt::CTRL | Qt::Key_P))
        ->setEnabled(false);
    admin::menuSeparator(*file, "mnuFileSep4");
    // This item has no id; it is wired to click m_close in connectControls.
    m_fileClose = admin::menuItem(*file, "Close", QStringLiteral("&Close"));

    QMenu *edit = admin::menu(bar, "mnuEdit", QStringLiteral("Edit"), 3);
    shell::addClipboardItems(*edit);
    admin::menuSeparator(*edit, "mnuEditSep2");
    // Delete is the shortcut for Clear; the command itself is ui::EditCommand::Clear.
    shell::addEditItem(*edit, "mnuEditClear", QStringLiteral("C&lear"), 17, QKeySequence(Qt::Key_Delete),
                       ui::EditCommand::Clear);

    QMenu *view = admin::menu(bar, "mnuView", QStringLiteral("View"), 4);
    QMenu *previous = admin::menu(*view, "mnuViewPrevious", QStringLiteral("Previous"), 164);
    // m_checks does not exist yet while the menus are built. The lambdas read it only when an item
    // is triggered, which happens after connectControls has created it.
    connect(admin::menuItem(*previous, "mnuViewPreviousCustomer", QStringLiteral("Previous Customer"), 166),
            &QAction::triggered, this, [this] { m_checks->run([] { Customer_Prev(); }); });
    connect(admin::menuItem(*previous, "mnuViewFirstCustomer", QStringLiteral("First Customer"), 167),
            &QAction::triggered, this, [this] { m_checks->run([] { Customer_First(); }); });
    QMenu *next = admin::menu(*view, "mnuViewNext", QStringLiteral("Next"), 10);
    connect(admin::menuItem(*next, "mnuViewNextCustomer", QStringLiteral("Next Customer"), 165), &QAction::triggered,
            this, [this] { m_checks->run([] { Customer_Next(); }); });
    connect(admin::menuItem(*next, "mnuViewLastCustomer", QStringLiteral("Last Customer"), 168), &QAction::triggered,
            this, [this] { m_checks->run([] { Customer_Last(); }); });

    // The Help menu comes from the shared shell helper, with its "About" item caption.
    shell::addHelpMenu(bar, "mnuHelpQZV", QStringLiteral("About Dorvanta"));
}

void CustomerDetail::connectControls()
{
    // Every command settles the box the user was in first; Close and Help are no commands.
    m_checks = new ui::LeaveChecks(*this);
    watchBoxes();
    for (int i = 0; i < m_menuButtons->count(); ++i)
        m_checks->addCommand(m_menuButtons->at(i), [this, i] { cmdMenu_Click(i); });
    for (int i = 0; i < m_letterButtons->count(); ++i)
        m_checks->addCommand(m_letterButtons->at(i), [this, i] { cmdDir_Click(i); });
    m_checks->addCommand(*m_select, [this] { cmdSelect_Click(); });
    connect(m_close, &QPushButton::clicked, this, &CustomerDetail::cmdClose_Click);
    // Every box has its field in the records and commands change boxes too: the comparison decides.
    m_closeRule = new shell::CloseRule(*this, [] { return !stopsTheStep(Customer_Save()); });
    // The comparison reports unsaved changes whenever the boxes no longer match the records.
    m_closeRule->setComparison([this] { return !matchesRecords(); });
    m_closeRule->setQuestion(customerSaveQuestion);
    shell::CloseRule::makeCloseButton(*m_close);  // a refused box never stands in the way of Close
    connect(m_help, &QPushButton::clicked, this, &CustomerDetail::cmdHelp_Click);
    connect(m_addressClear, &QPushButton::clicked, this, &CustomerDetail::cmdAddressClear_Click);
    // QComboBox::activated fires only on a choice the user makes, never when code sets the index.
    connect(m_addressType, &QComboBox::activated, this, &CustomerDetail::cboAddressType_Click);
    connect(m_phoneType, &QComboBox::activated, this, &CustomerDetail::cboPhoneType_Click);
    // currentChanged also fires when code changes the current tab.
    connect(m_tabs, &QTabBar::currentChanged, this, &CustomerDetail::tabChanged);
    // The File items that name a command run its button, so they do what it does and only when it may.
    const std::pair<QAction *, QAbstractButton *> runs[] = {
        {m_fileNew, &m_menuButtons->at(1)},
        {m_fileSave, &m_menuButtons->at(0)},
        {m_fileDelete, &m_menuButtons->at(7)},
        {m_fileClose, m_close},
    };
    for (const auto &[item, button] : runs)
        connect(item, &QAction::triggered, button, &QAbstractButton::click);
    connect(m_fileSaveNew, &QAction::triggered, this, [this] {
        // The item clicks no button, so it checks Save's enabled state itself.
        if (!m_menuButtons->at(0).isEnabled())
            return;
        m_checks->run([this] {
            // New runs for any result except "error".
            if (Customer_Save() != u"error")
                m_menuButtons->at(1).click();
        });
    });
}

void CustomerDetail::watchBoxes()
{
    // These three handlers return whether leaving the box is accepted.
    m_checks->watch(*m_birthdate, [this] { return txtBirthdate_LostFocus(); });
    m_checks->watch(*m_discount, [this] { return txtDiscount_LostFocus(); });
    m_checks->watch(*m_processing, [this] { return txtProcessing_LostFocus(); });
    // Boxes that are only tidied up on leaving.
    for (QLineEdit *box : {m_first, m_middle, m_last, m_phone, m_postalCode}) {
        // Leaving is always accepted; the box is only tidied up.
        m_checks->watch(*box, [this, box] {
            runCleanUpOnLeaving(box);
            return true;
        });
    }
}

} // namespace customers
