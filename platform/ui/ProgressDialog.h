#pragma once

#include <QDialog>

#include "platform/basic/UiService.h"

class QCloseEvent;
class QLabel;
class QProgressBar;
class QPushButton;

namespace ui {

/// The progress dialog of the UI service: a line saying what is being done, a bar (moving without
/// a measure while the total is unknown) and a Cancel button, inside the program's window. Modal
/// there from its creation until it is destroyed, so no other command starts meanwhile. Cancel, Esc and the
/// close box only ask the work to stop: the button greys out and the dialog stays until the work
/// is over. User-interface thread only.
class ProgressDialog : public QDialog, public basic::ProgressView {
    Q_OBJECT
public:
    explicit ProgressDialog(const basic::ProgressRequest &request);
    ~ProgressDialog() override;

    void setLabel(const QString &label) override;
    void setProgress(qint64 done, qint64 total) override;
    bool cancelRequested() const override { return m_cancelled; }

    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QLabel *m_label = nullptr;
    QProgressBar *m_bar = nullptr;
    QPushButton *m_cancel = nullptr;
    bool m_cancelled = false;
};

} // namespace ui
