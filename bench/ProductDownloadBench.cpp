// A product file download refused at its 50 MB limit: a local server on 127.0.0.1 sends a body
// without length and without end, as fast as the loopback connection takes it. Goal: the
// process's resident peak during the download ("peak_MB", from the run's start) <= 100 MB, and
// the memory given back afterwards ("after_MB": resident once the download is over).

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>

#include "app/products/ProductDownload.h"
#include "bench/PeakMemory.h"
#include "tests/app/products/EndlessBodyServer.h"
#include "tests/app/products/ProductLines.h"

namespace {

constexpr qint64 Limit = qint64{50} * 1024 * 1024;

void BM_DownloadRefusedAtTheLimit(benchmark::State &state)
{
    double peak = 0;
    double after = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Four times the limit at most: the server stops by itself once the download gives up.
        EndlessBodyServer server((ProductLines::line(1) + "\r\n").repeated(512), 4 * Limit);
        products::ProductDownload download;
        QEventLoop loop;
        QObject::connect(&download, &products::ProductDownload::finished, &loop, &QEventLoop::quit);
        resetPeakMemory();
        state.ResumeTiming();
        download.start(QUrl(QString::fromLatin1(server.base() + "/downloads/2005-07.dvp")));
        if (download.isRunning())
            loop.exec();
        state.PauseTiming();
        if (download.outcome() != products::DownloadOutcome::TooLarge)
            state.SkipWithError("the download was not refused as too large");
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        peak = std::max(peak, peakMegabytes());
        after = std::max(after, residentMegabytes());
        state.ResumeTiming();
    }
    state.counters["peak_MB"] = peak;
    state.counters["after_MB"] = after;
}
BENCHMARK(BM_DownloadRefusedAtTheLimit)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

} // namespace
