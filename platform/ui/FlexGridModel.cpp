/*
 * Holds the grid's cells as one row-major vector of texts (cell r, c at r * columns + c), a
 * parallel vector of colours created only when the first colour is set, and one heading record per
 * column. Each size change is wrapped in the model's begin and end insert or remove calls, so
 * attached views stay in step. A fill, a clear or a sort emits one dataChanged over the whole
 * table. Sorting computes one key per row, stably sorts the row numbers, and rebuilds the texts in
 * that order.
 */
#include "platform/ui/FlexGridModel.h"

#include <algorithm>
#include <numeric>

#include "platform/basic/Numbers.h"
#include "platform/db/NameOrder.h"

namespace ui {

namespace {

// The sort key of a numeric column, as Val reads the text. Plain digits, by far the most common
// case (order and customer numbers), are read directly.
double numericKey(const QString &text)
{
    constexpr qsizetype ExactDigits = 15;  // a double holds every whole number of 15 digits
    // Empty text, text longer than 15 characters and any text holding a non-digit go to Val; 15
    // digits stay below 10^15, so value neither overflows nor loses precision as a double.
    if (text.isEmpty() || text.size() > ExactDigits)
        return basic::Val(text);
    qint64 value = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return basic::Val(text);
        value = value * 10 + (c.unicode() - u'0');
    }
    return double(value);
}

// Copies a row-by-row table into a new column count: the columns that stay keep their cells.
template <class T>
std::vector<T> restride(std::vector<T> &cells, int rows, int fromCols, int toCols)
{
    // The result starts value-initialised, so cells in added columns are null texts or invalid
    // colours.
    std::vector<T> result(std::size_t(rows) * std::size_t(toCols));
    const int kept = std::min(fromCols, toCols);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < kept; ++c)
            result[std::size_t(r) * toCols + c] = std::move(cells[std::size_t(r) * fromCols + c]);
    }
    return result;
}

} // namespace

FlexGridModel::FlexGridModel(QObject *parent) : QAbstractTableModel(parent)
{
}

FlexGridModel::~FlexGridModel() = default;

int FlexGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int FlexGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_cols;
}

QVariant FlexGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !contains(index.row(), index.column()))
        return QVariant();
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        // A cell never written has no text at all, as a cell without a table-widget item had.
        const QString &text = m_texts[at(index.row(), index.column())];
        // QString::clear also makes a text null, so a cleared cell likewise returns no data.
        return text.isNull() ? QVariant() : QVariant(text);
    }
    if (role == Qt::BackgroundRole) {
        const QColor colour = background(index.row(), index.column());
        return colour.isValid() ? QVariant(colour) : QVariant();
    }
    return QVariant();
}

QVariant FlexGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    const bool horizontal = orientation == Qt::Horizontal && section >= 0 && section < m_cols;
    if (horizontal && role == Qt::TextAlignmentRole && m_headings[section].alignment)
        return QVariant::fromValue(*m_headings[section].alignment);
    if (role != Qt::DisplayRole)
        return QVariant();
    if (horizontal && m_headings[section].text)
        return *m_headings[section].text;
    // Vertical headers, and columns whose heading was never set, show the 1-based section number,
    // so column 0 shows 1.
    return section + 1;
}

Qt::ItemFlags FlexGridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // There is no ItemIsEditable flag: cells can be selected but never edited.
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
}

bool FlexGridModel::removeRows(int row, int count, const QModelIndex &parent)
{
    if (parent.isValid() || row < 0 || count <= 0 || row + count > m_rows)
        return false;
    beginRemoveRows(QModelIndex(), row, row + count - 1);
    // Rows are contiguous in the flat vector: removing rows 1 and 2 of a 3-column table erases
    // elements at(1, 0) = 3 up to at(3, 0) = 9, excluding 9.
    const auto first = std::ptrdiff_t(at(row, 0));
    const auto last = std::ptrdiff_t(at(row + count, 0));
    m_texts.erase(m_texts.begin() + first, m_texts.begin() + last);
    if (!m_backgrounds.empty())
        m_backgrounds.erase(m_backgrounds.begin() + first, m_backgrounds.begin() + last);
    m_rows -= count;
    endRemoveRows();
    return true;
}

void FlexGridModel::setRows(int rows)
{
    rows = std::max(rows, 0);
    if (rows < m_rows) {
        removeRows(rows, m_rows - rows);
    } else if (rows > m_rows) {
        // New rows are announced as the last rows before the storage grows to at(rows, 0), which
        // is rows * columns.
        beginInsertRows(QModelIndex(), m_rows, rows - 1);
        m_rows = rows;
        m_texts.resize(at(rows, 0));
        if (!m_backgrounds.empty())
            m_backgrounds.resize(m_texts.size());
        endInsertRows();
    }
}

void FlexGridModel::setColumns(int cols)
{
    cols = std::max(cols, 0);
    if (cols == m_cols)
        return;
    // Columns are only ever added or removed at the end, and the texts are restrided while m_cols
    // still holds the old width.
    if (cols < m_cols)
        beginRemoveColumns(QModelIndex(), cols, m_cols - 1);
    else
        beginInsertColumns(QModelIndex(), m_cols, cols - 1);
    m_texts = restride(m_texts, m_rows, m_cols, cols);
    if (!m_backgrounds.empty())
        m_backgrounds = restride(m_backgrounds, m_rows, m_cols, cols);
    m_headings.resize(std::size_t(cols));
    // Taken before m_cols changes, to choose the end call that matches the begin call.
    const bool removed = cols < m_cols;
    m_cols = cols;
    if (removed)
        endRemoveColumns();
    else
        endInsertColumns();
}

QString FlexGridModel::text(int row, int col) const
{
    return contains(row, col) ? m_texts[at(row, col)] : QString();
}

void FlexGridModel::setText(int row, int col, const QString &text)
{
    if (!contains(row, col) || m_texts[at(row, col)] == text)
        return;
    m_texts[at(row, col)] = text;
    const QModelIndex cell = index(row, col);
    emit dataChanged(cell, cell);
}

void FlexGridModel::setTexts(std::vector<QString> cells)
{
    // The row count is the number of cells divided by the columns, rounded up: 7 cells in 3
    // columns give 3 rows, and the last row is padded with 2 empty texts. With no columns, the
    // width 1 only avoids dividing by zero, and the result is 0 rows.
    const std::size_t width = std::size_t(std::max(m_cols, 1));
    const int rows = m_cols > 0 ? int((cells.size() + width - 1) / width) : 0;
    cells.resize(std::size_t(rows) * std::size_t(m_cols));
    if (rows > m_rows) {
        // The new rows take their texts at once: no empty texts made only to be replaced.
        beginInsertRows(QModelIndex(), m_rows, rows - 1);
        m_rows = rows;
        m_texts = std::move(cells);
        if (!m_backgrounds.empty())
            m_backgrounds.resize(m_texts.size());
        endInsertRows();
    } else {
        // With no more rows than before, setRows first removes the surplus rows and their colours,
        // then the texts are replaced whole.
        setRows(rows);
        m_texts = std::move(cells);
    }
    // One signal covers every cell, since the rows that stayed have new texts too.
    allTextsChanged();
}

void FlexGridModel::clearTexts()
{
    for (QString &text : m_texts)
        text.clear();
    for (Heading &heading : m_headings)
        heading.text = QString();
    allTextsChanged();
    // dataChanged does not cover headers, so the heading texts need their own signal.
    if (m_cols > 0)
        emit headerDataChanged(Qt::Horizontal, 0, m_cols - 1);
}

QString FlexGridModel::heading(int col) const
{
    return col >= 0 && col < m_cols ? m_headings[col].text.value_or(QString()) : QString();
}

void FlexGridModel::setHeading(int col, const QString &text)
{
    if (col < 0 || col >= m_cols)
        return;
    m_headings[col].text = text;
    emit headerDataChanged(Qt::Horizontal, col, col);
}

void FlexGridModel::setHeadingAlignment(int col, Qt::Alignment alignment)
{
    if (col < 0 || col >= m_cols)
        return;
    m_headings[col].alignment = alignment;
    emit headerDataChanged(Qt::Horizontal, col, col);
}

QColor FlexGridModel::background(int row, int col) const
{
    return contains(row, col) && !m_backgrounds.empty() ? m_backgrounds[at(row, col)] : QColor();
}

void FlexGridModel::setBackground(int row, int col, const QColor &colour)
{
    if (!contains(row, col))
        return;
    // The first colour creates colours for the whole table, all invalid except this one; later
    // size changes keep that vector in step.
    if (m_backgrounds.empty())
        m_backgrounds.resize(m_texts.size());
    m_backgrounds[at(row, col)] = colour;
    const QModelIndex cell = index(row, col);
    emit dataChanged(cell, cell, {Qt::BackgroundRole});
}

void FlexGridModel::sortRows(int col, bool numeric)
{
    if (col < 0 || col >= m_cols || m_rows < 2)
        return;
    if (numeric) {
        std::vector<double> keys(std::size_t(m_rows), 0.0);  // each text read once, not at every comparison
        for (int r = 0; r < m_rows; ++r)
            keys[std::size_t(r)] = numericKey(m_texts[at(r, col)]);
        // Rows with equal numbers keep their order through the stable sort: keys 3, 1, 3 order the
        // rows 1, 0, 2.
        reorderRows([&keys](int a, int b) { return keys[std::size_t(a)] < keys[std::size_t(b)]; });
    } else {
        // Text sorts as the lists of names do (db::nameOrder: "Écuyer" with the E's, not after
        // "Zoe"), case only breaking ties, and rows that tie keep their order.
        std::vector<QString> texts;
        std::vector<qint64> rows;
        texts.reserve(std::size_t(m_rows));
        rows.reserve(std::size_t(m_rows));
        for (int r = 0; r < m_rows; ++r) {
            texts.push_back(m_texts[at(r, col)]);
            rows.push_back(r);
        }
        std::vector<std::size_t> rank(static_cast<std::size_t>(m_rows));
        // rank turns nameOrder's list of positions into each row's place: the order 2, 0, 1 gives
        // the ranks 1, 2, 0.
        const std::vector<std::size_t> order = db::nameOrder(texts, rows);
        for (std::size_t i = 0; i < order.size(); ++i)
            rank[order[i]] = i;
        reorderRows([&rank](int a, int b) { return rank[std::size_t(a)] < rank[std::size_t(b)]; });
    }
}

template <class Before>
void FlexGridModel::reorderRows(Before before)
{
    std::vector<int> order(static_cast<std::size_t>(m_rows));
    // order starts as 0, 1, ..., m_rows - 1 and ends as the old row numbers in their new order.
    std::iota(order.begin(), order.end(), 0);
    // Rows that are in order already stay as they are: a stable sort would not move them either.
    if (std::is_sorted(order.begin(), order.end(), before))
        return;
    std::stable_sort(order.begin(), order.end(), before);
    std::vector<QString> sorted;
    sorted.reserve(m_texts.size());
    for (int r : order) {
        for (int c = 0; c < m_cols; ++c)
            sorted.push_back(std::move(m_texts[at(r, c)]));
    }
    m_texts = std::move(sorted);
    allTextsChanged();
}

void FlexGridModel::allTextsChanged()
{
    // A table with no rows or no columns has no corner cells, so nothing is emitted.
    if (m_rows > 0 && m_cols > 0)
        emit dataChanged(index(0, 0), index(m_rows - 1, m_cols - 1));
}

} // namespace ui
