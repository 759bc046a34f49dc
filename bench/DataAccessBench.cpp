// A data-access call on the kept connection (acquire, one SELECT by key, release) next to what
// each call would cost if it opened and keyed the file afresh. Goal: the call at <= 1 ms median.


#include <benchmark/benchmark.h>

#include "app/data/AccessFrame.h"
#include "app/data/DatabaseFunctions.h"
#include "tests/app/data/DataFolder.h"
#include "app/data/DataLocation.h"
#include "platform/db/Connection.h"

namespace {

/// One database in a temporary data folder, shared by the benchmarks of this program.
class BenchDatabase {
public:
    BenchDatabase()
    {
        prepareDatabase();
        runDataAccess(u"seedCustomers", [](AccessFrame &f) {
            for (qint64 id = 2; id <= 2000; ++id)
                f.execute("INSERT INTO customer (customer_id, customer_lastname, customer_file_by) VALUES (?, ?, ?)",
                          {id, QStringLiteral("Name %1").arg(id), QStringLiteral("File %1").arg(id)});
        });
    }

private:
    DataFolder m_folder;
};

BenchDatabase &database()
{
    static BenchDatabase instance;
    return instance;
}

constexpr char SelectCustomer[] = "SELECT customer_lastname, customer_file_by FROM customer WHERE customer_id = ?";

void BM_DataAccessCallOnKeptConnection(benchmark::State &state)
{
    database();
    qint64 id = 2;
    for (auto _ : state) {
        QString last;
        runDataAccess(u"dbLoadCustomer", [&](AccessFrame &f) {
            last = f.query(SelectCustomer, {id}).text(QStringLiteral("customer_lastname"));
        });
        benchmark::DoNotOptimize(last);
        id = id % 1999 + 2;
    }
}
BENCHMARK(BM_DataAccessCallOnKeptConnection)->Unit(benchmark::kMicrosecond);

void BM_FreshKeyedOpenPerCall(benchmark::State &state)
{
    database();
    const QString path = DataLocation::databasePath();
    const QByteArray key = DataLocation::databasePassword();
    for (auto _ : state) {
        db::Connection connection(path, key);
        benchmark::DoNotOptimize(connection.query(SelectCustomer, {qint64(2)}).rowCount());
    }
}
BENCHMARK(BM_FreshKeyedOpenPerCall)->Unit(benchmark::kMillisecond);

} // namespace
