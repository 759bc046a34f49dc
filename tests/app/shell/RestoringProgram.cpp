// A second program that restores a backup into a database (shell::DatabaseBackup::restoreFrom),
// for the tests that kill a restore halfway and those that run one on a small disk of its own:
//   app_shell_test_restorer [--stop-at PHASE] DATABASE BACKUP
// with the password in DORVANTA_DB_PASSWORD. It prints each phase of the restore on a line of its
// own as it begins: "copying", "checking", "waiting", "keeping", "replacing". With --stop-at, at
// the first report of that phase it prints "stopped" and waits until its input closes (the tests
// kill it there), then goes on. At the end it prints "restored " and the kept database's path
// (exit code 0), or "refused " and the problem's detail (exit code 1).

#include <QCoreApplication>
#include <QString>

#include <cstdio>
#include <iostream>
#include <string>

#include "app/shell/DatabaseBackup.h"

namespace {

using Phase = shell::BackupProgress::Phase;

const char *nameOf(Phase phase)
{
    switch (phase) {
    case Phase::Copying:
        return "copying";
    case Phase::Checking:
        return "checking";
    case Phase::Waiting:
        return "waiting";
    case Phase::Keeping:
        return "keeping";
    case Phase::Replacing:
        return "replacing";
    }
    return "?";
}

void say(const std::string &line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

/// Prints each phase as it begins, and stops at the one named.
class PhasePrinter : public shell::BackupProgress {
public:
    explicit PhasePrinter(std::string stopAt) : m_stopAt(std::move(stopAt)) {}

    void advanced(Phase phase, qint64, qint64) override
    {
        if (m_started && phase == m_last)
            return;
        m_started = true;
        m_last = phase;
        say(nameOf(phase));
        if (m_stopAt == nameOf(phase)) {
            say("stopped");
            for (std::string line; std::getline(std::cin, line);) {
            }
        }
    }
    bool cancelled() const override { return false; }

private:
    std::string m_stopAt;
    Phase m_last = Phase::Copying;
    bool m_started = false;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const bool stops = argc == 5 && std::string(argv[1]) == "--stop-at";
    if (argc != 3 && !stops) {
        std::fprintf(stderr, "usage: %s [--stop-at PHASE] DATABASE BACKUP\n", argv[0]);
        return 2;
    }
    PhasePrinter printer(stops ? argv[2] : "");
    const shell::DatabaseBackup files(QString::fromLocal8Bit(argv[argc - 2]), qgetenv("DORVANTA_DB_PASSWORD"), nullptr);
    const shell::BackupOutcome outcome = files.restoreFrom(QString::fromLocal8Bit(argv[argc - 1]), &printer);
    if (!outcome.ok()) {
        say("refused " + outcome.detail.toStdString());
        return 1;
    }
    say("restored " + outcome.keptAs.toStdString());
    return 0;
}
