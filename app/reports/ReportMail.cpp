#include "app/reports/ReportMail.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/basic/UiService.h"

namespace reports {

namespace {

constexpr char MailProgram[] = "xdg-email";

ReportMail::ProgramFinder &finder()
{
    static ReportMail::ProgramFinder f;
    return f;
}

ReportMail::Launcher &launcher()
{
    static ReportMail::Launcher l;
    return l;
}

/// The mail programs still running: each is watched until it ends, also past the screen that
/// started it, and never killed (the program's end leaves them running).
std::vector<QProcess *> &runningMailPrograms()
{
    static std::vector<QProcess *> running;
    return running;
}

/// Mail programs that have ended, deleted at the next start or wait (never inside their own
/// signals). Never destroyed itself: what is left at the end outlives the application object.
std::vector<std::unique_ptr<QProcess>> &endedMailPrograms()
{
    static auto *ended = new std::vector<std::unique_ptr<QProcess>>;
    return *ended;
}

QString findProgram(const QString &program)
{
    return finder() ? finder()(program) : QStandardPaths::findExecutable(program);
}

/// Tells the user that no mail program took the report and where it is.
void tellWhereThePdfIs(const QString &pdf, basic::Language language)
{
    const QString path = QDir::toNativeSeparators(pdf);
    basic::uiService().message(
        language == basic::Language::French
            ? QStringLiteral("Aucun logiciel de courriel n'a pu prendre le rapport. Il a été enregistré dans :\n%1\n"
                             "Joignez ce fichier à votre courriel.").arg(path)
            : QStringLiteral("No e-mail program could take the report. It was saved in:\n%1\n"
                             "Attach this file to your e-mail.").arg(path),
        basic::MessageIcon::Information);
}

/// Starts the mail program and watches it: a program that cannot start, crashes or ends with an
/// error ("no method available" when the desktop has no mail client) tells the user where the PDF
/// is. A mail client that stays open keeps it waiting, without freezing the screen.
void launch(const QString &program, const QStringList &arguments, const QString &pdf, basic::Language language)
{
    endedMailPrograms().clear();
    auto *process = new QProcess;
    runningMailPrograms().push_back(process);
    const auto finish = [process, pdf, language](bool failed) {
        auto &running = runningMailPrograms();
        const auto it = std::find(running.begin(), running.end(), process);
        if (it == running.end())
            return; // already reported
        running.erase(it);
        endedMailPrograms().emplace_back(process);
        // Told from the event loop, not inside the process's own signal.
        if (failed)
            QMetaObject::invokeMethod(QCoreApplication::instance(), [pdf, language] { tellWhereThePdfIs(pdf, language); },
                                      Qt::QueuedConnection);
    };
    QObject::connect(process, &QProcess::errorOccurred, process, [finish](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            finish(true);
    });
    QObject::connect(process, &QProcess::finished, process, [finish](int exitCode, QProcess::ExitStatus status) {
        finish(status != QProcess::NormalExit || exitCode != 0);
    });
    process->setStandardInputFile(QProcess::nullDevice());
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->start(program, arguments);
}

} // namespace

void ReportMail::setProgramFinder(ProgramFinder f)
{
    finder() = std::move(f);
}

void ReportMail::setLauncher(Launcher l)
{
    launcher() = std::move(l);
}

ReportMail::ReportMail(const QString &fileName)
{
    QTemporaryDir folder(QDir::temp().filePath(QStringLiteral("dorvanta-mail-XXXXXX")));
    if (!folder.isValid())
        return;
    // Kept after the program ends: the mail client may read the attachment later, and the user
    // is told where it is when no mail client takes it.
    folder.setAutoRemove(false);
    m_folder = folder.path();
    m_pdfPath = folder.filePath(fileName);
}

void ReportMail::discard()
{
    if (!m_folder.isEmpty())
        QDir(m_folder).removeRecursively();
    m_folder.clear();
    m_pdfPath.clear();
}

MailOutcome ReportMail::send(basic::Language language) const
{
    QFile::setPermissions(m_pdfPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QString program = findProgram(QLatin1String(MailProgram));
    const QStringList arguments{QStringLiteral("--attach"), m_pdfPath};
    if (program.isEmpty()) {
        tellWhereThePdfIs(m_pdfPath, language);
        return MailOutcome::PathShown;
    }
    if (launcher()) {
        if (launcher()(program, arguments))
            return MailOutcome::ClientStarted;
        tellWhereThePdfIs(m_pdfPath, language);
        return MailOutcome::PathShown;
    }
    launch(program, arguments, m_pdfPath, language);
    return MailOutcome::ClientStarted;
}

bool ReportMail::waitForMailPrograms(int milliseconds)
{
    QDeadlineTimer deadline(milliseconds);
    while (!runningMailPrograms().empty() && !deadline.hasExpired()) {
        runningMailPrograms().front()->waitForFinished(int(std::max<qint64>(1, deadline.remainingTime())));
        QCoreApplication::processEvents();
    }
    endedMailPrograms().clear();
    return runningMailPrograms().empty();
}

} // namespace reports
