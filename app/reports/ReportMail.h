#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

#include "platform/basic/Language.h"

namespace reports {

/// How an e-mailed report reached the user.
enum class MailOutcome : std::uint8_t {
    None = 0,
    ClientStarted,  // the mail program was started with the PDF attached; it is watched until it ends
    PathShown,      // no mail program could be found or started: the user was told where the PDF is
};

/// A report to be e-mailed: a PDF in a private folder of its own (0700, the file 0600) in the
/// temporary folder, kept after the program ends so that the mail client can read it whenever it
/// does. It is handed to the desktop mail client through `xdg-email --attach <pdf>` when that
/// program is found at run time, started with an argument list and no shell. When it is missing,
/// cannot start, or ends with an error (a desktop without a mail client: "no method available"),
/// the user is told, in the working language, that no e-mail program could take the report and
/// where the PDF was saved. User-interface thread only.
class ReportMail {
public:
    /// The full path of a program on the search path, or an empty text.
    using ProgramFinder = std::function<QString(const QString &program)>;
    /// Stands in for starting and watching `program` with `arguments`: true when the mail
    /// program took the report.
    using Launcher = std::function<bool(const QString &program, const QStringList &arguments)>;

    /// Replace how the mail program is found and started (tests never start a mail client);
    /// empty functions restore the search path and a watched QProcess.
    static void setProgramFinder(ProgramFinder finder);
    static void setLauncher(Launcher launcher);

    /// Makes the private folder; pdfPath() is empty when it could not be made.
    explicit ReportMail(const QString &fileName);

    /// Where the print run writes the PDF.
    QString pdfPath() const { return m_pdfPath; }

    /// After the PDF is written: keeps it private and gives it to the mail client, or tells
    /// the user where it is, in `language`.
    /// A failure the mail program reports later (its exit status) is told then, from the event loop.
    MailOutcome send(basic::Language language) const;

    /// When there is nothing to mail (the print run was cancelled or failed): removes the private
    /// folder and whatever the run left in it.
    void discard();

    /// Waits up to `milliseconds` for the mail programs still watched to end, handling what they
    /// report; true when none is left (tests).
    static bool waitForMailPrograms(int milliseconds);

private:
    QString m_folder;
    QString m_pdfPath;
};

} // namespace reports
