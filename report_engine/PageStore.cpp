#include "report_engine/PageStore.h"

#include "report_engine/RandomFile.h"
#include "report_engine/ReportError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <limits>

namespace pelrep {

QString makeTempFile(const QString &folder, const QString &prefix)
{
    QTemporaryFile file(QDir(folder).filePath(prefix + QStringLiteral("XXXXXX.tmp")));
    file.setAutoRemove(false);
    if (!file.open())
        return QString();
    return file.fileName();
}

PageStore::~PageStore()
{
    removeFiles();
}

void PageStore::removeFiles() noexcept
{
    if (!m_pageFile.isEmpty())
        QFile::remove(m_pageFile);
    if (!m_storeFile.isEmpty())
        QFile::remove(m_storeFile);
}

void PageStore::start()
{
    removeFiles();
    m_offsets.assign(1, 0);
    const QString folder = QDir::tempPath();
    m_pageFile = makeTempFile(folder, QStringLiteral("smr"));
    m_storeFile = makeTempFile(folder, QStringLiteral("smr"));
    if (m_pageFile.isEmpty() || m_storeFile.isEmpty())
        throw ReportError(ErrorNumber::FileOpenFailed,
                          QStringLiteral("Error opening a temporary file in '%1'.").arg(folder),
                          QString::fromLatin1(FileObjectSource));
}

void PageStore::appendPage()
{
    RandomFile page;
    page.OpenFile(m_pageFile);
    const qint64 length = page.size();
    if (length > std::numeric_limits<std::int32_t>::max()
        || m_offsets.back() > std::numeric_limits<std::int32_t>::max() - length)
        throw ReportError(ErrorNumber::Overflow, QStringLiteral("Overflow"));
    RandomFile store;
    store.OpenFile(m_storeFile);
    store.SeekAbsolute(m_offsets.back());
    store.WriteBytes(page.ReadBytes(static_cast<std::int32_t>(length)));
    store.CloseFile();
    page.CloseFile();
    m_offsets.push_back(m_offsets.back() + length);
    QFile::remove(m_pageFile);
}

QString PageStore::extractPage(int n)
{
    if (n < 1 || n > pageCount())
        throw ReportError(ErrorNumber::SubscriptOutOfRange, QStringLiteral("Subscript out of range"));
    if (!QFileInfo::exists(m_storeFile))
        throw ReportError(53, QStringLiteral("File not found"));
    QFile::remove(m_pageFile);
    RandomFile page;
    page.OpenFile(m_pageFile);
    RandomFile store;
    store.OpenFile(m_storeFile);
    store.SeekAbsolute(m_offsets[n - 1]);
    page.WriteBytes(store.ReadBytes(static_cast<std::int32_t>(m_offsets[n] - m_offsets[n - 1])));
    return m_pageFile;
}

} // namespace pelrep
