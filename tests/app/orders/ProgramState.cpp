/*
 * Reads, without changing anything, what the program's window and database hold for tests that
 * drive it with keys and clicks. Screens come from ProgramWindow. Whether the program waits for
 * the user combines running commands from LeaveChecks, pending activations from ScreenHost and,
 * for a question box, the on-screen time from InputGate. control() looks first on the active
 * screen, then on the other shown screens from front to back. outcome() renders four tables
 * through rowsOf and every shown screen's visible named controls through shown() into one text
 * that tests can compare.
 */
#include "ProgramState.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QStringList>
#include <QWidget>

#include <algorithm>
#include <optional>
#include <string>

#include "platform/ui/AboutBox.h"
#include "platform/ui/AdminStandardConfirmDialog.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/InputGate.h"
#include "platform/ui/LeaveChecks.h"
#include "platform/ui/ProgramWindow.h"
#include "platform/ui/ScreenHost.h"
#include "app/data/DatabaseFunctions.h"
#include "platform/db/Connection.h"
#include "platform/db/ResultSet.h"

namespace programstate {

namespace {

/// Every row of `table` in the order of `orderBy`, each column quoted, a row a line.
QString rowsOf(const char *table, const char *orderBy)
{
    // The lease holds one connection for the whole function, so the column lookup and the row
    // query run on the same connection.
    DatabaseLease lease;
    db::Connection &connection = lease.connection();
    QStringList columns;
    for (db::ResultSet info = connection.query(std::string("PRAGMA table_info(") + table + ")"); !info.eof();
         info.moveNext())
        columns << QStringLiteral("quote(%1)").arg(info.text(QStringLiteral("name")));
    // Joining with || ',' || folds a row into the single column r; for columns a and b, a row of
    // 'x' and 3 comes back as 'x',3. An empty table yields an empty string.
    const QString sql = QStringLiteral("SELECT %1 AS r FROM %2 ORDER BY %3")
                            .arg(columns.join(QStringLiteral(" || ',' || ")), QLatin1String(table), QLatin1String(orderBy));
    QStringList rows;
    for (db::ResultSet rs = connection.query(sql.toStdString()); !rs.eof(); rs.moveNext())
        rows << rs.text(QStringLiteral("r"));
    return rows.join(u'\n');
}

/// What `w` shows, or nothing for a control that shows no value of its own.
std::optional<QString> shown(const QWidget &w, bool inQuestion)
{
    if (const auto *line = qobject_cast<const QLineEdit *>(&w))
        return line->text();
    if (const auto *combo = qobject_cast<const QComboBox *>(&w))
        return combo->currentText() + QStringLiteral(" #") + QString::number(combo->currentIndex());
    if (const auto *text = qobject_cast<const QPlainTextEdit *>(&w))
        return text->toPlainText();
    // Only checkable buttons show a value; a plain push button shows none here.
    if (const auto *button = qobject_cast<const QAbstractButton *>(&w); button && button->isCheckable())
        return button->isChecked() ? QStringLiteral("[x]") : QStringLiteral("[ ]");
    if (const auto *grid = qobject_cast<const ui::FlexGrid *>(&w)) {
        QStringList cells;
        for (int row = 1; row < grid->rows(); ++row) {
            QStringList line;
            for (int col = 0; col < grid->cols(); ++col)
                line << grid->textMatrix(row, col);
            cells << line.join(u'|');
        }
        return QStringLiteral("line ") + QString::number(grid->row()) + u'/' + QString::number(grid->rows() - 1) + u' '
               + cells.join(QStringLiteral(" / "));
    }
    // A label counts only inside a question, where its text is what the box says; labels on other
    // screens are left out.
    if (const auto *label = qobject_cast<const QLabel *>(&w); label && inQuestion)
        return label->text();
    return std::nullopt;
}

} // namespace

QWidget &window()
{
    return ui::ProgramWindow::instance();
}

QWidget *activeScreen()
{
    return ui::ProgramWindow::instance().activeScreen();
}

QList<QWidget *> shownScreens()
{
    return ui::ProgramWindow::instance().screens();
}

bool isQuestion(const QWidget *widget)
{
    return qobject_cast<const QMessageBox *>(widget) || qobject_cast<const ui::AdminStandardConfirmDialog *>(widget)
           || qobject_cast<const ui::AboutBox *>(widget);
}

std::optional<quint64> onScreenSince(const QWidget &box)
{
    return ui::InputGate::onScreenSince(box);
}

bool commandRuns()
{
    const QList<QWidget *> screens = shownScreens();
    // True if any shown screen runs a command, not just the active one.
    return std::any_of(screens.begin(), screens.end(), [](const QWidget *s) { return ui::LeaveChecks::commandRuns(*s); });
}

bool waitsForTheUser()
{
    QWidget *screen = activeScreen();
    // With no screen holding the keyboard, the program waits only when no screen is shown at all.
    if (!screen)
        return shownScreens().isEmpty();
    const ui::ScreenHost &host = ui::ScreenHost::instance();
    const QList<QWidget *> screens = host.visibleScreens();
    // A question also needs an on-screen time from InputGate, because until it has one it takes no
    // key typed.
    return !ui::LeaveChecks::commandRuns(*screen)
           && std::none_of(screens.begin(), screens.end(), [&host](QWidget *s) { return host.activationPending(*s); })
           && (!isQuestion(screen) || onScreenSince(*screen));
}

QWidget *control(const QString &name)
{
    QList<QWidget *> screens = shownScreens();
    // The active screen goes last, so the reverse walk looks at it first and then at the shown
    // screens from the front one back. The active screen may be visited twice, which changes
    // nothing.
    if (QWidget *active = activeScreen())
        screens.append(active);
    for (auto it = screens.crbegin(); it != screens.crend(); ++it) {
        // A hidden control with the name is passed over, and the search goes on to the next
        // screen.
        if (auto *found = (*it)->findChild<QWidget *>(name); found && found->isVisible())
            return found;
    }
    return nullptr;
}

QString outcome()
{
    QStringList out;
    // Each table is ordered by its key so the text is the same from run to run; order lines add
    // rowid to order lines with equal keys.
    out << QStringLiteral("orders:\n") + rowsOf("orders", "order_no");
    out << QStringLiteral("lines:\n") + rowsOf("order_item", "order_no, product_key, rowid");
    out << QStringLiteral("customers:\n") + rowsOf("customer", "customer_id");
    out << QStringLiteral("products:\n") + rowsOf("product", "product_key");
    const QWidget *focus = QApplication::focusWidget();
    const QWidget *active = activeScreen();
    for (QWidget *screen : shownScreens()) {
        QStringList parts;
        // A screen with no object name is named by its class.
        parts << (screen->objectName().isEmpty() ? QString::fromLatin1(screen->metaObject()->className())
                                                 : screen->objectName())
                     + (screen == active ? QStringLiteral(" (active)") : QString());
        // Only the screen that holds the focus widget gets a focus entry.
        if (focus && (focus == screen || screen->isAncestorOf(focus))) {
            QString where = QStringLiteral("focus ") + focus->objectName();
            if (const auto *line = qobject_cast<const QLineEdit *>(focus))
                where += QStringLiteral(" caret ") + QString::number(line->cursorPosition());
            parts << where;
        }
        const bool question = isQuestion(screen);
        QList<QWidget *> controls = screen->findChildren<QWidget *>();
        // Sorting by name makes the text independent of child creation order; the stable sort
        // keeps creation order among equal names.
        std::stable_sort(controls.begin(), controls.end(),
                         [](const QWidget *a, const QWidget *b) { return a->objectName() < b->objectName(); });
        for (const QWidget *w : controls) {
            // Unnamed children and Qt's internal qt_ children are skipped.
            if (!w->isVisible() || w->objectName().isEmpty() || w->objectName().startsWith(u"qt_"))
                continue;
            if (const std::optional<QString> value = shown(*w, question))
                parts << w->objectName() + u'=' + *value;
        }
        out << parts.join(QStringLiteral("; "));
    }
    return out.join(u'\n');
}

} // namespace programstate
