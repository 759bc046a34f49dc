/*
 * Edits the campaign objectives (the current campaign, its end date, a count of customers served
 * and an average order amount) and shows a read-only sales goal that setGoalFigures derives from
 * the two numbers. formLoad fills the controls from dbLoadCampaignObjectives and keeps in
 * m_average both the stored average text and the text shown for it, so an untouched average can be
 * recognised later. Leave checks registered with LeaveChecks call reportField, which warns,
 * refocuses and marks the field. cmdSave_Click re-runs all three checks through firstInvalidField
 * before writing anything. A successful save refreshes m_average, the preference's campaign and
 * m_saved, and formUnload turns m_saved into a SettingsChange announcement.
 */
#include "app/shell/AdminCampaignManagementDetail.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/common/StoredCell.h"
#include "app/data/DataAccessLayer.h"
#include "app/data/PreferenceObject.h"
#include "app/shell/AdminWidgets.h"
#include "app/shell/CloseRule.h"
#include "app/shell/DashboardFigures.h"
#include "app/shell/FieldMark.h"
#include "app/shell/GlobalFunctions.h"
#include "app/shell/GlobalObjects.h"
#include "app/shell/NumberRules.h"
#include "app/shell/OnLineHelpFunctions.h"
#include "app/shell/SettingsChange.h"
#include "platform/basic/Dates.h"
#include "platform/basic/Format.h"
#include "platform/basic/Rate.h"
#include "platform/basic/UiService.h"
#include "platform/ui/BusyPointer.h"
#include "platform/ui/LeaveChecks.h"

namespace shell {

namespace {

/// The working language, for the messages and the numbers alike.
basic::Language numberLanguage()
{
    // Read from the preferences on every call, so a language change made while the screen is open
    // applies to the next check or message.
    return basic::languageFromText(gPreference().Language);
}

// Blank means no goal yet; anything else follows the rule of its kind of number.
bool isGoal(const QString &text, NumberKind kind)
{
    // Whitespace alone counts as blank, so "   " passes as an empty goal.
    return text.trimmed().isEmpty() || isFieldNumber(text, kind, numberLanguage());
}

// A goal as it is stored: canonical, so that any working language reads it back.
QString storedGoal(const QString &text, NumberKind kind)
{
    // Blank text becomes a null QString, not the typed spaces; anything else is converted from the
    // working language by canonicalFieldNumber.
    return text.trimmed().isEmpty() ? QString() : canonicalFieldNumber(text, kind, numberLanguage());
}

// A stored goal as the working language shows it: the goal itself, with every decimal it has (an
// average of 20.125 shows 20.125, never a rounded 20.13), an amount of cents with its two decimals;
// older rows may hold it as typed in either language.
QString shownGoal(const QString &stored, NumberKind kind)
{
    // Both parses must succeed; if either fails, the stored text is shown exactly as stored.
    const std::optional<basic::Money> value = StoredCell::numberAsMoney(stored);
    const std::optional<basic::Rate> exact = StoredCell::number(stored);
    if (!value || !exact)
        return stored;
    // Only money with at most two decimals gets the grouped two-decimal pattern: a stored "37.5"
    // shows as "37.50" in English, while "20.125" falls through and keeps all three decimals.
    if (kind == NumberKind::Money && exact->decimals() <= 2)
        return basic::Format(*value, u"#,##0.00", numberLanguage());
    return exact->toText(numberLanguage());
}

} // namespace

bool AdminCampaignManagementDetail::showsStoredAverage() const
{
    // The box must match the shown text exactly, so any edit, even one that retypes the same value
    // differently, makes it a typed average that must pass the amount rule.
    return m_avgOrder->text() == m_average.shown && StoredCell::numberAsMoney(m_average.stored).has_value();
}

bool AdminCampaignManagementDetail::holdsAverage() const
{
    // An untouched stored average passes without the amount rule, so a stored value with more
    // decimals than a typed amount allows is never refused.
    return showsStoredAverage() || isGoal(m_avgOrder->text(), NumberKind::Money);
}

QString AdminCampaignManagementDetail::averageToStore() const
{
    // The stored goal in the program's form, every decimal kept ("37,50" of an older row is 37.5).
    if (showsStoredAverage())
        return StoredCell::number(m_average.stored).value_or(basic::Rate()).toString();
    // A typed average is stored canonical; a blank box gives an empty goal.
    return storedGoal(m_avgOrder->text(), NumberKind::Money);
}

AdminCampaignManagementDetail::AdminCampaignManagementDetail(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AdminCampaignManagementDetail"));
    setWindowTitle(QStringLiteral("Dorvanta 2006"));
    // Builds the widgets first, because the watch and connect calls below dereference them.
    buildLayout();
    // Save settles the box the user was in first; Close and Help work whatever a box holds.
    m_checks = new ui::LeaveChecks(*this);
    m_checks->watch(*m_endDate, [this] { return txtEndDate_LostFocus(); });
    m_checks->watch(*m_customersServed, [this] { return txtCustomersServed_LostFocus(); });
    m_checks->watch(*m_avgOrder, [this] { return txtAvgOrder_LostFocus(); });
    m_checks->addCommand(*m_save, [this] { cmdSave_Click(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(m_help, &QPushButton::clicked, this, [this] { cmdHelp_Click(); });
    // The close rule gets cmdSave_Click as its save action, and that action's boolean result is
    // false when a check or the data layer refuses.
    m_closeRule = new CloseRule(*this, [this] { return cmdSave_Click(); });
    CloseRule::makeCloseButton(*m_cancel);
    CloseRule::makeCloseButton(*m_help);  // a click on Help leaves no box either
}

AdminCampaignManagementDetail::~AdminCampaignManagementDetail() = default;

void AdminCampaignManagementDetail::buildLayout()
{
    auto *title = admin::label(this, "Label1", QStringLiteral("Campaign Objectives"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);

    m_campaign = new QComboBox(this);
    m_campaign->setObjectName(QStringLiteral("cboCampaign"));
    m_endDate = admin::textBox(this, "txtEndDate");
    m_endDate->setInputMask(QStringLiteral("00/00/0000"));  // dd/mm/yyyy, digits optional while typing
    m_customersServed = admin::textBox(this, "txtCustomersServed");
    m_avgOrder = admin::textBox(this, "txtAvgOrder");
    m_totalSales = admin::textBox(this, "txtTotalSales");
    // The total is only ever computed; read-only and without focus, it stays out of the tab order
    // and no leave check ever runs on it.
    setReadOnlyLook(*m_totalSales, true);
    m_totalSales->setFocusPolicy(Qt::NoFocus);

    auto *grid = new QGridLayout;
    grid->addWidget(admin::label(this, "lblCurrentCampaign", QStringLiteral("Current Campaign")), 0, 0, 1, 3);
    grid->addWidget(admin::label(this, "lblCampaign", QStringLiteral("Campaign")), 1, 0);
    grid->addWidget(m_campaign, 1, 1);
    grid->addWidget(admin::label(this, "lblEndDate", QStringLiteral("End Date")), 2, 0);
    grid->addWidget(m_endDate, 2, 1);
    grid->addWidget(admin::label(this, "lblDateFormat", QStringLiteral("DD/MM/YYYY")), 2, 2);
    grid->addWidget(admin::label(this, "lblCustomersServed", QStringLiteral("Customers Served")), 3, 0);
    grid->addWidget(m_customersServed, 3, 1);
    grid->addWidget(admin::label(this, "lblAvgOrder", QStringLiteral("Avg. Customer Order:")), 4, 0);
    grid->addWidget(m_avgOrder, 4, 1);
    grid->addWidget(admin::label(this, "lblTotalSales", QStringLiteral("Total Sales:")), 5, 0);
    grid->addWidget(m_totalSales, 5, 1);

    m_save = admin::button(this, "cmdSave", QStringLiteral("&Save "));
    m_cancel = admin::button(this, "cmdCancel", QStringLiteral("&Close"));
    m_help = admin::button(this, "cmdHelp", QStringLiteral("&Help"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {m_save, m_cancel, m_help})
        buttons->addWidget(b);

    auto *page = new QVBoxLayout(this);
    page->addWidget(title);
    page->addLayout(grid);
    page->addLayout(buttons);
    // Sets the tab order of the four editable controls to match screen order; the buttons keep the
    // default order after them.
    setTabOrder(m_campaign, m_endDate);
    setTabOrder(m_endDate, m_customersServed);
    setTabOrder(m_customersServed, m_avgOrder);
}

void AdminCampaignManagementDetail::formLoad()
{
    // The list is cleared first so that a second opening does not append the campaigns again.
    m_campaign->clear();
    LoadCampaignList(*m_campaign);
    const AccessResult<CampaignObjectives> stored = gDataAccess().dbLoadCampaignObjectives();
    const CampaignObjectives &goals = stored.value;
    // Selected after the list is loaded, so a stored campaign missing from it is appended rather
    // than lost.
    selectCampaign(goals.Campaign_ID);
    if (!goals.CampaignEndDate.trimmed().isEmpty())
        m_endDate->setText(goals.CampaignEndDate);
    m_customersServed->setText(shownGoal(goals.CampaignCustomersServed, NumberKind::Count));
    // Keeps the stored text alongside its shown form; showsStoredAverage compares the box against
    // the shown form.
    m_average = {goals.CampaignAvgOrder, shownGoal(goals.CampaignAvgOrder, NumberKind::Money)};
    m_avgOrder->setText(m_average.shown);
    // The flag and the close rule are reset only after every box is filled, so the loaded values
    // do not count as a change.
    m_saved = false;
    showSalesGoal();
    m_closeRule->clear();
    ui::setDefaultPointer();
}

bool AdminCampaignManagementDetail::formQueryUnload()
{
    return m_closeRule->allowsClose();
}

// A current campaign missing from the list is added, so that saving the goals never replaces
// the current campaign by whatever entry happens to come first.
void AdminCampaignManagementDetail::selectCampaign(const QString &campaign)
{
    // findText matches the whole text; a blank campaign that is not in the list keeps the index at
    // -1, which clears the selection.
    int index = m_campaign->findText(campaign);
    if (index < 0 && !campaign.trimmed().isEmpty()) {
        m_campaign->addItem(campaign);
        index = m_campaign->count() - 1;
    }
    m_campaign->setCurrentIndex(index);
}

void AdminCampaignManagementDetail::showSalesGoal()
{
    // A temporary record built from the boxes: the average goes through averageToStore, so an
    // untouched stored average keeps every decimal in the total.
    CampaignObjectives goals;
    goals.CampaignCustomersServed = storedGoal(m_customersServed->text(), NumberKind::Count);
    goals.CampaignAvgOrder = averageToStore();
    DashboardFigures figures;
    setGoalFigures(figures, goals, basic::today(), numberLanguage());
    m_totalSales->setText(figures.goalSales);
}

QString AdminCampaignManagementDetail::endDateText() const
{
    // The empty mask reads "//"; it means no end date, not a date of slashes.
    const QString text = m_endDate->text();
    return basic::isEmptyDate(text) ? QString() : text;
}

bool AdminCampaignManagementDetail::reportField(QLineEdit *field, bool valid)
{
    // The message depends on the field; any field other than the two number boxes gets the
    // end-date message.
    if (!valid) {
        const bool french = numberLanguage() == basic::Language::French;
        if (field == m_avgOrder)
            basic::uiService().message(french ? QStringLiteral("S'il vous plaît entrer un prix valide.")
                                              : QStringLiteral("Please enter a valid amount."),
                                       basic::MessageIcon::Critical);
        else if (field == m_customersServed)
            basic::uiService().message(french ? QStringLiteral("S'il vous plaît entrer un nombre valide.")
                                              : QStringLiteral("Please enter a valid number."),
                                       basic::MessageIcon::Critical);
        else
            basic::uiService().message(
                numberLanguage() == basic::Language::English
                    ? QStringLiteral("Please enter a valid campaign end date (dd/mm/yyyy)")
                    : QStringLiteral("S'il vous plaît entrer une date de fin de campagne valide (jj/mm/aaaa)"),
                basic::MessageIcon::Critical);
        // Focus goes back only on failure; markField runs in both cases, so a corrected field
        // loses its mark.
        m_checks->refocus(*field);
    }
    markField(*field, valid);
    return valid;
}

bool AdminCampaignManagementDetail::txtAvgOrder_LostFocus()
{
    // The total is recomputed only for a valid average, so it never reflects a rejected number.
    const bool valid = reportField(m_avgOrder, holdsAverage());
    if (valid)
        showSalesGoal();
    return valid;
}

bool AdminCampaignManagementDetail::txtCustomersServed_LostFocus()
{
    const bool valid = reportField(m_customersServed, isGoal(m_customersServed->text(), NumberKind::Count));
    if (valid)
        showSalesGoal();
    return valid;
}

bool AdminCampaignManagementDetail::txtEndDate_LostFocus()
{
    // The end date plays no part in the sales goal, so nothing is recomputed here.
    return reportField(m_endDate, isvaliddate(m_endDate->text()));
}

QLineEdit *AdminCampaignManagementDetail::firstInvalidField() const
{
    // Screen order decides which failure is reported: with both the date and the average wrong,
    // only the date's message appears.
    if (!isvaliddate(m_endDate->text()))
        return m_endDate;
    if (!isGoal(m_customersServed->text(), NumberKind::Count))
        return m_customersServed;
    if (!holdsAverage())
        return m_avgOrder;
    return nullptr;
}

bool AdminCampaignManagementDetail::cmdSave_Click()
{
    if (QLineEdit *invalid = firstInvalidField())
        return reportField(invalid, false);
    ui::setBusyPointer();
    const QString campaign = m_campaign->currentText();
    // An average left as shown is stored as it was: Save changes no goal the user did not type.
    const AverageGoal average{averageToStore(), m_avgOrder->text()};
    const bool saved = gDataAccess().dbSaveCampaignObjectives(
        campaign, endDateText(), storedGoal(m_customersServed->text(), NumberKind::Count), average.stored);
    // State changes only after the data layer accepted the write; m_average becomes the new pair,
    // so the box counts as untouched again.
    if (saved) {
        m_average = average;
        gPreference().Campaign_ID = campaign;
        m_saved = true;
        m_closeRule->clear();
        showSalesGoal();
    }
    ui::setDefaultPointer();
    // Runs whether or not the save succeeded.
    setHelpFileForLanguage(gPreference().Language);
    return saved;
}

void AdminCampaignManagementDetail::formUnload()
{
    // Announces at most once per save; the flag is cleared, so a later close without a save
    // announces nothing.
    if (m_saved)
        SettingsChange::instance().announce();
    m_saved = false;
}

void AdminCampaignManagementDetail::cmdCancel_Click()
{
    close();  // formQueryUnload asks, as Esc and the close box do
}

void AdminCampaignManagementDetail::cmdHelp_Click()
{
    // An empty name asks for the help contents rather than a page of its own.
    showScreenHelp(QString());
}

} // namespace shell
