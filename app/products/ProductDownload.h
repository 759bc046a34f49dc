#pragma once

#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <cstdint>
#include <memory>

class QNetworkReply;
class QTemporaryFile;

namespace products {

class BodyInflater;

/// How a download ended.
enum class DownloadOutcome : std::uint8_t {
    None = 0,          // not started, or still running
    Fetched,           // a 2xx answer; the body is in filePath()
    HttpError,         // the server answered with an error status (httpStatus())
    ConnectionFailed,  // no answer: unknown host, refused connection, broken transfer
    TimedOut,          // no data for timeout() while waiting
    TooLarge,          // the body is over maximumSize(): announced so, or grew past it
    TooSlow,           // the transfer was not over within deadline()
    Unreadable,        // the body could not be decoded (a broken compressed answer, an unknown encoding)
    Cancelled,         // cancel() or the owner's end
    NotWritten,        // the body could not be stored on this computer (errorText())
    TooLargeUnpacked,  // a compressed body that unpacks to more than maximumSize()
    Interrupted,       // the server answered, then the transfer broke off before the body's end
    Redirected,        // the server sent the request elsewhere, where it is not followed (redirectTarget())
};

/// One HTTP GET of a campaign product file, run on the event loop so the window stays usable,
/// the body written as it arrives into a private temporary file (QTemporaryFile, mode 0600) that
/// this object removes on discard(), on the next start() and at its end. The file's name holds
/// the process id ("dorvanta-download-<pid>-XXXXXX.dvp"), so a later start can tell the body of a
/// program that was killed (sweepAbandonedBodies). Direct connection, no proxy; redirects are
/// followed unless they lead from https to http. The transfer gives up after timeout() without
/// any data, after deadline() in all, and as soon as the body is known to pass maximumSize()
/// (from Content-Length, else from the count received). A compressed answer (gzip, deflate) is
/// unpacked here as it arrives (BodyInflater), so the same limit holds for the unpacked size and
/// a small answer that unpacks to gigabytes is stopped at once. finished() is emitted once per start():
/// synchronously from start() when no temporary file can be made, and from cancel(); else from
/// the event loop. User-interface thread only.
class ProductDownload : public QObject {
    Q_OBJECT
public:
    explicit ProductDownload(QObject *parent = nullptr);
    ~ProductDownload() override;  // cancels a running transfer without emitting finished()

    /// The time without data after which a transfer gives up: 30 s, shorter only in tests.
    static std::chrono::milliseconds timeout();
    static void setTimeout(std::chrono::milliseconds timeout);
    /// The longest a whole transfer may take: 10 minutes, shorter only in tests.
    static std::chrono::milliseconds deadline();
    static void setDeadline(std::chrono::milliseconds deadline);
    /// The largest body taken: 50 MB (a campaign of 40,000 products is about 5 MB), smaller only
    /// in tests.
    static qint64 maximumSize();
    static void setMaximumSize(qint64 bytes);
    /// Removes the bodies that downloads of programs no longer running left in the temporary
    /// folder (a program killed during a download or an import). Returns how many were removed.
    static int sweepAbandonedBodies();

    /// Starts fetching `url`, cancelling a transfer still running and dropping an earlier body.
    void start(const QUrl &url);
    /// Stops a running transfer; its outcome is Cancelled.
    void cancel();
    bool isRunning() const { return m_reply != nullptr; }

    DownloadOutcome outcome() const { return m_outcome; }
    /// The HTTP status of the answer, 0 when there was none.
    int httpStatus() const { return m_status; }
    /// The status line of the answer ("404 Not Found"), empty when there was none.
    QString responseText() const;
    /// What went wrong, in the network layer's or the file system's words (for the log).
    QString errorText() const { return m_error; }
    /// Where the server sent the request when it was not followed (Redirected).
    QUrl redirectTarget() const { return m_redirectTarget; }
    /// True when the body could not be stored because the disk is full (NotWritten).
    bool diskFull() const { return m_diskFull; }
    /// The file holding the body after Fetched; empty once discarded.
    QString filePath() const;
    /// Removes the body's file.
    void discard();

signals:
    /// The server answered or more of the body arrived; `bytes` received so far.
    void progressed(qint64 bytes);
    void finished();

private:
    void onReadyRead();
    void onTimeout();
    void onDeadline();
    void onMetaData();
    /// Finishes at once when the network layer reports an error without ending the transfer.
    void onError();
    /// Stores a piece of the body; false once the transfer must stop.
    bool store(const char *data, qsizetype size);
    /// Stops the transfer because its body is too large.
    void refuseSize();
    /// Stops the transfer because its body cannot be decoded.
    void refuseBody(const QString &why);
    /// Notes why the body could not be stored.
    void writeFailed();
    /// Records how `reply` ended, lets it go and emits finished().
    void complete(QNetworkReply &reply);
    DownloadOutcome outcomeOf(const QNetworkReply &reply) const;

    QNetworkAccessManager m_network;
    QTimer m_idle;
    QTimer m_deadline;
    QNetworkReply *m_reply = nullptr;
    std::unique_ptr<QTemporaryFile> m_file;
    std::unique_ptr<BodyInflater> m_inflater;
    bool m_encodingKnown = false;
    QUrl m_redirectTarget;
    qint64 m_packed = 0;
    DownloadOutcome m_outcome = DownloadOutcome::None;
    int m_status = 0;
    QString m_reason;
    QString m_error;
    qint64 m_received = 0;
    bool m_cancelled = false;
    bool m_timedOut = false;
    bool m_writeFailed = false;
    bool m_diskFull = false;
    bool m_tooLarge = false;
    bool m_tooSlow = false;
    bool m_tooLargeUnpacked = false;
    bool m_unreadable = false;
};

} // namespace products
