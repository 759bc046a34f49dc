#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/ui/DeadKeys.h"
#include "platform/ui/InputGate.h"
#include "tests/support/TestLeftovers.h"

// GUI tests run on the offscreen platform with their own empty data folder, and with the input
// gate the program sets up in its main() and, as there, no input method of the window system's own
// (dead keys compose in the gate): a key pressed in a test is taken as the program takes it.
// A test that leaves an answer waiting or a window shown fails and the next starts without it.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ui::DeadKeys::NoInputMethod noInputMethod;
    QApplication app(argc, argv);
    noInputMethod.end();
    ui::InputGate::install();
    QTemporaryDir home;
    qputenv("DORVANTA_HOME", home.path().toLocal8Bit());
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new testsupport::TestLeftovers);
    return RUN_ALL_TESTS();
}
