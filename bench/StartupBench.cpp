// The whole program, from exec to the dashboard painted, on 2,000 customers and 50,000 order lines
// in the current campaign: the program (build/bin/dorvanta, or the one DORVANTA_BENCH_PROGRAM
// names, to time another build side by side) runs with DORVANTA_QUIT_AT_DASHBOARD, which ends the
// splash at once and the program once the dashboard has painted. Goal: <= 250 ms median. The
// dashboard's actual figures over those 50,000 lines alone: goal <= 60 ms, and <= 50 ms for the
// first computation after the database was opened, as at the start.
//
// The start after a crash (BM_StartAfterACrash): the same start, on the same database, with the
// journal of a program killed halfway through its transaction beside it (a cache of a few pages, so
// that changed pages went into the file before any commit). The start keeps both files, plays the
// journal, checks the database and removes the copies before it goes on as above. Goal: at or
// under the instructions the start took before each salt's key was derived once (callgrind,
// toggled on shell::Main).
//
// Start to dashboard with the splash screen skipped by a key, on a database of 2,000 customers
// and 50,000 order lines (10 campaigns of 500 orders of 10 lines). Goal: <= 0.5 s. Each round
// starts as the program does: the database is opened and keyed anew, the settings read, the
// splash shown and the dashboard loaded with the current campaign's figures (its 5,000 lines read
// and totalled). A second case puts all 50,000 lines in the current campaign.

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>

#include "app/data/DataLocation.h"
#include "app/data/DatabaseFunctions.h"
#include "app/shell/AdminSplashScreenDetail.h"
#include "app/shell/CampaignActuals.h"
#include "app/shell/Dashboard.h"
#include "app/shell/DashboardFunctions.h"
#include "platform/basic/ScriptedUiService.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include "platform/ui/ScreenHost.h"
#include "tests/app/shell/FileBytes.h"

namespace {

constexpr int Customers = 2000;
constexpr int Campaigns = 10;
constexpr int OrdersPerCampaign = 500;
constexpr int LinesPerOrder = 10;
constexpr int ProductsPerCampaign = 200;

QString campaignName(int index)
{
    return QStringLiteral("2005-%1").arg(index + 1, 2, 10, QLatin1Char('0'));
}

void writeCustomers(db::Connection &c)
{
    for (qint64 id = 2; id < 2 + Customers; ++id) {
        const QString name = QStringLiteral("Customer %1").arg(id, 5, 10, QLatin1Char('0'));
        c.execute("INSERT INTO customer (customer_id, language_id, customer_file_by, customer_lastname, "
                  "customer_territory) VALUES (?, 0, ?, ?, 'North')",
                  {id, name, name});
        c.execute("INSERT INTO telephone_no (customer_id, phone_type_id, phone_area_code, phone_number) "
                  "VALUES (?, 0, '514', '555-0100')",
                  {id});
        c.execute("INSERT INTO address (customer_id, address_type_id, address_street, address_city, "
                  "address_postal_zip, address_mailing_address) VALUES (?, 0, '1 Main St', 'Laval', 'H7A 1A1', 'y')",
                  {id});
    }
}

// `campaigns` campaigns of orders; with `allInCurrent` every order goes to the current campaign.
void writeOrders(db::Connection &c, bool allInCurrent)
{
    qint64 order = 1;
    for (int k = 0; k < Campaigns; ++k) {
        const QString campaign = campaignName(allInCurrent ? 0 : k);
        const qint64 firstProduct = 10 + qint64(k) * ProductsPerCampaign;
        for (int p = 0; p < ProductsPerCampaign; ++p)
            c.execute("INSERT INTO product (product_key, product_id, campaign_id, product_price, product_desc, "
                      "product_desc_french) VALUES (?, ?, ?, '9.99', 'Product', 'Produit')",
                      {firstProduct + p, 1000 + p, campaign});
        for (int o = 0; o < OrdersPerCampaign; ++o, ++order) {
            c.execute("INSERT INTO orders (order_no, location_id, campaign_id, customer_id, order_tax1, order_tax2, "
                      "order_processing_charge, order_tax1_enabled, order_tax2_enabled) "
                      "VALUES (?, 10, ?, ?, '5', '7.5', '2.50', 'Y', 'Y')",
                      {order, campaign, 2 + order % Customers});
            for (int l = 0; l < LinesPerOrder; ++l)
                c.execute("INSERT INTO order_item (product_key, order_no, discount_type_id, item_discount_amt, "
                          "tax1_rate, tax2_rate, item_quantity, item_price, item_credit_flag) "
                          "VALUES (?, ?, ?, '10', '5', '7.5', ?, '9.99', 'n')",
                          {firstProduct + (o + l) % ProductsPerCampaign, order, l % 4, 1 + l % 3});
        }
    }
}

/// How the decimal cells of the lines are stored.
enum class DecimalForm : std::uint8_t {
    Own,    // as the program stores them: "." decimal
    Other,  // as an older database or a restored backup may hold them: "," decimal
};

class BenchDatabase {
public:
    explicit BenchDatabase(bool allInCurrent, DecimalForm form = DecimalForm::Own)
    {
        qputenv("DORVANTA_HOME", m_dir.path().toLocal8Bit());
        reloadDatabaseSettings();
        prepareDatabase();
        DatabaseLease lease;
        db::Transaction tx(lease.connection());
        lease.connection().execute("UPDATE system_information SET campaign_id = ?, campaignEndDate = '30/06/2005', "
                                   "campaignCustomersServed = 500, campaignAvgOrder = '30'",
                                   {campaignName(0)});
        writeCustomers(lease.connection());
        writeOrders(lease.connection(), allInCurrent);
        if (form == DecimalForm::Other)
            lease.connection().execute("UPDATE order_item SET item_price = '9,99', item_discount_amt = '12,5', "
                                       "tax2_rate = '7,5'");
        tx.commit();
    }

    QString folder() const { return m_dir.path(); }

    void use() const
    {
        qputenv("DORVANTA_HOME", m_dir.path().toLocal8Bit());
        reloadDatabaseSettings();  // a new start opens and keys the file again
    }

private:
    QTemporaryDir m_dir;
};

/// Starts the program on `database` once an iteration, up to the dashboard; `layOut`, when given,
/// lays files out in the data folder before each start (outside the timing).
void startToDashboard(benchmark::State &state, const BenchDatabase &database,
                      const std::function<bool()> &layOut = {})
{
    basic::ScriptedUiService ui;
    basic::ScopedUiService scope(ui);
    for (auto _ : state) {
        state.PauseTiming();
        database.use();
        if (layOut && !layOut())
            state.SkipWithError("the data folder could not be laid out");
        state.ResumeTiming();
        if (shell::Main() != shell::StartResult::Started)
            state.SkipWithError("the database did not open");
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QCoreApplication::sendEvent(shell::splashScreen(), &key);
        QCoreApplication::processEvents();
        shell::Dashboard *dashboard = shell::dashboard();
        if (!dashboard || !dashboard->isVisible())
            state.SkipWithError("the dashboard is not shown");
        state.PauseTiming();
        if (dashboard)
            ui::ScreenHost::instance().unload(*dashboard);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    if (ui.count(basic::ScriptedUiService::Kind::ErrorBox) != 0)
        state.SkipWithError("an error box was shown");
    if (ui.count(basic::ScriptedUiService::Kind::Message) != 0)
        state.SkipWithError("the start told of something");
}

void BM_StartToDashboard(benchmark::State &state)
{
    static const BenchDatabase database(false);
    startToDashboard(state, database);
}
BENCHMARK(BM_StartToDashboard)->Unit(benchmark::kMillisecond)->Iterations(10);

const BenchDatabase &allLinesInTheCurrentCampaign()
{
    static const BenchDatabase database(true);
    return database;
}

void BM_StartToDashboardAllLinesInTheCurrentCampaign(benchmark::State &state)
{
    startToDashboard(state, allLinesInTheCurrentCampaign());
}
BENCHMARK(BM_StartToDashboardAllLinesInTheCurrentCampaign)->Unit(benchmark::kMillisecond)->Iterations(5);

/// The database's file and the journal of a transaction that made a table, changed every customer
/// and was cut short (read while it is open, as a kill leaves them).
struct CrashFiles {
    QByteArray database;
    QByteArray journal;
};

CrashFiles crashOf(const BenchDatabase &database)
{
    database.use();
    closeDatabase();
    const QString path = QDir(database.folder()).filePath(QStringLiteral("dorvanta.mdb"));
    CrashFiles crash;
    db::Connection writer(path, DataLocation::databasePassword());
    writer.executeScript("PRAGMA cache_size=4;");
    db::Transaction tx(writer);
    // A table made first: the journal holds the first page's image before the pages it spills.
    writer.executeScript("CREATE TABLE cut_short (n INTEGER);");
    writer.execute("UPDATE customer SET customer_lastname = upper(customer_lastname)");
    crash.database = filebytes::contents(path);
    crash.journal = filebytes::contents(path + QStringLiteral("-journal"));
    return crash;  // rolled back
}

void BM_StartAfterACrash(benchmark::State &state)
{
    static const BenchDatabase database(true);
    static const CrashFiles crash = crashOf(database);
    if (crash.journal.isEmpty()) {
        state.SkipWithError("no journal was left");
        return;
    }
    const QString path = QDir(database.folder()).filePath(QStringLiteral("dorvanta.mdb"));
    startToDashboard(state, database, [&path] {
        return filebytes::writeFile(path, crash.database) &&
               filebytes::writeFile(path + QStringLiteral("-journal"), crash.journal);
    });
}
BENCHMARK(BM_StartAfterACrash)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ProgramStartToDashboard(benchmark::State &state)
{
    static const BenchDatabase database(true);  // its own folder: no start in this process locks it
    QString program = qEnvironmentVariable("DORVANTA_BENCH_PROGRAM");
    if (program.isEmpty())
        program = QCoreApplication::applicationDirPath() + QStringLiteral("/dorvanta");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DORVANTA_HOME"), database.folder());
    environment.insert(QStringLiteral("DORVANTA_QUIT_AT_DASHBOARD"), QStringLiteral("1"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (auto _ : state) {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(program, {});
        if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit ||
            process.exitCode() != 0) {
            state.SkipWithError("the program did not end by itself at the dashboard");
            process.kill();
            process.waitForFinished();
            break;
        }
    }
}
BENCHMARK(BM_ProgramStartToDashboard)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(9);

void BM_DashboardActualFigures(benchmark::State &state)
{
    allLinesInTheCurrentCampaign().use();
    { DatabaseLease keyed; }  // the start opens and keys the file before the dashboard reads
    for (auto _ : state) {
        const shell::CampaignActuals actuals = shell::CalculateCampaignActuals(campaignName(0), basic::Language::English);
        if (actuals.orders != Campaigns * OrdersPerCampaign)
            state.SkipWithError("not every order was counted");
    }
}
BENCHMARK(BM_DashboardActualFigures)->Unit(benchmark::kMillisecond)->Repetitions(5);

// The same figures over the same lines with their prices, discounts and rates stored with a
// decimal comma ("9,99", "12,5"), as an older database or a restored backup may hold them.
void BM_DashboardActualFiguresOtherDecimalForm(benchmark::State &state)
{
    static const BenchDatabase database(true, DecimalForm::Other);
    database.use();
    { DatabaseLease keyed; }
    for (auto _ : state) {
        const shell::CampaignActuals actuals = shell::CalculateCampaignActuals(campaignName(0), basic::Language::English);
        if (actuals.orders != Campaigns * OrdersPerCampaign)
            state.SkipWithError("not every order was counted");
    }
}
BENCHMARK(BM_DashboardActualFiguresOtherDecimalForm)->Unit(benchmark::kMillisecond)->Repetitions(5);

// The same figures as the start computes them: the first computation after the file was opened
// and keyed anew, so nothing of it is in the engine's cache yet. Goal: <= 50 ms median.
void BM_DashboardFirstFigures(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        allLinesInTheCurrentCampaign().use();
        { DatabaseLease keyed; }
        state.ResumeTiming();
        const shell::CampaignActuals actuals = shell::CalculateCampaignActuals(campaignName(0), basic::Language::English);
        if (actuals.orders != Campaigns * OrdersPerCampaign)
            state.SkipWithError("not every order was counted");
    }
}
BENCHMARK(BM_DashboardFirstFigures)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(9);

} // namespace
