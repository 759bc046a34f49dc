// The customer screen's load and activation, its button states, commands, letters, lists and tabs.
#include "app/customers/CustomerDetail.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedLayout>
#include <QTabBar>

#include "app/customers/CustomerCodes.h"
#include "app/customers/CustomerFunctions.h"
#include "app/data/AddressObject.h"
#include "app/data/CustomerObject.h"
#include "app/data/PhoneObject.h"
#include "app/data/PreferenceObject.h"
#include "app/services/BusinessServicesLayer.h"
#include "app/shell/CloseRule.h"
#include "app/shell/GlobalFunctions.h"
#include "app/shell/GlobalObjects.h"
#include "app/shell/OnLineHelpFunctions.h"
#include "app/shell/ScreenTranslator.h"
#include "platform/ui/BusyPointer.h"
#include "platform/ui/ControlArray.h"
#include "platform/ui/TypeAheadComboBox.h"
#include "platform/basic/Language.h"

namespace customers {

using shell::gAddress;
using shell::gCustomer;
using shell::gPhone;

namespace {

// cmdMenu indexes.
constexpr int Save = 0, New = 1, Find = 2, Prev = 3, Next = 4, First = 5, Last = 6, Delete = 7;

// Every letter of a letter button's range: "U - Z" gives U, V, W, X, Y and Z.
QStringList rangeLetters(const QString &caption)
{
    // Only the first and last characters of the trimmed caption bound the range, so the spaces and
    // dash between them play no part; a one-letter caption such as "A" gives just A, and a blank
    // caption gives an empty list.
    const QString range = caption.trimmed();
    QStringList letters;
    if (range.isEmpty())
        return letters;
    // Counts from the first character up to and including the last; if the first sorts after the
    // last, the loop never runs and the list stays empty.
    for (char16_t c = range.front().unicode(); c <= range.back().unicode(); ++c)
        letters << QString(QChar(c));
    return letters;
}

void fill(QComboBox &list, std::initializer_list<const char *> entries)
{
    // Cleared first so that filling again, as after a language change, replaces the entries
    // instead of adding to them.
    list.clear();
    for (const char *entry : entries)
        list.addItem(QString::fromUtf8(entry));
}

} // namespace

void CustomerDetail::formLoad()
{
    // Emptied before LoadProvStateList so the list holds only what that call adds.
    m_province->clear();
    shell::LoadProvStateList(*m_province);
    shell::ScreenTranslator::translateScreen(*this);
    shell::setHelpFileForLanguage(gPreference().Language);
    const bool french = basic::languageFromText(gPreference().Language) == basic::Language::French;
    // These captions are set after translateScreen, so in French they are the ones that show.
    if (french) {
        setWindowTitle(QStringLiteral("Information sur le client"));
        int tab = 0;
        for (const char *caption : {"Nom", "Adresse", "Détails", "Finances"})
            m_tabs->setTabText(tab++, QString::fromUtf8(caption));
    }
    // The File menu's Close keeps its English caption; in French, Delete ("Effa&cer") has its C.
    m_fileClose->setText(french ? QStringLiteral("C&lose") : QStringLiteral("&Close"));
    fillLists(french);
    // showNameTab blocks the tab bar's signals, so tabCustomer_Click does not run and the letter
    // panel stays hidden until New or a click on the Name tab.
    showNameTab();
    m_letterPanel->hide();
    if (gPreference().ScreenSelect == u"off")
        m_select->setEnabled(false);
    // The load starts as if on the first record: Last and Next enabled, First and Prev disabled.
    SetButtonStatus(QStringLiteral("First_Record"));
    // With no letter remembered, the first letter press starts at the beginning of its range.
    m_lastIndexLetter.clear();
}

void CustomerDetail::fillLists(bool french)
{
    if (french) {
        fill(*m_addressType, {"Domicile", "Travail", "Autre"});
        fill(*m_country, {"Canada", "États Unis"});
        fill(*m_language, {"Anglais", "Français"});
        fill(*m_phoneType, {"Domicile", "Travail", "Télécopieur", "Cell.-Téléavertisseur"});
        fill(*m_title, {"", "M", "Mme", "Mlle", "Dr"});
    } else {
        fill(*m_addressType, {"Home", "Office", "Other"});
        fill(*m_country, {"Canada", "United States"});
        fill(*m_language, {"English", "French"});
        fill(*m_phoneType, {"Home", "Office", "Fax", "Mobile"});
        fill(*m_title, {"", "Mr", "Mrs", "Ms", "Dr"});
    }
    // Refilling resets the lists, so the shown types are noted again; cboAddressType_Click and
    // cboPhoneType_Click compare every choice with these.
    m_shownAddressType = m_addressType->currentIndex();
    m_shownPhoneType = m_phoneType->currentIndex();
}

void CustomerDetail::formActivate()
{
    // The buttons take the state the record status names before the record is shown.
    SetButtonStatus(shell::gRecordStatus());
    Customer_ObjectToScreen();
    // A new customer gets the defaults (the first real title, the first telephone and address
    // types), and only then are the boxes noted, so a user who typed nothing is not asked to save.
    if (gCustomer().Id.toLower() == u"new") {
        setTitleIndex(1);
        setPhoneTypeIndex(0);
        setAddressTypeIndex(0);
        rememberNewRecordShown();
    }
    m_first->setFocus();  // nothing happens when the Name tab is not shown
    ui::setDefaultPointer();
}

bool CustomerDetail::formQueryUnload()
{
    // allowsClose asks the save question when needed; the pointer is reset whether or not the
    // screen closes.
    const bool closes = m_closeRule->allowsClose();
    ui::setDefaultPointer();
    if (!closes)
        return false;
    gCustomer().Id = QStringLiteral("1");  // the reserved customer: nothing chosen
    return true;
}

// ---- Button states ----------------------------------------------------------------------------

void CustomerDetail::SetButtonStatus(const QString &state)
{
    // The File menu items are synced after every state, so they always follow the buttons just
    // set.
    applyState(state);
    syncMenuItems();
}

void CustomerDetail::applyState(const QString &state)
{
    const auto enable = [this](std::initializer_list<int> buttons, bool on) {
        for (int index : buttons)
            m_menuButtons->at(index).setEnabled(on);
    };
    const auto letters = [this](bool on) {
        for (int i = 0; i < m_letterButtons->count(); ++i)
            m_letterButtons->at(i).setEnabled(on);
    };
    // Any language other than English gets the French captions for Close.
    const bool english = basic::languageFromText(gPreference().Language) == basic::Language::English;
    // While a new customer is being typed, the commands that would leave it are off; Save is not
    // touched here.
    if (state == u"Customer_New") {
        enable({New, Last, Next, First, Prev, Find, Delete}, false);
        letters(false);
        m_fileNew->setEnabled(false);
        m_close->setText(english ? QStringLiteral("&Cancel") : QStringLiteral("&Annuler"));
        m_close->setEnabled(true);
        m_select->setEnabled(false);
    } else if (state == u"Customer_Save") {
        enable({New, Last, Next, First, Prev, Find, Delete}, true);
        letters(true);
        m_fileNew->setEnabled(true);
        m_close->setEnabled(true);
        m_close->setText(english ? QStringLiteral("&Close") : QStringLiteral("&Fermer"));
        m_select->setEnabled(true);
    } else if (state == u"NoDefaultCustomer") {
        enable({Delete}, false);
        m_fileDelete->setEnabled(false);
        m_menuButtons->at(New).setFocus();
    } else if (state == u"CustomerExists") {
        enable({Delete}, true);
        m_fileDelete->setEnabled(true);
    } else if (state == u"Last_Record") {
        enable({Last, Next}, false);
        enable({First, Prev}, true);
    } else if (state == u"First_Record") {
        enable({Last, Next}, true);
        enable({First, Prev}, false);
    } else if (state == u"Next_Record") {
        enable({First, Prev}, true);
    } else if (state == u"Prev_Record") {
        enable({Last, Next}, true);
    } else {
        enable({New}, true);
        m_fileNew->setEnabled(true);
    }
}

// The File items that run a button follow that button, so a greyed command is greyed in the menu.
void CustomerDetail::syncMenuItems()
{
    const bool mayDelete = m_menuButtons->at(Delete).isEnabled();
    m_fileNew->setEnabled(m_menuButtons->at(New).isEnabled());
    m_fileSave->setEnabled(m_menuButtons->at(Save).isEnabled());
    // Save and Save-New both follow the Save button, as both need it.
    m_fileSaveNew->setEnabled(m_menuButtons->at(Save).isEnabled());
    m_fileDelete->setEnabled(mayDelete);
    m_fileClose->setEnabled(m_close->isEnabled());
}

void CustomerDetail::disableMenuButton(int index)
{
    // An index outside the strip is ignored, but the menus are still synced.
    if (index >= 0 && index < m_menuButtons->count())
        m_menuButtons->at(index).setEnabled(false);
    syncMenuItems();
}

// ---- Commands ---------------------------------------------------------------------------------

void CustomerDetail::cmdMenu_Click(int index)
{
    switch (index) {
    case Save:
        Customer_Save();
        break;
    case New:
        // After New the Name tab is put up by hand, and the letter panel is shown here because
        // showNameTab does not show it.
        Customer_New();
        showNameTab();
        m_letterPanel->show();
        m_first->setFocus();
        break;
    case Find:
        Customer_Find();
        break;
    case Prev:
        Customer_Prev();
        break;
    case Next:
        Customer_Next();
        break;
    case First:
        Customer_First();
        break;
    case Last:
        Customer_Last();
        break;
    case Delete:
        // The screen stays on a customer that was not deleted.
        Customer_DeleteThen([screen = QPointer<CustomerDetail>(this)] {
            // The deleted customer is no choice: the caller gets the reserved customer, "nothing".
            gCustomer() = CustomerObject();
            gCustomer().Id = QStringLiteral("1");
            if (screen)
                screen->finish();
        });
        break;
    default:
        break;
    }
}

void CustomerDetail::cmdSelect_Click()
{
    // The screen is finished only once the save question lets the choice go on, and only if it
    // still exists.
    Customer_ConfirmSaveChangesThen([screen = QPointer<CustomerDetail>(this)] {
        if (screen)
            screen->finish();
    });
}

void CustomerDetail::cmdClose_Click()
{
    close();  // formQueryUnload asks, as for Esc and the close box
}

void CustomerDetail::finish()
{
    done(QDialog::Accepted);  // unloads without asking again
}

void CustomerDetail::cmdHelp_Click()
{
    shell::showScreenHelp(QStringLiteral("Customer.html"));
}

void CustomerDetail::cmdAddressClear_Click()
{
    Address_ClearScreen();
}

void CustomerDetail::cmdDir_Click(int index)
{
    // The pressed button's own caption gives the range, so changing a caption changes what it
    // searches.
    const QStringList letters = rangeLetters(m_letterButtons->at(index).text());
    if (letters.isEmpty())
        return;
    // The letters are captured by value because the callback may run after this method has
    // returned.
    Customer_ConfirmSaveChangesThen([screen = QPointer<CustomerDetail>(this), letters] {
        if (screen)
            screen->showNextCustomerIn(letters);
    });
}

void CustomerDetail::showNextCustomerIn(const QStringList &letters)
{
    // Each press goes on to the next letter of the range that has a name, round to the first;
    // with nobody in the range the first letter is searched and the customer shown stays.
    const qsizetype pressedBefore = letters.indexOf(m_lastIndexLetter);
    const qsizetype start = pressedBefore < 0 ? 0 : pressedBefore + 1;
    QString letter = letters.front();
    for (qsizetype i = 0; i < letters.size(); ++i) {
        const QString &candidate = letters.at((start + i) % letters.size());
        if (gBusiness().busCustomer_HasFileByStart(candidate)) {
            letter = candidate;
            break;
        }
    }
    // gCustomer's Id carries the letter into All_Load.
    gCustomer().Id = letter;
    m_lastIndexLetter = letter;
    All_Load(gCustomer());
    Customer_ObjectToScreen();
}

// ---- Address and telephone types --------------------------------------------------------------

void CustomerDetail::cboAddressType_Click()
{
    const int chosen = m_addressType->currentIndex();
    // Choosing the type already shown does nothing.
    if (chosen == m_shownAddressType)
        return;
    // A customer not yet saved has no stored address of another type, so the choice is only
    // remembered.
    if (gCustomer().Id.toLower() == u"new") {
        m_shownAddressType = chosen;  // the typed address is saved under the type chosen at the save
        return;
    }
    // If the question is cancelled or the save refused, showChosen never runs and the previous
    // type stays.
    setAddressTypeIndex(m_shownAddressType);  // a save now stores the address shown, under its type
    const auto showChosen = [screen = QPointer<CustomerDetail>(this), chosen] {
        if (!screen)
            return;
        screen->setAddressTypeIndex(chosen);
        // The type code is stored before Address_Load so the address of the chosen type is the one
        // fetched.
        gAddress().AddType = positionDigits(chosen);
        Address_Load(gCustomer().Id, gAddress());
    };
    // An unchanged address needs no question.
    if (addressMatchesRecord())
        showChosen();
    else
        Customer_ConfirmSaveChangesThen(showChosen);
}

void CustomerDetail::cboPhoneType_Click()
{
    const int chosen = m_phoneType->currentIndex();
    if (chosen == m_shownPhoneType)
        return;
    // Unlike the address, the telephone has no separate case for a new customer.
    setPhoneTypeIndex(m_shownPhoneType);
    const auto showChosen = [screen = QPointer<CustomerDetail>(this), chosen] {
        if (!screen)
            return;
        screen->setPhoneTypeIndex(chosen);
        gPhone().PhoneType = positionText(chosen);
        Phone_Load(gCustomer().Id, gPhone());
    };
    if (phoneMatchesRecord())
        showChosen();
    else
        Customer_ConfirmSaveChangesThen(showChosen);
}

void CustomerDetail::setAddressTypeIndex(int index)
{
    m_addressType->setCurrentIndex(index);
    // The remembered type is read back from the box, so it matches what the box actually took.
    m_shownAddressType = m_addressType->currentIndex();
}

void CustomerDetail::setPhoneTypeIndex(int index)
{
    m_phoneType->setCurrentIndex(index);
    m_shownPhoneType = m_phoneType->currentIndex();
}

void CustomerDetail::setTitleIndex(int index)
{
    m_title->setCurrentIndex(index);
}

void CustomerDetail::setProvinceIndex(int index)
{
    m_province->setCurrentIndex(index);
}

// ---- Tabs -------------------------------------------------------------------------------------

// The tab being left judges: Financial needs numbers, Details a valid birth date.
bool CustomerDetail::tabCustomer_BeforeClick(int leaving)
{
    // Index 3 is the Financial tab, whose two boxes must be blank or hold their numbers; index 2
    // is Details, which needs a valid birth date.
    if (leaving == 3)
        return holdsItsNumber(*m_discount) && holdsItsNumber(*m_processing);
    if (leaving == 2)
        return shell::isvaliddate(m_birthdate->text());
    return true;
}

void CustomerDetail::tabChanged(int tab)
{
    if (tab == m_shownTab)
        return;
    // The tab being left is judged, not the one clicked.
    if (!tabCustomer_BeforeClick(m_shownTab)) {
        // Signals are blocked while the old tab is put back, so the reset raises no change of its
        // own.
        const QSignalBlocker quiet(m_tabs);
        m_tabs->setCurrentIndex(m_shownTab);  // refused: the tab left stays
        return;
    }
    // Recorded before tabCustomer_Click so the next change judges this tab.
    m_shownTab = tab;
    tabCustomer_Click();
}

void CustomerDetail::tabCustomer_Click()
{
    // The letter panel is hidden first and shown again only for the Name tab; an index outside 0
    // to 3 leaves the frames as they were.
    m_letterPanel->hide();
    const int tab = m_tabs->currentIndex();
    if (tab < 0 || tab > 3)
        return;
    m_frames->setCurrentIndex(tab);
    if (tab == 0)
        m_letterPanel->show();
}

void CustomerDetail::showNameTab()
{
    {
        // The blocker lives only in this block, so the tab bar's signals come back before the
        // frame is switched.
        const QSignalBlocker quiet(m_tabs);
        m_tabs->setCurrentIndex(0);
    }
    // Set by hand because, with signals blocked, tabChanged does not run to record it.
    m_shownTab = 0;
    m_frames->setCurrentWidget(m_nameFrame);
}

} // namespace customers
