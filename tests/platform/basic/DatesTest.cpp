/*
 * Tests the day-first date helpers: parsing and validating dd/mm/yyyy text, recognising the blank
 * forms a date box holds, formatting patterns with English or French names, and reading today from
 * a replaceable clock. parseDate and IsDate share one table, so the two must agree on every row.
 */
#include "platform/basic/Dates.h"

#include <gtest/gtest.h>

using basic::Language;

TEST(Dates, parsesOnlyRealDayFirstDates)
{
    struct Case { const char *name; const char *text; int year; int month; int day; };
    // A year of zero marks text that must be refused. Accepted text needs slashes, a four-digit
    // year, and a day and month that exist in that year, so 29/02 passes in 2004 but not in 2001.
    const Case cases[] = {
        {"plain", "31/12/2005", 2005, 12, 31},
        {"leap day", "29/02/2004", 2004, 2, 29},
        {"single digits", "5/1/2004", 2004, 1, 5},
        {"blanks around", " 01/01/1900 ", 1900, 1, 1},
        {"february 31st", "31/02/2001", 0, 0, 0},
        {"no leap day", "29/02/2001", 0, 0, 0},
        {"month first", "12/31/2005", 0, 0, 0},
        {"month 13", "01/13/2005", 0, 0, 0},
        {"day zero", "00/01/2005", 0, 0, 0},
        {"two-digit year", "01/01/05", 0, 0, 0},
        {"dashes", "01-01-2005", 0, 0, 0},
        {"empty mask", "  /  /    ", 0, 0, 0},
        {"trailing text", "01/01/2005x", 0, 0, 0},
        {"empty", "", 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto date = basic::parseDate(QString::fromLatin1(c.text));
        EXPECT_EQ(basic::IsDate(QString::fromLatin1(c.text)), c.year != 0);
        if (c.year != 0)
            EXPECT_EQ(date, QDate(c.year, c.month, c.day));
        else
            EXPECT_FALSE(date.has_value());
    }
}

TEST(Dates, emptyFormsOfADateBox)
{
    // Blank text, the empty mask and bare slashes count as empty; a lone slash, or a blank before
    // the slashes, does not.
    for (const char *text : {"", "   ", "  /  /    ", "//"}) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(basic::isEmptyDate(QString::fromLatin1(text)));
    }
    for (const char *text : {"/", "01/01/2005", " //"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(basic::isEmptyDate(QString::fromLatin1(text)));
    }
}

TEST(Dates, formatsPatternsWithNamesOfEitherLanguage)
{
    // Day 5 and month 4 are single digits, so dd against d and mm against m show the zero padding.
    const QDate tuesday(2005, 4, 5);
    struct Case { const char *pattern; Language language; const char *text; };
    const Case cases[] = {
        {"dd/mm/yyyy", Language::French, "05/04/2005"},
        {"mm/dd/yyyy", Language::English, "04/05/2005"},
        {"dddd mmmm dd yyyy", Language::English, "Tuesday April 05 2005"},
        {"dddd mmmm dd yyyy", Language::French, "mardi avril 05 2005"},
        {"dddd, mmm d yyyy", Language::English, "Tuesday, Apr 5 2005"},
        {"dddd, mmm d yyyy", Language::French, "mardi, avr. 5 2005"},
        {"d/m/yy", Language::English, "5/4/05"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(basic::formatDate(tuesday, QString::fromLatin1(c.pattern), c.language), QString::fromUtf8(c.text));
    }
    EXPECT_EQ(basic::formatDate(QDate(2004, 1, 5), u"dddd, mmm d yyyy", Language::English), u"Monday, Jan 5 2004");
    EXPECT_EQ(basic::monthName(2, Language::French), QString::fromUtf8("février"));
    EXPECT_EQ(basic::dayName(7, Language::French, true), u"dim.");
    EXPECT_EQ(basic::dateText(QDate()), QString());
}

TEST(Dates, todayComesFromTheSettableClock)
{
    // The clock is a callable returning a QDate. Setting an empty one restores the system date,
    // which keeps the fixed date from reaching later tests.
    basic::setDateClock([] { return QDate(2001, 2, 3); });
    EXPECT_EQ(basic::today(), QDate(2001, 2, 3));
    EXPECT_EQ(basic::todayText(), u"03/02/2001");
    basic::setDateClock({});
    EXPECT_EQ(basic::today(), QDate::currentDate());
}
