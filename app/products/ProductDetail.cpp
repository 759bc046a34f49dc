/*
 * Builds the product dialog's widgets in code and wires them to its handlers. The constructor
 * paints the background, and buildLayout stacks the rows: menu bar, tool strip, the campaign,
 * number, price and quantity discount grid, language banner, text boxes, Short button, bottom
 * buttons, hidden key and language controls, and status bar. Then connectControls puts each
 * checked box and command under ui::LeaveChecks and the closing under shell::CloseRule. Tool-strip
 * buttons sit in m_menuButtons at their control-array index, and menuButton and connectControls
 * reach them by that index. gProductLanguageIndex keeps one value for every opening of the screen.
 */
#include "app/products/ProductDetail.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

#include "app/products/ProductFunctions.h"
#include "app/shell/AdminWidgets.h"
#include "app/shell/CloseRule.h"
#include "app/shell/GlobalObjects.h"
#include "app/shell/MenuWidgets.h"
#include "app/shell/NumberRules.h"
#include "app/shell/ScreenBackground.h"
#include "app/shell/ScreenMenus.h"
#include "platform/ui/ControlArray.h"
#include "platform/ui/DialogBars.h"
#include "platform/ui/LeaveChecks.h"
#include "platform/ui/StatusPanels.h"

namespace products {

namespace admin = shell::admin;

namespace {

// The tool strip from the left: array index, caption id, English caption.
struct MenuButton {
    // The slot in m_menuButtons, and the number joined to "cmdMenu" in the button's object name.
    int index;
    int id;
    const char *caption;
};
// The table's order is the strip's order from left to right. Only indices 8, 1, 0 and 7 are
// filled, so the other slots of m_menuButtons stay null.
constexpr MenuButton MenuButtons[] = {{8, 6, "Sa&ve"}, {1, 7, "&New"}, {0, 8, "&Find"}, {7, 13, "&Delete"}};

// A width of 0 or less leaves the width to the layout; a positive width fixes it.
QLineEdit *sizedBox(QWidget *parent, const char *name, int maxLength, int width = 0)
{
    QLineEdit *box = admin::textBox(parent, name, maxLength);
    if (width > 0)
        box->setFixedWidth(width);
    return box;
}

/// Wide enough for the largest price the box takes, grouped as it shows in either language.
int priceBoxWidth(const QLineEdit &box)
{
    const QFontMetrics metrics(box.font());
    const int widest = std::max(metrics.horizontalAdvance(QStringLiteral("99,999,999.99")),
                                metrics.horizontalAdvance(QStringLiteral("99 999 999,99")));
    // The frame, and the margin and cursor room a line edit keeps inside it on each side.
    const int frame = box.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &box);
    // With a frame of 1 the room is widest + 10, so a 90-pixel amount gives 100. The floor of 80
    // keeps a small font from shrinking the box below the number box's width.
    return std::max(80, widest + 2 * (frame + 4));
}

} // namespace

// A function-local static is made on the first call and lives until the program ends. Every dialog
// shares it, and callers write it through the returned reference.
qint16 &gProductLanguageIndex()
{
    static qint16 index = 0;
    return index;
}

ProductDetail::ProductDetail(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ProductDetail"));
    setWindowTitle(QStringLiteral("Dorvanta 2006"));
    shell::paintScreenBackground(*this);
    // connectControls dereferences the widgets that buildLayout creates, so the build must come
    // first.
    buildLayout();
    connectControls();
}

ProductDetail::~ProductDetail() = default;

void ProductDetail::buildLayout()
{
    auto *page = new QVBoxLayout(this);
    buildMenus(*ui::addMenuBar(*page));
    page->addWidget(buildCommandStrip());

    m_campaign = admin::named(new QComboBox(this), "cboCampaign");
    m_campaign->setMinimumWidth(100);
    m_number = sizedBox(this, "txtProductNumber", 6, 80);
    // The limit counts characters, not pixels. The next line sizes the box after it exists,
    // because the width is measured with the box's own font and style.
    m_price = sizedBox(this, "txtPrice", shell::fieldNumberTypingLimit(shell::NumberKind::Money));
    m_price->setFixedWidth(priceBoxWidth(*m_price));
    m_units = sizedBox(this, "txtUnits", 8, 80);
    auto *top = new QGridLayout;
    top->addWidget(admin::label(this, "lblCampaign", QStringLiteral("Campaign:"), 70), 0, 0);
    top->addWidget(m_campaign, 1, 0);
    top->addWidget(admin::label(this, "lblProductNumber", QStringLiteral("Number:"), 62), 0, 1);
    top->addWidget(m_number, 1, 1);
    top->addWidget(admin::label(this, "lblPrice", QStringLiteral("Price:"), 72), 0, 3);
    // The "$" is only in the lower row, right-aligned in column 2 beside the price box. Column 5's
    // stretch takes the spare width so columns 0 to 4 keep their sizes.
    top->addWidget(admin::label(this, "Label6", QStringLiteral("$")), 1, 2, Qt::AlignRight);
    top->addWidget(m_price, 1, 3);
    top->addWidget(admin::label(this, "Label2", QStringLiteral("Qty discount:"), 272), 0, 4);
    top->addWidget(m_units, 1, 4);
    top->setColumnStretch(5, 1);
    page->addLayout(top);

    page->addWidget(buildLanguageBanner());

    m_page = sizedBox(this, "txtPage", 5, 70);
    // The limits stop typing only: an imported description or page longer than its box shows whole.
    m_source = admin::textBox(this, "txtSource", 30);
    m_description = admin::textBox(this, "txtProductDesc", 60);
    m_size = admin::textBox(this, "txtSize", 40);
    m_colour = admin::textBox(this, "txtColour", 40);
    auto *texts = new QGridLayout;
    texts->addWidget(admin::label(this, "lblCatalogPage", QStringLiteral("Page:"), 76), 0, 0);
    texts->addWidget(m_page, 0, 1);
    texts->addWidget(admin::label(this, "lblSource", QStringLiteral("Source Book:"), 75), 0, 2);
    texts->addWidget(m_source, 0, 3);
    texts->addWidget(admin::label(this, "Label1", QStringLiteral("Description:"), 71), 1, 0);
    texts->addWidget(m_description, 1, 1, 1, 3);
    texts->addWidget(admin::label(this, "Label4", QStringLiteral("Size:"), 78), 2, 0);
    texts->addWidget(m_size, 2, 1);
    texts->addWidget(admin::label(this, "Label3", QStringLiteral("Colour:"), 77), 2, 2);
    texts->addWidget(m_colour, 2, 3);
    texts->setColumnStretch(1, 1);
    // Column 3 (source book, colour) gets twice the spare width of column 1.
    texts->setColumnStretch(3, 2);
    page->addLayout(texts);

    // The Help button has H: "Sh&ort product on all orders" (French keeps "Enlever &produit").
    m_short = admin::button(this, "cmdShort", QStringLiteral("Sh&ort product on all orders"), 199);
    shell::ScreenTranslator::setAccessLetters(*m_short, u'o', QChar());
    page->addWidget(m_short);
    m_select = admin::button(this, "cmdSelect", QStringLiteral("&Select"), 15);
    m_help = admin::button(this, "cmdHelp", QStringLiteral("&Help"), 5);
    m_close = admin::button(this, "cmdClose", QStringLiteral("&Close"), 14);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_select);
    bottom->addStretch();
    bottom->addWidget(m_help);
    bottom->addWidget(m_close);
    page->addLayout(bottom);

    m_key = admin::textBox(this, "txtKey");
    m_key->hide();
    m_language = admin::named(new QComboBox(this), "cboLanguage");
    m_language->hide();
    m_status = ui::addStatusBar(*page, "sbProduct", 1);
    m_description->setMinimumWidth(320);
    // SetFixedSize fixes the dialog at its layout's size hint, so the user cannot resize it.
    page->setSizeConstraint(QLayout::SetFixedSize);

    // The strip buttons come first in strip order, then the top row and the buttons. The text
    // boxes come last, in an order that differs from their places on the screen.
    QWidget *order[] = {m_menuButtons[8], m_menuButtons[1], m_menuButtons[0], m_menuButtons[7], m_campaign,
                        m_number, m_price, m_units, m_short, m_select, m_help, m_close, m_source, m_colour, m_size,
                        m_description, m_page};
    // Each pair links one widget to the next, so the 17 widgets make 16 links, from Save to the
    // page box.
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}

QWidget *ProductDetail::buildCommandStrip()
{
    auto *strip = admin::named(new QWidget(this), "picMenu");
    auto *row = new QHBoxLayout(strip);
    // No margins, so the strip's buttons line up with the rest of the page.
    row->setContentsMargins(0, 0, 0, 0);
    for (const MenuButton &b : MenuButtons) {
        // The button is created unnamed and then named after its array slot.
        QPushButton *button = admin::button(strip, "", QLatin1String(b.caption), b.id);
        button->setObjectName(ui::controlArrayName(u"cmdMenu", b.index));
        m_menuButtons[b.index] = button;
        row->addWidget(button);
    }
    row->addStretch();
    return strip;
}

QWidget *ProductDetail::buildLanguageBanner()
{
    auto *banner = admin::named(new QWidget(this), "picBreak");
    QPalette palette = banner->palette();
    palette.setColor(QPalette::Window, QColor(128, 64, 0));
    palette.setColor(QPalette::WindowText, Qt::white);
    banner->setPalette(palette);
    // A child widget does not paint its palette's Window colour unless auto-fill is on; without it
    // the brown banner would not show.
    banner->setAutoFillBackground(true);
    QLabel *title = admin::label(banner, "lblLanguageTitle", QStringLiteral("Language:"));
    m_languageText = admin::label(banner, "lblLanguageText", QStringLiteral("English"));
    for (QLabel *label : {title, m_languageText}) {
        QFont bold = label->font();
        bold.setBold(true);
        label->setFont(bold);
    }
    auto *row = new QHBoxLayout(banner);
    row->setContentsMargins(6, 3, 6, 3);
    row->addWidget(title);
    row->addWidget(m_languageText);
    row->addStretch();
    return banner;
}

void ProductDetail::buildMenus(QMenuBar &bar)
{
    // File, Edit and View carry no items on this screen.
    m_file = admin::menu(bar, "mnuFile", QStringLiteral("File"), 2);
    m_edit = admin::menu(bar, "mnuEdit", QStringLiteral("Edit"), 3);
    m_view = admin::menu(bar, "mnuView", QStringLiteral("View"), 4);
    m_helpMenu = shell::addHelpMenu(bar, "mnuHelpAbout", QStringLiteral("About Dorvanta"));
}

void ProductDetail::connectControls()
{
    // Every command settles the box the user was in first; Close and Help are no commands.
    m_checks = new ui::LeaveChecks(*this);
    m_checks->watch(*m_page, [this] { return txtPage_LostFocus(); });
    m_checks->watch(*m_price, [this] { return txtPrice_LostFocus(); });
    m_checks->watch(*m_number, [this] { return txtProductNumber_LostFocus(); });
    m_checks->watch(*m_units, [this] { return txtUnits_LostFocus(); });
    for (const MenuButton &b : MenuButtons) {
        // The index is copied into the lambda, so each button calls cmdMenu_Click with its own
        // slot.
        const int index = b.index;
        m_checks->addCommand(*m_menuButtons[index], [this, index] { cmdMenu_Click(index); });
    }
    m_checks->addCommand(*m_short, [this] { cmdShort_Click(); });
    m_checks->addCommand(*m_select, [this] { cmdSelect_Click(); });
    // Help and Close are connected straight to clicked, so they run without the lost-focus check
    // of the box the user was in.
    connect(m_help, &QPushButton::clicked, this, &ProductDetail::cmdHelp_Click);
    connect(m_close, &QPushButton::clicked, this, &ProductDetail::cmdClose_Click);
    // CloseRule gets two checks. The first passes when Product_Save on gProduct() returns an empty
    // text. setDiffers gives the comparison of the boxes with gProduct() that decides whether the
    // save question is asked.
    auto *closeRule = new shell::CloseRule(*this, [] { return Product_Save(shell::gProduct()).isEmpty(); });
    closeRule->setDiffers([this] { return differsFromRecord(); });
    m_closeRule = closeRule;
    shell::CloseRule::makeCloseButton(*m_close);
}

QPushButton &ProductDetail::menuButton(int index) const
{
    // Index must be 0, 1, 7 or 8; the other slots are null.
    return *m_menuButtons[index];
}

} // namespace products
