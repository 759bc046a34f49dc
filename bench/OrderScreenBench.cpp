// The order screens over a database of 50,000 orders. Goals: opening an order of 100 lines (load,
// grid, totals) <= 50 ms median; the order search listing 50,000 orders <= 45 ms median once
// settled, with 90 % of the searches <= 60 ms, and the first search of a session <= 120 ms;
// opening the order search with its list of 50,000 customers <= 100 ms, the first opening of a
// session <= 80 ms, and in line with the customers (a case at 250,000 shows it).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>

#include <algorithm>
#include <vector>

#include "app/data/DatabaseFunctions.h"
#include "app/data/OrderObject.h"
#include "app/data/PreferenceObject.h"
#include "app/services/BusinessServicesLayer.h"
#include "app/orders/OrderFunctions.h"
#include "app/orders/OrderScreens.h"
#include "app/orders/OrderSearch.h"
#include "app/shell/GlobalFunctions.h"
#include "app/shell/GlobalObjects.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/ui/ScreenHost.h"
#include "tests/app/data/DataFolder.h"
#include "tests/app/data/OrderFixture.h"

namespace {

const QString LinesCampaign = QStringLiteral("2005-01");
const QString SearchCampaign = QStringLiteral("2005-02");
constexpr qint64 BigOrder = 10;
constexpr int SearchedOrders = 50000;

class BenchDatabase {
public:
    BenchDatabase()
    {
        prepareDatabase();
        OrderFixture::addManyOrders(LinesCampaign, BigOrder, 1, 100, 100);
        OrderFixture::addManyOrders(SearchCampaign, 1000, SearchedOrders, 0, 0);
        OrderFixture::exec("UPDATE system_information SET tax1_enabled = 'Y', tax2_enabled = 'Y'");
        shell::GetSystemInfo(gPreference());
    }

private:
    DataFolder m_folder;
};

BenchDatabase &database()
{
    static BenchDatabase instance;
    return instance;
}

void BM_OpenOrderOf100Lines(benchmark::State &state)
{
    database();
    orders::orderDetail();  // loaded once, as the order search loads it before the first order
    for (auto _ : state) {
        shell::gOrder() = OrderObject();
        shell::gOrder().Id = QString::number(BigOrder);
        orders::mOrder_Load(shell::gOrder());
        benchmark::DoNotOptimize(orders::gOrderItems().size());
    }
    state.counters["lines"] = double(orders::gOrderItems().size());
}
BENCHMARK(BM_OpenOrderOf100Lines)->Unit(benchmark::kMillisecond);

// The order search limited to the campaign of the 50,000 orders, searched once.
orders::OrderSearch &listedSearch()
{
    database();
    orders::OrderSearch &search = orders::orderSearch();
    auto *campaign = search.findChild<QComboBox *>(QStringLiteral("cboCampaign"));
    campaign->setCurrentIndex(campaign->findText(SearchCampaign));
    search.Order_Search();  // the grid's rows exist from the second search on, as in use
    return search;
}

// The time that 90 % of the repetitions stay within.
double ninetiethPercentile(const std::vector<double> &times)
{
    if (times.empty())
        return 0;
    std::vector<double> sorted = times;
    std::sort(sorted.begin(), sorted.end());
    return sorted[std::min(sorted.size() - 1, (sorted.size() * 9 + 9) / 10 - 1)];
}

// One search a repetition, so that the spread of single searches shows (median and p90).
void BM_SearchListing50000Orders(benchmark::State &state)
{
    orders::OrderSearch &search = listedSearch();
    for (auto _ : state)
        search.Order_Search();
}
BENCHMARK(BM_SearchListing50000Orders)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(21)
    ->ComputeStatistics("p90", ninetiethPercentile);

// A new order search screen, loaded and shown; the database holds 50,000 customers (one per order).
orders::OrderSearch &openSearchScreen()
{
    auto *screen = new orders::OrderSearch();
    ui::ScreenHost::instance().attach(*screen, *screen, ui::ScreenHost::Ownership::DeleteOnUnload);
    ui::ScreenHost::instance().show(*screen);
    QCoreApplication::processEvents();
    return *screen;
}

void closeSearchScreen(orders::OrderSearch &screen)
{
    ui::ScreenHost::instance().unload(screen);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Opens and closes a new order search screen; only the opening is timed.
void openSearchScreenRepeatedly(benchmark::State &state)
{
    for (auto _ : state) {
        orders::OrderSearch &screen = openSearchScreen();
        state.PauseTiming();
        closeSearchScreen(screen);
        state.ResumeTiming();
    }
    state.counters["customers"] = double(gBusiness().busCustomerInfo_Load().size());
}

void BM_OpenOrderSearchWith50000Customers(benchmark::State &state)
{
    database();
    openSearchScreenRepeatedly(state);
}
BENCHMARK(BM_OpenOrderSearchWith50000Customers)->Unit(benchmark::kMillisecond)->Repetitions(5);

// The first opening of the order search after a start: the database file opened and keyed anew
// (as at start), then the screen opened (and closed, untimed).
void BM_FirstOpenOrderSearchOfASession(benchmark::State &state)
{
    database();
    for (auto _ : state) {
        state.PauseTiming();
        reloadDatabaseSettings();
        { DatabaseLease opened; }
        state.ResumeTiming();
        orders::OrderSearch &screen = openSearchScreen();
        state.PauseTiming();
        closeSearchScreen(screen);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstOpenOrderSearchOfASession)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(9);

// The first search after a start: the database file opened and keyed anew (as at start), the
// screen opened, then the one search timed.
void BM_FirstOrderSearchOfASession(benchmark::State &state)
{
    database();
    for (auto _ : state) {
        state.PauseTiming();
        reloadDatabaseSettings();
        { DatabaseLease opened; }  // the start opens and keys the file before any screen
        orders::OrderSearch &screen = openSearchScreen();
        auto *campaign = screen.findChild<QComboBox *>(QStringLiteral("cboCampaign"));
        campaign->setCurrentIndex(campaign->findText(SearchCampaign));
        state.ResumeTiming();
        screen.Order_Search();
        state.PauseTiming();
        closeSearchScreen(screen);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstOrderSearchOfASession)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(7);

// Sort Results by "Customer Filed By" over the 50,000 orders listed, then back by number.
void BM_SortListedOrdersByName(benchmark::State &state)
{
    orders::OrderSearch &search = listedSearch();
    auto *sort = search.findChild<QComboBox *>(QStringLiteral("cboSort"));
    for (auto _ : state) {
        sort->setCurrentIndex(2);
        search.cmdSort_Click();
        sort->setCurrentIndex(0);
        search.cmdSort_Click();
    }
}
BENCHMARK(BM_SortListedOrdersByName)->Unit(benchmark::kMillisecond);

// The service call alone, to tell the database's share from the grid's.
void BM_OrderSearchService(benchmark::State &state)
{
    database();
    for (auto _ : state)
        benchmark::DoNotOptimize(gBusiness().busOrder_Search(QString(), QString(), SearchCampaign).size());
}
BENCHMARK(BM_OrderSearchService)->Unit(benchmark::kMillisecond);

// The customer list the order search opens with, read alone: the database's share of the opening.
void BM_CustomerListService(benchmark::State &state)
{
    database();
    for (auto _ : state)
        benchmark::DoNotOptimize(gBusiness().busCustomerInfo_Load().size());
}
BENCHMARK(BM_CustomerListService)->Unit(benchmark::kMillisecond);

// Customers without orders, named as the orders' customers are, up to `count` customers in all
// (customer 2 up); one transaction. Runs last, so the cases above keep their 50,000 customers.
void addCustomersUpTo(int count)
{
    DatabaseLease lease;
    db::Transaction tx(lease.connection());
    db::Statement insert(lease.connection(),
                         "INSERT OR IGNORE INTO customer (customer_id, language_id, customer_file_by) VALUES (?, ?, ?)");
    for (qint64 customer = 2; customer < 2 + count; ++customer) {
        insert.reset();
        insert.bindAll({customer, int(customer % 2), QStringLiteral("Customer %1").arg(customer)});
        insert.step();
    }
    tx.commit();
}

// Five times the customers of the case above: the opening grows in line with the customers.
void BM_OpenOrderSearchWith250000Customers(benchmark::State &state)
{
    database();
    static const bool added = (addCustomersUpTo(250000), true);
    benchmark::DoNotOptimize(added);
    openSearchScreenRepeatedly(state);
}
BENCHMARK(BM_OpenOrderSearchWith250000Customers)->Unit(benchmark::kMillisecond)->Repetitions(5);

} // namespace
