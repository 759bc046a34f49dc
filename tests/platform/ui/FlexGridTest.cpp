/*
 * Tests a grid that keeps its headings as row 0 above the data rows. The grid's own calls (rows,
 * textMatrix, setRow, row) count that heading row. The view and model calls (currentRow, model
 * indexes, setCurrentCell, removeRow) count from the first data row, so grid row r is view row r -
 * 1. filled and column build and read a two-column grid so that each test can compare a whole
 * column as one string. The cases cover sorting, the current cell, filling all rows at once and
 * colours.
 */
#include "platform/ui/FlexGrid.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using ui::FlexGrid;

namespace {

// Each entry must hold a '|' so that cells.at(1) exists; the grid gets one row more than there are
// entries, for the headings.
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

// Reads grid rows 1 to rows() - 1, which skips the heading row. For example, after filled with
// "10|bob" and "9|Anne", column 0 reads "10 9".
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
    // rowCount leaves out the heading row, so 2 grid rows give 1.
    EXPECT_EQ(grid.rowCount(), 1);
    grid.setTextMatrix(0, 1, QStringLiteral("Filed As"));
    grid.setTextMatrix(1, 2, QStringLiteral("x"));
    // The texts of row 0 become the model's horizontal header.
    EXPECT_EQ(grid.model()->headerData(1, Qt::Horizontal).toString(), u"Filed As");
    EXPECT_EQ(grid.model()->headerData(2, Qt::Horizontal).toString(), u"3");  // never set: its number shows
    EXPECT_EQ(grid.textMatrix(1, 2), u"x");
    EXPECT_EQ(grid.textMatrix(1, 0), QString());
    EXPECT_EQ(grid.textMatrix(5, 0), QString());  // outside: empty, no crash
    grid.setTextMatrix(5, 0, QStringLiteral("ignored"));
    // Growing the grid keeps the cells already set; the new rows 2 and 3 start empty.
    grid.setRows(4);
    EXPECT_EQ(grid.textMatrix(1, 2), u"x");  // kept
    EXPECT_EQ(grid.textMatrix(3, 2), QString());
    grid.setColWidth(1, 3500);
    // 3500 / 15 is 233.3, which comes out as 233.
    EXPECT_EQ(grid.columnWidth(1), 233);  // 15 twips a pixel
    // Headings are cleared as well as data cells.
    grid.clearCells();
    EXPECT_EQ(grid.textMatrix(0, 1), QString());
    EXPECT_EQ(grid.textMatrix(1, 2), QString());
    EXPECT_EQ(grid.model()->headerData(2, Qt::Horizontal).toString(), QString());  // cleared: empty, no number
    EXPECT_EQ(grid.editTriggers(), QAbstractItemView::NoEditTriggers);
}

TEST(FlexGrid, sortsNumbersByValueAndTextIgnoringCaseKeepingEqualRowsInOrder)
{
    FlexGrid grid;
    filled(grid, {QStringLiteral("10|bob"), QStringLiteral("9|Anne"), QStringLiteral("100|anne"),
                  QStringLiteral("x|Bob")});
    // The values read as 10, 9, 100 and 0, so the order becomes x, 9, 10, 100.
    grid.sort(0, FlexGrid::SortMode::NumericAscending);
    EXPECT_EQ(column(grid, 0), u"x 9 10 100");  // text that is no number counts as 0
    // Sorting starts from the order the numeric sort left: x|Bob, 9|Anne, 10|bob, 100|anne. Anne
    // keeps its place before anne, and Bob before bob.
    grid.sort(1, FlexGrid::SortMode::TextAscendingNoCase);
    EXPECT_EQ(column(grid, 1), u"Anne anne Bob bob");
    EXPECT_EQ(column(grid, 0), u"9 100 x 10");  // rows move whole; equal names keep their order
    // None leaves the rows where they are.
    grid.sort(1, FlexGrid::SortMode::None);
    EXPECT_EQ(column(grid, 1), u"Anne anne Bob bob");
}

TEST(FlexGrid, textSortsAsTheListsOfNamesDo)
{
    FlexGrid grid;
    filled(grid, {QStringLiteral("1|Ouimet"), QStringLiteral("2|Île"), QStringLiteral("3|Œuvre"),
                  QStringLiteral("4|Eastman"), QStringLiteral("5|Irving"), QStringLiteral("6|Écuyer-Lévesque")});
    // Each accented capital sorts with its plain letter. Écuyer follows Eastman because c comes
    // after a, Île comes before Irving, and Œuvre comes before Ouimet as if it were spelled Oe.
    grid.sort(1, FlexGrid::SortMode::TextAscendingNoCase);
    EXPECT_EQ(column(grid, 1), u"Eastman Écuyer-Lévesque Île Irving Œuvre Ouimet");
}

TEST(FlexGrid, numericSortReadsEveryTextAsValDoes)
{
    FlexGrid grid;
    filled(grid, {QStringLiteral("1e1|ten"), QStringLiteral("007|seven"), QStringLiteral(" 5|five"),
                  QStringLiteral("x|zero"), QStringLiteral("12345678901234567|big"), QStringLiteral("-2|minus")});
    // Each text is read as a number: "1e1" is 10, "007" is 7, " 5" is 5 with the blank skipped,
    // "x" is 0, "-2" is -2, and the 17-digit text is the largest.
    grid.sort(0, FlexGrid::SortMode::NumericAscending);
    EXPECT_EQ(column(grid, 1), u"minus zero five seven ten big");
}

TEST(FlexGrid, currentCellFollowsCodeAndClicksAndDoubleClickNamesTheRow)
{
    FlexGrid grid;
    filled(grid, {QStringLiteral("1|a"), QStringLiteral("2|b")});
    grid.setRow(2);
    grid.setCol(1);
    // Grid row 2 is view row 1.
    EXPECT_EQ(grid.currentRow(), 1);
    EXPECT_EQ(grid.row(), 2);
    EXPECT_EQ(grid.col(), 1);
    grid.setRow(0);  // the heading row: no data row is current
    EXPECT_EQ(grid.row(), 0);
    EXPECT_EQ(grid.currentRow(), -1);
    // The view counts from the first data row, so its row 0 is grid row 1.
    grid.setCurrentCell(0, 0);  // as a click does
    EXPECT_EQ(grid.row(), 1);
    EXPECT_EQ(grid.col(), 0);
    QSignalSpy doubleClicked(&grid, &FlexGrid::rowDoubleClicked);
    // View row 1 is reported as grid row 2.
    emit grid.doubleClicked(grid.model()->index(1, 0));
    ASSERT_EQ(doubleClicked.size(), 1);
    EXPECT_EQ(doubleClicked.front().front().toInt(), 2);
}

TEST(FlexGrid, setDataRowsFillsEveryRowAtOnceAndKeepsTheCurrentCell)
{
    FlexGrid grid;
    filled(grid, {QStringLiteral("1|a"), QStringLiteral("2|b"), QStringLiteral("3|c")});
    grid.setRow(2);
    grid.setCol(1);
    QSignalSpy changed(grid.model(), &QAbstractItemModel::dataChanged);
    // The list is read across the two columns: 7,x then 8,y then 9, which makes three data rows.
    grid.setDataRows({QStringLiteral("7"), QStringLiteral("x"), QStringLiteral("8"), QStringLiteral("y"),
                      QStringLiteral("9")});  // the last row is short
    EXPECT_EQ(changed.size(), 1);  // one signal for the whole fill, not one per cell
    EXPECT_EQ(grid.rows(), 4);
    EXPECT_EQ(column(grid, 0), u"7 8 9");
    EXPECT_EQ(grid.textMatrix(3, 1), QString());
    EXPECT_EQ(grid.textMatrix(0, 1), u"Name");  // headings stay
    EXPECT_EQ(grid.currentRow(), 1);
    EXPECT_EQ(grid.row(), 2);
    EXPECT_EQ(grid.col(), 1);

    // Only one data row is left, so the current row, grid row 2, falls back to 1.
    grid.setDataRows({QStringLiteral("5"), QStringLiteral("z")});  // fewer rows: the current one goes
    EXPECT_EQ(grid.rows(), 2);
    EXPECT_EQ(grid.row(), 1);
    // With no data rows only the headings are left, and row() is 0.
    grid.setDataRows({});
    EXPECT_EQ(grid.rows(), 1);
    EXPECT_EQ(grid.row(), 0);
}

TEST(FlexGrid, coloursAndHeadingAlignmentReachTheView)
{
    FlexGrid grid;
    filled(grid, {QStringLiteral("2|b"), QStringLiteral("1|a")});
    // Cell (1,1) in grid terms is model index (0,1).
    grid.setCellBackground(1, 1, QColor(192, 192, 255));
    grid.setHeadingAlignment(0, Qt::AlignLeft | Qt::AlignBottom);
    EXPECT_EQ(grid.cellBackground(1, 1), QColor(192, 192, 255));
    EXPECT_FALSE(grid.cellBackground(2, 1).isValid());
    EXPECT_EQ(grid.model()->index(0, 1).data(Qt::BackgroundRole).value<QColor>(), QColor(192, 192, 255));
    EXPECT_EQ(grid.model()->headerData(0, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>(),
              Qt::AlignLeft | Qt::AlignBottom);
    grid.sort(0, FlexGrid::SortMode::NumericAscending);
    EXPECT_EQ(column(grid, 1), u"a b");
    EXPECT_EQ(grid.cellBackground(1, 1), QColor(192, 192, 255));  // texts move, colours stay in place
    // removeRow counts from the first data row, so 0 removes grid row 1, which holds "a" after the
    // sort.
    grid.removeRow(0);
    EXPECT_EQ(column(grid, 1), u"b");
    EXPECT_FALSE(grid.cellBackground(1, 1).isValid());  // the coloured row went with it
}
