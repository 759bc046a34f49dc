#include "app/products/ProductFunctions.h"

#include <functional>

#include "app/data/PreferenceObject.h"
#include "app/data/ProductObject.h"
#include "app/products/ProductDetail.h"
#include "app/products/ProductScreenInstances.h"
#include "app/products/ProductSearch.h"
#include "app/services/BusinessServicesLayer.h"
#include "app/services/ServiceFrame.h"
#include "app/shell/GlobalFunctions.h"
#include "app/shell/GlobalObjects.h"
#include "platform/ui/BusyPointer.h"
#include "platform/ui/ScreenHost.h"

namespace products {

using shell::gProduct;

namespace {

void runProcedure(const char *name, const std::function<void()> &body)
{
    runService(QStringLiteral("prjProduct.modProduct.") + QLatin1String(name), [&](ServiceFrame &) { body(); });
}

void showModal(QDialog &screen)
{
    ui::ScreenHost::instance().showModal(screen);
}

bool stopsTheStep(const QString &answer)
{
    return answer == QLatin1String(SaveRefused);
}

/// What a new product starts with beside the defaults: filled in by the caller that opens it.
using NewProductStart = std::function<void(ProductObject &)>;

// "", "New", "Find" or a product key; false when no product screen is to open.
bool prepareRecord(const QString &mode, const NewProductStart &start)
{
    if (mode.isEmpty()) {
        gProduct().Key = QStringLiteral("DEFAULT_RECORD");
        shell::gRecordStatus() = QStringLiteral("First_Record");
        Product_Load(gProduct());
    } else if (mode == u"New") {
        gProduct().Create();
        gProduct().CampaignNumber = gPreference().Campaign_ID;
        if (start)
            start(gProduct());
        shell::gRecordStatus() = QStringLiteral("Product_New");
        productDetail().Product_ObjectToScreen();
    } else if (mode == u"Find") {
        ui::setDefaultPointer();
        showModal(productSearch());
        if (gProduct().Key.isEmpty())
            return false;  // nothing chosen
        shell::gRecordStatus() = QStringLiteral("ProductExists");
        Product_Load(gProduct());
    } else {
        // A product opened by its key gets the state of an existing product, not whatever state
        // the last customer or product screen left behind.
        gProduct().Key = mode;
        shell::gRecordStatus() = QStringLiteral("ProductExists");
        Product_Load(gProduct());
    }
    return true;
}

std::optional<ProductObject> findOnly()
{
    shell::gRecordStatus() = QStringLiteral("ProductExists");
    ui::setDefaultPointer();
    showModal(productSearch());
    if (gProduct().Key.isEmpty())
        return std::nullopt;
    gBusiness().busGetProduct(gProduct(), QStringLiteral("ID"));
    return gProduct();
}

std::optional<ProductObject> loadAndShow(const QString &mode, const QString &selectSwitch,
                                        const NewProductStart &start = {})
{
    gProduct() = ProductObject();
    gPreference() = PreferenceObject();
    shell::GetSystemInfo(gPreference());
    if (selectSwitch == u"off")
        gPreference().ScreenSelect = QStringLiteral("off");
    if (mode == u"FindOnly")
        return findOnly();
    if (!prepareRecord(mode, start))
        return std::nullopt;
    ui::setDefaultPointer();
    showModal(productDetail());
    const ProductObject shown = gProduct();
    gProduct() = ProductObject();
    return shown;
}

} // namespace

std::optional<ProductObject> cProduct_Load(const QString &mode, const QString &selectSwitch)
{
    std::optional<ProductObject> result;
    runService(QStringLiteral("prjProduct.classProduct.cProduct_Load"), [&](ServiceFrame &) {
        result.reset();
        result = loadAndShow(mode, selectSwitch);
    });
    return result;
}

std::optional<ProductObject> cProduct_LoadNew(const QString &number, const QString &campaign)
{
    std::optional<ProductObject> result;
    runService(QStringLiteral("prjProduct.classProduct.cProduct_Load"), [&](ServiceFrame &) {
        result.reset();
        result = loadAndShow(QStringLiteral("New"), QString(), [&](ProductObject &product) {
            product.Id = number.trimmed();
            if (!campaign.trimmed().isEmpty())
                product.CampaignNumber = campaign.trimmed();
        });
    });
    return result;
}

void cProduct_Find(ProductObject &product)
{
    runService(QStringLiteral("prjProduct.classProduct.cProduct_Find"), [&](ServiceFrame &) {
        shell::GetSystemInfo(gPreference());
        ProductSearch &search = productSearch();
        search.setSelectCaption(QStringLiteral("&Select Product"));
        search.setProduct(product);
        ui::setDefaultPointer();
        showModal(search);
        search.setProduct(gProduct());  // the search never keeps a record of its caller
        const QString key = product.Key.trimmed();
        if (!key.isEmpty() && key != u"na")
            gBusiness().busGetProduct(product, QStringLiteral("ID"));
        ui::setDefaultPointer();
    });
}

void Product_Load(ProductObject &product)
{
    runProcedure("Product_Load", [&] {
        ProductDetail &screen = productDetail();
        screen.Product_ClearScreen();
        BusinessServicesLayer().busProduct_Load(product);
        screen.Product_ObjectToScreen();
    });
}

void Product_New()
{
    runProcedure("Product_New", [] {
        if (stopsTheStep(Product_ConfirmSaveChanges()))
            return;
        gProduct().Create();
        ProductDetail &screen = productDetail();
        screen.Product_ObjectToScreen();
        screen.selectCampaign(gPreference().Campaign_ID.trimmed());
        screen.SetButtonStatus(QStringLiteral("Product_New"));
        shell::gRecordStatus() = QStringLiteral("Product_New");  // later activations keep this state
    });
}

void Product_Find()
{
    runProcedure("Product_Find", [] {
        if (stopsTheStep(Product_ConfirmSaveChanges()))
            return;
        ProductObject &product = gProduct();
        product.Id.clear();
        product.CampaignNumber.clear();
        product.Desc_E.clear();
        product.Desc_F.clear();
        // The product chosen is shown once the search has closed, before the next key.
        ui::ScreenHost::instance().openModal(productSearch(), [](int) {
            runProcedure("Product_Find", [] {
                Product_Load(gProduct());
                productDetail().SetButtonStatus(QStringLiteral("Find_Record"));
                ui::setDefaultPointer();
            });
        });
    });
}

} // namespace products
