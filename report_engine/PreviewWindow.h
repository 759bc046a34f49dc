#pragma once

#include <QDialog>
#include <QImage>

#include <functional>
#include <cstdint>

class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;

namespace pelrep {

class Report;

/// The preview window "frmPrintPreview": shows the stored pages of a finished run one at a time at
/// a chosen zoom, pages through them, prints a range of them and writes them all to a PDF file.
/// It never changes the pages; it reads them from the report's page store, which lives until the
/// window has closed. Errors of a command (a page that cannot be read, a printer or PDF failure)
/// end that command with a message to the user through the common dialogs.
///
/// The report must outlive the window. Controls carry their names as object names (cmdFirstPage,
/// cmdPrevPage, cmdNextPage, cmdLastPage, lblPage, cmdPrint, cmdPDF, comboZoom, ViewCntl1,
/// picView, cmdClose).
class PreviewWindow : public QDialog {
    Q_OBJECT
public:
    explicit PreviewWindow(QWidget *parent = nullptr);
    ~PreviewWindow() override;

    /// Binds the window to the report and shows its first page ("Page 0 of 0" without pages).
    void PreviewReportByFile(Report &rpt);
    bool DisplayPDFButton() const;
    void setDisplayPDFButton(bool visible);
    std::int32_t PreviewerBackColor() const { return m_backColor; }
    /// A colour 0x00BBGGRR for the window and its buttons; a system colour (high bit) keeps the style's.
    void setPreviewerBackColor(std::int32_t colour);
    QString PreviewerCaption() const { return windowTitle(); }
    void setPreviewerCaption(const QString &caption) { setWindowTitle(caption); }
    std::int32_t PreviewerZoom() const { return m_zoom; }
    /// Selects that zoom (ZoomTypes) and shows the current page at it.
    void setPreviewerZoom(std::int32_t zoom);
    std::int32_t PreviewerLanguage() const { return m_language; }
    /// Puts the buttons, the page counter and the messages in that language (PreviewerLanguages).
    void setPreviewerLanguage(std::int32_t language);

    int currentPage() const { return m_currentPage; }
    /// The picture of the current page as the viewer shows it.
    const QImage &pageImage() const { return m_pageImage; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void firstPage();
    void previousPage();
    void nextPage();
    void lastPage();
    void printPages();
    void exportPdf();
    void zoomChosen();
    int pageCount() const;
    void updateLabel();
    void ShowPreviewPage(int n);
    double zoomFactor(double pageWidthPixels) const;
    void tryCommand(const std::function<void()> &command);
    bool french() const;
    void showTexts();

    Report *m_report = nullptr;
    int m_currentPage = 0;
    bool m_loading = true;
    std::int32_t m_backColor = static_cast<std::int32_t>(0x8000000F);
    std::int32_t m_zoom = 0;
    std::int32_t m_language = 0;
    QImage m_pageImage;
    QPushButton *m_first;
    QPushButton *m_previous;
    QPushButton *m_next;
    QPushButton *m_last;
    QLabel *m_label;
    QPushButton *m_print;
    QPushButton *m_pdf;
    QComboBox *m_zoomBox;
    QScrollArea *m_viewer;
    QLabel *m_picture;
    QPushButton *m_close;
};

} // namespace pelrep
