// The customer screen's record transfer, the Filed As rule and the checks of boxes left.
#include "app/customers/CustomerDetail.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include "app/customers/CustomerCodes.h"
#include "app/customers/FileAs.h"
#include "app/data/AddressObject.h"
#include "app/data/CustomerObject.h"
#include "app/data/PhoneObject.h"
#include "app/data/PreferenceObject.h"
#include "app/shell/FieldMark.h"
#include "app/shell/GlobalFunctions.h"
#include "app/shell/GlobalObjects.h"
#include "app/shell/NumberRules.h"
#include "platform/basic/Format.h"
#include "platform/basic/Numbers.h"
#include "platform/basic/UiService.h"
#include "platform/ui/LeaveChecks.h"
#include "platform/ui/StatusPanels.h"
#include "platform/ui/TypingLimit.h"
#include "platform/ui/TypeAheadComboBox.h"
#include "platform/basic/Language.h"

namespace customers {

using shell::gAddress;
using shell::gCustomer;
using shell::gPhone;

namespace {

// Reads the preferences' Language text on every call, so messages and the status panel follow a
// change of working language the next time they are made.
bool workingLanguageIsFrench()
{
    return basic::languageFromText(gPreference().Language) == basic::Language::French;
}

// Callers pass the letters the record uses: lowercase "y"/"n" for the customer's tax flags,
// uppercase "Y"/"N" for the address's mailing flag.
QString yesNo(const QCheckBox &box, const char *yes, const char *no)
{
    return QLatin1String(box.isChecked() ? yes : no);
}

/// A stored amount with two decimals in the working language ("12,50", not "12,5"); blank or
/// unreadable text as it is.
QString shownAmount(const QString &amount)
{
    const basic::Language language = basic::languageFromText(gPreference().Language);
    const std::optional<basic::Money> value = basic::tryCCur(amount, language);
    // The same formatting is applied when matchesRecords compares the box, so an untouched
    // processing charge shown as "12,50" still equals the stored "12,5".
    return value ? basic::Format(*value, u"#,##0.00", language) : amount;
}

// The birth date typed as ddmmyy or ddmmyyyy gets its slashes (ddmmyy in the 1900s).
QString expandedBirthdate(const QString &text)
{
    // "150385" becomes "15/03/1985" and "15031985" becomes "15/03/1985"; text of any other length,
    // such as "15/03/1985", is returned unchanged.
    if (text.size() == 6)
        return text.left(2) + u'/' + text.mid(2, 2) + QStringLiteral("/19") + text.mid(4, 2);
    if (text.size() == 8)
        return text.left(2) + u'/' + text.mid(2, 2) + u'/' + text.mid(4, 4);
    return text;
}

} // namespace

// Phone and address are shown first, so for a customer whose Id has no leading number of at least
// 1, the preferences' province and country set below replace those the address put on the screen.
void CustomerDetail::Customer_ObjectToScreen()
{
    const CustomerObject &customer = gCustomer();
    Phone_ObjectToScreen();
    Address_ObjectToScreen();
    if (leadingNumber(customer.Id) < 1) {
        m_number->clear();
        m_province->setCurrentIndex(leadingNumber(gPreference().Province));
        m_country->setCurrentIndex(leadingNumber(gPreference().Country));
    } else {
        // The number box gets the trimmed Id, which is also what matchesRecords compares it with.
        m_number->setText(customer.Id.trimmed());  // the data layer pads keys with a blank
    }
    m_fileAs->setText(customer.FileBy);
    m_first->setText(customer.First);
    m_middle->setText(customer.Middle);
    m_last->setText(customer.Last);
    m_title->setCurrentIndex(leadingNumber(customer.Salutation));
    m_language->setCurrentIndex(leadingNumber(customer.Language));
    m_birthdate->setText(customer.DoB);
    // Panel 2 counts the customers, for example Total 42 gives "42 Customer(s)", or "42 Client(s)"
    // in French.
    m_status->setPanelText(2, QString::number(customer.Total)
                                  + (workingLanguageIsFrench() ? QStringLiteral(" Client(s)") : QStringLiteral(" Customer(s)")));
    m_email->setText(customer.Email);
    m_notes->setText(customer.Notes);
    // The 01/01/1900 date is shown blank, and the box is remembered after this blanking, so
    // matchesRecords compares the box with this value rather than with DoB and an untouched blank
    // box counts as unchanged.
    if (m_birthdate->text() == u"01/01/1900")
        m_birthdate->clear();
    m_shownBirthdate = m_birthdate->text();
    // The discount is shown as stored, while the processing charge is reformatted.
    m_discount->setText(customer.Discount_Amt);
    m_processing->setText(shownAmount(customer.Processing_Charge));
    m_territory->setText(customer.strTerritory);
    m_gst->setChecked(customer.GST_Exempt == u"y");
    m_pst->setChecked(customer.PST_Exempt == u"y");
    ui::showTextsFromStart(*this);
}

// The customer's Id is not taken from the number box, and the box's text is written as typed, so a
// birth date expanded on leaving its box is stored with its slashes.
void CustomerDetail::Customer_ScreenToObject()
{
    Phone_ScreenToObject();
    Address_ScreenToObject();
    CustomerObject &customer = gCustomer();
    customer.FileBy = m_fileAs->text();
    customer.First = m_first->text();
    customer.Middle = m_middle->text();
    customer.Last = m_last->text();
    // Each list position is stored as text and read back with leadingNumber when the record is
    // shown again.
    customer.Salutation = positionText(m_title->currentIndex());
    customer.Language = positionText(m_language->currentIndex());
    customer.DoB = m_birthdate->text();
    customer.Notes = m_notes->text();
    customer.Email = m_email->text();
    customer.Discount_Amt = m_discount->text();
    customer.strTerritory = m_territory->text();
    customer.Processing_Charge = m_processing->text();
    customer.GST_Exempt = yesNo(*m_gst, "y", "n");
    customer.PST_Exempt = yesNo(*m_pst, "y", "n");
}

void CustomerDetail::Address_ObjectToScreen()
{
    const AddressObject &address = gAddress();
    m_street->setText(address.Street);
    m_city->setText(address.City);
    m_province->setCurrentIndex(leadingNumber(address.ProvState));
    m_postalCode->setText(address.PostalZip);
    m_country->setCurrentIndex(leadingNumber(address.Country));
    m_mailing->setChecked(address.MailingAddress.toLower() == u"y");
}

void CustomerDetail::Address_ScreenToObject()
{
    AddressObject &address = gAddress();
    // The stored letter is uppercase, while Address_ObjectToScreen and addressMatchesRecord
    // lowercase it before comparing, so either case reads as checked.
    address.MailingAddress = yesNo(*m_mailing, "Y", "N");
    address.AddType = positionDigits(m_addressType->currentIndex());
    address.Street = m_street->text();
    address.City = m_city->text();
    address.ProvState = positionText(m_province->currentIndex());
    address.PostalZip = m_postalCode->text();
    address.Country = positionText(m_country->currentIndex());
}

// A seven-character number is dashed in the record itself, so phoneMatchesRecord compares the
// dashed box with a dashed record, and an untouched number is not taken for a change.
void CustomerDetail::Phone_ObjectToScreen()
{
    PhoneObject &phone = gPhone();
    setPhoneTypeIndex(leadingNumber(phone.PhoneType));
    if (phone.Number.size() == 7)
        phone.Number = dashedPhoneNumber(phone.Number);  // record and screen agree
    m_phone->setText(phone.Number);
    m_areaCode->setText(phone.AreaCode);
    m_extension->setText(phone.Ext);
}

void CustomerDetail::Phone_ScreenToObject()
{
    PhoneObject &phone = gPhone();
    phone.Number = m_phone->text();
    phone.PhoneType = positionText(m_phoneType->currentIndex());
    phone.AreaCode = m_areaCode->text();
    phone.Ext = m_extension->text();
}

// Only these text boxes and the mailing check are emptied; the province, country and type lists
// keep their positions.
void CustomerDetail::Address_ClearScreen()
{
    for (QLineEdit *box : {m_street, m_city, m_postalCode})
        box->clear();
    m_mailing->setChecked(false);
}

void CustomerDetail::Phone_ClearScreen()
{
    for (QLineEdit *box : {m_extension, m_phone, m_areaCode})
        box->clear();
}

void CustomerDetail::Customer_ClearScreen()
{
    for (QLineEdit *box :
         {m_number, m_fileAs, m_first, m_middle, m_last, m_birthdate, m_notes, m_email, m_processing, m_territory})
        box->clear();
    Address_ClearScreen();
    Phone_ClearScreen();
}

// calculateFileAs also receives the Filed As text now in the box, and its answer replaces that
// box.
void CustomerDetail::CalculateFileAs()
{
    m_fileAs->setText(calculateFileAs(m_first->text(), m_middle->text(), m_last->text(), m_fileAs->text()));
}

// The lists are compared by position with the leading number of the stored code, the same
// conversion Address_ObjectToScreen used to place them.
bool CustomerDetail::addressMatchesRecord() const
{
    const AddressObject &a = gAddress();
    return m_street->text() == a.Street && m_city->text() == a.City
        && m_province->currentIndex() == leadingNumber(a.ProvState) && m_postalCode->text() == a.PostalZip
        && m_country->currentIndex() == leadingNumber(a.Country)
        && m_mailing->isChecked() == (a.MailingAddress.toLower() == u"y");
}

// The telephone type list is not part of this comparison.
bool CustomerDetail::phoneMatchesRecord() const
{
    const PhoneObject &p = gPhone();
    return m_phone->text() == p.Number && m_areaCode->text() == p.AreaCode && m_extension->text() == p.Ext;
}

// The fixed order is 17 text boxes, then 6 list positions, then 3 check states. Two snapshots are
// compared element by element, so the order must not differ between calls.
QStringList CustomerDetail::shownValues() const
{
    QStringList values;
    for (const QLineEdit *box : {m_number, m_fileAs, m_first, m_middle, m_last, m_birthdate, m_email, m_notes,
                                 m_street, m_city, m_postalCode, m_phone, m_areaCode, m_extension, m_discount,
                                 m_territory, m_processing})
        values << box->text();
    // Each pointer is cast to one type so the braced list has a single element type.
    for (const QComboBox *list : {static_cast<const QComboBox *>(m_title), static_cast<const QComboBox *>(m_language),
                                  static_cast<const QComboBox *>(m_province), static_cast<const QComboBox *>(m_country),
                                  static_cast<const QComboBox *>(m_addressType), static_cast<const QComboBox *>(m_phoneType)})
        values << QString::number(list->currentIndex());
    for (const QCheckBox *check : {m_gst, m_pst, m_mailing})
        values << QString::number(check->checkState());
    return values;
}

// Customer_New calls this after it sets the title to position 1, so the snapshot holds that
// choice, which the record does not.
void CustomerDetail::rememberNewRecordShown()
{
    m_newRecordShown = shownValues();
}

bool CustomerDetail::matchesRecords() const
{
    const CustomerObject &c = gCustomer();
    // A "new" customer with a snapshot is compared with what the screen showed when it was
    // created. Without one, for example when a "new" Id arrives through All_Load, the
    // field-by-field comparison below is used.
    if (c.Id.compare(u"new", Qt::CaseInsensitive) == 0 && !m_newRecordShown.isEmpty())
        return shownValues() == m_newRecordShown;
    const auto same = [](const QLineEdit *box, const QString &value) { return box->text() == value; };
    const auto sameCode = [](const QComboBox *list, const QString &code) {
        return list->currentIndex() == leadingNumber(code);
    };
    // Each box is compared in the form it was shown in: the trimmed Id, the birth date as
    // remembered after blanking, and the reformatted processing charge. Tax flags must match the
    // lowercase letters exactly.
    return same(m_number, c.Id.trimmed()) && same(m_fileAs, c.FileBy) && same(m_first, c.First) && same(m_middle, c.Middle)
        && same(m_last, c.Last) && sameCode(m_title, c.Salutation) && sameCode(m_language, c.Language)
        && m_birthdate->text() == m_shownBirthdate && same(m_email, c.Email) && same(m_notes, c.Notes)
        && addressMatchesRecord() && phoneMatchesRecord()
        && same(m_discount, c.Discount_Amt) && same(m_territory, c.strTerritory)
        && same(m_processing, shownAmount(c.Processing_Charge)) && yesNo(*m_gst, "y", "n") == c.GST_Exempt
        && yesNo(*m_pst, "y", "n") == c.PST_Exempt;
}

// ---- Checks when a box loses the focus -------------------------------------------------------

bool CustomerDetail::refuseField(QLineEdit &field, const QString &english, const QString &french)
{
    // The message is in the working language. The false result lets each check return this call
    // directly.
    basic::uiService().message(workingLanguageIsFrench() ? french : english, basic::MessageIcon::Critical);
    // The box the focus was going to is not being left by the user: no check of its own, or two
    // refused boxes would pull the focus back and forth for ever.
    m_checks->refocus(field);
    shell::markField(field, false);
    return false;
}

// The && stops at the first refused box, so the user sees one message and the focus goes to the
// first failing box among birth date, discount and processing. Boxes before it may already have
// been rewritten (slashes, a "0").
bool CustomerDetail::checkAllFields()
{
    return txtBirthdate_LostFocus() && txtDiscount_LostFocus() && txtProcessing_LostFocus();
}

bool CustomerDetail::txtBirthdate_LostFocus()
{
    // The record keeps the date as loaded: the save question compares the box with what was shown.
    m_birthdate->setText(expandedBirthdate(m_birthdate->text()));
    if (!shell::isvaliddate(m_birthdate->text())) {
        return refuseField(*m_birthdate, QStringLiteral("Please enter a valid Birthdate."),
                           QStringLiteral("S'il vous plaît entrer une date de naissance valide."));
    }
    shell::markField(*m_birthdate, true);
    return true;
}

// A blank or all-space box is accepted. The discount box is checked as a rate and every other box
// as money, in the working language.
bool CustomerDetail::holdsItsNumber(const QLineEdit &field) const
{
    const QString text = field.text();
    if (text.trimmed().isEmpty())
        return true;
    // The box is identified by its address, not by its text or name.
    const shell::NumberKind kind = &field == m_discount ? shell::NumberKind::Rate : shell::NumberKind::Money;
    return shell::isFieldNumber(text, kind, basic::languageFromText(gPreference().Language));
}

bool CustomerDetail::checkAmount(QLineEdit &field, const QString &english, const QString &french)
{
    if (!holdsItsNumber(field))
        return refuseField(field, english, french);
    shell::markField(field, true);
    return true;
}

bool CustomerDetail::txtDiscount_LostFocus()
{
    // A blank discount becomes "0" before the check, so it is checked as a number and later stored
    // as "0", never blank.
    if (m_discount->text().trimmed().isEmpty())
        m_discount->setText(QStringLiteral("0"));
    return checkAmount(*m_discount,
                       QStringLiteral("Please enter a valid discount amount. The value must be a number (Without the % "
                                      "symbol) indicating a percentage discount."),
                       QStringLiteral("S'il vous plaît entrer un taux de rabais valide. La valeur doit etre un numéro "
                                      "(sans le symbole %) indiquant un pourcentage de rabais."));
}

bool CustomerDetail::txtProcessing_LostFocus()
{
    // An empty box stays empty: she has no charge of her own and her orders take the default
    // one, where a 0 typed is a charge of 0 she was given.
    if (m_processing->text().trimmed().isEmpty())
        m_processing->clear();
    return checkAmount(*m_processing, shell::processingChargeMessage(basic::Language::English),
                       shell::processingChargeMessage(basic::Language::French));
}

void CustomerDetail::txtFirst_LostFocus()
{
    // Filed As is recalculated only when the name differs from the record. Leaving an unchanged
    // first name therefore keeps a Filed As name typed by hand.
    if (m_first->text() != gCustomer().First)
        CalculateFileAs();
}

void CustomerDetail::txtMiddle_LostFocus()
{
    if (m_middle->text() != gCustomer().Middle)
        CalculateFileAs();
}

void CustomerDetail::txtLast_LostFocus()
{
    if (m_last->text() != gCustomer().Last)
        CalculateFileAs();
}

void CustomerDetail::txtPhone_LostFocus()
{
    // The dashed form replaces the box every time the box is left.
    m_phone->setText(dashedPhoneNumber(m_phone->text()));
}

void CustomerDetail::txtPostalCodeZIP_LostFocus()
{
    m_postalCode->setText(m_postalCode->text().toUpper());
}

// Only these five boxes have a clean-up. The birth date, discount and processing boxes are handled
// by the checks above, which can refuse the value.
void CustomerDetail::runCleanUpOnLeaving(const QObject *box)
{
    const std::pair<const QObject *, void (CustomerDetail::*)()> cleanUps[] = {
        {m_first, &CustomerDetail::txtFirst_LostFocus},
        {m_middle, &CustomerDetail::txtMiddle_LostFocus},
        {m_last, &CustomerDetail::txtLast_LostFocus},
        {m_phone, &CustomerDetail::txtPhone_LostFocus},
        {m_postalCode, &CustomerDetail::txtPostalCodeZIP_LostFocus},
    };
    // Each box appears once in the table, so at most one clean-up runs.
    for (const auto &[watched, cleanUp] : cleanUps) {
        if (box == watched)
            (this->*cleanUp)();
    }
}

void CustomerDetail::leaveFocusedBox()
{
    // With no focused widget nothing runs. The focused box gets its clean-up while it keeps the
    // focus.
    if (const QWidget *box = focusWidget())
        runCleanUpOnLeaving(box);
}

} // namespace customers
