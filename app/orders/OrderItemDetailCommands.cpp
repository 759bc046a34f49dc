#include "app/orders/OrderItemDetail.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "app/data/OrderItemObject.h"
#include "app/data/OrderObject.h"
#include "app/data/ProductObject.h"
#include "app/orders/OrderBackOrder.h"
#include "app/orders/OrderDetail.h"
#include "app/orders/OrderDetailSteps.h"
#include "app/orders/OrderFunctions.h"
#include "app/orders/OrderScreens.h"
#include "app/orders/WorkingLanguage.h"
#include "app/products/ProductFunctions.h"
#include "app/services/BusinessServicesLayer.h"
#include "app/shell/CloseRule.h"
#include "app/shell/GlobalObjects.h"
#include "app/shell/OnLineHelpFunctions.h"
#include "platform/basic/UiService.h"
#include "platform/ui/BusyPointer.h"

namespace orders {

using shell::gOrder;
using shell::gOrderItem;
using shell::gProduct;

namespace {

/// The product search left a product: it wrote a key into the record (a cancelled search leaves
/// none, or the "na" of a failed lookup). Products described in one language only count too.
bool searchChoseProduct(const ProductObject &product)
{
    const QString key = product.Key.trimmed();
    return !key.isEmpty() && key.compare(u"na", Qt::CaseInsensitive) != 0;
}

} // namespace

void OrderItemDetail::showRetrievedProduct()
{
    Item_ProductTOObject();
    Item_ObjectToScreen();
    setLineStepsEnabled(true);
    offerShortForShortedProduct();
    // The product is on the line: how many is what the user types next.
    m_qty->setFocus(Qt::OtherFocusReason);
    m_qty->selectAll();
}

void OrderItemDetail::lookupByNumber(const QString &number)
{
    ProductObject &product = gProduct();
    product.Id = number;
    product.Key = QStringLiteral("na");
    product.CampaignNumber = m_campaign->currentText();
    BusinessServicesLayer().busGetItem(product, QStringLiteral("ID"));
    if (searchChoseProduct(product)) {
        showRetrievedProduct();
        ui::setDefaultPointer();
        return;
    }
    // Not in this campaign: the product search opens for that number and campaign.
    ui::setDefaultPointer();
    product.Id = number;
    product.CampaignNumber = m_campaign->currentText();
    products::cProduct_Find(product);
    if (searchChoseProduct(product)) {
        showRetrievedProduct();
        return;
    }
    ClearScreen();
    ui::setDefaultPointer();
}

void OrderItemDetail::lookupByDescription()
{
    ProductObject &product = gProduct();
    (isFrench() ? product.Desc_F : product.Desc_E) = m_desc->text().trimmed();
    product.Id.clear();
    product.CampaignNumber = m_campaign->currentText();
    products::cProduct_Find(product);
    if (!searchChoseProduct(product)) {
        ClearScreen();
        ui::setDefaultPointer();
        return;
    }
    showRetrievedProduct();
    basic::uiService().message(QStringLiteral("Product Found."));
    ui::setDefaultPointer();
}

void OrderItemDetail::cmdProduct_Click()
{
    // Enter in the locked boxes of update mode must not put another product on the line.
    if (!m_retrieve->isEnabled())
        return;
    const QString number = m_productId->text().trimmed();
    if (number.isEmpty() && m_desc->text().trimmed().isEmpty())
        return;
    if (!number.isEmpty() && !isProductNumber(number)) {
        refuseProductNumber();
        m_productId->setFocus(Qt::OtherFocusReason);
        return;
    }
    runOrderItemStep("cmdProduct_Click", [this, &number] {
        ui::setBusyPointer();
        gProduct().Clear();
        if (!number.isEmpty())
            lookupByNumber(number);
        else
            lookupByDescription();
    });
    ui::setDefaultPointer();
}

void OrderItemDetail::cmdNewProduct_Click()
{
    runOrderItemStep("cmdNewProduct_Click", [this] {
        ui::setBusyPointer();
        gProduct().Clear();
        gOrderItem().Clear();
        applyCustomerDiscount(gOrderItem());
        ProductObject created;
        created.Clear();
        gProduct() = products::cProduct_Load(QStringLiteral("New"), QString()).value_or(created);
        Item_ProductTOObject();
        Item_ObjectToScreen();
    });
    ui::setDefaultPointer();
}

bool OrderItemDetail::commitShort()
{
    if (!Product_To_Item(gOrder().Id))
        return false;  // a box could not be read: nothing moves
    OrderItemObject line = gOrderItem();
    line.Product_Key = m_key->text().trimmed();
    if (const BackOrderOutcome outcome = mShortProduct(line);
        outcome == BackOrderOutcome::QuantityDiffers || outcome == BackOrderOutcome::NoUnits) {
        // The line moves whole, and only with a unit: the screen stays, on the quantity, for the user to choose.
        m_qty->setFocus(Qt::OtherFocusReason);
        m_qty->selectAll();
        return false;
    }
    return true;
}

bool OrderItemDetail::commitLine()
{
    // A box that cannot be read would stop the line half written: each says what it expects first.
    // Every action needs the product, its price, how many and its description.
    if (!checkDetailFields() || !checkRequiredFields())
        return false;
    gOrderItem().strCredit_flag = QStringLiteral("n");
    bool stored = false;
    if (m_add->isChecked()) {
        stored = mAddProduct() != LineCommit::Refused;
        if (stored)
            m_productId->setFocus(Qt::OtherFocusReason);
    } else if (m_short->isChecked()) {
        stored = commitShort();
    } else if (m_credit->isChecked()) {
        gOrderItem().strCredit_flag = QStringLiteral("y");
        const LineCommit commit = mAddProduct();
        stored = commit != LineCommit::Refused;
        if (commit == LineCommit::Stored && !isUpdateMode())
            m_add->setChecked(true);  // a credit is chosen line by line: the next line is a sale again
    }
    if (stored)
        m_closeRule->clear();
    if (isOrderDetailLoaded())
        orderDetail().cmdSort_Click();
    return stored;
}

void OrderItemDetail::cmdOK_Click()
{
    const bool adding = m_add->isChecked();
    const bool closes = m_short->isChecked() || isUpdateMode();
    if (!commitLine())
        return;
    if (closes)
        done(QDialog::Accepted);
    else if (adding)
        m_ok->setEnabled(false);
}

void OrderItemDetail::cmdCancel_Click()
{
    close();  // formQueryUnload asks, then drops the line, as for Esc and the close box
}

void OrderItemDetail::cmdHelp_Click()
{
    shell::showScreenHelp(QStringLiteral("Order.html"));
}

} // namespace orders
