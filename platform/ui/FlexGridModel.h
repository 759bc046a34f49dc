#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QString>

#include <optional>
#include <vector>

namespace ui {

/// The cells behind FlexGrid: the texts of the data rows (model row 0 is the grid's row 1), the
/// headings with their alignment, and a background colour per cell. Texts live row by row in one
/// flat vector, so a fill of tens of thousands of rows is one move and one change signal, not a
/// widget item and a signal per cell.
///
/// Cells hold text only and are never editable. A heading never set shows its column number, as
/// the table widget did. Owned by its FlexGrid; user-interface thread only.
class FlexGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit FlexGridModel(QObject *parent = nullptr);
    ~FlexGridModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool removeRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;

    /// Rows added are empty; rows removed lose their texts and colours. Negative counts as 0.
    void setRows(int rows);
    void setColumns(int cols);

    /// Empty outside the table.
    QString text(int row, int col) const;
    /// Outside the table: ignored. Emits dataChanged only when the text changes.
    void setText(int row, int col, const QString &text);
    /// Replaces every row: `cells` holds columnCount() texts per row, row after row; a short last
    /// row is completed with empty texts. Colours of the rows that stay are kept.
    void setTexts(std::vector<QString> cells);
    /// Empties every text, headings included (they then show empty, not their number).
    void clearTexts();

    QString heading(int col) const;
    void setHeading(int col, const QString &text);
    void setHeadingAlignment(int col, Qt::Alignment alignment);

    /// Invalid when none was set.
    QColor background(int row, int col) const;
    void setBackground(int row, int col, const QColor &colour);

    /// Orders the rows' texts by column `col`, numerically (each text read as Val reads it) or as
    /// text ignoring case, keeping the order of equal rows. Texts move; colours stay where they are.
    void sortRows(int col, bool numeric);

private:
    struct Heading {
        std::optional<QString> text;  // never set: the column number shows
        std::optional<Qt::Alignment> alignment;
    };

    bool contains(int row, int col) const { return row >= 0 && row < m_rows && col >= 0 && col < m_cols; }
    std::size_t at(int row, int col) const { return std::size_t(row) * std::size_t(m_cols) + std::size_t(col); }
    template <class Before>
    void reorderRows(Before before);
    void allTextsChanged();

    int m_rows = 0;
    int m_cols = 0;
    std::vector<QString> m_texts;       // m_rows * m_cols
    std::vector<QColor> m_backgrounds;  // empty until a colour is set, then m_rows * m_cols
    std::vector<Heading> m_headings;    // m_cols
};

} // namespace ui
