#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Every test program gets its own empty data folder, so nothing touches a real database.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    qputenv("DORVANTA_HOME", home.path().toLocal8Bit());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
