/*
 * Tests the report definition format at three levels: Report's SaveReport and LoadReport on files,
 * the readable text that dumpDefinitionText writes and compileDefinitionText reads back, and the
 * byte-level writeDefinition and readDefinition pair. everyPropertySet builds one report whose
 * stored properties all differ, so a round trip that dropped or swapped a property would change
 * the dump. Damaged, old or out-of-range files are made by cutting or patching written bytes at
 * known offsets, reaching cases the writer itself never produces. A failed load must raise
 * ReportError 321 and leave the report as it was.
 */
#include "FakePageBackend.h"

#include "report_engine/DefinitionFile.h"
#include "report_engine/Report.h"
#include "report_engine/ReportError.h"
#include "report_engine/tools/DefinitionText.h"

#include <QFile>
#include <QTemporaryDir>

#include <limits>

#include <gtest/gtest.h>

using namespace pelrep;

namespace {

// Truncates and rewrites the file; ASSERT_TRUE on a failed open returns only from this helper, so
// the calling test goes on after recording the failure.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// A file that cannot be opened reads as an empty array, the same as an empty file.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A report in which every stored property differs from its default and from the others.
std::unique_ptr<Report> everyPropertySet()
{
    // The margins 721 to 724, like the field's 301 to 304, are distinct so that two swapped
    // properties would show in the dump.
    auto report = newReport();
    report->setTopMargin(721);
    report->setBottomMargin(722);
    report->setLeftMargin(723);
    report->setRightMargin(724);
    report->setOrientation(cLandscape);
    auto section = report->AddSection(QStringLiteral("Détail"));
    section->setHeight(1234);
    section->setWidth(5678);
    section->setExpandable(true);
    section->setKeepOnPage(true);
    auto f = section->AddField(QStringLiteral("Champ"));
    f->setBackColor(0x00123456);
    f->setBackStyle(cCross);
    f->setBold(true);
    f->setDefaultValue(QStringLiteral("Édition à l'écran — 5 €"));
    f->setBorder(true);
    f->setHeight(301);
    f->setLeft(302);
    f->setTop(303);
    f->setFieldType(cFieldSquare);
    f->setWidth(304);
    f->setFont(QStringLiteral("Times New Roman"));
    f->setForeColor(0x00654321);
    f->setItalic(true);
    f->setJustification(cJustificationCenter);
    f->setLimitSize(true);
    f->setLineWidth(3);
    f->setFontSize(11.5f);
    f->setUnderline(true);
    f->setWordWrap(true);
    f->setLineAxis(cLineVertical);
    f->setBorderStyle(cBSDashDot);
    f->setAutoSizeImage(true);
    // A second field left at its defaults and a section with no fields check that defaults and
    // empty field lists survive as well.
    section->AddField(QStringLiteral("Second"));
    report->AddSection(QStringLiteral("Empty"));
    return report;
}

// Comparing the two dumps checks every property at once; the explicit checks below add the
// Windows-1252 text, the fractional font size, and that loading sets ReportName to the file's
// path.
TEST(DefinitionFile, saveThenLoadKeepsEveryProperty)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("all.pgd"));
    auto saved = everyPropertySet();
    saved->SaveReport(path);
    auto loaded = newReport();
    loaded->LoadReport(path);

    EXPECT_EQ(dumpDefinitionText(*loaded), dumpDefinitionText(*saved));
    EXPECT_EQ(loaded->ReportName(), path);
    const auto f = loaded->Section(QStringLiteral("Détail"))->Field(QStringLiteral("Champ"));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->DefaultValue(), QStringLiteral("Édition à l'écran — 5 €")); // Windows-1252 both ways
    EXPECT_EQ(f->Value().toString(), f->DefaultValue());                 // loading gives Value its default
    EXPECT_EQ(f->FontSize(), 11.5f);
    EXPECT_EQ(f->BackStyle(), cCross);
    EXPECT_EQ(loaded->Orientation(), cLandscape);
    EXPECT_EQ(loaded->RightMargin(), 724);
}

// The dump must be a fixed point: compiled into a fresh report and dumped again, it yields exactly
// the same text.
TEST(DefinitionText, dumpedTextCompilesBackToTheSameReport)
{
    auto original = everyPropertySet();
    const QString text = dumpDefinitionText(*original);
    auto compiled = newReport();
    const auto result = compileDefinitionText(text, *compiled);
    // On failure the message shows the line and message that compileDefinitionText reported.
    ASSERT_TRUE(result.ok) << result.line << ": " << result.message.toStdString();
    EXPECT_EQ(dumpDefinitionText(*compiled), text);
}

TEST(DefinitionText, mistakesNameTheirLine)
{
    struct Case {
        const char *name;
        const char *text;
        int line;
    };
    const Case cases[] = {
        {"field before a section", "# c\nfield \"A\"", 2},
        {"unknown key", "section \"S\"\nfield \"A\" Colour=1", 2},
        {"bad number", "section \"S\" Height=tall", 1},
        {"open quote", "section \"S", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto report = newReport();
        const auto result = compileDefinitionText(QString::fromUtf8(c.text), *report);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.line, c.line);
    }
}

TEST(DefinitionFile, textOutsideTheCodePageBecomesQuestionMarks)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cp.pgd"));
    auto report = newReport();
    // The two Han characters are outside Windows-1252, so each is saved as one '?', while " ok"
    // passes through unchanged.
    report->AddSection(QStringLiteral("漢字 ok"));
    report->SaveReport(path);
    auto loaded = newReport();
    loaded->LoadReport(path);
    EXPECT_EQ(loaded->Section(1)->Name(), QStringLiteral("?? ok"));
}

TEST(DefinitionFile, damagedFilesFailCleanlyAndLeaveTheReportAsItWas)
{
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("good.pgd"));
    everyPropertySet()->SaveReport(good);
    const QByteArray bytes = readFile(good);

    auto report = newReport();
    report->AddSection(QStringLiteral("Before"));
    report->LoadReport(QStringLiteral("<Dynamic>"));
    const QString bad = dir.filePath(QStringLiteral("bad.pgd"));
    // Every cut before the last byte ends inside some record.
    for (qsizetype length = 0; length < bytes.size(); ++length) {
        // Every prefix from length 0, an empty file, up to one byte short of the whole file is
        // written and loaded in turn.
        writeFile(bad, bytes.left(length));
        try {
            report->LoadReport(bad);
            ADD_FAILURE() << "loaded a file cut at " << length;
        } catch (const ReportError &e) {
            // Every cut must fail with the number that the font size test below also expects for a
            // file format error.
            EXPECT_EQ(e.number(), 321) << length;
        }
        // After each failed load the report must still hold only its earlier "Before" section, so
        // a load that fails part way must leave the report's sections untouched.
        ASSERT_EQ(report->Count(), 1) << length;
        ASSERT_EQ(report->Section(1)->Name(), QStringLiteral("Before"));
    }
}

TEST(DefinitionFile, countsAbove32767AreRefused)
{
    DefinitionData data;
    data.sections.resize(1);
    QByteArray bytes = writeDefinition(data);
    // SectionCount sits after the version record (2 + 4), the name count (2) and 5 Integers + 2 Longs.
    const int countOffset = 6 + 2 + 10 + 8;
    // The count is little-endian: 0x40 then 0x9C make 0x9C40, and the upper two bytes still hold
    // zero from the written count of 1, so the Long reads 40000, which is above 32767.
    bytes[countOffset] = char(0x40);     // 0x9C40 = 40000
    bytes[countOffset + 1] = char(0x9C);
    EXPECT_EQ(readDefinition(bytes).error, DefinitionError::TooManySections);
    // All four bytes 0xFF make the Long -1, which readDefinition takes as no sections rather than
    // as an error.
    bytes[countOffset] = char(0xFF);     // -1: no section at all
    bytes[countOffset + 1] = char(0xFF);
    bytes[countOffset + 2] = char(0xFF);
    bytes[countOffset + 3] = char(0xFF);
    const auto negative = readDefinition(bytes);
    EXPECT_EQ(negative.error, DefinitionError::None);
    EXPECT_TRUE(negative.data.sections.empty());
}

// Each size goes through readDefinition, which must give the listed error, and through LoadReport,
// which must throw ReportError 321 naming the font size for the same bad cases. In twips 2e8
// points is 4e9, beyond a signed 32-bit value, while 1e8 points is 2e9 and still fits.
TEST(DefinitionFile, fontSizesThatCannotBePrintedAreAFileFormatError)
{
    struct Case {
        const char *name;
        float points;
        DefinitionError error;
    };
    const Case cases[] = {
        {"not a number", std::numeric_limits<float>::quiet_NaN(), DefinitionError::BadFontSize},
        {"infinite", std::numeric_limits<float>::infinity(), DefinitionError::BadFontSize},
        {"beyond 32 bits of twips", 2e8f, DefinitionError::BadFontSize},
        {"below them", -2e8f, DefinitionError::BadFontSize},
        {"large but within them", 1e8f, DefinitionError::None},
        {"ordinary", 10.5f, DefinitionError::None},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("size.pgd"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DefinitionData data;
        data.sections.resize(1);
        data.sections[0].fields.resize(1);
        data.sections[0].fields[0].fontSize = c.points;
        const QByteArray bytes = writeDefinition(data);
        EXPECT_EQ(readDefinition(bytes).error, c.error);
        writeFile(path, bytes);
        auto report = newReport();
        // A valid size must load without throwing, and the loop moves on to the next case.
        if (c.error == DefinitionError::None) {
            EXPECT_NO_THROW(report->LoadReport(path));
            continue;
        }
        try {
            report->LoadReport(path);
            ADD_FAILURE() << "loaded";
        } catch (const ReportError &e) {
            EXPECT_EQ(e.number(), 321);
            EXPECT_TRUE(e.description().contains(QLatin1String("font size"))) << e.description().toStdString();
        }
    }
}

TEST(DefinitionFile, olderRecordsLoadAsTheEngineAlwaysReadThem)
{
    DefinitionData data;
    SectionRecord section;
    section.name = QStringLiteral("S");
    section.keepOnPage = false;
    FieldRecord noAxis;
    noAxis.name = QStringLiteral("noAxis");
    noAxis.fieldType = cFieldLine;
    FieldRecord oldPicture;
    oldPicture.name = QStringLiteral("oldPicture");
    // Type 6 must load as cFieldPicture holding an object value, while type 7 keeps its number.
    oldPicture.fieldType = 6;
    FieldRecord kind7;
    kind7.name = QStringLiteral("kind7");
    kind7.fieldType = 7;
    section.fields = {noAxis, oldPicture, kind7};
    data.sections = {section};
    QByteArray bytes = writeDefinition(data);
    // The version record is a two-byte length followed by four characters, so bytes 2 to 5 hold
    // the version string that is overwritten here.
    bytes.replace(2, 4, "1.00"); // the earliest version

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("old.pgd"));
    writeFile(path, bytes);
    auto report = newReport();
    report->LoadReport(path);
    const auto s = report->Section(1);
    EXPECT_TRUE(s->KeepOnPage()); // version 1.00 kept every section together
    EXPECT_EQ(s->Field(QStringLiteral("noAxis"))->LineAxis(), cLineHorizontal);
    const auto picture = s->Field(QStringLiteral("oldPicture"));
    EXPECT_EQ(picture->FieldType(), cFieldPicture);
    EXPECT_TRUE(picture->valueIsObject());
    EXPECT_EQ(s->Field(QStringLiteral("kind7"))->FieldType(), 7);
}

// Saving the small report over the larger file leaves the file's size as it was, so the old bytes
// remain past the new end; loading must stop at the new report's end and find only its one
// section.
TEST(DefinitionFile, savingOverALongerFileKeepsItsTailAndLoadsTheNewReport)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("over.pgd"));
    everyPropertySet()->SaveReport(path);
    const qint64 longSize = QFileInfo(path).size();
    auto small = newReport();
    small->AddSection(QStringLiteral("Only"));
    small->SaveReport(path);
    EXPECT_EQ(QFileInfo(path).size(), longSize);
    auto loaded = newReport();
    loaded->LoadReport(path);
    ASSERT_EQ(loaded->Count(), 1);
    EXPECT_EQ(loaded->Section(1)->Name(), QStringLiteral("Only"));
}

TEST(DefinitionFile, emptyReportIsVersionAndHeaderOnly)
{
    const QByteArray bytes = writeDefinition(DefinitionData{});
    // Six bytes of version record, a length of 4 in two little-endian bytes followed by "1.01",
    // then a 40-byte header; no section records follow.
    EXPECT_EQ(bytes.size(), (2 + 4) + 40); // "1.01" and a header with an empty name
    EXPECT_EQ(bytes.left(6), QByteArray("\x04\x00" "1.01", 6));
}

} // namespace
