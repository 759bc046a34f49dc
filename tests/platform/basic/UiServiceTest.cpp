/*
 * Tests cover three parts of the UI service layer: the text laid out for an error box, a scripted
 * service, and the process-wide current service. The scripted service answers each prompt from
 * answers queued in advance. When its queue is empty it gives the cancel-like result: Cancel,
 * false or an empty path. It records every prompt in calls(), in call order, with its kind, title,
 * text and request. Setting the current service to null leaves a fallback that cancels everything,
 * and ScopedUiService swaps a service in and restores the previous one on leaving, nesting as
 * scopes do.
 */
#include "platform/basic/ScriptedUiService.h"
#include "platform/basic/UiService.h"

#include <gtest/gtest.h>

using basic::ErrorBoxAnswer;
using basic::ScriptedUiService;

TEST(UiService, errorBoxTextLayout)
{
    basic::ErrorBoxRequest request;
    request.location = QStringLiteral("prjAccess.DataAccessLayer.dbLoadCustomer");
    request.number = -2147467259;
    request.description = QStringLiteral("Could not find file");
    EXPECT_EQ(basic::errorBoxText(request),
              u"Module: \tprjAccess.DataAccessLayer.dbLoadCustomer\r\nError:\t-2147467259 - Could not find file\r\n\r\n");
    // The expected text above shows the layout: "Module: \t", location, CRLF, "Error:\t", number,
    // " - ", description, then two CRLFs; a prefix goes in front of "Module:" with nothing
    // between.
    request.prefix = QStringLiteral("8");
    EXPECT_TRUE(basic::errorBoxText(request).startsWith(u"8Module: \t"));
    EXPECT_EQ(request.title, u"Dorvanta ERROR");
}

TEST(UiService, scriptedServiceAnswersFromItsQueuesThenCancelsAndRecordsEveryCall)
{
    ScriptedUiService ui;
    ui.queueErrorBoxAnswer(ErrorBoxAnswer::Retry);
    ui.queueConfirmAnswer(true);
    EXPECT_EQ(ui.errorBox(QStringLiteral("A.b"), 13, QStringLiteral("Type mismatch")), ErrorBoxAnswer::Retry);
    // The single queued Retry was used by the first call, so the empty queue now yields Cancel.
    EXPECT_EQ(ui.errorBox(QStringLiteral("A.b"), 13, QStringLiteral("Type mismatch")), ErrorBoxAnswer::Cancel);
    EXPECT_TRUE(ui.confirm({QStringLiteral("Delete"), QStringLiteral("Sure?")}));
    // Likewise the one queued true is gone, so this confirm answers false.
    EXPECT_FALSE(ui.confirm({QStringLiteral("Delete"), QStringLiteral("Sure?")}));
    ui.message(QStringLiteral("Saved"), basic::MessageIcon::Information);
    ui.queueFileChoice(QStringLiteral("/tmp/products.txt"));
    EXPECT_EQ(ui.chooseOpenFile({QStringLiteral("Import"), QString(), QStringLiteral("*.txt")}), u"/tmp/products.txt");
    EXPECT_EQ(ui.chooseFolder({QStringLiteral("Backup"), QString(), QString()}), QString());  // nothing queued: cancelled
    ui.showHelp({QStringLiteral("Order.html"), basic::Language::French});

    // The queue* calls are not recorded, so the eight entries are two error boxes (0, 1), two
    // confirms (2, 3), the message (4), open file (5), folder (6) and help (7).
    ASSERT_EQ(ui.calls().size(), 8u);
    EXPECT_EQ(ui.count(ScriptedUiService::Kind::ErrorBox), 2);
    EXPECT_EQ(ui.calls()[0].title, u"Dorvanta ERROR");
    // An error box is recorded with the same text errorBoxText builds from its location, number
    // and description.
    EXPECT_EQ(ui.calls()[0].text, u"Module: \tA.b\r\nError:\t13 - Type mismatch\r\n\r\n");
    EXPECT_EQ(ui.calls()[2].text, u"Sure?");
    EXPECT_EQ(ui.calls()[4].kind, ScriptedUiService::Kind::Message);
    // The message was given no title, so the recorded one is the default.
    EXPECT_EQ(ui.calls()[4].title, u"Dorvanta");
    EXPECT_EQ(ui.calls()[4].message.icon, basic::MessageIcon::Information);
    EXPECT_EQ(ui.calls()[5].kind, ScriptedUiService::Kind::OpenFile);
    EXPECT_EQ(ui.calls()[6].kind, ScriptedUiService::Kind::Folder);
    EXPECT_EQ(ui.calls()[7].help.language, basic::Language::French);
}

TEST(UiService, questionsWithCancelShareTheQueueAndDefaultToCancel)
{
    using basic::QuestionAnswer;
    ScriptedUiService ui;
    // Question and confirm answers go into one queue, consumed in order: Cancel, then true (read
    // as Yes), then Cancel.
    ui.queueQuestionAnswer(QuestionAnswer::Cancel);
    ui.queueConfirmAnswer(true);
    ui.queueQuestionAnswer(QuestionAnswer::Cancel);
    const basic::ConfirmRequest save{QStringLiteral("Dorvanta"), QStringLiteral("Save first?")};
    EXPECT_EQ(ui.confirmOrCancel(save), QuestionAnswer::Cancel);
    EXPECT_EQ(ui.confirmOrCancel(save), QuestionAnswer::Yes);
    EXPECT_FALSE(ui.confirm(save));  // a Cancel queued for a yes/no question is no
    EXPECT_EQ(ui.confirmOrCancel(save), QuestionAnswer::Cancel);  // nothing queued: the safe answer
    // Both confirm and confirmOrCancel count as Kind::Confirm; withCancel tells them apart, index
    // 2 being the plain confirm.
    ASSERT_EQ(ui.count(ScriptedUiService::Kind::Confirm), 4);
    EXPECT_TRUE(ui.calls()[0].withCancel);
    EXPECT_FALSE(ui.calls()[2].withCancel);

    // With no service set, the fallback answers Cancel for a three-way question and an empty path
    // even for a save dialog.
    basic::setUiService(nullptr);
    EXPECT_EQ(basic::uiService().confirmOrCancel(save), QuestionAnswer::Cancel);
    EXPECT_EQ(basic::uiService().chooseSaveFile({}), QString());
}

TEST(UiService, scriptedSaveChoiceAndAboutBoxAreRecorded)
{
    ScriptedUiService ui;
    ui.queueFileChoice(QStringLiteral("/tmp/invoice.pdf"));
    basic::FileChoiceRequest request{QStringLiteral("Save as"), QString(), QStringLiteral("PDF (*.pdf)"),
                                     QStringLiteral("pdf")};
    EXPECT_EQ(ui.chooseSaveFile(request), u"/tmp/invoice.pdf");
    // The one queued path was used, so the second save choice is cancelled.
    EXPECT_EQ(ui.chooseSaveFile(request), QString());
    ui.showAbout({QStringLiteral("About Dorvanta"), QStringLiteral("Dorvanta"), QStringLiteral("Version 0.1"),
                  QStringLiteral("One line.")});
    EXPECT_EQ(ui.count(ScriptedUiService::Kind::SaveFile), 2);
    EXPECT_EQ(ui.calls()[0].fileChoice.defaultSuffix, u"pdf");
    ASSERT_EQ(ui.count(ScriptedUiService::Kind::About), 1);
    // The about call comes after the two save calls; its last field is what is recorded as the
    // call's text.
    EXPECT_EQ(ui.calls()[2].about.version, u"Version 0.1");
    EXPECT_EQ(ui.calls()[2].text, u"One line.");
}

TEST(UiService, currentServiceDefaultsToCancelAndScopesRestoreIt)
{
    basic::setUiService(nullptr);
    EXPECT_EQ(basic::uiService().errorBox(QStringLiteral("X"), 1, QStringLiteral("y")), ErrorBoxAnswer::Cancel);
    EXPECT_FALSE(basic::uiService().confirm({}));
    ScriptedUiService outer;
    basic::UiService *const silent = &basic::uiService();
    {
        basic::ScopedUiService scope(outer);
        EXPECT_EQ(&basic::uiService(), &outer);
        ScriptedUiService inner;
        {
            basic::ScopedUiService nested(inner);
            basic::uiService().message(QStringLiteral("hi"));
        }
        // Leaving the nested scope restores the outer service, not the fallback.
        EXPECT_EQ(&basic::uiService(), &outer);
        // The message reached only the inner service that was current when it was sent.
        EXPECT_EQ(inner.calls().size(), 1u);
    }
    EXPECT_EQ(&basic::uiService(), silent);
}
