#pragma once

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <optional>

#include "app/data/ProductObject.h"
#include "app/products/ProductFunctions.h"
#include "app/shell/GlobalObjects.h"
#include "platform/ui/ControlArray.h"
#include "platform/ui/FlexGrid.h"
#include "tests/app/shell/AdminScreenTest.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/SafetyLimit.h"

/// A fresh database whose current campaign is 2005-07, holding:
///   key 20, number 42, 2005-07, "Lipstick" / "Rouge à lèvres", Red / Rouge, Small / Petit, 5.00,
///          on a regular line of order 10 (customer 2, Ann);
///   key 21, number 1, 2005-07, "Bath oil" / "Huile de bain", 12.50, on no order;
///   key 22, number 7, 2005-09, "Cream" / "Crème", 10.00, on no order.
/// The screens are driven as the program shows them: modally, through cProduct_LoadThen or
/// cProduct_FindThen, which return with the screen up, the test's steps run on it, and the scripted
/// UI service answering no and Cancel unless a test queues something else.
class ProductScreenTest : public AdminScreenTest {
protected:
    void SetUp() override
    {
        AdminScreenTest::SetUp();
        shell::gProduct() = ProductObject();  // an import test leaves the last product it stored
        OrderFixture::exec("UPDATE system_information SET campaign_id = '2005-07'");
        OrderFixture::addProduct({20, 42, QStringLiteral("2005-07"), QStringLiteral("Lipstick"), QStringLiteral("5"),
                                  QStringLiteral("Rouge à lèvres")});
        OrderFixture::exec("UPDATE product SET product_colour = 'Red', product_colour_french = 'Rouge', "
                           "product_size = 'Small', product_size_french = 'Petit' WHERE product_key = 20");
        OrderFixture::addProduct({21, 1, QStringLiteral("2005-07"), QStringLiteral("Bath oil"), QStringLiteral("12.50"),
                                  QStringLiteral("Huile de bain")});
        OrderFixture::addProduct({22, 7, QStringLiteral("2005-09"), QStringLiteral("Cream"), QStringLiteral("10"),
                                  QStringLiteral("Crème")});
        OrderFixture::addCustomer(2, QStringLiteral("Ann"));
        OrderFixture::addOrder({10, 2, QStringLiteral("2005-07")});
        OrderFixture::addLine({10, 20});
        shell::GetSystemInfo(gPreference());
    }

    void TearDown() override
    {
        flush();
        shell::gProduct() = ProductObject();
        shell::gRecordStatus().clear();
        AdminScreenTest::TearDown();
    }

    /// Lets posted activations run, then deletes the screens that unloaded (outside every modal loop).
    static void flush() { screentest::flush(); }

    /// Runs `steps` on the next modal screen from inside its loop; a screen the steps leave open
    /// is closed without a question so the test never blocks. Chain from a step that opens one.
    static void onModal(const std::function<void(QDialog &)> &steps,
                        const testsupport::QueuedAt queuedAt = {})
    {
        answerNextModal(
            [steps](QWidget &modal) {
                auto &dialog = static_cast<QDialog &>(modal);
                screentest::activate();  // the screen's activation
                steps(dialog);
                if (dialog.isVisible())
                    dialog.done(QDialog::Rejected);
            },
            queuedAt);
    }

    /// cProduct_LoadThen(mode, selectSwitch) with `steps` on the first screen it shows, which is up
    /// when the call returns (a screen the steps leave open is closed without a question); then the
    /// screens chained from the steps run (onModal) until the result is handed on, once.
    static std::optional<ProductObject> open(const QString &mode, const std::function<void(QDialog &)> &steps,
                                             const QString &selectSwitch = QStringLiteral("off"))
    {
        std::optional<ProductObject> result;
        int handedOn = 0;
        products::cProduct_LoadThen(mode, selectSwitch, [&](std::optional<ProductObject> shown) {
            result = std::move(shown);
            ++handedOn;
        });
        EXPECT_EQ(handedOn, 0) << "the call waited for its screen";
        const QPointer<QDialog> first = qobject_cast<QDialog *>(testsupport::innermostModal());
        if (first) {
            screentest::activate();  // the screen's activation
            steps(*first);
            if (first && first->isVisible())
                first->done(QDialog::Rejected);
        } else {
            ADD_FAILURE() << "no screen up";
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return handedOn > 0; }, testsupport::SafetyLimitMs));
        flush();
        EXPECT_EQ(handedOn, 1);
        return result;
    }

    static QLineEdit &box(const QWidget &s, const char *name) { return child<QLineEdit>(s, name); }
    static QComboBox &list(const QWidget &s, const char *name) { return child<QComboBox>(s, name); }
    static QPushButton &button(const QWidget &s, const char *name) { return child<QPushButton>(s, name); }
    static ui::FlexGrid &grid(const QWidget &s) { return child<ui::FlexGrid>(s, "GridProducts"); }
    static QString rowCount(const QWidget &s) { return child<QLabel>(s, "lblRows").text(); }
    /// cmdMenu(index) of the product screen, cmdmenu(index) of the search.
    static QPushButton &element(const QWidget &s, const char *array, int index)
    {
        return screentest::element(s, array, index);
    }

    /// Types `number` into the search, runs Find in all campaigns and selects the first row.
    static void pickNumber(QDialog &search, const char *number)
    {
        list(search, "cboCampaign").setCurrentIndex(0);
        box(search, "txtProductCode").setText(QLatin1String(number));
        element(search, "cmdmenu", 0).click();
        button(search, "cmdSelect").click();
    }

    /// The questions asked so far, in order.
    QStringList questions() const { return screentest::callTexts(ui, basic::ScriptedUiService::Kind::Confirm); }
};
