/*
 * Builds the download addresses of campaign product files. downloadBase takes the
 * DORVANTA_DOWNLOAD_URL setting, or the default when it is blank, and isUsableBase checks it.
 * productFileUrl checks the base and the campaign again before it puts the path on the base.
 */
#include "app/products/DownloadAddress.h"

#include "app/data/CampaignId.h"
#include "app/products/Logging.h"

namespace products {

namespace {

bool isUsableBase(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == u"http" || scheme == u"https") && !url.host().isEmpty() &&
           (url.path().isEmpty() || url.path() == u"/") && !url.hasQuery() && !url.hasFragment() &&
           url.userInfo().isEmpty();
}

} // namespace

QUrl downloadBase()
{
    const QString setting = qEnvironmentVariable("DORVANTA_DOWNLOAD_URL").trimmed();
    // In StrictMode a bad character or escape makes the QUrl invalid instead of being repaired, so
    // isUsableBase refuses it.
    const QUrl base(setting.isEmpty() ? QString::fromLatin1(DefaultDownloadBase) : setting, QUrl::StrictMode);
    if (isUsableBase(base))
        return base;
    qCWarning(lcProducts) << "DORVANTA_DOWNLOAD_URL is not an http or https address of a host:" << setting;
    return QUrl();
}

QUrl productFileUrl(const QUrl &base, const QString &campaign)
{
    const QString id = campaign.trimmed();
    if (!isUsableBase(base) || !CampaignId::isValid(id))
        return QUrl();
    QUrl url = base;
    url.setPath(QStringLiteral("/downloads/") + id + QStringLiteral(".dvp"));
    return url;
}

} // namespace products
