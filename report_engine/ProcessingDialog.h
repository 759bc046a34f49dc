#pragma once

#include <QDialog>

#include <cstdint>

class QLabel;
class QPushButton;

namespace pelrep {

/// The modeless "Processing Window" a long run shows from its second page on: it names the page
/// being recorded and offers Cancel. Cancel and the window's close box only set the cancel flag;
/// the window stays until the run closes it. Speaks English unless told French (the report's
/// PreviewerLanguage). Owned by the Report.
class ProcessingDialog : public QDialog {
    Q_OBJECT
public:
    explicit ProcessingDialog(QWidget *parent = nullptr);
    ~ProcessingDialog() override;

    std::int16_t ProcessingCount() const { return m_count; }
    /// Shows "Processing Page - " followed by the count ("Traitement de la page " in French).
    void setProcessingCount(std::int16_t count);
    std::int32_t Language() const { return m_language; }
    /// Puts the caption, the page line and the Cancel button in that language (PreviewerLanguages).
    void setLanguage(std::int32_t language);
    bool Cancel() const { return m_cancel; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    bool french() const;
    void showTexts();
    void layOut();

    QLabel *m_label;
    QPushButton *m_cancelButton;
    std::int16_t m_count = 0;
    std::int32_t m_language = 0; // cLanguageEnglish
    bool m_cancel = false;
};

} // namespace pelrep
