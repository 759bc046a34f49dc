#include "platform/ui/ProgressDialog.h"

#include "platform/ui/ProgramWindow.h"
#include "platform/ui/WindowTitleWidth.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace ui {

namespace {

// Steps of the bar: a fine enough measure for files of any size.
constexpr int BarSteps = 1000;

} // namespace

ProgressDialog::ProgressDialog(const basic::ProgressRequest &request)
{
    setObjectName(QStringLiteral("ProgressDialog"));
    setWindowTitle(request.title);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowModality(Qt::ApplicationModal);
    m_label = new QLabel(request.label, this);
    m_label->setObjectName(QStringLiteral("lblProgress"));
    m_label->setWordWrap(true);
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("barProgress"));
    m_bar->setRange(0, 0);
    // Wide enough for the title and a label of a few lines; the height follows the label.
    const int width = std::max(m_bar->fontMetrics().averageCharWidth() * 60, titleBarWidth(request.title, *this));
    m_label->setFixedWidth(width);
    m_cancel = new QPushButton(request.cancelCaption, this);
    m_cancel->setObjectName(QStringLiteral("cmdCancel"));
    m_cancel->setVisible(!request.cancelCaption.isEmpty());
    connect(m_cancel, &QPushButton::clicked, this, &ProgressDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cancel);
    auto *page = new QVBoxLayout(this);
    page->addWidget(m_label);
    page->addWidget(m_bar);
    page->addLayout(buttons);
    page->setSizeConstraint(QLayout::SetFixedSize);
    ProgramWindow::instance().take(*this);
    show();
}

ProgressDialog::~ProgressDialog() = default;

void ProgressDialog::setLabel(const QString &label)
{
    m_label->setText(label);
}

void ProgressDialog::setProgress(qint64 done, qint64 total)
{
    if (total <= 0) {
        m_bar->setRange(0, 0);
        return;
    }
    m_bar->setRange(0, BarSteps);
    m_bar->setValue(int(std::clamp<qint64>(done * BarSteps / total, 0, BarSteps)));
}

void ProgressDialog::reject()
{
    // Asks the work to stop; the dialog goes with the work.
    if (m_cancel->isVisible()) {
        m_cancelled = true;
        m_cancel->setEnabled(false);
    }
}

void ProgressDialog::closeEvent(QCloseEvent *event)
{
    reject();
    event->ignore();
}

} // namespace ui
