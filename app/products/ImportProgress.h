#pragma once

#include <QString>

#include <functional>

namespace products {

/// What the import, the download and the copy report to the screen they run for: the status
/// bar's text while they work and at their end, and that the chosen file is no longer one to
/// import. The import screen implements it; tests and benchmarks record or ignore it.
/// User-interface thread only.
class ImportProgress {
public:
    virtual ~ImportProgress() = default;

    /// The status bar's text: "Imported:  12" after each product, "Imported:" at the end.
    virtual void showStatus(const QString &text) = 0;
    /// The file import was refused or failed: forget the chosen file and disable its Import
    /// button until another file is chosen.
    virtual void importFailed() {}
    /// The hourglass while products are stored (true), the normal pointer again (false).
    virtual void setBusy(bool busy) { (void)busy; }
    /// Runs `work` (reading a whole file, which touches nothing else) and returns once it is
    /// done. The import screen runs it on another thread while its window keeps answering; by
    /// default it runs here.
    virtual void runAside(const std::function<void()> &work) { work(); }
};

} // namespace products
