#pragma once

#include <QDialog>

#include <cstdint>

class QLabel;
class QPushButton;

namespace pelrep {

/// The modeless "Processing Window" a long run shows from its second page on: it names the page
/// being recorded and offers Cancel. Cancel and the window's close box only set the cancel flag;
/// the window stays until the run closes it. Owned by the Report.
class ProcessingDialog : public QDialog {
    Q_OBJECT
public:
    explicit ProcessingDialog(QWidget *parent = nullptr);
    ~ProcessingDialog() override;

    std::int16_t ProcessingCount() const { return m_count; }
    /// Shows "Processing Page - " followed by the count.
    void setProcessingCount(std::int16_t count);
    bool Cancel() const { return m_cancel; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    QLabel *m_label;
    QPushButton *m_cancelButton;
    std::int16_t m_count = 0;
    bool m_cancel = false;
};

} // namespace pelrep
