/*
 * Checks that the busy pointer is a single on/off setting: setting it twice needs only one
 * setDefaultPointer, and that call empties Qt's whole override-cursor stack, even cursors other
 * code pushed.
 */
#include "platform/ui/BusyPointer.h"

#include <QCursor>
#include <QGuiApplication>

#include <gtest/gtest.h>

TEST(BusyPointer, isOneSettingThatNeverStacks)
{
    // Starts from the default so that a busy pointer left by another test cannot decide the first
    // check.
    ui::setDefaultPointer();
    EXPECT_FALSE(ui::isBusyPointer());

    ui::setBusyPointer();
    ui::setBusyPointer();
    EXPECT_TRUE(ui::isBusyPointer());
    ui::setDefaultPointer();
    EXPECT_FALSE(ui::isBusyPointer());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr); // nothing left on Qt's stack

    ui::setDefaultPointer(); // restoring twice is harmless
    EXPECT_FALSE(ui::isBusyPointer());
}

TEST(BusyPointer, defaultAlsoClearsCursorsOthersPushed)
{
    QGuiApplication::setOverrideCursor(QCursor(Qt::CrossCursor));
    ui::setBusyPointer();
    EXPECT_TRUE(ui::isBusyPointer());
    ui::setDefaultPointer();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}
