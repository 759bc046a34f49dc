#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QUrl>

#include <cstdint>
#include <optional>

#include "app/products/ImportProgress.h"
#include "platform/ui/ScreenEvents.h"

class QComboBox;
class QLabel;
class QPushButton;
class QStatusBar;

namespace products {

class ProductDownload;
enum class DownloadOutcome : std::uint8_t;

/// The import screen: fills a campaign's catalogue from a campaign product file chosen on disk
/// (`cdmFind`, `cmdImport`), from the product file downloaded for the campaign of `cboWeb`
/// (`cmdWebImport`), or by copying the products of `cboSource` into the later campaign of
/// `cboDestination` (`cmdCopy`). Each way asks first, stores all its products in one transaction
/// and counts them on `StatusBarImport`.
///
/// The download runs on the event loop: the screen stays usable, the status bar tells how far it
/// is, the buttons that would start another import wait, and Close (or Esc, or the close box)
/// cancels it. Its address is DORVANTA_DOWNLOAD_URL's (DownloadAddress.h); the body goes to a
/// temporary file that is removed in every case.
///
/// While products are stored the window keeps painting and answering the window system, but
/// takes no keys or clicks, and its close box waits.
///
/// Shown modally from the dashboard; controls carry their names as objectName.
/// User-interface thread only.
class AdminImportProductFileDetail : public QDialog, public ui::ScreenEvents, public ImportProgress {
    Q_OBJECT
public:
    explicit AdminImportProductFileDetail(QWidget *parent = nullptr);
    ~AdminImportProductFileDetail() override;

    void formLoad() override;
    void formActivate() override;
    void formUnload() override;
    bool formQueryUnload() override;

    void cdmFind_Click();
    void cmdImport_Click();
    void cmdWebImport_Click();
    void cmdCopy_Click();
    void cmdHelp_Click();
    void cmdClose_Click();

    /// True while a download runs.
    bool isDownloading() const;

    // ImportProgress
    void showStatus(const QString &text) override;
    void importFailed() override;
    void setBusy(bool busy) override;
    void runAside(const std::function<void()> &work) override;

private:
    /// The working language in lower case is "english": the test of messages and status texts.
    static bool englishText();
    /// The working language is exactly "english": the test of the questions.
    static bool englishQuestion();
    static QString text(bool english, const char *englishText, const char *frenchText);

    void buildLayout();
    /// Makes the window tall enough for every line of its wrapped descriptions, whose length
    /// depends on the working language, at any width it may take.
    void fitHeightToTexts();
    void selectCampaigns();
    /// A yes/no question in the working language, asked without waiting: `answered` gets the
    /// answer inside the handling of the key or click that gave it (nothing once the screen has
    /// gone); `noByDefault` makes No the answer of Enter.
    void askThen(const QString &question, bool noByDefault, std::function<void(bool yes)> answered) const;
    /// The end of every road of Import: the focus on Close, the ordinary pointer.
    void importDone();
    /// The copy once the user said yes to it.
    void copyProducts(const QString &source, const QString &destination);
    /// The download of a campaign's product file once the user said yes to it.
    void startDownload(const QString &campaign);
    /// The checks of a copy before any question: a source campaign before the destination, with
    /// products. Whether the destination already has products, or nothing when the copy stops
    /// (the user was told, or cancelled an error box).
    std::optional<bool> copyMayStart(const QString &source, const QString &destination) const;
    void refuseCopy(const QString &reason) const;
    QString copyQuestion(const QString &source, const QString &destination) const;
    QString secondCatalogueQuestion(const QString &source, const QString &destination) const;
    /// The completion message of a copy, with the number of products copied.
    QString copiedText(int count, const QString &source, const QString &destination) const;
    void refuseFile();
    void downloadProgressed(qint64 bytes);
    void downloadFinished();
    void importDownloaded();
    void setDownloading(bool running);
    /// The message for a campaign whose product file the server does not have.
    QString notAvailableText(const QString &campaign) const;
    /// The message for a download refused as too large, too slow or unreadable.
    QString refusedText(DownloadOutcome outcome) const;
    /// "The product data file for campaign: …", what a refusal of the file's content is about.
    QString refusedFile(bool english) const;
    /// "the download of the product data file for campaign: …", what a refusal of the transfer is about.
    QString refusedDownload(bool english) const;
    /// The body is over the size limit, as sent or once unpacked.
    QString tooLargeText(bool english, bool unpacked) const;
    QString timedOutText(bool english) const;
    QString interruptedText(bool english) const;
    QString redirectedText(bool english) const;
    QString tooSlowText(bool english) const;
    /// The error box's text for a body that could not be stored (a full disk named as such).
    QString notWrittenText() const;

    QLabel *m_fileName = nullptr;
    QPushButton *m_find = nullptr;
    QPushButton *m_import = nullptr;
    QComboBox *m_web = nullptr;
    QPushButton *m_webImport = nullptr;
    QComboBox *m_source = nullptr;
    QComboBox *m_destination = nullptr;
    QPushButton *m_copy = nullptr;
    QPushButton *m_help = nullptr;
    QPushButton *m_close = nullptr;
    QStatusBar *m_status = nullptr;
    ProductDownload *m_download = nullptr;
    QString m_downloadCampaign;  // the campaign of the running or last download
    QUrl m_downloadUrl;
    bool m_importWasEnabled = false;
    bool m_storing = false;  // products are being stored (setBusy)
    QElapsedTimer m_lastPaint;
};

} // namespace products
