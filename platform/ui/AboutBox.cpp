/*
 * Builds the About dialog from the caller's request: three centred labels stacked over an OK
 * button centred between two stretches. The fixed size constraint sizes the dialog to its contents
 * and keeps the user from resizing it.
 */
#include "platform/ui/AboutBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/basic/UiService.h"

namespace ui {

namespace {

QLabel *line(QWidget *parent, const char *name, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    // Plain text, so characters such as < in a caller's text show as given rather than as markup.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}

} // namespace

AboutBox::AboutBox(const basic::AboutRequest &request, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(request.title);
    QLabel *program = line(this, "lblProgram", request.program);
    QFont bold = program->font();
    bold.setBold(true);
    // Half as large again as the label's own font: 10 pt becomes 15 pt.
    bold.setPointSizeF(bold.pointSizeF() * 1.5);
    program->setFont(bold);
    auto *ok = new QPushButton(request.okCaption, this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addStretch();
    auto *page = new QVBoxLayout(this);
    page->addWidget(program);
    page->addWidget(line(this, "lblVersion", request.version));
    QLabel *text = line(this, "lblText", request.text);
    // A floor on width, so a long wrapped text does not squeeze the box narrow.
    text->setMinimumWidth(320);
    page->addWidget(text);
    page->addSpacing(8);
    page->addLayout(buttons);
    page->setSizeConstraint(QLayout::SetFixedSize);
}

AboutBox::~AboutBox() = default;

} // namespace ui
