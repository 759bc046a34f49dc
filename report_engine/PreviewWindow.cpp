/*
 * Implements the preview dialog: a button bar, a zoom box, and a scroll area whose label holds one
 * rendered page. Each navigation slot first moves m_currentPage and refreshes the page counter,
 * then renders through tryCommand, which holds the wait cursor and turns a ReportError into a
 * message box. ShowPreviewPage extracts the stored page, plays its metafile into a white image
 * sized from the frame and the zoom, and keeps that image for pageImage. Page counts come from the
 * report's store, so nothing renders before PreviewReportByFile binds a report. m_loading keeps
 * zoom changes and resizes from rendering until the constructor has finished wiring the controls.
 */
#include "report_engine/PreviewWindow.h"

#include "report_engine/CommonDialogs.h"
#include "report_engine/EmfPlayer.h"
#include "report_engine/PrinterOutput.h"
#include "report_engine/Report.h"
#include "report_engine/ReportError.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

#include <cmath>

namespace pelrep {

namespace {

// "100%", "75%", "50%", "200%"; "Page Width" is computed from the viewer's width.
constexpr double ZoomFactors[] = {1.0, 0.75, 0.5, 2.0};

// The hourglass for the time of a command.
class BusyCursor {
public:
    // Sets the wait cursor on construction and restores it on destruction, so the cursor comes
    // back even when the command throws; copying is deleted so that one push is never restored
    // twice.
    BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};

// Makes a named child button with auto-default turned off, so a button that takes focus does not
// become the dialog's default and Enter does not click it.
QPushButton *button(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

} // namespace

// Every control is a child of the dialog, or of the scroll area for the picture, so Qt deletes
// them with the window; the print button gets no caption because it shows an icon.
PreviewWindow::PreviewWindow(QWidget *parent)
    : QDialog(parent)
    , m_first(button(this, "cmdFirstPage", QStringLiteral("|<")))
    , m_previous(button(this, "cmdPrevPage", QStringLiteral("<")))
    , m_next(button(this, "cmdNextPage", QStringLiteral(">")))
    , m_last(button(this, "cmdLastPage", QStringLiteral(">|")))
    , m_label(new QLabel(QStringLiteral("Page 0 of 0"), this))
    , m_print(button(this, "cmdPrint", QString()))
    , m_pdf(button(this, "cmdPDF", QStringLiteral("PDF")))
    , m_zoomBox(new QComboBox(this))
    , m_viewer(new QScrollArea(this))
    , m_picture(new QLabel(m_viewer))
    , m_close(button(this, "cmdClose", QStringLiteral("Close")))
{
    setObjectName(QStringLiteral("frmPrintPreview"));
    setWindowTitle(QStringLiteral("Report Display"));
    m_label->setObjectName(QStringLiteral("lblPage"));
    // The theme's print icon, or the style's standard file icon when the theme has none.
    m_print->setIcon(QIcon::fromTheme(QStringLiteral("document-print"), style()->standardIcon(QStyle::SP_FileIcon)));
    m_print->setToolTip(QStringLiteral("Print"));
    m_zoomBox->setObjectName(QStringLiteral("comboZoom"));
    // The first four entries match ZoomFactors by index; the fifth, index 4, is the page-width
    // entry that zoomFactor computes from the viewer.
    m_zoomBox->addItems({QStringLiteral("100%"), QStringLiteral("75%"), QStringLiteral("50%"), QStringLiteral("200%"),
                         QStringLiteral("Page Width")});
    m_viewer->setObjectName(QStringLiteral("ViewCntl1"));
    m_viewer->setBackgroundRole(QPalette::Dark);
    m_picture->setObjectName(QStringLiteral("picView"));
    // The picture is resized to each rendered image, so the scroll area's bars follow the page
    // size.
    m_viewer->setWidget(m_picture);

    auto *bar = new QHBoxLayout;
    for (QWidget *w : {static_cast<QWidget *>(m_first), static_cast<QWidget *>(m_previous),
                       static_cast<QWidget *>(m_next), static_cast<QWidget *>(m_last), static_cast<QWidget *>(m_label),
                       static_cast<QWidget *>(m_print), static_cast<QWidget *>(m_pdf),
                       static_cast<QWidget *>(m_zoomBox)})
        bar->addWidget(w);
    bar->addStretch();
    bar->addWidget(m_close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    // Stretch factor 1 gives the viewer all the height the button bar does not use.
    layout->addWidget(m_viewer, 1);
    // 6885 x 5640 twips inside at 15 twips a pixel.
    resize(459, 376);

    connect(m_first, &QPushButton::clicked, this, &PreviewWindow::firstPage);
    connect(m_previous, &QPushButton::clicked, this, &PreviewWindow::previousPage);
    connect(m_next, &QPushButton::clicked, this, &PreviewWindow::nextPage);
    connect(m_last, &QPushButton::clicked, this, &PreviewWindow::lastPage);
    connect(m_print, &QPushButton::clicked, this, &PreviewWindow::printPages);
    connect(m_pdf, &QPushButton::clicked, this, &PreviewWindow::exportPdf);
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_zoomBox, &QComboBox::currentIndexChanged, this, &PreviewWindow::zoomChosen);
    // Even if this emits, zoomChosen only records the index: m_loading is still true and no page
    // is current.
    m_zoomBox->setCurrentIndex(0);
    // From here on, zoom changes and resizes may render the current page.
    m_loading = false;
}

PreviewWindow::~PreviewWindow() = default;

// Only a pointer is kept, so the report must outlive the window; page 1 is rendered only when the
// store has pages, otherwise the counter reads "Page 0 of 0".
void PreviewWindow::PreviewReportByFile(Report &rpt)
{
    m_report = &rpt;
    m_currentPage = pageCount() > 0 ? 1 : 0;
    updateLabel();
    if (m_currentPage > 0)
        tryCommand([this] { ShowPreviewPage(1); });
}

bool PreviewWindow::DisplayPDFButton() const
{
    // isHidden rather than isVisible, so the answer is right before the dialog itself is shown.
    return !m_pdf->isHidden();
}

void PreviewWindow::setDisplayPDFButton(bool visible)
{
    m_pdf->setVisible(visible);
}

void PreviewWindow::setPreviewerBackColor(std::int32_t colour)
{
    // The value is kept even when negative, so the getter returns it unchanged.
    m_backColor = colour;
    if (colour < 0)
        return; // a system colour: the style's own
    // Low byte red, next green, third blue: 0x0000FF00 gives QColor(0, 255, 0).
    const QColor c(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
    // The zoom box, the viewer and the page picture are not in the list and keep their own
    // colours.
    for (QWidget *w : {static_cast<QWidget *>(this), static_cast<QWidget *>(m_first),
                       static_cast<QWidget *>(m_previous), static_cast<QWidget *>(m_next),
                       static_cast<QWidget *>(m_last), static_cast<QWidget *>(m_label),
                       static_cast<QWidget *>(m_print), static_cast<QWidget *>(m_pdf)}) {
        QPalette p = w->palette();
        p.setColor(QPalette::Window, c);
        p.setColor(QPalette::Button, c);
        w->setPalette(p);
        // Without auto-fill, a child draws on its parent's background and the Window colour would
        // not show.
        w->setAutoFillBackground(true);
    }
}

void PreviewWindow::setPreviewerZoom(std::int32_t zoom)
{
    m_zoom = zoom;
    // An out-of-range zoom leaves the box and the picture alone; choosing the index already
    // selected emits nothing and renders nothing.
    if (zoom >= 0 && zoom < m_zoomBox->count())
        m_zoomBox->setCurrentIndex(zoom);
}

int PreviewWindow::pageCount() const
{
    // The store's own count: a host may have overwritten PageCount, but only stored pages exist.
    return m_report ? m_report->storedPageCount() : 0;
}

void PreviewWindow::updateLabel()
{
    m_label->setText(QStringLiteral("Page %1 of %2").arg(m_currentPage).arg(pageCount()));
}

// The cursor object lives inside the try block, so the cursor is restored before the message box
// appears; exceptions other than ReportError pass on to the caller.
void PreviewWindow::tryCommand(const std::function<void()> &command)
{
    try {
        BusyCursor busy;
        command();
    } catch (const ReportError &e) {
        commonDialogs().showMessage(this, e.description());
    }
}

void PreviewWindow::firstPage()
{
    // Page 1 is rendered again even when it is already current.
    if (pageCount() <= 0)
        return;
    m_currentPage = 1;
    updateLabel();
    tryCommand([this] { ShowPreviewPage(m_currentPage); });
}

void PreviewWindow::previousPage()
{
    if (pageCount() <= 0 || m_currentPage <= 1)
        return;
    --m_currentPage;
    updateLabel();
    tryCommand([this] { ShowPreviewPage(m_currentPage); });
}

void PreviewWindow::nextPage()
{
    // With no pages both sides are 0, so this check also covers an empty store.
    if (m_currentPage >= pageCount())
        return;
    ++m_currentPage;
    updateLabel();
    tryCommand([this] { ShowPreviewPage(m_currentPage); });
}

void PreviewWindow::lastPage()
{
    if (pageCount() <= 0 || m_currentPage == pageCount())
        return;
    m_currentPage = pageCount();
    updateLabel();
    tryCommand([this] { ShowPreviewPage(m_currentPage); });
}

void PreviewWindow::zoomChosen()
{
    // m_zoom follows the box so that PreviewerZoom reports the user's choice as well as a set one.
    m_zoom = m_zoomBox->currentIndex();
    if (!m_loading && m_currentPage > 0)
        tryCommand([this] { ShowPreviewPage(m_currentPage); });
}

// Indexes 0 to 3 use the fixed factors; any other index scales the page width to the viewer.
double PreviewWindow::zoomFactor(double pageWidthPixels) const
{
    const int index = m_zoomBox->currentIndex();
    if (index >= 0 && index < 4)
        return ZoomFactors[index];
    // "Page Width": the page fills the viewer's width, without a horizontal scroll bar.
    const int available = m_viewer->viewport()->width() - m_viewer->verticalScrollBar()->sizeHint().width();
    return pageWidthPixels > 0 && available > 0 ? available / pageWidthPixels : 1.0;
}

// Callers pass only a page above 0, which needs a bound report; a page that cannot be read throws,
// and tryCommand shows the throw as a message.
void PreviewWindow::ShowPreviewPage(int n)
{
    const EmfPlayer player(m_report->ExtractPageFromStore(n));
    if (!player.isValid())
        throw ReportError(ErrorNumber::BadFileFormat, QStringLiteral("Page %1 of the report cannot be read.").arg(n));
    // At 100% the page has its real size at the screen's logical resolution.
    const QRect frame = player.frame();
    const double dpiX = logicalDpiX();
    const double dpiY = logicalDpiY();
    // The frame is in 0.01 mm, so an inch is 2540 units; the frame's left offset is counted so
    // that the margin to its left is drawn too. A frame at left 0 and 21000 wide gives 21000 × 96
    // / 2540 ≈ 793.7 pixels at 96 dpi, and the image is 794 wide at 100%.
    const double z = zoomFactor((frame.left() + frame.width()) * dpiX / 2540.0);
    const double kx = z * dpiX / 2540.0;
    const double ky = z * dpiY / 2540.0;
    QImage image(static_cast<int>(std::ceil((frame.left() + frame.width()) * kx)),
                 static_cast<int>(std::ceil((frame.top() + frame.height()) * ky)), QImage::Format_RGB32);
    // The metafile draws only its content; the white fill gives the paper colour in a format
    // without alpha.
    image.fill(Qt::white);
    {
        // The painter's scope ends before the image is stored, so painting is finished when it is
        // shown.
        QPainter painter(&image);
        player.play(painter, QRectF(frame.left() * kx, frame.top() * ky, frame.width() * kx, frame.height() * ky));
    }
    m_pageImage = image;
    m_picture->setPixmap(QPixmap::fromImage(image));
    m_picture->resize(image.size());
}

void PreviewWindow::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // Only the page-width zoom depends on the viewer's size; the fixed factors need no re-render
    // on resize.
    if (!m_loading && m_currentPage > 0 && m_zoomBox->currentIndex() == cPage_Width)
        tryCommand([this] { ShowPreviewPage(m_currentPage); });
}

void PreviewWindow::printPages()
{
    const int count = pageCount();
    if (count < 1)
        return;
    PrinterOutput::PrintJob job;
    // The dialog's choice decides the path; only Chosen fills job and goes on to print.
    switch (PrinterOutput::choosePrintJob(this, *m_report, count, job)) {
    case PrinterOutput::Choice::Cancelled:
        return;
    case PrinterOutput::Choice::NoPrinter:
        commonDialogs().showMessage(this, QStringLiteral("No printer is installed, so the report cannot be printed. "
                                                         "Choose printing to a file, or install a printer."));
        return;
    case PrinterOutput::Choice::Chosen:
        break;
    }
    // job is captured by reference and owns the printer, which lives until this function returns.
    tryCommand([&] { m_report->PrintPagesToPrinter(*job.printer, job.first, job.last, job.copies, job.collate); });
}

void PreviewWindow::exportPdf()
{
    const int count = pageCount();
    if (count < 1)
        return;
    const SaveFileResult chosen = commonDialogs().ShowSaveFileDialog(this, QStringLiteral("*.pdf"),
                                                                    QStringLiteral("*.pdf"), true);
    if (chosen.cancelled)
        return;
    // The full path: the file goes where the user chose it, whatever the current folder; a name
    // typed without an extension gets ".pdf".
    QString path = chosen.path();
    // Only an empty suffix gets ".pdf"; "report.PDF" stays as typed.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".pdf");
    m_report->setOutputFilename(path);
    // written turns true only when the export returns without throwing, so the confirmation
    // appears only after success.
    bool written = false;
    tryCommand([&] {
        m_report->ExportPagesToPdf(1, count);
        written = true;
    });
    if (written)
        commonDialogs().showInformation(this, QStringLiteral("The report was written to %1").arg(QDir::toNativeSeparators(path)));
}

} // namespace pelrep
