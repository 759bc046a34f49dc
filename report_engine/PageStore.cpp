/*
 * Keeps finished pages one after another in a single store file inside a per-run temporary folder,
 * with an in-memory offset table marking where each page ends. start() must run first: it clears
 * any earlier run, sweeps run folders left by dead processes of this user, and creates the folder
 * and an empty store. appendPage writes at the current end offset and records the new end;
 * readPage reads the bytes between two neighbouring offsets; extractPage copies one page into the
 * single page file, replacing whatever page it held before.
 */
#include "report_engine/PageStore.h"

#include "report_engine/RandomFile.h"
#include "report_engine/ReportError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <cerrno>
#include <limits>

#include <signal.h>
#include <unistd.h>

namespace pelrep {

namespace {

const QString RunFolderPrefix = QStringLiteral("smr-");

// Signal 0 only tests whether the process exists; out-of-range ids count as living, so their
// folders are kept.
bool processExists(qint64 pid)
{
    if (pid <= 0 || pid > std::numeric_limits<pid_t>::max())
        return true; // not a process id: never taken for a dead one
    // EPERM: the process exists but belongs to someone else.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
}

} // namespace

QString makeTempFile(const QString &folder, const QString &prefix)
{
    QTemporaryFile file(QDir(folder).filePath(prefix + QStringLiteral("XXXXXX.tmp")));
    // Without this the file would be deleted when the QTemporaryFile goes out of scope, leaving
    // the returned path empty.
    file.setAutoRemove(false);
    if (!file.open())
        return QString();
    return file.fileName();
}

int removeAbandonedRunFolders(const QString &folder)
{
    // Example: "smr-4242-a1B2c3" matches and yields process id 4242; any other name under the
    // prefix is skipped.
    static const QRegularExpression name(QStringLiteral("^smr-(\\d{1,10})-[A-Za-z0-9]{6}$"));
    const QFileInfoList entries = QDir(folder).entryInfoList({RunFolderPrefix + QLatin1Char('*')},
                                                             QDir::Dirs | QDir::NoSymLinks | QDir::NoDotAndDotDot | QDir::Hidden);
    int removed = 0;
    for (const QFileInfo &entry : entries) {
        const QRegularExpressionMatch match = name.match(entry.fileName());
        if (!match.hasMatch() || entry.isSymLink() || entry.ownerId() != ::geteuid())
            continue;
        const qint64 pid = match.captured(1).toLongLong();
        // Other PageStore objects in this same process may still be using their folders, so this
        // process's id is never swept.
        if (pid == QCoreApplication::applicationPid() || processExists(pid))
            continue;
        if (QDir(entry.absoluteFilePath()).removeRecursively())
            ++removed;
    }
    return removed;
}

PageStore::PageStore() = default;

PageStore::~PageStore()
{
    removeFiles();
}

void PageStore::removeFiles() noexcept
{
    m_folder.reset(); // removes the folder and everything in it
}

void PageStore::start()
{
    removeFiles();
    // Offsets {0} means zero pages; a failure after this point leaves the store empty, with no
    // paths set.
    m_offsets.assign(1, 0);
    m_pageFile.clear();
    m_storeFile.clear();
    const QString parent = QDir::tempPath();
    removeAbandonedRunFolders(parent);
    auto folder = std::make_unique<QTemporaryDir>(
        QDir(parent).filePath(RunFolderPrefix + QString::number(QCoreApplication::applicationPid()) + QStringLiteral("-XXXXXX")));
    if (!folder->isValid())
        throw ReportError(ErrorNumber::FileOpenFailed,
                          QStringLiteral("Error opening a temporary folder in '%1'.").arg(parent) + QStringLiteral("\r\n")
                              + folder->errorString(),
                          QString::fromLatin1(FileObjectSource));
    // QTemporaryDir makes the folder 0700; said again here so that no umask or platform can widen it.
    QFile::setPermissions(folder->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    m_pageFile = folder->filePath(QStringLiteral("smrpage.tmp"));
    m_storeFile = folder->filePath(QStringLiteral("smrstore.tmp"));
    m_folder = std::move(folder);
    RandomFile store;
    store.CreateNewFile(m_storeFile);
}

void PageStore::appendPage(const QByteArray &page)
{
    const qint64 length = page.size();
    // Keeps every end offset and page length within int32, which readPage casts to; for example,
    // an end of 2,147,483,000 plus a 1,000-byte page throws.
    if (length > std::numeric_limits<std::int32_t>::max()
        || m_offsets.back() > std::numeric_limits<std::int32_t>::max() - length)
        throw ReportError(ErrorNumber::Overflow, QStringLiteral("Overflow"));
    RandomFile store;
    store.OpenFile(m_storeFile);
    store.SeekAbsolute(m_offsets.back());
    store.WriteBytes(page);
    store.CloseFile();
    // Recorded only after the write succeeds, so a failed write leaves the page count unchanged.
    m_offsets.push_back(m_offsets.back() + length);
}

QByteArray PageStore::readPage(int n) const
{
    // With offsets {0,a,b,c}, page 2 reads b−a bytes starting at a.
    if (n < 1 || n > pageCount())
        throw ReportError(ErrorNumber::SubscriptOutOfRange, QStringLiteral("Subscript out of range"));
    if (!QFileInfo::exists(m_storeFile))
        throw ReportError(53, QStringLiteral("File not found"));
    RandomFile store;
    store.OpenFile(m_storeFile);
    store.SeekAbsolute(m_offsets[n - 1]);
    return store.ReadBytes(static_cast<std::int32_t>(m_offsets[n] - m_offsets[n - 1]));
}

QString PageStore::extractPage(int n)
{
    const QByteArray bytes = readPage(n);
    // Every extract reuses one path, so a path returned earlier now holds the newly extracted
    // page.
    QFile::remove(m_pageFile);
    RandomFile page;
    page.CreateNewFile(m_pageFile);
    page.WriteBytes(bytes);
    return m_pageFile;
}

} // namespace pelrep
