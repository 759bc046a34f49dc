/*
 * Exercises the Qt UI service in three ways: through its static box factories, through the
 * basic::UiService interface it is installed behind, and through the ui:: confirmation helpers.
 * Most tests queue a handler with answerNextModal. The handler receives the modal widget once it
 * is up and presses a button, types a key or closes it, and the blocking call under test then
 * returns the answer that handler chose. The non-blocking "Then" variants are checked by fetching
 * ProgramWindow::modalScreen right after the call returns and answering it directly. The help
 * tests point the service at the help folder beside the program.
 */
#include "platform/ui/QtUiService.h"

#include <QDialog>
#include <QFileDialog>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QWindow>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/basic/ScriptedUiService.h"
#include "platform/ui/ApplicationHelp.h"
#include "platform/ui/ConfirmAnswer.h"
#include "platform/ui/HelpWindow.h"
#include "platform/ui/ProgramWindow.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/SafetyLimit.h"

using basic::ErrorBoxAnswer;
using ui::QtUiService;

namespace {

// Help root built from the DORVANTA_PROGRAM_DIR string macro; the help tests compare
// HelpWindow::currentFile against paths under it, for example the root followed by
// "/fr/index.html".
QString shippedHelp()
{
    return QStringLiteral(DORVANTA_PROGRAM_DIR "/help");
}

// Error request shared by the error-box tests; its description holds tag-like text, so the
// textFormat check shows it is displayed as written rather than rendered.
basic::ErrorBoxRequest sampleError()
{
    basic::ErrorBoxRequest request;
    request.location = QStringLiteral("prjAccess.DataAccessLayer.dbLoadCustomer");
    request.number = -2147217900;
    request.description = QStringLiteral("Syntax error <b>not markup</b>");
    return request;
}

} // namespace

TEST(QtUiService, errorBoxIsCriticalWithRetryAsDefault)
{
    // Built through the static factory with no parent, so the box's properties can be read without
    // running it modally.
    const auto box = QtUiService::createErrorBox(sampleError(), nullptr);
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Dorvanta ERROR"));
    EXPECT_EQ(box->icon(), QMessageBox::Critical);
    EXPECT_EQ(box->standardButtons(), QMessageBox::Retry | QMessageBox::Cancel);
    EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::Retry));
    EXPECT_EQ(box->escapeButton(), box->button(QMessageBox::Cancel));
    // Expected layout: a module line, then an error line joining the number and the description
    // with " - ", tab-separated and CRLF-terminated, followed by one empty line.
    EXPECT_EQ(box->text(), QStringLiteral("Module: \tprjAccess.DataAccessLayer.dbLoadCustomer\r\nError:\t-2147217900 - "
                                          "Syntax error <b>not markup</b>\r\n\r\n"));
    EXPECT_EQ(box->textFormat(), Qt::PlainText);

    // A request carrying its own title replaces the default "Dorvanta ERROR".
    basic::ErrorBoxRequest titled = sampleError();
    titled.title = QStringLiteral("Dorvanta");
    EXPECT_EQ(QtUiService::createErrorBox(titled, nullptr)->windowTitle(), QStringLiteral("Dorvanta"));
}

TEST(QtUiService, errorBoxReturnsTheButtonPressed)
{
    // Each case is one way of answering the box, paired with the ErrorBoxAnswer that errorBox must
    // map it to; Enter and Esc show that the default and escape buttons checked above are the ones
    // used.
    struct Case {
        const char *name;
        std::function<void(QMessageBox &)> press;
        ErrorBoxAnswer answer;
    };
    const Case cases[] = {
        {"Retry", [](QMessageBox &b) { b.button(QMessageBox::Retry)->click(); }, ErrorBoxAnswer::Retry},
        {"Cancel", [](QMessageBox &b) { b.button(QMessageBox::Cancel)->click(); }, ErrorBoxAnswer::Cancel},
        {"Enter takes the default", [](QMessageBox &b) { QTest::keyClick(&b, Qt::Key_Return); }, ErrorBoxAnswer::Retry},
        {"Esc", [](QMessageBox &b) { QTest::keyClick(&b, Qt::Key_Escape); }, ErrorBoxAnswer::Cancel},
    };
    QtUiService service;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QString title;
        // The title is captured inside the handler because the box no longer exists once errorBox
        // returns.
        answerNextModal([&](QWidget &modal) {
            auto &box = static_cast<QMessageBox &>(modal);
            title = box.windowTitle();
            c.press(box);
        });
        // Called through the base interface, so the test reaches the override that turns the
        // pressed button into an ErrorBoxAnswer.
        basic::UiService &ui = service;
        EXPECT_EQ(ui.errorBox(sampleError()), c.answer);
        EXPECT_EQ(title, QStringLiteral("Dorvanta ERROR"));
    }
}

TEST(QtUiService, messageBoxIsTitledDorvantaWithOkOnly)
{
    basic::MessageRequest request;
    request.text = QStringLiteral("Please enter a customer name prior to saving.");
    request.icon = basic::MessageIcon::Critical;
    const auto box = QtUiService::createMessageBox(request, nullptr);
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Dorvanta"));
    EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
    EXPECT_EQ(box->icon(), QMessageBox::Critical);
    EXPECT_EQ(box->text(), request.text);

    // The same request text then goes through message() on the installed interface, and the
    // handler reads back what the running box showed.
    QtUiService service;
    QString shown;
    answerNextModal([&](QWidget &modal) {
        auto &box = static_cast<QMessageBox &>(modal);
        shown = box.text();
        box.button(QMessageBox::Ok)->click();
    });
    static_cast<basic::UiService &>(service).message(request.text);
    EXPECT_EQ(shown, request.text);
}

TEST(QtUiService, confirmIsNoUnlessYesIsPressed)
{
    QtUiService service;
    // Installs this service for the scope of the test, so the free ui:: helpers below, which ask
    // the installed service, reach it.
    const basic::ScopedUiService installed(service);
    basic::ConfirmRequest request;
    request.title = QStringLiteral("Dorvanta");
    request.question = QStringLiteral("Delete this customer?");
    request.yesCaption = QStringLiteral("&Yes");
    request.noCaption = QStringLiteral("&No");

    QString question;
    answerNextModal([&](QWidget &modal) {
        // The confirm dialog is a form whose label and buttons are found by object name, not by
        // QMessageBox button roles.
        question = modal.findChild<QLabel *>(QStringLiteral("lblMessage"))->text();
        modal.findChild<QPushButton *>(QStringLiteral("cmdYes"))->click();
    });
    EXPECT_TRUE(ui::askConfirmation(request));
    EXPECT_EQ(question, request.question);
    EXPECT_EQ(ui::gConfirmAnswer(), QStringLiteral("yes"));

    // The answer of the earlier question is still "yes"; Esc on the next one must not confirm it.
    answerNextModal([](QWidget &modal) { QTest::keyClick(&modal, Qt::Key_Escape); });
    EXPECT_FALSE(ui::askConfirmation(request));
    EXPECT_EQ(ui::gConfirmAnswer(), QStringLiteral("no"));

    // Preset to "yes" so the close-box case proves the call writes "no" instead of leaving the
    // earlier value.
    ui::setConfirmAnswer(QStringLiteral("yes"));
    answerNextModal([](QWidget &modal) { modal.close(); });
    EXPECT_FALSE(ui::askConfirmation(request));
    EXPECT_EQ(ui::gConfirmAnswer(), QStringLiteral("no"));

    // Asked without waiting: the same dialog is up, modal, once the call returned; the answer comes
    // once, inside the handling of what answered it, and the dialog goes.
    struct Case {
        const char *name;
        std::function<void(QWidget &)> answer;
        bool yes;
    };
    const Case cases[] = {
        {"Yes", [](QWidget &d) { d.findChild<QPushButton *>(QStringLiteral("cmdYes"))->click(); }, true},
        {"No", [](QWidget &d) { d.findChild<QPushButton *>(QStringLiteral("cmdNo"))->click(); }, false},
        {"Esc", [](QWidget &d) { QTest::keyClick(&d, Qt::Key_Escape); }, false},
        {"close box", [](QWidget &d) { d.close(); }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ui::setConfirmAnswer(QStringLiteral("yes"));
        std::vector<bool> answers;
        // Returns at once; every callback is collected into the vector so the test can check that
        // exactly one answer arrives.
        ui::askConfirmationThen(request, [&answers](bool yes) { answers.push_back(yes); });
        // Held in a QPointer so the deferred deletion below is detected as null rather than
        // leaving a dangling pointer.
        const QPointer<QWidget> dialog = ui::ProgramWindow::modalScreen();
        ASSERT_TRUE(dialog);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->findChild<QLabel *>(QStringLiteral("lblMessage"))->text(), request.question);
        // No answer may arrive before the user acts on the dialog.
        EXPECT_TRUE(answers.empty());
        c.answer(*dialog);
        EXPECT_EQ(answers, std::vector<bool>{c.yes});
        EXPECT_EQ(ui::gConfirmAnswer(), QLatin1String(c.yes ? "yes" : "no"));
        // modalScreen is cleared as soon as the answer is given, but the widget itself is deleted
        // only when the posted DeferredDelete events are delivered.
        EXPECT_EQ(ui::ProgramWindow::modalScreen(), nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(dialog.isNull());
    }
}

TEST(QtUiService, questionWithCancelAnswersByItsButtonsAndEscIsCancel)
{
    QtUiService service;
    const basic::ScopedUiService installed(service);
    // Aggregate order is title, question, then the yes, no and cancel captions, matching the order
    // the captions list reads them back.
    const basic::ConfirmRequest request{QStringLiteral("Dorvanta"), QStringLiteral("Save first?"),
                                        QStringLiteral("&Oui"), QStringLiteral("&Non"), QStringLiteral("&Annuler")};
    struct Case {
        const char *name;
        std::function<void(QMessageBox &)> answer;
        basic::QuestionAnswer expected;
        const char *left;  // gConfirmAnswer afterwards
    };
    const Case cases[] = {
        {"Yes", [](QMessageBox &b) { b.button(QMessageBox::Yes)->click(); }, basic::QuestionAnswer::Yes, "yes"},
        {"No", [](QMessageBox &b) { b.button(QMessageBox::No)->click(); }, basic::QuestionAnswer::No, "no"},
        {"Cancel", [](QMessageBox &b) { b.button(QMessageBox::Cancel)->click(); }, basic::QuestionAnswer::Cancel,
         "cancel"},
        {"Esc", [](QMessageBox &b) { QTest::keyClick(&b, Qt::Key_Escape); }, basic::QuestionAnswer::Cancel, "cancel"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList captions;
        answerNextModal([&](QWidget &modal) {
            auto &box = static_cast<QMessageBox &>(modal);
            // Reading the captions off the standard buttons shows that the request's texts replace
            // Qt's own button labels.
            captions = {box.windowTitle(), box.text(), box.button(QMessageBox::Yes)->text(),
                        box.button(QMessageBox::No)->text(), box.button(QMessageBox::Cancel)->text()};
            c.answer(box);
        });
        EXPECT_EQ(ui::askConfirmationOrCancel(request), c.expected);
        EXPECT_EQ(ui::gConfirmAnswer(), QLatin1String(c.left));
        EXPECT_EQ(captions, QStringList({QStringLiteral("Dorvanta"), QStringLiteral("Save first?"),
                                         QStringLiteral("&Oui"), QStringLiteral("&Non"), QStringLiteral("&Annuler")}));

        // Asked without waiting: the same box is up, modal, once the call returned; the answer
        // comes once, inside the handling of what answered it, and the box goes.
        ui::setConfirmAnswer(QString());
        std::vector<basic::QuestionAnswer> answers;
        ui::askConfirmationOrCancelThen(request, [&answers](basic::QuestionAnswer answer) { answers.push_back(answer); });
        // qobject_cast yields null if the modal screen is not a QMessageBox, which the ASSERT
        // below then catches.
        const QPointer<QMessageBox> box = qobject_cast<QMessageBox *>(ui::ProgramWindow::modalScreen());
        ASSERT_TRUE(box);
        EXPECT_TRUE(box->isVisible());
        EXPECT_EQ(box->text(), u"Save first?");
        EXPECT_TRUE(answers.empty());
        c.answer(*box);
        EXPECT_EQ(answers, std::vector<basic::QuestionAnswer>{c.expected});
        EXPECT_EQ(ui::gConfirmAnswer(), QLatin1String(c.left));
        EXPECT_EQ(ui::ProgramWindow::modalScreen(), nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(box.isNull());
    }
}

// Each box keeps its default button inside the program's window: Enter, typed once the box is up,
// answers with it. A box picks
// its first control before it is put into the window; the window keeps that choice.
TEST(QtUiService, enterAnswersWithTheBoxsDefaultButton)
{
    QtUiService service;
    const basic::ScopedUiService installed(service);
    basic::ConfirmRequest request{QStringLiteral("Dorvanta"), QStringLiteral("Apply the new taxes?"),
                                  QStringLiteral("&Yes"), QStringLiteral("&No"), QStringLiteral("&Cancel")};
    // Builds one callable per case. noByDefault is set inside it, at call time, because request is
    // captured by reference and shared with the other cases. After case two sets it to false, case
    // four asks with Yes as its default.
    const auto confirm = [&request](bool noByDefault) {
        return [&request, noByDefault] {
            request.noByDefault = noByDefault;
            return ui::askConfirmation(request) ? "yes" : "no";
        };
    };
    struct Case {
        const char *name;
        std::function<const char *()> ask;  // the answer
        const char *answer;
    };
    const Case cases[] = {
        {"a question whose default is No", confirm(true), "no"},
        {"a question whose default is Yes", confirm(false), "yes"},
        {"the error box (Retry)",
         [&service] {
             // The error box's Retry default is reported as "retry"; any other answer becomes
             // "cancel", so a wrong default fails the string comparison.
             return static_cast<basic::UiService &>(service).errorBox(sampleError()) == ErrorBoxAnswer::Retry ? "retry"
                                                                                                              : "cancel";
         },
         "retry"},
        {"a question with Cancel (Yes)",
         [&request] { return ui::askConfirmationOrCancel(request) == basic::QuestionAnswer::Yes ? "yes" : "other"; },
         "yes"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        answerNextModal([](QWidget &modal) {
            // Qt hands a key typed to the program's window to the window's focus control.
            QWidget *focus = modal.window()->focusWidget();
            // Falls back to the modal itself when the window reports no focus widget.
            QTest::keyClick(focus ? focus : &modal, Qt::Key_Return);
        });
        // STREQ because each ask returns a C string literal, which is compared by content, not by
        // address.
        EXPECT_STREQ(c.ask(), c.answer);
    }
}

TEST(QtUiService, aboutBoxShowsItsThreeLinesUntilClosed)
{
    QtUiService service;
    const basic::ScopedUiService installed(service);
    // Fields in order: window title, program name, version line and free text; each lands in its
    // own label, read back by object name.
    const basic::AboutRequest request{QStringLiteral("À propos de Dorvanta"), QStringLiteral("Dorvanta"),
                                      QStringLiteral("Version 0.1"), QStringLiteral("Une ligne.")};
    QStringList shown;
    answerNextModal([&](QWidget &modal) {
        shown << modal.windowTitle();
        for (const char *name : {"lblProgram", "lblVersion", "lblText"})
            shown << modal.findChild<QLabel *>(QLatin1String(name))->text();
        modal.findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
    });
    basic::uiService().showAbout(request);
    EXPECT_EQ(shown, QStringList({QStringLiteral("À propos de Dorvanta"), QStringLiteral("Dorvanta"),
                                  QStringLiteral("Version 0.1"), QStringLiteral("Une ligne.")}));
}

TEST(QtUiService, saveChooserGivesTheNamedFileWithItsSuffixOrNothing)
{
    QtUiService service;
    const basic::ScopedUiService installed(service);
    // QTemporaryDir provides an existing, empty folder that is removed when the test ends.
    QTemporaryDir dir;
    basic::FileChoiceRequest request{QStringLiteral("Save"), dir.path(), QStringLiteral("PDF (*.pdf)"),
                                     QStringLiteral("pdf")};
    answerNextModal([&](QWidget &modal) {
        auto &dialog = static_cast<QFileDialog &>(modal);
        EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
        // Only the bare name "invoice" is selected, so the expected "invoice.pdf" shows the
        // request's default suffix being appended.
        dialog.selectFile(dir.filePath(QStringLiteral("invoice")));
        static_cast<QDialog &>(dialog).accept();
    });
    EXPECT_EQ(basic::uiService().chooseSaveFile(request), dir.filePath(QStringLiteral("invoice.pdf")));
    // Rejecting the dialog yields an empty string, which is how the chooser reports that nothing
    // was chosen.
    answerNextModal([](QWidget &modal) { static_cast<QDialog &>(modal).reject(); });
    EXPECT_EQ(basic::uiService().chooseSaveFile(request), QString());
}

TEST(QtUiService, askConfirmationRecordsAScriptedAnswer)
{
    // With the scripted service installed, askConfirmation takes its answers from the service's
    // queue; the single queued true answers the first call only.
    basic::ScriptedUiService script;
    const basic::ScopedUiService installed(script);
    script.queueConfirmAnswer(true);
    EXPECT_TRUE(ui::askConfirmation({}));
    EXPECT_EQ(ui::gConfirmAnswer(), QStringLiteral("yes"));
    EXPECT_FALSE(ui::askConfirmation({})); // the script ran out: no
    EXPECT_EQ(ui::gConfirmAnswer(), QStringLiteral("no"));
}

TEST(QtUiService, helpOpensThePageOfTheLanguage)
{
    struct Case {
        const char *name;
        QString topic;
        basic::Language language;
        QString file; // relative to the help root; empty when the page is reported missing
    };
    // Both missing-page cases expect no current file and a page naming the topic; the "../" case
    // shows that a topic cannot reach a page outside the help folder.
    const Case cases[] = {
        {"English topic", QStringLiteral("Customer.html"), basic::Language::English, QStringLiteral("en/Customer.html")},
        {"French topic", QStringLiteral("Order.html"), basic::Language::French, QStringLiteral("fr/Order.html")},
        {"contents", QString(), basic::Language::French, QStringLiteral("fr/index.html")},
        {"unknown page", QStringLiteral("Nowhere.html"), basic::Language::English, QString()},
        {"page outside the help folder", QStringLiteral("../en/index.html"), basic::Language::French, QString()},
    };
    // The window is fetched through helpWindow after each request and closed once, at the end.
    QtUiService service(shippedHelp());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        static_cast<basic::UiService &>(service).showHelp({c.topic, c.language});
        ui::HelpWindow *window = service.helpWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->isVisible());
        EXPECT_FALSE(window->isModal());
        // The expected path joins the root, a slash and the relative file, for example root +
        // "/en/Customer.html"; an empty file means no page is open.
        EXPECT_EQ(window->currentFile(), c.file.isEmpty() ? QString() : shippedHelp() + QLatin1Char('/') + c.file);
        if (c.file.isEmpty()) {
            // For a missing page, the browser shows a notice that contains the requested topic
            // name.
            EXPECT_TRUE(window->findChild<QTextBrowser *>()->toPlainText().contains(c.topic));
        }
    }
    service.helpWindow()->close();
}

TEST(QtUiService, f1OpensTheContentsOfTheApplicationHelp)
{
    QtUiService service(shippedHelp());
    // A plain widget unrelated to the service is made active, so F1 reaches the application the
    // way a real key press would.
    QWidget screen;
    screen.show();
    screen.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&screen, testsupport::SafetyLimitMs));
    // The language set here selects fr/index.html as the contents page.
    ui::setApplicationHelpLanguage(basic::Language::French);
    QTest::keyClick(&screen, Qt::Key_F1);
    ASSERT_NE(service.helpWindow(), nullptr);
    EXPECT_EQ(service.helpWindow()->currentFile(), shippedHelp() + QStringLiteral("/fr/index.html"));
    service.helpWindow()->close();
}

TEST(QtUiService, helpOpenedFromAModalScreenCanBeUsed)
{
    QtUiService service(shippedHelp());
    QDialog screen;
    QString afterClick;
    // Starts true, so a handler that never ran also counts as blocked.
    bool blocked = true;
    answerNextModal([&](QWidget &modal) {
        static_cast<basic::UiService &>(service).showHelp({QStringLiteral("Setup.html"), basic::Language::English});
        ui::HelpWindow *help = service.helpWindow();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(help, testsupport::SafetyLimitMs));
        // The window system's click on Contents reaches the help window while the screen runs.
        auto *contents = help->findChild<QPushButton *>(QStringLiteral("cmdContents"));
        const QPoint at = contents->mapTo(help, contents->rect().center());
        // The click goes through the window handle, the window-system path to which modal blocking
        // applies, rather than straight to the button.
        QTest::mouseClick(help->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
        afterClick = help->currentFile();
        // Ends false only when the modal screen is still the active modal widget after the click
        // into help.
        blocked = QApplication::activeModalWidget() != &modal;
        static_cast<QDialog &>(modal).reject();
    });
    // exec starts the modal loop, and the queued handler runs inside it.
    screen.exec();
    EXPECT_FALSE(blocked);
    EXPECT_EQ(afterClick, shippedHelp() + QStringLiteral("/en/index.html"));

    // Opened again with no modal screen up, it stands on its own.
    static_cast<basic::UiService &>(service).showHelp({QStringLiteral("Setup.html"), basic::Language::English});
    // With no modal screen up, the help window has no transient parent, so it is tied to no other
    // window.
    EXPECT_EQ(service.helpWindow()->windowHandle()->transientParent(), nullptr);
    service.helpWindow()->close();
}

TEST(QtUiService, boxesAreWideEnoughForTheirTitle)
{
    // Titles of increasing length; the longest would be clipped if the box were sized only to fit
    // its text.
    for (const char *title : {"Dorvanta", "Invalid Tax1", "Administration de la base de données."}) {
        SCOPED_TRACE(title);
        basic::MessageRequest request;
        request.title = QString::fromUtf8(title);
        request.text = QStringLiteral("Tax1 invalide");
        const auto box = QtUiService::createMessageBox(request, nullptr);
        box->show();
        QFont bold = box->font();
        bold.setBold(true);
        // The title in the title bar's font, with the window's icon and its three buttons beside it.
        EXPECT_GE(box->width(), QFontMetrics(bold).horizontalAdvance(request.title) + 120);
        box->hide();
    }
}

// The progress dialog keeps the application modal for as long as the work runs: Cancel, Esc and
// the close box only ask the work to stop, and never take the dialog away.
TEST(QtUiService, progressDialogStaysUntilDestroyedAndCancelOnlyAsksToStop)
{
    QtUiService service;
    const basic::ScopedUiService installed(service);
    basic::ProgressRequest request;
    request.title = QStringLiteral("Restauration de la base de données Dorvanta");
    request.label = QStringLiteral("Copie...");
    request.cancelCaption = QStringLiteral("Annuler");

    struct Case { const char *name; std::function<void(QDialog &)> stop; };
    const Case cases[] = {
        {"the Cancel button", [](QDialog &d) { d.findChild<QPushButton *>(QStringLiteral("cmdCancel"))->click(); }},
        {"Esc", [](QDialog &d) { QTest::keyClick(&d, Qt::Key_Escape); }},
        {"the close box", [](QDialog &d) { d.close(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The view is the dialog itself, so the unique_ptr going out of scope at the end of each
        // iteration is what removes it, and each case starts with a fresh one.
        std::unique_ptr<basic::ProgressView> view = basic::uiService().showProgress(request);
        auto *dialog = dynamic_cast<QDialog *>(view.get());
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->windowModality(), Qt::ApplicationModal);
        EXPECT_EQ(dialog->windowTitle(), request.title);
        auto *bar = dialog->findChild<QProgressBar *>(QStringLiteral("barProgress"));
        view->setProgress(3, 4);
        // Checked as a ratio so any bar maximum passes; for 3 of 4 on a maximum of 100, the value
        // must be 75.
        EXPECT_EQ(bar->value() * 4, bar->maximum() * 3);
        // A total of zero leaves the bar without a measure; a QProgressBar with maximum 0 shows
        // busy motion.
        view->setProgress(0, 0);
        EXPECT_EQ(bar->maximum(), 0);  // moving without a measure
        EXPECT_FALSE(view->cancelRequested());
        c.stop(*dialog);
        EXPECT_TRUE(view->cancelRequested());
        EXPECT_TRUE(dialog->isVisible());
        // After the first request the Cancel button stays visible but disabled, so it cannot be
        // pressed again.
        EXPECT_FALSE(dialog->findChild<QPushButton *>(QStringLiteral("cmdCancel"))->isEnabled());
    }
}
