#pragma once

#include <QWidget>

#include <gtest/gtest.h>

#include "app/data/DatabaseFunctions.h"
#include "app/data/PreferenceObject.h"
#include "app/data/AddressObject.h"
#include "app/data/CustomerObject.h"
#include "app/data/OrderItemObject.h"
#include "app/data/OrderObject.h"
#include "app/data/PhoneObject.h"
#include "app/data/ProductObject.h"
#include "app/shell/GlobalFunctions.h"
#include "app/shell/GlobalObjects.h"
#include "app/shell/ScreenTranslator.h"
#include "app/shell/StandardDialogLanguage.h"
#include "platform/basic/ScriptedUiService.h"
#include "tests/app/data/DataFolder.h"
#include "tests/app/data/OrderFixture.h"
#include "tests/support/ScreenLookup.h"

/// A fresh database in a temporary data folder, the working language read from it as the program
/// does, and a scripted UI service that answers no and Cancel unless a test queues something else.
/// The program's shared state (current records, Qt's French translations) is cleared before and
/// after each test, so no test sees what another one left.
class AdminScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetSharedState();
        prepareDatabase();
        shell::ScreenTranslator::setLanguageSource([] {
            shell::GetSystemInfo(gPreference());
            return gPreference().Language;
        });
        setLanguage(QStringLiteral("english"));
    }

    void TearDown() override
    {
        shell::ScreenTranslator::setLanguageSource({});
        gPreference() = PreferenceObject();
        gLanguage().clear();
        resetSharedState();
    }

    /// The current records as the program starts with them, and Qt's own texts in English (a
    /// French test leaves Qt's translations installed, which turns the file system's messages
    /// French in the next test).
    static void resetSharedState()
    {
        shell::gProduct() = ProductObject();
        shell::gCustomer() = CustomerObject();
        shell::gAddress() = AddressObject();
        shell::gPhone() = PhoneObject();
        shell::gOrder() = OrderObject();
        shell::gOrderItem() = OrderItemObject();
        shell::gRecordStatus().clear();
        shell::useStandardDialogLanguage(QStringLiteral("english"));
    }

    /// Stores the working language and reads the settings into gPreference().
    static void setLanguage(const QString &language)
    {
        OrderFixture::setLanguage(language);
        shell::GetSystemInfo(gPreference());
    }

    /// The control `name` of `screen`; fails the test when there is none.
    template <class Control>
    static Control &child(const QWidget &screen, const char *name)
    {
        return screentest::child<Control>(screen, name);
    }

    /// The texts of the messages shown so far, in order.
    QStringList messages() const { return screentest::callTexts(ui, basic::ScriptedUiService::Kind::Message); }

    int count(basic::ScriptedUiService::Kind kind) const { return ui.count(kind); }

    DataFolder folder;
    basic::ScriptedUiService ui;
    basic::ScopedUiService scope{ui};
};
