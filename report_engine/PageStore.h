#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class QTemporaryDir;

namespace pelrep {

/// The run's two temporary files: the page store, which holds every finished page one after
/// another, and the page file, into which a page is copied out of the store for playing. The offset table (in
/// memory only) says where each page ends. The store counts its own pages: the host's PageCount
/// cannot point it at a wrong entry.
///
/// Pages hold customer text, so both files live in a run folder of their own in the temporary
/// folder, "smr-<process id>-<unique part>", open to its owner only (0700); each file in it is
/// created anew, 0600, and never through a link. The folder goes with removeFiles() and at the
/// latest with the destructor; a folder left behind by a run that was killed is removed by the
/// next run of any process of the same user. Errors throw ReportError.
class PageStore {
public:
    PageStore();
    ~PageStore(); // removes the run folder; never throws
    PageStore(const PageStore &) = delete;
    PageStore &operator=(const PageStore &) = delete;

    /// Removes the folder of an earlier run and those abandoned by dead processes, then makes a
    /// new run folder holding an empty page store.
    void start();
    void removeFiles() noexcept;

    const QString &pageFilePath() const { return m_pageFile; }
    const QString &storePath() const { return m_storeFile; }
    int pageCount() const { return static_cast<int>(m_offsets.size()) - 1; }
    /// Entry 0 is 0; entry n is the offset just after page n.
    const std::vector<std::int64_t> &offsets() const { return m_offsets; }

    /// Appends a finished page's bytes to the store.
    void appendPage(const QByteArray &page);
    /// The bytes of page n (1..pageCount).
    QByteArray readPage(int n) const;
    /// Copies page n (1..pageCount) into a new page file and returns its path.
    QString extractPage(int n);

private:
    std::unique_ptr<QTemporaryDir> m_folder;
    QString m_pageFile;
    QString m_storeFile;
    std::vector<std::int64_t> m_offsets{0};
};

/// Removes the run folders in folder that belong to this user and whose process no longer
/// exists; returns how many went. Folders of living processes, of other users, symbolic links
/// and other names are left alone.
int removeAbandonedRunFolders(const QString &folder);

/// A new empty file named prefix + unique part + ".tmp" in folder; returns its path, "" on failure.
QString makeTempFile(const QString &folder, const QString &prefix);

} // namespace pelrep
