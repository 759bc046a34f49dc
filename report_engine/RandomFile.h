#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdint>

namespace pelrep {

/// One open file read and written at a position: the page store's file object. Opening creates
/// a missing file. Every failure throws ReportError with source "Win32File Object": 45601 file
/// already open, 45602 cannot open, 45603 no open file, 45604 seek error, 45605 a read that got
/// fewer bytes than asked (never padded), 45606 a write that did not complete.
class RandomFile {
public:
    RandomFile() = default;
    ~RandomFile(); // closes an open file; never throws
    RandomFile(const RandomFile &) = delete;
    RandomFile &operator=(const RandomFile &) = delete;

    void OpenFile(const QString &fileName);
    /// Creates the file and opens it, readable and writable by its owner only (0600). Fails with
    /// 45602 when anything (a file, a folder, a symbolic link) already has that name, so a link
    /// planted under the name is never followed.
    void CreateNewFile(const QString &fileName);
    void CloseFile();
    QByteArray ReadBytes(std::int32_t count);
    void WriteBytes(const QByteArray &bytes);
    void Flush();
    void SeekAbsolute(std::int64_t position);
    void SeekRelative(std::int32_t offset);
    qint64 size();

    QString FileName() const { return m_file.isOpen() ? m_file.fileName() : QString(); }
    bool AutoFlush() const { return m_autoFlush; }
    void setAutoFlush(bool v) { m_autoFlush = v; }
    bool IsOpen() const { return m_file.isOpen(); }

private:
    void requireOpen() const;
    QFile m_file;
    bool m_autoFlush = false;
};

} // namespace pelrep
