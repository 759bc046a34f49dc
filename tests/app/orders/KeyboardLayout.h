#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <optional>

#include "tests/support/SafetyLimit.h"

/// Keyboard layouts of the X tests, set on the test's own X server only.
namespace xtest {

/// Why DISPLAY is not the private X server that scripts/x-session.sh started for this program, or
/// nothing when it is: the session keeps its cookie (XAUTHORITY) in its own folder, beside the
/// display number that its server wrote there once it took clients.
inline QString notThePrivateServer()
{
    const QString authority = qEnvironmentVariable("XAUTHORITY");
    if (authority.isEmpty())
        return QStringLiteral("no XAUTHORITY");
    const QDir session = QFileInfo(authority).dir();
    if (!session.dirName().startsWith(u"dorvanta-x.") || !session.exists(QStringLiteral("wm-ready")))
        return QStringLiteral("XAUTHORITY is not in a session folder of scripts/x-session.sh");
    QFile number(session.filePath(QStringLiteral("display")));
    if (!number.open(QIODevice::ReadOnly))
        return QStringLiteral("the session folder names no display");
    const QString display = u':' + QString::fromLatin1(number.readAll()).trimmed();
    if (qEnvironmentVariable("DISPLAY") != display)
        return QStringLiteral("DISPLAY is not the session's ") + display;
    return {};
}

/// Runs setxkbmap on the display of DISPLAY with `arguments`; its output, or nothing when it failed.
inline std::optional<QString> setxkbmap(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral("setxkbmap"), arguments);
    if (!process.waitForFinished(testsupport::SafetyLimitMs) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

/// The keyboard layout `layout` ("fr", "ca") on this program's own X server while it lives; the
/// layout from before comes back afterwards. Nothing changes on any other server: the test fails
/// instead.
class KeyboardLayout {
public:
    explicit KeyboardLayout(const char *layout)
    {
        const QString problem = notThePrivateServer();
        if (!problem.isEmpty()) {
            ADD_FAILURE() << "the keyboard layout is changed only on the test's own X server: "
                          << problem.toStdString();
            return;
        }
        const std::optional<QString> before = setxkbmap({QStringLiteral("-query")});
        if (!before) {
            ADD_FAILURE() << "setxkbmap -query failed";
            return;
        }
        m_restore = restoreArguments(*before);
        m_set = setxkbmap({QStringLiteral("-layout"), QLatin1String(layout)}).has_value();
        EXPECT_TRUE(m_set) << "setxkbmap -layout " << layout;
    }
    ~KeyboardLayout()
    {
        if (m_set) {
            EXPECT_TRUE(setxkbmap(m_restore).has_value()) << "the layout from before";
        }
    }
    KeyboardLayout(const KeyboardLayout &) = delete;
    KeyboardLayout &operator=(const KeyboardLayout &) = delete;

    bool isSet() const { return m_set; }

private:
    /// setxkbmap's arguments that give back what `-query` printed (rules, model, layout,
    /// variant, options).
    static QStringList restoreArguments(const QString &query)
    {
        QStringList arguments{QStringLiteral("-option"), QString()};  // clears the options first
        for (const QString &line : query.split(u'\n', Qt::SkipEmptyParts)) {
            const qsizetype colon = line.indexOf(u':');
            const QString name = line.left(colon).trimmed();
            const QString value = line.mid(colon + 1).trimmed();
            if (name == u"options")
                arguments << QStringLiteral("-option") << value;
            else if (!name.isEmpty())
                arguments << u'-' + name << value;
        }
        return arguments;
    }

    QStringList m_restore;
    bool m_set = false;
};

} // namespace xtest
