#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QObject;
class QWidget;

namespace shell {

class StringTable;

/// Puts the captions of the working language on a screen. Each control that takes part carries
/// the English id of its caption in the dynamic property "tag" (decimal digits, or an int); the
/// French text has that id plus 500. Only these kinds are translated, and only this property:
///
///   label (QLabel) text, frame (QGroupBox) title, command button (QPushButton, QToolButton) text,
///   text box (QLineEdit without an input mask, QTextEdit, QPlainTextEdit) text, menu item
///   (QMenu title, QAction text), check box (QCheckBox) text, option button (QRadioButton) text.
///
/// Everything else (combo and list boxes, grids, tab bars, status bars, masked date boxes, the
/// screen itself) is left alone even when tagged. A control whose id has no text, or whose tag is
/// not a number, keeps its design caption; the others are translated all the same and the miss
/// goes to the log. A control may carry access letters of its own (setAccessLetters()), which its
/// caption then gets in place of the table's. Use from the user-interface thread.
class ScreenTranslator {
public:
    /// Returns the working language as stored in the preferences ("english", "french", ...).
    using LanguageSource = std::function<QString()>;

    static constexpr const char *TagProperty = "tag";
    static constexpr const char *AccessLettersProperty = "accessLetters";
    static constexpr int FrenchOffset = 500;

    ScreenTranslator(const StringTable &table, LanguageSource language);

    /// Translates every tagged control below `screen`. The language is asked for once per call,
    /// so a screen translated again follows a changed preference. Returns the object names of the
    /// tagged controls that kept their design caption.
    QStringList translate(QWidget &screen) const;

    /// 500 when `language` is French (basic::languageFromText: "french" in any case, blanks
    /// around it ignored), else 0: an empty or unknown language gives the English texts.
    static int offsetFor(const QString &language);

    /// Puts a caption id on a control.
    static void setTag(QObject &control, int englishId);

    /// Gives a tagged control an access letter of its own in each language, for a screen where
    /// another control's caption has the table's letter: the translated caption gets its '&'
    /// before its first `english` (English) or `french` (French) letter, in either case. A null
    /// letter, or one the caption lacks, leaves the table's caption as it is.
    static void setAccessLetters(QObject &control, QChar english, QChar french);

    /// `caption` with its access letter ('&') moved before its first `letter` (either case);
    /// "&&", a written ampersand, stays. Unchanged when the caption has no such letter.
    static QString withAccessLetter(const QString &caption, QChar letter);

    /// Installs where the program-wide translation reads the working language. The shell hands in
    /// a source that refreshes the preferences from the settings row first; until then the
    /// language is empty, that is French.
    static void setLanguageSource(LanguageSource source);

    /// Translates `screen` with the program's string table and the installed language source.
    static QStringList translateScreen(QWidget &screen);

private:
    const StringTable &m_table;
    LanguageSource m_language;
};

} // namespace shell
