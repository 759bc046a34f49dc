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
    ClientStarted,  // the desktop mail client was started with the PDF attached
    PathShown,      // no mail client could be started: the user was told where the PDF is
};

/// A report to be e-mailed: a PDF in a private folder of its own (0700, the file 0600) in the
/// temporary folder, handed to the desktop mail client through `xdg-email --attach <pdf>` when
/// that program is found at run time, started with an argument list and no shell. Without it
/// the user is told where the PDF was written, and the folder is kept after the program ends;
/// otherwise it is removed when the program ends, so the mail client can still read it.
/// User-interface thread only.
class ReportMail {
public:
    /// The full path of a program on the search path, or an empty text.
    using ProgramFinder = std::function<QString(const QString &program)>;
    /// Starts `program` detached with `arguments`; true when it started.
    using Launcher = std::function<bool(const QString &program, const QStringList &arguments)>;

    /// Replace how the mail program is found and started (tests never start a mail client);
    /// empty functions restore the search path and QProcess.
    static void setProgramFinder(ProgramFinder finder);
    static void setLauncher(Launcher launcher);

    /// Makes the private folder; pdfPath() is empty when it could not be made.
    explicit ReportMail(const QString &fileName);

    /// Where the print run writes the PDF.
    QString pdfPath() const { return m_pdfPath; }

    /// After the PDF is written: keeps it private and gives it to the mail client, or tells
    /// the user where it is, in `language`.
    MailOutcome send(basic::Language language) const;

private:
    QString m_pdfPath;
};

} // namespace reports
