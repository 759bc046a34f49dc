// The import screen's web import: the download of the campaign's product file, what the screen
// shows while it runs, and what it tells when the download ends.
#include "app/products/AdminImportProductFileDetail.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>

#include "app/data/CampaignId.h"
#include "app/data/ProductObject.h"
#include "app/products/DownloadAddress.h"
#include "app/products/ImportFunctions.h"
#include "app/products/ProductDownload.h"
#include "app/products/ProductFile.h"
#include "app/shell/GlobalObjects.h"
#include "platform/basic/UiService.h"
#include "platform/ui/BusyPointer.h"

namespace products {

namespace {

// One megabyte in bytes (1024 × 1024 = 1,048,576), used only to express the download size limit in
// whole megabytes.
constexpr qint64 Megabyte = 1024 * 1024;

} // namespace

// Shared by three outcomes: an invalid campaign identifier, an HTTP error from the server, and a
// fetched body whose first product is missing or belongs to another campaign. Its language follows
// englishText, not englishQuestion.
QString AdminImportProductFileDetail::notAvailableText(const QString &campaign) const
{
    return englishText() ? QStringLiteral("The product data file for campaign: ") + campaign +
                               QStringLiteral(" is not available for download. Please ensure that you selected the "
                                              "correct campaign.")
                         : QStringLiteral("Le fichier de données sur le produit de la campagne: ") + campaign +
                               QStringLiteral(" n'est pas disponible pour Télécharger. Veuillez vous assurer de "
                                              "sélectionner la bonne campagne.");
}

// Ask, then check the identifier, then check for existing products with a second question, and
// only then call startDownload. Both questions pass noByDefault as false, so Enter answers Yes.
void AdminImportProductFileDetail::cmdWebImport_Click()
{
    // A click that arrives while a download runs starts nothing; the running download keeps its
    // campaign and address.
    if (isDownloading())
        return;
    // Captured by value in the answer handlers, because they run later, after the combo box may
    // have changed.
    const QString campaign = m_web->currentText().trimmed();
    // Computed once and captured, so the second question uses the same language test as the first.
    const bool english = englishQuestion();
    askThen(english ? QStringLiteral("Are you sure you want to download product data for campaign: ") + campaign +
                          QStringLiteral(" from the internet?")
                    : QStringLiteral("Êtes-vous sur(e) de vouloir télécharger les données sur le produit de la "
                                     "campagne: ") + campaign + QStringLiteral(" d'Internet?"),
            false, [this, campaign, english](bool yes) {
                // No leaves everything as it was: no status text, no download.
                if (!yes)
                    return;
                // Only a campaign identifier ever becomes part of an address or a file name.
                if (!CampaignId::isValid(campaign)) {
                    // An invalid identifier is reported with the same message as a campaign the
                    // server lacks, and nothing is fetched.
                    basic::uiService().message(notAvailableText(campaign), basic::MessageIcon::Critical);
                    return;
                }
                // The second question is asked only when fCheckCampaign returns exactly "yes"; any
                // other result starts the download at once.
                if (fCheckCampaign(campaign) != u"yes") {
                    startDownload(campaign);
                    return;
                }
                askThen(english ? QStringLiteral("Dorvanta has detected that there are already some products in your "
                                                 "database for campaign: ") + campaign +
                                      QStringLiteral(". Are you sure you want to import this product file ?")
                                : QStringLiteral("Dorvanta a détecté quelques produits dans votre base de données de la "
                                                 "campagne: ") + campaign +
                                      QStringLiteral(". Êtes-vous sur(e) de vouloir à importer ce fichier de produits ?"),
                        false, [this, campaign](bool again) {
                            // No to the second question ends the click with nothing changed.
                            if (again)
                                startDownload(campaign);
                        });
            });
}

// Records the campaign and the address that every later status line and message quotes. It then
// disables the import buttons and either starts the transfer or ends it at once.
void AdminImportProductFileDetail::startDownload(const QString &campaign)
{
    m_downloadCampaign = campaign;
    // Built from the campaign already validated by CampaignId::isValid, so only an identifier
    // enters the address.
    m_downloadUrl = productFileUrl(downloadBase(), campaign);
    // The global product is replaced by a fresh ProductObject and Create is called on it before
    // any byte arrives.
    shell::gProduct() = ProductObject();
    shell::gProduct().Create();
    const QString host = m_downloadUrl.host();
    showStatus(englishText() ? QStringLiteral("Connecting to ") + host + QStringLiteral(" . . .")
                             : QStringLiteral("Connexion à ") + host + QStringLiteral(". . . "));
    // Must come before the start: downloadFinished begins with setDownloading(false), which
    // restores Import from the state recorded here, even when downloadFinished is called directly
    // below.
    setDownloading(true);
    // With an invalid address the transfer is never started; downloadFinished then treats the
    // outcome as ConnectionFailed whatever m_download reports.
    if (m_downloadUrl.isValid())
        m_download->start(m_downloadUrl);
    else
        downloadFinished();  // no usable DORVANTA_DOWNLOAD_URL: told as a failed connection
}

// true records whether Import was enabled and disables the buttons; false re-enables them and
// gives Import back its recorded state. For example, if Import was disabled before the download,
// it stays disabled afterwards.
void AdminImportProductFileDetail::setDownloading(bool running)
{
    if (running)
        m_importWasEnabled = m_import->isEnabled();
    // Close and Help are not in this list, so they stay usable and Close can cancel the download.
    for (QPushButton *button : {m_find, m_webImport, m_copy})
        button->setEnabled(!running);
    m_import->setEnabled(!running && m_importWasEnabled);
}

// Rebuilt whole on each report, so the campaign and host stay visible while only the size changes.
void AdminImportProductFileDetail::downloadProgressed(qint64 bytes)
{
    QString status = englishText() ? QStringLiteral("Downloading product data for campaign: ") + m_downloadCampaign +
                                         QStringLiteral(" from ") + m_downloadUrl.host() + QStringLiteral(" . . .")
                                   : QStringLiteral("Télé. des données sur le produit de la campagne: ") +
                                         m_downloadCampaign + QStringLiteral(" à partir de ") + m_downloadUrl.host() +
                                         QStringLiteral(". . . ");
    // Bytes are rounded up to kilobytes: 1 and 1024 bytes both show 1 KB, 1025 shows 2. With zero
    // bytes no size is shown.
    if (bytes > 0)
        status += QStringLiteral(" %1 %2").arg((bytes + 1023) / 1024).arg(englishText() ? u"KB" : u"Ko");
    showStatus(status);
}

// Buttons are restored first, then the outcome selects the status text, the message and whether
// the body is discarded.
void AdminImportProductFileDetail::downloadFinished()
{
    setDownloading(false);
    // While the transfer still runs, the outcome counts as None, so the function returns without
    // discarding anything.
    const DownloadOutcome outcome = m_download->isRunning() ? DownloadOutcome::None : m_download->outcome();
    switch (m_downloadUrl.isValid() ? outcome : DownloadOutcome::ConnectionFailed) {
    // The status shows the server's response text, and the body is discarded only after
    // importDownloaded returns.
    case DownloadOutcome::Fetched:
        showStatus(m_download->responseText());
        importDownloaded();
        break;
    // The server answered with an error: its response text is shown briefly, the campaign is
    // reported as unavailable, and the status falls back to importedStatus().
    case DownloadOutcome::HttpError:
        showStatus(m_download->responseText());
        basic::uiService().message(notAvailableText(m_downloadCampaign), basic::MessageIcon::Critical);
        showStatus(importedStatus());
        break;
    // Also reached when the address was invalid; the status is cleared after the message.
    case DownloadOutcome::ConnectionFailed:
        basic::uiService().message(
            text(englishText(),
                 "A connection to the Calvento website could not be established. Please verify that your computer is "
                 "connected to the internet.",
                 "La connexion au site Web du Calvento n'a pu être établie. S'il vous plaît vérifier que votre "
                 "ordinateur est connecté à Internet."),
            basic::MessageIcon::Critical);
        showStatus(QString());
        break;
    // Each of these refusals clears the status first, then shows the sentence chosen by
    // refusedText for this outcome.
    case DownloadOutcome::TooLarge:
    case DownloadOutcome::TooLargeUnpacked:
    case DownloadOutcome::TooSlow:
    case DownloadOutcome::TimedOut:
    case DownloadOutcome::Interrupted:
    case DownloadOutcome::Redirected:
    case DownloadOutcome::Unreadable:
        showStatus(QString());
        basic::uiService().message(refusedText(outcome), basic::MessageIcon::Critical);
        break;
    // The error box offers Retry; any other answer falls through to discard.
    case DownloadOutcome::NotWritten:
        showStatus(QString());
        if (basic::uiService().errorBox(QStringLiteral("CLVMenu.frmImport.cmdWebImport_Click"), 75,
                                        notWrittenText()) == basic::ErrorBoxAnswer::Retry) {
            // Disables the buttons again, recording Import's state anew, since the
            // setDownloading(false) call above has just restored it.
            setDownloading(true);
            m_download->start(m_downloadUrl);
            // Skips discard: the restarted transfer will reach downloadFinished again when it
            // ends.
            return;
        }
        break;
    // The user cancelled, so no message is shown; only the status is cleared.
    case DownloadOutcome::Cancelled:
        showStatus(QString());
        break;
    // Returns before discard, leaving the running transfer untouched.
    case DownloadOutcome::None:
        return;
    }
    // Reached by every finished outcome except a retry.
    m_download->discard();
}

// Maps a refused outcome to its sentence. The default branch covers Unreadable and any other
// outcome passed in.
QString AdminImportProductFileDetail::refusedText(DownloadOutcome outcome) const
{
    const bool english = englishText();
    switch (outcome) {
    case DownloadOutcome::TooLarge:
    case DownloadOutcome::TooLargeUnpacked:
        return tooLargeText(english, outcome == DownloadOutcome::TooLargeUnpacked);
    case DownloadOutcome::TimedOut:
        return timedOutText(english);
    case DownloadOutcome::Interrupted:
        return interruptedText(english);
    case DownloadOutcome::Redirected:
        return redirectedText(english);
    case DownloadOutcome::TooSlow:
        return tooSlowText(english);
    default:
        // Produces, for example, "The product data file for campaign: X could not be read."
        return refusedFile(english) + text(english, " could not be read.", " n'a pas pu être lu.");
    }
}

// Capitalised, because it opens a sentence.
QString AdminImportProductFileDetail::refusedFile(bool english) const
{
    return english ? QStringLiteral("The product data file for campaign: ") + m_downloadCampaign
                   : QStringLiteral("Le fichier de données sur le produit de la campagne: ") + m_downloadCampaign;
}

// Lower case, because it is placed inside a sentence through arg().
QString AdminImportProductFileDetail::refusedDownload(bool english) const
{
    return english ? QStringLiteral("the download of the product data file for campaign: ") + m_downloadCampaign
                   : QStringLiteral("le téléchargement du fichier de données sur le produit de la campagne: ") +
                         m_downloadCampaign;
}

QString AdminImportProductFileDetail::tooLargeText(bool english, bool unpacked) const
{
    // Rounds the byte limit up to whole megabytes: exactly 8 MB gives 8, one byte more gives 9.
    const qint64 megabytes = (ProductDownload::maximumSize() + Megabyte - 1) / Megabyte;
    const QString file = refusedFile(english);
    // The unpacked variant says the body exceeded the limit once inflated, even though the size
    // sent may have been small.
    if (unpacked)
        return english ? file + QStringLiteral(" is larger than %1 MB once unpacked, far more than a campaign's "
                                               "catalogue, and was not downloaded. Please ensure that you selected the "
                                               "correct campaign.")
                                    .arg(megabytes)
                       : file + QStringLiteral(" dépasse %1 Mo une fois décompressé, bien plus qu'un catalogue de "
                                               "campagne, et n'a pas été téléchargé. Veuillez vous assurer de "
                                               "sélectionner la bonne campagne.")
                                    .arg(megabytes);
    return english ? file + QStringLiteral(" is larger than %1 MB, far more than a campaign's catalogue, and was not "
                                           "downloaded. Please ensure that you selected the correct campaign.")
                                .arg(megabytes)
                   : file + QStringLiteral(" dépasse %1 Mo, bien plus qu'un catalogue de campagne, et n'a pas été "
                                           "téléchargé. Veuillez vous assurer de sélectionner la bonne campagne.")
                                .arg(megabytes);
}

QString AdminImportProductFileDetail::timedOutText(bool english) const
{
    // Milliseconds are rounded up to seconds: 30000 gives 30, 1500 gives 2, 1 gives 1.
    const qint64 seconds = (ProductDownload::timeout().count() + 999) / 1000;
    // The singular is used only for exactly one second.
    const char *unit = english ? (seconds == 1 ? "second" : "seconds") : (seconds == 1 ? "seconde" : "secondes");
    const QString span = QString::number(seconds) + u' ' + QLatin1String(unit);
    return english ? QStringLiteral("The Calvento website sent nothing for %1, and %2 was stopped. Please try again "
                                    "later.")
                         .arg(span, refusedDownload(english))
                   : QStringLiteral("Le site Web du Calvento n'a rien envoyé pendant %1, et %2 a été arrêté. Veuillez "
                                    "réessayer plus tard.")
                         .arg(span, refusedDownload(english));
}

// Used when the connection breaks before the body ends; both languages add that no product was
// imported.
QString AdminImportProductFileDetail::interruptedText(bool english) const
{
    // "du téléchargement": the French sentence takes the download without its article.
    return english ? QStringLiteral("The connection to the Calvento website was broken before the end of %1. No "
                                    "product was imported. Please try again.")
                         .arg(refusedDownload(english))
                   : QStringLiteral("La connexion au site Web du Calvento a été interrompue avant la fin du %1. Aucun "
                                    "produit n'a été importé. Veuillez réessayer.")
                         .arg(refusedDownload(english).mid(3));
}

QString AdminImportProductFileDetail::redirectedText(bool english) const
{
    // Quoted in the message so the user sees where the server pointed; the download does not go
    // there.
    const QString target = m_download->redirectTarget().toDisplayString();
    return english ? QStringLiteral("The Calvento website sent %1 to another address (%2), which Dorvanta does not "
                                    "follow. The file was not downloaded.")
                         .arg(refusedDownload(english), target)
                   : QStringLiteral("Le site Web du Calvento a renvoyé %1 vers une autre adresse (%2), que Dorvanta ne "
                                    "suit pas. Le fichier n'a pas été téléchargé.")
                         .arg(refusedDownload(english), target);
}

QString AdminImportProductFileDetail::tooSlowText(bool english) const
{
    // A deadline of whole minutes is shown in minutes (120000 gives "2 minutes"); any other
    // deadline is shown in seconds rounded up (90500 gives 91 seconds).
    const qint64 ms = ProductDownload::deadline().count();
    const bool minutes = ms % 60000 == 0;
    const qint64 amount = minutes ? ms / 60000 : (ms + 999) / 1000;
    // "minutes" is the same word in French, so only the seconds unit goes through text().
    const QString span =
        QString::number(amount) + u' ' + (minutes ? QStringLiteral("minutes") : text(english, "seconds", "secondes"));
    // Builds its own capitalised opening instead of refusedDownload, which is lower case.
    return english ? QStringLiteral("The download of the product data file for campaign: ") + m_downloadCampaign +
                         QStringLiteral(" did not finish within ") + span +
                         QStringLiteral(" and was stopped. Please try again later.")
                   : QStringLiteral("Le téléchargement du fichier de données sur le produit de la campagne: ") +
                         m_downloadCampaign + QStringLiteral(" ne s'est pas terminé en ") + span +
                         QStringLiteral(" et a été arrêté. Veuillez réessayer plus tard.");
}
// Names the system temporary folder in native separators and appends the download's own error
// text. A full disk gets wording that leads to the error box's Retry.
QString AdminImportProductFileDetail::notWrittenText() const
{
    const QString folder = QDir::toNativeSeparators(QDir::tempPath());
    const QString reason = m_download->errorText();
    if (m_download->diskFull())
        return englishText() ? QStringLiteral("The disk is full: the downloaded file could not be stored in the "
                                              "temporary folder %1. Free some space on that disk, then choose Retry. "
                                              "(%2)")
                                   .arg(folder, reason)
                             : QStringLiteral("Le disque est plein : le fichier téléchargé n'a pas pu être enregistré "
                                              "dans le dossier temporaire %1. Libérez de l'espace sur ce disque, puis "
                                              "choisissez Réessayer. (%2)")
                                   .arg(folder, reason);
    return englishText() ? QStringLiteral("The downloaded file could not be stored in the temporary folder %1: %2")
                               .arg(folder, reason)
                         : QStringLiteral("Le fichier téléchargé n'a pas pu être enregistré dans le dossier temporaire "
                                          "%1 : %2")
                               .arg(folder, reason);
}

// The campaign's file name is what import messages show, not the temporary path the body was saved
// to.
void AdminImportProductFileDetail::importDownloaded()
{
    const QString shownName = m_downloadCampaign + QStringLiteral(".dvp");
    // Only the beginning is read for the check: the import reads the file itself.
    QFile body(m_download->filePath());
    // If the temporary file cannot be opened, the head is empty and goes through the same checks
    // as any head without a first product.
    const QByteArray head = body.open(QIODevice::ReadOnly) ? firstLinesOf(body) : QByteArray();
    body.close();
    const std::optional<ProductObject> first = firstProductOf(head);
    // A body that is no text (UTF-16, binary) is refused as the same file chosen on disk is,
    // with the reason, rather than passed off as a campaign the server does not have.
    if (!first && readProductFile(head).error == ProductFileError::NotText) {
        // ImportFile receives the non-text body so it reports the same reason as for a file chosen
        // on disk; the pointer is not reset on this path.
        ImportFile(m_download->filePath(), *this, shownName);
        return;
    }
    // An error page, an empty answer or another campaign's file is not this campaign's catalogue.
    if (!first || first->CampaignNumber.trimmed() != m_downloadCampaign) {
        basic::uiService().message(notAvailableText(m_downloadCampaign), basic::MessageIcon::Critical);
        showStatus(importedStatus());
        return;
    }
    // Only a body whose first product belongs to the requested campaign reaches the import, after
    // which the ordinary pointer returns.
    ImportFile(m_download->filePath(), *this, shownName);
    ui::setDefaultPointer();
}

} // namespace products
