#pragma once

#include "platform/basic/Language.h"

#include <QDate>
#include <QString>
#include <QStringView>

#include <functional>
#include <optional>

/// Dates as the program types, stores and shows them: dd/mm/yyyy, always read day first, in
/// both languages. Today comes from a clock that tests replace.
namespace basic {

/// Reads "d/m/yyyy" or "dd/mm/yyyy" (blanks around the text allowed, four-digit year) as a real
/// calendar date: 31/02/2001 and 12/31/2005 are not dates. Nothing for any other text.
std::optional<QDate> parseDate(QStringView text);

/// True when parseDate reads the text.
bool IsDate(QStringView text);

/// True for the forms an untouched date box leaves: the text empty or blank after trimming,
/// the empty mask "  /  /    ", or "//".
bool isEmptyDate(QStringView text);

/// The date as dd/mm/yyyy with "/" whatever the language; empty for an invalid date.
QString dateText(const QDate &date);

/// Formats a date with VB's date pattern letters: d, dd, ddd, dddd (day number, two digits,
/// short and full weekday name), m, mm, mmm, mmmm (month likewise), yy, yyyy; every other
/// character is copied. Names come in `language`: "dddd mmmm dd yyyy" gives
/// "Tuesday April 05 2005" or "mardi avril 05 2005".
QString formatDate(const QDate &date, QStringView pattern, Language language);

/// Month 1-12 and ISO weekday 1 (Monday) - 7 (Sunday) names, full or abbreviated
/// (English "Jan"/"Mon", French "janv."/"lun.").
QString monthName(int month, Language language, bool abbreviated = false);
QString dayName(int weekday, Language language, bool abbreviated = false);

/// The source of today's date. Tests set a fixed one; an empty function restores the system
/// clock. Not thread-safe: set it before the code under test runs.
using DateClock = std::function<QDate()>;
void setDateClock(DateClock clock);

/// Today from the clock, and as dd/mm/yyyy.
QDate today();
QString todayText();

} // namespace basic
