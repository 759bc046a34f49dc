// The GUI tests' answers to modal dialogs: an answer waits for its dialog as long as the test runs,
// however slow the machine, and what a test leaves (an answer no dialog took, a window shown)
// fails that test and reaches nothing of the next one.

#include <QDialog>
#include <QTest>
#include <QTimer>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "tests/support/ModalAnswer.h"
#include "tests/support/SafetyLimit.h"
#include "tests/support/TestLeftovers.h"

namespace {

/// Runs `dialog` modally; it is ended after the safety limit if nothing answered it.
int runModal(QDialog &dialog)
{
    QTimer::singleShot(testsupport::SafetyLimitMs, &dialog, [&dialog] { dialog.done(-1); });
    return dialog.exec();
}

/// The check the GUI test main runs after each test, run now on what this test left.
void checkLeftovers()
{
    testsupport::TestLeftovers().OnTestEnd(*::testing::UnitTest::GetInstance()->current_test_info());
}

} // namespace

TEST(ModalAnswer, anAnswerWaitsForItsDialogWhileTheTestRunsLongBeforeShowingIt)
{
    answerNextModal([](QWidget &modal) { static_cast<QDialog &>(modal).accept(); });
    QTest::qWait(1500);  // a slow machine: the events turn for a long time before the dialog comes
    QDialog dialog;
    EXPECT_EQ(runModal(dialog), QDialog::Accepted);
    EXPECT_TRUE(testsupport::unusedModalAnswers().isEmpty());
}

TEST(ModalAnswer, whatATestLeavesFailsThatTestNamingItAndReachesNoLaterDialog)
{
    bool leftAnswerTook = false;
    const int queuedAt = __LINE__ + 1;
    answerNextModal([&leftAnswerTook](QWidget &) { leftAnswerTook = true; });
    EXPECT_NONFATAL_FAILURE(checkLeftovers(), "ModalAnswerTest.cpp:" + std::to_string(queuedAt));
    EXPECT_TRUE(testsupport::unusedModalAnswers().isEmpty());

    QWidget window;
    window.setObjectName(QStringLiteral("OrderDetail"));
    window.show();
    EXPECT_NONFATAL_FAILURE(checkLeftovers(), "left a window shown: QWidget \"OrderDetail\"");
    EXPECT_FALSE(window.isVisible());

    // The next dialog is the next answer's, not the left one's.
    answerNextModal([](QWidget &modal) { static_cast<QDialog &>(modal).reject(); });
    QDialog dialog;
    EXPECT_EQ(runModal(dialog), QDialog::Rejected);
    EXPECT_FALSE(leftAnswerTook);
}
