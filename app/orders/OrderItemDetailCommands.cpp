#include "app/orders/OrderItemDetail.h"

#include <QComboBox>
#include <QPointer>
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
#include "platform/basic/Format.h"
#include "platform/basic/UiService.h"
#include "platform/ui/BusyPointer.h"

#include <memory>
#include <optional>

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

bool OrderItemDetail::fetchByNumber(const QString &number)
{
    ProductObject &product = gProduct();
    product.Id = number;
    product.Key = QStringLiteral("na");
    product.CampaignNumber = m_campaign->currentText();
    BusinessServicesLayer().busGetItem(product, QStringLiteral("ID"));
    return searchChoseProduct(product);
}

void OrderItemDetail::lookupByNumber(const QString &number, const ItemStep &step)
{
    if (fetchByNumber(number)) {
        showRetrievedProduct();
        ui::setDefaultPointer();
        return;
    }
    // Not in this campaign: the product search opens for that number and campaign.
    ui::setDefaultPointer();
    ProductObject product = gProduct();
    product.Id = number;
    product.CampaignNumber = m_campaign->currentText();
    searchThen(product, step, {});
}

void OrderItemDetail::clearAfterCancelledSearch()
{
    ClearScreen();
    m_qty->setText(QStringLiteral("1"));
    showNoQuantitySpecial();
}

void OrderItemDetail::lookupByDescription(const ItemStep &step)
{
    ProductObject product = gProduct();
    (isFrench() ? product.Desc_F : product.Desc_E) = m_desc->text().trimmed();
    product.Id.clear();
    product.CampaignNumber = m_campaign->currentText();
    searchThen(product, step, [] { basic::uiService().message(QStringLiteral("Product Found.")); });
}

void OrderItemDetail::searchThen(const ProductObject &start, ItemStep step, std::function<void()> found)
{
    // The product chosen is on the line once the search has closed, before the next key: the
    // quantity typed right after the choice goes into the quantity box.
    products::cProduct_FindThen(start, [item = QPointer<OrderItemDetail>(this), step = std::move(step),
                                        found = std::move(found)](const ProductObject &chosen) {
        step([&] {
            gProduct() = chosen;
            if (!item)
                return;
            if (searchChoseProduct(chosen)) {
                item->showRetrievedProduct();
                if (found)
                    found();
            } else {
                item->clearAfterCancelledSearch();
            }
            ui::setDefaultPointer();
        });
    });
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
    const ItemStep step = [](const std::function<void()> &work) {
        runOrderItemStep("cmdProduct_Click", work);
        ui::setDefaultPointer();
    };
    step([this, &number, &step] {
        ui::setBusyPointer();
        gProduct().Clear();
        if (!number.isEmpty())
            lookupByNumber(number, step);
        else
            lookupByDescription(step);
    });
}

void OrderItemDetail::cmdNewProduct_Click()
{
    runOrderItemStep("cmdNewProduct_Click", [this] {
        ui::setBusyPointer();
        gProduct().Clear();
        gOrderItem().Clear();
        applyCustomerDiscount(gOrderItem());
        // The product made there is on the line once the product screen has closed, before the
        // next key.
        products::cProduct_LoadThen(
            QStringLiteral("New"), QString(),
            [item = QPointer<OrderItemDetail>(this)](const std::optional<ProductObject> &made) {
                runOrderItemStep("cmdNewProduct_Click", [&] {
                    ProductObject created;
                    created.Clear();
                    gProduct() = made.value_or(created);
                    if (!item)
                        return;
                    item->Item_ProductTOObject();
                    item->Item_ObjectToScreen();
                });
                ui::setDefaultPointer();
            });
    });
    ui::setDefaultPointer();
}

bool OrderItemDetail::commitShort()
{
    if (!Product_To_Item(gOrder().Id))
        return false;  // a box could not be read: nothing moves
    OrderItemObject line = gOrderItem();
    line.Product_Key = m_key->text().trimmed();
    const BackOrderResult moved = mShortProduct(line);
    if (!backOrderKeepsLine(moved))
        return true;
    // A Cancel leaves the screen as it was. The line moves whole, with a unit, as one line: the
    // screen stays, on the quantity, for the user to choose.
    if (moved.outcome != BackOrderOutcome::None) {
        m_qty->setFocus(Qt::OtherFocusReason);
        m_qty->selectAll();
    }
    return false;
}

bool OrderItemDetail::showsFetchedProduct() const
{
    // The number and the campaign are the product's key: a change of either names another product.
    const OrderItemObject &line = gOrderItem();
    return basic::sixDigitProductNumber(m_productId->text().trimmed())
               == basic::sixDigitProductNumber(line.Product_ID.trimmed())
           && m_campaign->currentText() == line.CampaignNumber.trimmed();
}

OrderItemDetail::KeyBoxes OrderItemDetail::fetchRetypedProduct()
{
    const QString number = m_productId->text().trimmed();
    if (isUpdateMode() || !isProductNumber(number) || showsFetchedProduct())
        return KeyBoxes::AsFetched;
    const bool backOrder = m_short->isChecked();
    // Shown to be stored by the next OK, and stored by nothing yet: Close asks before it goes. So
    // too for a product shown once the search or the product screen it opens has closed.
    const ItemStep step = [item = QPointer<OrderItemDetail>(this)](const std::function<void()> &work) {
        if (item)
            item->m_closeRule->keepStoredWhile([&] { runOrderItemStep("cmdOK_Click", work); });
        else
            runOrderItemStep("cmdOK_Click", work);
        ui::setDefaultPointer();
    };
    // How the offer of the product screen ended while OK still runs (No: no product, as before);
    // once OK has returned, the end for no product comes when the offer ends.
    const auto answer = std::make_shared<std::optional<bool>>();
    const auto running = std::make_shared<bool>(true);
    step([&] {
        ui::setBusyPointer();
        gProduct().Clear();
        if (backOrder) {
            lookupByNumber(number, step);
            return;
        }
        if (fetchByNumber(number)) {
            showRetrievedProduct();
            return;
        }
        // In no product of the campaign: the product screen is offered for it.
        ui::setDefaultPointer();
        offerProductScreenForNumber(number, step, [item = QPointer<OrderItemDetail>(this), answer, running](bool brought) {
            if (*running) {
                *answer = brought;
            } else if (item && !brought) {
                item->endWithoutProduct();  // as OK ends on no product
                if (item->m_add->isChecked())
                    item->m_ok->setEnabled(false);
            }
        });
    });
    *running = false;
    return answer->has_value() && !**answer ? KeyBoxes::NoProduct : KeyBoxes::Fetched;
}

void OrderItemDetail::endWithoutProduct()
{
    // Nothing to store: OK ends as after a line, ready for another number.
    if (m_add->isChecked())
        m_productId->setFocus(Qt::OtherFocusReason);
    if (isOrderDetailLoaded())
        orderDetail().cmdSort_Click();
}

void OrderItemDetail::readyForNextLine()
{
    // The focus leaves the second step (its box checked on leaving) before the step is disabled.
    m_productId->setFocus(Qt::OtherFocusReason);
    showDiscount();
    // How many and the quantity discount of a fresh line, as on the first opening.
    m_qty->setText(QString::number(gOrderItem().Qty));
    showQuantitySpecial();
    setLineStepsEnabled(false);
    // The boxes OK checked turned white; disabled, they take the look of the first opening again.
    for (QLineEdit *box : {m_page, m_price, m_qty, m_gst, m_pst})
        box->setPalette(QPalette());
}

bool OrderItemDetail::commitLine()
{
    // OK stores what the screen shows: the product of a number or campaign changed since the last
    // retrieval is fetched and shown first.
    switch (fetchRetypedProduct()) {
    case KeyBoxes::AsFetched:
        break;
    case KeyBoxes::Fetched:
        return false;
    case KeyBoxes::NoProduct:
        endWithoutProduct();
        return true;
    }
    // A box that cannot be read would stop the line half written: each says what it expects first.
    // Every action needs the product, its price, how many, both rates and its description.
    if (!checkDetailFields() || !checkRequiredFields())
        return false;
    gOrderItem().strCredit_flag = QStringLiteral("n");
    bool stored = false;
    QString storedLine;  // the product key of the line written, which the order's grid shows current
    const bool adding = !isUpdateMode();
    if (m_add->isChecked()) {
        const LineCommit commit = mAddProduct();
        stored = commit != LineCommit::Refused;
        if (stored)
            m_productId->setFocus(Qt::OtherFocusReason);
        if (commit == LineCommit::Stored)
            storedLine = gProduct().Key;  // the line's own product in update mode too
        if (commit == LineCommit::Stored && adding)
            readyForNextLine();
    } else if (m_short->isChecked()) {
        storedLine = m_key->text();
        stored = commitShort();
    } else if (m_credit->isChecked()) {
        gOrderItem().strCredit_flag = QStringLiteral("y");
        const LineCommit commit = mAddProduct();
        stored = commit != LineCommit::Refused;
        if (commit == LineCommit::Stored)
            storedLine = gProduct().Key;
        if (commit == LineCommit::Stored && adding) {
            m_add->setChecked(true);  // a credit is chosen line by line: the next line is a sale again
            readyForNextLine();
        }
    }
    if (stored)
        m_closeRule->clear();
    if (isOrderDetailLoaded()) {
        OrderDetail &order = orderDetail();
        order.cmdSort_Click();
        // The line just written stays current, wherever the sort put it: Down then Modify item
        // goes on to the next line.
        if (stored)
            order.showLineOf(storedLine.trimmed());
    }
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
