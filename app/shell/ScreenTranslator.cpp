/*
 * Walks a screen's children and picks those with a "tag" property. For each kind it knows, it sets
 * the caption from the string table at the tag's id plus the language offset, with the control's
 * own access letter put in. The language source is held program-wide in a function-local static
 * and read once per translate() call. translateScreen() builds a fresh translator from that source
 * each time, so setLanguageSource() takes effect on the next screen translated.
 */
#include "app/shell/ScreenTranslator.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QToolButton>
#include <QWidgetAction>

#include <optional>

#include "app/shell/StringTable.h"
#include "platform/basic/Language.h"

namespace shell {

namespace {

Q_LOGGING_CATEGORY(lcTranslator, "dorvanta.shell.translator", QtWarningMsg)

ScreenTranslator::LanguageSource &installedSource()
{
    static ScreenTranslator::LanguageSource source;
    return source;
}

// The English id a control carries: 0 for none (no tag, an empty one or "0").
// A tag that is not a number yields nullopt.
std::optional<int> tagOf(const QObject &control)
{
    // Whitespace is trimmed first, so " 12 " gives 12; an int stored by setTag() reads back as its
    // digits.
    const QString tag = control.property(ScreenTranslator::TagProperty).toString().trimmed();
    if (tag.isEmpty())
        return 0;
    bool ok = false;
    const int id = tag.toInt(&ok);
    return ok ? std::optional<int>(id) : std::nullopt;
}

// The control's own access letter in the language of `offset`, or a null letter.
QChar accessLetterOf(const QObject &control, int offset)
{
    const QString letters = control.property(ScreenTranslator::AccessLettersProperty).toString();
    // The stored string holds the English letter, then the French one, so "pi" gives 'p' for
    // offset 0 and 'i' otherwise. A shorter string gives a null QChar, which leaves the caption as
    // the table has it.
    const qsizetype index = offset == 0 ? 0 : 1;
    return index < letters.size() ? letters.at(index) : QChar();
}

using CaptionSetter = std::function<void(const QString &)>;

CaptionSetter textBoxSetter(QObject &control)
{
    if (auto *edit = qobject_cast<QLineEdit *>(&control)) {
        // A line edit with an input mask is a masked date box, which keeps its value.
        if (!edit->inputMask().isEmpty())
            return {};
        return [edit](const QString &text) { edit->setText(text); };
    }
    if (auto *edit = qobject_cast<QPlainTextEdit *>(&control))
        return [edit](const QString &text) { edit->setPlainText(text); };
    if (auto *edit = qobject_cast<QTextEdit *>(&control))
        return [edit](const QString &text) { edit->setPlainText(text); };
    return {};
}

CaptionSetter menuItemSetter(QObject &control)
{
    if (auto *menu = qobject_cast<QMenu *>(&control))
        return [menu](const QString &text) { menu->setTitle(text); };
    auto *action = qobject_cast<QAction *>(&control);
    // Separators and widget actions get no setter and keep what they have.
    if (!action || action->isSeparator() || qobject_cast<QWidgetAction *>(action))
        return {};
    return [action](const QString &text) { action->setText(text); };
}

// The kinds that take part and the property each one receives; any other kind gets no setter
// and is left alone.
CaptionSetter captionSetter(QObject &control)
{
    if (auto *label = qobject_cast<QLabel *>(&control))
        return [label](const QString &text) { label->setText(text); };
    if (auto *frame = qobject_cast<QGroupBox *>(&control))
        return [frame](const QString &text) { frame->setTitle(text); };
    if (qobject_cast<QPushButton *>(&control) || qobject_cast<QToolButton *>(&control)
        || qobject_cast<QCheckBox *>(&control) || qobject_cast<QRadioButton *>(&control)) {
        // Each of the four kinds derives from QAbstractButton, so one setter serves them all.
        auto *button = static_cast<QAbstractButton *>(&control);
        return [button](const QString &text) { button->setText(text); };
    }
    // Text boxes are tried before menu items; a masked line edit yields no setter here and, being
    // neither a menu nor an action, none below either.
    if (CaptionSetter setter = textBoxSetter(control))
        return setter;
    return menuItemSetter(control);
}

} // namespace

ScreenTranslator::ScreenTranslator(const StringTable &table, LanguageSource language)
    : m_table(table), m_language(std::move(language))
{
}

int ScreenTranslator::offsetFor(const QString &language)
{
    return basic::languageFromText(language) == basic::Language::English ? 0 : FrenchOffset;
}

void ScreenTranslator::setTag(QObject &control, int englishId)
{
    control.setProperty(TagProperty, englishId);
}

void ScreenTranslator::setAccessLetters(QObject &control, QChar english, QChar french)
{
    control.setProperty(AccessLettersProperty, QString(english) + french);
}

QString ScreenTranslator::withAccessLetter(const QString &caption, QChar letter)
{
    if (letter.isNull())
        return caption;
    QString moved;
    bool placed = false;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        const QChar c = caption.at(i);
        if (c == u'&') {
            // For "A && B" the pair is copied as "&&" and the loop steps over its second half, so
            // a written ampersand never counts as an access mark.
            if (i + 1 < caption.size() && caption.at(i + 1) == u'&') {
                moved += QStringLiteral("&&");
                ++i;
            }
            continue;  // the table's access mark goes
        }
        if (!placed && c.toCaseFolded() == letter.toCaseFolded()) {
            moved += u'&';
            placed = true;
        }
        moved += c;
    }
    // When no letter matched, the caption is returned untouched, with the table's '&' still in it,
    // not the stripped copy.
    return placed ? moved : caption;
}

QStringList ScreenTranslator::translate(QWidget &screen) const
{
    const int offset = offsetFor(m_language ? m_language() : QString());
    // Collect first: setting a caption may create or delete helper children (text documents,
    // layouts), which would leave a live list of children dangling.
    QList<QPointer<QObject>> controls;
    for (QObject *child : screen.findChildren<QObject *>()) {
        if (child->property(TagProperty).isValid())
            controls.append(child);
    }
    QStringList kept;
    for (const QPointer<QObject> &control : controls) {
        // A control deleted while earlier captions were set is now null and is skipped.
        if (!control)
            continue;
        const std::optional<int> id = tagOf(*control);
        // Comparing the optional with 0 is false for nullopt, so a non-numeric tag goes on and
        // ends in the log below, while tag 0 or an empty tag is passed over silently.
        if (id == 0)
            continue;
        const CaptionSetter setCaption = captionSetter(*control);
        if (!setCaption)
            continue;
        // For tag 12 the French text is read at 512 and the English at 12; a non-numeric tag never
        // reaches the table.
        const std::optional<QString> text = id ? m_table.text(*id + offset) : std::nullopt;
        if (!text) {
            qCWarning(lcTranslator).noquote() << "no caption for" << control->objectName() << "tag"
                                              << control->property(TagProperty).toString() << "offset" << offset;
            kept.append(control->objectName());
            continue;
        }
        // For the table text "&File" and a control letter 'i', withAccessLetter gives "F&ile".
        setCaption(withAccessLetter(*text, accessLetterOf(*control, offset)));
    }
    return kept;
}

void ScreenTranslator::setLanguageSource(LanguageSource source)
{
    installedSource() = std::move(source);
}

QStringList ScreenTranslator::translateScreen(QWidget &screen)
{
    return ScreenTranslator(StringTable::program(), installedSource()).translate(screen);
}

} // namespace shell
