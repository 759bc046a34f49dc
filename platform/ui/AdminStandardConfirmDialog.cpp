#include "platform/ui/AdminStandardConfirmDialog.h"

#include "ui_AdminStandardConfirmDialog.h"

#include "platform/basic/UiService.h"
#include "platform/ui/ConfirmAnswer.h"

namespace ui {

AdminStandardConfirmDialog::AdminStandardConfirmDialog(QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::AdminStandardConfirmDialog>())
{
    m_ui->setupUi(this);
    setFixedSize(size());
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    connect(m_ui->cmdYes, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_ui->cmdNo, &QPushButton::clicked, this, &QDialog::reject);
}

AdminStandardConfirmDialog::~AdminStandardConfirmDialog() = default;

void AdminStandardConfirmDialog::setRequest(const basic::ConfirmRequest &request)
{
    setWindowTitle(request.title);
    m_ui->cmdNo->setText(request.noCaption);
    m_ui->cmdYes->setText(request.yesCaption);
    m_ui->lblMessage->setText(request.question);
}

void AdminStandardConfirmDialog::done(int result)
{
    m_answer = result == QDialog::Accepted ? QStringLiteral("yes") : QStringLiteral("no");
    setConfirmAnswer(m_answer);
    QDialog::done(result);
}

} // namespace ui
