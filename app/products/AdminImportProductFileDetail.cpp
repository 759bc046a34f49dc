#include "app/products/AdminImportProductFileDetail.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QStatusBar>
#include <QStyle>
#include <QThread>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <memory>

#include "app/data/CampaignId.h"
#include "app/data/PreferenceObject.h"
#include "app/data/ProductObject.h"
#include "app/products/DownloadAddress.h"
#include "app/products/ImportFunctions.h"
#include "app/products/ProductDownload.h"
#include "app/products/ProductFile.h"
#include "app/shell/AdminWidgets.h"
#include "app/shell/GlobalFunctions.h"
#include "app/shell/GlobalObjects.h"
#include "app/shell/OnLineHelpFunctions.h"
#include "platform/basic/UiService.h"
#include "platform/ui/BusyPointer.h"
#include "platform/ui/ConfirmAnswer.h"
#include "platform/basic/Language.h"

namespace products {

namespace admin = shell::admin;

namespace {

constexpr int PaintInterval = 100;  // ms between repaints of the counter while products are stored
constexpr qint64 Megabyte = 1024 * 1024;
/// The working language in lower case is "english": the test of messages and status texts.
bool englishText()
{
    return basic::languageFromText(gPreference().Language) == basic::Language::English;
}

/// The working language is exactly "english": the test of the questions.
bool englishQuestion()
{
    return basic::languageFromText(gPreference().Language) == basic::Language::English;
}

QString text(bool english, const char *englishText, const char *frenchText)
{
    return QString::fromUtf8(english ? englishText : frenchText);
}

/// A framed part of the screen with its heading in bold and its description below it.
QGridLayout *part(QVBoxLayout &page, QWidget *parent, const char *name, const char *headingName, const char *heading,
                  const char *descriptionName, int descriptionId)
{
    auto *box = admin::named(new QGroupBox(parent), name);
    auto *grid = new QGridLayout(box);
    auto *title = admin::label(box, headingName, QString::fromLatin1(heading));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    auto *description = admin::label(box, descriptionName, QString(), descriptionId);
    description->setWordWrap(true);
    grid->addWidget(title, 0, 0, 1, 3);
    grid->addWidget(description, 1, 0, 1, 3);
    grid->setColumnStretch(1, 1);
    page.addWidget(box);
    return grid;
}

} // namespace

AdminImportProductFileDetail::AdminImportProductFileDetail(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AdminImportProductFileDetail"));
    setWindowTitle(QStringLiteral("Dorvanta 2006"));
    buildLayout();
    m_download = new ProductDownload(this);
    connect(m_download, &ProductDownload::progressed, this, [this](qint64 bytes) { downloadProgressed(bytes); });
    connect(m_download, &ProductDownload::finished, this, [this] { downloadFinished(); });
    connect(m_find, &QPushButton::clicked, this, [this] { cdmFind_Click(); });
    connect(m_import, &QPushButton::clicked, this, [this] { cmdImport_Click(); });
    connect(m_webImport, &QPushButton::clicked, this, [this] { cmdWebImport_Click(); });
    connect(m_copy, &QPushButton::clicked, this, [this] { cmdCopy_Click(); });
    connect(m_help, &QPushButton::clicked, this, [this] { cmdHelp_Click(); });
    connect(m_close, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
}

AdminImportProductFileDetail::~AdminImportProductFileDetail() = default;

void AdminImportProductFileDetail::buildLayout()
{
    // The status bar runs along the bottom edge; everything else keeps the usual margins.
    auto *window = new QVBoxLayout(this);
    window->setContentsMargins(0, 0, 0, 0);
    window->setSpacing(0);
    auto *page = new QVBoxLayout;
    const int margin = style()->pixelMetric(QStyle::PM_LayoutLeftMargin);
    page->setContentsMargins(margin, margin, margin, margin);
    page->setSpacing(8);  // nested layouts would take the window's 0
    window->addLayout(page);

    QGridLayout *direct = part(*page, this, "picDirect", "lblDirect", "Import product data from a file", "Label3", 243);
    QWidget *box = direct->parentWidget();
    m_fileName = admin::label(box, "lblFilename", QString());
    m_fileName->setWordWrap(true);
    m_find = admin::button(box, "cdmFind", QStringLiteral("&Find file"), 213);
    m_import = admin::button(box, "cmdImport", QStringLiteral("&Import file"), 143);
    m_import->setEnabled(false);
    direct->addWidget(admin::label(box, "lblFileNamePath", QStringLiteral("Filename (including location):"), 215), 2, 0, 1, 3);
    direct->addWidget(m_fileName, 3, 0, 1, 2);
    direct->addWidget(m_find, 3, 2);
    direct->addWidget(m_import, 4, 2);

    QGridLayout *internet = part(*page, this, "picInternet", "lblInternetDownload",
                                 "Import product data directly from the internet", "Label4", 245);
    box = internet->parentWidget();
    m_web = admin::named(new QComboBox(box), "cboWeb");
    m_webImport = admin::button(box, "cmdWebImport", QStringLiteral("Web Import"), 267);
    internet->addWidget(admin::label(box, "Label5", QStringLiteral("For campaign:"), 254), 2, 0);
    internet->addWidget(m_web, 2, 1);
    internet->addWidget(m_webImport, 2, 2);

    QGridLayout *campaign = part(*page, this, "picCampaign", "lblCampaign",
                                 "Import product data from a previous campaign", "Label8", 244);
    box = campaign->parentWidget();
    m_source = admin::named(new QComboBox(box), "cboSource");
    m_destination = admin::named(new QComboBox(box), "cboDestination");
    m_copy = admin::button(box, "cmdCopy", QStringLiteral("&Copy data"), 219);
    campaign->addWidget(admin::label(box, "lblSource", QStringLiteral("Source Campaign"), 203), 2, 0, 1, 3);
    campaign->addWidget(admin::label(box, "Label1", QStringLiteral("From campaign:"), 217), 3, 0);
    campaign->addWidget(m_source, 3, 1);
    campaign->addWidget(admin::label(box, "Label2", QStringLiteral("To campaign:"), 218), 4, 0);
    campaign->addWidget(m_destination, 4, 1);
    campaign->addWidget(m_copy, 4, 2);

    m_help = admin::button(this, "cmdHelp", QStringLiteral("&Help"), 5);
    m_close = admin::button(this, "cmdClose", QStringLiteral("&Close"), 14);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    buttons->addStretch();
    buttons->addWidget(m_help);
    buttons->addWidget(m_close);
    page->addLayout(buttons);

    m_status = admin::named(new QStatusBar(this), "StatusBarImport");
    m_status->setSizeGripEnabled(false);
    window->addWidget(m_status);
    setMinimumWidth(620);
}

void AdminImportProductFileDetail::formLoad()
{
    shell::GetSystemInfo(gPreference());
    shell::ScreenTranslator::translateScreen(*this);
    if (basic::languageFromText(gPreference().Language) == basic::Language::French)
        setWindowTitle(QStringLiteral("Importer le fichier de produits"));
    for (QComboBox *list : {m_source, m_destination, m_web}) {
        list->clear();
        shell::LoadCampaignList(*list);
    }
    selectCampaigns();
    m_status->showMessage(importedStatus());
    fitHeightToTexts();
    ui::setDefaultPointer();
}

void AdminImportProductFileDetail::fitHeightToTexts()
{
    // A window does not follow the height its wrapped labels need for its width by itself: the
    // narrowest width sets the least height, and the present width the height now.
    layout()->activate();
    setMinimumHeight(heightForWidth(minimumWidth()));
    resize(width(), std::max(height(), heightForWidth(width())));
}

void AdminImportProductFileDetail::selectCampaigns()
{
    const QString current = gPreference().Campaign_ID.trimmed();
    for (QComboBox *list : {m_destination, m_web}) {
        const int found = list->findText(current, Qt::MatchExactly | Qt::MatchCaseSensitive);
        list->setCurrentIndex(found >= 0 ? found : 0);
    }
    m_source->setCurrentIndex(m_destination->currentIndex() - 1);  // none above the first
}

void AdminImportProductFileDetail::formActivate()
{
    m_find->setFocus();
}

void AdminImportProductFileDetail::formUnload()
{
    m_download->cancel();
}

bool AdminImportProductFileDetail::isDownloading() const
{
    return m_download->isRunning();
}

bool AdminImportProductFileDetail::ask(const QString &question, bool noByDefault) const
{
    const bool english = englishQuestion();
    basic::ConfirmRequest request;
    request.title = QStringLiteral("Dorvanta");
    request.question = question;
    request.yesCaption = text(english, "&Yes", "&Oui");
    request.noCaption = text(english, "&No", "&Non");
    request.noByDefault = noByDefault;
    return ui::askConfirmation(request);
}

void AdminImportProductFileDetail::showStatus(const QString &status)
{
    m_status->showMessage(status);
    // Products are stored without returning to the event loop: paint the counter now and then,
    // and let the window system's events through (exposure, moves, the "still alive" check), so
    // a large import never looks hung. Keys and clicks wait until it is over.
    if (!m_lastPaint.isValid() || m_lastPaint.elapsed() >= PaintInterval) {
        m_status->repaint();
        if (m_storing)
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        m_lastPaint.restart();
    }
}

void AdminImportProductFileDetail::runAside(const std::function<void()> &work)
{
    std::exception_ptr failure;
    std::unique_ptr<QThread> thread(QThread::create([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
    }));
    QEventLoop loop;
    connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
    const bool storing = m_storing;
    m_storing = true;  // the close box waits for the file too
    thread->start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    thread->wait();
    m_storing = storing;
    if (failure)
        std::rethrow_exception(failure);
}

bool AdminImportProductFileDetail::formQueryUnload()
{
    return !m_storing;  // the close box waits for the products being stored
}

void AdminImportProductFileDetail::importFailed()
{
    m_fileName->clear();
    m_import->setEnabled(false);
}

void AdminImportProductFileDetail::setBusy(bool busy)
{
    m_storing = busy;
    if (busy)
        ui::setBusyPointer();
    else
        ui::setDefaultPointer();
}

void AdminImportProductFileDetail::cdmFind_Click()
{
    basic::FileChoiceRequest request;
    request.directory = QDir::homePath();
    request.filter = text(englishText(), "Dorvanta Import Files (*.dvp);;All Files (*)",
                          "Fichiers d'importation Dorvanta (*.dvp);;Tous les fichiers (*)");
    const QString chosen = basic::uiService().chooseOpenFile(request);
    if (chosen.isEmpty()) {
        m_import->setEnabled(false);
        return;
    }
    m_fileName->setText(QDir::toNativeSeparators(chosen));
    m_import->setEnabled(true);
    m_import->setFocus();
}

void AdminImportProductFileDetail::refuseFile()
{
    ui::setDefaultPointer();
    const QString path = m_fileName->text().trimmed();
    basic::uiService().message(englishText()
                                   ? QStringLiteral("The file: ") + path +
                                         QStringLiteral(" does not exist on the system or is not a valid product "
                                                        "brochure file.")
                                   : QStringLiteral("Le fichier: ") + path +
                                         QStringLiteral(" fait n'existe pas sur le système ou n'est pas un fichier de "
                                                        "produits de campagne valide."),
                               basic::MessageIcon::Critical);
    importFailed();
}

void AdminImportProductFileDetail::cmdImport_Click()
{
    shell::gProduct() = ProductObject();
    shell::gProduct().Create();
    const QString path = m_fileName->text().trimmed();
    const bool english = englishQuestion();
    bool go = ask(english ? QStringLiteral("Are you sure you want import the following product data file: ") + path +
                                QStringLiteral(" ?")
                          : QStringLiteral("Êtes-vous sur(e) de vouloir importer le fichier de données de produits "
                                           "suivant: ") + path + QStringLiteral(" ?"));
    if (!go) {
        importFailed();
    } else {
        ui::setBusyPointer();
        const std::optional<QString> campaign = firstCampaignOf(path);
        if (!campaign) {
            refuseFile();
            go = false;
        } else if (fCheckCampaign(*campaign) != u"no") {
            ui::setDefaultPointer();
            go = ask(english ? QStringLiteral("Dorvanta has detected that there are already some products in your "
                                              "database for campaign: ") + *campaign +
                                   QStringLiteral(". Are you sure you want to import this product file ?")
                             : QStringLiteral("Dorvanta a détecté quelques produits dans votre base de données de la "
                                              "campagne: ") + *campaign +
                                   QStringLiteral(". Êtes-vous sur(e) de vouloir importer ce fichier de produits ?"));
            if (!go)
                importFailed();
        }
    }
    if (go)
        ImportFile(m_fileName->text(), *this);
    m_close->setFocus();
    ui::setDefaultPointer();
}

QString AdminImportProductFileDetail::notAvailableText(const QString &campaign) const
{
    return englishText() ? QStringLiteral("The product data file for campaign: ") + campaign +
                               QStringLiteral(" is not available for download. Please ensure that you selected the "
                                              "correct campaign.")
                         : QStringLiteral("Le fichier de données sur le produit de la campagne: ") + campaign +
                               QStringLiteral(" n'est pas disponible pour Télécharger. Veuillez vous assurer de "
                                              "sélectionner la bonne campagne.");
}

void AdminImportProductFileDetail::cmdWebImport_Click()
{
    if (isDownloading())
        return;
    const QString campaign = m_web->currentText().trimmed();
    const bool english = englishQuestion();
    if (!ask(english ? QStringLiteral("Are you sure you want to download product data for campaign: ") + campaign +
                           QStringLiteral(" from the internet?")
                     : QStringLiteral("Êtes-vous sur(e) de vouloir télécharger les données sur le produit de la "
                                      "campagne: ") + campaign + QStringLiteral(" d'Internet?")))
        return;
    // Only a campaign identifier ever becomes part of an address or a file name.
    if (!CampaignId::isValid(campaign)) {
        basic::uiService().message(notAvailableText(campaign), basic::MessageIcon::Critical);
        return;
    }
    if (fCheckCampaign(campaign) == u"yes" &&
        !ask(english ? QStringLiteral("Dorvanta has detected that there are already some products in your database "
                                      "for campaign: ") + campaign +
                           QStringLiteral(". Are you sure you want to import this product file ?")
                     : QStringLiteral("Dorvanta a détecté quelques produits dans votre base de données de la "
                                      "campagne: ") + campaign +
                           QStringLiteral(". Êtes-vous sur(e) de vouloir à importer ce fichier de produits ?")))
        return;

    m_downloadCampaign = campaign;
    m_downloadUrl = productFileUrl(downloadBase(), campaign);
    shell::gProduct() = ProductObject();
    shell::gProduct().Create();
    const QString host = m_downloadUrl.host();
    showStatus(englishText() ? QStringLiteral("Connecting to ") + host + QStringLiteral(" . . .")
                             : QStringLiteral("Connexion à ") + host + QStringLiteral(". . . "));
    setDownloading(true);
    if (m_downloadUrl.isValid())
        m_download->start(m_downloadUrl);
    else
        downloadFinished();  // no usable DORVANTA_DOWNLOAD_URL: told as a failed connection
}

void AdminImportProductFileDetail::setDownloading(bool running)
{
    if (running)
        m_importWasEnabled = m_import->isEnabled();
    for (QPushButton *button : {m_find, m_webImport, m_copy})
        button->setEnabled(!running);
    m_import->setEnabled(!running && m_importWasEnabled);
}

void AdminImportProductFileDetail::downloadProgressed(qint64 bytes)
{
    QString status = englishText() ? QStringLiteral("Downloading product data for campaign: ") + m_downloadCampaign +
                                         QStringLiteral(" from ") + m_downloadUrl.host() + QStringLiteral(" . . .")
                                   : QStringLiteral("Télé. des données sur le produit de la campagne: ") +
                                         m_downloadCampaign + QStringLiteral(" à partir de ") + m_downloadUrl.host() +
                                         QStringLiteral(". . . ");
    if (bytes > 0)
        status += QStringLiteral(" %1 %2").arg((bytes + 1023) / 1024).arg(englishText() ? u"KB" : u"Ko");
    showStatus(status);
}

void AdminImportProductFileDetail::downloadFinished()
{
    setDownloading(false);
    const DownloadOutcome outcome = m_download->isRunning() ? DownloadOutcome::None : m_download->outcome();
    switch (m_downloadUrl.isValid() ? outcome : DownloadOutcome::ConnectionFailed) {
    case DownloadOutcome::Fetched:
        showStatus(m_download->responseText());
        importDownloaded();
        break;
    case DownloadOutcome::HttpError:
        showStatus(m_download->responseText());
        basic::uiService().message(notAvailableText(m_downloadCampaign), basic::MessageIcon::Critical);
        showStatus(importedStatus());
        break;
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
    case DownloadOutcome::NotWritten:
        showStatus(QString());
        if (basic::uiService().errorBox(QStringLiteral("CLVMenu.frmImport.cmdWebImport_Click"), 75,
                                        notWrittenText()) == basic::ErrorBoxAnswer::Retry) {
            setDownloading(true);
            m_download->start(m_downloadUrl);
            return;
        }
        break;
    case DownloadOutcome::Cancelled:
        showStatus(QString());
        break;
    case DownloadOutcome::None:
        return;
    }
    m_download->discard();
}

QString AdminImportProductFileDetail::refusedText(DownloadOutcome outcome) const
{
    const bool english = englishText();
    const QString file = english ? QStringLiteral("The product data file for campaign: ") + m_downloadCampaign
                                 : QStringLiteral("Le fichier de données sur le produit de la campagne: ") +
                                       m_downloadCampaign;
    if (outcome == DownloadOutcome::TooLarge) {
        const qint64 megabytes = (ProductDownload::maximumSize() + Megabyte - 1) / Megabyte;
        return english ? file + QStringLiteral(" is larger than %1 MB, far more than a campaign's catalogue, and was not "
                                               "downloaded. Please ensure that you selected the correct campaign.")
                                    .arg(megabytes)
                       : file + QStringLiteral(" dépasse %1 Mo, bien plus qu'un catalogue de campagne, et n'a pas été "
                                               "téléchargé. Veuillez vous assurer de sélectionner la bonne campagne.")
                                    .arg(megabytes);
    }
    if (outcome == DownloadOutcome::TooLargeUnpacked) {
        const qint64 megabytes = (ProductDownload::maximumSize() + Megabyte - 1) / Megabyte;
        return english ? file + QStringLiteral(" is larger than %1 MB once unpacked, far more than a campaign's "
                                               "catalogue, and was not downloaded. Please ensure that you selected the "
                                               "correct campaign.")
                                    .arg(megabytes)
                       : file + QStringLiteral(" dépasse %1 Mo une fois décompressé, bien plus qu'un catalogue de "
                                               "campagne, et n'a pas été téléchargé. Veuillez vous assurer de "
                                               "sélectionner la bonne campagne.")
                                    .arg(megabytes);
    }
    const QString download = english ? QStringLiteral("the download of the product data file for campaign: ") +
                                           m_downloadCampaign
                                     : QStringLiteral("le téléchargement du fichier de données sur le produit de la "
                                                      "campagne: ") +
                                           m_downloadCampaign;
    if (outcome == DownloadOutcome::TimedOut) {
        const qint64 seconds = (ProductDownload::timeout().count() + 999) / 1000;
        const char *unit = english ? (seconds == 1 ? "second" : "seconds") : (seconds == 1 ? "seconde" : "secondes");
        const QString span = QString::number(seconds) + u' ' + QLatin1String(unit);
        return english ? QStringLiteral("The Calvento website sent nothing for %1, and %2 was stopped. Please try "
                                        "again later.")
                             .arg(span, download)
                       : QStringLiteral("Le site Web du Calvento n'a rien envoyé pendant %1, et %2 a été arrêté. "
                                        "Veuillez réessayer plus tard.")
                             .arg(span, download);
    }
    if (outcome == DownloadOutcome::Interrupted) {
        return english ? QStringLiteral("The connection to the Calvento website was broken before the end of %1. No "
                                        "product was imported. Please try again.")
                             .arg(download)
                       : QStringLiteral("La connexion au site Web du Calvento a été interrompue avant la fin du %1. "
                                        "Aucun produit n'a été importé. Veuillez réessayer.")
                             .arg(download.mid(3));
    }
    if (outcome == DownloadOutcome::Redirected) {
        const QString target = m_download->redirectTarget().toDisplayString();
        return english ? QStringLiteral("The Calvento website sent %1 to another address (%2), which Dorvanta does not "
                                        "follow. The file was not downloaded.")
                             .arg(download, target)
                       : QStringLiteral("Le site Web du Calvento a renvoyé %1 vers une autre adresse (%2), que Dorvanta "
                                        "ne suit pas. Le fichier n'a pas été téléchargé.")
                             .arg(download, target);
    }
    if (outcome == DownloadOutcome::TooSlow) {
        const qint64 ms = ProductDownload::deadline().count();
        const bool minutes = ms % 60000 == 0;
        const qint64 amount = minutes ? ms / 60000 : (ms + 999) / 1000;
        const QString span = QString::number(amount) + u' ' +
                             (minutes ? QStringLiteral("minutes") : text(english, "seconds", "secondes"));
        return english ? QStringLiteral("The download of the product data file for campaign: ") + m_downloadCampaign +
                             QStringLiteral(" did not finish within ") + span +
                             QStringLiteral(" and was stopped. Please try again later.")
                       : QStringLiteral("Le téléchargement du fichier de données sur le produit de la campagne: ") +
                             m_downloadCampaign + QStringLiteral(" ne s'est pas terminé en ") + span +
                             QStringLiteral(" et a été arrêté. Veuillez réessayer plus tard.");
    }
    return english ? file + QStringLiteral(" could not be read.") : file + QStringLiteral(" n'a pas pu être lu.");
}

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

void AdminImportProductFileDetail::importDownloaded()
{
    const QString shownName = m_downloadCampaign + QStringLiteral(".dvp");
    // Only the beginning is read for the check: the import reads the file itself.
    QFile body(m_download->filePath());
    const QByteArray head = body.open(QIODevice::ReadOnly) ? firstLinesOf(body) : QByteArray();
    body.close();
    const std::optional<ProductObject> first = firstProductOf(head);
    // A body that is no text (UTF-16, binary) is refused as the same file chosen on disk is,
    // with the reason, rather than passed off as a campaign the server does not have.
    if (!first && readProductFile(head).error == ProductFileError::NotText) {
        ImportFile(m_download->filePath(), *this, shownName);
        return;
    }
    // An error page, an empty answer or another campaign's file is not this campaign's catalogue.
    if (!first || first->CampaignNumber.trimmed() != m_downloadCampaign) {
        basic::uiService().message(notAvailableText(m_downloadCampaign), basic::MessageIcon::Critical);
        showStatus(importedStatus());
        return;
    }
    ImportFile(m_download->filePath(), *this, shownName);
    ui::setDefaultPointer();
}

void AdminImportProductFileDetail::cmdCopy_Click()
{
    shell::gProduct() = ProductObject();
    shell::gProduct().Create();
    const QString source = m_source->currentText().trimmed();
    const QString destination = m_destination->currentText().trimmed();
    const std::optional<bool> destinationHasProducts = copyMayStart(source, destination);
    if (!destinationHasProducts)
        return;
    // Enter answers No wherever a second catalogue would go beside the one already there.
    if (!ask(copyQuestion(source, destination), *destinationHasProducts))
        return;
    if (*destinationHasProducts && !ask(secondCatalogueQuestion(source, destination), true))
        return;
    const ImportResult result = copyCampaignProducts(m_source->currentText(), destination, *this);
    ui::setDefaultPointer();
    if (result.outcome == ImportOutcome::Imported)
        basic::uiService().message(copiedText(result.count, source, destination));
    m_fileName->clear();
    m_import->setEnabled(false);  // the file chosen before is gone from the screen: choose again
}

// A copy needs a source before the destination, with products to copy; each refusal comes before
// any question. Whether the destination already has products, or nothing to stop.
std::optional<bool> AdminImportProductFileDetail::copyMayStart(const QString &source, const QString &destination) const
{
    const bool english = englishText();
    if (source.isEmpty()) {
        refuseCopy(english ? QStringLiteral("There is no campaign to copy products from. Please choose in the list "
                                            "\"From campaign\" a campaign before campaign: ") + destination +
                                 QStringLiteral(" whose products you want to copy.")
                           : QStringLiteral("Il n'y a aucune campagne dont copier les produits. Veuillez choisir dans "
                                            "la liste « De la campagne » une campagne antérieure à la campagne: ") +
                                 destination + QStringLiteral(" dont vous voulez copier les produits."));
        return std::nullopt;
    }
    // The lists hold the campaigns in order, so a later campaign stands lower in the list.
    if (m_source->currentIndex() >= m_destination->currentIndex()) {
        refuseCopy(text(englishQuestion(),
                        "Copying product data to a previous or current campaign is not permitted. Please verify that "
                        "the 'To' campaign is greater then the 'From' campaign and try again.",
                        "Copier les données d'une campagne précédente à la campagne courrante n'est pas permis. "
                        "Veuillez vérifier que la campagne du 'de' est ultérieur à la campagne du 'à' et réessayer à "
                        "nouveau."));
        return std::nullopt;
    }
    const QString sourceHolds = fCheckCampaign(source);
    if (sourceHolds == u"no") {
        refuseCopy(english ? QStringLiteral("Campaign: ") + source +
                                 QStringLiteral(" has no products to copy. Please choose in the list \"From campaign\" "
                                                "a campaign that has products.")
                           : QStringLiteral("La campagne: ") + source +
                                 QStringLiteral(" n'a aucun produit à copier. Veuillez choisir dans la liste « De la "
                                                "campagne » une campagne qui a des produits."));
        return std::nullopt;
    }
    const QString destinationHolds = sourceHolds.isEmpty() ? QString() : fCheckCampaign(destination);
    if (destinationHolds.isEmpty())
        return std::nullopt;  // an error box was cancelled
    return destinationHolds == u"yes";
}

void AdminImportProductFileDetail::refuseCopy(const QString &reason) const
{
    basic::uiService().message(reason, basic::MessageIcon::Critical);
}

QString AdminImportProductFileDetail::copyQuestion(const QString &source, const QString &destination) const
{
    return englishQuestion() ? QStringLiteral("Are you sure you want to copy the product data from campaign: ") +
                                   source + QStringLiteral(" to campaign: ") + destination + QStringLiteral(" ?")
                             : QStringLiteral("Êtes-vous sur(e) de vouloir copier les données de produits de la "
                                              "campagne: ") + source + QStringLiteral(" à la campagne: ") +
                                   destination + QStringLiteral(" ?");
}

QString AdminImportProductFileDetail::secondCatalogueQuestion(const QString &source, const QString &destination) const
{
    return englishQuestion()
               ? QStringLiteral("Dorvanta has detected that there are already some products in your database for "
                                "campaign: ") + destination +
                     QStringLiteral(". Are you sure you want to copy the products of campaign: ") + source +
                     QStringLiteral(" into it ?")
               : QStringLiteral("Dorvanta a détecté quelques produits dans votre base de données de la campagne: ") +
                     destination + QStringLiteral(". Êtes-vous sur(e) de vouloir y copier les produits de la "
                                                  "campagne: ") + source + QStringLiteral(" ?");
}

QString AdminImportProductFileDetail::copiedText(int count, const QString &source, const QString &destination) const
{
    const QString n = QString::number(count);
    if (englishText())
        return (count == 1 ? QStringLiteral("Import Complete. 1 product was copied")
                           : QStringLiteral("Import Complete. ") + n + QStringLiteral(" products were copied")) +
               QStringLiteral(" from campaign: ") + source + QStringLiteral(" to campaign: ") + destination +
               QStringLiteral(".");
    return (count == 1 ? QStringLiteral("Complète. 1 produit a été copié")
                       : QStringLiteral("Complète. ") + n + QStringLiteral(" produits ont été copiés")) +
           QStringLiteral(" de la campagne: ") + source + QStringLiteral(" à la campagne: ") + destination +
           QStringLiteral(".");
}

void AdminImportProductFileDetail::cmdHelp_Click()
{
    shell::showScreenHelp(QStringLiteral("Import.html"));
}

void AdminImportProductFileDetail::cmdClose_Click()
{
    shell::setHelpFileForLanguage(gPreference().Language);
    m_download->cancel();
    reject();
}

} // namespace products
