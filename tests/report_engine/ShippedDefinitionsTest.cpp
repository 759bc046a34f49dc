/*
 * Loads each shipped report definition and checks it against a table of the sections and fields
 * the report screens fill. Every file gets a fresh Report on a fake page backend. Each listed
 * section must exist with a positive height, and each listed field must be a text field ending
 * within the page width. A second test keeps the header and footer heights plus twenty detail rows
 * under a fixed limit.
 */
#include "FakePageBackend.h"

#include "report_engine/Report.h"

#include <gtest/gtest.h>

using namespace pelrep;

namespace {

// One section a report fills and the exact field names it must hold; an empty list checks only the
// section itself.
struct Needed {
    const char *section;
    QStringList fields;
};

// A definition file, named relative to the program folder, with every section its report needs.
struct ShippedReport {
    const char *file;
    std::vector<Needed> sections;
};

// The sections and fields the report screens fill, by exact name.
const ShippedReport Shipped[] = {
    {"dvreport1.pgd",
     {{"ReportHeader", {"OrderNumber", "OrderDate", "Campaign", "CustomerName", "CustomerAddress", "CustomerPhone",
                        "DealerName", "DealerAddress", "DealerPhone", "DealerEmail"}},
      {"ContinuedHeader", {"lblOrderNumber", "OrderNumber", "CustomerName", "lblContinued"}},
      {"PageHeader", {}},
      {"Detail", {"Page", "Campaign", "Description", "Quantity", "Each", "Total", "Adjustment"}},
      {"ReportFooter", {"ProcessingCharge", "SubTotal", "Tax1", "lblTax1", "Tax2", "lblTax2", "Total", "Notes"}},
      {"PageFooter", {"PageNumber"}}}},
    {"dvreport2.pgd",
     {{"ReportHeader", {"PrintedDate", "DealerName", "DealerAddress", "DealerPhone"}},
      {"PageHeader", {}},
      {"Detail", {"Book", "Page", "Campaign", "ProductNumber", "Quantity", "Description"}},
      {"PageFooter", {"PageNumber"}}}},
    {"dvreport3.pgd",
     {{"ReportHeader", {"PrintedDate", "DealerName", "DealerAddress", "DealerPhone", "DealerEmail"}},
      {"PageHeader", {}},
      {"Detail", {"Name", "Address", "Territory", "Phone", "Total"}},
      {"ReportFooter", {"CampaignTotal"}},
      {"PageFooter", {"PageNumber"}}}},
};

TEST(ShippedDefinitions, eachFileHoldsEverySectionAndFieldItsReportNeeds)
{
    for (const ShippedReport &shipped : Shipped) {
        SCOPED_TRACE(shipped.file);
        Report report(std::make_unique<FakePageBackend>(std::make_shared<DrawLog>()));
        // A failed ASSERT returns from the whole test, so files after the failing one go
        // unchecked.
        ASSERT_TRUE(report.LoadReport(QStringLiteral(DORVANTA_PROGRAM_DIR "/") + QLatin1String(shipped.file)));
        for (const Needed &needed : shipped.sections) {
            SCOPED_TRACE(needed.section);
            const auto section = report.Section(QString::fromLatin1(needed.section));
            ASSERT_TRUE(section);
            // This is checked even for a section with no listed fields, such as PageHeader.
            EXPECT_GT(section->Height(), 0);
            for (const QString &name : needed.fields) {
                SCOPED_TRACE(name.toStdString());
                const auto field = section->Field(name);
                ASSERT_TRUE(field);
                EXPECT_EQ(field->FieldType(), cFieldText);
                // Every field the screens fill lies inside the printable width of a Letter page.
                EXPECT_LE(field->Left() + field->Width(), 11520);
            }
        }
        // The page number is raised by 1 at every page end: its default must be a number.
        bool numeric = false;
        // Every entry lists PageFooter with PageNumber, so the loop above has already asserted
        // that both exist before this chain.
        report.Section(QStringLiteral("PageFooter"))->Field(QStringLiteral("PageNumber"))->Value().toString().toInt(&numeric);
        EXPECT_TRUE(numeric);
    }
}

TEST(ShippedDefinitions, pageFooterAndHeaderLeaveRoomForDetails)
{
    for (const ShippedReport &shipped : Shipped) {
        SCOPED_TRACE(shipped.file);
        Report report(std::make_unique<FakePageBackend>(std::make_shared<DrawLog>()));
        // The load result is not asserted here; the first test checks it.
        report.LoadReport(QStringLiteral(DORVANTA_PROGRAM_DIR "/") + QLatin1String(shipped.file));
        const auto height = [&](const char *name) { return report.Section(QString::fromLatin1(name))->Height(); };
        EXPECT_LT(height("ReportHeader") + height("PageHeader") + height("PageFooter") + 20 * height("Detail"), 15120);
    }
}

} // namespace
