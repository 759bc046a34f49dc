// The colours a checked box shows.

#include "app/shell/FieldMark.h"

#include <QApplication>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

/// The box colour `box` shows in its state: enabled in an active window, or disabled.
QColor shownBase(const QLineEdit &box)
{
    return box.palette().color(box.isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Base);
}

TEST(FieldMark, aDisabledBoxLooksDisabledWhateverItsCheckSaidAndShowsTheMarkOnceEnabled)
{
    struct Case {
        const char *name;
        bool readOnly;
        bool valid;
        QColor enabled;  // the colour once the box takes typing again
    };
    const QColor white(255, 255, 255);
    const QColor red(255, 0, 0);
    const QColor window = QApplication::palette("QLineEdit").color(QPalette::Window);
    const Case cases[] = {
        {"refused", false, false, red},
        {"passed", false, true, white},
        {"read-only, passed", true, true, window},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QLineEdit box;
        const QColor disabledLook = QApplication::palette(&box).color(QPalette::Disabled, QPalette::Base);
        box.setEnabled(false);
        shell::setReadOnlyLook(box, c.readOnly);
        shell::markField(box, c.valid);
        EXPECT_EQ(shownBase(box), disabledLook);
        EXPECT_FALSE(shell::isMarkedInvalid(box));
        box.setEnabled(true);
        EXPECT_EQ(shownBase(box), c.enabled);
        EXPECT_EQ(shell::isMarkedInvalid(box), !c.valid);
    }
}

} // namespace
