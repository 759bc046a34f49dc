#include "app/reports/ReportMail.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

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

/// The folders of the reports e-mailed during this run of the program.
std::vector<std::unique_ptr<QTemporaryDir>> &mailFolders()
{
    static std::vector<std::unique_ptr<QTemporaryDir>> folders;
    return folders;
}

QTemporaryDir *folderOf(const QString &pdf)
{
    for (const auto &folder : mailFolders()) {
        if (folder->filePath(QFileInfo(pdf).fileName()) == pdf)
            return folder.get();
    }
    return nullptr;
}

QString findProgram(const QString &program)
{
    return finder() ? finder()(program) : QStandardPaths::findExecutable(program);
}

bool launch(const QString &program, const QStringList &arguments)
{
    return launcher() ? launcher()(program, arguments) : QProcess::startDetached(program, arguments);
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
    auto folder = std::make_unique<QTemporaryDir>(QDir::temp().filePath(QStringLiteral("dorvanta-mail-XXXXXX")));
    if (!folder->isValid())
        return;
    m_pdfPath = folder->filePath(fileName);
    mailFolders().push_back(std::move(folder));
}

MailOutcome ReportMail::send(basic::Language language) const
{
    QFile::setPermissions(m_pdfPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QString program = findProgram(QLatin1String(MailProgram));
    if (!program.isEmpty() && launch(program, {QStringLiteral("--attach"), m_pdfPath}))
        return MailOutcome::ClientStarted;
    // The user attaches the file by hand, maybe after the program has ended.
    if (QTemporaryDir *folder = folderOf(m_pdfPath))
        folder->setAutoRemove(false);
    const QString path = QDir::toNativeSeparators(m_pdfPath);
    basic::uiService().message(
        language == basic::Language::French
            ? QStringLiteral("Aucun logiciel de courriel n'a pu être ouvert. Le rapport a été enregistré dans :\n%1\n"
                             "Joignez ce fichier à votre courriel.").arg(path)
            : QStringLiteral("No e-mail program could be started. The report was written to:\n%1\n"
                             "Attach this file to your e-mail.").arg(path),
        basic::MessageIcon::Information);
    return MailOutcome::PathShown;
}

} // namespace reports
