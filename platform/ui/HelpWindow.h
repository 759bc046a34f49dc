#pragma once

#include <QString>
#include <QWidget>

#include "platform/basic/Language.h"

class QKeyEvent;
class QPushButton;
class QTextBrowser;

namespace ui {

/// The program's help viewer: one window showing the HTML help pages of a language, read from
/// `<help root>/en/` or `<help root>/fr/` (the root is "help" in the program folder). Each screen
/// has one topic page ("Customer.html", "Order.html", ...); "index.html" is the contents.
///
/// The window is not modal and never asks anything. Opened while a modal screen runs, it belongs
/// to that screen's window (shown above it and usable, as a modal screen blocks all other
/// windows); opened otherwise it stands alone. A missing page is reported inside the window
/// itself. Topic names are plain file names: one holding a folder part is treated as missing, so
/// the viewer never shows a file outside its folder. User-interface thread only.
class HelpWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr const char *ContentsPage = "index.html";

    explicit HelpWindow(QString helpRoot, QWidget *parent = nullptr);
    ~HelpWindow() override;

    /// Shows `topic` of `language` (the contents for an empty topic) and brings the window up.
    void showTopic(const QString &topic, basic::Language language);

    /// The file of the page shown, empty while a not-found note is shown.
    QString currentFile() const { return m_currentFile; }
    /// The folder of a language's pages.
    QString languageFolder(basic::Language language) const;

protected:
    /// Esc closes the window, as it closes the program's other windows.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void belongToModalWindow();
    void placeOnScreen();
    void setCaptions(basic::Language language);
    void showMissing(const QString &topic, basic::Language language);

    QString m_root;
    QString m_currentFile;
    basic::Language m_language = basic::Language::English;
    bool m_placed = false;
    QTextBrowser *m_browser = nullptr;
    QPushButton *m_back = nullptr;
    QPushButton *m_forward = nullptr;
    QPushButton *m_contents = nullptr;
};

} // namespace ui
