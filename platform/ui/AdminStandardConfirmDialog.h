#pragma once

#include <QDialog>
#include <QString>

#include <memory>

namespace Ui {
class AdminStandardConfirmDialog;
}

namespace basic {
struct ConfirmRequest;
}

namespace ui {

/// The shared yes/no dialog: a box the user cannot resize with the question `lblMessage`, the
/// style's question icon `picIcon` left of it, and the buttons `cmdYes` and `cmdNo`. It has no texts of its own: the caller sets the title, the
/// question and both button captions in the working language, then shows it modally. A short
/// question keeps the design size (5565 x 1785 twips); a longer one or a long title widens the box
/// up to three quarters of the screen (640 pixels at most), then the question wraps, long paths
/// included, and the box grows downwards so every line shows.
///
/// Only `cmdYes` answers yes. `cmdNo`, Esc and closing the window all answer no, so the answer of
/// an earlier question can never confirm this one. The answer is also left in gConfirmAnswer().
class AdminStandardConfirmDialog : public QDialog {
    Q_OBJECT
public:
    explicit AdminStandardConfirmDialog(QWidget *parent = nullptr);
    ~AdminStandardConfirmDialog() override;

    /// Puts the caller's title, question and button captions on the dialog.
    void setRequest(const basic::ConfirmRequest &request);

    /// "yes" or "no" once the dialog has ended; empty before.
    QString answer() const { return m_answer; }

public slots:
    /// Every way the dialog ends passes here: Accepted (only from cmdYes) is yes, anything else no.
    void done(int result) override;

private:
    void fitToQuestion();

    std::unique_ptr<Ui::AdminStandardConfirmDialog> m_ui;
    QSize m_designSize;
    QString m_answer;
};

} // namespace ui
