#pragma once

#include <QCoreApplication>
#include <QDate>
#include <QEvent>

#include <gtest/gtest.h>

#include "app/data/PreferenceObject.h"
#include "app/shell/GlobalFunctions.h"
#include "app/shell/ScreenTranslator.h"
#include "app/shell/StandardDialogLanguage.h"
#include "platform/basic/Dates.h"
#include "platform/basic/ScriptedUiService.h"
#include "tests/app/data/DataFolder.h"

/// A fresh data folder, a scripted UI service (Cancel and no unless a test queues otherwise), the
/// translation reading the working language from the settings row as the program installs it,
/// and today fixed at Tuesday 05/04/2005.
class ShellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        basic::setDateClock([] { return QDate(2005, 4, 5); });
        shell::ScreenTranslator::setLanguageSource([] {
            shell::GetSystemInfo(gPreference());
            return gPreference().Language;
        });
        gPreference() = PreferenceObject();
    }
    void TearDown() override
    {
        flushDeletes();
        basic::setDateClock({});
        shell::ScreenTranslator::setLanguageSource({});
        shell::useStandardDialogLanguage(QStringLiteral("english"));  // a French start installed Qt's French texts
        gPreference() = PreferenceObject();
    }

    /// Runs what the screens posted (activations, deleteLater).
    static void flushDeletes()
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    int count(basic::ScriptedUiService::Kind kind) const { return ui.count(kind); }

    DataFolder folder;
    basic::ScriptedUiService ui;
    basic::ScopedUiService scope{ui};
};
