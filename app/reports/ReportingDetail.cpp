/*
 * The reports screen. A grid lists the purchase-order and delivery-tracking reports, a side panel
 * takes the campaign and, for delivery tracking only, the sort order, and option buttons choose
 * screen, printer or e-mail. Print checks the campaign and, for e-mail, first makes a private PDF
 * folder. It then runs the chosen report and either mails the PDF or discards the folder. The
 * cancel request and delivery printer are process-wide hooks read by every print. Grid column 3
 * holds each report's definition path without its extension.
 */
#include "app/reports/ReportingDetail.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QListWidget>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <optional>

#include "app/data/PreferenceObject.h"
#include "app/data/ReportObject.h"
#include "app/reports/PurchaseOrderPrintRun.h"
#include "app/reports/ReportMail.h"
#include "app/reports/ReportMenus.h"
#include "app/shell/AdminWidgets.h"
#include "app/shell/GlobalFunctions.h"
#include "app/shell/OnLineHelpFunctions.h"
#include "app/shell/SettingsChange.h"
#include "platform/basic/UiService.h"
#include "platform/ui/BusyPointer.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/ScreenHost.h"
#include "platform/ui/TypeAheadComboBox.h"

namespace reports {

namespace {

namespace admin = shell::admin;

// Process-wide hook passed to every print run as its cancel check; it stays empty until
// setCancelRequest sets one.
ReportingDetail::CancelRequest &cancelRequest()
{
    static ReportingDetail::CancelRequest request;
    return request;
}

ReportingDetail::DeliveryPrinter &deliveryPrinter()
{
    static ReportingDetail::DeliveryPrinter printer;
    return printer;
}

// An installed delivery printer replaces PrintDeliveryReport entirely; an empty one falls back to
// it.
InvoiceRunResult printDelivery(ReportObject &header, const DeliveryReportOptions &options)
{
    return deliveryPrinter() ? deliveryPrinter()(header, options) : PrintDeliveryReport(header, options);
}

struct ReportText {
    const char *english;
    const char *french;
};

// The two reports of the list: name, description and definition file (without ".pgd").
struct ReportEntry {
    ReportText name;
    ReportText description;
    const char *definition;
    ReportText pdfName;
};

// Read as Reports[row - 1] by grid row, so the first entry belongs to grid row 1, and the order
// here fixes which row is which report.
const ReportEntry Reports[] = {
    {{"Purchase Order report", "Rapport de bons de commande"},
     {"This report will list all the products that must be ordered from VELLORA for a specified campaign.",
      "Ce rapport dresse la liste de tous les produits qui doivent être commandés d'VELLORA à une campagne "
      "spécifique."},
     "dvreport2",
     {"purchase-order", "bon-de-commande"}},
    {{"Delivery Tracking report", "Rapport de suivi des livraisons"},
     {"This report allows you to track your deliveries and accounts receivables for a specified campaign.",
      "Ce rapport vous permet de retracer les livraisons et les comptes clients pour une campagne spécifique."},
     "dvreport3",
     {"delivery-tracking", "suivi-des-livraisons"}},
};

// The texts are UTF-8 literals, so the French accents survive only because of fromUtf8.
QString inLanguage(const ReportText &text, bool french)
{
    return QString::fromUtf8(french ? text.french : text.english);
}

/// The e-mailed PDF's name: the report and the campaign, in characters safe in a file name.
QString pdfName(const ReportEntry &report, const QString &campaign, bool french)
{
    QString safeCampaign = campaign;
    // Every character outside ASCII letters, digits and hyphen becomes an underscore, accented
    // letters included. For example, campaign "C 12/06" in English gives
    // "purchase-order-C_12_06.pdf".
    safeCampaign.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9-]")), QStringLiteral("_"));
    return inLanguage(report.pdfName, french) + QLatin1Char('-') + safeCampaign + QStringLiteral(".pdf");
}

} // namespace

void ReportingDetail::setCancelRequest(CancelRequest request)
{
    cancelRequest() = std::move(request);
}

void ReportingDetail::setDeliveryPrinter(DeliveryPrinter printer)
{
    deliveryPrinter() = std::move(printer);
}

ReportingDetail::ReportingDetail(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ReportingDetail"));
    setWindowTitle(QStringLiteral("Dorvanta 2006"));
    // The layout must exist first: the menu bar needs the page layout, and the connections below
    // need m_reports.
    buildLayout();
    // A language switch in the preferences retitles the open screen (its captions follow there).
    connect(&shell::SettingsChange::instance(), &shell::SettingsChange::changed, this, [this] {
        setWindowTitle(isFrench() ? QStringLiteral("Rapports") : QStringLiteral("Dorvanta 2006"));
    });
    // layout() is the QVBoxLayout made in buildLayout, which is what makes the cast to QBoxLayout
    // hold.
    addReportMenus(*this, *static_cast<QBoxLayout *>(layout()), [this] { cmdSelect_Click(); },
                   [this] { cmdClose_Click(); });
    // currentChanged covers keyboard moves. clicked also catches a click on the row that is
    // already current, which raises no change.
    connect(m_reports->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { showReportChoice(); });
    connect(m_reports, &QAbstractItemView::clicked, this, [this] { showReportChoice(); });
}

ReportingDetail::~ReportingDetail() = default;

void ReportingDetail::buildLayout()
{
    auto *select = admin::button(this, "cmdSelect", QStringLiteral("&Print"), 151);
    auto *help = admin::button(this, "cmdHelp", QStringLiteral("&Help"), 5);
    auto *close = admin::button(this, "cmdClose", QStringLiteral("&Close"), 14);
    close->setToolTip(QStringLiteral("Close screen"));
    connect(select, &QPushButton::clicked, this, [this] { cmdSelect_Click(); });
    connect(help, &QPushButton::clicked, this, [this] { cmdHelp_Click(); });
    connect(close, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(select);
    buttons->addWidget(help);
    buttons->addWidget(close);

    auto *right = new QVBoxLayout;
    right->addWidget(admin::label(this, "Label1", QStringLiteral("Set report options")));
    right->addWidget(buildOptions());
    right->addWidget(admin::label(this, "Label2", QStringLiteral("Choose where to send the report")));
    right->addWidget(buildOutput());
    right->addStretch();

    auto *columns = new QHBoxLayout;
    columns->addWidget(buildReportList(), 3);
    columns->addLayout(right, 2);

    auto *page = new QVBoxLayout(this);
    page->addLayout(columns);
    page->addLayout(buttons);
}

QWidget *ReportingDetail::buildReportList()
{
    auto *box = new QWidget(this);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(admin::label(box, "lblReport", QStringLiteral("Select a report")));
    m_reports = admin::named(new ui::FlexGrid(box), "gridReports");
    // The width is given in twips and turned into pixels with the grid's own ratio; the height is
    // in pixels.
    m_reports->setMinimumSize(4200 / ui::FlexGrid::TwipsPerPixel, 110);
    m_reports->horizontalHeader()->setStretchLastSection(false);
    layout->addWidget(m_reports);
    auto *frame = admin::named(new QGroupBox(QStringLiteral("Report description"), box), "Frame2", 152);
    auto *frameLayout = new QVBoxLayout(frame);
    m_description = admin::label(frame, "lblReportDesc", QString());
    m_description->setWordWrap(true);
    m_description->setMinimumHeight(60);
    m_description->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    frameLayout->addWidget(m_description);
    layout->addWidget(frame);
    return box;
}

QWidget *ReportingDetail::buildOptions()
{
    // The options panel and the panels no listed report shows share one area.
    auto *area = new QWidget(this);
    auto *areaLayout = new QVBoxLayout(area);
    areaLayout->setContentsMargins(0, 0, 0, 0);
    // m_po holds the campaign and sort choices. buildHiddenPanels then adds the other panels to
    // the same area below it.
    m_po = admin::named(new QWidget(area), "picPO");
    auto *grid = new QGridLayout(m_po);
    grid->addWidget(admin::label(m_po, "LabelCampaign", QStringLiteral("For campaign:"), 254), 0, 0);
    m_campaign = admin::named(new QComboBox(m_po), "cboCampaign");
    m_campaign->setMinimumWidth(120);
    grid->addWidget(m_campaign, 0, 1);
    m_sortLabel = admin::label(m_po, "lblSort", QStringLiteral("Order the report by:"), 280);
    grid->addWidget(m_sortLabel, 1, 0, 1, 2);
    m_fileBy = admin::optionButton(m_po, "optFileBy", QStringLiteral("Customer name"), 281);
    m_address = admin::optionButton(m_po, "optAddress", QStringLiteral("Territory"), 241);
    grid->addWidget(m_fileBy, 2, 0, 1, 2);
    grid->addWidget(m_address, 3, 0, 1, 2);
    // The empty column 2 takes the spare width, so the label and combo box keep their natural
    // size.
    grid->setColumnStretch(2, 1);
    areaLayout->addWidget(m_po);
    buildHiddenPanels(area);
    return area;
}

QWidget *ReportingDetail::buildOutput()
{
    auto *box = new QWidget(this);
    auto *layout = new QVBoxLayout(box);
    m_screen = admin::optionButton(box, "optScreen", QStringLiteral("To the screen"), 253);
    m_printer = admin::optionButton(box, "optPrinter", QStringLiteral("To my printer"), 252);
    m_email = admin::optionButton(box, "optEMail", QStringLiteral("E-Mail"));
    layout->addWidget(m_screen);
    layout->addWidget(m_printer);
    layout->addWidget(m_email);
    // Screen starts checked. cmdSelect_Click treats any choice that is neither e-mail nor screen
    // as printer.
    m_screen->setChecked(true);
    return box;
}

bool ReportingDetail::isFrench() const
{
    return basic::languageFromText(gPreference().Language) == basic::Language::French;
}

void ReportingDetail::formLoad()
{
    // Preferences are read first, because the current campaign chosen below comes from them.
    shell::GetSystemInfo(gPreference());
    shell::LoadCampaignList(*m_campaign);
    shell::LoadCampaignList(*m_campaign2);
    // -1 marks that no customer row has been picked yet.
    m_pickedCustomerRow = -1;
    shell::LoadCustomerList(*m_customerList, *m_customer);
    if (m_customer->count() > 0)
        m_customer->setCurrentIndex(0);
    // The empty entry is appended after the loaded campaigns, so it sits at count() - 1 and serves
    // as the fallback index below.
    m_campaign->addItem(QString());
    // The current campaign; the empty entry when the list does not hold it, so Print asks.
    const int current = m_campaign->findText(gPreference().Campaign_ID.trimmed());
    m_campaign->setCurrentIndex(current >= 0 ? current : m_campaign->count() - 1);
    // The second campaign box has no empty entry. When the campaign is not listed, findText gives
    // -1 and the box is left with no current item.
    m_campaign2->setCurrentIndex(m_campaign2->findText(gPreference().Campaign_ID.trimmed()));
    ReportGrid_Initialize();
    // Selecting the purchase-order row makes the description and panels match it from the start.
    m_reports->setRow(PurchaseOrderRow);
    showReportChoice();
    ui::setDefaultPointer();
}

void ReportingDetail::formActivate()
{
    // Each activation retranslates the screen, then rewrites the grid headings and report texts in
    // the current language. A language change therefore shows on the next activation.
    shell::ScreenTranslator::translateScreen(*this);
    const bool french = isFrench();
    setWindowTitle(french ? QStringLiteral("Rapports") : QStringLiteral("Dorvanta 2006"));
    m_reports->setTextMatrix(0, 0, french ? QStringLiteral("No de rapport") : QStringLiteral("Report ID"));
    m_reports->setTextMatrix(0, 1, french ? QStringLiteral("Nom de rapport") : QStringLiteral("Report name"));
    for (int row = PurchaseOrderRow; row <= DeliveryRow; ++row) {
        const ReportEntry &report = Reports[row - 1];
        m_reports->setTextMatrix(row, 1, inLanguage(report.name, french));
        m_reports->setTextMatrix(row, 2, inLanguage(report.description, french));
    }
    OrderGrid_Initialize();
    // Every activation resets the sort to customer name and the selection to the purchase order.
    m_fileBy->setChecked(true);
    ui::setDefaultPointer();
    m_reports->setRow(PurchaseOrderRow);
    showReportChoice();
    m_reports->setFocus();
}

void ReportingDetail::ReportGrid_Initialize()
{
    const bool french = isFrench();
    // Three rows: heading row 0 and one row per report. Four columns: id, name, description and
    // definition path.
    m_reports->setRows(3);
    m_reports->setRow(0);
    m_reports->setCols(4);
    // Column 0 gets zero width, so the ids are kept in the grid but not seen.
    m_reports->setColWidth(0, 0);
    m_reports->setTextMatrix(0, 0, QStringLiteral("Report ID"));
    m_reports->setColWidth(1, 4000);
    m_reports->setTextMatrix(0, 1, QStringLiteral("Report name"));
    // Columns 2 and 3 (description and definition file) are data, not for the eye.
    m_reports->setColumnHidden(2, true);
    m_reports->setColumnHidden(3, true);
    m_reports->horizontalHeader()->setStretchLastSection(false);
    const QDir programFolder(QCoreApplication::applicationDirPath());
    for (int row = PurchaseOrderRow; row <= DeliveryRow; ++row) {
        const ReportEntry &report = Reports[row - 1];
        m_reports->setTextMatrix(row, 0, QStringLiteral("DV - %1").arg(row));
        m_reports->setTextMatrix(row, 1, inLanguage(report.name, french));
        m_reports->setTextMatrix(row, 2, inLanguage(report.description, french));
        // The path has no extension. printReport trims it and appends ".pgd", so "dvreport2"
        // becomes the program folder's dvreport2.pgd.
        m_reports->setTextMatrix(row, 3, programFolder.filePath(QLatin1String(report.definition)));
    }
    m_reports->setRow(PurchaseOrderRow);
}

void ReportingDetail::showReportChoice()
{
    const int row = m_reports->row();
    m_description->setText(m_reports->textMatrix(row, 2));
    const bool delivery = row == DeliveryRow;
    // The campaign panel shows for both reports. Only the sort label and sort options depend on
    // the row, and the other three panels are always hidden here.
    m_po->setVisible(true);
    m_sortLabel->setVisible(delivery);
    m_fileBy->setVisible(delivery);
    m_address->setVisible(delivery);
    m_invoicePanel->setVisible(false);
    m_customerPanel->setVisible(false);
    m_productPanel->setVisible(false);
}

void ReportingDetail::cmdSelect_Click()
{
    const int row = m_reports->row();
    // The heading row, or any row that is not one of the two reports, does nothing.
    if (row != PurchaseOrderRow && row != DeliveryRow)
        return;
    const bool french = isFrench();
    // Trimmed, so a campaign of only spaces counts as empty and the user is asked to choose one.
    const QString campaign = m_campaign->currentText().trimmed();
    if (campaign.isEmpty()) {
        basic::uiService().message(french ? QStringLiteral("Veuillez choisir une campagne.")
                                          : QStringLiteral("Please choose a campaign."));
        m_campaign->setFocus();
        return;
    }
    std::optional<ReportMail> mail;
    if (m_email->isChecked()) {
        // The ReportMail makes its private folder at once. An empty pdfPath means the folder could
        // not be made, and the run stops before anything is printed.
        mail.emplace(pdfName(Reports[row - 1], campaign, french));
        if (mail->pdfPath().isEmpty()) {
            basic::uiService().message(french ? QStringLiteral("Le dossier temporaire ne peut pas être écrit.")
                                              : QStringLiteral("The temporary folder cannot be written."),
                                       basic::MessageIcon::Critical);
            return;
        }
    }
    // E-mail takes precedence over the other buttons: the run writes the PDF that the mail will
    // carry.
    const InvoiceOutput output = mail               ? InvoiceOutput::Pdf
                                 : m_screen->isChecked() ? InvoiceOutput::Screen
                                                         : InvoiceOutput::Printer;
    ui::setBusyPointer();
    m_lastResult = printReport(row, campaign, output, mail ? mail->pdfPath() : QString());
    ui::setDefaultPointer();
    // Only a fully printed run is mailed. A cancelled or failed run has its folder removed, along
    // with anything partly written.
    if (mail && m_lastResult == InvoiceRunResult::Printed)
        mail->send(french ? basic::Language::French : basic::Language::English);
    else if (mail)
        mail->discard();
}

InvoiceRunResult ReportingDetail::printReport(int row, const QString &campaign, InvoiceOutput output,
                                              const QString &pdfFile)
{
    // Column 3's path is trimmed and completed here, so both reports read their definition from
    // the same grid column.
    const QString definition = m_reports->textMatrix(row, 3).trimmed() + QStringLiteral(".pgd");
    if (row == PurchaseOrderRow)
        return PurchaseOrderPrintRun({output, pdfFile, definition, cancelRequest()}).print(campaign);
    ReportObject &header = gTrackReportHeader();
    // The header returned by reference is replaced with a fresh object and created before the
    // campaign is set. This leaves no field from an earlier run.
    header = ReportObject();
    header.Create();
    header.Campaign_ID = campaign;
    DeliveryReportOptions options;
    options.output = output;
    options.pdfFile = pdfFile;
    // With Customer name checked, the delivery report sorts by file-as name; otherwise it sorts by
    // territory.
    options.byFileAs = m_fileBy->isChecked();
    options.definitionFile = definition;
    options.cancelRequest = cancelRequest();
    return printDelivery(header, options);
}

void ReportingDetail::cmdHelp_Click()
{
    shell::showScreenHelp(QStringLiteral("Report.html"));
}

void ReportingDetail::cmdClose_Click()
{
    // Closing hands the screen to the host to unload, rather than closing the dialog directly.
    ui::ScreenHost::instance().unload(*this);
}

} // namespace reports
