/*
 * Compiles a line-based text definition into a Report and writes a Report back out in the same
 * statement syntax. Each line that is neither blank nor a # comment is split into words and parsed
 * into a Statement, which holds a keyword, an optional name and key=value pairs. A Compiler then
 * applies the statement to the report. The Compiler remembers the latest section, which later
 * field lines attach to, and the current defaults, which each field receives before its own
 * values. Compiling stops at the first bad line and reports that line's 1-based number and an
 * error text.
 */
#include "report_engine/tools/DefinitionText.h"

#include "report_engine/Report.h"

#include <QStringList>

#include <functional>
#include <map>
#include <optional>

namespace pelrep {

namespace {

// keyword is lowercased; name is set only for section and field statements; values keep the order
// and case in which the keys were written.
struct Statement {
    QString keyword;
    QString name;
    std::vector<std::pair<QString, QString>> values;
};

// Splits a line into words; quoted words keep their blanks and lose their quotes.
std::optional<QStringList> splitWords(const QString &line)
{
    QStringList words;
    QString word;
    bool inQuotes = false;
    bool hasWord = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (inQuotes) {
            if (c == QLatin1Char('\\') && i + 1 < line.size()) {
                word += line[++i];
            } else if (c == QLatin1Char('"')) {
                inQuotes = false;
            } else {
                word += c;
            }
        } else if (c == QLatin1Char('"')) {
            // Setting hasWord at the opening quote lets "" produce an empty word. Quotes may also
            // sit inside a word: a"b c"d yields the single word ab cd.
            inQuotes = true;
            hasWord = true;
        } else if (c.isSpace()) {
            if (hasWord)
                words << word;
            word.clear();
            hasWord = false;
        } else {
            word += c;
            hasWord = true;
        }
    }
    if (inQuotes)
        return std::nullopt;
    if (hasWord)
        words << word;
    return words;
}

std::optional<Statement> parseStatement(const QString &line, QString &error)
{
    const auto words = splitWords(line);
    if (!words) {
        error = QStringLiteral("unterminated quoted text");
        return std::nullopt;
    }
    Statement st;
    // value(0) gives an empty keyword for a line with no words, and apply then rejects it as an
    // unknown statement.
    st.keyword = words->value(0).toLower();
    qsizetype first = 1;
    if (st.keyword == QLatin1String("section") || st.keyword == QLatin1String("field")) {
        if (words->size() < 2) {
            error = QStringLiteral("%1 without a name").arg(st.keyword);
            return std::nullopt;
        }
        st.name = words->at(1);
        first = 2;
    }
    for (qsizetype i = first; i < words->size(); ++i) {
        const QString &w = words->at(i);
        const auto eq = w.indexOf(QLatin1Char('='));
        // eq <= 0 rejects both a word with no '=' and a word that starts with '=' (an empty key).
        // An empty value such as Font= is allowed.
        if (eq <= 0) {
            error = QStringLiteral("expected key=value, found '%1'").arg(w);
            return std::nullopt;
        }
        // The split is at the first '=', so Default=a=b sets Default to a=b.
        st.values.emplace_back(w.left(eq), w.mid(eq + 1));
    }
    return st;
}

std::optional<std::int64_t> toNumber(const QString &v)
{
    bool ok = false;
    std::int64_t n = 0;
    // Exactly seven characters are needed. #FF8000 gives rgb 0xFF8000, and swapping the outer
    // bytes gives 0x0080FF. Any other # text falls through to decimal parsing and fails.
    if (v.startsWith(QLatin1Char('#')) && v.size() == 7) {
        const std::uint32_t rgb = v.mid(1).toUInt(&ok, 16);
        // #RRGGBB as written by people; a COLORREF keeps red in the lowest byte.
        n = ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
    } else if (v.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        // The hex digits are read as unsigned 32-bit and then reinterpreted as signed, so
        // 0xFFFFFFFF becomes -1. This is the form colour() writes.
        n = static_cast<std::int32_t>(v.mid(2).toUInt(&ok, 16));
    } else {
        n = v.toLongLong(&ok);
    }
    return ok ? std::optional(n) : std::nullopt;
}

std::optional<std::int64_t> namedNumber(const QString &v, const std::map<QString, std::int64_t> &names)
{
    // The lookup keys are lowercase, so Center and CENTER both match. A word that is not in the
    // table must then parse as a number.
    const auto it = names.find(v.toLower());
    return it != names.end() ? std::optional(it->second) : toNumber(v);
}

using FieldSetter = std::function<bool(Field &, const QString &)>;

FieldSetter numberSetter(std::function<void(Field &, std::int64_t)> set,
                         std::map<QString, std::int64_t> names = {})
{
    // When the value is not a number, the setter returns false and leaves the field untouched; the
    // caller turns that into a "bad value" error.
    return [set, names](Field &f, const QString &v) {
        const auto n = namedNumber(v, names);
        if (n)
            set(f, *n);
        return n.has_value();
    };
}

FieldSetter flagSetter(std::function<void(Field &, bool)> set)
{
    // Any nonzero number sets the flag. Words such as true or false are not numbers, so they are
    // rejected.
    return numberSetter([set](Field &f, std::int64_t n) { set(f, n != 0); });
}

const std::map<QString, FieldSetter> &fieldSetters()
{
    // Built once on first use and shared by all compilations. Each key is lowercase and is matched
    // against the lowercased key from the line.
    static const std::map<QString, FieldSetter> setters = {
        {"type", numberSetter([](Field &f, std::int64_t n) { f.setFieldType(static_cast<std::int32_t>(n)); },
                              {{"text", cFieldText}, {"square", cFieldSquare}, {"picture", cFieldPicture}, {"line", cFieldLine}})},
        {"left", numberSetter([](Field &f, std::int64_t n) { f.setLeft(static_cast<std::int32_t>(n)); })},
        {"top", numberSetter([](Field &f, std::int64_t n) { f.setTop(static_cast<std::int32_t>(n)); })},
        {"width", numberSetter([](Field &f, std::int64_t n) { f.setWidth(static_cast<std::int32_t>(n)); })},
        {"height", numberSetter([](Field &f, std::int64_t n) { f.setHeight(static_cast<std::int32_t>(n)); })},
        {"default", [](Field &f, const QString &v) { f.setDefaultValue(v); return true; }},
        {"font", [](Field &f, const QString &v) { f.setFont(v); return true; }},
        {"fontsize", [](Field &f, const QString &v) {
             bool ok = false;
             // The size is a float, so a value such as 9.5 is accepted, unlike the integer keys.
             const float size = v.toFloat(&ok);
             if (ok)
                 f.setFontSize(size);
             return ok;
         }},
        {"bold", flagSetter([](Field &f, bool b) { f.setBold(b); })},
        {"italic", flagSetter([](Field &f, bool b) { f.setItalic(b); })},
        {"underline", flagSetter([](Field &f, bool b) { f.setUnderline(b); })},
        {"justification", numberSetter([](Field &f, std::int64_t n) { f.setJustification(static_cast<std::int32_t>(n)); },
                                       {{"left", cJustificationLeft}, {"right", cJustificationRight}, {"center", cJustificationCenter}})},
        {"forecolor", numberSetter([](Field &f, std::int64_t n) { f.setForeColor(static_cast<std::int32_t>(n)); })},
        {"backcolor", numberSetter([](Field &f, std::int64_t n) { f.setBackColor(static_cast<std::int32_t>(n)); })},
        {"backstyle", numberSetter([](Field &f, std::int64_t n) { f.setBackStyle(static_cast<std::int32_t>(n)); })},
        {"border", flagSetter([](Field &f, bool b) { f.setBorder(b); })},
        {"linewidth", numberSetter([](Field &f, std::int64_t n) { f.setLineWidth(static_cast<std::int16_t>(n)); })},
        {"borderstyle", numberSetter([](Field &f, std::int64_t n) { f.setBorderStyle(static_cast<std::int16_t>(n)); })},
        {"lineaxis", numberSetter([](Field &f, std::int64_t n) { f.setLineAxis(static_cast<std::int16_t>(n)); },
                                  {{"horizontal", cLineHorizontal}, {"vertical", cLineVertical}})},
        {"wordwrap", flagSetter([](Field &f, bool b) { f.setWordWrap(b); })},
        {"limitsize", flagSetter([](Field &f, bool b) { f.setLimitSize(b); })},
        {"autosizeimage", flagSetter([](Field &f, bool b) { f.setAutoSizeImage(b); })},
    };
    return setters;
}

class Compiler {
public:
    explicit Compiler(Report &report) : m_report(report) {}

    bool apply(const Statement &st, QString &error)
    {
        if (st.keyword == QLatin1String("report"))
            return applyReport(st, error);
        if (st.keyword == QLatin1String("section"))
            return applySection(st, error);
        if (st.keyword == QLatin1String("defaults")) {
            // A defaults line replaces the earlier defaults rather than merging with them. It
            // applies to every later field, across section boundaries, until the next defaults
            // line.
            m_defaults = st.values;
            return true;
        }
        if (st.keyword == QLatin1String("field"))
            return applyField(st, error);
        error = QStringLiteral("unknown statement '%1'").arg(st.keyword);
        return false;
    }

private:
    bool applyReport(const Statement &st, QString &error)
    {
        for (const auto &[key, value] : st.values) {
            const auto n = toNumber(value);
            const QString k = key.toLower();
            if (!n) {
                error = QStringLiteral("'%1' is not a number").arg(value);
                return false;
            }
            // Every report value, including pageheight and pagewidth, must be a number. The
            // accepted values are narrowed to 16 bits before they are set.
            const auto v16 = static_cast<std::int16_t>(*n);
            if (k == QLatin1String("topmargin"))
                m_report.setTopMargin(v16);
            else if (k == QLatin1String("bottommargin"))
                m_report.setBottomMargin(v16);
            else if (k == QLatin1String("leftmargin"))
                m_report.setLeftMargin(v16);
            else if (k == QLatin1String("rightmargin"))
                m_report.setRightMargin(v16);
            else if (k == QLatin1String("orientation"))
                m_report.setOrientation(v16);
            else if (k != QLatin1String("pageheight") && k != QLatin1String("pagewidth")) {
                error = QStringLiteral("unknown report key '%1'").arg(key);
                return false;
            }
        }
        return true;
    }

    bool applySection(const Statement &st, QString &error)
    {
        // The section is added before its values are read, so every later field line goes to it,
        // even one after a failed key.
        m_section = m_report.AddSection(st.name);
        for (const auto &[key, value] : st.values) {
            const auto n = toNumber(value);
            const QString k = key.toLower();
            if (!n) {
                error = QStringLiteral("'%1' is not a number").arg(value);
                return false;
            }
            if (k == QLatin1String("height"))
                m_section->setHeight(static_cast<std::int32_t>(*n));
            else if (k == QLatin1String("width"))
                m_section->setWidth(static_cast<std::int32_t>(*n));
            else if (k == QLatin1String("expandable"))
                m_section->setExpandable(*n != 0);
            else if (k == QLatin1String("keeponpage"))
                m_section->setKeepOnPage(*n != 0);
            else {
                error = QStringLiteral("unknown section key '%1'").arg(key);
                return false;
            }
        }
        return true;
    }

    bool applyField(const Statement &st, QString &error)
    {
        if (!m_section) {
            error = QStringLiteral("field before any section");
            return false;
        }
        const auto field = m_section->AddField(st.name);
        using Values = std::vector<std::pair<QString, QString>>;
        // The cast gives both list elements the same pointer type so the braced list can be
        // deduced. The defaults come first, so a field's own keys override them.
        for (const Values *values : {static_cast<const Values *>(&m_defaults), &st.values}) {
            for (const auto &[key, value] : *values) {
                const auto it = fieldSetters().find(key.toLower());
                if (it == fieldSetters().end()) {
                    error = QStringLiteral("unknown field key '%1'").arg(key);
                    return false;
                }
                if (!it->second(*field, value)) {
                    error = QStringLiteral("bad value '%1' for %2").arg(value, key);
                    return false;
                }
            }
        }
        // Value starts equal to the final Default, because the definition text has no separate key
        // for Value.
        field->setValue(field->DefaultValue());
        return true;
    }

    Report &m_report;
    std::shared_ptr<Section> m_section;
    std::vector<std::pair<QString, QString>> m_defaults;
};

QString quoted(const QString &text)
{
    QString out = text;
    out.replace(QLatin1String("\\"), QLatin1String("\\\\")).replace(QLatin1String("\""), QLatin1String("\\\""));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

QString colour(std::int32_t c)
{
    // Writes the 32-bit pattern as eight uppercase hex digits: -1 gives 0xFFFFFFFF and 255 gives
    // 0x000000FF. Both read back through toNumber's 0x path.
    return QStringLiteral("0x") + QString::number(static_cast<std::uint32_t>(c), 16).rightJustified(8, QLatin1Char('0')).toUpper();
}

QString dumpField(const Field &f)
{
    // Writes each of the 22 keys that fieldSetters reads, so every field property the compiler can
    // set appears here. The two-argument arg fills %7 and %8 with the quoted default and font.
    return QStringLiteral("field %1 Type=%2 Left=%3 Top=%4 Width=%5 Height=%6 Default=%7 Font=%8 FontSize=%9")
               .arg(quoted(f.Name()))
               .arg(f.FieldType())
               .arg(f.Left())
               .arg(f.Top())
               .arg(f.Width())
               .arg(f.Height())
               .arg(quoted(f.DefaultValue()), quoted(f.Font()))
               .arg(static_cast<double>(f.FontSize()))
        + QStringLiteral(" Bold=%1 Italic=%2 Underline=%3 Justification=%4 ForeColor=%5 BackColor=%6 BackStyle=%7")
              .arg(int(f.Bold()))
              .arg(int(f.Italic()))
              .arg(int(f.Underline()))
              .arg(f.Justification())
              .arg(colour(f.ForeColor()), colour(f.BackColor()))
              .arg(f.BackStyle())
        + QStringLiteral(" Border=%1 LineWidth=%2 BorderStyle=%3 LineAxis=%4 WordWrap=%5 LimitSize=%6 AutoSizeImage=%7")
              .arg(int(f.Border()))
              .arg(f.LineWidth())
              .arg(f.BorderStyle())
              .arg(f.LineAxis())
              .arg(int(f.WordWrap()))
              .arg(int(f.LimitSize()))
              .arg(int(f.AutoSizeImage()));
}

} // namespace

DefinitionTextResult compileDefinitionText(const QString &text, Report &report)
{
    Compiler compiler(report);
    // Each line is trimmed, which also removes a trailing carriage return. A # starts a comment
    // only at the beginning of a trimmed line; elsewhere it can begin a colour value.
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        QString error;
        const auto st = parseStatement(line, error);
        // Statements before the failing line have already changed the report, because nothing is
        // rolled back.
        if (!st || !compiler.apply(*st, error))
            return DefinitionTextResult{false, static_cast<int>(i + 1), error};
    }
    // A default-constructed result means success.
    return {};
}

QString dumpDefinitionText(const Report &report)
{
    // The report line leaves out PageHeight and PageWidth, which the compiler ignores anyway.
    QString out = QStringLiteral("report TopMargin=%1 BottomMargin=%2 LeftMargin=%3 RightMargin=%4 Orientation=%5\n")
                      .arg(report.TopMargin())
                      .arg(report.BottomMargin())
                      .arg(report.LeftMargin())
                      .arg(report.RightMargin())
                      .arg(report.Orientation());
    for (std::int32_t s = 1; s <= report.Count(); ++s) {
        // Sections are fetched by 1-based number, so the text keeps the report's section order.
        // The section name is quoted, so names with blanks or quotes survive splitWords.
        const auto section = report.Section(s);
        out += QStringLiteral("section %1 Height=%2 Width=%3 Expandable=%4 KeepOnPage=%5\n")
                   .arg(quoted(section->Name()))
                   .arg(section->Height())
                   .arg(section->Width())
                   .arg(int(section->Expandable()))
                   .arg(int(section->KeepOnPage()));
        for (const auto &field : section->fields())
            out += dumpField(*field) + QLatin1Char('\n');
    }
    return out;
}

} // namespace pelrep
