#pragma once

#include <QByteArray>
#include <QList>
#include <QProcess>

#include <algorithm>

#include "tests/support/SafetyLimit.h"

/// What the shell tests' writer program (DatabaseWriter.cpp) says of its commits: it prints the
/// number of each one on a line of its own.
class WriterCommits {
public:
    explicit WriterCommits(QProcess &writer) : m_writer(writer) {}

    /// Waits until the writer has committed again since the last commit read; false when it
    /// stopped first, or printed nothing for the safety limit (a writer that hangs).
    bool next()
    {
        const qlonglong seen = m_last;
        while (m_last <= seen
               && (m_writer.bytesAvailable() > 0 || m_writer.waitForReadyRead(testsupport::SafetyLimitMs)))
            m_last = std::max(m_last, m_writer.readAll().trimmed().split('\n').back().toLongLong());
        return m_last > seen;
    }
    /// The number of the last commit read (0 before the first).
    qlonglong last() const { return m_last; }

private:
    QProcess &m_writer;
    qlonglong m_last = 0;
};
