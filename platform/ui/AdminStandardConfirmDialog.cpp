#include "platform/ui/AdminStandardConfirmDialog.h"

#include "ui_AdminStandardConfirmDialog.h"

#include <QFontMetrics>
#include <QScreen>
#include <QStyle>

#include <algorithm>

#include "platform/basic/UiService.h"
#include "platform/ui/ConfirmAnswer.h"
#include "platform/ui/WindowTitleWidth.h"

namespace ui {

namespace {

// Layout of the design, in pixels.
constexpr int Margin = 12;
constexpr int Top = 10;
constexpr int Gap = 10;
constexpr int ButtonGap = 17;
// A word longer than this many characters (a folder path) may break anywhere it has to.
constexpr int LongWord = 24;

constexpr QChar BreakHere(char16_t(0x200B));  // zero width space: a place where a line may end

// Break points in words too long for a line: after each folder separator and at least every
// LongWord characters.
QString wrappable(const QString &question)
{
    QString shown;
    shown.reserve(question.size() * 2);
    int run = 0;
    for (QChar c : question) {
        shown += c;
        run = c.isSpace() ? 0 : run + 1;
        if (run > 0 && (c == u'/' || c == u'\\' || run >= LongWord)) {
            shown += BreakHere;
            run = 0;
        }
    }
    return shown;
}

bool hasLongWord(const QString &text)
{
    int run = 0;
    for (QChar c : text) {
        run = c.isSpace() ? 0 : run + 1;
        if (run > LongWord)
            return true;
    }
    return false;
}

} // namespace

AdminStandardConfirmDialog::AdminStandardConfirmDialog(QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::AdminStandardConfirmDialog>())
{
    m_ui->setupUi(this);
    m_designSize = size();
    setFixedSize(m_designSize);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    // The question mark of the style's question boxes, so that this box reads as a question too.
    const int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    m_ui->picIcon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion, nullptr, this).pixmap(iconSize));
    m_ui->picIcon->resize(iconSize, iconSize);
    connect(m_ui->cmdYes, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_ui->cmdNo, &QPushButton::clicked, this, &QDialog::reject);
}

AdminStandardConfirmDialog::~AdminStandardConfirmDialog() = default;

void AdminStandardConfirmDialog::setRequest(const basic::ConfirmRequest &request)
{
    setWindowTitle(request.title);
    m_ui->cmdNo->setText(request.noCaption);
    m_ui->cmdYes->setText(request.yesCaption);
    QPushButton *byDefault = request.noByDefault ? m_ui->cmdNo : m_ui->cmdYes;
    m_ui->cmdYes->setDefault(!request.noByDefault);
    m_ui->cmdNo->setDefault(request.noByDefault);
    byDefault->setFocus(Qt::OtherFocusReason);
    QString shown = request.question;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (hasLongWord(shown))
        shown = wrappable(shown);
    m_ui->lblMessage->setText(shown);
    fitToQuestion();
}

// The design size holds a short question; a longer one widens the box up to a share of the
// screen, then wraps, and the box grows downwards to show every line.
void AdminStandardConfirmDialog::fitToQuestion()
{
    QLabel &label = *m_ui->lblMessage;
    const QScreen *where = screen() ? screen() : QGuiApplication::primaryScreen();
    const QRect available = where ? where->availableGeometry() : QRect(0, 0, 1024, 768);
    const int labelLeft = Margin + m_ui->picIcon->width() + Gap;  // the icon stands left of the question
    const int widest = std::max(m_designSize.width(), std::min(640, available.width() * 3 / 4)) - labelLeft - Margin;

    const QFontMetrics metrics(label.font());
    int natural = 0;
    for (const QString &line : label.text().split(u'\n'))
        natural = std::max(natural, metrics.horizontalAdvance(line));
    const int designLabelWidth = m_designSize.width() - labelLeft - Margin;
    const int titleWidth = titleBarWidth(windowTitle(), *this) - labelLeft - Margin;
    const int labelWidth = std::clamp(std::max(natural + 4, titleWidth), designLabelWidth, std::max(widest, titleWidth));
    const int designLabelHeight = m_ui->cmdYes->y() - Gap - Top;
    const int maxLabelHeight = available.height() * 3 / 4;
    const int leastLabelHeight = std::max(designLabelHeight, m_ui->picIcon->height());
    const int labelHeight = std::clamp(label.heightForWidth(labelWidth), leastLabelHeight, maxLabelHeight);

    const int width = labelLeft + labelWidth + Margin;
    m_ui->picIcon->move(Margin, Top);
    label.setGeometry(labelLeft, Top, labelWidth, labelHeight);
    const int buttonsTop = Top + labelHeight + Gap;
    const int buttonWidth = m_ui->cmdYes->width();
    m_ui->cmdYes->move(width / 2 - ButtonGap / 2 - buttonWidth, buttonsTop);
    m_ui->cmdNo->move(width / 2 + ButtonGap / 2 + 1, buttonsTop);
    setFixedSize(width, buttonsTop + m_ui->cmdYes->height() + Gap);
}

void AdminStandardConfirmDialog::done(int result)
{
    m_answer = result == QDialog::Accepted ? QStringLiteral("yes") : QStringLiteral("no");
    setConfirmAnswer(m_answer);
    QDialog::done(result);
}

} // namespace ui
