// The import screen: its layout, its events, the import of a file chosen on disk and the import
// progress; the download in AdminImportProductFileDownload.cpp, the copy of a campaign in
// AdminImportProductFileCopy.cpp.
#include "app/products/AdminImportProductFileDetail.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPointer>
#include <QStatusBar>
#include <QStyle>
#include <QThread>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <memory>

#include "app/data/PreferenceObject.h"
#include "app/data/ProductObject.h"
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

/// A framed part of the screen with its heading in bold and its description below it.
QGridLayout *part(QVBoxLayout &page, QWidget *parent, const char *name, const char *headingName, const char *heading,
                  const char *descriptionName, int descriptionId)
{
    // The group box owns the grid, so callers reach the box through the grid's parentWidget() and
    // parent their own widgets to it.
    auto *box = admin::named(new QGroupBox(parent), name);
    auto *grid = new QGridLayout(box);
    // The heading is built from a Latin-1 literal and then set bold with a copy of its own font,
    // so its size and family follow the label's.
    auto *title = admin::label(box, headingName, QString::fromLatin1(heading));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    // The description starts with empty text and is given only its id and name here.
    auto *description = admin::label(box, descriptionName, QString(), descriptionId);
    description->setWordWrap(true);
    // Rows 0 and 1 span all three columns, callers add their own rows from 2 on, and column 1
    // takes any spare width.
    grid->addWidget(title, 0, 0, 1, 3);
    grid->addWidget(description, 1, 0, 1, 3);
    grid->setColumnStretch(1, 1);
    page.addWidget(box);
    return grid;
}

} // namespace

bool AdminImportProductFileDetail::englishText()
{
    // Every language other than English, French included, reads as not English.
    return basic::languageFromText(gPreference().Language) == basic::Language::English;
}

bool AdminImportProductFileDetail::englishQuestion()
{
    return basic::languageFromText(gPreference().Language) == basic::Language::English;
}

QString AdminImportProductFileDetail::text(bool english, const char *englishText, const char *frenchText)
{
    // Both texts are UTF-8 literals, so fromUtf8 keeps the French accents intact.
    return QString::fromUtf8(english ? englishText : frenchText);
}

AdminImportProductFileDetail::AdminImportProductFileDetail(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AdminImportProductFileDetail"));
    setWindowTitle(QStringLiteral("Dorvanta 2006"));
    buildLayout();
    // The download is created before its signals are connected; its progress and its end come back
    // through the two lambdas, with this screen as the connection context.
    m_download = new ProductDownload(this);
    connect(m_download, &ProductDownload::progressed, this, [this](qint64 bytes) { downloadProgressed(bytes); });
    connect(m_download, &ProductDownload::finished, this, [this] { downloadFinished(); });
    // Each button runs its handler through a lambda that captures this; the screen is the context
    // object of every connection.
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
    // The outer layout has no margins so the status bar reaches the window edges, and the inner
    // page layout takes the style's margin instead.
    window->setContentsMargins(0, 0, 0, 0);
    window->setSpacing(0);
    auto *page = new QVBoxLayout;
    // The style's left margin is used on all four sides of the page.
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
    // Import stays disabled until Find file returns a path.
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
    shell::ScreenTranslator::setAccessLetters(*m_webImport, u'w', u'm');  // "I&mporter"
    internet->addWidget(admin::label(box, "Label5", QStringLiteral("For campaign:"), 254), 2, 0);
    internet->addWidget(m_web, 2, 1);
    internet->addWidget(m_webImport, 2, 2);

    QGridLayout *campaign = part(*page, this, "picCampaign", "lblCampaign",
                                 "Import product data from a previous campaign", "Label8", 244);
    box = campaign->parentWidget();
    m_source = admin::named(new QComboBox(box), "cboSource");
    m_destination = admin::named(new QComboBox(box), "cboDestination");
    // Close has C: "C&opy data" (French "Copier" has no access letter).
    m_copy = admin::button(box, "cmdCopy", QStringLiteral("C&opy data"), 219);
    shell::ScreenTranslator::setAccessLetters(*m_copy, u'o', QChar());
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
    // Each opening empties and reloads the three campaign lists, so entries from an earlier
    // opening never remain.
    for (QComboBox *list : {m_source, m_destination, m_web}) {
        list->clear();
        shell::LoadCampaignList(*list);
    }
    // Selection needs the lists filled first.
    selectCampaigns();
    m_status->showMessage(importedStatus());
    // The height is fitted after translation, because the translated descriptions decide how many
    // lines wrap.
    fitHeightToTexts();
    ui::setDefaultPointer();
}

void AdminImportProductFileDetail::fitHeightToTexts()
{
    // A window does not follow the height its wrapped labels need for its width by itself: the
    // narrowest width sets the least height, and the present width the height now.
    layout()->activate();
    // For example, if the labels need 400 px at the 620 px minimum width, the minimum height
    // becomes 400, and a window already taller keeps its height.
    setMinimumHeight(heightForWidth(minimumWidth()));
    resize(width(), std::max(height(), heightForWidth(width())));
}

void AdminImportProductFileDetail::selectCampaigns()
{
    const QString current = gPreference().Campaign_ID.trimmed();
    for (QComboBox *list : {m_destination, m_web}) {
        const int found = list->findText(current, Qt::MatchExactly | Qt::MatchCaseSensitive);
        // When the current campaign is missing from a list, that list selects its first entry.
        list->setCurrentIndex(found >= 0 ? found : 0);
    }
    // With the destination at index 3 the source becomes 2. At index 0 the source gets -1, which
    // leaves it with no selection, and copyMayStart then refuses the empty source.
    m_source->setCurrentIndex(m_destination->currentIndex() - 1);  // none above the first
}

void AdminImportProductFileDetail::formActivate()
{
    m_find->setFocus();
}

void AdminImportProductFileDetail::formUnload()
{
    // Unloading the screen stops any download in progress.
    m_download->cancel();
}

bool AdminImportProductFileDetail::isDownloading() const
{
    return m_download->isRunning();
}

void AdminImportProductFileDetail::askThen(const QString &question, bool noByDefault,
                                           std::function<void(bool yes)> answered) const
{
    const bool english = englishQuestion();
    basic::ConfirmRequest request;
    request.title = QStringLiteral("Dorvanta");
    request.question = question;
    request.yesCaption = text(english, "&Yes", "&Oui");
    request.noCaption = text(english, "&No", "&Non");
    request.noByDefault = noByDefault;
    // The answer arrives later; the QPointer drops it when the screen is gone by then, so answered
    // never runs on a destroyed screen.
    ui::askConfirmationThen(request, [screen = QPointer<const AdminImportProductFileDetail>(this),
                                      answered = std::move(answered)](bool yes) {
        if (screen)
            answered(yes);
    });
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
    // The work runs on a new thread while this thread spins a local event loop. The lambda
    // captures failure and work by reference, which stays valid because this function waits for
    // the thread before returning.
    std::unique_ptr<QThread> thread(QThread::create([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
    }));
    QEventLoop loop;
    connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
    // The previous flag is saved and restored, so a call made during a store leaves m_storing
    // still true afterwards.
    const bool storing = m_storing;
    m_storing = true;  // the close box waits for the file too
    thread->start();
    // User input is held back while the loop waits, so clicks and keys are not handled until the
    // work ends.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // finished has fired, but wait makes sure the thread has fully ended before the unique_ptr
    // destroys it.
    thread->wait();
    m_storing = storing;
    // An exception from the work is rethrown here on the calling thread, after the flag has been
    // restored.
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
    // setBusy sets m_storing outright, unlike runAside, which puts the previous value back.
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
    // A cancelled choice returns an empty path; this disables Import but leaves the earlier file
    // name shown.
    const QString chosen = basic::uiService().chooseOpenFile(request);
    if (chosen.isEmpty()) {
        m_import->setEnabled(false);
        return;
    }
    // The path is shown with the platform's separators, and Import takes the focus.
    m_fileName->setText(QDir::toNativeSeparators(chosen));
    m_import->setEnabled(true);
    m_import->setFocus();
}

void AdminImportProductFileDetail::refuseFile()
{
    ui::setDefaultPointer();
    // The message names the path as shown on the screen, trimmed.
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
    // The global product is reset before the question, whatever the answer turns out to be.
    shell::gProduct() = ProductObject();
    shell::gProduct().Create();
    const QString path = m_fileName->text().trimmed();
    const bool english = englishQuestion();
    askThen(english ? QStringLiteral("Are you sure you want import the following product data file: ") + path +
                          QStringLiteral(" ?")
                    : QStringLiteral("Êtes-vous sur(e) de vouloir importer le fichier de données de produits "
                                     "suivant: ") + path + QStringLiteral(" ?"),
            false, [this, path, english](bool yes) {
                // No clears the file and disables Import, so the same file must be found again.
                if (!yes) {
                    importFailed();
                    importDone();
                    return;
                }
                ui::setBusyPointer();
                // When the file yields no campaign, refuseFile tells the user and clears the
                // choice.
                const std::optional<QString> campaign = firstCampaignOf(path);
                if (!campaign) {
                    refuseFile();
                } else if (fCheckCampaign(*campaign) == u"no") {
                    ImportFile(m_fileName->text(), *this);
                } else {
                    // The busy pointer is dropped while the user answers.
                    ui::setDefaultPointer();
                    askThen(english ? QStringLiteral("Dorvanta has detected that there are already some products in "
                                                     "your database for campaign: ") + *campaign +
                                          QStringLiteral(". Are you sure you want to import this product file ?")
                                    : QStringLiteral("Dorvanta a détecté quelques produits dans votre base de données "
                                                     "de la campagne: ") + *campaign +
                                          QStringLiteral(". Êtes-vous sur(e) de vouloir importer ce fichier de "
                                                         "produits ?"),
                            false, [this](bool again) {
                                if (again)
                                    ImportFile(m_fileName->text(), *this);
                                else
                                    importFailed();
                                importDone();
                            });
                    // This returns here because importDone runs inside the inner answer; falling
                    // through would move the focus before the second question is answered.
                    return;
                }
                importDone();
            });
}

void AdminImportProductFileDetail::importDone()
{
    // The focus goes to Close at the end of every import path, whether it was answered, refused or
    // imported.
    m_close->setFocus();
    ui::setDefaultPointer();
}

void AdminImportProductFileDetail::cmdHelp_Click()
{
    shell::showScreenHelp(QStringLiteral("Import.html"));
}

void AdminImportProductFileDetail::cmdClose_Click()
{
    // The help file is set back to the working language's before the screen closes.
    shell::setHelpFileForLanguage(gPreference().Language);
    // Close cancels a running download as formUnload does, before the dialog is rejected.
    m_download->cancel();
    reject();
}

} // namespace products
