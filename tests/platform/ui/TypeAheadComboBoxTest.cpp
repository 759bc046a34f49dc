#include "platform/ui/TypeAheadComboBox.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using ui::TypeAheadComboBox;

namespace {

struct TypeAhead : ::testing::Test {
    TypeAhead()
    {
        box.addItems({QStringLiteral("Nova Scotia"), QStringLiteral("Nunavut"), QStringLiteral("Ontario"),
                      QStringLiteral("Oregon")});
        box.setCurrentIndex(-1);
        box.show();
        box.activateWindow();
        box.setFocus();
    }
    QString text() const { return box.lineEdit()->text(); }
    QString selected() const { return box.lineEdit()->selectedText(); }

    TypeAheadComboBox box;
};

} // namespace

TEST_F(TypeAhead, typingCompletesTheFirstEntryAndSelectsTheRest)
{
    QTest::keyClicks(&box, QStringLiteral("on"));
    EXPECT_EQ(text(), u"Ontario");  // the entry's own letter case
    EXPECT_EQ(selected(), u"tario");
    EXPECT_EQ(box.currentIndex(), 2);
    QTest::keyClicks(&box, QStringLiteral("r"));  // overwrites the completion: "Onr" begins nothing
    EXPECT_EQ(text(), u"Onr");
    EXPECT_EQ(box.currentIndex(), -1);
    EXPECT_EQ(selected(), QString());
}

TEST_F(TypeAhead, backspaceCutsTheCompletionAndTheLetterBeforeIt)
{
    QTest::keyClicks(&box, QStringLiteral("nu"));
    EXPECT_EQ(text(), u"Nunavut");
    QTest::keyClick(&box, Qt::Key_Backspace);  // "N" is left and completes to the first N entry
    EXPECT_EQ(text(), u"Nova Scotia");
    EXPECT_EQ(selected(), u"ova Scotia");
    EXPECT_EQ(box.currentIndex(), 0);
    QTest::keyClick(&box, Qt::Key_Backspace);  // "" completes nothing
    EXPECT_EQ(text(), QString());
    EXPECT_EQ(box.currentIndex(), -1);
}

TEST_F(TypeAhead, backspaceAndDeleteAtTheStartAreOrdinaryKeys)
{
    QTest::keyClicks(&box, QStringLiteral("o"));
    box.lineEdit()->selectAll();
    QTest::keyClick(&box, Qt::Key_Delete);  // selection from position 0: deleted as usual
    EXPECT_EQ(text(), QString());
    QTest::keyClicks(&box, QStringLiteral("ore"));
    EXPECT_EQ(text(), u"Oregon");
    QTest::keyClick(&box, Qt::Key_Delete);  // a completion after the start: the whole text goes
    EXPECT_EQ(text(), QString());
    QTest::keyClicks(&box, QStringLiteral("nov"));
    box.lineEdit()->selectAll();
    QTest::keyClick(&box, Qt::Key_Backspace);
    EXPECT_EQ(text(), QString());
}

TEST_F(TypeAhead, codeThatSetsTheIndexRunsNoCompletion)
{
    box.setCurrentIndex(3);
    EXPECT_EQ(text(), u"Oregon");
    EXPECT_EQ(box.findPrefix(QStringLiteral("NUN")), 1);
    EXPECT_EQ(box.findPrefix(QString()), -1);
    EXPECT_EQ(box.findPrefix(QStringLiteral("x")), -1);
}
