#include "report_engine/ProcessingDialog.h"

#include "report_engine/ReportTypes.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <limits>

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
    m_label->setObjectName(QStringLiteral("lblProcessing"));
    m_label->setAlignment(Qt::AlignCenter);
    m_cancelButton->setObjectName(QStringLiteral("cmdCancel"));
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { m_cancel = true; });
    layOut();
}

ProcessingDialog::~ProcessingDialog() = default;

void ProcessingDialog::setProcessingCount(std::int16_t count)
{
    m_count = count;
    m_label->setText((french() ? QStringLiteral("Traitement de la page ") : QStringLiteral("Processing Page - "))
                     + QString::number(count));
}

void ProcessingDialog::setLanguage(std::int32_t language)
{
    m_language = language;
    showTexts();
}

bool ProcessingDialog::french() const
{
    return m_language == cLanguageFrench;
}

void ProcessingDialog::showTexts()
{
    setWindowTitle(french() ? QStringLiteral("Traitement en cours") : QStringLiteral("Processing Window"));
    m_cancelButton->setText(french() ? QStringLiteral("Annuler") : QStringLiteral("Cancel"));
    setProcessingCount(m_count);
    layOut();
}

void ProcessingDialog::layOut()
{
    // The form's own size, widened when the page line of the largest count would not fit in this
    // language and font; the line spans the window, centred, the button stays centred below it.
    const QString longest = (french() ? QStringLiteral("Traitement de la page ") : QStringLiteral("Processing Page - "))
                            + QString::number(std::numeric_limits<std::int16_t>::max());
    const int margin = 8;
    const int width = std::max(2700 / 15, m_label->fontMetrics().horizontalAdvance(longest) + 2 * margin + 4);
    setFixedSize(width, 900 / 15);
    const QRect label = fromTwips(465, 165, 1665, 195);
    m_label->setGeometry(margin, label.top(), width - 2 * margin, std::max(label.height(), m_label->sizeHint().height()));
    const QRect button = fromTwips(690, 495, 1110, 270);
    m_cancelButton->setGeometry((width - button.width()) / 2, button.top(), button.width(), button.height());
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
