#pragma once

#include <QString>

namespace pelrep {

/// What the print system says about a printer queue before a job is sent to it. Qt hands a job to
/// CUPS and reports success whatever the queue does with it, so a stopped queue or one that
/// refuses jobs would swallow the report silently; the printer output asks first. Read through the
/// CUPS client library when it is present (it is, wherever Qt prints through CUPS); without it
/// nothing is known and the job goes ahead.
struct PrintQueueState {
    bool known = false;     // the print system answered for this queue
    bool stopped = false;   // the queue is stopped (paused): jobs wait and nothing prints
    bool accepting = true;  // false: the queue refuses new jobs

    static PrintQueueState of(const QString &printerName);
};

} // namespace pelrep
