#pragma once

#include "report_engine/PageCanvas.h"
#include "report_engine/ReportListener.h"
#include "report_engine/ReportTypes.h"
#include "report_engine/Section.h"
#include "report_engine/report_engine_export.h"

#include <QElapsedTimer>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <memory>
#include <vector>

class QPrinter;

namespace pelrep {

class PageStore;
class PreviewWindow;
class ProcessingDialog;
struct DefinitionData;
struct SectionGrowth;

/// A banded report: sections of positioned fields, loaded from a definition file (".pgd") or
/// built in code, printed section by section onto pages in twips. For the screen, PDF and
/// "unknown" targets each page is recorded as an EMF file and appended to a page store in the
/// temporary folder; the store and its page file are deleted by EndReport, by the next run and
/// at the latest by the destructor.
///
/// Single-threaded: every member runs on the host's thread. Events reach the ReportListener
/// synchronously and re-entrantly. Failures throw ReportError (number, description, source
/// "Report Object"); the page store's file errors carry the source "Win32File Object".
///
/// Lengths are twips (1440 an inch), font sizes points, colours 0x00BBGGRR.
class REPORT_ENGINE_EXPORT Report {
public:
    /// Records pages through the GDI stand-in.
    Report();
    /// Records pages through the given backend (tests use a recording fake).
    explicit Report(std::unique_ptr<PageBackend> backend);
    /// Ends an unfinished run without preview and without raising events into the listener.
    ~Report();
    Report(const Report &) = delete;
    Report &operator=(const Report &) = delete;

    void setListener(ReportListener *listener) { m_listener = listener; }

    // --- definition -----------------------------------------------------------------------
    /// Reads the definition file (or, for "<Dynamic>", keeps the sections) and starts a run.
    /// A missing file throws 0x80040004 "Report does not exists"; a damaged one throws error 321
    /// and leaves the report as it was.
    bool LoadReport(const QString &ReportName);
    /// Writes the definition file to ReportName (empty: the current ReportName; both blank
    /// throws 0x80040003 "Report File is missing"). Returns true when written.
    bool SaveReport(const QString &ReportName = QString());
    /// By name: the FIRST section of that exact name, or an empty reference (no error until it
    /// is used, then ReportError 91). By number: index from 1; outside 1..Count throws error 9.
    ObjectRef<pelrep::Section> Section(const QVariant &vSectionIndex) const;
    std::int32_t Count() const { return static_cast<std::int32_t>(m_sections.size()); }
    /// Appends a section 1440 high, 12240 wide (15840 unless portrait).
    std::shared_ptr<pelrep::Section> AddSection(const QString &SectionName);

    std::int16_t TopMargin() const { return m_topMargin; }
    void setTopMargin(std::int16_t v) { m_topMargin = v; }
    std::int16_t BottomMargin() const { return m_bottomMargin; }
    void setBottomMargin(std::int16_t v) { m_bottomMargin = v; }
    std::int16_t LeftMargin() const { return m_leftMargin; }
    void setLeftMargin(std::int16_t v) { m_leftMargin = v; }
    std::int16_t RightMargin() const { return m_rightMargin; }
    void setRightMargin(std::int16_t v) { m_rightMargin = v; }
    std::int32_t Orientation() const { return m_orientation; }
    /// Stored in 16 bits (overflow error 6 outside), then the output device is prepared again.
    void setOrientation(std::int32_t v);
    QString ReportName() const { return m_reportName; }
    void setReportName(const QString &v) { m_reportName = v; }

    // --- run ------------------------------------------------------------------------------
    void PrintSection(const QString &SectionName);
    void PrintNewPage();
    void SetPageFooter(const QString &SectionName);
    /// Raises the last PrintFooter, closes the last page and delivers the pages by OutputTo.
    void EndReport();
    void CloseWindow();
    void CancelReport();
    /// Measures a text field without drawing; continues from its current counters.
    void CalcNumOfLines(pelrep::Field &fld, std::int32_t &NumOfLinesOnPage, std::int32_t &TotalNumOfLines);

    std::int32_t OutputTo() const { return m_outputTo; }
    /// Refused with error 30000 while a page is open.
    void setOutputTo(std::int32_t v);
    std::int16_t PageCount() const { return static_cast<std::int16_t>(m_pageCount); }
    /// Replaces the public counter only; the page store keeps its own count.
    void setPageCount(std::int16_t v) { m_pageCount = v; }
    std::int32_t CurX() const { return m_curX; }
    void setCurX(std::int32_t v) { m_curX = v; }
    std::int32_t CurY() const { return m_curY; }
    void setCurY(std::int32_t v) { m_curY = v; }
    std::int32_t PageHeaderHeight() const { return m_pageHeaderHeight; }
    void setPageHeaderHeight(std::int32_t v) { m_pageHeaderHeight = v; }
    bool CancelProcessing() const { return m_processingCancelled; }
    bool ShowProcessingDialog() const { return m_showProcessingDialog; }
    void setShowProcessingDialog(bool v) { m_showProcessingDialog = v; }
    std::int32_t WindowState() const { return m_windowState; }
    void setWindowState(std::int32_t v) { m_windowState = static_cast<std::int16_t>(v); }
    /// The current page surface's device context handle; 0 when no page is open.
    std::intptr_t hdc() const;

    // --- output device and previewer settings ---------------------------------------------
    QString OutputFilename() const { return m_outputFilename; }
    void setOutputFilename(const QString &v) { m_outputFilename = v; }
    std::int32_t PageHeight() const { return m_pageHeight; }
    void setPageHeight(std::int32_t v) { m_pageHeight = v; }
    std::int32_t PageWidth() const { return m_pageWidth; }
    void setPageWidth(std::int32_t v) { m_pageWidth = v; }
    QString PrinterName() const { return m_printerName; }
    /// For the printer target: EndReport first shows the print dialog (printer, pages, copies)
    /// when widgets exist, and prints on the printer chosen there. Off by default.
    bool ShowPrintDialog() const { return m_showPrintDialog; }
    void setShowPrintDialog(bool v) { m_showPrintDialog = v; }
    /// True after EndReport when the user cancelled the print dialog: nothing was printed.
    bool PrintDialogCancelled() const { return m_printDialogCancelled; }
    /// Stores the name; a name that no installed printer has throws ReportError 482 naming it.
    void setPrinterName(const QString &v);
    float TwipsPerPixelX() const;
    float TwipsPerPixelY() const;
    std::int32_t PreviewerBackColor() const { return m_previewerBackColor; }
    void setPreviewerBackColor(std::int32_t v) { m_previewerBackColor = v; }
    QString PreviewerCaption() const { return m_previewerCaption; }
    void setPreviewerCaption(const QString &v) { m_previewerCaption = v; }
    float PreviewerWidth() const { return m_previewerWidth; }
    void setPreviewerWidth(float v) { m_previewerWidth = v; }
    float PreviewerHeight() const { return m_previewerHeight; }
    void setPreviewerHeight(float v) { m_previewerHeight = v; }
    std::int32_t PreviewerZoom() const { return m_previewerZoom; }
    void setPreviewerZoom(std::int32_t v) { m_previewerZoom = v; }
    bool PreviewerDisplayPDFButton() const { return m_previewerDisplayPdfButton; }
    void setPreviewerDisplayPDFButton(bool v) { m_previewerDisplayPdfButton = v; }
    /// The language of the engine's own words (PreviewerLanguages): the preview window's buttons,
    /// page counter and messages, the processing window, and the no-printer error of a printer
    /// run. The preview's caption is the host's (PreviewerCaption).
    std::int32_t PreviewerLanguage() const { return m_previewerLanguage; }
    void setPreviewerLanguage(std::int32_t v) { m_previewerLanguage = v; }

    // --- file utilities -------------------------------------------------------------------
    QString GetTmpPath() const;
    /// A new empty "pg" file in sPath (empty: the temporary folder).
    QString GetTmpName(const QString &sPath = QString()) const;
    /// The file's bytes plus one trailing 0 byte; an invalid QVariant when it cannot be read.
    QVariant ByteArray(const QString &FileName) const;

    // --- for the output side (preview, printer, PDF) ----------------------------------------
    bool ReportLoaded() const { return m_reportLoaded; }
    /// Pages kept in the store of the current run.
    int storedPageCount() const;
    /// Copies page n of the store into the page file and returns the file's path.
    QString ExtractPageFromStore(int n);
    /// The bytes of page n of the store, for a target that reads the page in memory.
    QByteArray storedPage(int n) const;
    /// Plays stored pages first..last on the printer named by PrinterName (empty: the default
    /// printer), copies times. ReportError 482 when that printer does not exist.
    void PrintPagesToPrinter(int first, int last, int copies, bool collate);
    /// The same on a printer the caller set up (the preview's print dialog).
    void PrintPagesToPrinter(QPrinter &printer, int first, int last, int copies, bool collate);
    /// Writes stored pages first..last to OutputFilename through the PDF converter library.
    /// An empty OutputFilename throws 0x80040001 "Output File is missing"; any refusal of the
    /// converter throws (see PdfExport), and no incomplete file is left at the path.
    void ExportPagesToPdf(int first, int last);
    std::int32_t EffectiveTopMargin() const { return m_effTop; }
    std::int32_t EffectiveLeftMargin() const { return m_effLeft; }
    std::int32_t EffectiveRightMargin() const { return m_effRight; }
    std::int32_t EffectiveBottomMargin() const { return m_effBottom; }

private:
    void applyDefinition(const DefinitionData &data, const QString &path);
    DefinitionData toDefinition() const;
    bool StartReportRun();
    void SetupOutputDevice();
    void BeginPage();
    QByteArray EndPageSurface();
    void AppendPageToStore(const QByteArray &page);
    bool RenderSection(pelrep::Section &section, PageCanvas *canvas);
    void renderField(pelrep::Field &field, pelrep::Section &section, PageCanvas *canvas, SectionGrowth &growth);
    void textStep(pelrep::Field &field, pelrep::Section &section, PageCanvas *canvas, std::int32_t x, std::int32_t y,
                  SectionGrowth &growth);
    void continueText(pelrep::Section &section, SectionGrowth &growth);
    void raiseFooter();
    void updateProcessingDialog();
    void closeProcessingDialog();
    void deliverPages();
    void showPreview();
    void printThroughDialog();
    void processEvents();
    /// processEvents, unless it ran less than a moment ago (between the fields of a section).
    void processEventsWhenDue();
    std::int32_t bodyHeight() const;

    std::unique_ptr<PageBackend> m_backend;
    std::unique_ptr<PageStore> m_store;
    ReportListener *m_listener = nullptr;
    PageCanvas *m_canvas = nullptr;
    std::unique_ptr<ProcessingDialog> m_processingDialog;
    PreviewWindow *m_preview = nullptr; // the preview window while EndReport shows it

    // definition
    std::vector<std::shared_ptr<pelrep::Section>> m_sections;
    std::int16_t m_topMargin = 0;
    std::int16_t m_bottomMargin = 0;
    std::int16_t m_leftMargin = 0;
    std::int16_t m_rightMargin = 0;
    std::int16_t m_orientation = cPortrait;
    std::int32_t m_definitionPageHeight = 15120;
    std::int32_t m_definitionPageWidth = 11520;
    QString m_reportName;

    // own values
    QString m_outputFilename;
    std::int32_t m_pageHeight = 0;
    std::int32_t m_pageWidth = 0;
    QString m_printerName;
    std::int32_t m_previewerBackColor = static_cast<std::int32_t>(0x8000000F);
    QString m_previewerCaption = QStringLiteral("Report Display");
    float m_previewerWidth = 7005;
    float m_previewerHeight = 6045;
    std::int32_t m_previewerZoom = c100_Percent;
    bool m_previewerDisplayPdfButton = true;
    std::int32_t m_previewerLanguage = cLanguageEnglish;
    bool m_showPrintDialog = false;
    bool m_printDialogCancelled = false;

    // run state
    std::int32_t m_curX = 0;
    std::int32_t m_curY = 0;
    std::int32_t m_pageCount = 0;
    std::int32_t m_pageHeaderHeight = 1440;
    std::int32_t m_pageFooterHeight = 0;
    bool m_inPageFooter = false;
    bool m_pageBegun = false;
    bool m_runEnded = false;
    bool m_reportLoaded = false;
    bool m_firstSectionPending = false;
    bool m_processingCancelled = false;
    bool m_reportCancelled = false;
    bool m_showProcessingDialog = true;
    QElapsedTimer m_eventsProcessed;  // since the window system's messages were last processed
    std::int16_t m_windowState = cNormal;
    std::int32_t m_outputTo = cOutputToUnknown;
    std::int32_t m_effTop = 0;
    std::int32_t m_effLeft = 0;
    std::int32_t m_effRight = 0;
    std::int32_t m_effBottom = 0;
    DeviceGeometry m_device;
};

} // namespace pelrep
