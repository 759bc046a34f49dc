// Customer invoices from the database to a PDF file. Goals: one invoice of a 100-line order
// <= 150 ms; 50 invoices of 20 lines each <= 2 s. The 50 invoices are also printed with their
// lines' prices, rates and discounts stored with a decimal comma.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QStringList>
#include <QTemporaryDir>

#include "app/data/DatabaseFunctions.h"
#include "app/data/PreferenceObject.h"
#include "app/reports/InvoicePrintRun.h"
#include "app/shell/GlobalFunctions.h"
#include "tests/app/data/DataFolder.h"
#include "tests/app/data/OrderFixture.h"

namespace {

constexpr qint64 BigOrder = 10;
constexpr qint64 FirstSmallOrder = 1000;
constexpr int SmallOrders = 50;
constexpr qint64 FirstOtherFormOrder = 2000;

class BenchDatabase {
public:
    BenchDatabase()
    {
        prepareDatabase();
        OrderFixture::addManyOrders(QStringLiteral("2005-01"), FirstSmallOrder, SmallOrders, 20, 100);
        // One order holding each of the 100 products once (the fixture's keys start at 1000).
        OrderFixture::addOrder({.number = BigOrder, .customer = 2, .campaign = QStringLiteral("2005-01")});
        for (qint64 product = 1000; product < 1100; ++product)
            OrderFixture::addLine({.order = BigOrder, .product = product, .quantity = 1 + product % 3});
        // The same small orders again, their prices, rates and discount amounts stored with a
        // decimal comma, each kind of discount in turn.
        for (int i = 0; i < SmallOrders; ++i)
            OrderFixture::addOrder({.number = FirstOtherFormOrder + i, .customer = 2 + i, .campaign = QStringLiteral("2005-01")});
        OrderFixture::exec("INSERT INTO order_item (product_key, order_no, discount_type_id, item_discount_amt, "
                           "tax1_rate, tax2_rate, item_quantity, item_price, item_credit_flag, item_inventory_flag, "
                           "item_page) SELECT product_key, order_no + ?, rowid % 4, '12,5', tax1_rate, '7,5', "
                           "item_quantity, '9,99', item_credit_flag, item_inventory_flag, item_page FROM order_item "
                           "WHERE order_no BETWEEN ? AND ?",
                           {FirstOtherFormOrder - FirstSmallOrder, FirstSmallOrder, FirstSmallOrder + SmallOrders - 1});
        shell::GetSystemInfo(gPreference());
    }

    QString pdf() const { return m_output.filePath(QStringLiteral("invoices.pdf")); }

private:
    DataFolder m_folder;
    QTemporaryDir m_output;
};

BenchDatabase &database()
{
    static BenchDatabase instance;
    return instance;
}

void printToPdf(benchmark::State &state, const QStringList &orders)
{
    BenchDatabase &db = database();
    for (auto _ : state) {
        const auto result = reports::InvoicePrintRun(reports::InvoiceOutput::Pdf, db.pdf()).print(orders);
        if (result != reports::InvoiceRunResult::Printed)
            state.SkipWithError("the print run did not print");
    }
}

void BM_OneInvoiceOf100Lines(benchmark::State &state)
{
    printToPdf(state, {QString::number(BigOrder)});
}
BENCHMARK(BM_OneInvoiceOf100Lines)->Unit(benchmark::kMillisecond);

void BM_FiftyInvoicesOf20Lines(benchmark::State &state)
{
    QStringList orders;
    for (int i = 0; i < SmallOrders; ++i)
        orders << QString::number(FirstSmallOrder + i);
    printToPdf(state, orders);
}
BENCHMARK(BM_FiftyInvoicesOf20Lines)->Unit(benchmark::kMillisecond);

void BM_FiftyInvoicesOf20LinesOtherDecimalForm(benchmark::State &state)
{
    QStringList orders;
    for (int i = 0; i < SmallOrders; ++i)
        orders << QString::number(FirstOtherFormOrder + i);
    printToPdf(state, orders);
}
BENCHMARK(BM_FiftyInvoicesOf20LinesOtherDecimalForm)->Unit(benchmark::kMillisecond);

} // namespace
