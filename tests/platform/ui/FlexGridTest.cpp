#include "platform/ui/FlexGrid.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using ui::FlexGrid;

namespace {

FlexGrid &filled(FlexGrid &grid, const QStringList &rows)
{
    grid.setCols(2);
    grid.setRows(int(rows.size()) + 1);
    grid.setTextMatrix(0, 0, QStringLiteral("Number"));
    grid.setTextMatrix(0, 1, QStringLiteral("Name"));
    for (int r = 0; r < rows.size(); ++r) {
        const QStringList cells = rows.at(r).split(u'|');
        grid.setTextMatrix(r + 1, 0, cells.at(0));
        grid.setTextMatrix(r + 1, 1, cells.at(1));
    }
    return grid;
}

QString column(const FlexGrid &grid, int col)
{
    QStringList cells;
    for (int r = 1; r < grid.rows(); ++r)
        cells << grid.textMatrix(r, col);
    return cells.join(u' ');
}

} // namespace

TEST(FlexGrid, rowsColumnsHeadingsAndWidthsAsTheFormsGridHadThem)
{
    FlexGrid grid;
    grid.setCols(3);
    grid.setRows(2);  // the heading row and one empty data row
    EXPECT_EQ(grid.rows(), 2);
    EXPECT_EQ(grid.rowCount(), 1);
    grid.setTextMatrix(0, 1, QStringLiteral("Filed As"));
    grid.setTextMatrix(1, 2, QStringLiteral("x"));
    EXPECT_EQ(grid.horizontalHeaderItem(1)->text(), u"Filed As");
    EXPECT_EQ(grid.textMatrix(1, 2), u"x");
    EXPECT_EQ(grid.textMatrix(1, 0), QString());
    EXPECT_EQ(grid.textMatrix(5, 0), QString());  // outside: empty, no crash
    grid.setTextMatrix(5, 0, QStringLiteral("ignored"));
    grid.setRows(4);
    EXPECT_EQ(grid.textMatrix(1, 2), u"x");  // kept
    EXPECT_EQ(grid.textMatrix(3, 2), QString());
    grid.setColWidth(1, 3500);
    EXPECT_EQ(grid.columnWidth(1), 233);  // 15 twips a pixel
    grid.clearCells();
    EXPECT_EQ(grid.textMatrix(0, 1), QString());
    EXPECT_EQ(grid.textMatrix(1, 2), QString());
    EXPECT_EQ(grid.editTriggers(), QAbstractItemView::NoEditTriggers);
}

TEST(FlexGrid, sortsNumbersByValueAndTextIgnoringCaseKeepingEqualRowsInOrder)
{
    FlexGrid grid;
    filled(grid, {QStringLiteral("10|bob"), QStringLiteral("9|Anne"), QStringLiteral("100|anne"),
                  QStringLiteral("x|Bob")});
    grid.sort(0, FlexGrid::SortMode::NumericAscending);
    EXPECT_EQ(column(grid, 0), u"x 9 10 100");  // text that is no number counts as 0
    grid.sort(1, FlexGrid::SortMode::TextAscendingNoCase);
    EXPECT_EQ(column(grid, 1), u"Anne anne Bob bob");
    EXPECT_EQ(column(grid, 0), u"9 100 x 10");  // rows move whole; equal names keep their order
    grid.sort(1, FlexGrid::SortMode::None);
    EXPECT_EQ(column(grid, 1), u"Anne anne Bob bob");
}

TEST(FlexGrid, currentCellFollowsCodeAndClicksAndDoubleClickNamesTheRow)
{
    FlexGrid grid;
    filled(grid, {QStringLiteral("1|a"), QStringLiteral("2|b")});
    grid.setRow(2);
    grid.setCol(1);
    EXPECT_EQ(grid.currentRow(), 1);
    EXPECT_EQ(grid.row(), 2);
    EXPECT_EQ(grid.col(), 1);
    grid.setRow(0);  // the heading row: no data row is current
    EXPECT_EQ(grid.row(), 0);
    EXPECT_EQ(grid.currentRow(), -1);
    grid.setCurrentCell(0, 0);  // as a click does
    EXPECT_EQ(grid.row(), 1);
    EXPECT_EQ(grid.col(), 0);
    QSignalSpy doubleClicked(&grid, &FlexGrid::rowDoubleClicked);
    emit grid.cellDoubleClicked(1, 0);
    ASSERT_EQ(doubleClicked.size(), 1);
    EXPECT_EQ(doubleClicked.front().front().toInt(), 2);
}
