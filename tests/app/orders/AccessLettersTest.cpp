// Every screen, in both languages, in each state the user meets it in (each tab, each report of the
// report list, a new and a stored record, the item screen's Add and Modify): no two controls it
// shows share an access letter, nor two menus of its bar, nor two items of one menu. An Alt+letter
// that two share only moves the focus between them.

#include <QAbstractButton>
#include <QGroupBox>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>

#include <map>

#include "OrderScreenTest.h"
#include "app/customers/CustomerFunctions.h"
#include "app/customers/CustomerScreens.h"
#include "app/products/ProductFunctions.h"
#include "app/products/ProductScreens.h"
#include "app/reports/ReportScreens.h"
#include "app/shell/AdminScreens.h"
#include "app/shell/DashboardLinks.h"
#include "platform/ui/ProgramWindow.h"

namespace {

/// The access letter of a caption as Qt reads it ("Sa&ve": "Alt+V"; "&&" is no letter), or "".
QString letterOf(const QString &caption)
{
    // An empty key sequence turns into "", which is how a caption with no letter, or one with only
    // "&&", is told apart.
    return QKeySequence::mnemonic(caption).toString(QKeySequence::PortableText);
}

// Falls back to the caption when the object has no name, so a clash report still says which
// control is meant.
QString nameOf(const QObject &control, const QString &caption)
{
    return control.objectName().isEmpty() ? caption : control.objectName();
}

/// "Alt+H: cmdHelp, mnuHelp" for each letter that more than one of `captions` (name, caption) has.
QStringList shared(const std::vector<std::pair<QString, QString>> &captions)
{
    // The map sorts by letter, so the report comes out in a stable order. The names under each
    // letter keep the order the captions came in.
    std::map<QString, QStringList> byLetter;
    for (const auto &[name, caption] : captions) {
        const QString letter = letterOf(caption);
        // Captions without a letter are left out. Otherwise every one of them would gather under
        // "" and read as one clash.
        if (!letter.isEmpty())
            byLetter[letter] << name;
    }
    QStringList found;
    for (const auto &[letter, names] : byLetter) {
        // A letter that only one caption has is fine. With ("cmdHelp", "&Help"), ("mnuHelp",
        // "&Help") and ("cmdSave", "&Save"), only "Alt+H: cmdHelp, mnuHelp" is found.
        if (names.size() > 1)
            found << letter + QStringLiteral(": ") + names.join(QStringLiteral(", "));
    }
    return found;
}

/// The captions whose letters act on `window` as it is now: its visible buttons, options and
/// check boxes, frames, labels that lead to a box, tabs and the menus of its bar.
std::vector<std::pair<QString, QString>> windowCaptions(const QWidget &window)
{
    std::vector<std::pair<QString, QString>> captions;
    // findChildren searches the whole tree under the window, so the next line must drop widgets
    // that belong to another screen or are not shown.
    for (const QWidget *w : window.findChildren<QWidget *>()) {
        // Only widgets that screenOf gives as this very window count, and only visible ones. A
        // hidden tab page's controls therefore drop out until their tab is made current.
        if (ui::ProgramWindow::screenOf(w) != &window || !w->isVisible())
            continue;
        // QAbstractButton covers push buttons, option buttons, check boxes and tool buttons alike.
        // All of them take their letter from text().
        if (const auto *button = qobject_cast<const QAbstractButton *>(w)) {
            captions.emplace_back(nameOf(*button, button->text()), button->text());
        } else if (const auto *label = qobject_cast<const QLabel *>(w); label && label->buddy()) {
            captions.emplace_back(nameOf(*label, label->text()), label->text());
        } else if (const auto *frame = qobject_cast<const QGroupBox *>(w)) {
            captions.emplace_back(nameOf(*frame, frame->title()), frame->title());
        } else if (const auto *tabs = qobject_cast<const QTabBar *>(w)) {
            // Each tab is named by its bar's object name and index, such as "name[2]", since tabs
            // have no object names of their own.
            for (int i = 0; i < tabs->count(); ++i)
                captions.emplace_back(tabs->objectName() + u'[' + QString::number(i) + u']', tabs->tabText(i));
        } else if (const auto *bar = qobject_cast<const QMenuBar *>(w)) {
            // Only the titles of the bar's menus are gathered here, next to the window's controls,
            // because Alt opens them from the same window. Their items are compared apart, in
            // noteMenu.
            for (const QAction *menu : bar->actions()) {
                if (menu->isVisible())
                    captions.emplace_back(menu->menu() ? menu->menu()->objectName() : menu->objectName(), menu->text());
            }
        }
    }
    return captions;
}

/// What shares a letter in `menu` and its submenus.
void noteMenu(const QMenu &menu, QStringList &found)
{
    // The items of one menu are compared only with each other, since an item's letter acts only
    // while its menu is open.
    std::vector<std::pair<QString, QString>> items;
    for (const QAction *item : menu.actions()) {
        // Separators carry no caption, and hidden items do not answer their letter, so neither can
        // clash.
        if (!item->isVisible() || item->isSeparator())
            continue;
        items.emplace_back(nameOf(*item, item->text()), item->text());
        // Submenus are walked depth first. A submenu's clashes are therefore written before those
        // of the menu that holds it.
        if (item->menu())
            noteMenu(*item->menu(), found);
    }
    for (const QString &letter : shared(items))
        found << menu.objectName() + u' ' + letter;
}

/// What `window` shows now that shares a letter: on the window itself, then in each menu of its bar.
QStringList sharedLetters(const QWidget &window)
{
    // The window's controls and its bar's menu titles form one pool. Then each menu of each bar is
    // checked on its own.
    QStringList found = shared(windowCaptions(window));
    for (const QMenuBar *bar : window.findChildren<QMenuBar *>()) {
        for (const QAction *menu : bar->actions()) {
            if (menu->menu())
                noteMenu(*menu->menu(), found);
        }
    }
    return found;
}

class AccessLettersTest : public OrderScreenTest {
protected:
    void SetUp() override
    {
        // The base SetUp runs before the screens are registered, so the registrations act on the
        // fixture it prepared.
        OrderScreenTest::SetUp();
        customers::registerCustomerScreens();
        orders::registerOrderScreens();
        products::registerProductScreens();
        reports::registerReportScreens();
        shell::registerAdminScreens();
    }

    void TearDown() override
    {
        // Each dashboard link's opener is reset to an empty function, so the screens registered in
        // SetUp are not reachable from later tests.
        for (const char *link : shell::ScreenLinks)
            shell::setScreenOpener(QLatin1String(link), {});
        OrderScreenTest::TearDown();
    }

    /// Writes down what `window` shows that shares a letter, in each state of its tab bars.
    void look(QWidget &window, const QString &where)
    {
        activate();
        // `seen` gets one entry per call, however many tabs the window has. It is later compared
        // with the list of places walked.
        seen << where;
        // A window with no visible tab bar is noted once under `where`. A window with one is noted
        // once per tab, with the tab's caption added to the place.
        bool tabbed = false;
        for (QTabBar *tabs : window.findChildren<QTabBar *>()) {
            if (!tabs->isVisible())
                continue;
            tabbed = true;
            const int current = tabs->currentIndex();
            for (int i = 0; i < tabs->count(); ++i) {
                // Each page is made current before it is noted, since only the current page's
                // controls are visible and counted.
                tabs->setCurrentIndex(i);
                activate();
                note(window, where + QStringLiteral(" tab ") + tabs->tabText(i));
            }
            // The tab that was current is put back, so the steps that follow find the screen as
            // they left it.
            tabs->setCurrentIndex(current);
        }
        if (!tabbed)
            note(window, where);
    }

    void note(const QWidget &window, const QString &where)
    {
        for (const QString &letter : sharedLetters(window))
            found << where + QStringLiteral(": ") + letter;
    }

    /// Runs the dashboard's link and `steps` on the screen `name` it shows, modal or not.
    void openLink(const char *link, const QString &name, const std::function<void(QDialog &)> &steps)
    {
        bool reached = false;
        // `run` marks the screen as reached and then runs the steps. The same function serves a
        // modal screen and a modeless one.
        const auto run = [&](QDialog &screen) {
            reached = true;
            steps(screen);
        };
        // The steps are handed to thenOnModal before the link runs, because a modal screen blocks
        // inside the opener call that follows.
        thenOnModal(run, name);
        shell::screenOpener(QLatin1String(link))();
        activate();
        if (!reached) {  // a modeless screen
            // No modal screen took the steps, so the pending wait for one is ended before the
            // screen is looked for among the open ones.
            testsupport::endUnusedModalAnswers();
            // The first visible top-level screen with the expected object name gets the steps. It
            // is then closed, since it has no modal loop whose end would close it.
            for (QWidget *top : ui::ProgramWindow::instance().screens()) {
                if (top->objectName() == name && top->isVisible()) {
                    run(static_cast<QDialog &>(*top));
                    top->close();
                    break;
                }
            }
        }
        flush();
        // `reached` stays false when no screen named `name` appeared, modal or not. The link is
        // printed to tell which one failed.
        EXPECT_TRUE(reached) << link;
    }

    /// Leaves `screen` by its own Close or Cancel button, as the user would.
    static void leave(QDialog &screen)
    {
        // Close is tried before Cancel, and only a visible button counts. If neither is shown, the
        // dialog is closed directly.
        for (const char *name : {"cmdClose", "cmdCancel"}) {
            if (auto *b = screen.findChild<QPushButton *>(QLatin1String(name)); b && b->isVisible()) {
                b->click();
                return;
            }
        }
        screen.close();
    }

    QStringList seen;
    QStringList found;
};

TEST_F(AccessLettersTest, noTwoControlsOfAScreenShareALetterInEitherLanguage)
{
    for (const char *language : {"english", "french"}) {
        setLanguage(language);
        // The language prefix, such as "english ", starts every place noted, to match the list
        // built at the end.
        const QString in = QLatin1String(language) + u' ';
        openLink("linkCustomerNew", QStringLiteral("CustomerDetail"), [&](QDialog &screen) {
            look(screen, in + QStringLiteral("new customer"));
            leave(screen);
        });
        openLink("linkCustomerChange", QStringLiteral("CustomerSearch"), [&](QDialog &search) {
            look(search, in + QStringLiteral("customer search"));
            list(search, "cboCustomer").setEditText(QStringLiteral("Brown, Bea"));
            // Choosing a customer, then Select, leads to the stored customer's screen, which
            // onOpenedModal looks at once it has opened.
            element(search, "cmdmenu", 0).click();
            button(search, "cmdSelect").click();
            onOpenedModal([&](QDialog &screen) {
                look(screen, in + QStringLiteral("stored customer"));
                leave(screen);
            }, QStringLiteral("CustomerDetail"));
        });
        openLink("linkProductNew", QStringLiteral("ProductDetail"), [&](QDialog &screen) {
            look(screen, in + QStringLiteral("new product"));
            leave(screen);
        });
        openLink("linkProductChange", QStringLiteral("ProductSearch"), [&](QDialog &search) {
            look(search, in + QStringLiteral("product search"));
            // The wait for ProductDetail is set up before the clicks that open it.
            thenOnModal([&](QDialog &screen) {
                look(screen, in + QStringLiteral("stored product"));
                leave(screen);
            }, QStringLiteral("ProductDetail"));
            list(search, "cboCampaign").setCurrentIndex(0);
            box(search, "txtProductCode").setText(QStringLiteral("101"));
            element(search, "cmdmenu", 0).click();
            button(search, "cmdSelect").click();
        });
        openLink("linkProductImport", QStringLiteral("AdminImportProductFileDetail"), [&](QDialog &screen) {
            look(screen, in + QStringLiteral("import"));
            leave(screen);
        });
        openLink("linkAddOrder", QStringLiteral("OrderDetail"), [&](QDialog &screen) {
            look(screen, in + QStringLiteral("new order"));
            button(screen, "cmdFindCustomer").click();
            onOpenedModal([&](QDialog &search) {
                // Both screens reached from the order are looked at and left in turn, so the order
                // screen is back in front for the next step.
                look(search, in + QStringLiteral("customer search from an order"));
                leave(search);
            }, QStringLiteral("CustomerSearch"));
            button(screen, "cmdCustomer").click();
            onOpenedModal([&](QDialog &customer) {
                look(customer, in + QStringLiteral("new customer from an order"));
                leave(customer);
            }, QStringLiteral("CustomerDetail"));
            chooseCustomer(screen, "Adams");
            button(screen, "cmdAddProduct").click();
            onOpenedModal([&](QDialog &item) {
                look(item, in + QStringLiteral("new line"));
                // The product number 999 followed by Enter is expected to bring up ProductSearch.
                // The wait set here looks at it, and the walked list requires it.
                thenOnModal([&](QDialog &search) {
                    look(search, in + QStringLiteral("product search from a line"));
                    leave(search);
                }, QStringLiteral("ProductSearch"));
                QLineEdit &number = box(item, "txtProductId");
                number.setFocus();
                number.setText(QStringLiteral("999"));
                QTest::keyClick(&number, Qt::Key_Return);
                leave(item);
            }, QStringLiteral("OrderItemDetail"));
            leave(screen);
        });
        openLink("linkChangeOrder", QStringLiteral("OrderSearch"), [&](QDialog &search) {
            look(search, in + QStringLiteral("order search"));
            thenOnModal([&](QDialog &screen) {
                look(screen, in + QStringLiteral("stored order"));
                // Row 1 is chosen so that Modify item has a line to open.
                grid(screen, "gridItems").setCurrentCell(1, 0);
                button(screen, "cmdEditProduct").click();
                onOpenedModal([&](QDialog &item) {
                    look(item, in + QStringLiteral("stored line"));
                    leave(item);
                }, QStringLiteral("OrderItemDetail"));
                leave(screen);
            }, QStringLiteral("OrderDetail"));
            // The View button of the search opens the stored order modally. The wait set above
            // looks at it and at its line before the search is left.
            box(search, "txtOrderCode").setText(QStringLiteral("10"));
            element(search, "cmdMenu", 0).click();
            button(search, "cmdView").click();
            leave(search);
        });
        openLink("linkPrepareInvoice", QStringLiteral("CustomerInvoiceDetail"), [&](QDialog &screen) {
            look(screen, in + QStringLiteral("invoices"));
            thenOnModal([&](QDialog &search) {
                look(search, in + QStringLiteral("order search for an invoice"));
                leave(search);
            }, QStringLiteral("OrderSearch"));
            // Find order opens OrderSearch, which the wait set just above looks at.
            button(screen, "cmdFindOrder").click();
        });
        openLink("linkGenerateReport", QStringLiteral("ReportingDetail"), [&](QDialog &screen) {
            ui::FlexGrid &reportsList = grid(screen, "gridReports");
            // Row 0 is skipped. Each later row is made current and looked at, since the screen
            // shows different controls for each report; their texts must match the "report DV"
            // entries of the walked list.
            for (int row = 1; row < reportsList.rows(); ++row) {
                reportsList.setCurrentCell(row, 0);
                look(screen, in + QStringLiteral("report ") + reportsList.textMatrix(row, 0));
                QPushButton *verify = screen.findChild<QPushButton *>(QStringLiteral("cdmProduct"));
                // Only a report that shows the cdmProduct button leads on to a product search,
                // looked at as well.
                if (verify && verify->isVisible()) {
                    thenOnModal([&](QDialog &search) {
                        look(search, in + QStringLiteral("product search from a report"));
                        leave(search);
                    }, QStringLiteral("ProductSearch"));
                    verify->click();
                }
            }
        });
        openLink("linkPreferences", QStringLiteral("AdminUserPreferenceDetail"),
                 [&](QDialog &screen) { look(screen, in + QStringLiteral("preferences")); });
        openLink("linkBackup", QStringLiteral("AdminMaintenanceDetail"),
                 [&](QDialog &screen) { look(screen, in + QStringLiteral("maintenance")); });
        openLink("linkCampaignManagement", QStringLiteral("AdminCampaignManagementDetail"), [&](QDialog &screen) {
            look(screen, in + QStringLiteral("campaign"));
            leave(screen);
        });
    }
    // Each clash is printed on its own line when the check fails.
    EXPECT_EQ(found, QStringList()) << found.join(u'\n').toStdString();
    // The order of this list must match the order of the look calls above, since `seen` is
    // compared entry by entry.
    const QStringList walked{
        QStringLiteral("new customer"), QStringLiteral("customer search"), QStringLiteral("stored customer"),
        QStringLiteral("new product"), QStringLiteral("product search"), QStringLiteral("stored product"),
        QStringLiteral("import"), QStringLiteral("new order"), QStringLiteral("customer search from an order"),
        QStringLiteral("new customer from an order"), QStringLiteral("new line"),
        QStringLiteral("product search from a line"), QStringLiteral("order search"), QStringLiteral("stored order"),
        QStringLiteral("stored line"), QStringLiteral("invoices"), QStringLiteral("order search for an invoice"),
        QStringLiteral("report DV - 1"), QStringLiteral("report DV - 2"), QStringLiteral("preferences"),
        QStringLiteral("maintenance"), QStringLiteral("campaign")};
    QStringList expected;
    // The list is built once per language in the order walked, with each screen name prefixed by
    // the language.
    for (const char *language : {"english ", "french "}) {
        for (const QString &screen : walked)
            expected << QLatin1String(language) + screen;
    }
    // A screen never reached, a look call out of order, or a report list with other rows makes
    // `seen` differ from the expected list.
    EXPECT_EQ(seen, expected);
}

} // namespace
