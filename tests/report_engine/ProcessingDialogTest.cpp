#include "FakePageBackend.h"
#include "ScriptedDialogs.h"

#include "report_engine/ProcessingDialog.h"
#include "report_engine/Report.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <string>

using namespace pelrep;

namespace {

ProcessingDialog *shownDialog()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String("frmProcessing") && w->isVisible())
            return qobject_cast<ProcessingDialog *>(w);
    }
    return nullptr;
}

TEST(ProcessingDialog, showsThePageAndOnlyRecordsCancel)
{
    ProcessingDialog dialog;
    dialog.show();
    dialog.setProcessingCount(3);
    EXPECT_EQ(dialog.findChild<QLabel *>(QStringLiteral("lblProcessing"))->text(), QStringLiteral("Processing Page - 3"));
    EXPECT_EQ(dialog.ProcessingCount(), 3);
    EXPECT_FALSE(dialog.Cancel());
    EXPECT_FALSE(dialog.close()); // the close box is refused ...
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(dialog.Cancel()); // ... and asks the run to stop

    ProcessingDialog other;
    other.findChild<QPushButton *>(QStringLiteral("cmdCancel"))->click();
    EXPECT_TRUE(other.Cancel());
}

TEST(ProcessingDialog, aRunShowsItFromTheSecondPageAndReadsCancel)
{
    ScriptedDialogs dialogs; // the preview at the end closes at once
    auto log = std::make_shared<DrawLog>();
    Report report(std::make_unique<FakePageBackend>(log));
    report.AddSection(QStringLiteral("Detail"));
    report.LoadReport(QStringLiteral("<Dynamic>"));
    report.PrintSection(QStringLiteral("Detail"));
    EXPECT_EQ(shownDialog(), nullptr); // not for the first page
    report.PrintNewPage();
    ProcessingDialog *dialog = shownDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->ProcessingCount(), 2);
    EXPECT_FALSE(report.CancelProcessing());
    dialog->findChild<QPushButton *>(QStringLiteral("cmdCancel"))->click();
    report.PrintNewPage();
    EXPECT_TRUE(report.CancelProcessing());
    report.EndReport();
    EXPECT_EQ(shownDialog(), nullptr);
}

// Records the text a label shows each time it is painted.
class PaintedTexts : public QObject {
public:
    explicit PaintedTexts(QLabel *label) : m_label(label) { label->installEventFilter(this); }
    QStringList texts;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_label && event->type() == QEvent::Paint)
            texts << m_label->text();
        return false;
    }

private:
    QLabel *m_label;
};

// The run does not paint the window page after page itself; whenever the event loop runs, the
// window shows the page being recorded, not an earlier one.
TEST(ProcessingDialog, theEventLoopPaintsTheCurrentPage)
{
    ScriptedDialogs dialogs;
    Report report(std::make_unique<FakePageBackend>(std::make_shared<DrawLog>()));
    report.AddSection(QStringLiteral("Detail"));
    report.LoadReport(QStringLiteral("<Dynamic>"));
    report.PrintSection(QStringLiteral("Detail"));
    report.PrintNewPage();
    ProcessingDialog *dialog = shownDialog();
    ASSERT_NE(dialog, nullptr);
    PaintedTexts painted(dialog->findChild<QLabel *>(QStringLiteral("lblProcessing")));
    for (int page = 3; page <= 5; ++page) {
        SCOPED_TRACE(page);
        report.PrintNewPage();
        painted.texts.clear();
        QCoreApplication::processEvents();
        EXPECT_EQ(painted.texts.join(QLatin1Char('|')).toStdString(), "Processing Page - " + std::to_string(page));
    }
    report.EndReport();
    EXPECT_EQ(shownDialog(), nullptr);
}

// The run's window speaks the report's language, English unless told French, and every word of
// it fits its control.
TEST(ProcessingDialog, speaksTheReportsLanguage)
{
    struct Case {
        const char *name;
        std::int32_t language;
        bool setLanguage;
        QString caption;
        QString page;
        QString cancel;
    };
    const Case cases[] = {
        {"default", cLanguageEnglish, false, QStringLiteral("Processing Window"), QStringLiteral("Processing Page - 2"),
         QStringLiteral("Cancel")},
        {"english", cLanguageEnglish, true, QStringLiteral("Processing Window"), QStringLiteral("Processing Page - 2"),
         QStringLiteral("Cancel")},
        {"french", cLanguageFrench, true, QStringLiteral("Traitement en cours"), QStringLiteral("Traitement de la page 2"),
         QStringLiteral("Annuler")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedDialogs dialogs;
        Report report(std::make_unique<FakePageBackend>(std::make_shared<DrawLog>()));
        report.AddSection(QStringLiteral("Detail"));
        report.LoadReport(QStringLiteral("<Dynamic>"));
        report.setOutputTo(cOutputToPDF); // not only the preview: every target shows this window
        if (c.setLanguage)
            report.setPreviewerLanguage(c.language);
        report.PrintSection(QStringLiteral("Detail"));
        report.PrintNewPage();
        ProcessingDialog *dialog = shownDialog();
        ASSERT_NE(dialog, nullptr);
        auto *label = dialog->findChild<QLabel *>(QStringLiteral("lblProcessing"));
        auto *cancel = dialog->findChild<QPushButton *>(QStringLiteral("cmdCancel"));
        EXPECT_EQ(dialog->windowTitle(), c.caption);
        EXPECT_EQ(label->text(), c.page);
        EXPECT_EQ(cancel->text(), c.cancel);
        EXPECT_LE(label->sizeHint().width(), label->width()) << "the page line is cut";
        EXPECT_LE(cancel->sizeHint().width(), cancel->width() + 8) << "the button's word is cut";
        EXPECT_LE(label->geometry().right(), dialog->width());
        report.CancelReport();
        EXPECT_EQ(shownDialog(), nullptr);
    }
}

TEST(ProcessingDialog, isNeverShownWhenTheHostTurnsItOff)
{
    Report report(std::make_unique<FakePageBackend>(std::make_shared<DrawLog>()));
    report.AddSection(QStringLiteral("Detail"));
    report.LoadReport(QStringLiteral("<Dynamic>"));
    report.setShowProcessingDialog(false);
    report.PrintSection(QStringLiteral("Detail"));
    report.PrintNewPage();
    report.PrintNewPage();
    EXPECT_EQ(shownDialog(), nullptr);
}

// The window system's messages are answered while sections are laid out, from the first field
// of a run on, so that a window asking for attention is not kept waiting by a long report.
TEST(ProcessingDialog, aRunAnswersWindowMessagesWhileItLaysSectionsOut)
{
    ScriptedDialogs dialogs;
    Report report(std::make_unique<FakePageBackend>(std::make_shared<DrawLog>()));
    report.AddSection(QStringLiteral("Detail"))->AddField(QStringLiteral("Row"));
    report.LoadReport(QStringLiteral("<Dynamic>"));
    bool answered = false;
    QMetaObject::invokeMethod(qApp, [&answered] { answered = true; }, Qt::QueuedConnection);
    report.PrintSection(QStringLiteral("Detail"));
    EXPECT_TRUE(answered);
    report.CancelReport();
}

} // namespace
