#pragma once

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QThread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "tests/support/SafetyLimit.h"

// The printing tests' queues on the private print scheduler (scripts/print-scheduler.sh), which
// offers a few sets of queues, each queue with an output folder of its own. A test program takes one
// set for its whole life: it locks the set's file, and the system gives the lock back when the
// program ends, however it ends. Test programs printing at the same time under one scheduler
// (ctest -j) therefore never see, wait for or remove each other's jobs and files. The set's default
// printer becomes the program's default printer (LPDEST, which the printing library reads first).
// Shared by every test program that prints.

namespace testsupport {

class PrintQueues {
public:
    /// Why there is no set (no scheduler): the printing tests are skipped with it. Empty when held.
    QString unavailable;
    QString defaultPrinter;
    QString printer; ///< a second printer
    QString stoppedPrinter;
    QString rejectingPrinter;

    /// The PDF files a queue of the set has printed, once it has finished every job it holds;
    /// files an earlier holder of the set left behind are not among them.
    QStringList printedFiles(const QString &queue) const
    {
        waitUntilEmpty(queue);
        return filesIn(queue);
    }

    /// Removes what this program's queues have printed so far, so that a test sees only its own
    /// output; another program's files are never in them.
    void removePrinted() const
    {
        // A stopped queue keeps its jobs: only the printing ones are waited for.
        waitUntilEmpty(defaultPrinter);
        waitUntilEmpty(printer);
        for (const QString &queue : {defaultPrinter, printer, stoppedPrinter, rejectingPrinter})
            for (const QString &file : filesIn(queue))
                QFile::remove(file);
    }

    /// True when the queue holds no job (pending, printing or held); waits for that as long as the
    /// jobs take (each one converted to PDF by the printer: seconds on a busy machine), up to the
    /// safety limit.
    static bool waitUntilEmpty(const QString &queue)
    {
        const QDeadlineTimer deadline(SafetyLimitMs);
        for (;;) {
            QProcess lpstat;
            lpstat.start(QStringLiteral("lpstat"), {QStringLiteral("-o"), queue});
            const bool ran = lpstat.waitForFinished(SafetyLimitMs)
                             && lpstat.exitStatus() == QProcess::NormalExit
                             && lpstat.exitCode() == 0;
            if (ran && lpstat.readAllStandardOutput().trimmed().isEmpty())
                return true;
            if (deadline.hasExpired())
                return false;
            QThread::msleep(100);
        }
    }

    /// The set this program holds, taken on the first call for the rest of the program's life.
    static const PrintQueues &held()
    {
        static const PrintQueues queues = take();
        return queues;
    }

private:
    QString outputFolder(const QString &queue) const { return m_output + QLatin1Char('/') + queue; }

    QStringList filesIn(const QString &queue) const
    {
        QStringList files;
        const QDir folder(outputFolder(queue));
        for (const QString &name : folder.entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name))
            if (!m_leftOver.contains(folder.filePath(name)))
                files << folder.filePath(name);
        return files;
    }

    static PrintQueues take()
    {
        PrintQueues queues;
        if (qEnvironmentVariableIsSet("DORVANTA_TEST_PRINT_SKIP")) {
            queues.unavailable = qEnvironmentVariable("DORVANTA_TEST_PRINT_SKIP");
            return queues;
        }
        const QString sets = qEnvironmentVariable("DORVANTA_TEST_PRINT_SETS");
        queues.m_output = qEnvironmentVariable("DORVANTA_TEST_PRINT_OUTPUT");
        if (sets.isEmpty() || queues.m_output.isEmpty() || qEnvironmentVariable("CUPS_SERVER").isEmpty()) {
            queues.unavailable = QStringLiteral("run the tests through scripts/print-scheduler.sh");
            return queues;
        }
        const QStringList names = QDir(sets).entryList(QDir::Files, QDir::Name);
        if (names.isEmpty()) {
            queues.unavailable = QStringLiteral("the print scheduler offers no queue set in ") + sets;
            return queues;
        }
        // A free set if there is one; otherwise wait for one of the others' (they end).
        for (const bool wait : {false, true}) {
            for (const QString &name : names) {
                const QString path = QDir(sets).filePath(name);
                const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
                if (fd < 0)
                    continue;
                if (::flock(fd, wait ? LOCK_EX : LOCK_EX | LOCK_NB) != 0) {
                    ::close(fd);
                    continue;
                }
                // Held for the program's life: the descriptor stays open.
                if (queues.read(path))
                    return queues;
                ::close(fd);
                queues.unavailable = QStringLiteral("the queue set ") + path + QStringLiteral(" cannot be read");
                return queues;
            }
        }
        queues.unavailable = QStringLiteral("no queue set of the print scheduler could be taken");
        return queues;
    }

    bool read(const QString &path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return false;
        for (const QByteArray &line : file.readAll().split('\n')) {
            const QList<QByteArray> parts = line.trimmed().split(' ');
            if (parts.size() != 2)
                continue;
            const QString queue = QString::fromLocal8Bit(parts[1]);
            if (parts[0] == "default")
                defaultPrinter = queue;
            else if (parts[0] == "printer")
                printer = queue;
            else if (parts[0] == "stopped")
                stoppedPrinter = queue;
            else if (parts[0] == "rejecting")
                rejectingPrinter = queue;
        }
        if (defaultPrinter.isEmpty() || printer.isEmpty() || stoppedPrinter.isEmpty() || rejectingPrinter.isEmpty())
            return false;
        qputenv("LPDEST", defaultPrinter.toLocal8Bit());
        // What an earlier holder printed is not this program's: its last jobs finish, then its
        // files are noted and left where they are.
        waitUntilEmpty(defaultPrinter);
        waitUntilEmpty(printer);
        for (const QString &queue : {defaultPrinter, printer, stoppedPrinter, rejectingPrinter}) {
            const QDir folder(outputFolder(queue));
            for (const QString &name : folder.entryList({QStringLiteral("*.pdf")}, QDir::Files))
                m_leftOver.insert(folder.filePath(name));
        }
        return true;
    }

    QString m_output;
    QSet<QString> m_leftOver;
};

} // namespace testsupport
