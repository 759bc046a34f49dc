#pragma once

#include <QString>
#include <QUrl>

// Where campaign product files are downloaded from: `<base>/downloads/<campaign>.dvp`, the base
// being the setting DORVANTA_DOWNLOAD_URL (scheme, host and optional port).
namespace products {

/// The base used when DORVANTA_DOWNLOAD_URL is not set: a host under the reserved ".example"
/// domain, which never resolves, so an unconfigured program says plainly that the download failed.
inline constexpr char DefaultDownloadBase[] = "http://downloads.calvento.example";

/// The base of the download addresses: DORVANTA_DOWNLOAD_URL (blanks around it ignored) or the
/// default. An invalid QUrl when the setting is not an http or https address made of scheme,
/// host and optional port only (a path, query, fragment or user name is refused).
QUrl downloadBase();

/// The address of the product file of `campaign` under `base`: "<base>/downloads/2005-07.dvp".
/// An invalid QUrl when `base` is invalid or `campaign` (blanks around it removed) is not a
/// campaign identifier, so no other text ever reaches the address.
QUrl productFileUrl(const QUrl &base, const QString &campaign);

} // namespace products
