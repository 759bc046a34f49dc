// The start beside a journal: a database and a journal lie in a data folder, the start settles the
// journal (shell::StartJournal::settle) and opens the database. The journals are a real one,
// changed by the input (its header fields, bytes of its page records, its length, records copied
// over others), an empty one, or the input's bytes as they come; the database beside it is the
// one the journal's writer was killed in (pages of its transaction written into the file), the
// committed database it began from, or a newer committed state of it. A finding:
//   - a crash, or a report of the sanitizers;
//   - a database the start goes on to open (silently or telling) after it settled a journal, that
//     fails the engine's check (a start that finds no journal with content does not look: an empty
//     journal holds nothing, and the engine writes none without its header);
//   - a committed row lost: a row of the committed state missing from the database the start
//     opens while the database and the journal as they were found are not both kept beside it;
//   - a whole database (committed, not the killed writer's) whose rows changed while the database
//     and the journal as they were found are not both kept beside it;
//   - a database that the start left without a word (nothing told, nothing refused) and that does
//     not open, lost rows of its committed state or is shorter than that state's file;
//   - a kept pair the start names that is not the database and the journal as they were found,
//     or files left beside the database by a start that says nothing.
//
// The databases are made once per process with the program's tables.
//
// Input: a byte for the database (0 the killed writer's, 1 the committed one, 2 a newer one), a
// byte for the journal (0 the real one with the edits that follow, 1 empty, 2 the rest of the
// input), then for the real one a count of edits and each edit: a byte for its kind and its values
// (see editJournal). Missing bytes read as 0.

#include "app/data/DatabaseFunctions.h"
#include "app/shell/StartJournal.h"
#include "platform/db/CipherKeys.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/ResultSet.h"
#include "tests/support/DatabaseContent.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

/// The folder of the databases while it exists (JournalWorld).
QString &worldFolder()
{
    static QString folder;
    return folder;
}

/// Ends the run on a finding, saying which; the input that shows it is kept by the fuzzer.
void require(bool condition, const char *finding)
{
    if (condition)
        return;
    std::fprintf(stderr, "finding: %s\n", finding);
    // The folder would outlive the abort.
    if (!worldFolder().isEmpty())
        QDir(worldFolder()).removeRecursively();
    std::abort();
}

// A password as the program gives one, and its keys: each salt's key derived once for the whole
// run, as the program derives it once per start (the databases of every input share their salts).
constexpr char Key[] = "fuzzed start password";

const db::CipherKeys &keys()
{
    static const db::CipherKeys derived{QByteArray(Key)};
    return derived;
}
// Customers of the committed database; the newer state adds some.
constexpr int Customers = 400;
constexpr int NewerCustomers = 40;
// Journals of some dozens of kilobytes; longer inputs repeat what shorter ones do.
constexpr std::size_t MaxInput = 256 * 1024;
constexpr int MostEdits = 8;

/// The input read from its front; missing bytes read as 0.
class Input {
public:
    Input(const std::uint8_t *data, std::size_t size) : m_data(data), m_size(size) {}

    std::uint8_t byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    std::uint32_t u32()
    {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value = value << 8 | byte();
        return value;
    }
    QByteArray bytes(std::size_t count)
    {
        const std::size_t taken = std::min(count, m_size - m_at);
        const QByteArray read(reinterpret_cast<const char *>(m_data + m_at), qsizetype(taken));
        m_at += taken;
        return read;
    }
    QByteArray rest() { return bytes(m_size - m_at); }

private:
    const std::uint8_t *m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

/// The customers' numbers of the database of `connection`.
QSet<qint64> customerIds(db::Connection &connection)
{
    QSet<qint64> ids;
    for (db::ResultSet rs = connection.query("SELECT customer_id FROM customer"); !rs.eof(); rs.moveNext())
        ids.insert(rs.value(QStringLiteral("customer_id")).toLongLong());
    return ids;
}

/// One state a database lies in beside the journal.
struct Beside {
    QByteArray bytes;
    QByteArray committed;      // the content of the committed state it stands for
    qint64 committedSize = 0;  // that state's file size
    qint64 customers = 0;      // and its customers
    QSet<qint64> committedIds; // their numbers
    bool whole = false;        // a committed database itself, not one a writer was killed in
};

/// The databases and the real journal, made once per process in a folder of their own.
class JournalWorld {
public:
    JournalWorld()
    {
        // The start writes what it kept to the log at each input.
        QLoggingCategory::setFilterRules(QStringLiteral("dorvanta.*=false"));
        worldFolder() = m_home.path();
        qputenv("DORVANTA_HOME", m_home.path().toLocal8Bit());
        require(QDir(m_home.path()).mkdir(QStringLiteral("temporary")), "no temporary folder");
        qputenv("TMPDIR", m_home.filePath(QStringLiteral("temporary")).toLocal8Bit());
        qputenv("DORVANTA_DB_PASSWORD", Key);
        reloadDatabaseSettings();
        prepareDatabase();
        closeDatabase();
        const QString path = m_home.filePath(QStringLiteral("dorvanta.mdb"));
        {
            db::Connection connection(path, Key);
            connection.execute("WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < ?) "
                               "INSERT OR IGNORE INTO customer (customer_id, language_id, customer_file_by) "
                               "SELECT i + 1, i % 2, printf('Customer %04d, %s', i, hex(randomblob(30))) FROM k",
                               {qlonglong(Customers)});
        }
        m_states[1] = stateOf(path, true);
        // A newer committed state: more customers, the settings row changed.
        const QString newer = m_home.filePath(QStringLiteral("newer.mdb"));
        require(QFile::copy(path, newer), "the newer database could not be made");
        {
            db::Connection connection(newer, Key);
            connection.execute("WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < ?) "
                               "INSERT INTO customer (customer_id, language_id, customer_file_by) "
                               "SELECT i + 10000, 0, printf('Newer %04d', i) FROM k",
                               {qlonglong(NewerCustomers)});
            connection.execute("UPDATE system_information SET rep_name = ?", {QStringLiteral("Newer")});
        }
        m_states[2] = stateOf(newer, true);
        // A writer with a cache of a few pages: a table made (the first page's image is journaled
        // first), every customer rewritten, changed pages written into the file before any commit.
        // Its journal and its file are read while its transaction is open, as a kill leaves them.
        const QString killed = m_home.filePath(QStringLiteral("killed.mdb"));
        require(QFile::copy(path, killed), "the killed writer's database could not be made");
        {
            db::Connection writer(killed, Key);
            writer.executeScript("PRAGMA cache_size=4; BEGIN; CREATE TABLE dead_writer (n INTEGER);"
                                 "UPDATE customer SET customer_file_by = lower(customer_file_by);");
            m_journal = contents(killed + QStringLiteral("-journal"));
            m_states[0] = m_states[1];
            m_states[0].bytes = contents(killed);
            m_states[0].whole = false;
        }  // rolled back
        require(m_journal.size() > 512 && m_journal.front() != '\0', "the killed writer left no journal");
    }

    ~JournalWorld() { worldFolder().clear(); }
    JournalWorld(const JournalWorld &) = delete;
    JournalWorld &operator=(const JournalWorld &) = delete;

    const Beside &state(int which) const { return m_states[which % 3]; }
    const QByteArray &journal() const { return m_journal; }
    QString folder() const { return m_home.path(); }

private:
    static Beside stateOf(const QString &path, bool whole)
    {
        Beside state;
        state.bytes = contents(path);
        state.committedSize = state.bytes.size();
        db::Connection connection(path, Key);
        state.committed = testsupport::databaseContent(connection);
        state.customers = connection.query("SELECT count(*) AS n FROM customer").text(QStringLiteral("n")).toLongLong();
        state.committedIds = customerIds(connection);
        state.whole = whole;
        return state;
    }

    /// A folder in memory where the system has one: the start flushes its copies and its record to
    /// disk at every input.
    static QString scratchRoot()
    {
        const QFileInfo memory(QStringLiteral("/dev/shm"));
        return memory.isDir() && memory.isWritable() ? memory.filePath() : QDir::tempPath();
    }

    QTemporaryDir m_home{scratchRoot() + QStringLiteral("/fuzz_start_journal-XXXXXX")};
    Beside m_states[3];
    QByteArray m_journal;
};

JournalWorld &world()
{
    static const std::unique_ptr<JournalWorld> instance = std::make_unique<JournalWorld>();
    return *instance;
}

void putU32(QByteArray &bytes, qsizetype at, std::uint32_t value)
{
    for (int i = 0; i < 4 && at + i < bytes.size(); ++i)
        bytes[at + i] = char(value >> (24 - 8 * i));
}

/// A value for a header field or a record's page number: the sizes and counts that tell the engine
/// something, or the input's own.
std::uint32_t fieldValue(Input &in)
{
    static constexpr std::uint32_t Telling[] = {0, 1, 2, 512, 1024, 4096, 8192, 65536, 0xffffffff};
    const std::uint8_t pick = in.byte();
    return pick < std::size(Telling) ? Telling[pick] : in.u32();
}

/// Changes the real journal as the input says, edit after edit:
///   0 field, value    a header field (magic, record count, nonce, original size, sector size,
///                     page size: bytes 0 to 27 in steps of 4) set to the value (fieldValue)
///   1 offset, length  bytes of the input written over it at offset (of the journal's length)
///   2 offset          the journal cut there
///   3 from, to, length  a run of it copied over another place (a record over another)
///   4 record, value   the page number of a record (of the real page size) set
///   5 length          bytes of the input added at its end
QByteArray editJournal(QByteArray journal, Input &in)
{
    constexpr qsizetype Sector = 512;
    constexpr qsizetype Record = 4096 + 8;
    const int edits = in.byte() % (MostEdits + 1);
    for (int e = 0; e < edits && !journal.isEmpty(); ++e) {
        const auto offset = [&] { return qsizetype(in.u32() % std::uint32_t(journal.size())); };
        switch (in.byte() % 6) {
        case 0: {
            const qsizetype field = qsizetype(in.byte() % 7) * 4;
            putU32(journal, field, fieldValue(in));
            break;
        }
        case 1: {
            const qsizetype at = offset();
            const QByteArray over = in.bytes(in.byte());
            journal.replace(at, std::min(over.size(), journal.size() - at), over);
            break;
        }
        case 2:
            journal.truncate(offset());
            break;
        case 3: {
            const qsizetype from = offset();
            const qsizetype to = offset();
            const qsizetype length = std::min({qsizetype(in.u32() % 8192), journal.size() - from, journal.size() - to});
            const QByteArray run = journal.mid(from, length);
            journal.replace(to, run.size(), run);
            break;
        }
        case 4: {
            const qsizetype records = std::max<qsizetype>(1, (journal.size() - Sector) / Record);
            putU32(journal, Sector + (in.byte() % records) * Record, fieldValue(in));
            break;
        }
        case 5:
            journal += in.bytes(std::size_t(in.byte()) * 64);
            break;
        }
    }
    return journal;
}

/// True when both `database` and `journal` (unless empty) lie in `folder` under other names than
/// the database's and its journal's: the pair as it was found is kept.
bool pairKept(const QString &folder, const QString &databaseName, const QByteArray &database, const QByteArray &journal)
{
    bool databaseKept = false;
    bool journalKept = journal.isEmpty();
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (name == databaseName || name == databaseName + QStringLiteral("-journal"))
            continue;
        const QByteArray bytes = contents(dir.filePath(name));
        databaseKept = databaseKept || bytes == database;
        journalKept = journalKept || bytes == journal;
    }
    return databaseKept && journalKept;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size > MaxInput)
        return 0;
    const JournalWorld &made = world();
    Input in(data, size);
    const Beside &state = made.state(in.byte());
    QByteArray journal;
    switch (in.byte() % 3) {
    case 0:
        journal = editJournal(made.journal(), in);
        break;
    case 1:
        break;
    case 2:
        journal = in.rest();
        break;
    }

    QTemporaryDir run(made.folder() + QStringLiteral("/run-XXXXXX"));
    const QString database = run.filePath(QStringLiteral("dorvanta.mdb"));
    if (!writeFile(database, state.bytes) || !writeFile(database + QStringLiteral("-journal"), journal))
        return 0;

    shell::StartJournal::Outcome outcome;
    bool refused = false;
    try {
        outcome = shell::StartJournal::settle(database, keys());
    } catch (const db::DbError &) {
        refused = true;  // the start stops with a message
    }
    const bool kept = pairKept(run.path(), QStringLiteral("dorvanta.mdb"), state.bytes, journal);
    // The pair the user is told of is the pair as it was found, under the names the start gives.
    using Settled = shell::StartJournal::Settled;
    if (outcome.settled == Settled::Unproven || outcome.settled == Settled::SetAside ||
        outcome.settled == Settled::PutBack)
        require(contents(outcome.keptDatabase) == state.bytes && contents(outcome.keptJournal) == journal,
                "the kept pair the start names is not the pair as it was found");
    // Nothing is left beside the database after a silent start, but an empty journal the engine
    // writes its next journal into.
    if (!refused && !outcome.told()) {
        QStringList left = QDir(run.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
        left.removeOne(QStringLiteral("dorvanta.mdb"));
        if (QFileInfo(database + QStringLiteral("-journal")).size() == 0)
            left.removeOne(QStringLiteral("dorvanta.mdb-journal"));
        require(left.isEmpty(), "a silent start left files beside the database");
    }

    // A database the start opens passes the engine's check, whatever was decided, and holds every
    // committed row unless the pair as it was found is kept. A whole database keeps its rows, or
    // the pair is kept. Left without a word, the database opens, no shorter than its committed
    // state and with all of its rows.
    const bool opens = !refused && outcome.opens();
    const bool settled = opens && outcome.settled != shell::StartJournal::Settled::None;
    const bool keepsRows = state.whole && !kept;
    const bool silent = !refused && !outcome.told();
    if (!keepsRows && !settled && !silent)
        return 0;
    if (silent)
        require(QFile(database).size() >= state.committedSize, "the database was cut without a word");
    try {
        db::Connection opened(database, keys());
        if (settled)
            require(opened.integrityProblems().isEmpty(), "the start opens a database that fails its check");
        if (keepsRows)
            require(testsupport::databaseContent(opened) == state.committed,
                    "a whole database changed and its pair was not kept");
        if (settled && !kept)
            require(customerIds(opened).contains(state.committedIds), "a committed row was lost and the pair not kept");
        if (silent)
            require(opened.query("SELECT count(*) AS n FROM customer").text(QStringLiteral("n")).toLongLong() ==
                        state.customers,
                    "the database lost rows without a word");
    } catch (const db::DbError &) {
        require(!settled && !keepsRows && !silent,
                keepsRows ? "a whole database no longer opens and its pair was not kept"
                          : "the database the start opens does not open");
    }
    return 0;
}
