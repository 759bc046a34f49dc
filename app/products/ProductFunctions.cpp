#include "app/products/ProductFunctions.h"

#include <QPointer>

#include <functional>
#include <memory>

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

const char LoadLocation[] = "prjProduct.classProduct.cProduct_Load";
const char FindLocation[] = "prjProduct.classProduct.cProduct_Find";

void runProcedure(const char *name, const std::function<void()> &body)
{
    runService(QStringLiteral("prjProduct.modProduct.") + QLatin1String(name), [&](ServiceFrame &) { body(); });
}

void runEntry(const char *location, const std::function<void()> &body)
{
    runService(QLatin1String(location), [&](ServiceFrame &) { body(); });
}

void hand(const ProductResult &then, std::optional<ProductObject> product)
{
    if (then)
        then(std::move(product));
}

/// What a new product starts with beside the defaults: filled in by the caller that opens it.
using NewProductStart = std::function<void(ProductObject &)>;

/// The product screen on what gProduct() holds; once it has closed, `then` gets the product it
/// left, and gProduct() is renewed.
void showDetailThen(ProductResult then)
{
    ui::setDefaultPointer();
    ui::ScreenHost::instance().openModal(productDetail(), [then = std::move(then)](int) {
        std::optional<ProductObject> shown;
        runEntry(LoadLocation, [&] {
            shown = gProduct();
            gProduct() = ProductObject();
        });
        hand(then, std::move(shown));
    });
}

/// The search, then the screen on the product chosen there (Cancel: nothing).
void findThenShow(ProductResult then)
{
    ui::setDefaultPointer();
    ui::ScreenHost::instance().openModal(productSearch(), [then = std::move(then)](int) {
        bool opened = false;
        runEntry(LoadLocation, [&] {
            if (gProduct().Key.isEmpty())
                return;  // nothing chosen
            shell::gRecordStatus() = QStringLiteral("ProductExists");
            Product_Load(gProduct());
            showDetailThen(then);
            opened = true;
        });
        if (!opened)
            hand(then, std::nullopt);
    });
}

/// The search alone: the product chosen there, loaded.
void findOnlyThen(ProductResult then)
{
    shell::gRecordStatus() = QStringLiteral("ProductExists");
    ui::setDefaultPointer();
    ui::ScreenHost::instance().openModal(productSearch(), [then = std::move(then)](int) {
        std::optional<ProductObject> found;
        runEntry(LoadLocation, [&] {
            if (gProduct().Key.isEmpty())
                return;
            gBusiness().busGetProduct(gProduct(), QStringLiteral("ID"));
            found = gProduct();
        });
        hand(then, std::move(found));
    });
}

// "", "New" or a product key: the record the product screen opens on.
void prepareRecord(const QString &mode, const NewProductStart &start)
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
    } else {
        // A product opened by its key gets the state of an existing product, not whatever state
        // the last customer or product screen left behind.
        gProduct().Key = mode;
        shell::gRecordStatus() = QStringLiteral("ProductExists");
        Product_Load(gProduct());
    }
}

/// Opens the screens of `mode`; `then` gets the result once they have closed.
void loadAndShow(const QString &mode, const QString &selectSwitch, const ProductResult &then,
                 const NewProductStart &start = {})
{
    gProduct() = ProductObject();
    gPreference() = PreferenceObject();
    shell::GetSystemInfo(gPreference());
    if (selectSwitch == u"off")
        gPreference().ScreenSelect = QStringLiteral("off");
    if (mode == u"FindOnly") {
        findOnlyThen(then);
    } else if (mode == u"Find") {
        findThenShow(then);
    } else {
        prepareRecord(mode, start);
        showDetailThen(then);
    }
}

void loadThen(const QString &mode, const QString &selectSwitch, const ProductResult &then,
              const NewProductStart &start = {})
{
    bool opened = false;
    runEntry(LoadLocation, [&] {
        loadAndShow(mode, selectSwitch, then, start);
        opened = true;
    });
    if (!opened)
        hand(then, std::nullopt);
}

} // namespace

void cProduct_LoadThen(const QString &mode, const QString &selectSwitch, ProductResult then)
{
    loadThen(mode, selectSwitch, then);
}

void cProduct_LoadNewThen(const QString &number, const QString &campaign, ProductResult then)
{
    loadThen(QStringLiteral("New"), QString(), then, [&](ProductObject &product) {
        product.Id = number.trimmed();
        if (!campaign.trimmed().isEmpty())
            product.CampaignNumber = campaign.trimmed();
    });
}

void cProduct_FindThen(const ProductObject &start, std::function<void(const ProductObject &)> then)
{
    // The search writes into this record until it closes: it lives as long as the search's wait.
    const auto product = std::make_shared<ProductObject>(start);
    bool opened = false;
    runEntry(FindLocation, [&] {
        shell::GetSystemInfo(gPreference());
        ProductSearch &search = productSearch();
        search.setSelectCaption(QStringLiteral("&Select Product"));
        search.setProduct(*product);
        ui::setDefaultPointer();
        opened = true;
        ui::ScreenHost::instance().openModal(search, [product, then, shown = QPointer<ProductSearch>(&search)](int) {
            runEntry(FindLocation, [&] {
                if (shown)
                    shown->setProduct(gProduct());  // the search never keeps a record of its caller
                const QString key = product->Key.trimmed();
                if (!key.isEmpty() && key != u"na")
                    gBusiness().busGetProduct(*product, QStringLiteral("ID"));
                ui::setDefaultPointer();
            });
            if (then)
                then(*product);
        });
    });
    if (!opened && then)
        then(*product);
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
        Product_ConfirmSaveChangesThen([] {
            runProcedure("Product_New", [] {
                gProduct().Create();
                ProductDetail &screen = productDetail();
                screen.Product_ObjectToScreen();
                screen.selectCampaign(gPreference().Campaign_ID.trimmed());
                screen.SetButtonStatus(QStringLiteral("Product_New"));  // the number box focused
                shell::gRecordStatus() = QStringLiteral("Product_New");  // later activations keep this state
            });
        });
    });
}

void Product_Find()
{
    runProcedure("Product_Find", [] {
        Product_ConfirmSaveChangesThen([] {
            runProcedure("Product_Find", [] {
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
        });
    });
}

} // namespace products
