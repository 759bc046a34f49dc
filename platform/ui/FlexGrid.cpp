/*
 * Maps the grid's heading-first rows onto a read-only table view with single-row selection over a
 * FlexGridModel that holds data rows only: grid row r is model row r - 1, and grid row 0 goes to
 * the model's headings. m_row and m_col hold the current cell in grid numbering. The view's
 * current-changed signal updates them, setRow and setCol push them to the view through
 * showCurrentCell, and each size change clamps them.
 */
#include "platform/ui/FlexGrid.h"

#include <QHeaderView>
#include <QItemSelectionModel>

#include <algorithm>

#include "platform/ui/FlexGridModel.h"

namespace ui {

FlexGrid::FlexGrid(QWidget *parent) : QTableView(parent), m_model(new FlexGridModel(this))
{
    setModel(m_model);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setWordWrap(false);
    verticalHeader()->hide();
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &current) {
        // An invalid index has row and column -1; the stored cell is then kept rather than reset.
        if (current.row() >= 0)
            m_row = current.row() + 1;
        if (current.column() >= 0)
            m_col = current.column();
    });
    connect(this, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex &index) { emit rowDoubleClicked(index.row() + 1); });
}

FlexGrid::~FlexGrid() = default;

int FlexGrid::rowCount() const
{
    return m_model->rowCount();
}

int FlexGrid::columnCount() const
{
    return m_model->columnCount();
}

void FlexGrid::setRows(int rows)
{
    // The model has no heading row, so setRows(3) gives 2 data rows; 0 or less gives none.
    m_model->setRows(std::max(rows, 1) - 1);
    // m_row may equal rowCount(), which is the last data row in grid numbering.
    m_row = std::min(m_row, rowCount());
}

void FlexGrid::setCols(int cols)
{
    m_model->setColumns(cols);
    m_col = std::clamp(m_col, 0, std::max(columnCount() - 1, 0));
}

QString FlexGrid::textMatrix(int row, int col) const
{
    // Row 0 reads the heading; a heading never set reads empty, though the header shows its
    // number.
    return row == 0 ? m_model->heading(col) : m_model->text(row - 1, col);
}

void FlexGrid::setTextMatrix(int row, int col, const QString &text)
{
    if (row == 0)
        m_model->setHeading(col, text);
    else
        m_model->setText(row - 1, col, text);
}

void FlexGrid::setDataRows(std::vector<QString> cells)
{
    m_model->setTexts(std::move(cells));
    m_row = std::min(m_row, rowCount());
}

void FlexGrid::setHeadingAlignment(int col, Qt::Alignment alignment)
{
    m_model->setHeadingAlignment(col, alignment);
}

QColor FlexGrid::cellBackground(int row, int col) const
{
    // Row 0 becomes model row -1, which the model treats as outside the table, so headings have no
    // background.
    return m_model->background(row - 1, col);
}

void FlexGrid::setCellBackground(int row, int col, const QColor &colour)
{
    m_model->setBackground(row - 1, col, colour);
}

void FlexGrid::setRow(int row)
{
    m_row = std::clamp(row, 0, rowCount());
    showCurrentCell();
}

void FlexGrid::setCol(int col)
{
    m_col = std::clamp(col, 0, std::max(columnCount() - 1, 0));
    showCurrentCell();
}

void FlexGrid::showCurrentCell()
{
    const int row = m_row;
    const int col = m_col;
    // Row 0, or a column past the end, has no cell in the view, so the view's current index is
    // cleared.
    if (row >= 1 && col < columnCount())
        setCurrentCell(row - 1, col);
    else
        setCurrentIndex(QModelIndex());
    m_row = row;  // the current-changed signal must not move them
    m_col = col;
}

void FlexGrid::sort(int col, SortMode mode)
{
    if (mode != SortMode::None)
        m_model->sortRows(col, mode == SortMode::NumericAscending);
}

void FlexGrid::clearCells()
{
    m_model->clearTexts();
}

void FlexGrid::setCurrentCell(int row, int col)
{
    setCurrentIndex(m_model->index(row, col));
}

void FlexGrid::removeRow(int row)
{
    m_model->removeRows(row, 1);
}

QList<QTableWidgetSelectionRange> FlexGrid::selectedRanges() const
{
    QList<QTableWidgetSelectionRange> ranges;
    for (const QItemSelectionRange &range : selectionModel()->selection())
        ranges.append(QTableWidgetSelectionRange(range.top(), range.left(), range.bottom(), range.right()));
    return ranges;
}

void FlexGrid::setRangeSelected(const QTableWidgetSelectionRange &range, bool select)
{
    // A range that reaches outside the model is ignored whole, not cut to fit.
    if (!m_model->hasIndex(range.topRow(), range.leftColumn())
        || !m_model->hasIndex(range.bottomRow(), range.rightColumn()))
        return;
    const QItemSelection cells(m_model->index(range.topRow(), range.leftColumn()),
                               m_model->index(range.bottomRow(), range.rightColumn()));
    selectionModel()->select(cells, select ? QItemSelectionModel::Select : QItemSelectionModel::Deselect);
}

} // namespace ui
