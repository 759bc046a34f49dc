#include "app/shell/RestoreProgress.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <exception>
#include <thread>

#include "platform/basic/UiService.h"

namespace shell {

namespace {

// How often the dialog shows where the work stands.
constexpr std::chrono::milliseconds ShowEvery{50};

/// Where the work stands, written by the working thread and read by the user-interface thread.
class SharedProgress : public BackupProgress {
public:
    void advanced(Phase phase, qint64 done, qint64 total) override
    {
        m_total.store(total);
        m_done.store(done);
        m_phase.store(phase);
    }
    bool cancelled() const override { return m_cancelled.load(); }

    void cancel() { m_cancelled.store(true); }
    Phase phase() const { return m_phase.load(); }
    qint64 done() const { return m_done.load(); }
    qint64 total() const { return m_total.load(); }

private:
    std::atomic<Phase> m_phase{Phase::Copying};
    std::atomic<qint64> m_done{0};
    std::atomic<qint64> m_total{0};
    std::atomic<bool> m_cancelled{false};
};

} // namespace

BackupOutcome prepareRestoreShowingProgress(const DatabaseBackup &files, const QString &file, PreparedRestore &prepared,
                                            const RestoreProgressTexts &texts)
{
    basic::ProgressRequest request;
    request.title = texts.title;
    request.label = texts.copying;
    request.cancelCaption = texts.cancel;
    const std::unique_ptr<basic::ProgressView> view = basic::uiService().showProgress(request);
    SharedProgress progress;
    if (view->cancelRequested())
        progress.cancel();
    std::atomic<bool> finished{false};
    BackupOutcome outcome;
    // The working thread has its own copy of the name: nothing it reads changes under it.
    std::thread worker([&, source = QString(file)] {
        try {
            outcome = files.prepareRestore(source, prepared, &progress);
        } catch (const std::exception &error) {
            outcome = {BackupProblem::Failed, 0, QString::fromLocal8Bit(error.what()), {}};
        }
        finished.store(true);
    });
    // However this function is left, the working thread is asked to stop and joined first: it
    // uses this function's variables.
    struct StopAndJoin {
        std::thread &worker;
        SharedProgress &progress;
        ~StopAndJoin()
        {
            if (worker.joinable()) {
                progress.cancel();
                worker.join();
            }
        }
    } stopAndJoin{worker, progress};

    QTimer show;
    show.setInterval(ShowEvery);
    BackupProgress::Phase shown = BackupProgress::Phase::Copying;
    bool ended = false;
    QObject::connect(&show, &QTimer::timeout, [&] {
        if (view->cancelRequested())
            progress.cancel();
        if (const BackupProgress::Phase phase = progress.phase(); phase != shown) {
            if (phase == BackupProgress::Phase::Checking)
                view->setLabel(texts.checking);
            shown = phase;
        }
        view->setProgress(progress.done(), progress.total());
        if (finished.load())
            ended = true;
    });
    show.start();
    // The window's events are handled here rather than in a nested QEventLoop::exec(): one started
    // after the program was asked to end (QCoreApplication::exit) returns at once, which would
    // leave the window frozen until the work is done.
    while (!ended)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    worker.join();
    return outcome;
}

} // namespace shell
