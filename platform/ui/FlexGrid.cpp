#include "platform/ui/FlexGrid.h"

#include <QHeaderView>

#include <algorithm>
#include <vector>

#include "platform/basic/Numbers.h"

namespace ui {

FlexGrid::FlexGrid(QWidget *parent) : QTableWidget(parent)
{
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setWordWrap(false);
    verticalHeader()->hide();
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    connect(this, &QTableWidget::currentCellChanged, this, [this](int row, int col) {
        if (row >= 0)
            m_row = row + 1;
        if (col >= 0)
            m_col = col;
    });
    connect(this, &QTableWidget::cellDoubleClicked, this, [this](int row) { emit rowDoubleClicked(row + 1); });
}

FlexGrid::~FlexGrid() = default;

void FlexGrid::setRows(int rows)
{
    setRowCount(std::max(rows, 1) - 1);
    m_row = std::min(m_row, rowCount());
}

void FlexGrid::setCols(int cols)
{
    setColumnCount(std::max(cols, 0));
    m_col = std::clamp(m_col, 0, std::max(columnCount() - 1, 0));
}

QString FlexGrid::textMatrix(int row, int col) const
{
    if (col < 0 || col >= columnCount() || row < 0 || row > rowCount())
        return QString();
    const QTableWidgetItem *cell = row == 0 ? horizontalHeaderItem(col) : item(row - 1, col);
    return cell ? cell->text() : QString();
}

void FlexGrid::setTextMatrix(int row, int col, const QString &text)
{
    if (col < 0 || col >= columnCount() || row < 0 || row > rowCount())
        return;
    if (row == 0) {
        setHorizontalHeaderItem(col, new QTableWidgetItem(text));
        return;
    }
    if (QTableWidgetItem *cell = item(row - 1, col))
        cell->setText(text);
    else
        setItem(row - 1, col, new QTableWidgetItem(text));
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
    if (row >= 1 && col < columnCount())
        setCurrentCell(row - 1, col);
    else
        setCurrentIndex(QModelIndex());
    m_row = row;  // the signal of setCurrentCell must not move them
    m_col = col;
}

void FlexGrid::sort(int col, SortMode mode)
{
    if (mode == SortMode::None || col < 0 || col >= columnCount())
        return;
    std::vector<QStringList> data;
    for (int r = 1; r < rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < cols(); ++c)
            cells << textMatrix(r, c);
        data.push_back(cells);
    }
    const auto before = [col, mode](const QStringList &a, const QStringList &b) {
        if (mode == SortMode::NumericAscending)
            return basic::Val(a.at(col)) < basic::Val(b.at(col));
        return QString::compare(a.at(col), b.at(col), Qt::CaseInsensitive) < 0;
    };
    std::stable_sort(data.begin(), data.end(), before);
    for (int r = 1; r < rows(); ++r) {
        for (int c = 0; c < cols(); ++c)
            setTextMatrix(r, c, data[std::size_t(r - 1)].at(c));
    }
}

void FlexGrid::clearCells()
{
    for (int r = 0; r < rows(); ++r) {
        for (int c = 0; c < cols(); ++c)
            setTextMatrix(r, c, QString());
    }
}

} // namespace ui
