#pragma once

#include <QStringList>
#include <QtGlobal>

/// The log's lines while it lives (one at a time): what the program notes, for a test to read.
class LogNotes {
public:
    LogNotes() : m_previous(qInstallMessageHandler(&LogNotes::keep)) { notes().clear(); }
    ~LogNotes() { qInstallMessageHandler(m_previous); }
    LogNotes(const LogNotes &) = delete;
    LogNotes &operator=(const LogNotes &) = delete;

    static QStringList &notes()
    {
        static QStringList kept;
        return kept;
    }

private:
    static void keep(QtMsgType, const QMessageLogContext &, const QString &message) { notes() << message; }
    QtMessageHandler m_previous;
};
