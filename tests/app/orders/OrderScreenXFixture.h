#pragma once

#include "OrderScreenTest.h"
#include "platform/ui/QtUiService.h"
#include "tests/support/SafetyLimit.h"
#include "tests/support/XInput.h"

/// The order tests that run in a real X session with a window manager (scripts/x-session.sh): the
/// program's own boxes and questions, and the user's clicks and keys through the X server's test
/// extension (the test main sets the keyboard up as the program does).
class OrderScreenXFixture : public OrderScreenTest {
protected:
    static constexpr int WaitMs = testsupport::SafetyLimitMs;  // the most any step waits for the window system

    void SetUp() override
    {
        OrderScreenTest::SetUp();
        ASSERT_EQ(QGuiApplication::platformName(), u"xcb") << "these tests run in an X session";
        ASSERT_TRUE(input.isOpen()) << "no X display with the test extension";
    }

    XInput input;
    ui::QtUiService real;
    basic::ScopedUiService realScope{real};
};
