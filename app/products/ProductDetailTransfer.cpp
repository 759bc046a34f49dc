// The product screen's record transfer, its language switch and the checks of boxes left.
#include "app/products/ProductDetail.h"

#include <QComboBox>
#include <QLineEdit>

#include "app/data/PreferenceObject.h"
#include "app/data/ProductObject.h"
#include "app/products/ProductNumber.h"
#include "app/shell/CloseRule.h"
#include "app/shell/FieldMark.h"
#include "app/shell/GlobalFunctions.h"
#include "app/shell/GlobalObjects.h"
#include "app/shell/NumberRules.h"
#include "platform/basic/Format.h"
#include "platform/basic/Numbers.h"
#include "platform/basic/UiService.h"
#include "platform/basic/Language.h"
#include "platform/ui/LeaveChecks.h"
#include "platform/ui/TypingLimit.h"

namespace products {

using shell::gProduct;

namespace {

basic::Language workingLanguage()
{
    return basic::languageFromText(gPreference().Language);
}

bool workingLanguageIsFrench()
{
    return basic::languageFromText(gPreference().Language) == basic::Language::French;
}

/// Six digits with leading zeros; a record without a number (or 0) shows an empty box.
QString sixDigitNumber(const QString &id)
{
    const QString shown = (QStringLiteral("000000") + id).right(6).trimmed();
    return shown == u"000000" ? QString() : shown;
}

QString formattedPrice(const QString &price)
{
    return basic::Format(price, u"##,##0.00", workingLanguage());  // grouped, as the item screen and the grids show it
}

/// The quantity discount as the screen shows a record's: one unit when the record has none.
QString shownUnits(const ProductObject &p)
{
    return p.Units.trimmed().isEmpty() ? QStringLiteral("1") : p.Units;
}

// The five boxes bound to the text language and the two record fields each one shows.
struct TextField {
    QLineEdit *box;
    QString *english;
    QString *french;
};

} // namespace

int ProductDetail::languageIndex() const
{
    return m_language->currentIndex();
}

QString ProductDetail::shownNumber() const
{
    return m_number->text();
}

QString ProductDetail::shownDescription() const
{
    return m_description->text();
}

void ProductDetail::showTextSet(bool french)
{
    ProductObject &p = gProduct();
    m_description->setText(french ? p.Desc_F : p.Desc_E);
    m_size->setText(french ? p.Size_F : p.Size);
    m_colour->setText(french ? p.Colour_F : p.Colour);
    m_source->setText(french ? p.Source_French : p.Source);
    m_page->setText(french ? p.Page_French : p.Page);
    ui::showTextsFromStart(*this);
}

void ProductDetail::storeTextSet(bool french)
{
    ProductObject &p = gProduct();
    (french ? p.Size_F : p.Size) = m_size->text();
    (french ? p.Desc_F : p.Desc_E) = m_description->text();
    (french ? p.Colour_F : p.Colour) = m_colour->text();
    (french ? p.Source_French : p.Source) = m_source->text();
    (french ? p.Page_French : p.Page) = m_page->text();
}

bool ProductDetail::selectCampaign(const QString &campaign)
{
    const int index = m_campaign->findText(campaign, Qt::MatchExactly | Qt::MatchCaseSensitive);
    m_campaign->setCurrentIndex(index);
    return index >= 0;
}

void ProductDetail::Product_ObjectToScreen()
{
    const ProductObject &p = gProduct();
    m_number->setText(sixDigitNumber(p.Id));
    m_price->setText(formattedPrice(p.Price));
    m_key->setText(p.Key);
    m_units->setText(shownUnits(p));

    // A campaign that is not in the list (an old catalogue) is shown and kept as it is, in an
    // entry of its own, instead of silently becoming the first campaign of the list.
    const QString campaign = p.CampaignNumber.trimmed();
    if (!m_addedCampaign.isEmpty() && m_addedCampaign != campaign) {
        m_campaign->removeItem(m_campaign->findText(m_addedCampaign, Qt::MatchExactly | Qt::MatchCaseSensitive));
        m_addedCampaign.clear();
    }
    if (!selectCampaign(campaign)) {
        if (campaign.isEmpty()) {
            m_campaign->setCurrentIndex(m_campaign->count() > 0 ? 0 : -1);
        } else {
            m_campaign->addItem(campaign);
            m_addedCampaign = campaign;
            selectCampaign(campaign);
        }
    }
    showTextSet(languageIndex() == 1);
    if (m_closeRule)
        m_closeRule->clear();  // the product as loaded or saved
}

void ProductDetail::Product_ScreenToObject()
{
    ProductObject &p = gProduct();
    p.CampaignNumber = m_campaign->currentText();
    p.Id = m_number->text().trimmed();
    p.Price = m_price->text();
    p.Key = m_key->text();
    p.Units = m_units->text();
    p.GST = QStringLiteral("Y");
    p.PST = QStringLiteral("Y");
    // Texts are stored as typed: the values are bound, so an apostrophe needs no treatment.
    storeTextSet(languageIndex() == 1);
}

void ProductDetail::Product_ClearScreen()
{
    m_price->clear();
    m_number->setText(QStringLiteral("______"));
    m_description->clear();
    m_page->clear();
    m_colour->clear();
    selectCampaign(gPreference().Campaign_ID.trimmed());
    m_size->clear();
    m_source->clear();
    m_key->clear();
}

void ProductDetail::cboLanguage_Click()
{
    const int index = languageIndex();
    if (index != gProductLanguageIndex()) {
        const bool french = index == 1;
        storeTextSet(!french);
        showTextSet(french);
    }
    gProductLanguageIndex() = qint16(index);
}

bool ProductDetail::differsFromRecord() const
{
    const ProductObject &p = gProduct();
    const bool french = languageIndex() == 1;
    // Both prices are compared in their shown form, so 12.5 against a stored 12.50 is no change.
    return basic::Val(m_number->text()) != basic::Val(p.Id) || formattedPrice(m_price->text()) != formattedPrice(p.Price)
        || m_page->text() != (french ? p.Page_French : p.Page) || m_campaign->currentText() != p.CampaignNumber
        || m_size->text() != (french ? p.Size_F : p.Size) || m_colour->text() != (french ? p.Colour_F : p.Colour)
        || m_source->text() != (french ? p.Source_French : p.Source)
        || m_description->text() != (french ? p.Desc_F : p.Desc_E) || m_units->text() != shownUnits(p)
        || p.Id.trimmed().isEmpty();
}

// ---- Checks when a box loses the focus ----------------------------------------------------------

bool ProductDetail::holdsItsNumber(const QLineEdit &field) const
{
    if (&field == m_price)
        return shell::isFieldNumber(field.text(), shell::NumberKind::Money, workingLanguage());
    if (&field == m_number)
        return field.text().trimmed().isEmpty() || isProductNumber(field.text());
    return shell::gValidateNumber(field.text());
}

bool ProductDetail::checkField(QLineEdit &field, const char *english, const char *french)
{
    if (holdsItsNumber(field)) {
        shell::markField(field, true);
        return true;
    }
    basic::uiService().message(workingLanguageIsFrench() ? QString::fromUtf8(french) : QString::fromUtf8(english),
                               basic::MessageIcon::Critical);
    // The box the focus was going to is not left by the user: no check of its own, or two
    // refused boxes would pull the focus back and forth for ever.
    m_checks->refocus(field);
    shell::markField(field, false);
    return false;
}

bool ProductDetail::txtPage_LostFocus()
{
    return checkField(*m_page, "Please enter a valid page number.", "S'il vous plaît entrer un numéro de page valide.");
}

bool ProductDetail::txtPrice_LostFocus()
{
    if (m_price->text().trimmed().isEmpty())
        m_price->setText(workingLanguageIsFrench() ? QStringLiteral("0,00") : QStringLiteral("0.00"));
    return checkField(*m_price, "Please enter a valid price.", "S'il vous plaît entrer un prix valide.");
}

bool ProductDetail::txtProductNumber_LostFocus()
{
    return checkField(*m_number, "Please enter a valid product number.",
                      "S'il vous plaît entrer un numéro de produit valide.");
}

bool ProductDetail::txtUnits_LostFocus()
{
    if (m_units->text().trimmed().isEmpty())
        m_units->setText(QStringLiteral("0"));
    return checkField(*m_units, "Please enter a valid number of units.",
                      "S'il vous plaît entrer un rabais de quantité valide.");
}

} // namespace products
