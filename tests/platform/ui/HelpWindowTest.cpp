/*
 * Checks the help shipped with the program and the window that shows it. Every topic the screens
 * open must exist in both the en and fr folders with an h1 heading, and every href must name a
 * file next to that page. The window follows the language it is given in both its title and the
 * page it loads. When the help folder is missing, the window still opens and says so inside it.
 * Escape closes it.
 */
#include "platform/ui/HelpWindow.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>
#include <QTextBrowser>

#include <gtest/gtest.h>

namespace {

// One page per screen topic that the screens open, and the contents.
const char *const Pages[] = {"index.html",  "Customer.html", "CustomerSearch.html", "Product.html",
                             "ProductSearch.html", "Import.html", "Setup.html", "DBMaintenance.html",
                             "Order.html", "OrderSearch.html", "Report.html"};

QString programHelp()
{
    // The directory is fixed at build time by DORVANTA_PROGRAM_DIR, so the tests read the help
    // folder under that directory.
    return QStringLiteral(DORVANTA_PROGRAM_DIR "/help");
}

} // namespace

TEST(HelpWindow, everyTopicShipsInBothLanguagesWithWorkingLinks)
{
    for (const char *language : {"en", "fr"}) {
        for (const char *page : Pages) {
            SCOPED_TRACE(std::string(language) + "/" + page);
            QFile file(programHelp() + QLatin1Char('/') + QLatin1String(language) + QLatin1Char('/') + QLatin1String(page));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const QString html = QString::fromUtf8(file.readAll());
            EXPECT_TRUE(html.contains(QStringLiteral("<h1>")));
            // Built once and shared across every page and language.
            static const QRegularExpression link(QStringLiteral("href=\"([^\"]+)\""));
            for (const QRegularExpressionMatch &m : link.globalMatch(html)) {
                SCOPED_TRACE(m.captured(1).toStdString());
                // Each href is taken as a file path relative to the folder of the page that holds
                // it.
                EXPECT_TRUE(QFile::exists(QFileInfo(file).dir().filePath(m.captured(1))));
            }
        }
    }
}

TEST(HelpWindow, followsTheLanguageInTitleAndPage)
{
    ui::HelpWindow window(programHelp());
    window.showTopic(QStringLiteral("Report.html"), basic::Language::French);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Aide de Dorvanta"));
    EXPECT_TRUE(window.findChild<QTextBrowser *>()->toPlainText().contains(QStringLiteral("Factures des clients")));
    window.showTopic(QString(), basic::Language::French); // accents read as UTF-8
    EXPECT_TRUE(window.findChild<QTextBrowser *>()->toPlainText().contains(QStringLiteral("Écrans")));
    window.showTopic(QStringLiteral("Report.html"), basic::Language::English);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Dorvanta Help"));
    // currentFile is the full path: help folder, language folder, topic.
    EXPECT_EQ(window.currentFile(), programHelp() + QStringLiteral("/en/Report.html"));
}

TEST(HelpWindow, reportsAMissingHelpFolderInsideTheWindow)
{
    ui::HelpWindow window(QStringLiteral("/nonexistent/help"));
    window.showTopic(QStringLiteral("Customer.html"), basic::Language::English);
    EXPECT_TRUE(window.isVisible());
    // No page was loaded, so there is no current file, and the message names the topic asked for.
    EXPECT_TRUE(window.currentFile().isEmpty());
    EXPECT_EQ(window.findChild<QTextBrowser *>()->toPlainText(),
              QStringLiteral("The help page \"Customer.html\" cannot be found."));
}

TEST(HelpWindow, escapeClosesIt)
{
    ui::HelpWindow window(programHelp());
    window.showTopic(QStringLiteral("Order.html"), basic::Language::English);
    ASSERT_TRUE(window.isVisible());
    QTest::keyClick(window.findChild<QTextBrowser *>(), Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
}
