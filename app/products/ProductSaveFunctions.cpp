// Saving the shown product, the save question and the delete of the product controller.
#include "app/products/ProductFunctions.h"

#include "app/data/PreferenceObject.h"
#include "app/data/ProductObject.h"
#include "app/products/ProductDetail.h"
#include "app/products/ProductScreenInstances.h"
#include "app/services/BusinessServicesLayer.h"
#include "app/services/ServiceFrame.h"
#include "app/shell/GlobalObjects.h"
#include "platform/basic/Numbers.h"
#include "platform/basic/UiService.h"
#include "platform/ui/BusyPointer.h"
#include "platform/ui/ConfirmAnswer.h"
#include "platform/basic/Language.h"

namespace products {

using shell::gProduct;

namespace {

QString location(const char *procedure)
{
    return QStringLiteral("prjProduct.modProduct.") + QLatin1String(procedure);
}

bool workingLanguageIsEnglish()
{
    return basic::languageFromText(gPreference().Language) == basic::Language::English;
}

void tell(const char *english, const char *french, basic::MessageIcon icon)
{
    basic::uiService().message(workingLanguageIsEnglish() ? QString::fromUtf8(english) : QString::fromUtf8(french),
                               icon);
}

// A refused save leaves the record as it was, so the typed changes still count as changes and
// the save question comes again before the screen moves on.
QString refused(const ProductObject &before)
{
    gProduct() = before;
    ui::setDefaultPointer();
    return QLatin1String(SaveRefused);
}

basic::ConfirmRequest saveQuestion()
{
    if (workingLanguageIsEnglish()) {
        return {QStringLiteral("Dorvanta"),
                QStringLiteral("You have made changes to this product, would you like to save your changes before "
                               "proceeding?"),
                QStringLiteral("Yes"), QStringLiteral("No")};
    }
    return {QStringLiteral("Dorvanta"), QStringLiteral("Voulez-vous enregistrer les changements?"),
            QStringLiteral("Oui"), QStringLiteral("Non")};
}

basic::ConfirmRequest deleteQuestion()
{
    if (workingLanguageIsEnglish()) {
        return {QStringLiteral("CLV Product Information Screen"),
                QStringLiteral("Are you sure you want to delete this product?"), QStringLiteral("Yes"),
                QStringLiteral("No")};
    }
    return {QStringLiteral("Dorvanta"), QStringLiteral("Êtes-vous sur(e) de vouloir effacer ce produit?"),
            QStringLiteral("Oui"), QStringLiteral("Non")};
}

QString saveShownProduct(ProductObject &product)
{
    ProductDetail &screen = productDetail();
    const ProductObject before = gProduct();
    screen.Product_ScreenToObject();
    ui::setBusyPointer();
    if (screen.shownNumber().trimmed().isEmpty()) {
        tell("Please enter a product number before saving.",
             "S'il-vous-plait, indiquez un numèro de produit avant de sauvegarder.", basic::MessageIcon::Information);
        return refused(before);
    }
    if (!screen.txtProductNumber_LostFocus())
        return refused(before);  // the box's own message: a whole number from 1 to 999999
    if (screen.shownDescription().trimmed().isEmpty()) {
        tell("Please enter a product description before saving.",
             "S'il-vous-plait,  indiquez la description de produit avant de sauvegarder.",
             basic::MessageIcon::Information);
        return refused(before);
    }
    // The price is checked again as its box checks it: an amount as typed, never a reading of it.
    if (!screen.txtPrice_LostFocus())
        return refused(before);
    const qint64 key = gBusiness().busProduct_Save(product);
    if (key == 0)
        return refused(before);  // the error box was cancelled: nothing stored, the screen keeps what was typed
    product.Key = QString::number(key);
    screen.Product_ObjectToScreen();
    ui::setDefaultPointer();
    screen.SetButtonStatus(QStringLiteral("Product_Save"));
    shell::gRecordStatus() = QStringLiteral("Product_Save");  // later activations keep this state
    return {};
}

/// False when `key` may not be deleted (the reserved product 1, which the message says).
bool mayDelete(ServiceFrame &f, const QString &key)
{
    if (f.step([&] { return basic::CDbl(key, basic::Language::English); }) != 1)
        return true;
    tell("This product may not be deleted since it is included in an existing order in the system. Please "
         "ensure that all orders with this product have been deleted.",
         "N'est pas disponible actuellement. SVP enlever tous les commandes avec ce produit.",
         basic::MessageIcon::Warning);
    return false;
}

/// True once the product of `key` was deleted.
bool deleteProduct(const QString &key)
{
    ui::setBusyPointer();
    const QString status = gBusiness().busProduct_Delete(key);
    ui::setDefaultPointer();
    if (status.toLower() == u"cancel") {
        tell("This product may not be deleted from the database", "Cette produit ne peut pas d'etre effacer du base données",
             basic::MessageIcon::Warning);
        return false;
    }
    // "" is a cancelled error box: its box said why, and nothing was deleted.
    return !status.isEmpty();
}

} // namespace

QString Product_Save(ProductObject &product)
{
    QString result = QLatin1String(SaveRefused);
    runService(location("Product_Save"), [&](ServiceFrame &) { result = saveShownProduct(product); });
    ui::setDefaultPointer();
    return result;
}

void Product_ConfirmSaveChangesThen(std::function<void()> next)
{
    bool asked = false;
    runService(location("Product_ConfirmSaveChanges"), [&](ServiceFrame &) {
        asked = false;
        if (!productDetail().differsFromRecord())
            return;
        asked = true;
        // The answer stores or drops the changes inside the handling of the key or click that gave
        // it, and the command goes on there: a key typed right after reaches what it shows next.
        ui::askConfirmationThen(saveQuestion(), [next](bool yes) {
            bool refused = false;
            runService(location("Product_ConfirmSaveChanges"), [&](ServiceFrame &) {
                refused = yes && Product_Save(gProduct()) == QLatin1String(SaveRefused);
            });
            ui::setConfirmAnswer(QString());
            if (!refused)
                next();
        });
    });
    if (asked)
        return;
    ui::setConfirmAnswer(QString());
    next();
}

void Product_DeleteThen(const ProductObject &product, std::function<void()> deleted)
{
    const QString key = product.Key;
    runService(location("Product_Delete"), [&](ServiceFrame &f) {
        if (!mayDelete(f, key))
            return;
        ui::askDestructiveConfirmationThen(deleteQuestion(), [key, deleted](bool yes) {
            bool done = false;
            runService(location("Product_Delete"), [&](ServiceFrame &) { done = yes && deleteProduct(key); });
            if (done)
                deleted();
        });
    });
}

} // namespace products
