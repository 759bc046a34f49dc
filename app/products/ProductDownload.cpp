#include "app/products/ProductDownload.h"

#include <QCoreApplication>
#include <QDir>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTemporaryFile>

#include <QRegularExpression>

#include <cerrno>
#include <csignal>
#include <limits>
#include <sys/types.h>

#include "app/products/BodyInflater.h"
#include "app/products/Logging.h"

namespace products {

namespace {

using namespace std::chrono_literals;

std::chrono::milliseconds &timeoutSetting()
{
    static std::chrono::milliseconds timeout{30000};
    return timeout;
}

std::chrono::milliseconds &deadlineSetting()
{
    static std::chrono::milliseconds deadline{10min};
    return deadline;
}

qint64 &maximumSizeSetting()
{
    static qint64 bytes = qint64{50} * 1024 * 1024;
    return bytes;
}

constexpr char BodyPrefix[] = "dorvanta-download-";

/// What the network layer may receive ahead of the program. Without a bound it reads a fast
/// server's body into memory as quickly as it comes, far faster than the body is written out,
/// and hundreds of megabytes wait in memory before the size limit is even counted.
constexpr qint64 ReadAhead = 256 * 1024;

/// Writes all of `data`. A write cut short (the disk filled up during it) is continued, so the
/// write that fails says why (a full disk as ResourceError).
bool writeAll(QFileDevice &file, const QByteArray &data)
{
    qint64 done = 0;
    while (done < data.size()) {
        const qint64 written = file.write(data.constData() + done, data.size() - done);
        if (written <= 0)
            return false;
        done += written;
    }
    return true;
}

/// True unless the process `pid` is known to be gone (one of another user still runs).
bool processRuns(qint64 pid)
{
    if (pid <= 0 || pid > std::numeric_limits<pid_t>::max())
        return false;  // no process has that number
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
}

} // namespace

ProductDownload::ProductDownload(QObject *parent) : QObject(parent)
{
    m_network.setProxy(QNetworkProxy::NoProxy);
    m_idle.setSingleShot(true);
    connect(&m_idle, &QTimer::timeout, this, &ProductDownload::onTimeout);
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, &ProductDownload::onDeadline);
}

// Out of line: BodyInflater is complete here.
ProductDownload::~ProductDownload()
{
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
    }
}

std::chrono::milliseconds ProductDownload::timeout()
{
    return timeoutSetting();
}

void ProductDownload::setTimeout(std::chrono::milliseconds timeout)
{
    timeoutSetting() = timeout;
}

std::chrono::milliseconds ProductDownload::deadline()
{
    return deadlineSetting();
}

void ProductDownload::setDeadline(std::chrono::milliseconds deadline)
{
    deadlineSetting() = deadline;
}

qint64 ProductDownload::maximumSize()
{
    return maximumSizeSetting();
}

void ProductDownload::setMaximumSize(qint64 bytes)
{
    maximumSizeSetting() = bytes;
}

int ProductDownload::sweepAbandonedBodies()
{
    static const QRegularExpression owned(QStringLiteral("^dorvanta-download-([0-9]+)-[^/]*\\.dvp$"));
    QDir folder(QDir::tempPath());
    int removed = 0;
    const QStringList names =
        folder.entryList({QLatin1String(BodyPrefix) + QStringLiteral("*.dvp")}, QDir::Files | QDir::Hidden);
    for (const QString &name : names) {
        const QRegularExpressionMatch match = owned.match(name);
        bool number = false;
        const qint64 pid = match.hasMatch() ? match.captured(1).toLongLong(&number) : 0;
        if (!number || pid == QCoreApplication::applicationPid() || processRuns(pid))
            continue;
        if (folder.remove(name))
            ++removed;
        else
            qCWarning(lcProducts) << "An abandoned download could not be removed:" << folder.filePath(name);
    }
    return removed;
}

void ProductDownload::start(const QUrl &url)
{
    cancel();
    discard();
    m_outcome = DownloadOutcome::None;
    m_status = 0;
    m_reason.clear();
    m_error.clear();
    m_received = 0;
    m_packed = 0;
    m_inflater.reset();
    m_encodingKnown = false;
    m_redirectTarget.clear();
    m_cancelled = m_timedOut = m_writeFailed = m_diskFull = m_tooLarge = m_tooSlow = false;
    m_tooLargeUnpacked = m_unreadable = false;

    m_file = std::make_unique<QTemporaryFile>(QDir::tempPath() + u'/' + QLatin1String(BodyPrefix) +
                                              QString::number(QCoreApplication::applicationPid()) +
                                              QStringLiteral("-XXXXXX.dvp"));
    if (!m_file->open()) {
        m_error = m_file->errorString();
        m_file.reset();
        m_outcome = DownloadOutcome::NotWritten;
        emit finished();
        return;
    }
    QNetworkRequest request(url);
    request.setTransferTimeout(0);  // the idle timer below decides, so a time-out is told apart
    // Asked for by name, a compressed answer reaches this object as it was sent and is unpacked
    // here under the size limit; the network layer's own unpacking ends a decompression bomb
    // without ever finishing the transfer.
    request.setRawHeader("Accept-Encoding", "gzip, deflate");
    m_reply = m_network.get(request);
    m_reply->setReadBufferSize(ReadAhead);  // the transfer waits while the program writes
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &ProductDownload::onMetaData);
    connect(m_reply, &QNetworkReply::readyRead, this, &ProductDownload::onReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, [this] { complete(*m_reply); });
    connect(m_reply, &QNetworkReply::errorOccurred, this, &ProductDownload::onError);
    m_idle.start(timeout());
    m_deadline.start(deadline());
}

void ProductDownload::cancel()
{
    if (!m_reply)
        return;
    m_cancelled = true;
    QNetworkReply &reply = *m_reply;
    reply.disconnect(this);
    reply.abort();
    complete(reply);
}

QString ProductDownload::responseText() const
{
    if (m_status == 0)
        return QString();
    return m_reason.isEmpty() ? QString::number(m_status) : QString::number(m_status) + u' ' + m_reason;
}

QString ProductDownload::filePath() const
{
    return m_file ? m_file->fileName() : QString();
}

void ProductDownload::discard()
{
    m_file.reset();  // QTemporaryFile removes its file
}

void ProductDownload::onMetaData()
{
    bool known = false;
    const qint64 announced = m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
    if (known && announced > maximumSize()) {
        refuseSize();
        return;
    }
    emit progressed(m_received);
}

void ProductDownload::onReadyRead()
{
    m_idle.start(timeout());
    const QByteArray data = m_reply->readAll();
    m_packed += data.size();
    if (m_packed > maximumSize()) {
        refuseSize();
        return;
    }
    if (!m_encodingKnown) {
        m_encodingKnown = true;
        bool known = false;
        const std::optional<BodyInflater::Encoding> encoding =
            BodyInflater::encodingOf(m_reply->rawHeader("Content-Encoding"), known);
        if (!known) {
            refuseBody(QStringLiteral("the body's encoding \"%1\" is unknown")
                           .arg(QString::fromLatin1(m_reply->rawHeader("Content-Encoding"))));
            return;
        }
        if (encoding)
            m_inflater = std::make_unique<BodyInflater>(*encoding);
    }
    if (!m_inflater) {
        if (store(data.constData(), data.size()))
            emit progressed(m_received);
        return;
    }
    switch (m_inflater->feed(data, [this](const char *piece, qsizetype size) { return store(piece, size); })) {
    case BodyInflater::Status::Broken:
        refuseBody(QStringLiteral("the compressed body does not unpack"));
        return;
    case BodyInflater::Status::Stopped:
        return;
    case BodyInflater::Status::Running:
    case BodyInflater::Status::Finished:
        break;
    }
    emit progressed(m_received);
}

bool ProductDownload::store(const char *data, qsizetype size)
{
    if (m_received + size > maximumSize()) {
        if (m_inflater)
            m_tooLargeUnpacked = true;
        refuseSize();
        return false;
    }
    m_received += size;
    if (!m_writeFailed && !writeAll(*m_file, QByteArray::fromRawData(data, size))) {
        writeFailed();
        m_reply->abort();
        return false;
    }
    return true;
}

void ProductDownload::refuseSize()
{
    if (m_tooLarge)
        return;
    m_tooLarge = true;
    m_error = m_tooLargeUnpacked ? QStringLiteral("the unpacked body is over %1 bytes").arg(maximumSize())
                                 : QStringLiteral("the body is over %1 bytes").arg(maximumSize());
    m_reply->abort();
}

void ProductDownload::refuseBody(const QString &why)
{
    m_unreadable = true;
    m_error = why;
    m_reply->abort();
}

void ProductDownload::onError()
{
    // The transfer normally finishes right after its error; a few errors of the network layer
    // never finish it, and the user would wait for the time-out.
    QNetworkReply *reply = m_reply;
    QMetaObject::invokeMethod(
        this,
        [this, reply] {
            if (m_reply != reply || !reply)
                return;
            reply->disconnect(this);
            reply->abort();
            complete(*reply);
        },
        Qt::QueuedConnection);
}

void ProductDownload::writeFailed()
{
    m_writeFailed = true;
    // Qt tells a full disk (ENOSPC) by ResourceError.
    m_diskFull = m_file->error() == QFileDevice::ResourceError;
    m_error = m_file->errorString();
}

void ProductDownload::onTimeout()
{
    if (!m_reply)
        return;
    m_timedOut = true;
    m_error = QStringLiteral("no data for %1 ms").arg(timeout().count());
    m_reply->abort();
}

void ProductDownload::onDeadline()
{
    if (!m_reply)
        return;
    m_tooSlow = true;
    m_error = QStringLiteral("not finished within %1 ms").arg(deadline().count());
    m_reply->abort();
}

DownloadOutcome ProductDownload::outcomeOf(const QNetworkReply &reply) const
{
    if (m_cancelled)
        return DownloadOutcome::Cancelled;
    if (m_tooLargeUnpacked)
        return DownloadOutcome::TooLargeUnpacked;
    if (m_tooLarge)
        return DownloadOutcome::TooLarge;
    if (m_tooSlow)
        return DownloadOutcome::TooSlow;
    if (m_timedOut)
        return DownloadOutcome::TimedOut;
    if (m_writeFailed)
        return DownloadOutcome::NotWritten;
    if (m_unreadable)
        return DownloadOutcome::Unreadable;
    const QNetworkReply::NetworkError error = reply.error();
    if (error == QNetworkReply::InsecureRedirectError || error == QNetworkReply::TooManyRedirectsError)
        return DownloadOutcome::Redirected;
    // An error status counts as such even when the server sent a body (an error page) with it.
    if (m_status != 0 && (m_status < 200 || m_status > 299))
        return DownloadOutcome::HttpError;
    const bool answered = m_status >= 200 && m_status <= 299;
    // The connection worked, but the body it brought could not be decoded.
    if ((error == QNetworkReply::ProtocolFailure || error == QNetworkReply::UnknownContentError) && answered)
        return DownloadOutcome::Unreadable;
    if (error != QNetworkReply::NoError)
        return answered ? DownloadOutcome::Interrupted : DownloadOutcome::ConnectionFailed;
    // A compressed body whose stream ends before its end was cut short.
    if (m_inflater && m_inflater->status() != BodyInflater::Status::Finished)
        return DownloadOutcome::Interrupted;
    return DownloadOutcome::Fetched;
}

void ProductDownload::complete(QNetworkReply &reply)
{
    m_idle.stop();
    m_deadline.stop();
    if (!m_cancelled && !m_writeFailed && !m_tooLarge && m_reply && reply.bytesAvailable() > 0)
        onReadyRead();
    if (!m_cancelled && !m_writeFailed && !m_file->flush())
        writeFailed();
    m_status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    m_reason = reply.attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    QUrl target = reply.attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
    if (!target.isValid() || target.isEmpty())
        target = QUrl::fromEncoded(reply.rawHeader("Location"));
    if (target.isValid() && !target.isEmpty())
        m_redirectTarget = reply.url().resolved(target);
    m_outcome = outcomeOf(reply);
    // Nothing of a refused or failed body is kept.
    if (m_outcome != DownloadOutcome::Fetched)
        discard();
    if (m_error.isEmpty() && reply.error() != QNetworkReply::NoError)
        m_error = reply.errorString();
    if (m_outcome != DownloadOutcome::Fetched && m_outcome != DownloadOutcome::Cancelled)
        qCWarning(lcProducts) << "Download of" << reply.url().toDisplayString() << "failed:" << responseText() << m_error
                              << reply.error();
    m_reply = nullptr;
    reply.deleteLater();
    emit finished();
}

} // namespace products
