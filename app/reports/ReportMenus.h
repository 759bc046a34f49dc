#pragma once

#include <functional>

class QBoxLayout;
class QWidget;

namespace reports {

/// The menu bar the report screens share, on top of `layout`: File (mnuSelect "Select Report"
/// runs `select`, mnuClose runs `close`), Edit (Undo, Cut, Copy, Paste and Clear act on the
/// focused box) and Help (Contents opens the help at its start page, About the About box). Items
/// carry their names and string ids. User-interface thread only.
void addReportMenus(QWidget &screen, QBoxLayout &layout, const std::function<void()> &select,
                    const std::function<void()> &close);

} // namespace reports
