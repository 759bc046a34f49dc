#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include "platform/ui/TypingLimit.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/SafetyLimit.h"

// A typing limit stops the user's edits; it never cuts a text: not one set by code, not one
// pasted (a paste that does not fit is refused whole), not one typed with grouping.
TEST(TypingLimit, aBoxStopsTypingButNeverCutsItsText)
{
    QLineEdit box;
    ui::limitTyping(box, 6);
    box.setText(QStringLiteral("1 234,50"));  // set by code: shown whole
    EXPECT_EQ(box.text(), u"1 234,50");
    box.end(false);
    QTest::keyClicks(&box, QStringLiteral("9"));
    EXPECT_EQ(box.text(), u"1 234,50");       // longer than the limit: no more typing
    QTest::keyClick(&box, Qt::Key_Backspace);
    EXPECT_EQ(box.text(), u"1 234,5");        // shortening is always allowed

    box.clear();
    QTest::keyClicks(&box, QStringLiteral("12345678"));
    EXPECT_EQ(box.text(), u"123456");
    box.clear();
    QApplication::clipboard()->setText(QStringLiteral("1234567"));
    box.paste();
    EXPECT_EQ(box.text(), QString());         // refused whole, never "123456"
    QApplication::clipboard()->setText(QStringLiteral("12,50"));
    box.paste();
    EXPECT_EQ(box.text(), u"12,50");
}

TEST(TypingLimit, loadedTextsShowFromTheirStartExceptWhereTheUserIs)
{
    QWidget screen;
    auto *loaded = new QLineEdit(&screen);
    auto *typing = new QLineEdit(&screen);
    screen.show();
    screen.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&screen, testsupport::SafetyLimitMs));
    typing->setFocus();
    for (QLineEdit *box : {loaded, typing})
        box->setText(QStringLiteral("Foulard de soie à longues franges et broderie au fil d'or"));
    ui::showTextsFromStart(screen);
    EXPECT_EQ(loaded->cursorPosition(), 0);
    EXPECT_EQ(typing->cursorPosition(), typing->text().size()) << "the box being typed in keeps its caret";
}

TEST(TypingLimit, aMultiLineBoxRefusesAPasteThatDoesNotFitWhole)
{
    ui::LimitedTextEdit box(10);
    box.setPlainText(QStringLiteral("a stored message longer than ten"));
    EXPECT_EQ(box.toPlainText(), u"a stored message longer than ten");
    box.clear();
    QTest::keyClicks(&box, QStringLiteral("Thank you!!"));
    EXPECT_EQ(box.toPlainText(), u"Thank you!");
    box.clear();
    QApplication::clipboard()->setText(QStringLiteral("Thank you for your order"));
    box.paste();
    EXPECT_EQ(box.toPlainText(), QString());  // never "Thank you "
    QApplication::clipboard()->setText(QStringLiteral("Thanks"));
    box.paste();
    EXPECT_EQ(box.toPlainText(), u"Thanks");
}

// A dead key's letter, which the box receives as an input method's commit, counts as a typed one.
TEST(TypingLimit, aComposedLetterIsRefusedWhereATypedOneWouldBe)
{
    const auto typeCircumflexE = [](QWidget &box) {
        QTest::sendKeyEvent(QTest::Click, &box, Qt::Key_Dead_Circumflex, QString(), Qt::NoModifier);
        QTest::keyClick(&box, Qt::Key_E);
    };
    QLineEdit line;
    ui::limitTyping(line, 6);
    QTest::keyClicks(&line, QStringLiteral("12345"));
    typeCircumflexE(line);
    typeCircumflexE(line);
    EXPECT_EQ(line.text(), u"12345ê");

    ui::LimitedTextEdit text(10);
    QTest::keyClicks(&text, QStringLiteral("Thank you"));
    typeCircumflexE(text);
    typeCircumflexE(text);
    EXPECT_EQ(text.toPlainText(), u"Thank youê");
}
