/*
 * Shows the program's HTML help pages in a QTextBrowser, read from a per-language subfolder of the
 * help root, with Contents, Back and Forward buttons above the page. showTopic is the single entry
 * point: it records the language, relabels the captions, loads the page or a not-found note,
 * attaches the window to any running modal widget, sizes and centres it on first use, and brings
 * it forward. The browser's sourceChanged signal keeps m_currentFile in step with every
 * navigation, and showMissing clears it. The history buttons follow the browser's own availability
 * signals.
 */
#include "platform/ui/HelpWindow.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>

#include "platform/ui/EnterPresses.h"
#include "platform/ui/Logging.h"

namespace ui {

namespace {

bool isFrench(basic::Language language)
{
    return language == basic::Language::French;
}

// Topics are file names of the help folder; anything that could walk out of it is not a topic.
bool isPlainFileName(const QString &topic)
{
    // Both slash kinds are rejected, along with "." and "..", so that a page joined to the
    // language folder in showTopic names a file directly inside it; "../x.html" fails here.
    return !topic.contains(QLatin1Char('/')) && !topic.contains(QLatin1Char('\\')) && topic != QLatin1String("..")
        && topic != QLatin1String(".");
}

} // namespace

HelpWindow::HelpWindow(QString helpRoot, QWidget *parent)
    : QWidget(parent, Qt::Window), m_root(std::move(helpRoot))
{
    setObjectName(QStringLiteral("HelpWindow"));
    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("browserHelp"));
    // Clicked links are not handed to the desktop's default handler.
    m_browser->setOpenExternalLinks(false);
    m_back = new QPushButton(this);
    m_back->setObjectName(QStringLiteral("cmdBack"));
    m_forward = new QPushButton(this);
    m_forward->setObjectName(QStringLiteral("cmdForward"));
    m_contents = new QPushButton(this);
    m_contents->setObjectName(QStringLiteral("cmdContents"));

    for (QPushButton *button : {m_back, m_forward, m_contents})
        pressOnEnter(*button);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_contents);
    buttons->addWidget(m_back);
    buttons->addWidget(m_forward);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(m_browser);

    connect(m_back, &QPushButton::clicked, m_browser, &QTextBrowser::backward);
    connect(m_forward, &QPushButton::clicked, m_browser, &QTextBrowser::forward);
    // Back and Forward enable themselves from the browser's history. They start disabled because
    // no availability signal has fired yet.
    connect(m_browser, &QTextBrowser::backwardAvailable, m_back, &QPushButton::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, m_forward, &QPushButton::setEnabled);
    // An empty topic means the contents page, in the language last shown.
    connect(m_contents, &QPushButton::clicked, this, [this] { showTopic(QString(), m_language); });
    // This runs on every navigation, including links and history steps. A URL that is not a local
    // file leaves the field empty.
    connect(m_browser, &QTextBrowser::sourceChanged, this,
            [this](const QUrl &url) { m_currentFile = url.isLocalFile() ? url.toLocalFile() : QString(); });
    m_back->setEnabled(false);
    m_forward->setEnabled(false);
    // These are the English captions until the first showTopic.
    setCaptions(m_language);
    resize(640, 520);
}

HelpWindow::~HelpWindow() = default;

QString HelpWindow::languageFolder(basic::Language language) const
{
    return QDir(m_root).filePath(isFrench(language) ? QStringLiteral("fr") : QStringLiteral("en"));
}

void HelpWindow::showTopic(const QString &topic, basic::Language language)
{
    m_language = language;
    setCaptions(language);
    // Surrounding blanks are dropped, and a blank topic becomes the contents page: "  Order.html "
    // gives "Order.html", and "   " gives "index.html".
    const QString page = topic.trimmed().isEmpty() ? QLatin1String(ContentsPage) : topic.trimmed();
    const QFileInfo file(QDir(languageFolder(language)).filePath(page));
    // A folder or an unreadable file with the topic's name also gets the not-found note.
    if (isPlainFileName(page) && file.isFile() && file.isReadable())
        m_browser->setSource(QUrl::fromLocalFile(file.absoluteFilePath()));
    else
        showMissing(page, language);
    // The owner must be set before show(), since Qt decides when a window is shown whether it is
    // blocked.
    belongToModalWindow();
    // Only the first opening is positioned; later calls keep where the user moved or sized the
    // window.
    if (!m_placed)
        placeOnScreen();
    show();
    raise();
    activateWindow();
}

// The first time, the window opens in the middle of the screen the user works on, whole.
void HelpWindow::placeOnScreen()
{
    const QWidget *active = QApplication::activeWindow();
    const QScreen *where = active && active->screen() ? active->screen() : QGuiApplication::primaryScreen();
    // With no screen, m_placed stays false, so placement is tried again on the next showTopic.
    if (!where)
        return;
    const QRect available = where->availableGeometry();
    // The size is capped at 90% of the available area. On 800x500 available, 640x520 becomes
    // 640x450.
    resize(size().boundedTo(available.size() * 9 / 10));
    QRect frame(QPoint(), size());
    frame.moveCenter(available.center());
    move(frame.topLeft());
    m_placed = true;
}

// A modal screen blocks every window but its own: help opened from it becomes one of its windows
// (above it, and taking input while it runs). Opened from a modeless screen, help stands alone.
void HelpWindow::belongToModalWindow()
{
    QWidget *modal = QApplication::activeModalWidget();
    // The help window is never made its own owner. With no modal widget the owner is null, so the
    // window stands alone.
    QWindow *owner = modal && modal != this ? modal->windowHandle() : nullptr;
    // create() is needed so that a native window exists to receive the transient parent.
    if (!windowHandle())
        create();
    QWindow *window = windowHandle();
    // If the owner is unchanged, the window is not hidden and simply stays up.
    if (window->transientParent() == owner)
        return;
    // Qt decides whether a window is blocked when it is shown: show it again under its new owner.
    if (isVisible())
        hide();
    window->setTransientParent(owner);
}

void HelpWindow::setCaptions(basic::Language language)
{
    const bool fr = isFrench(language);
    setWindowTitle(fr ? QStringLiteral("Aide de Dorvanta") : QStringLiteral("Dorvanta Help"));
    m_contents->setText(fr ? QStringLiteral("&Sommaire") : QStringLiteral("&Contents"));
    m_back->setText(fr ? QStringLiteral("&Précédent") : QStringLiteral("&Back"));
    m_forward->setText(fr ? QStringLiteral("S&uivant") : QStringLiteral("&Forward"));
}

void HelpWindow::showMissing(const QString &topic, basic::Language language)
{
    qCWarning(lcUi).noquote() << "help page not found:" << topic << "in" << languageFolder(language);
    const QString note = isFrench(language) ? QStringLiteral("La page d'aide « %1 » est introuvable.")
                                            : QStringLiteral("The help page \"%1\" cannot be found.");
    // Clearing the history also disables Back and Forward through the availability signals.
    m_browser->clearHistory();
    m_browser->setPlainText(note.arg(topic));
    // setPlainText does not emit sourceChanged, so the current file must be cleared here.
    m_currentFile.clear();
}

void HelpWindow::keyPressEvent(QKeyEvent *event)
{
    // Only Esc without modifiers (the keypad flag aside) closes the window; Shift+Esc goes on to
    // QWidget.
    if (event->key() == Qt::Key_Escape && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace ui
