// A save (a transaction that changes one row) behind a second program that commits in a loop, some
// hundreds of times a second: the test writer program of the shell tests, on a database of its
// own: what the busy pauses give there (the save gets in only when one of its tries falls between
// two of the writer's commits), and what the waiting costs its thread. Each save waits as the
// program's saves do, up to 10 s, and one that waited that long in vain ("busy") counts 10 s.
// Timed by hand from the start of the save to its end; each round starts just after one of the
// writer's commits (a pause of 3 to 9 ms after it, so that the saves do not keep in step with it).
// Ten saves a repetition; the writer runs until the benchmark closes its input.
// Counters: median_ms, the median save; busy, the share of saves that gave up; writer_commits_per_s,
// the writer's pace over the run (set by the disk's flushes: some 50 a second on a busy disk, 400
// to 500 on an idle one or with TMPDIR=/dev/shm, where the databases are then made); and a save's
// mean cpu_us (the thread's CPU, the save's own work included), wakes (the thread's voluntary
// switches: sleeps and waits, the commit's disk flushes among them), writer_commits (the writer's
// commits during the save, from its output: one or two more than happened).

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include <sys/resource.h>

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"
#include "tests/app/shell/WriterCommits.h"

namespace {

const QByteArray LockWaitKey = "lock-wait-bench";

struct ThreadTimes {
    double cpuSeconds = 0;
    long wakes = 0;

    static ThreadTimes now()
    {
        rusage usage{};
        ::getrusage(RUSAGE_THREAD, &usage);
        const auto seconds = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
        return {seconds(usage.ru_utime) + seconds(usage.ru_stime), usage.ru_nvcsw};
    }
};

void BM_SaveBehindAProgramThatCommitsInALoop(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("orders.mdb"));
    {
        db::Connection c(path, LockWaitKey, db::Connection::OpenMode::CreateNew);
        c.execute("CREATE TABLE system_information (rep_name TEXT, backup_date TEXT)");
        c.execute("INSERT INTO system_information VALUES ('bench', '')");
    }
    QProcess writer;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DORVANTA_DB_PASSWORD"), QString::fromUtf8(LockWaitKey));
    writer.setProcessEnvironment(environment);
    writer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    writer.start(QStringLiteral(DORVANTA_BENCH_WRITER), {path});
    WriterCommits commits(writer);
    if (!writer.waitForStarted(30000) || !commits.next()) {
        state.SkipWithError("the writer program did not start");
        return;
    }
    db::Connection saving(path, LockWaitKey);
    std::vector<double> saves;
    double cpu = 0;
    long wakes = 0;
    const qlonglong firstCommit = commits.last();
    const auto firstCommitSeen = std::chrono::steady_clock::now();
    qlonglong duringSaves = 0;
    int busy = 0;
    int round = 0;
    for (auto _ : state) {
        if (!commits.next()) {
            state.SkipWithError("the writer stopped");
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(3 + round++ % 7));
        const qlonglong before = commits.last();
        const ThreadTimes start = ThreadTimes::now();
        const auto began = std::chrono::steady_clock::now();
        try {
            db::Transaction tx(saving);
            saving.execute("UPDATE system_information SET backup_date = ?", {QStringLiteral("save %1").arg(round)});
            tx.commit();
        } catch (const db::DbError &error) {
            if (error.kind() != db::ErrorKind::Busy) {
                state.SkipWithError(error.description().toStdString().c_str());
                break;
            }
            ++busy;
        }
        const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        state.SetIterationTime(waited);
        saves.push_back(waited);
        const ThreadTimes end = ThreadTimes::now();
        cpu += end.cpuSeconds - start.cpuSeconds;
        wakes += end.wakes - start.wakes;
        if (!commits.next()) {
            state.SkipWithError("the writer stopped");
            break;
        }
        duringSaves += commits.last() - before - 1;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - firstCommitSeen).count();
    writer.closeWriteChannel();
    writer.waitForFinished(30000);
    if (saves.empty())
        return;
    const double count = double(saves.size());
    std::sort(saves.begin(), saves.end());
    state.counters["median_ms"] = 1000 * saves[saves.size() / 2];
    state.counters["busy"] = double(busy) / count;
    state.counters["cpu_us"] = 1e6 * cpu / count;
    state.counters["wakes"] = double(wakes) / count;
    state.counters["writer_commits"] = double(duringSaves) / count;
    state.counters["writer_commits_per_s"] = double(commits.last() - firstCommit) / seconds;
}

BENCHMARK(BM_SaveBehindAProgramThatCommitsInALoop)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(5);

} // namespace
