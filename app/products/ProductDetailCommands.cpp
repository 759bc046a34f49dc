// The product screen's load and activation, its button states, commands and short product.
#include "app/products/ProductDetail.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStringList>

#include "app/data/DataAccessLayer.h"
#include "app/data/PreferenceObject.h"
#include "app/data/ProductObject.h"
#include "app/products/ProductFunctions.h"
#include "app/services/OrderAmounts.h"
#include "app/services/ServiceFrame.h"
#include "app/shell/AboutDorvanta.h"
#include "app/shell/CloseRule.h"
#include "app/shell/GlobalFunctions.h"
#include "app/shell/GlobalObjects.h"
#include "app/shell/OnLineHelpFunctions.h"
#include "app/shell/ScreenTranslator.h"
#include "platform/basic/UiService.h"
#include "platform/ui/BusyPointer.h"
#include "platform/ui/ConfirmAnswer.h"
#include "platform/basic/Language.h"

namespace products {

using shell::gProduct;

namespace {

// cmdMenu indexes.
constexpr int Find = 0, New = 1, Delete = 7, Save = 8;

// True only when the preference ScreenSelect is exactly "off". Any other value leaves the Select
// button to SetButtonStatus.
bool selectSwitchedOff()
{
    return gPreference().ScreenSelect == u"off";
}

// Builds the question asked before the short-product run. The English text is used only when the
// preference language reads as English; every other language gets the French title text and the
// Oui/Non buttons.
basic::ConfirmRequest shortQuestion()
{
    if (basic::languageFromText(gPreference().Language) == basic::Language::English) {
        return {QStringLiteral("Dorvanta"),
                QStringLiteral("Are you sure you want to remove this product on all the orders where it appears in "
                               "the current campaign?"),
                QStringLiteral("Yes"), QStringLiteral("No")};
    }
    return {QStringLiteral("Dorvanta"),
            QStringLiteral("Êtes-vous sur(e) de vouloir effacer ce produit de toutes les commandes de cette campagne?"),
            QStringLiteral("Oui"), QStringLiteral("Non")};
}

/// The line of one order the run left where it was, and why.
QString keptLine(const ShortLineKept &kept, bool french)
{
    // Each listed reason has its own wording. OtherTerms and None both break out to the sentence
    // after the switch, which names the differing terms through OrderAmounts::differenceNames in
    // the same language.
    switch (kept.reason) {
    case ShortLineKeptReason::CreditHeld:
        return french ? QStringLiteral("- Commande %1 : la commande %2 de la campagne suivante contient ce produit en "
                                       "crédit.")
                            .arg(kept.orderNo, kept.receivingOrder)
                      : QStringLiteral("- Order %1: order %2 of the next campaign holds this product as a credit.")
                            .arg(kept.orderNo, kept.receivingOrder);
    case ShortLineKeptReason::MovedOnHeld:
        return french ? QStringLiteral("- Commande %1 : la commande %2 de la campagne suivante a déjà déplacé ce "
                                       "produit vers une campagne plus tard.")
                            .arg(kept.orderNo, kept.receivingOrder)
                      : QStringLiteral("- Order %1: order %2 of the next campaign moved this product on to a later "
                                       "campaign itself.")
                            .arg(kept.orderNo, kept.receivingOrder);
    case ShortLineKeptReason::NoUnits:
        return french ? QStringLiteral("- Commande %1 : sa ligne ne contient aucune unité à déplacer.").arg(kept.orderNo)
                      : QStringLiteral("- Order %1: its line holds no unit to move.").arg(kept.orderNo);
    case ShortLineKeptReason::BeyondLargestQuantity:
        return french ? QStringLiteral("- Commande %1 : sa ligne contient plus d'unités qu'une ligne peut en contenir "
                                       "(32 767).")
                            .arg(kept.orderNo)
                      : QStringLiteral("- Order %1: its line holds more units than a line may hold (32,767).")
                            .arg(kept.orderNo);
    // None shares the OtherTerms wording, so a kept line with no reason still prints as a
    // difference of terms.
    case ShortLineKeptReason::OtherTerms:
    case ShortLineKeptReason::None:
        break;
    }
    return french ? QStringLiteral("- Commande %1 : la commande %2 de la campagne suivante contient ce produit à "
                                   "d'autres conditions (%3) ; une seule ligne ne peut pas facturer les deux.")
                        .arg(kept.orderNo, kept.receivingOrder,
                             OrderAmounts::differenceNames(kept.differs, basic::Language::French))
                  : QStringLiteral("- Order %1: order %2 of the next campaign holds this product on other terms "
                                   "(%3); one line cannot bill both.")
                        .arg(kept.orderNo, kept.receivingOrder,
                             OrderAmounts::differenceNames(kept.differs, basic::Language::English));
}

/// What the short-product run did, in the working language: the lines moved and where, then
/// every line left in its order with the reason.
QString shortRunReport(const ShortProductRun &run, bool french)
{
    // Collects one sentence per entry and joins them with newlines. For example, 3 lines moved to
    // campaign 12 and one credit-held order give "3 lines were moved to campaign 12.", then the
    // heading, then one "- Order …" line.
    QStringList report;
    if (run.moved == 0) {
        report << (french ? QStringLiteral("Aucune ligne n'a été déplacée.") : QStringLiteral("No line was moved."));
    } else if (french) {
        // Exactly one line takes the singular sentence. Any other count fills %1 and %2 through
        // two separate arg calls, count first and campaign second.
        report << (run.moved == 1 ? QStringLiteral("1 ligne a été déplacée vers la campagne %1.").arg(run.campaign)
                                  : QStringLiteral("%1 lignes ont été déplacées vers la campagne %2.")
                                        .arg(run.moved)
                                        .arg(run.campaign));
    } else {
        report << (run.moved == 1 ? QStringLiteral("1 line was moved to campaign %1.").arg(run.campaign)
                                  : QStringLiteral("%1 lines were moved to campaign %2.").arg(run.moved).arg(run.campaign));
    }
    // The heading and its lines appear only when some order kept its line, so a run that kept
    // nothing ends after the first sentence.
    if (!run.kept.empty()) {
        report << (french ? QStringLiteral("Ces commandes gardent leur ligne, sans changement :")
                          : QStringLiteral("These orders keep their line, unchanged:"));
        for (const ShortLineKept &kept : run.kept)
            report << keptLine(kept, french);
    }
    return report.join(u'\n');
}

} // namespace

// Refills the campaign list and forgets any entry added for an earlier record, since that entry
// was removed by clear. System info is loaded and the screen is translated before the language box
// is set up.
void ProductDetail::formLoad()
{
    m_campaign->clear();
    m_addedCampaign.clear();
    shell::LoadCampaignList(*m_campaign);
    shell::GetSystemInfo(gPreference());
    SystemInfo_ToScreen();
    shell::ScreenTranslator::translateScreen(*this);
    const QString language = gPreference().Language.toLower();
    {
        // The language box's signals are blocked while it is cleared and refilled, so the refill
        // raises no change signals. The switch then runs once, through the explicit
        // cboLanguage_Click call below.
        const QSignalBlocker quiet(m_language);
        m_language->clear();
        if (language == u"french") {
            setWindowTitle(QStringLiteral("Information sur le produit"));
            m_language->addItems({QStringLiteral("Anglais"), QStringLiteral("Français")});
        } else {
            m_language->addItems({QStringLiteral("English"), QStringLiteral("French")});
        }
    }
    // Select is only ever switched off here, never on. Otherwise it keeps its current state until
    // SetButtonStatus decides.
    if (selectSwitchedOff())
        m_select->setEnabled(false);
    // Anything but English (an empty language too) edits the French texts.
    const bool english = language == u"english";
    // Index 0 is English and 1 is French in both caption lists, so the index does not depend on
    // the caption language. cboLanguage_Click swaps the texts only when this index differs from
    // the global product language index.
    m_language->setCurrentIndex(english ? 0 : 1);
    m_languageText->setText(english ? QStringLiteral("English") : QStringLiteral("Français"));
    cboLanguage_Click();
    shell::setHelpFileForLanguage(gPreference().Language);
}

void ProductDetail::formActivate()
{
    // Each activation reapplies the button states from the global record status. It then resets
    // the pointer in case a busy pointer was left behind.
    SetButtonStatus(shell::gRecordStatus());
    ui::setDefaultPointer();
}

// ---- Button states ------------------------------------------------------------------------------

void ProductDetail::SetButtonStatus(const QString &state)
{
    // Only three states change anything; any other status leaves every button as it is. A new
    // record disables the File, Edit and View menus and the New, Find and Delete buttons while it
    // is typed, while Help stays on.
    const bool isNew = state == u"Product_New";
    if (!isNew && state != u"Product_Save" && state != u"ProductExists")
        return;
    for (QMenu *menu : {m_file, m_edit, m_view})
        menu->menuAction()->setEnabled(!isNew);
    m_helpMenu->menuAction()->setEnabled(true);
    for (int index : {New, Find, Delete})
        m_menuButtons[index]->setEnabled(!isNew);
    if (isNew) {
        m_select->setEnabled(false);
        m_number->setFocus();
        // On a new record, Select is disabled and its caption is reset to the working language.
        m_select->setText(basic::languageFromText(gPreference().Language) == basic::Language::English ? QStringLiteral("Select")
                                                                : QStringLiteral("Sélectionner"));
    } else if (state == u"Product_Save") {
        // After a save, Select follows the switch both ways. For ProductExists it is only ever
        // switched on, never off.
        m_select->setEnabled(!selectSwitchedOff());
    } else if (!selectSwitchedOff()) {
        m_select->setEnabled(true);
    }
    // The short-product command is offered only for a record that already exists.
    m_short->setEnabled(!isNew);
}

// ---- Commands -----------------------------------------------------------------------------------

void ProductDetail::cmdMenu_Click(int index)
{
    // SetButtonStatus never touches the Save entry, so it stays enabled in every state. Indexes
    // not listed in the switch do nothing here.
    switch (index) {
    case Save:
        Product_Save(gProduct());
        break;
    case New:
        Product_New();
        break;
    case Find:
        Product_Find();
        break;
    case Delete:
        // The screen is held by a QPointer because the callback may run after the dialog has gone.
        // The product is cleared whether or not the screen still exists.
        Product_DeleteThen(gProduct(), [screen = QPointer<ProductDetail>(this)] {
            gProduct().Clear();  // the deleted product is no choice: no key goes back to the caller
            if (screen)
                screen->done(QDialog::Accepted);
        });
        break;
    default:
        break;
    }
}

void ProductDetail::cmdSelect_Click()
{
    // Select hands back the number exactly as the box shows it, then closes the dialog as
    // accepted.
    gProduct().Id = m_number->text();  // as shown: six digits with leading zeros
    done(QDialog::Accepted);
}

bool ProductDetail::formQueryUnload()
{
    // The close rule decides. The pointer is reset whether or not closing is allowed.
    const bool closes = m_closeRule->allowsClose();
    ui::setDefaultPointer();
    return closes;
}

void ProductDetail::cmdClose_Click()
{
    close();  // formQueryUnload asks, as for Esc and the close box
}

void ProductDetail::cmdShort_Click()
{
    // The confirmation answers through a callback. The run happens only on Yes and only if the
    // screen still exists, and gProduct() is read when the answer comes, not when the button was
    // clicked.
    ui::askDestructiveConfirmationThen(shortQuestion(), [screen = QPointer<ProductDetail>(this)](bool yes) {
        if (yes && screen)
            screen->ShortProductInAllCampaigns(gProduct());
    });
}

void ProductDetail::ShortProductInAllCampaigns(const ProductObject &product)
{
    // The body runs under runService with the given name and captures by reference, which is why
    // the product reference must outlive the call. A busy pointer covers only the data call.
    runService(QStringLiteral("prjProduct.ProductDetail.ShortProductInAllCampaigns()"), [&](ServiceFrame &) {
        ui::setBusyPointer();
        const AccessResult<ShortProductRun> run = DataAccessLayer().dbMoveShortProduct(product, gPreference().Message,
                                                                                   OrderAmounts::mergeDifferences);
        ui::setDefaultPointer();
        if (run.status != AccessStatus::Done)
            return;  // the error box told the user; nothing was moved
        // The report is French only when the language reads as French. shortQuestion instead picks
        // French for any language that is not English, so the two can differ for other languages.
        const bool french = basic::languageFromText(gPreference().Language) == basic::Language::French;
        basic::uiService().message(shortRunReport(run.value, french), basic::MessageIcon::Information);
    });
    // The pointer is reset again after runService returns, whichever path the body took.
    ui::setDefaultPointer();
}

void ProductDetail::cmdHelp_Click()
{
    // The screen help opens the page written for this product screen.
    shell::showScreenHelp(QStringLiteral("Product.html"));
}

void ProductDetail::mnuHelpContents_Click()
{
    shell::showHelpContents();
}

void ProductDetail::mnuHelpAbout_Click()
{
    shell::showAboutBox();
}

} // namespace products
