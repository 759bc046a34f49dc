/*
 * Tests that an Engine opens its database only on first acquire, keeps that connection after
 * release, counts nested acquires so close throws DbError while any is held, and after a failed
 * open keeps nothing so a later acquire retries.
 */
#include "platform/db/Engine.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "platform/db/DbError.h"

using db::DbError;
using db::Engine;

TEST(Engine, keepsOneConnectionAcrossAcquireAndRelease)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("e.mdb"));
    Engine::createDatabase(path, "k");
    Engine engine(path, "k");
    EXPECT_FALSE(engine.isOpen());

    sqlite3 *first = engine.acquire().handle();
    engine.release();
    EXPECT_FALSE(engine.isAcquired());
    EXPECT_TRUE(engine.isOpen());
    // The same handle shows release left the connection open rather than reopening it.
    EXPECT_EQ(engine.acquire().handle(), first);  // no second key derivation
    engine.acquire();                              // nested use by a called method
    engine.release();
    EXPECT_TRUE(engine.isAcquired());
    // Two acquires and one release leave one still held.
    EXPECT_THROW(engine.close(), DbError);
    engine.release();
    engine.close();
    EXPECT_FALSE(engine.isOpen());
}

TEST(Engine, failedOpenKeepsNothingAndTheNextAcquireTriesAgain)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("later.mdb"));
    Engine engine(path, "k");
    try {
        engine.acquire();
        FAIL() << "opened a missing file";
    } catch (const DbError &e) {
        // The file does not exist yet, so the engine reports it cannot open it rather than
        // creating it.
        EXPECT_EQ(e.code(), SQLITE_CANTOPEN);
    }
    EXPECT_FALSE(engine.isOpen());
    EXPECT_FALSE(engine.isAcquired());

    Engine::createDatabase(path, "k");
    // Once the file exists, the same engine opens it on its next acquire.
    EXPECT_NO_THROW(engine.acquire());
    engine.release();
}
