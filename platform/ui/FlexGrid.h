#pragma once

#include <QTableView>
#include <QTableWidgetSelectionRange>

#include <cstdint>
#include <vector>

namespace ui {

class FlexGridModel;

/// The flexible grid of the search screens, with the forms run time's semantics over a table
/// view and its own model (FlexGridModel): grid row 0 is the heading row (shown as the table's
/// header), rows 1 to rows() - 1 are data rows; cells hold text only and the user cannot edit them.
///
/// - rows()/cols() count the heading row and every column; setRows() keeps the text of the rows
///   that stay and adds empty ones (setRows(2) after a clear is the "one empty data row");
/// - textMatrix(row, col) reads and writes any cell, row 0 the headings; setDataRows() fills
///   every data row at once, which a list of thousands of rows should use;
/// - column widths are given in twips (15 twips a pixel);
/// - row()/col() are the current cell, which a click on a data row also sets; row 0 is current
///   when no data row is;
/// - sort() orders the data rows by one column, numerically or as text in the order of the
///   program's lists of names (db::nameOrder: accents with their letter, case aside), keeping
///   the order of equal rows;
/// - a double click on a data row emits rowDoubleClicked(row).
///
/// The few table-widget calls the screens use (rowCount, currentRow, setCurrentCell, removeRow,
/// selectedRanges, setRangeSelected) keep that widget's meaning: 0-based data rows.
///
/// User-interface thread only.
class FlexGrid : public QTableView {
    Q_OBJECT
public:
    enum class SortMode : std::uint8_t { None = 0, NumericAscending, TextAscendingNoCase };

    static constexpr int TwipsPerPixel = 15;

    explicit FlexGrid(QWidget *parent = nullptr);
    ~FlexGrid() override;

    int rows() const { return rowCount() + 1; }
    /// At least 1 (the heading row).
    void setRows(int rows);
    int cols() const { return columnCount(); }
    void setCols(int cols);

    /// The text of a cell; empty outside the grid.
    QString textMatrix(int row, int col) const;
    /// Sets a cell's text; a cell outside the grid is ignored.
    void setTextMatrix(int row, int col, const QString &text);
    /// Replaces every data row at once: `cells` holds cols() texts per row, row after row (a
    /// short last row is completed with empty texts); rows() becomes 1 + the rows given. The
    /// current cell stays where it was when its row still exists.
    void setDataRows(std::vector<QString> cells);

    /// The alignment of a heading's text (left and vertically centred unless set).
    void setHeadingAlignment(int col, Qt::Alignment alignment);
    /// The background of a data cell; invalid when none was set.
    QColor cellBackground(int row, int col) const;
    void setCellBackground(int row, int col, const QColor &colour);

    int colWidth(int col) const { return columnWidth(col) * TwipsPerPixel; }
    void setColWidth(int col, int twips) { setColumnWidth(col, twips / TwipsPerPixel); }

    int row() const { return m_row; }
    void setRow(int row);
    int col() const { return m_col; }
    void setCol(int col);

    /// Orders the data rows by column `col`; SortMode::None leaves them. Numeric sort reads each
    /// cell as Val does (text that is no number counts as 0); text sort follows the working
    /// language's order of names.
    void sort(int col, SortMode mode);
    /// Empties every cell, headings included; rows and columns stay.
    void clearCells();

    int rowCount() const;
    int columnCount() const;
    /// -1 when no data row is current.
    int currentRow() const { return currentIndex().row(); }
    void setCurrentCell(int row, int col);
    void removeRow(int row);
    QList<QTableWidgetSelectionRange> selectedRanges() const;
    void setRangeSelected(const QTableWidgetSelectionRange &range, bool select);

signals:
    void rowDoubleClicked(int row);

private:
    void showCurrentCell();

    FlexGridModel *m_model = nullptr;
    int m_row = 0;
    int m_col = 0;
};

} // namespace ui
