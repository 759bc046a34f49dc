// A second program that does one of the program's own writes on the database of its data folder
// (DORVANTA_HOME, password as the program reads it), through the data access as the screens call
// it, for the tests that kill it at each step of the write's transaction:
//   app_shell_test_saver save|backorder|import
//   save       a new order of customer 2 in campaign 2005-07, with a long invoice message
//   backorder  the line of product 50 of order 100 (customer 2, campaign 2005-07) moves to the
//              customer's order of the next campaign
//   import     ImportedProducts products of campaign 2005-09, in one transaction
// It prints "done" and ends with 0 once the write is committed, or prints what went wrong and
// ends with 1. An error box is answered Cancel (the write leaves nothing).

#include <QCoreApplication>
#include <QString>

#include <cstdio>
#include <string_view>
#include <vector>

#include "app/data/BackOrder.h"
#include "app/data/DataAccessLayer.h"
#include "app/data/DatabaseFunctions.h"
#include "app/data/OrderObject.h"
#include "app/data/ProductObject.h"
#include "app/services/OrderAmounts.h"
#include "platform/basic/ScriptedUiService.h"

namespace {

constexpr int ImportedProducts = 300;

bool saveOrder()
{
    OrderObject order;
    order.Id = QStringLiteral("New");
    order.Customer_ID = QStringLiteral("2");
    order.Location = QStringLiteral("10");
    order.Campaign = QStringLiteral("2005-07");
    order.theDate = QStringLiteral("05/03/2005");
    order.Description = QStringLiteral("Saved before the power cut");
    order.InvoiceMessage = QStringLiteral("Thank you for your order. ").repeated(200);
    order.Tax1 = QStringLiteral("5.00");
    order.Tax2 = QStringLiteral("7.50");
    order.ProcessingCharge = QStringLiteral("2.50");
    order.Tax_Compound = QStringLiteral("n");
    order.Tax1Enabled = QStringLiteral("Y");
    order.Tax2Enabled = QStringLiteral("Y");
    return DataAccessLayer().dbSaveOrder(order) == AccessStatus::Done;
}

bool backOrder()
{
    BackOrderRequest request;
    request.line.Order_ID = QStringLiteral("100");
    request.line.Product_Key = QStringLiteral("50");
    request.line.Qty = 2;
    request.line.Price = QStringLiteral("12.50");
    request.line.Discount_Type = QStringLiteral("1");
    request.line.Discount_Amt = QStringLiteral("0");
    request.line.Unit_Tax1 = QStringLiteral("5");
    request.line.Unit_Tax2 = QStringLiteral("7.5");
    request.line.Page = QStringLiteral("33");
    request.line.strCredit_flag = QStringLiteral("n");
    request.line.Unit_Tax_compound = QStringLiteral("n");
    request.openCampaign = QStringLiteral("2005-07");
    request.openMessage = QStringLiteral("Product# 001234 is on backorder.");
    request.newOrder.Customer_ID = QStringLiteral("2");
    request.newOrder.theDate = QStringLiteral("02/04/2005");
    request.newOrder.Location = QStringLiteral("10");
    request.newOrder.Tax1 = QStringLiteral("5");
    request.newOrder.Tax2 = QStringLiteral("7.5");
    request.newOrder.Tax_Compound = QStringLiteral("n");
    request.newOrder.Tax1Enabled = QStringLiteral("Y");
    request.newOrder.Tax2Enabled = QStringLiteral("Y");
    request.newOrder.InvoiceMessage = QStringLiteral("This order includes items that were previously on backorder.");
    request.receivingNotice = request.newOrder.InvoiceMessage;
    const AccessResult<BackOrderResult> run = DataAccessLayer().dbBackOrderLine(request, OrderAmounts::mergeDifferences);
    return run.ok() && run.value.outcome == BackOrderOutcome::Created;
}

bool importProducts()
{
    std::vector<ProductObject> products(ImportedProducts);
    for (int i = 0; i < ImportedProducts; ++i) {
        ProductObject &p = products[size_t(i)];
        p.Create();
        p.Id = QString::number(5000 + i);
        p.CampaignNumber = QStringLiteral("2005-09");
        p.Language = QStringLiteral("1");
        p.Desc_E = QStringLiteral("Imported lipstick shade %1").arg(i);
        p.Desc_F = QStringLiteral("Rouge à lèvres importé, teinte %1").arg(i);
        p.Price = QStringLiteral("14.25");
        p.GST = QStringLiteral("Y");
        p.PST = QStringLiteral("Y");
        p.Colour = QStringLiteral("red");
        p.Units = QStringLiteral("1");
    }
    return DataAccessLayer().dbImportProducts(products) == AccessStatus::Done;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const std::string_view write = argc == 2 ? argv[1] : "";
    if (write != "save" && write != "backorder" && write != "import") {
        std::fprintf(stderr, "usage: %s save|backorder|import\n", argv[0]);
        return 2;
    }
    basic::ScriptedUiService ui;
    const basic::ScopedUiService scope(ui);
    const bool done = write == "save" ? saveOrder() : write == "backorder" ? backOrder() : importProducts();
    endDatabase();
    std::printf(done ? "done\n" : "refused\n");
    return done ? 0 : 1;
}
