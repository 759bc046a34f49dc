// Dead keys as a keyboard with no input method sends them (a key of their own that types nothing),
// composed by the program with the key after them: through the input gate the test main installs,
// as the program's main() does.

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <random>
#include <utility>

#include "platform/ui/DeadKeys.h"
#include "platform/ui/InputGate.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/SafetyLimit.h"

namespace {

/// The dead keys the tests type, by the character that stands for them in a sequence.
const std::map<QChar, Qt::Key> deadKeyOf{
    {u'^', Qt::Key_Dead_Circumflex}, {u'"', Qt::Key_Dead_Diaeresis}, {u'`', Qt::Key_Dead_Grave},
    {u'~', Qt::Key_Dead_Tilde},      {u'\'', Qt::Key_Dead_Acute},    {u',', Qt::Key_Dead_Cedilla},
};

/// A window with a box, which has the focus, and an "&Add" button that counts its clicks.
class DeadKeyWindow : public QDialog {
public:
    DeadKeyWindow()
    {
        auto *layout = new QVBoxLayout(this);
        box = new QLineEdit(this);
        layout->addWidget(box);
        add = new QPushButton(QStringLiteral("&Add"), this);
        layout->addWidget(add);
        connect(add, &QPushButton::clicked, this, [this] { ++clicks; });
        show();
        activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(this, testsupport::SafetyLimitMs));
        box->setFocus(Qt::OtherFocusReason);
    }

    /// Types `keys` into the box: each character a key ("^", "\"", "`", "~", "'" and "," the dead
    /// keys), "{Esc}", "{BS}", "{Left}", "{Shift}" and "{Alt+a}" those keys.
    void type(const QString &keys)
    {
        for (qsizetype i = 0; i < keys.size(); ++i) {
            const QChar c = keys[i];
            if (const auto dead = deadKeyOf.find(c); dead != deadKeyOf.end()) {
                QTest::sendKeyEvent(QTest::Click, box, dead->second, QString(), Qt::NoModifier);
            } else if (c == u'{') {
                const qsizetype end = keys.indexOf(u'}', i);
                const QString name = keys.mid(i + 1, end - i - 1);
                i = end;
                if (name == u"Esc")
                    QTest::keyClick(box, Qt::Key_Escape);
                else if (name == u"BS")
                    QTest::keyClick(box, Qt::Key_Backspace);
                else if (name == u"Left")
                    QTest::keyClick(box, Qt::Key_Left);
                else if (name == u"Shift")
                    QTest::keyPress(box, Qt::Key_Shift);
                else if (name == u"Alt+a")
                    QTest::keyClick(box, Qt::Key_A, Qt::AltModifier);
                else
                    ADD_FAILURE() << "no key " << name.toStdString();
            } else {
                const Qt::Key key = c == u' ' ? Qt::Key_Space : Qt::Key(c.toUpper().unicode());
                QTest::sendKeyEvent(QTest::Click, box, key, QString(c), c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier);
            }
        }
    }

    QLineEdit *box = nullptr;
    QPushButton *add = nullptr;
    int clicks = 0;
};

/// What a dead key followed by a character types, written out: the accented letters that exist,
/// the accent then the character where none does, the accent alone before a space.
QString referenceComposition(const QString &keys)
{
    static const std::map<std::pair<QChar, QChar>, QString> accented{
        {{u'^', u'a'}, QStringLiteral("â")}, {{u'^', u'e'}, QStringLiteral("ê")}, {{u'^', u'o'}, QStringLiteral("ô")},
        {{u'^', u'E'}, QStringLiteral("Ê")}, {{u'"', u'a'}, QStringLiteral("ä")}, {{u'"', u'e'}, QStringLiteral("ë")},
        {{u'"', u'o'}, QStringLiteral("ö")}, {{u'"', u'E'}, QStringLiteral("Ë")}, {{u'`', u'a'}, QStringLiteral("à")},
        {{u'`', u'e'}, QStringLiteral("è")}, {{u'`', u'o'}, QStringLiteral("ò")}, {{u'`', u'E'}, QStringLiteral("È")},
        {{u'`', u'n'}, QStringLiteral("ǹ")}, {{u'~', u'a'}, QStringLiteral("ã")}, {{u'~', u'e'}, QStringLiteral("ẽ")},
        {{u'~', u'o'}, QStringLiteral("õ")}, {{u'~', u'E'}, QStringLiteral("Ẽ")}, {{u'~', u'n'}, QStringLiteral("ñ")},
    };
    static const std::map<QChar, QString> alone{
        {u'^', QStringLiteral("^")}, {u'"', QStringLiteral("¨")}, {u'`', QStringLiteral("`")}, {u'~', QStringLiteral("~")}};
    QString text;
    QChar waiting;
    for (const QChar c : keys) {
        if (alone.count(c)) {
            if (!waiting.isNull())
                text += alone.at(std::exchange(waiting, QChar())) + alone.at(c);
            else
                waiting = c;
            continue;
        }
        if (waiting.isNull())
            text += c;
        else if (const auto found = accented.find({waiting, c}); found != accented.end())
            text += found->second;
        else
            text += alone.at(waiting) + (c == u' ' ? QString() : QString(c));
        waiting = QChar();
    }
    return text;
}

} // namespace

TEST(DeadKeys, composeWithTheKeyAfterThemAsAKeyboardLayoutDoes)
{
    struct Case {
        const char *keys;
        const char *box;
        int clicks = 0;
    };
    const Case cases[] = {
        // Each dead key with a vowel, a capital (Shift pressed on its own first) and a consonant
        // that has an accented form.
        {"a^eb", "aêb"},
        {"`a'e\"u~o", "àéüõ"},
        {"^{Shift}E", "Ê"},
        {",c~n", "çñ"},
        // With a space: the accent alone.
        {"^ \" ` ~ ' , ", "^¨`~´¸"},
        // A character with no accented form: the accent, then the character.
        {"^x\"k1", "^x¨k1"},
        // Esc and Backspace drop the accent and do nothing else (the window stays, no letter goes).
        {"a^{Esc}e", "ae"},
        {"ab^{BS}c", "abc"},
        // Two dead keys type both accents.
        {"^^e", "^^e"},
        {"^\"e", "^¨e"},
        // A command's Alt+letter runs and drops the accent; a key that types nothing drops it and
        // does what it does.
        {"a^{Alt+a}e", "ae", 1},
        {"ab^{Left}e", "aeb"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.keys);
        DeadKeyWindow window;
        window.type(QString::fromUtf8(c.keys));
        EXPECT_EQ(window.box->text(), QString::fromUtf8(c.box));
        EXPECT_EQ(window.clicks, c.clicks);
        EXPECT_TRUE(window.isVisible());
    }
}

TEST(DeadKeys, aBoxEndsHoldingWhatTheKeysTypedInItCompose)
{
    // Letters with and without accented forms, a capital, a space and four dead keys.
    const QString keys = QStringLiteral("aeoEnk ^\"`~");
    for (const unsigned seed : {1U, 2U, 3U}) {
        std::mt19937 random(seed);
        std::uniform_int_distribution<qsizetype> pick(0, keys.size() - 1);
        std::uniform_int_distribution<int> length(0, 16);
        DeadKeyWindow window;
        for (int run = 0; run < 60; ++run) {
            QString typed;
            for (int n = length(random); n > 0; --n)
                typed += keys[pick(random)];
            SCOPED_TRACE(typed.toStdString() + " (seed " + std::to_string(seed) + ")");
            window.box->clear();
            // Ends with a space: an accent left waiting is typed alone.
            window.type(typed + u' ');
            EXPECT_EQ(window.box->text(), referenceComposition(typed + u' '));
        }
    }
}

TEST(DeadKeys, aDeadKeyTheGateKeepsFromABoxComposesNothing)
{
    DeadKeyWindow window;
    {
        // A running command keeps the keys from the window up when it began.
        const ui::InputGate::Hold command;
        window.type(QStringLiteral("^"));
    }
    window.type(QStringLiteral("e"));
    EXPECT_EQ(window.box->text(), QStringLiteral("e"));
}

TEST(DeadKeys, aDeadKeyInABoxThatTakesNoTextWaitsForNothing)
{
    DeadKeyWindow window;
    window.box->setReadOnly(true);
    window.type(QStringLiteral("^"));
    window.box->setReadOnly(false);
    window.type(QStringLiteral("e"));
    EXPECT_EQ(window.box->text(), QStringLiteral("e"));
}

TEST(DeadKeys, theWindowSystemsInputMethodIsAskedForNoneOnlyWhereTheUserChoseNoOtherAndOnlyForAWhile)
{
    const std::optional<QByteArray> before =
        qEnvironmentVariableIsSet("QT_IM_MODULE") ? std::optional(qgetenv("QT_IM_MODULE")) : std::nullopt;
    struct Case {
        std::optional<QByteArray> chosen;  // nothing: unset
        QByteArray meanwhile;
    };
    const Case cases[] = {{std::nullopt, "none"}, {"", "none"}, {"compose", "none"}, {"ibus", "ibus"}, {"fcitx", "fcitx"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.chosen.value_or("(unset)").toStdString());
        if (c.chosen)
            qputenv("QT_IM_MODULE", *c.chosen);
        else
            qunsetenv("QT_IM_MODULE");
        {
            ui::DeadKeys::NoInputMethod noInputMethod;
            EXPECT_EQ(qgetenv("QT_IM_MODULE"), c.meanwhile);
            noInputMethod.end();
            EXPECT_EQ(qEnvironmentVariableIsSet("QT_IM_MODULE"), c.chosen.has_value());
            EXPECT_EQ(qgetenv("QT_IM_MODULE"), c.chosen.value_or(QByteArray()));
        }
        EXPECT_EQ(qgetenv("QT_IM_MODULE"), c.chosen.value_or(QByteArray())) << "ended once";
    }
    if (before)
        qputenv("QT_IM_MODULE", *before);
    else
        qunsetenv("QT_IM_MODULE");
}
