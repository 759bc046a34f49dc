// A restore of a backup over the live database (DatabaseBackup::restoreFrom, the whole of it: the
// first look, the copy beside the database and its check, the wait for the lock, the kept copy of
// the database it replaces and the copy into the live file), on databases of about 10, 100 and
// 500 MB of calendar rows, the backup made from the same database. One restore a repetition; the
// kept database of each is removed outside the timing. Counters: peak_MB, the process's resident
// peak during the restore; cpu_s, the process's CPU (every thread) during it.
//
// BM_EngineBackup is the measure of the restore: a plain online backup of the engine (keyed with
// the password, into a new file) of the same database. Goal: a restore toward 2 times it, at least
// under 4.4 times.
//
// The same source builds against earlier code that has restoreFrom, to time it side by side.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include <sys/resource.h>

#include "app/data/DataLocation.h"
#include "app/data/DatabaseFunctions.h"
#include "app/shell/DatabaseBackup.h"
#include "bench/PeakMemory.h"
#include "platform/db/Connection.h"
#include "platform/db/OnlineBackup.h"
#include "platform/db/Transaction.h"

namespace {

double processCpuSeconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

/// Grows the program's database by about `megabytes` of calendar rows, in one transaction.
void grow(int megabytes)
{
    const DatabaseLease lease;
    db::Transaction tx(lease.connection());
    const QString activity(1000, QLatin1Char('r'));
    for (int i = 0; i < megabytes * 1000; ++i)
        lease.connection().execute("INSERT INTO calendar (calDate, calTime, activity) VALUES (?, ?, ?)",
                                   {QStringLiteral("01/01/2099"), QStringLiteral("09:00"), activity});
    tx.commit();
}

/// The program's database in the data folder `home`, of about `megabytes` of calendar rows.
void makeDatabaseIn(const QTemporaryDir &home, int megabytes)
{
    qputenv("DORVANTA_HOME", QFile::encodeName(home.path()));
    reloadDatabaseSettings();
    prepareDatabase();
    grow(megabytes);
}

void BM_Restore(benchmark::State &state)
{
    QTemporaryDir home;
    QTemporaryDir backups;
    makeDatabaseIn(home, int(state.range(0)));
    const shell::DatabaseBackup files = shell::DatabaseBackup::forProgram();
    if (!files.backupTo(backups.path()).ok()) {
        state.SkipWithError("the backup failed");
        return;
    }
    closeDatabase();
    const QString backup = files.copyPathIn(backups.path());
    double peak = 0;
    double cpu = 0;
    for (auto _ : state) {
        // Each restore as the program's first: no key derived before it.
        state.PauseTiming();
        reloadDatabaseSettings();
        const shell::DatabaseBackup restoring = shell::DatabaseBackup::forProgram();
        state.ResumeTiming();
        resetPeakMemory();
        const double before = processCpuSeconds();
        const shell::BackupOutcome restored = restoring.restoreFrom(backup);
        cpu += processCpuSeconds() - before;
        peak = std::max(peak, peakMegabytes());
        state.PauseTiming();
        if (!restored.ok()) {
            state.SkipWithError(restored.detail.toStdString().c_str());
            break;
        }
        QFile::remove(restored.keptAs);
        state.ResumeTiming();
    }
    state.counters["peak_MB"] = peak;
    state.counters["cpu_s"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
    state.counters["MB"] = double(QFileInfo(DataLocation::databasePath()).size()) / 1e6;
    closeDatabase();
}
BENCHMARK(BM_Restore)->Arg(10)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_EngineBackup(benchmark::State &state)
{
    QTemporaryDir home;
    QTemporaryDir backups;
    makeDatabaseIn(home, int(state.range(0)));
    closeDatabase();
    const QString copy = QDir(backups.path()).filePath(QStringLiteral("copy.mdb"));
    double cpu = 0;
    for (auto _ : state) {
        const double before = processCpuSeconds();
        {
            db::Connection source(DataLocation::databasePath(), DataLocation::databasePassword());
            db::Connection target(copy, DataLocation::databasePassword(), db::Connection::OpenMode::CreateNew);
            if (db::OnlineBackup(source, target).run(std::chrono::seconds(60)) != db::OnlineBackup::Result::Done)
                state.SkipWithError("the backup did not finish");
        }
        cpu += processCpuSeconds() - before;
        state.PauseTiming();
        QFile::remove(copy);
        state.ResumeTiming();
    }
    state.counters["cpu_s"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
    state.counters["MB"] = double(QFileInfo(DataLocation::databasePath()).size()) / 1e6;
}
BENCHMARK(BM_EngineBackup)->Arg(10)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace
