#include "report_engine/ProcessingDialog.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>

namespace pelrep {

namespace {

// The form was laid out in twips; 15 twips make a pixel.
QRect fromTwips(int left, int top, int width, int height)
{
    return QRect(left / 15, top / 15, width / 15, height / 15);
}

} // namespace

ProcessingDialog::ProcessingDialog(QWidget *parent)
    : QDialog(parent)
    , m_label(new QLabel(QStringLiteral("Processing Page - 12"), this))
    , m_cancelButton(new QPushButton(QStringLiteral("Cancel"), this))
{
    setObjectName(QStringLiteral("frmProcessing"));
    setWindowTitle(QStringLiteral("Processing Window"));
    setModal(false);
    setFixedSize(2700 / 15, 900 / 15);
    m_label->setObjectName(QStringLiteral("lblProcessing"));
    m_label->setGeometry(fromTwips(465, 165, 1665, 195));
    m_cancelButton->setObjectName(QStringLiteral("cmdCancel"));
    m_cancelButton->setGeometry(fromTwips(690, 495, 1110, 270));
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { m_cancel = true; });
}

ProcessingDialog::~ProcessingDialog() = default;

void ProcessingDialog::setProcessingCount(std::int16_t count)
{
    m_count = count;
    m_label->setText(QStringLiteral("Processing Page - ") + QString::number(count));
}

void ProcessingDialog::closeEvent(QCloseEvent *event)
{
    // The user cannot close the window, only ask the run to stop.
    m_cancel = true;
    event->ignore();
}

void ProcessingDialog::reject()
{
    m_cancel = true; // Escape behaves like the close box
}

} // namespace pelrep
