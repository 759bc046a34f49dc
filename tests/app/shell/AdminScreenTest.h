#pragma once

#include <QWidget>

#include <gtest/gtest.h>

#include "app/data/DatabaseFunctions.h"
#include "app/data/PreferenceObject.h"
#include "app/shell/GlobalFunctions.h"
#include "app/shell/ScreenTranslator.h"
#include "platform/basic/ScriptedUiService.h"
#include "tests/app/data/DataFolder.h"
#include "tests/app/data/OrderFixture.h"

/// A fresh database in a temporary data folder, the working language read from it as the program
/// does, and a scripted UI service that answers no and Cancel unless a test queues something else.
class AdminScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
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
        Control *control = screen.findChild<Control *>(QLatin1String(name));
        if (!control)
            throw std::runtime_error(std::string("no control ") + name);
        return *control;
    }

    /// The texts of the messages shown so far, in order.
    QStringList messages() const
    {
        QStringList texts;
        for (const basic::ScriptedUiService::Call &call : ui.calls()) {
            if (call.kind == basic::ScriptedUiService::Kind::Message)
                texts << call.text;
        }
        return texts;
    }

    int count(basic::ScriptedUiService::Kind kind) const { return ui.count(kind); }

    DataFolder folder;
    basic::ScriptedUiService ui;
    basic::ScopedUiService scope{ui};
};
