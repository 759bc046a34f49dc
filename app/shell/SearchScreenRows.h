#pragma once

#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include <initializer_list>

// The two rows the search screens (customers, products, orders) lay out alike around their grid.
namespace shell::admin {

/// The sort button and the list of columns to sort by, at the left of a row of their own.
inline void addSortRow(QBoxLayout &page, QPushButton *sortButton, QComboBox *columns)
{
    auto *row = new QHBoxLayout;
    row->addWidget(sortButton);
    row->addWidget(columns);
    row->addStretch();
    page.addLayout(row);
}

/// The row under the grid: the row-count caption and count at the left, the commands at the right.
inline void addCountRow(QBoxLayout &page, QLabel *caption, QLabel *count,
                        std::initializer_list<QPushButton *> commands)
{
    auto *row = new QHBoxLayout;
    row->addWidget(caption);
    row->addWidget(count);
    row->addStretch();
    for (QPushButton *command : commands)
        row->addWidget(command);
    page.addLayout(row);
}

} // namespace shell::admin
