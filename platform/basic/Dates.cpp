/*
 * Parses day-first dd/mm/yyyy dates and formats dates with VB-style pattern letters. formatDate
 * splits the pattern into runs of one letter, and formatRun turns each run into digits or a name
 * from the English and French tables. today() asks the replaceable s_clock, or the system date
 * when none is set.
 */
#include "platform/basic/Dates.h"

#include <array>

namespace basic {

namespace {

// Empty by default, so today() uses QDate::currentDate until a test sets a clock.
DateClock s_clock;

constexpr std::array<const char16_t *, 12> EnglishMonths = {
    u"January", u"February", u"March", u"April", u"May", u"June",
    u"July", u"August", u"September", u"October", u"November", u"December"};
constexpr std::array<const char16_t *, 12> EnglishMonthsShort = {
    u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun", u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"};
constexpr std::array<const char16_t *, 12> FrenchMonths = {
    u"janvier", u"février", u"mars", u"avril", u"mai", u"juin",
    u"juillet", u"août", u"septembre", u"octobre", u"novembre", u"décembre"};
constexpr std::array<const char16_t *, 12> FrenchMonthsShort = {
    u"janv.", u"févr.", u"mars", u"avr.", u"mai", u"juin",
    u"juil.", u"août", u"sept.", u"oct.", u"nov.", u"déc."};
constexpr std::array<const char16_t *, 7> EnglishDays = {
    u"Monday", u"Tuesday", u"Wednesday", u"Thursday", u"Friday", u"Saturday", u"Sunday"};
constexpr std::array<const char16_t *, 7> EnglishDaysShort = {u"Mon", u"Tue", u"Wed", u"Thu", u"Fri", u"Sat", u"Sun"};
constexpr std::array<const char16_t *, 7> FrenchDays = {
    u"lundi", u"mardi", u"mercredi", u"jeudi", u"vendredi", u"samedi", u"dimanche"};
constexpr std::array<const char16_t *, 7> FrenchDaysShort = {
    u"lun.", u"mar.", u"mer.", u"jeu.", u"ven.", u"sam.", u"dim."};

// One to `maxDigits` ASCII digits at `pos`; -1 when there are none or too many.
int readNumber(QStringView text, qsizetype &pos, int minDigits, int maxDigits)
{
    // Reads greedily from `pos` and leaves it after the digits it read; on failure the caller
    // drops the whole parse, so the moved `pos` does no harm.
    int value = 0;
    int count = 0;
    while (pos < text.size() && text[pos] >= u'0' && text[pos] <= u'9') {
        // Fails as soon as a digit beyond the maximum appears, so "123/..." is rejected rather
        // than read as 12 followed by a stray 3.
        if (++count > maxDigits)
            return -1;
        value = value * 10 + (text[pos++].unicode() - u'0');
    }
    // A run shorter than the minimum fails: a three-digit year such as 205 gives -1.
    return count >= minDigits ? value : -1;
}

QString twoDigits(int value)
{
    // Pads to two digits with zeros: 5 gives "05".
    return QStringLiteral("%1").arg(value, 2, 10, QChar(u'0'));
}

// One run of a pattern letter ("dddd", "mm", "yyyy") written for `date`.
QString formatRun(const QDate &date, QChar letter, qsizetype length, Language language)
{
    // A run of three letters gives the short name and four gives the full name; formatDate caps
    // runs at four.
    if (letter == u'd') {
        if (length == 1)
            return QString::number(date.day());
        if (length == 2)
            return twoDigits(date.day());
        return dayName(date.dayOfWeek(), language, length == 3);
    }
    if (letter == u'm') {
        if (length == 1)
            return QString::number(date.month());
        if (length == 2)
            return twoDigits(date.month());
        return monthName(date.month(), language, length == 3);
    }
    // Every letter other than d and m is y here. A run of one or two letters gives the last two
    // digits and a run of three or four gives four, so for 2005, "yy" gives "05" and "yyy" gives
    // "2005".
    if (length <= 2)
        return twoDigits(date.year() % 100);
    return QStringLiteral("%1").arg(date.year(), 4, 10, QChar(u'0'));
}

} // namespace

std::optional<QDate> parseDate(QStringView text)
{
    text = text.trimmed();
    qsizetype pos = 0;
    const int day = readNumber(text, pos, 1, 2);
    // The `pos++` inside the test consumes the slash, so the month is read starting just after it.
    if (day < 0 || pos >= text.size() || text[pos++] != u'/')
        return std::nullopt;
    const int month = readNumber(text, pos, 1, 2);
    if (month < 0 || pos >= text.size() || text[pos++] != u'/')
        return std::nullopt;
    const int year = readNumber(text, pos, 4, 4);
    // Rejects the year 0000, and any text left after the year, such as "01/02/2003x".
    if (year < 1 || pos != text.size())
        return std::nullopt;
    const QDate date(year, month, day);  // invalid for 31/02 or month 13
    if (!date.isValid())
        return std::nullopt;
    return date;
}

bool IsDate(QStringView text)
{
    return parseDate(text).has_value();
}

bool isEmptyDate(QStringView text)
{
    // The mask and "//" are compared without trimming, so only those exact strings match;
    // blank-only text is caught by the trim test.
    return text.trimmed().isEmpty() || text == u"  /  /    " || text == u"//";
}

QString dateText(const QDate &date)
{
    // The language is irrelevant here because the pattern holds no name runs.
    return date.isValid() ? formatDate(date, u"dd/mm/yyyy", Language::English) : QString();
}

QString formatDate(const QDate &date, QStringView pattern, Language language)
{
    if (!date.isValid())
        return QString();
    QString out;
    // Each character other than d, m and y is copied on its own, upper case included, so "D" stays
    // a literal.
    for (qsizetype pos = 0; pos < pattern.size();) {
        const QChar c = pattern[pos];
        if (c != u'd' && c != u'm' && c != u'y') {
            out += c;
            ++pos;
            continue;
        }
        qsizetype length = 1;
        while (pos + length < pattern.size() && pattern[pos + length] == c)
            ++length;
        // A run longer than four letters is written once as a four-letter run, and the whole run
        // is skipped: "ddddd" gives a single full weekday name.
        out += formatRun(date, c, std::min<qsizetype>(length, 4), language);
        pos += length;
    }
    return out;
}

QString monthName(int month, Language language, bool abbreviated)
{
    if (month < 1 || month > 12)
        return QString();
    const auto &names = language == Language::French ? (abbreviated ? FrenchMonthsShort : FrenchMonths)
                                                     : (abbreviated ? EnglishMonthsShort : EnglishMonths);
    return QString::fromUtf16(names[std::size_t(month - 1)]);
}

QString dayName(int weekday, Language language, bool abbreviated)
{
    if (weekday < 1 || weekday > 7)
        return QString();
    const auto &names = language == Language::French ? (abbreviated ? FrenchDaysShort : FrenchDays)
                                                     : (abbreviated ? EnglishDaysShort : EnglishDays);
    return QString::fromUtf16(names[std::size_t(weekday - 1)]);
}

void setDateClock(DateClock clock)
{
    // Works with today(), which tests the function for emptiness, so passing an empty function
    // restores the system date.
    s_clock = std::move(clock);
}

QDate today()
{
    return s_clock ? s_clock() : QDate::currentDate();
}

QString todayText()
{
    return dateText(today());
}

} // namespace basic
