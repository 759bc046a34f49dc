#include "platform/ui/TypeAheadComboBox.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include "tests/support/QStringPrinter.h"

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

TEST(TypeAheadSearchRule, typedTextFindsNamesAsEverySearchBoxDoes)
{
    TypeAheadComboBox box;
    box.addItems({QStringLiteral("Eastman"), QStringLiteral("Gagné, Luc"), QStringLiteral("Lætitia"),
                  QStringLiteral("Œuvre"), QStringLiteral("Ouimet"), QStringLiteral("Straße")});
    box.setCurrentIndex(-1);
    struct Case {
        const char16_t *typed;
        int found;
    };
    for (const Case &c : {Case{u"gagne", 1}, Case{u"  GAGNÉ, l ", 1}, Case{u"laetitia", 2}, Case{u"oeuvre", 3},
                          Case{u"o", 4}, Case{u"ou", 4}, Case{u"strasse", 5}, Case{u"   ", -1}, Case{u"x", -1}}) {
        SCOPED_TRACE(QString::fromUtf16(c.typed).toStdString());
        EXPECT_EQ(box.findPrefix(QString::fromUtf16(c.typed)), c.found);
    }
    box.addItem(QStringLiteral("Xavier"));  // entries added later are searched too
    EXPECT_EQ(box.findPrefix(QStringLiteral("x")), 6);
}

TEST(TypeAheadSearchRule, aWholeNameFindsOnlyTheEntriesItIsNotThoseItBegins)
{
    TypeAheadComboBox box;
    box.addItems({QStringLiteral("Adams, Ann"), QStringLiteral("Adams, Ann"), QStringLiteral("Adams, Anne"),
                  QStringLiteral("Gagné, Luc"), QStringLiteral("Roy, Lucie"), QStringLiteral("Roy, Luc")});
    struct Case {
        const char16_t *text;
        int from;
        int found;
    };
    for (const Case &c : {Case{u"adams, ann", 0, 0}, Case{u"Adams, Ann", 1, 1}, Case{u"Adams, Ann", 2, -1},
                          Case{u" ADAMS, ANNE ", 0, 2}, Case{u"adams, an", 0, -1}, Case{u"gagne, luc", 0, 3},
                          Case{u"roy, luc", 0, 5}, Case{u"  ", 0, -1}}) {
        SCOPED_TRACE(QString::fromUtf16(c.text).toStdString());
        EXPECT_EQ(box.findWhole(QString::fromUtf16(c.text), c.from), c.found);
    }
}

TEST(TypeAheadSearchRule, theEntryATextNamesKeepsTheChosenOneOnlyWhenTheTextStillNamesHer)
{
    TypeAheadComboBox box;
    box.addItems({QStringLiteral("Adams, Ann"), QStringLiteral("Adams, Ann"), QStringLiteral("Adams, Anne"),
                  QStringLiteral("Roy, Lucie"), QStringLiteral("Roy, Luc")});
    struct Case {
        const char16_t *text;
        int chosen;
        int named;
    };
    for (const Case &c : {Case{u"Adams, Ann", 1, 1}, Case{u" adams, ANN", 1, 1}, Case{u"Adams, Ann", -1, 0},
                          Case{u"Adams, Ann", 2, 0},   // her name begins with it, but it is theirs whole
                          Case{u"adams, a", 1, 1},     // nobody's whole name: begins hers
                          Case{u"adams, a", 3, 0},     // begins nothing of hers: the first it begins
                          Case{u"roy, luc", -1, 4},    // whole before "Roy, Lucie", listed first
                          Case{u"roy, luc", 3, 4}, Case{u"Adams, Anne", 1, 2}, Case{u"zz", 1, -1},
                          Case{u"  ", 1, -1}, Case{u"Adams, Ann", 7, 0}}) {
        SCOPED_TRACE(QString::fromUtf16(c.text).toStdString() + " chosen " + std::to_string(c.chosen));
        EXPECT_EQ(box.entryNamedBy(QString::fromUtf16(c.text), c.chosen), c.named);
    }
}

TEST(TypeAheadSearchRule, completionPutsTheCaretAfterWhatWasTyped)
{
    TypeAheadComboBox box;
    box.addItems({QStringLiteral("Gagné, Luc"), QStringLiteral("Œuvre"), QStringLiteral("Ouimet")});
    box.setCurrentIndex(-1);
    box.show();
    box.activateWindow();
    box.setFocus();
    QTest::keyClicks(&box, QStringLiteral("gagne"));  // found with the accent aside: the letters typed stay
    EXPECT_EQ(box.lineEdit()->text(), u"Gagne, Luc");  // "G" from the entry "g" completed to
    EXPECT_EQ(box.lineEdit()->selectedText(), u", Luc");
    EXPECT_EQ(box.currentIndex(), 0);
    box.clearEditText();
    QTest::keyClicks(&box, QStringLiteral("o"));  // the "oe" of "Œuvre" is not begun by "o" alone
    EXPECT_EQ(box.lineEdit()->text(), u"Ouimet");
    EXPECT_EQ(box.currentIndex(), 2);
    QTest::keyClicks(&box, QStringLiteral("e"));
    EXPECT_EQ(box.lineEdit()->text(), u"Oeuvre");
    EXPECT_EQ(box.lineEdit()->selectedText(), u"uvre");
    EXPECT_EQ(box.currentIndex(), 1);
}

TEST(TypeAheadPick, onlyAnEntryChosenInTheListOrSteppedToIsPicked)
{
    // Two entries of the same text: only a pick tells them apart.
    QWidget window;
    auto &box = *new TypeAheadComboBox(&window);
    box.addItems({QStringLiteral("Adams, Ann"), QStringLiteral("Adams, Ann"), QStringLiteral("Brown, Bea")});
    box.setCurrentIndex(-1);
    window.show();
    window.activateWindow();
    QList<int> picked;
    QObject::connect(&box, &TypeAheadComboBox::entryPicked, [&](int index) { picked << index; });

    // Typing, Enter and leaving the box match the text only (activated names the first entry).
    box.setFocus();
    QTest::keyClicks(&box, QStringLiteral("ad"));
    QTest::keyClick(&box, Qt::Key_Return);
    box.setCurrentIndex(-1);
    box.lineEdit()->setText(QStringLiteral("Adams, Ann"));
    emit box.lineEdit()->editingFinished();  // as leaving the box gives it
    EXPECT_EQ(box.currentIndex(), 0);  // the first entry of its text
    EXPECT_TRUE(picked.isEmpty());

    // The arrow keys step to an entry.
    box.setFocus();
    QTest::keyClick(&box, Qt::Key_Down);
    EXPECT_EQ(picked, QList<int>{1});

    // The entry chosen in the open list.
    picked.clear();
    box.setCurrentIndex(2);
    box.showPopup();
    QAbstractItemView &entries = *box.view();
    entries.setCurrentIndex(entries.model()->index(1, 0));
    QTest::keyClick(&entries, Qt::Key_Return);
    EXPECT_EQ(picked, QList<int>{1});

    // A list closed without a choice picks nothing afterwards.
    picked.clear();
    box.showPopup();
    box.hidePopup();
    QCoreApplication::processEvents();
    box.setFocus();
    QTest::keyClick(&box, Qt::Key_Return);
    EXPECT_TRUE(picked.isEmpty());
}

namespace {

/// Names that differ only by accents, each pair listed both ways round, and one name listed
/// without its unaccented twin; "René Roy" is stored with its accent apart from the letter.
/// "Cote, Anne" is Côté, Anne's whole name with the accents aside and begins Cote, Annette's;
/// "Roy,  Lucie" is filed with two blanks inside, "Tremblay, Marc" with one.
QStringList accentedPairs()
{
    return {QStringLiteral("Bélanger, Guy"), QStringLiteral("Belanger, Guy"),  QStringLiteral("Gagne, Elise"),
            QStringLiteral("Gagné, Élise"),  QStringLiteral("Lévesque, Luc"),  QString::fromUtf16(u"Rene\u0301 Roy"),
            QStringLiteral("Cote, Annette"), QStringLiteral("Côté, Anne"),     QStringLiteral("Roy,  Lucie"),
            QStringLiteral("Tremblay, Marc")};
}

} // namespace

TEST(TypeAheadAccents, aNameAsTypedAccentsIncludedNamesItsEntryBeforeAnyFoldedMatch)
{
    TypeAheadComboBox box;
    box.addItems(accentedPairs());
    struct Case {
        const char16_t *text;
        int chosen;
        int named;
    };
    for (const Case &c : {Case{u"Belanger, Guy", -1, 1}, Case{u"bélanger, guy", -1, 0},
                          Case{u"Gagné, Élise", -1, 3}, Case{u"  GAGNE, ELISE ", -1, 2},
                          Case{u"Gagne, Elise", 3, 2},  // the chosen one does not match as typed
                          Case{u"Gagné, Élise", 2, 3}, Case{u"gagné", 2, 3}, Case{u"gagne", 3, 2},
                          Case{u"levesque, luc", -1, 4},  // nobody is filed so: the accents aside
                          Case{u"levesque", -1, 4}, Case{u"René Roy", -1, 5}, Case{u"rene roy", -1, 5},
                          // A whole name up to accents and case before a name it only begins.
                          Case{u"Cote, Anne", -1, 7}, Case{u" COTE, ANNE", -1, 7},
                          Case{u"Cote, Anne", 6, 7},  // chosen, but the text is the other's whole name
                          Case{u"Cote, Annette", 7, 6}, Case{u"Cote, Ann", -1, 6}, Case{u"côté, ann", -1, 7},
                          Case{u"cote, ann", 7, 6},  // begins hers only with the accents aside
                          // Blanks inside a name: one typed for two filed, two for one.
                          Case{u"Roy, Lucie", -1, 8}, Case{u"roy, l", -1, 8}, Case{u"Tremblay,  Marc", -1, 9},
                          Case{u"tremblay,   m", -1, 9}}) {
        SCOPED_TRACE(QString::fromUtf16(c.text).toStdString() + " chosen " + std::to_string(c.chosen));
        EXPECT_EQ(box.entryNamedBy(QString::fromUtf16(c.text), c.chosen), c.named);
    }
    EXPECT_EQ(box.findWhole(QStringLiteral("gagné, élise")), 3);
    EXPECT_EQ(box.findWhole(QStringLiteral("Roy, Lucie")), 8);
    EXPECT_EQ(box.findPrefix(QStringLiteral("gagné")), 3);
    EXPECT_EQ(box.findPrefix(QStringLiteral("gagne")), 2);
}

TEST(TypeAheadAccents, theCompletionKeepsTheLettersTypedAccentsIncluded)
{
    TypeAheadComboBox box;
    box.addItems(accentedPairs());
    box.setCurrentIndex(-1);
    box.show();
    box.activateWindow();
    struct Case {
        const char16_t *typed;  // key by key
        const char16_t *shown;
        const char16_t *selected;
        int current;
    };
    for (const Case &c : {Case{u"belanger", u"Belanger, Guy", u", Guy", 1},
                          Case{u"bélanger", u"Bélanger, Guy", u", Guy", 0},
                          Case{u"Gagné, É", u"Gagné, Élise", u"lise", 3},
                          Case{u"gagne, e", u"Gagne, Elise", u"lise", 2},
                          Case{u"levesque", u"Levesque, Luc", u", Luc", 4},  // only with the accent aside
                          Case{u"René", u"Rene\u0301 Roy", u" Roy", 5},
                          // What leaving the box will choose: a whole name before a longer one.
                          Case{u"Cote, Ann", u"Cote, Annette", u"ette", 6},
                          Case{u"Cote, Anne", u"Cote, Anne", u"", 7},
                          Case{u"cote, annette", u"Cote, Annette", u"", 6},
                          Case{u"Côté, A", u"Côté, Anne", u"nne", 7},
                          Case{u"Roy, L", u"Roy,  Lucie", u"ucie", 8},
                          Case{u"Tremblay,  M", u"Tremblay, Marc", u"arc", 9}}) {
        SCOPED_TRACE(QString::fromUtf16(c.typed).toStdString());
        box.setFocus();
        box.clearEditText();
        for (const QChar key : QString::fromUtf16(c.typed))  // accented letters as a keyboard gives them
            QTest::sendKeyEvent(QTest::Click, &box, Qt::Key_unknown, QString(key), Qt::NoModifier);
        EXPECT_EQ(box.lineEdit()->text(), QString::fromUtf16(c.shown));
        EXPECT_EQ(box.lineEdit()->selectedText(), QString::fromUtf16(c.selected));
        EXPECT_EQ(box.currentIndex(), c.current);
    }
}
