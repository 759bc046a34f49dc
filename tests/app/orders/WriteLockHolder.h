#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <gtest/gtest.h>

#include "app/data/DataLocation.h"
#include "tests/support/SafetyLimit.h"

/// A real second program on the database: the shell tests' writer (DORVANTA_TEST_WRITER) holding
/// its write lock until the test lets it go.
namespace writelock {

/// Starts the writer holding the write lock until released, and waits until it holds it.
inline void hold(QProcess &holder)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DORVANTA_DB_PASSWORD"), QString::fromUtf8(DataLocation::databasePassword()));
    holder.setProcessEnvironment(environment);
    holder.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    holder.start(QStringLiteral(DORVANTA_TEST_WRITER), {QStringLiteral("--hold"), DataLocation::databasePath()});
    while (!holder.canReadLine())
        ASSERT_TRUE(holder.waitForReadyRead(testsupport::SafetyLimitMs)) << "the other program took no lock";
    ASSERT_EQ(holder.readLine().trimmed(), QByteArray("held"));
}

/// Has the writer that holds the lock until released let it go, and waits until it has.
inline void release(QProcess &holder)
{
    holder.closeWriteChannel();
    ASSERT_TRUE(holder.waitForFinished(testsupport::SafetyLimitMs));
    EXPECT_EQ(holder.exitCode(), 0);
}

} // namespace writelock
