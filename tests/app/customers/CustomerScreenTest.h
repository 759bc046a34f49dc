#pragma once

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>

#include "app/customers/CustomerDetail.h"
#include "app/customers/CustomerFunctions.h"
#include "app/data/AddressObject.h"
#include "app/data/CustomerObject.h"
#include "app/data/DatabaseFunctions.h"
#include "app/data/PhoneObject.h"
#include "app/data/PreferenceObject.h"
#include "app/shell/GlobalFunctions.h"
#include "app/shell/GlobalObjects.h"
#include "app/shell/ScreenTranslator.h"
#include "platform/basic/ScriptedUiService.h"
#include "platform/ui/ControlArray.h"
#include "tests/app/data/CustomerFixture.h"
#include "tests/app/data/DataFolder.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/ScreenLookup.h"

/// A fresh database with four customers filed under Adams, Baker, Brown and Carter (numbers 2 to 5,
/// each with a home telephone and a home address), the working language read from the settings
/// row as the program does, and a scripted UI service (no, Cancel, unless a test queues answers).
/// The screens are driven as the program shows them: modally, through cCustomer_LoadThen, with the
/// test's steps run on the screen it leaves up.
class CustomerScreenTest : public ::testing::Test {
protected:
    using Kind = basic::ScriptedUiService::Kind;

    void SetUp() override
    {
        prepareDatabase();
        shell::ScreenTranslator::setLanguageSource([] {
            shell::GetSystemInfo(gPreference());
            return gPreference().Language;
        });
        const char *names[][3] = {
            {"Adams, Ann", "Adams", "Ann"},
            {"Baker, Bob", "Baker", "Bob"},
            {"Brown, Bea", "Brown", "Bea"},
            {"Carter, Cy", "Carter", "Cy"},
        };
        qint64 id = 2;
        for (const auto &n : names) {
            CustomerFixture::addCustomer(id, QLatin1String(n[0]), QLatin1String(n[1]), QLatin1String(n[2]));
            CustomerFixture::addPhone(id, id, 0, QStringLiteral("555-000%1").arg(id));
            CustomerFixture::addAddress(id, id, 0, QStringLiteral("%1 Main St").arg(id), QStringLiteral("y"));
            ++id;
        }
        setLanguage("english");
    }

    void TearDown() override
    {
        flush();
        shell::ScreenTranslator::setLanguageSource({});
        gPreference() = PreferenceObject();
        shell::gCustomer() = CustomerObject();
        shell::gRecordStatus().clear();
    }

    static void setLanguage(const char *language)
    {
        CustomerFixture::exec("UPDATE system_information SET language = ?", {QLatin1String(language)});
        shell::GetSystemInfo(gPreference());
    }

    /// Lets posted activations run, as returning to the event loop does.
    static void activate() { screentest::activate(); }
    /// Also deletes the screens that unloaded (only outside every modal loop).
    static void flush() { screentest::flush(); }

    /// Runs cCustomer_LoadThen(mode, selectSwitch), which returns with its first screen up, and
    /// `steps` on that screen (onOpened()); the result is what the command gave its next step once
    /// the screen closed. A screen the steps leave open is closed without a question.
    static std::optional<CustomerObject> open(const QString &mode, const std::function<void(QDialog &)> &steps,
                                              const QString &selectSwitch = QStringLiteral("off"))
    {
        std::optional<std::optional<CustomerObject>> given;
        customers::cCustomer_LoadThen(mode, selectSwitch, [&given](std::optional<CustomerObject> result) {
            EXPECT_FALSE(given) << "the next step ran twice";
            given.emplace(std::move(result));
        });
        onOpened(steps);
        EXPECT_TRUE(given) << "the screens closed, yet the next step did not run";
        return given.value_or(std::nullopt);
    }

    /// Runs `steps` on the modal screen a command just opened without a loop of its own, then ends
    /// it without a question if the steps leave it open.
    static void onOpened(const std::function<void(QDialog &)> &steps)
    {
        const QPointer<QDialog> dialog = qobject_cast<QDialog *>(testsupport::innermostModal());
        ASSERT_TRUE(dialog) << "no modal screen up";
        activate();
        steps(*dialog);
        if (dialog && dialog->isVisible())
            dialog->done(QDialog::Rejected);
    }

    /// Runs `steps` on the next modal screen or dialog, from inside its loop (chain from a step
    /// that opens one).
    static void thenOnModal(const std::function<void(QDialog &)> &steps,
                            const testsupport::QueuedAt queuedAt = {})
    {
        answerNextModal(
            [steps](QWidget &modal) {
                auto &dialog = static_cast<QDialog &>(modal);
                activate();
                steps(dialog);
                if (dialog.isVisible())
                    dialog.done(QDialog::Rejected);
            },
            queuedAt);
    }

    template <class Control>
    static Control &child(const QWidget &screen, const QString &name)
    {
        return screentest::child<Control>(screen, name);
    }
    static QLineEdit &box(const QWidget &s, const char *name) { return screentest::box(s, name); }
    static QComboBox &list(const QWidget &s, const char *name) { return screentest::list(s, name); }
    static QPushButton &button(const QWidget &s, const char *name) { return screentest::button(s, name); }
    /// cmdMenu(index), cmdDir(index) and the like.
    static QPushButton &element(const QWidget &s, const char *array, int index)
    {
        return screentest::element(s, array, index);
    }
    static QAction &menuItem(const QWidget &s, const char *name) { return screentest::menuItem(s, name); }
    static customers::CustomerDetail &detail(QDialog &d) { return static_cast<customers::CustomerDetail &>(d); }

    /// The texts of the messages shown so far, in order.
    QStringList messages() const { return screentest::callTexts(ui, Kind::Message); }
    int count(Kind kind) const { return ui.count(kind); }

    DataFolder folder;
    basic::ScriptedUiService ui;
    basic::ScopedUiService scope{ui};
};
