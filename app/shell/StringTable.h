#pragma once

#include <QHash>
#include <QString>

#include <cstdint>
#include <optional>

namespace shell {

/// The numbered caption texts of the screens (English ids 2-287, French id = English id + 500),
/// read from the data file "strings/stringtable.txt" next to the program.
///
/// File format, UTF-8: one text a line, the id in decimal digits, one blank, then the text between
/// double quotes; everything between the first and the last quote of the line is the text, blanks
/// included, so no escaping is needed. Empty lines and lines starting with '#' are skipped.
///
/// A loaded table is immutable and may be shared; `program()` loads the program's own table once
/// and must be used from the user-interface thread.
class StringTable {
public:
    enum class LoadError : std::uint8_t { None = 0, CannotOpen, BadLine, DuplicateId };

    /// Outcome of reading a table file: the table, or the error and the 1-based line it met.
    struct LoadResult {
        LoadError error = LoadError::None;
        int line = 0;
        QString message;            // what was expected and what was found, for the log
        bool ok() const { return error == LoadError::None; }
    };

    StringTable() = default;

    /// Reads `path` into a new table. A malformed file leaves the table empty; it never throws.
    static StringTable fromFile(const QString &path, LoadResult *result = nullptr);

    /// The table of the program folder (QCoreApplication::applicationDirPath()/strings/...),
    /// loaded on first use; an unreadable file gives an empty table and a warning in the log.
    static const StringTable &program();
    static QString programPath();

    /// The text of `id`, or nothing when the table has no text under that id.
    std::optional<QString> text(int id) const;
    bool contains(int id) const { return m_texts.contains(id); }
    int size() const { return int(m_texts.size()); }

private:
    QHash<int, QString> m_texts;
};

} // namespace shell
