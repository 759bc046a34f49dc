/*
 * Loads numbered caption texts from a UTF-8 file into a hash keyed by id and returns them by id.
 * fromFile splits the file into lines, drops a trailing carriage return, skips empty and '#'
 * lines, and passes each other line to parseLine. The first malformed line or repeated id ends the
 * read and empties the table, and the error and its 1-based line go back through the optional
 * result. program() builds the table from the file beside the executable once and returns that
 * same table afterwards.
 */
#include "app/shell/StringTable.h"

#include <QCoreApplication>
#include <QFile>
#include <QLoggingCategory>

namespace shell {

namespace {

Q_LOGGING_CATEGORY(lcStrings, "dorvanta.shell.strings", QtWarningMsg)

constexpr auto FileName = "/strings/stringtable.txt";

struct Entry {
    int id = 0;
    QString text;
};

// "<id> \"<text>\"": the text runs from the first quote to the last one, so a text may hold
// quotes and keeps its trailing blanks.
std::optional<Entry> parseLine(QStringView line)
{
    // A blank at index 0, or none at all (-1), is rejected. The size test asks for at least the
    // id, the blank and two quotes, so '5 "' (size 3, blank 1) fails, while '5 ""' passes with an
    // empty text.
    const qsizetype blank = line.indexOf(QLatin1Char(' '));
    if (blank <= 0 || line.size() < blank + 3 || line[blank + 1] != QLatin1Char('"') || !line.endsWith(QLatin1Char('"')))
        return std::nullopt;
    bool ok = false;
    // A zero, negative or non-numeric id makes the line malformed.
    const int id = line.first(blank).toInt(&ok);
    if (!ok || id <= 0)
        return std::nullopt;
    // For '12 "Hi"' (size 7, blank 2), the slice starts at 4 and takes 7-2-3 = 2 characters: Hi.
    return Entry{id, line.sliced(blank + 2, line.size() - blank - 3).toString()};
}

StringTable::LoadResult failure(StringTable::LoadError error, int line, const QString &message)
{
    return {error, line, message};
}

} // namespace

StringTable StringTable::fromFile(const QString &path, LoadResult *result)
{
    LoadResult outcome;
    StringTable table;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        outcome = failure(LoadError::CannotOpen, 0, QStringLiteral("cannot open %1: %2").arg(path, file.errorString()));
    } else {
        const QString content = QString::fromUtf8(file.readAll());
        const QStringList lines = content.split(QLatin1Char('\n'));
        // The outcome.ok() test stops the loop at the first error.
        for (int i = 0; i < lines.size() && outcome.ok(); ++i) {
            QStringView line(lines[i]);
            if (line.endsWith(QLatin1Char('\r')))
                line.chop(1);
            if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
                continue;
            const std::optional<Entry> entry = parseLine(line);
            if (!entry)
                outcome = failure(LoadError::BadLine, i + 1,
                                  QStringLiteral("%1:%2: expected <id> \"<text>\", found %3").arg(path).arg(i + 1).arg(line));
            else if (table.m_texts.contains(entry->id))
                outcome = failure(LoadError::DuplicateId, i + 1,
                                  QStringLiteral("%1:%2: id %3 appears twice").arg(path).arg(i + 1).arg(entry->id));
            else
                table.m_texts.insert(entry->id, entry->text);
        }
    }
    // A failed read keeps none of the entries read before the error.
    if (!outcome.ok())
        table.m_texts.clear();
    if (result)
        *result = outcome;
    return table;
}

QString StringTable::programPath()
{
    return QCoreApplication::applicationDirPath() + QLatin1String(FileName);
}

const StringTable &StringTable::program()
{
    // The lambda runs only on the first call, so a failing file is warned about once.
    static const StringTable table = [] {
        LoadResult result;
        StringTable loaded = fromFile(programPath(), &result);
        if (!result.ok())
            qCWarning(lcStrings).noquote() << "screens keep their design captions:" << result.message;
        return loaded;
    }();
    return table;
}

std::optional<QString> StringTable::text(int id) const
{
    const auto it = m_texts.constFind(id);
    if (it == m_texts.constEnd())
        return std::nullopt;
    return *it;
}

} // namespace shell
