#include "pdf_converter/PdfNumber.h"

#include "PdfTestSupport.h"

#include <gtest/gtest.h>

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <locale>
#include <random>
#include <string>
#include <vector>

using namespace pdfconv;

// glibc keeps the LOCPATH search list of a loaded locale for the life of the process (loaded
// locales are never unloaded), which LeakSanitizer would report at exit.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:__argz_add_sep\n";
}

TEST(FormatPDFNumber, roundsToHundredthsAndTrimsZeros)
{
    struct Case { const char *name; double value; const char *expected; };
    const Case cases[] = {
        {"integer", 12, "12"},
        {"one decimal", 0.5, "0.5"},
        {"two decimals", 0.25, "0.25"},
        {"inner zero kept", 1.05, "1.05"},
        {"zero", 0, "0"},
        {"negative rounding to zero keeps its sign", -0.001, "-0"},
        {"A4 height", 841.8898, "841.89"},
        {"A4 width", 595.2756, "595.28"},
        {"hundred", 100.0, "100"},
        {"three tenths", 0.3, "0.3"},
        {"negative", -12.5, "-12.5"},
        {"float widened", static_cast<float>(841.89), "841.89"},
        {"not a number has no PDF form", std::nan(""), "0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FormatPDFNumber(c.value), c.expected);
    }
    EXPECT_EQ(formatFixed2(12), "12.00"); // Tf size keeps both decimals
    EXPECT_EQ(formatPadded(-1, 10, '0'), "-000000001"); // as printf "%010d"
    EXPECT_EQ(formatPadded(3, 3, ' '), "  3");
    EXPECT_EQ(formatPadded(1234, 3, ' '), "1234");
}

// Coordinates take a quicker way than std::to_chars; it must give the very same text, halves
// (0.125 -> "0.12", 0.375 -> "0.38") and huge or tiny values included.
TEST(FormatPDFNumber, writesTwoDecimalsAsToCharsDoes)
{
    const auto reference = [](double value) {
        char buffer[320];
        return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2).ptr);
    };
    std::vector<double> values = {0.125, 0.375, -0.125, 2.675, 1.005, 0.005, 0.015, -0.005, -0.0, 1e-300, -1e-300,
        0.1, 0.7, 45035996273704.95, 90071992547409.9, 1e15, 1e300, -1e300, 0x1p52, 0x1p53, 0x1p63, 123456789.125};
    std::mt19937_64 random(7);
    for (int i = 0; i < 200000; ++i) {
        // Floats as the content stream writes them, multiples of eighths, and doubles of every size.
        values.push_back(std::uniform_real_distribution<float>(-2000.0f, 2000.0f)(random));
        values.push_back(static_cast<double>(std::uniform_int_distribution<int>(-80000, 80000)(random)) / 8);
        values.push_back(std::ldexp(std::uniform_real_distribution<double>(-1, 1)(random),
            std::uniform_int_distribution<int>(-30, 70)(random)));
    }
    // FormatPDFNumber: the same text less trailing zeros and a bare point.
    const auto trimmed = [&reference](double value) {
        std::string text = reference(value);
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.')
            text.pop_back();
        return text;
    };
    int mismatches = 0;
    for (const double value : values) {
        if ((formatFixed2(value) != reference(value) || FormatPDFNumber(value) != trimmed(value)) && ++mismatches < 10)
            ADD_FAILURE() << "value " << std::hexfloat << value << ": " << formatFixed2(value) << " instead of "
                          << reference(value) << ", " << FormatPDFNumber(value) << " instead of " << trimmed(value);
    }
    EXPECT_EQ(mismatches, 0);
}

// A French desktop must not put decimal commas into content streams. The locale is compiled into a
// temporary folder when the system has none installed; without localedef the test is skipped.
TEST(FormatPDFNumber, ignoresAFrenchProcessLocale)
{
    test::TempDir dir;
    const char *name = "fr_FR.UTF-8";
    if (!std::setlocale(LC_ALL, name)) {
        const std::string command = "localedef -i fr_FR -f UTF-8 '" + dir.file(name) + "' >/dev/null 2>&1";
        if (test::runCommand(command) != 0)
            GTEST_SKIP() << "no French locale and no localedef";
        setenv("LOCPATH", dir.path().c_str(), 1);
        if (!std::setlocale(LC_ALL, name)) {
            unsetenv("LOCPATH");
            GTEST_SKIP() << "French locale could not be loaded";
        }
    }
    std::locale::global(std::locale(std::setlocale(LC_ALL, nullptr)));
    char printed[16];
    std::snprintf(printed, sizeof printed, "%.2f", 0.5);
    const std::string viaPrintf = printed;
    const std::string ours = FormatPDFNumber(0.5);
    const std::string fixed = formatFixed2(12.25);
    std::locale::global(std::locale::classic());
    std::setlocale(LC_ALL, "C");
    unsetenv("LOCPATH");

    EXPECT_EQ(viaPrintf, "0,50"); // proves the locale was active
    EXPECT_EQ(ours, "0.5");
    EXPECT_EQ(fixed, "12.25");
}
