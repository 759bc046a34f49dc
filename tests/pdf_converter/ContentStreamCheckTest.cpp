// The content-stream checker that every PDF of the converter's tests goes through: it must catch
// each kind of operator-order fault, and let through what a drawing writes.
#include "ContentStreamCheck.h"

#include <gtest/gtest.h>

using namespace pdfconv::test;

TEST(ContentStreamCheck, acceptsWhatADrawingWrites)
{
    // Each stream must give no faults. The empty one ends at page level with nothing saved, "(%)"
    // is a string and not a comment, the escaped parentheses stay inside their string, and the
    // last stream paints two subpaths with "B*" and then ends a clip with "n".
    const char *const streams[] = {
        "",
        "0 0 0 RG\n10 10 m\n20 20 l\nS\n",
        "1 1 0 rg\n0 0 10 10 re\nf\n0.5 w\n[ 3 ] 0 d\n0 0 10 10 re\nS\n",
        "BT\n/TT0 12.00 Tf\n1 0 0 1 72 700 Tm\n0 0 1 rg\n[(Wor) 42.5 (ld \\(1\\))] TJ\n(%) Tj\nET\n",
        "q\n40 0 0 -40 10 180 cm\n/II0 Do\nQ\n",
        "0 0 m\n5 5 l\nh\n9 9 m\n1 1 l\nB*\n0 0 1 1 re\nW\nn\n",
    };
    // Comparing with an empty vector makes a failure print every fault that was found.
    for (const char *stream : streams)
        EXPECT_EQ(contentStreamFaults(stream), std::vector<std::string>{}) << stream;
}

TEST(ContentStreamCheck, findsEveryKindOfFault)
{
    struct Case {
        const char *stream;
        const char *fault;
    };
    // Only the first fault of each stream is compared: "BT BT ET ET" also reports its last "ET",
    // and the unfinished string also leaves its stream inside a text object.
    const Case cases[] = {
        {"10 10 m\n20 20 l\n0.63 0.63 0.63 RG\nS\n", "operator 3 \"RG\" may not stand inside a path object"},
        {"n\nBT\nET\n", "operator 1 \"n\" ends a path that was not begun (at page level)"},
        {"BT\n0 0 m\nET\n", "operator 2 \"m\" may not stand inside a text object"},
        {"20 20 l\n", "operator 1 \"l\" has no current point (no path was begun)"},
        {"0 0 10 10 re\n1 w\nf\n", "operator 2 \"w\" may not stand inside a path object"},
        {"BT\nq\nET\n", "operator 2 \"q\" may not stand inside a text object"},
        {"(x) Tj\n", "operator 1 \"Tj\" may not stand at page level"},
        {"ET\n", "operator 1 \"ET\" ends a text object that was not begun"},
        {"BT\nBT\nET\nET\n", "operator 2 \"BT\" may not stand inside a text object"},
        {"Q\n", "operator 1 \"Q\" restores a state that was never saved"},
        {"1 0 rg\n", "operator 1 \"rg\" has 2 operands, not 3"},
        {"1 2 3 zz\n", "operator 1 \"zz\" is not an operator"},
        {"BT\n", "the stream ends inside a text object"},
        {"0 0 m\n", "the stream ends inside a path object"},
        {"q\n", "the stream ends with 1 saved states not restored"},
        {"BT\n(never ends Tj\nET\n", "the stream holds a string that never ends"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stream);
        const std::vector<std::string> faults = contentStreamFaults(c.stream);
        ASSERT_FALSE(faults.empty());
        EXPECT_EQ(faults.front(), c.fault);
    }
}

TEST(ContentStreamCheck, findsThePagesOfAFile)
{
    // Object 3 is the page and object 4 holds its stream; the "/Type /Pages" object must not count
    // as a page, so exactly one stream comes back.
    const std::string pdf = "%PDF-1.4\n\n3 0 obj\n<<\n/Type /Page\n/Parent 1 0 R\n/Contents 4 0 R\n>>\nendobj\n\n"
                            "4 0 obj\n<<\n/Length 5 0 R\n>>\nstream\nn\nendstream\nendobj\n\n"
                            "1 0 obj\n<<\n/Type /Pages\n/Count 1\n>>\nendobj\n";
    EXPECT_EQ(pageContentStreams(pdf), std::vector<std::string>{"n\n"});
}
