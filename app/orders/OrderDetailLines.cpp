#include "app/orders/OrderDetail.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>

#include <utility>

#include "app/data/CustomerObject.h"
#include "app/data/OrderItemObject.h"
#include "app/data/OrderObject.h"
#include "app/data/ProductObject.h"
#include "app/orders/OrderDetailSteps.h"
#include "app/orders/OrderFunctions.h"
#include "app/orders/OrderItemDetail.h"
#include "app/orders/OrderScreens.h"
#include "app/orders/WorkingLanguage.h"
#include "app/services/BusinessServicesLayer.h"
#include "app/shell/GlobalObjects.h"
#include "platform/basic/Numbers.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/ScreenHost.h"

namespace orders {

using shell::gOrder;
using shell::gOrderItem;

namespace {

constexpr int ProductNumberColumn = 3;

// cboSort's entries in their order: "#", "Campaign", "Page", "Product #", "Description".
constexpr ui::FlexGrid::SortMode SortModes[] = {
    ui::FlexGrid::SortMode::NumericAscending, ui::FlexGrid::SortMode::TextAscendingNoCase,
    ui::FlexGrid::SortMode::NumericAscending, ui::FlexGrid::SortMode::NumericAscending,
    ui::FlexGrid::SortMode::TextAscendingNoCase};

} // namespace

bool OrderDetail::askLineQuestion(const char *english, const char *french)
{
    return askOrderQuestion(QString::fromUtf8(englishMessages() ? english : french), true);
}

void OrderDetail::askLineQuestionThen(const char *step, const char *english, const char *french,
                                      std::function<void()> onYes)
{
    // The command goes on with Yes inside the handling of the answer, in its own error frame: a
    // key typed right after Yes finds the lines as the command leaves them.
    askOrderQuestionThen(QString::fromUtf8(englishMessages() ? english : french), true,
                         [screen = QPointer<OrderDetail>(this), step, onYes = std::move(onYes)](bool yes) {
                             if (yes && screen)
                                 runOrderDetailStep(step, onYes);
                         });
}

void OrderDetail::openItemScreen(const char *step)
{
    // The totals follow the lines the item screen stored once it has closed, inside the handling
    // of the key or click that closed it: a key typed right after its OK or Close reaches the
    // order screen with the command over and its totals shown.
    ui::ScreenHost::instance().openModal(orderItemDetail(), [screen = QPointer<OrderDetail>(this), step](int) {
        if (screen)
            runOrderDetailStep(step, [&] { screen->CalculateAll(); });
    });
}

bool OrderDetail::saveHeaderFirst()
{
    if (mOrder_Save().trimmed() == QLatin1String(SaveRefused))
        return false;  // the save said why
    setOrderCommandsEnabled(true);
    cmdSort_Click();  // the save reloaded the grid in line order
    return true;
}

void OrderDetail::cmdAddProduct_Click()
{
    runOrderDetailStep("cmdAddProduct_Click", [this] {
        if (!saveHeaderFirst())
            return;
        OrderItemObject &line = gOrderItem();
        line.Clear();
        shell::gProduct().Clear();
        // The order's own campaign: a late order of the previous campaign takes that catalogue.
        const QString campaign = gOrder().Campaign.trimmed();
        line.CampaignNumber = campaign.isEmpty() ? gPreference().Campaign_ID : campaign;
        line.Unit_Tax1 = gOrder().Tax1;
        line.Unit_Tax2 = gOrder().Tax2;
        line.Unit_Tax_compound = m_compound->isChecked() ? QStringLiteral("y") : QStringLiteral("n");
        applyCustomerDiscount(line);
        orderItemDetail().prepareNewLine();
        openItemScreen("cmdAddProduct_Click");
    });
}

void OrderDetail::cmdEditProduct_Click()
{
    runOrderDetailStep("cmdEditProduct_Click", [this] {
        const int row = m_grid->row();
        m_grid->setRow(row);
        if (row <= 0)
            return;
        // A fresh record: a credit flag left by the line edited before must not carry over.
        OrderItemObject &line = gOrderItem();
        line.Clear();
        GridToItem(row);
        // The commit reloads the order from the database: what was typed in the header is stored
        // first, as for a new line, so the reload cannot throw it away. The line edited stays the
        // one the grid shows chosen.
        const QString key = lineKeyAt(row);
        if (!saveHeaderFirst())
            return;
        showLineOf(key);
        orderItemDetail().prepareUpdate();
        line.strDiscountDefault.clear();  // an edited line keeps its own discount
        // The line's own product, for its quantity special and as the product the line keeps.
        ProductObject &product = shell::gProduct();
        product.Clear();
        product.Key = line.Product_Key;
        BusinessServicesLayer().busGetProduct(product, QStringLiteral("ID"));
        line.Units = product.Units;
        openItemScreen("cmdEditProduct_Click");
    });
}

void OrderDetail::cmdDeleteProduct_Click()
{
    runOrderDetailStep("cmdDeleteProduct_Click", [this] {
        const int row = m_grid->row();
        const QString number = row > 0 ? m_grid->textMatrix(row, ProductNumberColumn).trimmed() : QString();
        if (number.isEmpty())
            return;  // no line chosen: nothing to ask about
        // The "#" cell travels with its row through every sort and names the line's array row.
        const std::size_t index = std::size_t(basic::Val(m_grid->textMatrix(row, 0)));
        askLineQuestionThen("cmdDeleteProduct_Click", "Are you sure you want to delete this item?",
                            "Êtes-vous sur(e) de vouloir effacer cet article?", [this, number, index] {
                                const OrderItemList &lines = gOrderItems();
                                if (index < 1 || index > lines.size())
                                    return;
                                const QString productKey = lines[index - 1].productKey;
                                // The deletion reloads the order: the header's typing is stored
                                // first (see above).
                                if (!saveHeaderFirst())
                                    return;
                                OrderItemObject &line = gOrderItem();
                                line.Product_ID = number;
                                line.Order_ID = m_orderCode->text();
                                line.Product_Key = productKey;
                                if (BusinessServicesLayer().busOrderItem_Delete(line) == AccessStatus::Cancelled)
                                    return;
                                m_grid->setCol(0);
                                mOrder_Load(gOrder());
                                cmdSort_Click();
                            });
    });
}

void OrderDetail::cmdRemoveAllProducts_Click()
{
    runOrderDetailStep("cmdRemoveAllProducts_Click", [this] {
        askLineQuestionThen("cmdRemoveAllProducts_Click",
                            "Are you sure you want to delete all the items from this order?",
                            "Êtes-vous sur(e) de vouloir effacer tous les articles de cette commande?", [this] {
                                gOrderItem().Order_ID = m_orderCode->text();
                                if (BusinessServicesLayer().busOrderAllItem_Delete(gOrderItem())
                                    == AccessStatus::Cancelled)
                                    return;
                                gOrderItems().clear();
                                m_grid->setCol(0);
                                gridItem_Initialize();
                                CalculateAll();
                            });
    });
}

void OrderDetail::cmdSort_Click()
{
    const int choice = m_sort->currentIndex();
    if (choice < 0 || choice >= int(std::size(SortModes)))
        return;
    m_grid->setCol(choice);
    m_grid->sort(choice, SortModes[choice]);
}

} // namespace orders
