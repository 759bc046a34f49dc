/*
 * Checks the report object model without drawing anything. It covers lookup of sections and fields
 * by name and by 1-based index, the error numbers and texts raised as ReportError, the defaults of
 * new sections, fields and previewer settings, how text and picture values are stored, and the
 * temporary-file and byte-reading helpers. Each test builds its own report with newReport() and
 * uses only its public properties. Expected errors go through expectError, which checks the number
 * and, when one is given, the exact description.
 */
#include "FakePageBackend.h"

#include "report_engine/Report.h"
#include "report_engine/ReportError.h"

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace pelrep;

namespace {

// Runs the call and expects a ReportError with this number. A call that returns normally is
// recorded as a failure, and an exception of any other type is not caught here.
template <typename Call>
void expectError(Call call, std::int32_t number, const QString &description = QString())
{
    try {
        call();
        ADD_FAILURE() << "no error, expected " << number;
    } catch (const ReportError &e) {
        EXPECT_EQ(e.number(), number);
        // An empty description means only the number is checked, as for the field index errors
        // below.
        if (!description.isEmpty()) {
            EXPECT_EQ(e.description(), description);
        }
    }
}

TEST(ReportObjectModel, sectionsFindTheFirstNameAndFieldsTheLast)
{
    auto report = newReport();
    auto first = report->AddSection(QStringLiteral("Detail"));
    auto second = report->AddSection(QStringLiteral("Detail"));
    // With two sections of one name, lookup by name gives the first one added, while index 2
    // reaches the second.
    EXPECT_EQ(report->Section(QStringLiteral("Detail")), first);
    EXPECT_EQ(report->Section(2), second);
    EXPECT_EQ(report->Section(QStringLiteral("detail")), nullptr); // exact, case counts
    EXPECT_EQ(report->Section(QStringLiteral(" Detail")), nullptr);

    auto totalA = first->AddField(QStringLiteral("Total"));
    auto totalB = first->AddField(QStringLiteral("Total"));
    // Fields work the other way round: the name finds the last field added, and index 1 finds the
    // first.
    EXPECT_EQ(first->Field(QStringLiteral("Total")), totalB);
    EXPECT_EQ(first->Field(1), totalA);
    EXPECT_EQ(first->Field(QStringLiteral("Missing")), nullptr);
}

TEST(ReportObjectModel, usingAMissingSectionOrFieldIsAClearErrorNotACrash)
{
    auto report = newReport();
    auto section = report->AddSection(QStringLiteral("Detail"));
    // The lookup itself does not fail; using its result raises error 91 with a text naming the
    // section and the missing name.
    expectError([&] { section->Field(QStringLiteral("Totl"))->setValue(1); }, 91,
                QStringLiteral("Object variable not set: the section \"Detail\" has no field named \"Totl\""));
    expectError([&] { report->Section(QStringLiteral("Detial"))->Clear(); }, 91,
                QStringLiteral("Object variable not set: the report has no section named \"Detial\""));
}

TEST(ReportObjectModel, indexesOutsideTheListAreSubscriptErrors)
{
    auto report = newReport();
    auto section = report->AddSection(QStringLiteral("Detail"));
    section->AddField(QStringLiteral("A"));
    // Indexes start at 1, so with one section and one field only 1 is valid; 0, 2 and -1 all raise
    // error 9.
    for (const int index : {0, 2, -1}) {
        SCOPED_TRACE(index);
        expectError([&] { report->Section(index); }, 9, QStringLiteral("Subscript out of range"));
        expectError([&] { section->Field(index); }, 9);
    }
}

TEST(ReportObjectModel, newSectionsAndFieldsGetTheirDefaults)
{
    auto report = newReport();
    EXPECT_EQ(report->Count(), 0);
    auto portrait = report->AddSection(QStringLiteral("P"));
    // A portrait section starts 12240 twips wide and 1440 high; after the switch to landscape, a
    // newly added section starts 15840 wide.
    EXPECT_EQ(portrait->Width(), 12240);
    EXPECT_EQ(portrait->Height(), 1440);
    EXPECT_FALSE(portrait->KeepOnPage());
    report->setOrientation(cLandscape);
    EXPECT_EQ(report->AddSection(QStringLiteral("L"))->Width(), 15840);

    auto field = portrait->AddField(QStringLiteral("Total"));
    EXPECT_EQ(field->FieldType(), cFieldText);
    // The default value is the field's own name, and it becomes the value only when the section is
    // cleared.
    EXPECT_EQ(field->DefaultValue(), QStringLiteral("Total"));
    EXPECT_EQ(field->Height(), 285);
    EXPECT_EQ(field->Width(), 1440);
    EXPECT_EQ(field->BackColor(), 0xFFFFFF);
    EXPECT_EQ(field->Font(), QStringLiteral("Arial"));
    EXPECT_EQ(field->FontSize(), 10.0f);
    EXPECT_EQ(field->LineAxis(), cLineHorizontal);
    EXPECT_EQ(field->LineWidth(), 1);
    EXPECT_EQ(field->BorderWidth(), 1);
    EXPECT_EQ(field->Value().toString(), QString()); // empty until Clear
    portrait->Clear();
    EXPECT_EQ(field->Value().toString(), QStringLiteral("Total"));
}

TEST(ReportObjectModel, textValuesArePlainText)
{
    auto report = newReport();
    auto field = report->AddSection(QStringLiteral("S"))->AddField(QStringLiteral("F"));
    struct Case {
        const char *name;
        QVariant value;
        QString expected;
    };
    const Case cases[] = {
        {"a number without formatting", 12.5, QStringLiteral("12.5")},
        {"a whole double", 25.0, QStringLiteral("25")},
        {"an integer", 42, QStringLiteral("42")},
        {"Null", QVariant(), QString()},
        {"text", QStringLiteral("Émile à l'écran"), QStringLiteral("Émile à l'écran")},
    };
    // Whatever goes in, a text field stores a QString: 25.0 reads back as 25 with no decimal part,
    // and Null reads back as an empty string.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        field->setValue(c.value);
        EXPECT_EQ(field->Value().metaType().id(), QMetaType::QString);
        EXPECT_EQ(field->Value().toString(), c.expected);
    }
}

TEST(ReportObjectModel, pictureValuesKeepBytesObjectsOrFileNames)
{
    auto report = newReport();
    auto field = report->AddSection(QStringLiteral("S"))->AddField(QStringLiteral("Logo"));
    field->setFieldType(cFieldPicture);
    // Picture fields keep what they are given (raw bytes, a file name as text, or an image object
    // with its own type), while Null is refused with error 94.
    const QByteArray bytes("\x89PNG...", 7);
    field->setValue(bytes);
    EXPECT_EQ(field->Value().toByteArray(), bytes);
    field->setValue(QStringLiteral("/tmp/logo.png"));
    EXPECT_EQ(field->Value().toString(), QStringLiteral("/tmp/logo.png"));
    field->setValue(QImage(4, 4, QImage::Format_RGB32));
    EXPECT_EQ(field->Value().metaType().id(), QMetaType::QImage);
    expectError([&] { field->setValue(QVariant()); }, 94, QStringLiteral("Invalid use of Null"));
}

TEST(ReportObjectModel, sixteenBitPropertiesOverflow)
{
    auto report = newReport();
    auto field = report->AddSection(QStringLiteral("S"))->AddField(QStringLiteral("F"));
    // 40000 and -40000 both lie outside the signed 16-bit range; each raises error 6, and the
    // property keeps its old value, left justification here.
    expectError([&] { field->setJustification(40000); }, 6);
    expectError([&] { report->setOrientation(-40000); }, 6);
    EXPECT_EQ(field->Justification(), cJustificationLeft);
}

TEST(ReportObjectModel, loadingAMissingFileRaisesReportDoesNotExists)
{
    auto report = newReport();
    // The dynamic name is accepted even with surrounding spaces, and sections added afterwards
    // belong to the loaded report.
    ASSERT_TRUE(report->LoadReport(QStringLiteral("  <Dynamic>  ")));
    report->AddSection(QStringLiteral("Kept"));
    QTemporaryDir dir;
    try {
        report->LoadReport(dir.filePath(QStringLiteral("missing.pgd")));
        FAIL() << "no error";
    } catch (const ReportError &e) {
        // 0x80040004 read as a signed 32-bit number equals vbObjectError + 4. The failed load
        // leaves the loaded report and its one section in place.
        EXPECT_EQ(e.number(), static_cast<std::int32_t>(0x80040004));
        EXPECT_EQ(e.number(), vbObjectError + 4);
        EXPECT_EQ(e.description(), QStringLiteral("Report does not exists"));
        EXPECT_EQ(e.source(), QStringLiteral("Report Object"));
    }
    EXPECT_TRUE(report->ReportLoaded()); // as it was
    EXPECT_EQ(report->Count(), 1);
}

TEST(ReportObjectModel, savingWithoutAnyNameRaisesReportFileIsMissing)
{
    auto report = newReport();
    // A new report has no file name, so saving with no argument raises vbObjectError + 3.
    expectError([&] { report->SaveReport(); }, vbObjectError + 3, QStringLiteral("Report File is missing"));
}

TEST(ReportObjectModel, fileUtilitiesUseTheTemporaryFolder)
{
    auto report = newReport();
    QTemporaryDir dir;
    // Given a folder, the temporary name is created as a file there and starts with pg; without
    // one, it goes to the system temporary folder and is removed afterwards.
    const QString inFolder = report->GetTmpName(dir.path());
    EXPECT_TRUE(inFolder.startsWith(dir.path()));
    EXPECT_TRUE(QFileInfo(inFolder).fileName().startsWith(QStringLiteral("pg")));
    EXPECT_TRUE(QFileInfo::exists(inFolder));
    const QString inTemp = report->GetTmpName();
    EXPECT_TRUE(QFileInfo(inTemp).absolutePath() == QFileInfo(QDir::tempPath()).absoluteFilePath());
    QFile::remove(inTemp);

    QFile five(dir.filePath(QStringLiteral("five.bin")));
    ASSERT_TRUE(five.open(QIODevice::WriteOnly));
    five.write("12345");
    five.close();
    // The file's five bytes come back with a zero byte after them, six in all; a missing file
    // gives an invalid variant rather than an error.
    EXPECT_EQ(report->ByteArray(five.fileName()).toByteArray(), QByteArray("12345\0", 6));
    EXPECT_FALSE(report->ByteArray(dir.filePath(QStringLiteral("none"))).isValid());
}

TEST(ReportObjectModel, previewerSettingsStartWithTheirDefaults)
{
    auto report = newReport();
    // The colour is compared as unsigned so that a value with its high bit set matches.
    EXPECT_EQ(static_cast<std::uint32_t>(report->PreviewerBackColor()), 0x8000000Fu);
    EXPECT_EQ(report->PreviewerCaption(), QStringLiteral("Report Display"));
    EXPECT_EQ(report->PreviewerWidth(), 7005.0f);
    EXPECT_EQ(report->PreviewerHeight(), 6045.0f);
    EXPECT_EQ(report->PreviewerZoom(), c100_Percent);
    EXPECT_TRUE(report->PreviewerDisplayPDFButton());
    EXPECT_EQ(report->PageHeaderHeight(), 1440);
    // 15 twips per pixel is 1440 twips per inch divided by 96 pixels.
    EXPECT_EQ(report->TwipsPerPixelX(), 15.0f); // no screen in a console test: 96 dpi
}

} // namespace
