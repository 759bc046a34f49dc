#pragma once

#include <QByteArray>
#include <QList>
#include <QProcess>

#include <algorithm>

/// What the shell tests' writer program (DatabaseWriter.cpp) says of its commits: it prints the
/// number of each one on a line of its own.
class WriterCommits {
public:
    explicit WriterCommits(QProcess &writer) : m_writer(writer) {}

    /// Waits until the writer has committed again since the last commit read; false when it
    /// stopped first, or printed nothing for SilenceLimitMs (a writer that hangs).
    bool next()
    {
        const qlonglong seen = m_last;
        while (m_last <= seen && (m_writer.bytesAvailable() > 0 || m_writer.waitForReadyRead(SilenceLimitMs)))
            m_last = std::max(m_last, m_writer.readAll().trimmed().split('\n').back().toLongLong());
        return m_last > seen;
    }
    /// The number of the last commit read (0 before the first).
    qlonglong last() const { return m_last; }

    /// A commit takes milliseconds; a writer kept from the processors or the lock on a busy
    /// machine takes seconds. Five minutes without one is a hung writer.
    static constexpr int SilenceLimitMs = 5 * 60 * 1000;

private:
    QProcess &m_writer;
    qlonglong m_last = 0;
};
