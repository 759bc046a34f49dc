#include "app/products/ProductDownload.h"

#include <QDir>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTemporaryFile>

#include "app/products/Logging.h"

namespace products {

namespace {

std::chrono::milliseconds &timeoutSetting()
{
    static std::chrono::milliseconds timeout{30000};
    return timeout;
}

} // namespace

ProductDownload::ProductDownload(QObject *parent) : QObject(parent)
{
    m_network.setProxy(QNetworkProxy::NoProxy);
    m_idle.setSingleShot(true);
    connect(&m_idle, &QTimer::timeout, this, &ProductDownload::onTimeout);
}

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

void ProductDownload::start(const QUrl &url)
{
    cancel();
    discard();
    m_outcome = DownloadOutcome::None;
    m_status = 0;
    m_reason.clear();
    m_error.clear();
    m_received = 0;
    m_cancelled = m_timedOut = m_writeFailed = false;

    m_file = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/dorvanta-download-XXXXXX.dvp"));
    if (!m_file->open()) {
        m_error = m_file->errorString();
        m_file.reset();
        m_outcome = DownloadOutcome::NotWritten;
        emit finished();
        return;
    }
    QNetworkRequest request(url);
    request.setTransferTimeout(0);  // the idle timer below decides, so a time-out is told apart
    m_reply = m_network.get(request);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, [this] { emit progressed(m_received); });
    connect(m_reply, &QNetworkReply::readyRead, this, &ProductDownload::onReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, [this] { complete(*m_reply); });
    m_idle.start(timeout());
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

void ProductDownload::onReadyRead()
{
    m_idle.start(timeout());
    const QByteArray data = m_reply->readAll();
    m_received += data.size();
    if (!m_writeFailed && m_file->write(data) != data.size()) {
        m_writeFailed = true;
        m_error = m_file->errorString();
        m_reply->abort();
        return;
    }
    emit progressed(m_received);
}

void ProductDownload::onTimeout()
{
    if (!m_reply)
        return;
    m_timedOut = true;
    m_error = QStringLiteral("no data for %1 ms").arg(timeout().count());
    m_reply->abort();
}

DownloadOutcome ProductDownload::outcomeOf(const QNetworkReply &reply) const
{
    if (m_cancelled)
        return DownloadOutcome::Cancelled;
    if (m_timedOut)
        return DownloadOutcome::TimedOut;
    if (m_writeFailed || !m_file->flush())
        return DownloadOutcome::NotWritten;
    // An error status counts as such even when the server sent a body (an error page) with it.
    if (m_status != 0 && (m_status < 200 || m_status > 299))
        return DownloadOutcome::HttpError;
    if (reply.error() != QNetworkReply::NoError)
        return DownloadOutcome::ConnectionFailed;
    return DownloadOutcome::Fetched;
}

void ProductDownload::complete(QNetworkReply &reply)
{
    m_idle.stop();
    if (!m_cancelled && !m_writeFailed && m_reply && reply.bytesAvailable() > 0)
        onReadyRead();
    m_status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    m_reason = reply.attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    m_outcome = outcomeOf(reply);
    if (m_error.isEmpty() && reply.error() != QNetworkReply::NoError)
        m_error = reply.errorString();
    if (m_outcome != DownloadOutcome::Fetched && m_outcome != DownloadOutcome::Cancelled)
        qCWarning(lcProducts) << "Download of" << reply.url().toDisplayString() << "failed:" << responseText() << m_error;
    m_reply = nullptr;
    reply.deleteLater();
    emit finished();
}

} // namespace products
