#include "app/reports/WorkTableLine.h"

#include <gtest/gtest.h>

#include "app/common/StoredCell.h"
#include "platform/basic/Rate.h"
#include "platform/basic/RuntimeError.h"

using basic::Language;

// A number of the work table in the working language: what reading it as every stored cell is read
// (StoredCell) and writing it back gives, whatever the form it was stored in; no number reads as 0, as on every paper.
TEST(WorkTableLine, dotNumbersReadAndWrittenBackInBothLanguages)
{
    const char *texts[] = {"5",   "7.5",  "7.50", "0.125", "-2",    "-0",   "0",     "05",    "9.975",
                           "1e3", "12.",  ".5",   " 4 ",   "-0.5",  "100",  "0.0",   "123456789012345.5",
                           "1,5", "abc",  "00.1", "10.47375"};
    for (const Language language : {Language::English, Language::French}) {
        for (const char *text : texts) {
            SCOPED_TRACE(text);
            const QVariant cell(QString::fromLatin1(text));
            // "1,5" is 1.5: the work table's cells read as every stored cell does.
            const std::optional<basic::Rate> rate = StoredCell::number(QString::fromLatin1(text));
            EXPECT_EQ(reports::dotNumber(cell, language), rate ? rate->toText(language) : QStringLiteral("0"));
        }
        EXPECT_EQ(reports::dotNumber(QVariant(qint64(3)), language), QStringLiteral("3"));
        EXPECT_EQ(reports::dotNumber(QVariant(), language), QString());
    }
}
