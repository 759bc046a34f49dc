#include "platform/ui/TypeAheadComboBox.h"

#include <QAbstractItemModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QTimer>

#include "platform/db/TextCompare.h"

namespace ui {

namespace {

/// The first of `keys` from `from` on that `matches` the search key of `text`, or -1; a blank
/// text finds nothing.
template <class Matches>
int findKey(const std::vector<QString> &keys, const QString &text, int from, Matches matches)
{
    const QStringView typed = QStringView(text).trimmed();
    if (typed.isEmpty())
        return -1;
    const QString wanted = db::searchKey(typed);
    for (std::size_t i = std::size_t(std::max(from, 0)); i < keys.size(); ++i) {
        if (matches(QStringView(keys[i]), wanted))
            return int(i);
    }
    return -1;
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

const std::vector<QString> &TypeAheadComboBox::entryKeys() const
{
    if (!m_keysValid || m_keys.size() != std::size_t(count())) {
        m_keys.clear();
        m_keys.reserve(std::size_t(count()));
        for (int i = 0; i < count(); ++i)
            m_keys.push_back(db::searchKey(itemText(i)));
        m_keysValid = true;
    }
    return m_keys;
}

int TypeAheadComboBox::findPrefix(const QString &prefix, int from) const
{
    // The same test as db::beginsWithTyped, on the keys made once.
    return findKey(entryKeys(), prefix, from,
                   [](QStringView key, const QString &wanted) { return key.startsWith(wanted); });
}

int TypeAheadComboBox::findWhole(const QString &text, int from) const
{
    return findKey(entryKeys(), text, from,
                   [](QStringView key, const QString &wanted) { return key.trimmed() == wanted; });
}

int TypeAheadComboBox::entryNamedBy(const QString &text, int chosen) const
{
    if (QStringView(text).trimmed().isEmpty())
        return -1;
    if (chosen >= count())
        chosen = -1;
    // "Adams, Ann" is not "Adams, Anne", whose name it begins.
    const int whole = findWhole(text);
    if (whole >= 0)
        return chosen >= 0 && findWhole(text, chosen) == chosen ? chosen : whole;
    if (chosen >= 0 && db::beginsWithTyped(itemText(chosen), text))
        return chosen;
    return findPrefix(text);
}

void TypeAheadComboBox::completeText()
{
    const QString typed = lineEdit()->text();
    const int caret = lineEdit()->cursorPosition();
    // The first entry whose start the typed letters make up whole: "o" begins the "oe" of
    // "Œuvre" but completes to the first name that begins with the letter o itself.
    int found = findPrefix(typed);
    qsizetype covered = -1;
    for (; found >= 0; found = findPrefix(typed, found + 1)) {
        covered = db::typedLength(itemText(found), typed);
        if (covered >= 0)
            break;
    }
    if (found < 0) {
        showText(-1, typed, caret);
        return;
    }
    const QString entry = itemText(found);
    // The caret after what was typed: "oe" is the one letter "Œ" of "Œuvre", blanks typed
    // before the name are gone.
    const int at = caret >= typed.size() ? int(covered) : std::min(caret, int(covered));
    showText(found, entry, at);
    lineEdit()->setSelection(int(entry.size()), at - int(entry.size()));  // caret stays at `at`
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
