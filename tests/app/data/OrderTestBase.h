#pragma once

#include <gtest/gtest.h>

#include "DataFolder.h"
#include "OrderFixture.h"
#include "platform/basic/ScriptedUiService.h"

/// A fresh database in a temporary data folder, with customers 2 (English) and 3 (French), and a
/// scripted UI service that answers Cancel unless a test queues something else.
class OrderDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        prepareDatabase();
        OrderFixture::addCustomer(2, QStringLiteral("Roy, Ann"), 0);
        OrderFixture::addCustomer(3, QStringLiteral("Côté, Luc"), 1);
    }

    int errorBoxes() const { return ui.count(basic::ScriptedUiService::Kind::ErrorBox); }
    QString lastBoxLocation() const { return ui.calls().empty() ? QString() : ui.calls().back().errorBox.location; }

    DataFolder folder;
    basic::ScriptedUiService ui;
    basic::ScopedUiService scope{ui};
};
