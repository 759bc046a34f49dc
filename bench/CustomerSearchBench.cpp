// The customer search and lists over 10,000 customers, each with one telephone. Goal: a search
// <= 20 ms median, whatever its type.


#include <benchmark/benchmark.h>

#include "app/data/DataAccessLayer.h"
#include "app/data/DatabaseFunctions.h"
#include "tests/app/data/DataFolder.h"
#include "tests/app/data/CustomerFixture.h"

namespace {

constexpr int Customers = 10000;

class BenchDatabase {
public:
    BenchDatabase()
    {
        prepareDatabase();
        CustomerFixture::addManyCustomers(Customers);
    }

private:
    DataFolder m_folder;
};

BenchDatabase &database()
{
    static BenchDatabase instance;
    return instance;
}

// One benchmark per search type: the prefix searches scan the names, "phone" and "id" pick one
// customer, and "all" hands back every one of the 10,000 rows.
void BM_CustomerSearch(benchmark::State &state, const char *type, const char *text)
{
    database();
    DataAccessLayer dal;
    const SearchQuery query = CustomerFixture::customerSearch(QString::fromLatin1(type), QString::fromLatin1(text));
    for (auto _ : state) {
        const AccessResult<std::vector<CustomerSearchRow>> found = dal.dbFindCustomer(query);
        benchmark::DoNotOptimize(found.value.size());
    }
}
BENCHMARK_CAPTURE(BM_CustomerSearch, last, "last", "Kname")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CustomerSearch, first, "first", "Q")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CustomerSearch, file, "file", "Bname001")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CustomerSearch, phone, "phone", "555-4321")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CustomerSearch, id, "id", "5000")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CustomerSearch, all, "", "")->Unit(benchmark::kMillisecond);

void BM_CustomerList(benchmark::State &state)
{
    database();
    DataAccessLayer dal;
    for (auto _ : state) {
        const AccessResult<std::vector<CustomerListRow>> list = dal.dbLoadCustomerID();
        benchmark::DoNotOptimize(list.value.size());
    }
}
BENCHMARK(BM_CustomerList)->Unit(benchmark::kMillisecond);

} // namespace
