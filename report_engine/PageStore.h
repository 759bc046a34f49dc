#pragma once

#include <QString>

#include <cstdint>
#include <vector>

namespace pelrep {

/// The run's two temporary files in the user's temporary folder: the page file, into which the
/// page being drawn is recorded, and the page store, which holds every finished page one after
/// another. The offset table (in memory only) says where each page ends. The store counts its
/// own pages: the host's PageCount cannot point it at a wrong entry. Both files are removed by
/// removeFiles() and at the latest by the destructor. Errors throw ReportError.
class PageStore {
public:
    PageStore() = default;
    ~PageStore(); // removes the files; never throws
    PageStore(const PageStore &) = delete;
    PageStore &operator=(const PageStore &) = delete;

    /// Removes the files of an earlier run, then takes two new "smr" names (files created empty).
    void start();
    void removeFiles() noexcept;

    const QString &pageFilePath() const { return m_pageFile; }
    const QString &storePath() const { return m_storeFile; }
    int pageCount() const { return static_cast<int>(m_offsets.size()) - 1; }
    /// Entry 0 is 0; entry n is the offset just after page n.
    const std::vector<std::int64_t> &offsets() const { return m_offsets; }

    /// Appends the page file's bytes to the store and deletes the page file.
    void appendPage();
    /// Copies page n (1..pageCount) into the page file and returns its path.
    QString extractPage(int n);

private:
    QString m_pageFile;
    QString m_storeFile;
    std::vector<std::int64_t> m_offsets{0};
};

/// A new empty file named prefix + unique part + ".tmp" in folder; returns its path, "" on failure.
QString makeTempFile(const QString &folder, const QString &prefix);

} // namespace pelrep
