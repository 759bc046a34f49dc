#pragma once

#include <QString>
#include <QStringList>
#include <Qt>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

// The sequences of keys and clicks that the key tests send to the program (KeysAtEverySpeedTest
// offscreen, KeysAtEverySpeedXTest in an X session), written as a user types them, and the roads
// they take through the order search, the order screen, the item screen, the customer screen and
// the invoice screen's order picker.
namespace keysequence {

/// The screen a sequence begins on: the order search as the dashboard's Change an order opens
/// it, or the customer invoice screen.
enum class Start : std::uint8_t { Search, Invoice };

struct KeyboardSetup {
    const char *layout;    // nullptr: the X server's own (the United States)
    const char *language;  // the working language
};

inline constexpr KeyboardSetup usEnglish{nullptr, "english"};
inline constexpr KeyboardSetup usFrench{nullptr, "french"};
inline constexpr KeyboardSetup frFrench{"fr", "french"};
inline constexpr KeyboardSetup frEnglish{"fr", "english"};
inline constexpr KeyboardSetup caFrench{"ca", "french"};

/// One step of a sequence, as written: "t:text" types the characters ("^" the dead circumflex),
/// "!name" a command by its Alt+letter in the working language, "A+x", "C+x", "G+x" a key with
/// Alt, Control or AltGr, "Enter", "Tab", "Esc", "Down", "Up", "BS", "Home" and "End" their keys;
/// "|" lets the program settle before the next step (the keys before it and after it are never
/// sent together), "#name" clicks the control of that name on its own, "@name" gives it the focus
/// (a grid its first line) as a test sets a screen up, and "*name" clicks the control together
/// with the keys around it.
struct Step {
    enum class Kind : std::uint8_t { Key, Settle, Click, Focus };
    bool together = true;  // a Key, or a Click sent together with the steps around it
    Kind kind = Kind::Key;
    Qt::Key key = Qt::Key_unknown;
    Qt::KeyboardModifiers modifiers;
    QChar character;  // typed as a character (Shift as the keyboard needs it), when not null
    QString control;  // of Click and Focus
};

/// The steps of `sequence` typed in `language` ("english", "french"); throws
/// std::invalid_argument on a step it cannot read.
std::vector<Step> parse(const QString &sequence, const QString &language);

struct Case {
    std::string name;
    Start start;
    KeyboardSetup keyboard;
    QString sequence;
    /// What the lines of the orders must be afterwards ("order:product x quantity", credits with
    /// "y"), when the case also says what the keys are meant to do; empty: only the runs are
    /// compared.
    QString lines = {};
    /// Texts that what the database holds and the screens show must each contain afterwards, when
    /// the case says it; empty: only the runs are compared.
    QStringList shows = {};
    /// The processing charge that order 10 must hold afterwards, when the case says it.
    QString charge = {};
    /// True when a key of the sequence comes while a command lets only the program's other events
    /// run (the order screen's grid redrawn as it closes): a window system keeps the key queued
    /// until the command ends, Qt's test keys offscreen are delivered at once. Such cases run in
    /// the X session only.
    bool queuedWhileACommandRuns = false;
};

std::ostream &operator<<(std::ostream &out, const Case &c);

/// The roads where typists lost keys, or saw them go elsewhere or arrive twice, each with the
/// keyboards they had.
std::vector<Case> roads();

} // namespace keysequence
