/*
 * Edits the program's preferences in a tabbed dialog: the sales representative's details, tax
 * rates and processing charge, and invoice texts. formLoad reloads the lists and gPreference into
 * the working copy m_edit, fills the controls from it and translates the screen. The language
 * options rewrite the amount boxes with that language's decimal separator. screenToSettings turns
 * the controls back into a PreferenceObject with canonical amounts; both the save and CloseRule's
 * change test use it. storeSettings saves through the business layer, then refreshes gPreference,
 * the help file, the dialog language and every other visible screen.
 */
#include "app/shell/AdminUserPreferenceDetail.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QStackedLayout>
#include <QTabBar>
#include <QVBoxLayout>

#include "app/data/DataAccessLayer.h"
#include "app/services/BusinessServicesLayer.h"
#include "app/shell/AdminWidgets.h"
#include "app/shell/FieldMark.h"
#include "app/shell/GlobalFunctions.h"
#include "app/shell/GlobalObjects.h"
#include "app/shell/NumberRules.h"
#include "app/shell/CloseRule.h"
#include "app/shell/OnLineHelpFunctions.h"
#include "app/shell/SettingsChange.h"
#include "app/shell/StandardDialogLanguage.h"
#include "platform/basic/Format.h"
#include "platform/basic/Numbers.h"
#include "platform/basic/UiService.h"
#include "platform/ui/BusyPointer.h"
#include "platform/ui/LeaveChecks.h"
#include "platform/ui/ScreenHost.h"

namespace shell {

namespace {

// Room for three decimals, as in the 9.975 % of a provincial sales tax.
constexpr int RateLength = 6;

// Compares the stored working language in gPreference, not the unsaved choice in m_edit, with the
// given name. Both go through languageFromText, so any text it maps to the same language matches.
bool workingLanguageIs(const char *language)
{
    return basic::languageFromText(gPreference().Language) == basic::languageFromText(QString::fromLatin1(language));
}

// The callers store "1"/"0" for the tax flags and "y"/"n" for the invoice flags.
QString yesNo(bool ticked, const char *yes, const char *no)
{
    return QLatin1String(ticked ? yes : no);
}

// A list position read back from a stored code: the number at the start of the text.
int codeIndex(const QString &code)
{
    // The cast drops any fraction. The result goes straight to a list's setCurrentIndex.
    return static_cast<int>(basic::Val(code));
}

} // namespace

AdminUserPreferenceDetail::AdminUserPreferenceDetail(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AdminUserPreferenceDetail"));
    setWindowTitle(QStringLiteral("Dorvanta 2006"));
    buildLayout();
    // Save settles the box the user was in first; Close and Help work whatever a box holds.
    m_checks = new ui::LeaveChecks(*this);
    // The three amount checks return whether their box holds a valid number of its kind.
    m_checks->watch(*m_tax1Rate, [this] { return txtTax1Rate_LostFocus(); });
    m_checks->watch(*m_tax2Rate, [this] { return txtTax2Rate_LostFocus(); });
    m_checks->watch(*m_charge, [this] { return txtProcessingCharge_LostFocus(); });
    // The postal code is only reformatted, never refused, so its check always reports true.
    m_checks->watch(*m_postalCode, [this] {
        txtPostalCode_LostFocus();
        return true;
    });
    m_checks->addCommand(*m_save, [this] { cmdSave_Click(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(m_help, &QPushButton::clicked, this, [this] { cmdHelp_Click(); });
    connect(m_english, &QRadioButton::clicked, this, [this] { optLanguageE_Click(); });
    connect(m_french, &QRadioButton::clicked, this, [this] { optLanguageF_Click(); });
    connect(m_tabs, &QTabBar::currentChanged, this, [this] { tabConfig_Click(); });
    // The rule's save action stores the settings and announces the change only when storing
    // succeeded; it returns false, without announcing, when the store fails.
    m_closeRule = new CloseRule(*this, [this] {
        if (!storeSettings())
            return false;
        SettingsChange::instance().announce();
        return true;
    });
    // A value typed back, a box ticked back or the same number written otherwise is no change.
    m_closeRule->compareWithStored([this] { return settingsAsSaved(); });
    CloseRule::makeCloseButton(*m_cancel);
    CloseRule::makeCloseButton(*m_help);  // a click on Help leaves no box either
}

AdminUserPreferenceDetail::~AdminUserPreferenceDetail() = default;

void AdminUserPreferenceDetail::buildLayout()
{
    m_tabs = admin::named(new QTabBar(this), "tabConfig");
    m_tabs->addTab(QStringLiteral("Sales Representative"));
    m_tabs->addTab(QStringLiteral("Financials"));
    m_tabs->addTab(QStringLiteral("Reports"));
    m_name = buildNamePanel();
    m_financials = buildFinancialsPanel();
    m_reports = buildReportsPanel();
    m_preferences = buildPreferencesPanel();
    // The preferences panel is built but starts hidden, and tabConfig_Click hides it again on
    // every tab change.
    m_preferences->hide();

    m_save = admin::button(this, "cmdSave", QStringLiteral("Sa&ve"), 6);
    m_cancel = admin::button(this, "cmdCancel", QStringLiteral("&Close"), 14);
    m_help = admin::button(this, "cmdHelp", QStringLiteral("&Help"), 5);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {m_save, m_cancel, m_help})
        buttons->addWidget(b);

    // The three panels share one place and keep their room while hidden, so the window has one
    // size whichever tab is chosen.
    auto *panels = new QGridLayout;
    for (QGroupBox *panel : {m_name, m_financials, m_reports}) {
        QSizePolicy policy = panel->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        panel->setSizePolicy(policy);
        // All three panels go in the same cell (0, 0); tabConfig_Click decides which one shows.
        panels->addWidget(panel, 0, 0);
    }

    auto *page = new QVBoxLayout(this);
    page->addWidget(m_tabs);
    page->addLayout(panels);
    page->addWidget(m_preferences);
    page->addLayout(buttons);
}

QGroupBox *AdminUserPreferenceDetail::buildNamePanel()
{
    auto *panel = admin::named(new QGroupBox(this), "fraName");
    m_txtName = admin::textBox(panel, "txtName", 40);
    m_street = admin::textBox(panel, "txtStreet", 40);
    m_city = admin::textBox(panel, "txtCity", 40);
    m_provinceState = admin::named(new QComboBox(panel), "cboProvinceState");
    m_postalCode = admin::textBox(panel, "txtPostalCode", 7);
    m_country = admin::named(new QComboBox(panel), "cboCountry");
    m_phone = admin::textBox(panel, "txtPhone", 13);
    m_email = admin::textBox(panel, "txtEmail");

    auto *language = admin::named(new QGroupBox(QStringLiteral("Program language:"), panel), "fraLanguage", 132);
    m_english = admin::optionButton(language, "optLanguageE", QStringLiteral("English"), 183);
    m_french = admin::optionButton(language, "optLanguageF", QStringLiteral("French"), 184);
    auto *options = new QHBoxLayout(language);
    options->addWidget(m_english);
    options->addWidget(m_french);

    auto *grid = new QGridLayout(panel);
    grid->addWidget(admin::label(panel, "lblFirst", QStringLiteral("Name:"), 36), 0, 0);
    grid->addWidget(m_txtName, 0, 1, 1, 2);
    grid->addWidget(admin::label(panel, "lblStreet", QStringLiteral("Street:"), 53), 1, 0);
    grid->addWidget(m_street, 1, 1, 1, 2);
    grid->addWidget(admin::label(panel, "lblCity", QStringLiteral("City:"), 54), 2, 0);
    grid->addWidget(m_city, 2, 1, 1, 2);
    grid->addWidget(admin::label(panel, "lblProvinceState", QStringLiteral("Province/State:"), 55), 3, 0);
    grid->addWidget(m_provinceState, 3, 1, 1, 2);
    grid->addWidget(admin::label(panel, "lblPostalCodeZIP", QStringLiteral("Postal Code/ZIP:"), 57), 4, 0);
    grid->addWidget(m_postalCode, 4, 1);
    grid->addWidget(admin::label(panel, "Label8", QStringLiteral("Country:"), 56), 5, 0);
    grid->addWidget(m_country, 5, 1);
    grid->addWidget(admin::label(panel, "lblPhone", QStringLiteral("Phone:"), 44), 6, 0);
    grid->addWidget(m_phone, 6, 1);
    grid->addWidget(admin::label(panel, "Label1", QStringLiteral("(###-###-####)")), 6, 2);
    grid->addWidget(admin::label(panel, "lblEmail", QStringLiteral("E-Mail:"), 45), 7, 0);
    grid->addWidget(m_email, 7, 1, 1, 2);
    grid->addWidget(language, 8, 0, 1, 3);
    return panel;
}

QGroupBox *AdminUserPreferenceDetail::buildFinancialsPanel()
{
    auto *panel = admin::named(new QGroupBox(this), "fraFinancials");
    m_tax1Name = admin::textBox(panel, "txtTax1Name", 10);
    m_tax1Rate = admin::textBox(panel, "txtTax1Rate", RateLength);
    m_tax1Enabled = admin::checkBox(panel, "chkTax1Enabled", QStringLiteral("Enabled"));
    m_tax2Name = admin::textBox(panel, "txtTax2Name", 10);
    m_tax2Rate = admin::textBox(panel, "txtTax2Rate", RateLength);
    m_tax2Enabled = admin::checkBox(panel, "chkTax2Enabled", QStringLiteral("Enabled"));
    m_compound = admin::checkBox(panel, "chkCompound", QStringLiteral("Compound taxes"), 136);
    m_charge = admin::textBox(panel, "txtProcessingCharge", fieldNumberTypingLimit(NumberKind::Money));

    auto *grid = new QGridLayout(panel);
    grid->addWidget(admin::label(panel, "lblRate1", QStringLiteral("Tax1: Name / Rate:"), 133), 0, 0);
    grid->addWidget(m_tax1Name, 0, 1);
    grid->addWidget(m_tax1Rate, 0, 2);
    grid->addWidget(admin::label(panel, "lblPercent1", QStringLiteral("%")), 0, 3);
    grid->addWidget(m_tax1Enabled, 0, 4);
    grid->addWidget(admin::label(panel, "lblRate2", QStringLiteral("Tax2: Name / Rate:"), 134), 1, 0);
    grid->addWidget(m_tax2Name, 1, 1);
    grid->addWidget(m_tax2Rate, 1, 2);
    grid->addWidget(admin::label(panel, "lblPercent2", QStringLiteral("%")), 1, 3);
    grid->addWidget(m_tax2Enabled, 1, 4);
    grid->addWidget(m_compound, 2, 1, 1, 4);
    grid->addWidget(admin::label(panel, "lblProcessingCharge", QStringLiteral("Processing charge:"), 103), 3, 0);
    grid->addWidget(admin::label(panel, "lblDollar", QStringLiteral("$")), 3, 1, Qt::AlignRight);
    grid->addWidget(m_charge, 3, 2);
    grid->setRowStretch(4, 1);
    return panel;
}

QGroupBox *AdminUserPreferenceDetail::buildReportsPanel()
{
    auto *panel = admin::named(new QGroupBox(this), "fraReports");
    m_message = admin::textBox(panel, "txtMessage", 50);
    m_gst = admin::textBox(panel, "txtGST_Number", 20);
    m_pst = admin::textBox(panel, "txtPST_Number", 20);
    m_showName = admin::checkBox(panel, "chkName", QStringLiteral("Display sales dealer name on Customer Invoices"), 222);
    m_showPhone =
        admin::checkBox(panel, "chkPhone", QStringLiteral("Display sales dealer phone number on Customer Invoices"), 223);

    auto *grid = new QGridLayout(panel);
    auto *greeting = admin::label(panel, "lblMessage", QStringLiteral("Default greeting on Customer Invoices:"), 195);
    greeting->setWordWrap(true);
    grid->addWidget(greeting, 0, 0);
    grid->addWidget(m_message, 0, 1);
    grid->addWidget(admin::label(panel, "Label3", QStringLiteral("GST/HST Number:"), 220), 1, 0);
    grid->addWidget(m_gst, 1, 1);
    grid->addWidget(admin::label(panel, "Label4", QStringLiteral("PST Number:"), 221), 2, 0);
    grid->addWidget(m_pst, 2, 1);
    grid->addWidget(m_showName, 3, 0, 1, 2);
    grid->addWidget(m_showPhone, 4, 0, 1, 2);
    grid->setRowStretch(5, 1);
    return panel;
}

QGroupBox *AdminUserPreferenceDetail::buildPreferencesPanel()
{
    auto *panel = admin::named(new QGroupBox(this), "fraPreferences");
    m_campaignNumber = admin::named(new QComboBox(panel), "cboCampaignNumber");
    m_province = admin::named(new QComboBox(panel), "cboProvince");
    auto *campaignLabel = admin::label(panel, "lblCampaign", QStringLiteral("Current campaign:"), 127);
    auto *grid = new QGridLayout(panel);
    grid->addWidget(campaignLabel, 0, 0);
    grid->addWidget(m_campaignNumber, 0, 1);
    grid->addWidget(admin::label(panel, "lblProvince", QStringLiteral("Current province:"), 128), 1, 0);
    grid->addWidget(m_province, 1, 1);
    // The campaign label and list stay hidden: storeSettings takes the current campaign from the
    // stored campaign objectives, not from this list.
    campaignLabel->hide();
    m_campaignNumber->hide();
    return panel;
}

void AdminUserPreferenceDetail::formLoad()
{
    // The lists are cleared and refilled before System_TO_Screen, so the stored indexes select
    // into fresh lists.
    m_campaignNumber->clear();
    m_provinceState->clear();
    LoadCampaignList(*m_campaignNumber);
    LoadProvStateList(*m_provinceState);
    // GetSystemInfo refreshes gPreference before it is copied, so the edit starts from the stored
    // values.
    GetSystemInfo(gPreference());
    m_edit = gPreference();
    // fillCountries reads m_edit.Language, so it must come after the copy into m_edit.
    fillCountries();
    System_TO_Screen();
    ScreenTranslator::translateScreen(*this);
    applyLanguageCaptions();
    m_tabs->setCurrentIndex(0);
    // setCurrentIndex emits currentChanged only when the index changes. The explicit call shows
    // the first panel even when tab 0 was already current.
    tabConfig_Click();
    m_closeRule->clear();
    ui::setDefaultPointer();
}

bool AdminUserPreferenceDetail::formQueryUnload()
{
    return m_closeRule->allowsClose();
}

void AdminUserPreferenceDetail::formActivate()
{
    m_txtName->setFocus();
}

void AdminUserPreferenceDetail::fillCountries()
{
    m_country->clear();
    m_country->addItem(QStringLiteral("Canada"));
    // Index 0 is Canada and index 1 is the United States, named in the edit's language. The stored
    // Country is this index.
    m_country->addItem(basic::languageFromText(m_edit.Language) == basic::Language::French
                           ? QStringLiteral("États-Unis")
                           : QStringLiteral("United States"));
}

void AdminUserPreferenceDetail::applyLanguageCaptions()
{
    // For any language other than French nothing is set here, and the captions from buildLayout
    // and translateScreen stay.
    if (basic::languageFromText(m_edit.Language) != basic::Language::French)
        return;
    setWindowTitle(QStringLiteral("Configuration QZV"));
    m_tabs->setTabText(0, QStringLiteral("Représentant(e) de vente"));
    m_tabs->setTabText(1, QStringLiteral("Finances"));
    m_tabs->setTabText(2, QStringLiteral("Rapports"));
}

void AdminUserPreferenceDetail::System_TO_Screen()
{
    const basic::Language language = basic::languageFromText(m_edit.Language);
    m_tax1Rate->setText(m_edit.Tax1_Amount);
    m_tax2Rate->setText(m_edit.Tax2_Amount);
    m_tax1Name->setText(m_edit.Tax1_Name);
    m_tax2Name->setText(m_edit.Tax2_Name);
    m_country->setCurrentIndex(codeIndex(m_edit.Country));
    // Kept only for the hidden list; the save never takes the current campaign from it.
    m_campaignNumber->setCurrentIndex(m_campaignNumber->findText(m_edit.Campaign_ID.trimmed()));
    // Each tax flag ticks only on a stored y, in either case.
    m_compound->setChecked(m_edit.Tax2_Compound.toLower() == u"y");
    m_tax1Enabled->setChecked(m_edit.Tax1Enabled.toLower() == u"y");
    m_tax2Enabled->setChecked(m_edit.Tax2Enabled.toLower() == u"y");
    // The pattern ##0.00 gives at least one integer digit and two decimals, written in the edit's
    // language.
    m_charge->setText(basic::Format(m_edit.Processing_Charge, u"##0.00", language));
    const bool english = basic::languageFromText(m_edit.Language) == basic::Language::English;
    (english ? m_english : m_french)->setChecked(true);
    // setChecked does not emit clicked, so the handler is called directly. It sets m_edit.Language
    // again and rewrites the amount boxes with that language's separator.
    english ? optLanguageE_Click() : optLanguageF_Click();
    m_message->setText(m_edit.Message);
    m_phone->setText(m_edit.PhoneNumber);
    m_txtName->setText(m_edit.SalesDealerName);
    m_email->setText(m_edit.SalesDealerEmail);
    m_street->setText(m_edit.Address);
    m_city->setText(m_edit.City);
    m_provinceState->setCurrentIndex(codeIndex(m_edit.Province));
    m_postalCode->setText(m_edit.PostalCode);
    m_gst->setText(m_edit.strGST_Number);
    m_pst->setText(m_edit.strPST_Number);
    // The invoice flags are trimmed and must be a lowercase y to tick.
    m_showName->setChecked(m_edit.strRep_name_flag.trimmed() == u"y");
    m_showPhone->setChecked(m_edit.strRep_phone_flag.trimmed() == u"y");
}

void AdminUserPreferenceDetail::convertAmounts(const QString &separator)
{
    // Rewrites the three amount boxes with the given separator, so what they show matches the
    // language that checkAmount and screenToSettings read them in.
    for (QLineEdit *field : {m_tax1Rate, m_tax2Rate, m_charge})
        field->setText(gConvertDecimalSeparator(field->text(), separator));
}

void AdminUserPreferenceDetail::optLanguageE_Click()
{
    // Only m_edit changes here; gPreference keeps the stored language until a save succeeds.
    m_edit.Language = QStringLiteral("english");
    convertAmounts(QStringLiteral("."));
}

void AdminUserPreferenceDetail::optLanguageF_Click()
{
    m_edit.Language = QStringLiteral("french");
    convertAmounts(QStringLiteral(","));
}

void AdminUserPreferenceDetail::tabConfig_Click()
{
    // Every panel is hidden first, the hidden preferences panel included, so only the chosen one
    // can show.
    for (QGroupBox *panel : {m_financials, m_name, m_preferences, m_reports})
        panel->hide();
    QGroupBox *const panels[] = {m_name, m_financials, m_reports};
    const int tab = m_tabs->currentIndex();
    // With no current tab (index -1), or any index past the three panels, every panel stays
    // hidden. raise puts the chosen panel above the others that share its cell.
    if (tab >= 0 && tab < 3) {
        panels[tab]->show();
        panels[tab]->raise();
    }
}

// The amounts are read in the language chosen on the screen, whose separator the fields show.
bool AdminUserPreferenceDetail::checkAmount(QLineEdit &field, NumberKind kind, const QString &whenEmpty,
                                            const QString &english, const QString &french)
{
    // An empty box is filled with whenEmpty before the check, so leaving a box blank counts as
    // zero and passes.
    if (field.text().trimmed().isEmpty())
        field.setText(whenEmpty);
    const bool valid = isFieldNumber(field.text(), kind, basic::languageFromText(m_edit.Language));
    // The number is read in the language chosen on screen, but the message is worded in the stored
    // working language.
    if (!valid)
        basic::uiService().message(workingLanguageIs("french") ? french : english, basic::MessageIcon::Critical);
    markField(field, valid);
    return valid;
}

bool AdminUserPreferenceDetail::txtTax1Rate_LostFocus()
{
    return checkAmount(*m_tax1Rate, NumberKind::Rate, QStringLiteral("0"), QStringLiteral("Please enter a valid GST/HST rate."),
                       QStringLiteral("S'il vous plaît entrer un montant valide de TPS/TVH."));
}

bool AdminUserPreferenceDetail::txtTax2Rate_LostFocus()
{
    return checkAmount(*m_tax2Rate, NumberKind::Rate, QStringLiteral("0"), QStringLiteral("Please enter a valid PST rate"),
                       QStringLiteral("S'il vous plaît entrer un montant valide de TVQ."));
}

bool AdminUserPreferenceDetail::txtProcessingCharge_LostFocus()
{
    const basic::Language language = basic::languageFromText(m_edit.Language);
    // The empty value is a zero formatted for the chosen language, for example 0.00 in English.
    return checkAmount(*m_charge, NumberKind::Money, basic::Format(0.0, u"0.00", language),
                       processingChargeMessage(basic::Language::English),
                       processingChargeMessage(basic::Language::French));
}

void AdminUserPreferenceDetail::txtPostalCode_LostFocus()
{
    // The code is uppercased and trimmed. A six-character code that starts with a letter gets a
    // space after its third character, so h2x1y4 becomes H2X 1Y4. A code of any other length, or
    // one that starts with a digit, keeps its characters as typed.
    QString code = m_postalCode->text().toUpper().trimmed();
    if (code.size() == 6 && !code.at(0).isDigit())
        code.insert(3, u' ');
    m_postalCode->setText(code);
}

// Copies the controls into `into`; false (after its message) when an amount breaks the rule of
// its kind, the same rule as on leaving the field.
bool AdminUserPreferenceDetail::readScreen(PreferenceObject &into)
{
    // Only the first refused amount is reported, in the order tax 1, tax 2, charge.
    QLineEdit *const refused = screenToSettings(into);
    if (!refused)
        return true;
    // A box refused says its own message and turns red, as on leaving it: the same words every time.
    if (refused == m_tax1Rate)
        txtTax1Rate_LostFocus();
    else if (refused == m_tax2Rate)
        txtTax2Rate_LostFocus();
    else
        txtProcessingCharge_LostFocus();
    // storeSettings set the busy pointer before calling here, so it is put back on this failure
    // path.
    ui::setDefaultPointer();
    return false;
}

// Amounts leave in canonical form, so no later reading can take a French "9,975" for 9975.
QLineEdit *AdminUserPreferenceDetail::screenToSettings(PreferenceObject &into) const
{
    // into.Language is the copy of m_edit.Language, which the language options keep equal to the
    // choice on screen.
    const basic::Language language = basic::languageFromText(into.Language);
    const auto amount = [language](const QLineEdit &field, NumberKind kind) -> std::optional<QString> {
        // A blank box is read as 0, the same value checkAmount puts in it, so a blank box is never
        // refused here.
        const QString text = field.text().trimmed().isEmpty() ? QStringLiteral("0") : field.text();
        const QString canonical = canonicalFieldNumber(text, kind, language);
        // An empty canonical text means canonicalFieldNumber could not read the box in this kind
        // and language.
        return canonical.isEmpty() ? std::nullopt : std::optional<QString>(canonical);
    };
    const std::optional<QString> tax1 = amount(*m_tax1Rate, NumberKind::Rate);
    // All three amounts are checked before anything is written, so a refusal leaves `into`
    // unchanged.
    if (!tax1)
        return m_tax1Rate;
    const std::optional<QString> tax2 = amount(*m_tax2Rate, NumberKind::Rate);
    if (!tax2)
        return m_tax2Rate;
    const std::optional<QString> charge = amount(*m_charge, NumberKind::Money);
    if (!charge)
        return m_charge;
    into.Tax1_Name = m_tax1Name->text();
    into.Tax2_Name = m_tax2Name->text();
    into.Tax1_Amount = *tax1;
    into.Tax2_Amount = *tax2;
    into.Processing_Charge = *charge;
    into.Location = QString::number(m_province->currentIndex());
    into.Tax2_Compound = yesNo(m_compound->isChecked(), "1", "0");
    into.Tax1Enabled = yesNo(m_tax1Enabled->isChecked(), "1", "0");
    into.Tax2Enabled = yesNo(m_tax2Enabled->isChecked(), "1", "0");
    into.Language = QLatin1String(m_english->isChecked() ? "english" : "french");
    into.SalesDealerName = m_txtName->text();
    into.PhoneNumber = m_phone->text();
    into.Message = m_message->text();
    into.SalesDealerEmail = m_email->text();
    into.Address = m_street->text();
    into.City = m_city->text();
    // With no province chosen the stored one stays: the settings row cannot load without one.
    if (m_provinceState->currentIndex() >= 0)
        into.Province = QString::number(m_provinceState->currentIndex());
    // With no country chosen the index is stored as 0.
    into.Country = QString::number(qMax(0, m_country->currentIndex()));
    into.PostalCode = m_postalCode->text();
    into.strGST_Number = m_gst->text();
    into.strPST_Number = m_pst->text();
    into.strRep_name_flag = yesNo(m_showName->isChecked(), "y", "n");
    into.strRep_phone_flag = yesNo(m_showPhone->isChecked(), "y", "n");
    return nullptr;
}

QStringList AdminUserPreferenceDetail::settingsAsSaved() const
{
    // The check runs on a copy, so m_edit is not touched.
    PreferenceObject edited = m_edit;
    if (screenToSettings(edited)) {
        // An amount Save cannot read: what the boxes hold is what there is to lose.
        return {QStringLiteral("unread"), m_tax1Rate->text(), m_tax2Rate->text(), m_charge->text()};
    }
    // Campaign_ID is not in the list, so a campaign changed elsewhere while this window is open
    // does not count as an edit here.
    return {edited.Tax1_Name,        edited.Tax2_Name,       edited.Tax1_Amount,      edited.Tax2_Amount,
            edited.Processing_Charge, edited.Location,       edited.Tax2_Compound,    edited.Tax1Enabled,
            edited.Tax2Enabled,       edited.Language,       edited.SalesDealerName,  edited.PhoneNumber,
            edited.Message,           edited.SalesDealerEmail, edited.Address,        edited.City,
            edited.Province,          edited.Country,        edited.PostalCode,       edited.strGST_Number,
            edited.strPST_Number,     edited.strRep_name_flag, edited.strRep_phone_flag};
}

bool AdminUserPreferenceDetail::cmdSave_Click()
{
    // On failure the dialog stays open and nothing is announced.
    if (!storeSettings())
        return false;
    // The dialog is accepted before the change is announced.
    accept();
    SettingsChange::instance().announce();
    return true;
}

bool AdminUserPreferenceDetail::storeSettings()
{
    ui::setBusyPointer();
    PreferenceObject edited = m_edit;
    if (!readScreen(edited))
        return false;
    // The current campaign belongs to the campaign objectives screen, which may have changed it
    // while this window was open: write back what is stored now.
    const AccessResult<CampaignObjectives> stored = gDataAccess().dbLoadCampaignObjectives();
    // If the campaign objectives cannot be loaded, the campaign copied from m_edit is saved
    // instead.
    if (stored.ok())
        edited.Campaign_ID = stored.value.Campaign_ID;
    // On a failed save gPreference, the languages and the change record are left as they were.
    if (BusinessServicesLayer().busSystem_Save(edited) != AccessStatus::Done) {
        ui::setDefaultPointer();
        return false;
    }
    // gPreference takes the edit and is then read back from storage, so the program goes on with
    // what was actually saved.
    gPreference() = edited;
    GetSystemInfo(gPreference());
    ui::setDefaultPointer();
    // The help file, the standard dialogs and the other open screens take the new language only
    // after gPreference holds it.
    setHelpFileForLanguage(gPreference().Language);
    useStandardDialogLanguage(gPreference().Language);
    retranslateScreens();
    // The change record is cleared after the save, so closing right after saving does not ask
    // about unsaved changes.
    m_closeRule->clear();
    emit saved();
    return true;
}

// A change of language shows at once on the screens that stay open, the dashboard first.
void AdminUserPreferenceDetail::retranslateScreens()
{
    for (QWidget *screen : ui::ScreenHost::instance().visibleScreens()) {
        // This window is skipped; its own captions come from formLoad.
        if (screen != this)
            ScreenTranslator::translateScreen(*screen);
    }
}

void AdminUserPreferenceDetail::cmdCancel_Click()
{
    // The help file is set back to the stored language before closing, whatever language the
    // options on screen show.
    setHelpFileForLanguage(gPreference().Language);
    close();  // formQueryUnload asks, as Esc and the close box do
}

void AdminUserPreferenceDetail::cmdHelp_Click()
{
    showScreenHelp(QStringLiteral("Setup.html"));
}

} // namespace shell
