/*
 * These tests check how ScreenTranslator puts captions from the program's string table onto a
 * screen's controls. Each control's tag property is read as a caption id, and the text is taken in
 * English or French as a language callback chooses. A translate call returns the names of the
 * controls it had to leave with their design caption. TestScreen builds one screen that mixes
 * controls that take part, kinds that must stay untouched, and tags that are absent, zero or
 * blank. The tests also cover how per-control access letters replace the table's '&' marker in
 * each language.
 */
#include "app/shell/ScreenTranslator.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabBar>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include "app/shell/StringTable.h"

using shell::ScreenTranslator;
using shell::StringTable;

namespace {

// Loaded once and shared by all the tests, as a function-local static.
const StringTable &table()
{
    static const StringTable loaded = StringTable::fromFile(QStringLiteral(DORVANTA_PROGRAM_DIR "/strings/stringtable.txt"));
    return loaded;
}

// Creates a tagged control as a child of the screen and writes the design caption into whatever
// text the control's kind has. The screen must already have a layout, because the control is added
// to screen.layout().
template <typename T>
T *tagged(QWidget &screen, const char *name, const QVariant &tag, const QString &designCaption = QStringLiteral("design"))
{
    auto *control = new T(&screen);
    control->setObjectName(QLatin1String(name));
    control->setProperty(ScreenTranslator::TagProperty, tag);
    // if constexpr keeps the setTitle, setPlainText and setText calls from being compiled for
    // kinds that lack them. Combo boxes, lists, status bars and tab bars get no caption here.
    if constexpr (std::is_same_v<T, QGroupBox>)
        control->setTitle(designCaption);
    else if constexpr (std::is_same_v<T, QPlainTextEdit>)
        control->setPlainText(designCaption);
    else if constexpr (!std::is_same_v<T, QComboBox> && !std::is_same_v<T, QListWidget> && !std::is_same_v<T, QStatusBar>
                       && !std::is_same_v<T, QTabBar>)
        control->setText(designCaption);
    screen.layout()->addWidget(control);
    return control;
}

// A screen with one tagged control of each kind that takes part, tagged controls of kinds that
// do not, and controls that carry no caption id.
struct TestScreen {
    QWidget screen;
    QMenu *mnuFile = nullptr;
    QAction *mnuFileSave = nullptr;
    QComboBox *cboCampaign = nullptr;
    QStatusBar *sbStatus = nullptr;
    QTabBar *tabCustomer = nullptr;

    TestScreen()
    {
        screen.setObjectName(QStringLiteral("TestScreen"));
        screen.setWindowTitle(QStringLiteral("design title"));
        // The leavesOtherKinds test checks that this tag never reaches the window title.
        screen.setProperty(ScreenTranslator::TagProperty, 67); // the screen's own tag is not used
        auto *layout = new QVBoxLayout(&screen);
        auto *menuBar = new QMenuBar(&screen);
        layout->setMenuBar(menuBar);
        mnuFile = menuBar->addMenu(QStringLiteral("design"));
        mnuFile->setObjectName(QStringLiteral("mnuFile"));
        // The menu and its action are tagged through setTag instead of tagged, since they are not
        // added to the layout.
        ScreenTranslator::setTag(*mnuFile, 2);
        mnuFileSave = mnuFile->addAction(QStringLiteral("design"));
        mnuFileSave->setObjectName(QStringLiteral("mnuFileSave"));
        ScreenTranslator::setTag(*mnuFileSave, 6);

        tagged<QLabel>(screen, "lblName", 36);
        tagged<QGroupBox>(screen, "fraDetails", 38);
        tagged<QPushButton>(screen, "cmdClose", 14);
        // Tag "60" written as text must work the same way a number does.
        tagged<QLineEdit>(screen, "txtDateHint", QStringLiteral("60")); // a tag written as text
        tagged<QPlainTextEdit>(screen, "txtNotes", 61);
        tagged<QCheckBox>(screen, "chkCompound", 90);
        tagged<QRadioButton>(screen, "optEnglish", 183);
        tagged<QLabel>(screen, "lblAdministration", 287);
        tagged<QLabel>(screen, "lblTrailing", 113);

        tagged<QLabel>(screen, "lblUntagged", QVariant());
        tagged<QLabel>(screen, "lblZero", 0);
        tagged<QLabel>(screen, "lblBlankTag", QStringLiteral(" "));
        // The empty text with this input mask reads back as "//". It must stay so even though it
        // carries the same id as txtDateHint.
        auto *masked = tagged<QLineEdit>(screen, "txtBirthdate", 60, QString());
        masked->setInputMask(QStringLiteral("99/99/9999"));
        cboCampaign = tagged<QComboBox>(screen, "cboCampaign", 70);
        cboCampaign->addItem(QStringLiteral("1999-01"));
        sbStatus = tagged<QStatusBar>(screen, "sbStatus", 46);
        sbStatus->showMessage(QStringLiteral("design"));
        tabCustomer = tagged<QTabBar>(screen, "tabCustomer", 38);
        tabCustomer->addTab(QStringLiteral("design"));
        tagged<QListWidget>(screen, "lstCustomers", 47);
    }

    // The casts run from most to least specific. QAbstractButton covers push buttons, check boxes
    // and radio buttons. The action is found through the recursive findChild, because it is a
    // child of its menu.
    QString caption(const char *name) const
    {
        QObject *control = screen.findChild<QObject *>(QLatin1String(name));
        if (auto *label = qobject_cast<QLabel *>(control))
            return label->text();
        if (auto *frame = qobject_cast<QGroupBox *>(control))
            return frame->title();
        if (auto *button = qobject_cast<QAbstractButton *>(control))
            return button->text();
        if (auto *edit = qobject_cast<QLineEdit *>(control))
            return edit->text();
        if (auto *edit = qobject_cast<QPlainTextEdit *>(control))
            return edit->toPlainText();
        if (auto *menu = qobject_cast<QMenu *>(control))
            return menu->title();
        if (auto *action = qobject_cast<QAction *>(control))
            return action->text();
        ADD_FAILURE() << "no control " << name;
        return {};
    }

    // Uses a fresh translator with a fixed language each time and returns the names of the
    // controls it kept.
    QStringList translate(const QString &language)
    {
        return ScreenTranslator(table(), [language] { return language; }).translate(screen);
    }
};

struct Expected {
    const char *control;
    const char *english;
    const char *french;
};

// Each row gives the caption expected in English and in French. lblTrailing must keep its trailing
// blank.
const Expected captions[] = {
    {"lblName", "Name:", "Nom:"},
    {"fraDetails", "Details", "Détails"},
    {"cmdClose", "&Close", "&Fermer"},
    {"txtDateHint", "DD/MM/YYYY", "JJ/MM/AAAA"},
    {"txtNotes", "Notes:", "Notes:"},
    {"chkCompound", "Compound Tax", "Taxe composée"},
    {"optEnglish", "English", "Anglais"},
    {"mnuFile", "File", "Fichier"},
    {"mnuFileSave", "Sa&ve", "&Enregistrer"},
    {"lblAdministration", "Dorvanta Administration", "Administration de Dorvanta"},
    {"lblTrailing", "Product not found in campaign: ", "Produit non trouvé dans la campagne: "},
    // Untranslated: no id, id 0, a blank tag, and a masked date box.
    {"lblUntagged", "design", "design"},
    {"lblZero", "design", "design"},
    {"lblBlankTag", "design", "design"},
    {"txtBirthdate", "//", "//"},
};

} // namespace

TEST(ScreenTranslator, putsTheCaptionsOfTheWorkingLanguageOnEachKind)
{
    struct Language {
        const char *name;
        QString stored;
        bool english;
    };
    // The one language rule: "french" in any case and with blanks is French, anything else English.
    const Language languages[] = {
        {"english", QStringLiteral("english"), true},
        {"french", QStringLiteral("french"), false},
        {"capital French with a blank", QStringLiteral("French "), false},
        {"capital English", QStringLiteral("English"), true},
        {"empty preference", QString(), true},
        {"unknown language", QStringLiteral("espanol"), true},
    };
    for (const Language &language : languages) {
        SCOPED_TRACE(language.name);
        TestScreen test;
        // An empty list shows that untagged, zero-tagged or blank-tagged controls, and kinds that
        // do not take part, are not reported as kept.
        EXPECT_TRUE(test.translate(language.stored).isEmpty());
        for (const Expected &row : captions) {
            SCOPED_TRACE(row.control);
            EXPECT_EQ(test.caption(row.control), QString::fromUtf8(language.english ? row.english : row.french));
        }
    }
}

TEST(ScreenTranslator, switchesLanguageWhenTranslatedAgain)
{
    TestScreen test;
    // Translating to French and back must rebuild the English from the table, not leave the
    // French.
    test.translate(QStringLiteral("french"));
    test.translate(QStringLiteral("english"));
    EXPECT_EQ(test.caption("cmdClose"), QStringLiteral("&Close"));
    EXPECT_EQ(test.caption("mnuFile"), QStringLiteral("File"));
}

TEST(ScreenTranslator, leavesOtherKindsAndTheScreenItselfAlone)
{
    TestScreen test;
    test.translate(QStringLiteral("english"));
    EXPECT_EQ(test.screen.windowTitle(), QStringLiteral("design title"));
    EXPECT_EQ(test.cboCampaign->count(), 1);
    EXPECT_EQ(test.cboCampaign->itemText(0), QStringLiteral("1999-01"));
    EXPECT_EQ(test.sbStatus->currentMessage(), QStringLiteral("design"));
    EXPECT_EQ(test.tabCustomer->tabText(0), QStringLiteral("design"));
}

// Bad ids come first in creation order, so any stop on error would leave the later good controls
// untranslated.
TEST(ScreenTranslator, keepsTheDesignCaptionOfAMissingIdAndGoesOn)
{
    // A missing id must not stop the controls after it: put the bad ones first in creation order.
    QWidget screen;
    new QVBoxLayout(&screen);
    tagged<QLabel>(screen, "lblNeverShipped", 145);            // no text at 145 nor 645
    tagged<QPushButton>(screen, "cmdNotANumber", QStringLiteral("abc"));
    tagged<QLabel>(screen, "lblBeyondTable", 900);
    tagged<QPushButton>(screen, "cmdClose", 14);
    tagged<QLabel>(screen, "lblName", 36);

    for (const QString &language : {QStringLiteral("english"), QStringLiteral("french")}) {
        SCOPED_TRACE(language.toStdString());
        const QStringList kept = ScreenTranslator(table(), [language] { return language; }).translate(screen);
        // Exactly the three bad controls are reported in each language; the good ones are not
        // listed.
        EXPECT_EQ(kept.size(), 3);
        EXPECT_TRUE(kept.contains(QStringLiteral("lblNeverShipped")));
        EXPECT_TRUE(kept.contains(QStringLiteral("cmdNotANumber")));
        EXPECT_TRUE(kept.contains(QStringLiteral("lblBeyondTable")));
        EXPECT_EQ(screen.findChild<QLabel *>(QStringLiteral("lblNeverShipped"))->text(), QStringLiteral("design"));
        EXPECT_EQ(screen.findChild<QPushButton *>(QStringLiteral("cmdNotANumber"))->text(), QStringLiteral("design"));
        const bool english = language == QLatin1String("english");
        EXPECT_EQ(screen.findChild<QPushButton *>(QStringLiteral("cmdClose"))->text(),
                  english ? QStringLiteral("&Close") : QStringLiteral("&Fermer"));
        EXPECT_EQ(screen.findChild<QLabel *>(QStringLiteral("lblName"))->text(),
                  english ? QStringLiteral("Name:") : QStringLiteral("Nom:"));
    }
}

// The callback is asked on every translate call, so a changed preference takes effect without a
// new translator.
TEST(ScreenTranslator, readsTheLanguageOnEveryCall)
{
    QString stored = QStringLiteral("french");
    int asked = 0;
    const ScreenTranslator translator(table(), [&] {
        ++asked;
        return stored;
    });
    TestScreen test;
    translator.translate(test.screen);
    stored = QStringLiteral("english");
    translator.translate(test.screen);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(test.caption("lblName"), QStringLiteral("Name:"));
}

TEST(ScreenTranslator, programWideTranslationUsesTheInstalledLanguageSource)
{
    // Test programs are built into the program folder, so the program's own table is found.
    int asked = 0;
    ScreenTranslator::setLanguageSource([&] {
        ++asked;
        return QStringLiteral("english");
    });
    TestScreen test;
    ScreenTranslator::translateScreen(test.screen);
    // The global language source is cleared again, so later tests do not see it.
    ScreenTranslator::setLanguageSource({});
    // One translateScreen call asks the source exactly once.
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(test.caption("lblName"), QStringLiteral("Name:"));
}

TEST(ScreenTranslator, aControlsOwnAccessLettersReplaceTheTablesInEachLanguage)
{
    // Help (5) is "&Help" / "Ai&de" in the table; Save and New (156) has no letter there.
    QWidget screen;
    new QVBoxLayout(&screen);
    auto *help = tagged<QPushButton>(screen, "mnuHelp", 5);
    ScreenTranslator::setAccessLetters(*help, u'p', u'i');
    auto *englishOnly = tagged<QPushButton>(screen, "cmdEnglishOnly", 5);
    ScreenTranslator::setAccessLetters(*englishOnly, u'L', QChar());
    auto *missing = tagged<QPushButton>(screen, "cmdMissingLetter", 5);
    // The letter z appears in neither caption, so the table's own marker stays.
    ScreenTranslator::setAccessLetters(*missing, u'z', u'z');
    // The table's Save and New caption has no letter. For example, with o, "Enregistrer et
    // nouveau" becomes "Enregistrer et n&ouveau".
    auto *saveAndNew = tagged<QPushButton>(screen, "mnuFileSaveNew", 156);
    ScreenTranslator::setAccessLetters(*saveAndNew, u's', u'o');
    struct Expected {
        const char *language;
        const char *help;
        const char *englishOnly;
        const char *missing;
        const char *saveAndNew;
    };
    // Translated again and again: each time from the table, never from the last caption.
    const Expected rounds[] = {
        {"english", "Hel&p", "He&lp", "&Help", "&Save and New"},
        {"french", "A&ide", "Ai&de", "Ai&de", "Enregistrer et n&ouveau"},
        {"english", "Hel&p", "He&lp", "&Help", "&Save and New"},
    };
    // The third round repeats the first, to show that each result comes from the table and never
    // from the caption the last round left.
    for (const Expected &round : rounds) {
        SCOPED_TRACE(round.language);
        ScreenTranslator(table(), [&round] { return QLatin1String(round.language); }).translate(screen);
        EXPECT_EQ(help->text(), QLatin1String(round.help));
        EXPECT_EQ(englishOnly->text(), QLatin1String(round.englishOnly));
        EXPECT_EQ(missing->text(), QLatin1String(round.missing));
        EXPECT_EQ(saveAndNew->text(), QLatin1String(round.saveAndNew));
    }
}

TEST(ScreenTranslator, anAccessLetterMovesBeforeTheFirstSuchLetterOfTheCaption)
{
    struct Case {
        const char *caption;
        char16_t letter;
        const char *moved;
    };
    // The old marker is dropped and '&' is put before the first letter that matches in either
    // case. For example, "Save and New" with n gives "Save a&nd New", because "and" comes before
    // "New". A doubled "&&" stays as written. A letter not in the caption, or a null one, leaves
    // the caption as it was.
    const Case cases[] = {
        {"&Copy data", u'o', "C&opy data"},
        {"Effa&cer tout", u'o', "Effacer t&out"},
        {"Effa&cer", u'R', "Efface&r"},        // either case
        {"Save and New", u'n', "Save a&nd New"},  // the first of either case
        {"Backup && &Restore", u'b', "&Backup && Restore"},  // a written ampersand stays
        {"&Close", u'x', "&Close"},            // not in the caption: unchanged
        {"&Close", u'\0', "&Close"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.caption);
        EXPECT_EQ(ScreenTranslator::withAccessLetter(QLatin1String(c.caption), QChar(c.letter)),
                  QLatin1String(c.moved));
    }
}
