/*
 * Builds and runs the main menu window: a column of link labels grouped under headings, and on the
 * right the current campaign, the days left, and the goal and actual figures. Each link is a
 * LinkLabel that highlights on hover or focus and calls linkClicked with its object name; Exit and
 * Help are handled there, and any other link runs its screen opener inside the window's
 * LeaveChecks command. formLoad enables the links, sets m_loaded and refreshes, and from then on
 * each settings change refreshes again until formUnload. formActivate recomputes only the actual
 * figures on each later activation, skipping the one right after a load.
 */
#include "app/shell/Dashboard.h"

#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include <functional>
#include <optional>

#include "app/data/DataAccessLayer.h"
#include "app/services/ServiceFrame.h"
#include "platform/basic/Language.h"
#include "app/shell/AboutDorvanta.h"
#include "app/shell/CampaignActuals.h"
#include "app/shell/DashboardFigures.h"
#include "app/shell/DashboardLinks.h"
#include "app/shell/GlobalFunctions.h"
#include "app/shell/GlobalObjects.h"
#include "app/shell/OnLineHelpFunctions.h"
#include "app/shell/ScreenTranslator.h"
#include "app/shell/SettingsChange.h"
#include "platform/basic/Dates.h"
#include "platform/ui/BusyPointer.h"
#include "platform/ui/LeaveChecks.h"
#include "platform/ui/ScreenHost.h"

namespace shell {

namespace {

// A link label: highlighted while the mouse is over it or while it has the keyboard focus (Tab
// reaches it), and a click (press and release on it), Enter or Space runs its action.
class LinkLabel : public QLabel {
public:
    LinkLabel(const QString &caption, Dashboard &dashboard, std::function<void()> action)
        : QLabel(caption, &dashboard), m_dashboard(dashboard), m_action(std::move(action))
    {
        // Mouse tracking delivers moves without a button held, so hovering alone reaches
        // mouseMoveEvent and highlights the link.
        setMouseTracking(true);
        setCursor(Qt::PointingHandCursor);
        // Tab and a click both give it the focus, which focusInEvent turns into the same highlight
        // a hover gives.
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        const int key = event->key();
        // Only these keys, and only with an action, are taken; every other key, Tab included, goes
        // on to QLabel so focus moves as usual.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) && m_action) {
            event->accept();
            m_action();
            return;
        }
        QLabel::keyPressEvent(event);
    }
    void focusInEvent(QFocusEvent *event) override
    {
        // HighlightControl does nothing for a disabled or already highlighted label; otherwise it
        // first resets every link, so the focused link is the one highlighted.
        m_dashboard.HighlightControl(*this);
        underline(true);  // the colour alone is hard to tell from the others
        QLabel::focusInEvent(event);
    }
    void focusOutEvent(QFocusEvent *event) override
    {
        // This resets every link and the cursor, not only this one.
        m_dashboard.UnHighlightControl();
        underline(false);
        QLabel::focusOutEvent(event);
    }
    // Accepting the move keeps it from reaching the dashboard's own mouseMoveEvent, which would
    // undo the highlight just set.
    void mouseMoveEvent(QMouseEvent *event) override
    {
        m_dashboard.HighlightControl(*this);
        event->accept();
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // The release must fall inside the label: a press dragged off the link and released
        // outside runs nothing.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_action)
            m_action();
    }

private:
    void underline(bool on)
    {
        // The font is copied, changed and set back, since QLabel gives out only a copy.
        QFont shown = font();
        shown.setUnderline(on);
        setFont(shown);
    }

    Dashboard &m_dashboard;
    std::function<void()> m_action;
};

// The colour of a working link; a disabled one keeps the greyed text of the style.
void setColour(QLabel &label, const QColor &colour)
{
    QPalette palette = label.palette();
    palette.setColor(QPalette::Active, QPalette::WindowText, colour);
    palette.setColor(QPalette::Inactive, QPalette::WindowText, colour);
    // The disabled colour never depends on `colour`, so a link set highlighted or normal keeps the
    // same grey while disabled.
    palette.setColor(QPalette::Disabled, QPalette::WindowText, Dashboard::disabledColour());
    label.setPalette(palette);
}

QColor colourOf(const QLabel &label)
{
    // The colour of the label's current colour group; HighlightControl compares it only for
    // enabled labels.
    return label.palette().color(QPalette::WindowText);
}

bool isLink(const QObject &control)
{
    // Case-insensitive prefix: "linkExit" and "LinkHelp" count, while headings such as "Label2" or
    // "lblMenu" do not.
    return control.objectName().toLower().startsWith(u"link");
}

// Builds the location name runService reports, e.g. "linkBackup" gives
// "CLVMenu.Dashboard.linkBackup_Click".
QString clickLocation(const QString &link)
{
    // Two procedures have always named their module differently.
    if (link == u"linkCampaignManagement" || link == u"linkPrepareInvoice")
        return QStringLiteral("Dorvanta.Dashboard.") + link + QStringLiteral("_Click");
    return QStringLiteral("CLVMenu.Dashboard.") + link + QStringLiteral("_Click");
}

// One link of the menu; an id of 0 gives the label no translation tag.
struct LinkDesign {
    const char *name;
    const char *caption;
    int id;
};

// A heading and its three links, shown in this order; a heading id of 0 also goes untagged.
struct MenuSection {
    const char *heading;
    const char *caption;
    int id;
    LinkDesign links[3];
};

// Four sections of three links each, laid out top to bottom in array order by buildScreen.
const MenuSection Menu[] = {
    {"Label2", "Customer Management", 0,
     {{"linkCustomerNew", "Add a New Customer", 22},
      {"linkCustomerChange", "Change an Existing Customer", 21},
      {"linkPrepareInvoice", "Prepare Customer Invoices", 32}}},
    {"Label3", "Product Management", 0,
     {{"linkProductNew", "Add a New Product", 25},
      {"linkProductChange", "Change an Existing Product", 24},
      {"linkProductImport", "Import Product Catalog", 198}}},
    {"Label4", "Order Management", 0,
     {{"linkAddOrder", "Add a New Order", 28},
      {"linkChangeOrder", "Change An Existing Order", 27},
      {"linkGenerateReport", "Print Reports", 124}}},
    {"lblDorvantaAdministration", "Dorvanta Administration", 287,
     {{"linkPreferences", "Preferences", 30},
      {"linkBackup", "Backup & Restore", 0},
      {"linkCampaignManagement", "Campaign Management", 0}}},
};

} // namespace

Dashboard::Dashboard(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Dashboard"));
    setWindowTitle(QStringLiteral("Dorvanta 2006"));
    // Tracking on the window itself lets a move over empty space clear a highlight left by a link.
    setMouseTracking(true);
    buildScreen();
    fitOnScreen();
    // Made after buildScreen, so the links it guards already exist.
    m_commands = new ui::LeaveChecks(*this);  // the links that open a screen are its commands
    ui::ScreenHost::instance().setMainWindow(this);  // the modeless screens stay above it
    // The m_loaded test keeps a settings change before formLoad or after formUnload from
    // refreshing a window that is not showing.
    connect(&SettingsChange::instance(), &SettingsChange::changed, this, [this] {
        if (m_loaded)
            refresh();
    });
}

Dashboard::~Dashboard() = default;

void Dashboard::fitOnScreen()
{
    // 15360 x 11550 twips as designed, within the room the screen leaves once the title bar is
    // counted: a 1024 x 768 screen shows the whole window.
    QSize size(1024, 770);
    if (const QScreen *shown = screen()) {
        const QRect room = shown->availableGeometry();
        const int titleBar = style()->pixelMetric(QStyle::PM_TitleBarHeight) + 8;
        size = size.boundedTo(QSize(room.width(), room.height() - titleBar));
    }
    // The layout's minimum size wins over the screen room, so the window may still be taller than
    // the space bounded above.
    resize(size.expandedTo(minimumSizeHint()));
}

QLabel *Dashboard::addLabel(const char *name, const QString &caption, int id)
{
    auto *label = new QLabel(caption, this);
    label->setObjectName(QLatin1String(name));
    // Only a nonzero id gets a tag for ScreenTranslator to find.
    if (id != 0)
        ScreenTranslator::setTag(*label, id);
    return label;
}

QLabel *Dashboard::addLink(const char *name, const QString &caption, int id)
{
    const QString linkName = QLatin1String(name);
    // The name is captured by value, so each link reports its own name to linkClicked however long
    // it lives.
    auto *link = new LinkLabel(caption, *this, [this, linkName] { linkClicked(linkName); });
    link->setObjectName(linkName);
    if (id != 0)
        ScreenTranslator::setTag(*link, id);
    // Every link starts in the normal colour; HighlightControl compares colours, so all links must
    // start from the same one.
    setColour(*link, normalColour());
    return link;
}

void Dashboard::buildScreen()
{
    auto *top = new QHBoxLayout;
    QLabel *menuTitle = addLabel("lblMenu", QStringLiteral("Main Menu"));
    QFont big = menuTitle->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    menuTitle->setFont(big);
    top->addWidget(menuTitle);
    top->addStretch();
    top->addWidget(addLink("linkHelp", QStringLiteral("Help")));
    top->addSpacing(16);
    top->addWidget(addLink("linkExit", QStringLiteral("Exit")));

    auto *menu = new QVBoxLayout;
    for (const MenuSection &section : Menu) {
        QLabel *heading = addLabel(section.heading, QLatin1String(section.caption), section.id);
        QFont bold = heading->font();
        bold.setBold(true);
        heading->setFont(bold);
        menu->addWidget(heading);
        for (const LinkDesign &link : section.links)
            menu->addWidget(addLink(link.name, QLatin1String(link.caption), link.id));
        menu->addSpacing(18);
    }
    menu->addStretch();

    auto *campaign = new QGridLayout;
    campaign->addWidget(addLabel("lblCurrentCampaign", QStringLiteral("Current Campaign:")), 0, 0);
    // Empty captions here are filled by showFigures from the preferences and the campaign data.
    campaign->addWidget(addLabel("lblCampaignNumber", QString()), 0, 1);
    campaign->addWidget(addLabel("lblMonthYear", QString()), 1, 0, 1, 2);
    campaign->addWidget(addLabel("lblDaysLeft", QStringLiteral("Days Left:")), 2, 0);
    campaign->addWidget(addLabel("lblDaysLeftNumber", QString()), 2, 1);

    auto *figures = new QGridLayout;
    figures->addWidget(addLabel("lblActual", QStringLiteral("Actual")), 0, 1);
    figures->addWidget(addLabel("lblGoal", QStringLiteral("Goal")), 0, 2);
    // Per row: caption label, actual value, goal value; showFigures and showActualFigures look the
    // value labels up by exactly these names.
    const char *rows[3][3] = {{"Label9", "lblActualCustomers", "lblGoalCustomers"},
                              {"Label10", "lblActualAvgOrder", "lblGoalAvgOrder"},
                              {"Label8", "lblActualSales", "lblGoalSales"}};
    const char *captions[3] = {"Customers Served:", "Average Customer Order:", "Total Sales:"};
    for (int r = 0; r < 3; ++r) {
        figures->addWidget(addLabel(rows[r][0], QLatin1String(captions[r])), r + 1, 0);
        for (int c = 1; c < 3; ++c) {
            QLabel *value = addLabel(rows[r][c], QString());
            // Right-aligned with a fixed minimum width, so figures of different lengths line up.
            value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            value->setMinimumWidth(120);
            figures->addWidget(value, r + 1, c);
        }
    }

    auto *right = new QVBoxLayout;
    right->addLayout(campaign);
    right->addSpacing(24);
    right->addLayout(figures);
    right->addSpacing(24);
    right->addWidget(addLabel("lblNews", QStringLiteral("Dorvanta News")));
    right->addWidget(addLabel("lblNewsItem", QStringLiteral("News is to be added here.")));
    right->addStretch();
    right->addWidget(addLabel("Label1", programVersion()), 0, Qt::AlignRight);

    auto *body = new QHBoxLayout;
    body->addLayout(menu, 1);
    body->addSpacing(40);
    body->addLayout(right, 1);

    auto *screen = new QVBoxLayout(this);
    screen->setContentsMargins(40, 24, 40, 24);
    screen->addLayout(top);
    screen->addSpacing(24);
    screen->addLayout(body, 1);
}

void Dashboard::UnHighlightControl()
{
    // Every child QLabel is scanned and each link reset; a disabled link's grey is unaffected
    // since setColour keeps the disabled colour.
    for (QLabel *label : findChildren<QLabel *>()) {
        if (isLink(*label))
            setColour(*label, normalColour());
    }
    unsetCursor();
}

void Dashboard::HighlightControl(QLabel &label)
{
    // Leaving a highlighted link alone avoids resetting every label again on each move within it.
    if (!label.isEnabled() || colourOf(label) == highlightColour())
        return;
    UnHighlightControl();
    setColour(label, highlightColour());
}

void Dashboard::mouseMoveEvent(QMouseEvent *event)
{
    // Link moves are accepted in LinkLabel, so only moves over the rest of the window arrive here
    // and clear the highlight.
    UnHighlightControl();
    QWidget::mouseMoveEvent(event);
}

void Dashboard::enableLinks()
{
    // A link is enabled exactly when screenOpener gives a callable for its name; a name with no
    // label on the window is skipped.
    for (const char *name : ScreenLinks) {
        if (auto *link = findChild<QLabel *>(QLatin1String(name)))
            link->setEnabled(static_cast<bool>(screenOpener(QLatin1String(name))));
    }
}

void Dashboard::formLoad()
{
    // Set before refresh, so settings changes from now on refresh too.
    m_loaded = true;
    enableLinks();
    refresh();
}

void Dashboard::refresh()
{
    runService(QStringLiteral("CLVMenu.Dashboard.Load"), [this](ServiceFrame &f) {
        // A fresh PreferenceObject before GetSystemInfo, so a field the read leaves unset does not
        // keep the previous value.
        m_system = PreferenceObject();
        GetSystemInfo(m_system);
        f.step([this] { ScreenTranslator::translateScreen(*this); });
        setWindowTitle(basic::languageFromText(m_system.Language) == basic::Language::French
                           ? QStringLiteral("Dorvanta")
                           : QStringLiteral("Dorvanta 2006"));
        // showFigures reads m_system, so it must follow GetSystemInfo.
        showFigures(f);
        setHelpFileForLanguage(m_system.Language);
    });
}

bool Dashboard::formQueryUnload()
{
    // The program ends with the dashboard: every other screen closes first, each through its own
    // close path so that its save question applies; one that stays open keeps the program running.
    return ui::ScreenHost::instance().unloadAllExcept(*this);
}

void Dashboard::showFigures(ServiceFrame &f)
{
    const basic::Language language = basic::languageFromText(m_system.Language);
    auto *campaign = findChild<QLabel *>(QStringLiteral("lblCampaignNumber"));
    // showActualFigures reads the campaign back from this label, so the label is filled before it
    // runs.
    campaign->setText(m_system.Campaign_ID);
    findChild<QLabel *>(QStringLiteral("lblMonthYear"))
        ->setText(QStringLiteral("   ") + basic::formatDate(basic::today(), u"dddd mmmm dd yyyy", language));

    DashboardFigures figures;
    // Goals and days left come from the stored campaign objectives measured against today's date.
    setGoalFigures(figures, gDataAccess().dbLoadCampaignObjectives().value, basic::today(), language);
    const std::pair<const char *, const QString *> labels[] = {
        {"lblGoalCustomers", &figures.goalCustomers}, {"lblGoalAvgOrder", &figures.goalAvgOrder},
        {"lblGoalSales", &figures.goalSales},         {"lblDaysLeftNumber", &figures.daysLeft},
    };
    for (const auto &[name, text] : labels)
        findChild<QLabel *>(QLatin1String(name))->setText(*text);
    showActualFigures(f);
    // Tells the activation that follows the first showing that the actual figures are already
    // fresh.
    m_actualsCurrent = true;
    ui::setDefaultPointer();
}

void Dashboard::showActualFigures(ServiceFrame &f)
{
    const basic::Language language = basic::languageFromText(m_system.Language);
    const QString campaign = findChild<QLabel *>(QStringLiteral("lblCampaignNumber"))->text();
    DashboardFigures figures;
    // When the step yields nothing, the labels below are set from an untouched DashboardFigures
    // instead of the campaign's actuals.
    const std::optional<CampaignActuals> actuals = f.step([&] { return CalculateCampaignActuals(campaign, language); });
    if (actuals)
        setActualFigures(figures, *actuals, language);
    const std::pair<const char *, const QString *> labels[] = {
        {"lblActualCustomers", &figures.actualCustomers},
        {"lblActualAvgOrder", &figures.actualAvgOrder},
        {"lblActualSales", &figures.actualSales},
    };
    for (const auto &[name, text] : labels)
        findChild<QLabel *>(QLatin1String(name))->setText(*text);
}

void Dashboard::formActivate()
{
    // Orders taken, changed or deleted on the screens shown over the dashboard count as soon as
    // it is shown again; the load has just computed them for the first showing.
    if (m_actualsCurrent) {
        // The flag is consumed by one activation; every later activation recomputes.
        m_actualsCurrent = false;
        return;
    }
    runService(QStringLiteral("CLVMenu.Dashboard.Form_Activate"), [this](ServiceFrame &f) { showActualFigures(f); });
}

void Dashboard::linkClicked(const QString &name)
{
    if (name == u"linkExit") {
        // Exit closes the dashboard through the screen host like any other close of it.
        ui::ScreenHost::instance().unload(*this);
        return;
    }
    if (name == u"linkHelp") {
        showHelpContentsIn(m_system.Language);  // the contents page tells what the main menu shows
        return;
    }
    const ScreenOpener opener = screenOpener(name);
    // screenOpener gives an empty callable for a link with no screen, and the link is then
    // disabled by enableLinks.
    if (!opener)
        return;  // links whose screen is not there
    // A command of the main window: while it runs (a save waiting for another program, the
    // modal screen it opens), the window's close box and the keys that act on it do nothing.
    m_commands->run([&] {
        // A busy pointer for the time the opener takes; showFigures resets it on the next refresh.
        ui::setBusyPointer();
        runService(clickLocation(name), [&](ServiceFrame &) {
            opener();
            // Preferences may have changed the language, so the captions are retranslated at once.
            if (name == u"linkPreferences") {
                // The preferences screen is modeless: the captions follow the stored language at once.
                ScreenTranslator::translateScreen(*this);
                // Rereads the preferences after translating, so Help and the next refresh use the
                // language just stored.
                m_system = PreferenceObject();
                GetSystemInfo(m_system);
            }
        });
    });
}

void Dashboard::formUnload()
{
    // Cleared so later settings changes no longer refresh this window.
    m_loaded = false;
    emit unloaded();
}

} // namespace shell
