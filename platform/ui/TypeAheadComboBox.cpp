#include "platform/ui/TypeAheadComboBox.h"

#include <QAbstractItemModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QTimer>

#include <algorithm>

#include "platform/db/TextCompare.h"

namespace ui {

namespace {

bool isAscii(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

/// `text` with each run of blanks in it made one blank: "Roy,  Lucie" typed with one blank between
/// her names is still her name, and "Roy, Lucie" typed with two.
QString oneBlankEach(QString text)
{
    const auto blank = [](QChar c) { return c.isSpace(); };
    bool plain = true;  // most names: single ordinary blanks only
    for (qsizetype i = 0; i < text.size() && plain; ++i)
        plain = !blank(text[i]) || (text[i] == u' ' && (i == 0 || !blank(text[i - 1])));
    if (plain)
        return text;
    QString one;
    one.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!blank(text[i]))
            one += text[i];
        else if (i == 0 || !blank(text[i - 1]))
            one += u' ';
    }
    return one;
}

/// The text as the "as typed" rule compares it: case folded, accents kept, and composed, so that
/// an accent stored apart from its letter is the accented letter typed.
QString asTypedKey(QStringView text)
{
    if (isAscii(text))
        return oneBlankEach(text.toString().toLower());
    return oneBlankEach(text.toString().normalized(QString::NormalizationForm_C).toCaseFolded());
}

/// The text as the search rule compares it.
QString foldedKey(QStringView text)
{
    return oneBlankEach(db::searchKey(text));
}

qsizetype leadingBlanks(QStringView text)
{
    qsizetype blanks = 0;
    while (blanks < text.size() && text[blanks].isSpace())
        ++blanks;
    return blanks;
}

/// How many characters at the start of `text` the typed text stands for (blanks before it aside),
/// as typed or by the search rule: the longest start whose key is that of `typed`, so that an
/// accent stored apart stays with its letter and blanks filed beside a typed one go with it; -1
/// for none ("o" only begins the "oe" of "Œuvre").
qsizetype coveredLength(QStringView text, QStringView typed, bool asTyped)
{
    const auto key = asTyped ? asTypedKey : foldedKey;
    const QString wanted = key(typed.mid(leadingBlanks(typed)));
    if (wanted.isEmpty())
        return -1;
    // A longer start gives a longer key, except where an accent stored apart composes with the
    // letter before it as typed: there a start may give a key that the typed one does not begin.
    const bool grows = !asTyped || isAscii(text);
    qsizetype length = -1;
    for (qsizetype n = 1; n <= text.size(); ++n) {
        const QString start = key(text.left(n));
        if (start == wanted)
            length = n;
        else if (grows && !wanted.startsWith(start))
            break;
    }
    return length;
}

} // namespace

TypeAheadComboBox::TypeAheadComboBox(QWidget *parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);  // our own completion replaces Qt's inline one
    lineEdit()->installEventFilter(this);
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] { completeText(); });
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (m_picking)
            emit entryPicked(index);
    });
    const auto forgetKeys = [this] { m_keysValid = false; };
    QAbstractItemModel *entries = model();
    connect(entries, &QAbstractItemModel::rowsInserted, this, forgetKeys);
    connect(entries, &QAbstractItemModel::rowsRemoved, this, forgetKeys);
    connect(entries, &QAbstractItemModel::rowsMoved, this, forgetKeys);
    connect(entries, &QAbstractItemModel::dataChanged, this, forgetKeys);
    connect(entries, &QAbstractItemModel::modelReset, this, forgetKeys);
    connect(entries, &QAbstractItemModel::layoutChanged, this, forgetKeys);
}

TypeAheadComboBox::~TypeAheadComboBox() = default;

const std::vector<TypeAheadComboBox::EntryKeys> &TypeAheadComboBox::entryKeys() const
{
    if (!m_keysValid || m_keys.size() != std::size_t(count())) {
        m_keys.clear();
        m_keys.reserve(std::size_t(count()));
        for (int i = 0; i < count(); ++i) {
            const QString text = itemText(i);
            m_keys.push_back({asTypedKey(text), foldedKey(text)});
        }
        m_keysValid = true;
    }
    return m_keys;
}

int TypeAheadComboBox::find(Rule rule, bool whole, const QString &text, int from) const
{
    const QStringView typed = QStringView(text).trimmed();
    if (typed.isEmpty())
        return -1;
    const QString wanted = rule == Rule::AsTyped ? asTypedKey(typed) : foldedKey(typed);
    const std::vector<EntryKeys> &keys = entryKeys();
    for (std::size_t i = std::size_t(std::max(from, 0)); i < keys.size(); ++i) {
        const QStringView key(rule == Rule::AsTyped ? keys[i].asTyped : keys[i].folded);
        if (whole ? key.trimmed() == wanted : key.startsWith(wanted))
            return int(i);
    }
    return -1;
}

bool TypeAheadComboBox::matches(Rule rule, bool whole, const QString &text, int index) const
{
    return index >= 0 && find(rule, whole, text, index) == index;
}

bool TypeAheadComboBox::beginsAsTyped(QStringView text, QStringView typed)
{
    const QStringView wanted = typed.trimmed();
    return !wanted.isEmpty() && asTypedKey(text).startsWith(asTypedKey(wanted));
}

int TypeAheadComboBox::findPrefix(const QString &prefix, int from) const
{
    const int asTyped = find(Rule::AsTyped, false, prefix, from);
    return asTyped >= 0 ? asTyped : find(Rule::Folded, false, prefix, from);
}

int TypeAheadComboBox::findWhole(const QString &text, int from) const
{
    const int asTyped = find(Rule::AsTyped, true, text, from);
    return asTyped >= 0 ? asTyped : find(Rule::Folded, true, text, from);
}

int TypeAheadComboBox::entryNamedBy(const QString &text, int chosen) const
{
    if (chosen >= count())
        chosen = -1;
    // "Gagne, Elise" is not "Gagné, Élise" while she is listed; "Adams, Ann" is not "Adams, Anne",
    // whose name it begins, nor "Cote, Anne" "Cote, Annette" while "Côté, Anne" is listed.
    for (const bool whole : {true, false}) {
        for (const Rule rule : {Rule::AsTyped, Rule::Folded}) {
            const int first = find(rule, whole, text, 0);
            if (first >= 0)
                return matches(rule, whole, text, chosen) ? chosen : first;
        }
    }
    return -1;
}

std::pair<int, qsizetype> TypeAheadComboBox::completion(Rule rule, bool whole, const QString &typed) const
{
    if (whole) {
        // A blank typed after a whole name goes on to a longer one.
        if (typed.isEmpty() || typed.back().isSpace())
            return {-1, -1};
        const int found = find(rule, true, typed, 0);
        return {found, found < 0 ? -1 : itemText(found).size()};
    }
    // The first entry whose start the typed letters make up whole: "o" begins the "oe" of
    // "Œuvre" but completes to the first name that begins with the letter o itself.
    for (int found = find(rule, false, typed, 0); found >= 0; found = find(rule, false, typed, found + 1)) {
        const qsizetype covered = coveredLength(itemText(found), typed, rule == Rule::AsTyped);
        if (covered >= 0)
            return {found, covered};
    }
    return {-1, -1};
}

void TypeAheadComboBox::completeText()
{
    const QString typed = lineEdit()->text();
    const int caret = lineEdit()->cursorPosition();
    // The entry leaving the box will name (entryNamedBy): a whole name, as typed and then with the
    // accents aside, before a name it begins.
    for (const bool whole : {true, false}) {
        for (const Rule rule : {Rule::AsTyped, Rule::Folded}) {
            const auto [found, covered] = completion(rule, whole, typed);
            if (found < 0)
                continue;
            // Blanks typed before the name go. An entry found as typed shows in its own letter
            // case; one found only with the accents aside keeps the letters typed ("gagne" stays
            // "gagne", the rest of "Gagné, Luc" follows).
            const QString entry = itemText(found);
            const qsizetype blanks = leadingBlanks(typed);
            const QString kept = rule == Rule::AsTyped ? entry.left(covered) : typed.mid(blanks);
            const QString shown = kept + entry.mid(covered);
            const int end = int(kept.size());
            const int at = caret >= typed.size() ? end : std::clamp(caret - int(blanks), 0, end);
            showText(found, shown, at);
            lineEdit()->setSelection(int(shown.size()), at - int(shown.size()));  // caret stays at `at`
            return;
        }
    }
    showText(-1, typed, caret);
}

// Makes `index` current without letting QComboBox put its own text or caret in the box.
void TypeAheadComboBox::showText(int index, const QString &text, int caret)
{
    if (currentIndex() != index)
        setCurrentIndex(index);
    if (lineEdit()->text() != text)
        lineEdit()->setText(text);
    lineEdit()->setCursorPosition(caret);
}

bool TypeAheadComboBox::handleKey(QKeyEvent &event)
{
    QLineEdit &edit = *lineEdit();
    if (event.modifiers() & ~Qt::KeypadModifier || !edit.hasSelectedText())
        return false;
    const int start = edit.selectionStart();
    if (start <= 0)
        return false;  // Backspace and Delete at the start edit as usual
    if (event.key() == Qt::Key_Backspace) {
        edit.setText(edit.text().left(start - 1));
        edit.setCursorPosition(start - 1);
        completeText();
        return true;
    }
    if (event.key() == Qt::Key_Delete) {
        edit.clear();
        completeText();
        return true;
    }
    return false;
}

void TypeAheadComboBox::keyPressEvent(QKeyEvent *event)
{
    if (handleKey(*event))
        return;
    // The arrow and page keys step from entry to entry; Enter and the typing keys only match text.
    const int key = event->key();
    const bool steps =
        key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown;
    const QScopedValueRollback picking(m_picking, m_picking || steps);
    QComboBox::keyPressEvent(event);
}

void TypeAheadComboBox::wheelEvent(QWheelEvent *event)
{
    const QScopedValueRollback picking(m_picking, true);
    QComboBox::wheelEvent(event);
}

void TypeAheadComboBox::hidePopup()
{
    // The list activates the entry chosen in it right after it closed; closed without a choice,
    // nothing follows before the next turn of the event loop.
    m_picking = true;
    QComboBox::hidePopup();
    QTimer::singleShot(0, this, [this] { m_picking = false; });
}

bool TypeAheadComboBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lineEdit() && event->type() == QEvent::KeyPress && handleKey(*static_cast<QKeyEvent *>(event)))
        return true;
    return QComboBox::eventFilter(watched, event);
}

} // namespace ui
