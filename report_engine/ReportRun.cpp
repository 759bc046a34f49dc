// The run of a Report: placing sections on pages, page breaks, continuation of long text,
// page events and the end of the run.

#include "report_engine/Report.h"

#include "report_engine/FieldDrawing.h"
#include "report_engine/CommonDialogs.h"
#include "report_engine/PageStore.h"
#include "report_engine/PreviewWindow.h"
#include "report_engine/PrinterOutput.h"
#include "report_engine/ProcessingDialog.h"
#include "report_engine/ReportError.h"
#include "report_engine/Twips.h"

#include <QApplication>
#include <QPrinter>

#include <algorithm>
#include <cmath>

namespace pelrep {

/// What a section's fields asked for while it was laid out.
struct SectionGrowth {
    bool grown = false;
    std::int32_t extraHeight = 0;
    bool continueText = false;

    void grow(std::int32_t extra)
    {
        grown = true;
        extraHeight = std::max(extraHeight, extra);
    }
};

namespace {

// Keeps InPageFooter right even when a footer handler throws.
class FooterScope {
public:
    explicit FooterScope(bool &flag) : m_flag(flag) { m_flag = true; }
    ~FooterScope() { m_flag = false; }
    FooterScope(const FooterScope &) = delete;
    FooterScope &operator=(const FooterScope &) = delete;

private:
    bool &m_flag;
};

} // namespace

bool Report::StartReportRun()
{
    m_reportLoaded = false;
    m_windowState = cNormal;
    m_pageCount = 0;
    if (m_canvas)
        EndPageSurface(); // a run started over an open page drops that page
    m_store->start();
    closeProcessingDialog();
    m_processingCancelled = false;
    m_reportCancelled = false;
    m_showProcessingDialog = true;
    m_printDialogCancelled = false;
    m_runEnded = false;
    m_pageBegun = false;
    m_firstSectionPending = true;
    m_pageFooterHeight = 0;
    m_inPageFooter = false;
    m_effTop = m_effLeft = m_effRight = m_effBottom = 0;
    m_pageHeight = 0;
    m_pageWidth = 0;
    SetupOutputDevice();
    return true;
}

void Report::SetupOutputDevice()
{
    m_device = m_backend->referenceDevice(m_orientation);
    m_pageWidth = m_device.printableWidth;
    m_pageHeight = m_device.printableHeight;
    if (!m_device.isPrinter) {
        // The fixed device has no unprintable border of its own to subtract from.
        m_effTop = m_effLeft = m_effRight = m_effBottom = 0;
        return;
    }
    const auto effective = [](std::int32_t margin, std::int32_t border) { return border < margin ? toTwips(Wide(margin) - border) : 0; };
    m_effTop = effective(m_topMargin, m_device.topBorder);
    m_effLeft = effective(m_leftMargin, m_device.leftBorder);
    m_effRight = effective(m_rightMargin, m_device.rightBorder);
    m_effBottom = effective(m_bottomMargin, m_device.bottomBorder);
}

std::int32_t Report::bodyHeight() const
{
    return toTwips(Wide(m_pageHeight) - (Wide(m_effBottom) + m_effTop + m_pageFooterHeight));
}

void Report::processEvents()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
    m_eventsProcessed.start();
}

void Report::processEventsWhenDue()
{
    // Asking the window system for its messages costs a system call, which before every field of
    // a long report weighed more than laying the fields out. Every 10 ms keeps the Cancel button
    // and the host's windows just as responsive.
    constexpr qint64 EventIntervalMs = 10;
    if (!m_eventsProcessed.isValid() || m_eventsProcessed.hasExpired(EventIntervalMs))
        processEvents();
}

void Report::BeginPage()
{
    // Every target records its pages, the printer too: EndReport plays them to the printer, so
    // paper, preview and PDF show the same recorded page.
    m_canvas = &m_backend->beginPage(m_store->pageFilePath(), m_device);
    ++m_pageCount;
    updateProcessingDialog();
}

QByteArray Report::EndPageSurface()
{
    if (!m_canvas)
        return QByteArray();
    m_canvas = nullptr;
    return m_backend->endPage();
}

void Report::AppendPageToStore(const QByteArray &page)
{
    if (m_outputTo < cOutputToUnknown || m_outputTo > cOutputToPDF)
        return;
    m_store->appendPage(page);
}

std::intptr_t Report::hdc() const
{
    return m_canvas ? m_canvas->handle() : 0;
}

void Report::setOutputTo(std::int32_t v)
{
    if (m_pageBegun)
        throw ReportError(ErrorNumber::OutputWhileProcessing,
                          QStringLiteral("Can't set output option when report is processing"));
    m_outputTo = v;
    SetupOutputDevice();
}

void Report::PrintSection(const QString &SectionName)
{
    if (!m_pageBegun) {
        m_pageBegun = true;
        BeginPage();
    }
    // Held here so that a handler replacing the sections cannot pull it away mid-layout.
    const std::shared_ptr<pelrep::Section> section = Section(SectionName);
    if (!section)
        throw ReportError(ErrorNumber::ObjectNotSet,
                          QStringLiteral("Object variable not set: the report has no section named \"%1\"")
                              .arg(SectionName));
    if (!m_inPageFooter
        && Wide(m_curY) + section->Height() + m_pageFooterHeight + (Wide(m_effBottom) + m_effTop) > m_pageHeight)
        PrintNewPage();
    if (section->Expandable()) {
        const std::int32_t curX = m_curX;
        const std::int32_t curY = m_curY;
        if (!RenderSection(*section, nullptr)) {
            PrintNewPage();
        } else {
            m_curX = curX;
            m_curY = curY;
        }
    }
    RenderSection(*section, m_canvas);
    if (m_firstSectionPending) {
        m_firstSectionPending = false;
        m_pageHeaderHeight = m_curY;
    }
}

bool Report::RenderSection(pelrep::Section &section, PageCanvas *canvas)
{
    SectionGrowth growth;
    const auto fields = section.fields();
    for (const auto &field : fields) {
        processEventsWhenDue();
        renderField(*field, section, canvas, growth);
    }
    if (!m_inPageFooter && canvas && growth.continueText)
        continueText(section, growth);
    if (section.Expandable() && growth.grown) {
        m_curY = toTwips(Wide(m_curY) + section.Height() + growth.extraHeight);
        return m_inPageFooter || Wide(m_effTop) + m_effBottom + m_pageFooterHeight + m_curY <= m_pageHeight;
    }
    m_curY = toTwips(Wide(m_curY) + section.Height());
    return true;
}

void Report::renderField(pelrep::Field &field, pelrep::Section &section, PageCanvas *canvas, SectionGrowth &growth)
{
    if (field.Top() < 0)
        field.setTop(0);
    if (field.Left() < 0)
        field.setLeft(0);
    const std::int32_t left = toTwips(Wide(m_effLeft) + field.Left());
    const std::int32_t top = toTwips(Wide(m_effTop) + field.Top());
    const std::int32_t x = toTwips(Wide(m_curX) + left);
    const std::int32_t y = toTwips(Wide(m_curY) + top);
    switch (field.FieldType()) {
    case cFieldText:
        textStep(field, section, canvas, x, y, growth);
        break;
    case cFieldSquare:
        FieldDrawing::drawRectangle(canvas, field, x, y);
        break;
    case cFieldPicture: {
        const std::int32_t height = FieldDrawing::drawPicture(canvas, field, x, y);
        if (field.AutoSizeImage() && Wide(top) + height > section.Height())
            growth.grow(toTwips(Wide(top) + height - section.Height()));
        break;
    }
    case cFieldLine:
        if (field.LineAxis() == cLineHorizontal)
            FieldDrawing::drawLine(canvas, field, {x, y}, {toTwips(Wide(x) + field.Width()), y});
        else
            FieldDrawing::drawLine(canvas, field, {x, y}, {x, toTwips(Wide(y) + field.Height())});
        break;
    default:
        break; // 4 and the older kinds draw nothing
    }
}

void Report::textStep(pelrep::Field &field, pelrep::Section &section, PageCanvas *canvas, std::int32_t x,
                      std::int32_t y, SectionGrowth &growth)
{
    FieldLayoutState &state = field.layout();
    state.numLinePrinted = 0;
    state.totalLineCount = 0;
    state.calcTotalLineCount = true;
    state.pageHeight = bodyHeight();
    FieldDrawing::drawText(canvas, *m_backend, field, x, y);
    state.calcTotalLineCount = false;
    if (state.totalLineCount <= 0 || m_inPageFooter)
        return;
    const std::int32_t top = toTwips(Wide(y) - m_curY);                                  // Top including the top margin
    const std::int32_t printed = toTwips(top + Wide(state.numLinePrinted) * field.Height()); // P
    const std::int32_t whole = toTwips(Wide(state.totalLineCount) * field.Height());         // L
    const bool tallerThanBody = Wide(whole) - m_pageHeaderHeight > state.pageHeight;
    if (Wide(m_curY) + whole > state.pageHeight) {
        if (!section.KeepOnPage()) {
            growth.continueText = true;
        } else if (Wide(printed) - 60 + m_curY > m_pageHeight || whole != printed) {
            if (tallerThanBody)
                growth.continueText = true;
            else
                growth.grow(toTwips(Wide(printed) - section.Height()));
        }
    } else if (printed > section.Height()) {
        growth.grow(toTwips(Wide(printed) - section.Height()));
    }
}

void Report::continueText(pelrep::Section &section, SectionGrowth &growth)
{
    bool more = true;
    while (more && !m_processingCancelled) {
        PrintNewPage();
        more = false;
        growth = SectionGrowth();
        bool progressed = false;
        for (const auto &fieldPtr : section.fields()) {
            processEventsWhenDue();
            pelrep::Field &field = *fieldPtr;
            if (field.Top() < 0)
                field.setTop(0);
            if (field.Left() < 0)
                field.setLeft(0);
            if (field.FieldType() != cFieldText || !field.WordWrap())
                continue;
            const std::int32_t top = toTwips(Wide(m_effTop) + field.Top());
            FieldLayoutState &state = field.layout();
            const std::int32_t before = state.numLinePrinted;
            if (state.numLinePrinted < state.totalLineCount)
                FieldDrawing::drawText(m_canvas, *m_backend, field, toTwips(Wide(m_curX) + m_effLeft + field.Left()),
                                       toTwips(Wide(m_curY) + top));
            progressed = progressed || state.numLinePrinted > before;
            if (state.numLinePrinted < state.totalLineCount) {
                more = true;
            } else {
                const Wide end = (Wide(state.numLinePrinted) - before) * field.Height() + top;
                if (end > section.Height())
                    growth.grow(toTwips(end - section.Height()));
                state.pageHeight = 0;
            }
        }
        // A page on which no remaining line fits (a page header taller than the body) would
        // otherwise start new pages for ever.
        if (!progressed)
            break;
    }
}

void Report::raiseFooter()
{
    if (m_pageFooterHeight <= 0)
        return;
    FooterScope scope(m_inPageFooter);
    m_curY = toTwips(Wide(m_pageHeight) - m_pageFooterHeight - m_bottomMargin);
    if (m_listener)
        m_listener->PrintFooter(*this);
}

void Report::PrintNewPage()
{
    if (!m_pageBegun) {
        m_pageBegun = true;
        BeginPage();
    }
    raiseFooter();
    AppendPageToStore(EndPageSurface());
    BeginPage();
    m_curX = 0;
    m_curY = 0;
    if (m_listener)
        m_listener->NewPage(*this);
    m_pageHeaderHeight = m_curY;
}

void Report::SetPageFooter(const QString &SectionName)
{
    if (const auto section = Section(SectionName))
        m_pageFooterHeight = section->Height();
}

void Report::EndReport()
{
    if (!m_reportLoaded) {
        if (m_outputTo == cOutputToScreen || m_outputTo == cOutputToUnknown)
            closeProcessingDialog();
        return;
    }
    raiseFooter();
    m_runEnded = true;
    m_pageBegun = false;
    if (m_canvas)
        AppendPageToStore(EndPageSurface());
    deliverPages();
}

void Report::deliverPages()
{
    closeProcessingDialog();
    const bool widgets = qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr;
    // A cancelled run (CancelReport, or a report destroyed mid-run) delivers nothing.
    if (m_reportCancelled) {
        m_store->removeFiles();
        return;
    }
    switch (m_outputTo) {
    case cOutputToScreen:
    case cOutputToUnknown:
        // A host without widgets cannot show the preview: the screen's pages stay in the store
        // for it (ExtractPageFromStore) until the next run or the report's end.
        if (!widgets) {
            if (m_outputTo == cOutputToUnknown)
                m_store->removeFiles();
            return;
        }
        showPreview();
        m_store->removeFiles();
        return;
    case cOutputToPrinter:
        try {
            if (m_store->pageCount() > 0 && m_showPrintDialog && widgets)
                printThroughDialog();
            else if (m_store->pageCount() > 0)
                PrintPagesToPrinter(1, m_store->pageCount(), 1, false);
        } catch (...) {
            m_store->removeFiles();
            throw;
        }
        m_store->removeFiles();
        return;
    case cOutputToPDF:
        // On failure the files stay until the next run or the report's end, as after any error.
        ExportPagesToPdf(1, m_store->pageCount());
        m_store->removeFiles();
        return;
    default:
        m_store->removeFiles();
        return;
    }
}

void Report::showPreview()
{
    PreviewWindow window;
    window.setPreviewerLanguage(m_previewerLanguage);
    window.setDisplayPDFButton(m_previewerDisplayPdfButton);
    window.PreviewReportByFile(*this);
    window.setPreviewerBackColor(m_previewerBackColor);
    window.setPreviewerCaption(m_previewerCaption);
    window.setPreviewerZoom(m_previewerZoom);
    // The host's size in twips, as whole pixels; a size of no number or past any screen is none.
    const auto pixels = [](float twips, float twipsPerPixel) {
        const double v = double(twips) / twipsPerPixel;
        return std::isfinite(v) ? static_cast<int>(std::clamp(v, 0.0, double(QWIDGETSIZE_MAX))) : 0;
    };
    window.resize(pixels(m_previewerWidth, TwipsPerPixelX()), pixels(m_previewerHeight, TwipsPerPixelY()));
    if (m_windowState == cMaximized)
        window.setWindowState(Qt::WindowMaximized);
    else if (m_windowState == cMinimized)
        window.setWindowState(Qt::WindowMinimized);
    m_preview = &window;
    struct Forget {
        PreviewWindow *&preview;
        ~Forget() { preview = nullptr; }
    } forget{m_preview};
    commonDialogs().runModal(window);
}

void Report::printThroughDialog()
{
    PrinterOutput::PrintJob job;
    switch (PrinterOutput::choosePrintJob(QApplication::activeWindow(), *this, m_store->pageCount(), job)) {
    case PrinterOutput::Choice::Cancelled:
        m_printDialogCancelled = true;
        return;
    case PrinterOutput::Choice::NoPrinter:
        throw ReportError(ErrorNumber::PrinterError, PrinterOutput::noPrinterMessage(m_previewerLanguage));
    case PrinterOutput::Choice::Chosen:
        break;
    }
    PrintPagesToPrinter(*job.printer, job.first, job.last, job.copies, job.collate);
}

void Report::CloseWindow()
{
    if (m_preview)
        m_preview->reject();
    if (!m_runEnded)
        EndReport();
    closeProcessingDialog();
}

void Report::CancelReport()
{
    m_reportCancelled = true;
    CloseWindow();
}

void Report::CalcNumOfLines(pelrep::Field &fld, std::int32_t &NumOfLinesOnPage, std::int32_t &TotalNumOfLines)
{
    FieldLayoutState &state = fld.layout();
    state.calcTotalLineCount = true;
    const std::int32_t curX = m_curX;
    const std::int32_t curY = m_curY;
    FieldDrawing::drawText(nullptr, *m_backend, fld, toTwips(Wide(m_curX) + fld.Left()), toTwips(Wide(m_curY) + fld.Top()));
    m_curX = curX;
    m_curY = curY;
    state.calcTotalLineCount = false;
    NumOfLinesOnPage = state.numLinePrinted;
    TotalNumOfLines = state.totalLineCount;
}

void Report::updateProcessingDialog()
{
    // Only a widget application can show the dialog; a console host never sees it.
    if (!m_showProcessingDialog || m_pageCount <= 1 || !qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    // A click on Cancel comes with the window system's messages, taken here at the same pace as
    // while sections are laid out.
    processEventsWhenDue();
    if (!m_processingDialog) {
        m_processingDialog = std::make_unique<ProcessingDialog>();
        m_processingDialog->setLanguage(m_previewerLanguage);
        m_processingDialog->setProcessingCount(0);
        m_processingDialog->show();
    }
    if (m_processingDialog->Cancel()) {
        m_processingCancelled = true;
    } else {
        // The new count is painted the next time events are processed, at most the event
        // interval away; painting it at once, page after page, cost more than laying out a page.
        m_processingDialog->setProcessingCount(static_cast<std::int16_t>(m_pageCount));
    }
}

void Report::closeProcessingDialog()
{
    if (!m_processingDialog)
        return;
    m_processingDialog->hide();
    m_processingDialog.reset();
}

} // namespace pelrep
